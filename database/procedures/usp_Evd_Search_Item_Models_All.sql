-- The item models whose name begins with the given text ("%" and "_" act as wildcards), with the
-- parent model's name; every criterion optional; first column the identity.
-- A typed start is a range of its column's index (0036_typed_starts); LIKE then judges each row.
-- @param Item_Model_Name text
SELECT m.Item_Model_ID AS "Item_Model_ID",
       m.Item_Model_Name AS "Item Model Name",
       m.Item_Model_Code AS "Item Model Code",
       p.Item_Model_Name AS "Parent Model"
FROM Item_Models m
LEFT JOIN Item_Models p ON p.Item_Model_ID = m.Parent_Item_Model_ID
WHERE (:Item_Model_Name IS NULL OR (FOLD(CAST(m.Item_Model_Name AS TEXT)) COLLATE "binary" >= LIKE_PREFIX(FOLD(:Item_Model_Name))
       AND FOLD(CAST(m.Item_Model_Name AS TEXT)) COLLATE "binary" < PREFIX_END(LIKE_PREFIX(FOLD(:Item_Model_Name)))
       AND FOLD(m.Item_Model_Name) LIKE FOLD(:Item_Model_Name) || '%' ESCAPE '\'))
ORDER BY m.Item_Model_Name, m.Item_Model_ID
