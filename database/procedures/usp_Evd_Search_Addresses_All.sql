-- The addresses whose street lines and city begin with the given texts ("%" and "_" act as
-- wildcards), every criterion optional; first column the identity. State is the chosen state's
-- code, else the other state written as text.
-- A typed start is a range of its column's index (0036_typed_starts); LIKE then judges each row,
-- but only for a text with a wildcard or an escape in it: a plain start is the range itself. The
-- answer for the text is worked out once (a subquery of the values alone), never for each row.
-- @param Street_Address_1 text
-- @param Street_Address_2 text
-- @param City text
-- @columns State Text
SELECT a.Address_ID AS "Address_ID",
       a.Street_Address_1 AS "Street Address 1",
       a.Street_Address_2 AS "Street Address 2",
       a.City AS "City",
       COALESCE(CAST(s.State_Code AS TEXT), CAST(a.State_Other AS TEXT)) AS "State",
       a.ZIP AS "ZIP",
       c.Country_Name AS "Country"
FROM Addresses a
LEFT JOIN States s ON s.State_ID = a.State_ID
LEFT JOIN Countries c ON c.Country_ID = a.Country_ID
WHERE (:Street_Address_1 IS NULL OR (FOLD(CAST(a.Street_Address_1 AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Street_Address_1))
       AND FOLD(CAST(a.Street_Address_1 AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Street_Address_1)))
       AND ((SELECT LIKE_PREFIX(FOLD(:Street_Address_1)) = FOLD(:Street_Address_1))
            OR FOLD(a.Street_Address_1) LIKE FOLD(:Street_Address_1) || '%' ESCAPE '\')))
  AND (:Street_Address_2 IS NULL OR (FOLD(CAST(a.Street_Address_2 AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Street_Address_2))
       AND FOLD(CAST(a.Street_Address_2 AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Street_Address_2)))
       AND ((SELECT LIKE_PREFIX(FOLD(:Street_Address_2)) = FOLD(:Street_Address_2))
            OR FOLD(a.Street_Address_2) LIKE FOLD(:Street_Address_2) || '%' ESCAPE '\')))
  AND (:City IS NULL OR (FOLD(CAST(a.City AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:City))
       AND FOLD(CAST(a.City AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:City)))
       AND ((SELECT LIKE_PREFIX(FOLD(:City)) = FOLD(:City))
            OR FOLD(a.City) LIKE FOLD(:City) || '%' ESCAPE '\')))
ORDER BY a.City, a.Street_Address_1, a.Address_ID
