-- The people whose first and last names begin with the given texts ("%" and "_" act as wildcards),
-- every criterion optional; first column the identity.
-- A typed start is a range of its column's index (0036_typed_starts); LIKE then judges each row.
-- @param First_Name text
-- @param Last_Name text
SELECT p.Person_ID AS "Person_ID",
       p.Last_Name AS "Last Name",
       p.First_Name AS "First Name",
       p.Middle_Name AS "Middle Name",
       p.Nickname AS "Nickname",
       p.Date_Of_Birth AS "Date of Birth",
       g.Gender_Name AS "Gender",
       p.SSN AS "SSN"
FROM People p
LEFT JOIN Genders g ON g.Gender_ID = p.Gender_ID
WHERE (:First_Name IS NULL OR (lower(CAST(p.First_Name AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(lower(:First_Name))
       AND lower(CAST(p.First_Name AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(lower(:First_Name)))
       AND lower(p.First_Name) LIKE lower(:First_Name) || '%'))
  AND (:Last_Name IS NULL OR (lower(CAST(p.Last_Name AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(lower(:Last_Name))
       AND lower(CAST(p.Last_Name AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(lower(:Last_Name)))
       AND lower(p.Last_Name) LIKE lower(:Last_Name) || '%'))
ORDER BY p.Last_Name, p.First_Name, p.Person_ID
