-- The people whose first and last names begin with the given texts ("%" and "_" act as wildcards),
-- every criterion optional; first column the identity.
-- A typed start is a range of its column's index (0036_typed_starts); LIKE then judges each row,
-- but only for a text with a wildcard or an escape in it: a plain start ("F", "Smi") is the range
-- itself, which the index or the row has then answered. The answer for the text is worked out once
-- (a subquery of the values alone), never for each of the many rows a common start lists.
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
WHERE (:First_Name IS NULL OR (FOLD(CAST(p.First_Name AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:First_Name))
       AND FOLD(CAST(p.First_Name AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:First_Name)))
       AND ((SELECT LIKE_PREFIX(FOLD(:First_Name)) = FOLD(:First_Name))
            OR FOLD(p.First_Name) LIKE FOLD(:First_Name) || '%' ESCAPE '\')))
  AND (:Last_Name IS NULL OR (FOLD(CAST(p.Last_Name AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Last_Name))
       AND FOLD(CAST(p.Last_Name AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Last_Name)))
       AND ((SELECT LIKE_PREFIX(FOLD(:Last_Name)) = FOLD(:Last_Name))
            OR FOLD(p.Last_Name) LIKE FOLD(:Last_Name) || '%' ESCAPE '\')))
ORDER BY p.Last_Name, p.First_Name, p.Person_ID
