-- The employees whose person's first and last names and whose payroll number begin with the given
-- texts ("%" and "_" act as wildcards), every criterion optional; first column the identity.
-- As on SQLite (usp_Evd_Search_Employees_All.sql), a last name is a range of the employees' own
-- names (Employee_Names), never of every person sharing the start, and a first name is judged on
-- each employee's person. Each employee's person is looked up by its identity in a subquery the
-- server keeps apart (OFFSET 0): a join of the people, even by a range of one value, was planned as
-- a walk of every person whose name shares the start, in the order of their last names, against
-- each employee (half a second at a room of 50,000 people).
-- @param First_Name text
-- @param Last_Name text
-- @param Payroll_Number text
SELECT e.Employee_ID AS "Employee_ID",
       e.Payroll_Number AS "Payroll Number",
       p.Last_Name AS "Last Name",
       p.First_Name AS "First Name",
       c.Employee_Category_Name AS "Category",
       r.Rank_Name AS "Rank",
       e.Title AS "Title / Position",
       e.Badge_Number AS "Badge Number",
       e.Employed_Since AS "Employed Since"
FROM Employees e
LEFT JOIN LATERAL (SELECT s.Last_Name, s.First_Name FROM People s WHERE s.Person_ID = e.Person_ID OFFSET 0) p ON TRUE
LEFT JOIN Employee_Categories c ON c.Employee_Category_ID = e.Employee_Category_ID
LEFT JOIN Ranks r ON r.Rank_ID = e.Rank_ID
WHERE (:Last_Name IS NULL OR (e.Employee_ID IN (
           SELECT k.Employee_ID
           FROM Employee_Names k
           WHERE k.Name_Key COLLATE "binary" >= LIKE_PREFIX(FOLD(:Last_Name))
             AND k.Name_Key COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Last_Name))))
       AND FOLD(p.Last_Name) LIKE FOLD(:Last_Name) || '%' ESCAPE '\'))
  AND (:First_Name IS NULL OR FOLD(p.First_Name) LIKE FOLD(:First_Name) || '%' ESCAPE '\')
  AND (:Payroll_Number IS NULL OR (FOLD(CAST(e.Payroll_Number AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Payroll_Number))
       AND FOLD(CAST(e.Payroll_Number AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Payroll_Number)))
       AND FOLD(e.Payroll_Number) LIKE FOLD(:Payroll_Number) || '%' ESCAPE '\'))
ORDER BY p.Last_Name, p.First_Name, e.Payroll_Number, e.Employee_ID
