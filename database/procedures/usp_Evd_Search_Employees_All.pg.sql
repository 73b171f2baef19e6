-- The employees whose person's first and last names and whose payroll number begin with the given
-- texts ("%" and "_" act as wildcards), every criterion optional; first column the identity.
-- On the server the people are still found by their names' indexes, then their employees: the
-- range of the employees' own names (usp_Evd_Search_Employees_All.sql) joined to their people was
-- planned there as a walk of every person (0.5 s at a room of 50,000 people, against 20 ms at
-- 5,000), where SQLite reads the employees' names alone. Each employee's person is joined by a
-- range of one value, which only a look-up for each employee can join: an equality would let the
-- server walk the people by their identities up to the last employee's.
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
LEFT JOIN People p ON p.Person_ID >= e.Person_ID AND p.Person_ID <= e.Person_ID
LEFT JOIN Employee_Categories c ON c.Employee_Category_ID = e.Employee_Category_ID
LEFT JOIN Ranks r ON r.Rank_ID = e.Rank_ID
WHERE (:First_Name IS NULL OR e.Person_ID IN (
           SELECT s.Person_ID
           FROM People s
           WHERE FOLD(CAST(s.First_Name AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:First_Name))
             AND FOLD(CAST(s.First_Name AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:First_Name)))
             AND FOLD(s.First_Name) LIKE FOLD(:First_Name) || '%' ESCAPE '\'))
  AND (:Last_Name IS NULL OR e.Person_ID IN (
           SELECT s.Person_ID
           FROM People s
           WHERE FOLD(CAST(s.Last_Name AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Last_Name))
             AND FOLD(CAST(s.Last_Name AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Last_Name)))
             AND FOLD(s.Last_Name) LIKE FOLD(:Last_Name) || '%' ESCAPE '\'))
  AND (:Payroll_Number IS NULL OR (FOLD(CAST(e.Payroll_Number AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Payroll_Number))
       AND FOLD(CAST(e.Payroll_Number AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Payroll_Number)))
       AND FOLD(e.Payroll_Number) LIKE FOLD(:Payroll_Number) || '%' ESCAPE '\'))
ORDER BY p.Last_Name, p.First_Name, e.Payroll_Number, e.Employee_ID
