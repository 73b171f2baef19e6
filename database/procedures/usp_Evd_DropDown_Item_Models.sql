-- The item models for pickers: identity and the model's own name, by name. A typed name is looked
-- up against this bare name, so the list shows it as stored.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
SELECT Item_Model_ID AS "Item_Model_ID", Item_Model_Name AS "Item_Model_Name"
FROM Item_Models
WHERE (:Identity IS NULL OR Item_Model_ID = :Identity)
  AND (:Starts_With IS NULL OR (FOLD(CAST(Item_Model_Name AS TEXT)) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD(CAST(Item_Model_Name AS TEXT)) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD(CAST(Item_Model_Name AS TEXT)) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY FOLD(CAST(Item_Model_Name AS TEXT)) COLLATE "binary", Item_Model_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
