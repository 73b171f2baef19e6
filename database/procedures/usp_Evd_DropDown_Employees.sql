-- The employees for pickers: identity and "Last, First Middle (Payroll Number)", or the payroll
-- number of an employee who is no person, in the order of that text.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. An employee's
-- text begins with the person's, the expression of the index People_Name_Text: the people are
-- walked in its order from the typed name on (the part before " (", which the person's text holds
-- whatever of the payroll number was typed after it) and each one's employee looked up, and the
-- employees who are no person in the order of their payroll numbers; a page of each, then the page
-- of the two in the order of the text. The two tables are joined by a range of one value, which
-- only a walk with a look-up for each person can join: an equality would let the server join them
-- by a walk of every employee, or of the people up to the last employee's, whatever was typed.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Employee Text
-- @names
SELECT x.Employee_ID AS "Employee_ID", x.Employee AS "Employee"
FROM (SELECT e.Employee_ID,
             CASE WHEN p.Person_ID IS NULL THEN CAST(e.Payroll_Number AS TEXT)
                  ELSE CAST(p.Last_Name AS TEXT) || ', ' || CAST(p.First_Name AS TEXT) || COALESCE(' ' || CAST(p.Middle_Name AS TEXT), '') || COALESCE(' (' || CAST(e.Payroll_Number AS TEXT) || ')', '') END AS Employee
      FROM Employees e
      LEFT JOIN People p ON p.Person_ID = e.Person_ID
      WHERE :Identity IS NOT NULL
        AND (:Identity IS NULL OR e.Employee_ID = :Identity)
      UNION ALL
      SELECT w.Employee_ID, w.Employee
      FROM (SELECT e.Employee_ID, CAST(p.Last_Name AS TEXT) || ', ' || CAST(p.First_Name AS TEXT) || COALESCE(' ' || CAST(p.Middle_Name AS TEXT), '') || COALESCE(' (' || CAST(e.Payroll_Number AS TEXT) || ')', '') AS Employee
            FROM People p
            JOIN Employees e ON e.Person_ID >= p.Person_ID AND e.Person_ID <= p.Person_ID
            WHERE :Identity IS NULL
              AND (:Starts_With IS NULL OR (FOLD(CAST(p.Last_Name AS TEXT) || ', ' || CAST(p.First_Name AS TEXT) || COALESCE(' ' || CAST(p.Middle_Name AS TEXT), '')) COLLATE "binary"
                       >= TEXT_BEFORE(FOLD(:Starts_With), ' (')
                   AND FOLD(CAST(p.Last_Name AS TEXT) || ', ' || CAST(p.First_Name AS TEXT) || COALESCE(' ' || CAST(p.Middle_Name AS TEXT), '')) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))
                   AND FOLD(CAST(p.Last_Name AS TEXT) || ', ' || CAST(p.First_Name AS TEXT) || COALESCE(' ' || CAST(p.Middle_Name AS TEXT), '') || COALESCE(' (' || CAST(e.Payroll_Number AS TEXT) || ')', '')) COLLATE "binary" >= FOLD(:Starts_With)
                   AND FOLD(CAST(p.Last_Name AS TEXT) || ', ' || CAST(p.First_Name AS TEXT) || COALESCE(' ' || CAST(p.Middle_Name AS TEXT), '') || COALESCE(' (' || CAST(e.Payroll_Number AS TEXT) || ')', '')) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
            ORDER BY FOLD(CAST(p.Last_Name AS TEXT) || ', ' || CAST(p.First_Name AS TEXT) || COALESCE(' ' || CAST(p.Middle_Name AS TEXT), '')) COLLATE "binary", p.Person_ID
            LIMIT COALESCE(:Page_Rows, 2147483647)) w
      UNION ALL
      SELECT o.Employee_ID, o.Employee
      FROM (SELECT e.Employee_ID, CAST(e.Payroll_Number AS TEXT) AS Employee
            FROM Employees e
            WHERE :Identity IS NULL
              AND e.Person_ID IS NULL
              AND (:Starts_With IS NULL OR (FOLD(CAST(e.Payroll_Number AS TEXT)) COLLATE "binary" >= FOLD(:Starts_With)
                   AND FOLD(CAST(e.Payroll_Number AS TEXT)) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
            ORDER BY FOLD(CAST(e.Payroll_Number AS TEXT)) COLLATE "binary", e.Employee_ID
            LIMIT COALESCE(:Page_Rows, 2147483647)) o) x
WHERE (:Whole IS NULL OR FOLD(x.Employee) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY FOLD(x.Employee) COLLATE "binary", x.Employee_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
