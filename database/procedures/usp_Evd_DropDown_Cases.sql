-- The cases for pickers: identity and case number, newest first.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
SELECT Case_ID AS "Case_ID", Case_Number AS "Case_Number"
FROM Cases
WHERE (:Identity IS NULL OR Case_ID = :Identity)
  AND (:Starts_With IS NULL OR (FOLD(CAST(Case_Number AS TEXT)) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD(CAST(Case_Number AS TEXT)) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD(CAST(Case_Number AS TEXT)) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY Case_Date_Time DESC, Case_ID DESC
LIMIT COALESCE(:Page_Rows, 2147483647)
