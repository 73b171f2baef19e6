-- The batches whose number begins with the given text, in any letter case (no text: every batch);
-- first column the identity.
-- A typed start is a range of its column's index (0036_typed_starts); LIKE then judges each row.
-- @param Batch_Number text
SELECT b.Batch_ID AS "Batch_ID",
       b.Batch_Number AS "Batch Number",
       b.Created_Date_Time AS "Created On",
       t.Batch_Type_Name AS "Batch Type",
       e.Employee AS "Created By",
       b.Batch_Description AS "Description"
FROM Batches b
LEFT JOIN Batch_Types t ON t.Batch_Type_ID = b.Batch_Type_ID
LEFT JOIN vw_Evd_Employees e ON e.Employee_ID = b.Created_By_Employee_ID
WHERE (:Batch_Number IS NULL OR (FOLD(CAST(b.Batch_Number AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Batch_Number))
       AND FOLD(CAST(b.Batch_Number AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Batch_Number)))
       AND FOLD(b.Batch_Number) LIKE FOLD(:Batch_Number) || '%' ESCAPE '\'))
ORDER BY FOLD(CAST(b.Batch_Number AS TEXT)) COLLATE "binary", b.Batch_ID
