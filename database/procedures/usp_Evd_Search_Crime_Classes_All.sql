-- The crime classes whose name and code begin with the given texts, every criterion optional; first column the identity.
-- @param Crime_Class_Name text
-- @param Crime_Class_Code text
SELECT t.Crime_Class_ID AS "Crime_Class_ID",
       t.Crime_Class_Name AS "Name",
       t.Crime_Class_Code AS "Code"
FROM Crime_Classes t
WHERE (CAST(:Crime_Class_Name AS TEXT) IS NULL OR FOLD(t.Crime_Class_Name) LIKE FOLD(CAST(:Crime_Class_Name AS TEXT)) || '%' ESCAPE '\')
  AND (CAST(:Crime_Class_Code AS TEXT) IS NULL OR FOLD(t.Crime_Class_Code) LIKE FOLD(CAST(:Crime_Class_Code AS TEXT)) || '%' ESCAPE '\')
ORDER BY t.Crime_Class_Name
