-- The locations whose own name begins with the given text ("%" and "_" act as wildcards), with the
-- full name through the parents; every criterion optional; first column the identity.
-- A typed start is a range of its column's index (0036_typed_starts); LIKE then judges each row.
-- @param Location_Name text
-- @columns Full_Name Text
SELECT l.Location_ID AS "Location_ID",
       l.Location_Name AS "Location Name",
       l.Location_Code AS "Location Code",
       f.Location_Name AS "Full_Name"
FROM Locations l
LEFT JOIN Full_Name_Locations f ON f.Location_ID = l.Location_ID
WHERE (:Location_Name IS NULL OR (FOLD(CAST(l.Location_Name AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Location_Name))
       AND FOLD(CAST(l.Location_Name AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Location_Name)))
       AND FOLD(l.Location_Name) LIKE FOLD(:Location_Name) || '%' ESCAPE '\'))
ORDER BY f.Location_Name, l.Location_ID
