-- The employees for pickers: identity and "Last, First Middle (Payroll Number)", or the payroll
-- number of an employee who is no person, in the order of that text.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. The texts
-- folded are Employee_Names' (0040_folded_starts), kept in the order of its index: a page is a range
-- of it, then each of its employees and people looked up, by a range of one value, which only a
-- look-up for each row can join (an equality would let the server read every employee to join them).
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Employee Text
-- @names
SELECT e.Employee_ID AS "Employee_ID",
       CASE WHEN p.Person_ID IS NULL THEN CAST(e.Payroll_Number AS TEXT)
            ELSE CAST(p.Last_Name AS TEXT) || ', ' || CAST(p.First_Name AS TEXT) || COALESCE(' ' || CAST(p.Middle_Name AS TEXT), '') || COALESCE(' (' || CAST(e.Payroll_Number AS TEXT) || ')', '') END AS "Employee"
FROM (SELECT Employee_ID, Name_Key
      FROM Employee_Names
      WHERE (:Identity IS NULL OR Employee_ID = :Identity)
        AND (:Starts_With IS NULL OR (Name_Key COLLATE "binary" >= FOLD(:Starts_With)
             AND Name_Key COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
        AND (:Whole IS NULL OR Name_Key COLLATE "binary" = FOLD(:Starts_With))
      ORDER BY Name_Key COLLATE "binary", Employee_ID
      LIMIT COALESCE(:Page_Rows, 2147483647)) k
JOIN Employees e ON e.Employee_ID >= k.Employee_ID AND e.Employee_ID <= k.Employee_ID
LEFT JOIN People p ON p.Person_ID >= e.Person_ID AND p.Person_ID <= e.Person_ID
ORDER BY k.Name_Key COLLATE "binary", k.Employee_ID
