-- The telephones whose number and area code begin with the given texts ("%" and "_" act as
-- wildcards), every criterion optional; first column the identity.
-- A typed start is a range of its column's index (0036_typed_starts); LIKE then judges each row,
-- but only for a text with a wildcard or an escape in it: a plain start is the range itself. The
-- answer for the text is worked out once (a subquery of the values alone), never for each row.
-- @param Telephone_Number text
-- @param Telephone_Area_Code text
SELECT t.Telephone_ID AS "Telephone_ID",
       c.Country_Name AS "Country",
       t.Telephone_Area_Code AS "Area Code",
       t.Telephone_Number AS "Telephone Number",
       t.Telephone_Extention AS "Extention"
FROM Telephones t
LEFT JOIN Countries c ON c.Country_ID = t.Country_ID
WHERE (:Telephone_Number IS NULL OR (FOLD(CAST(t.Telephone_Number AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Telephone_Number))
       AND FOLD(CAST(t.Telephone_Number AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Telephone_Number)))
       AND ((SELECT LIKE_PREFIX(FOLD(:Telephone_Number)) = FOLD(:Telephone_Number))
            OR FOLD(t.Telephone_Number) LIKE FOLD(:Telephone_Number) || '%' ESCAPE '\')))
  AND (:Telephone_Area_Code IS NULL OR (FOLD(CAST(t.Telephone_Area_Code AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Telephone_Area_Code))
       AND FOLD(CAST(t.Telephone_Area_Code AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Telephone_Area_Code)))
       AND ((SELECT LIKE_PREFIX(FOLD(:Telephone_Area_Code)) = FOLD(:Telephone_Area_Code))
            OR FOLD(t.Telephone_Area_Code) LIKE FOLD(:Telephone_Area_Code) || '%' ESCAPE '\')))
ORDER BY t.Telephone_Area_Code, t.Telephone_Number, t.Telephone_ID
