-- The employees for pickers: identity and the name a clerk reads, by that name.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. The text of
-- an employee who is a person begins with the last name, that of one who is not with the payroll
-- number: the indexes of the two find the candidates.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Employee Text
SELECT v.Employee_ID AS "Employee_ID", v.Employee AS "Employee"
FROM vw_Evd_Employees v
WHERE (:Identity IS NULL OR v.Employee_ID = :Identity)
  AND (:Starts_With IS NULL OR (v.Employee_ID IN (
           SELECT e.Employee_ID
           FROM People p
           JOIN Employees e ON e.Person_ID = p.Person_ID
           WHERE FOLD(CAST(p.Last_Name AS TEXT)) COLLATE "binary" >= FIRST_WORD(FOLD(:Starts_With))
             AND FOLD(CAST(p.Last_Name AS TEXT)) COLLATE "binary" < PREFIX_END(FIRST_WORD(FOLD(:Starts_With)))
           UNION ALL
           SELECT e.Employee_ID
           FROM Employees e
           WHERE e.Person_ID IS NULL
             AND FOLD(CAST(e.Payroll_Number AS TEXT)) COLLATE "binary" >= FOLD(:Starts_With)
             AND FOLD(CAST(e.Payroll_Number AS TEXT)) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With)))
       AND FOLD(v.Employee) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD(v.Employee) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD(v.Employee) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY FOLD(v.Employee) COLLATE "binary", v.Employee_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
