-- The batches for pickers: identity and batch number, by number.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
SELECT Batch_ID AS "Batch_ID", Batch_Number AS "Batch_Number"
FROM Batches
WHERE (:Identity IS NULL OR Batch_ID = :Identity)
  AND (:Starts_With IS NULL OR (FOLD(CAST(Batch_Number AS TEXT)) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD(CAST(Batch_Number AS TEXT)) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD(CAST(Batch_Number AS TEXT)) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY FOLD(CAST(Batch_Number AS TEXT)) COLLATE "binary", Batch_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
