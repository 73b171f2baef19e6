-- The genders whose name and code begin with the given texts, every criterion optional; first column the identity.
-- @param Gender_Name text
-- @param Gender_Code text
SELECT t.Gender_ID AS "Gender_ID",
       t.Gender_Name AS "Name",
       t.Gender_Code AS "Code"
FROM Genders t
WHERE (CAST(:Gender_Name AS TEXT) IS NULL OR FOLD(t.Gender_Name) LIKE FOLD(CAST(:Gender_Name AS TEXT)) || '%' ESCAPE '\')
  AND (CAST(:Gender_Code AS TEXT) IS NULL OR FOLD(t.Gender_Code) LIKE FOLD(CAST(:Gender_Code AS TEXT)) || '%' ESCAPE '\')
ORDER BY t.Gender_Name
