-- The people for pickers: identity and "Last, First Middle", in the order of that text.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. The text is
-- the expression of the index People_Name_Text: a start is a range of it, and the page the first
-- rows of that range in its order.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Person Text
-- @names
SELECT Person_ID AS "Person_ID",
       CAST(Last_Name AS TEXT) || ', ' || CAST(First_Name AS TEXT) || COALESCE(' ' || CAST(Middle_Name AS TEXT), '')
           AS "Person"
FROM People
WHERE (:Identity IS NULL OR Person_ID = :Identity)
  AND (:Starts_With IS NULL OR (FOLD(CAST(Last_Name AS TEXT) || ', ' || CAST(First_Name AS TEXT)
           || COALESCE(' ' || CAST(Middle_Name AS TEXT), '')) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD(CAST(Last_Name AS TEXT) || ', ' || CAST(First_Name AS TEXT)
           || COALESCE(' ' || CAST(Middle_Name AS TEXT), '')) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD(CAST(Last_Name AS TEXT) || ', ' || CAST(First_Name AS TEXT)
           || COALESCE(' ' || CAST(Middle_Name AS TEXT), '')) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY FOLD(CAST(Last_Name AS TEXT) || ', ' || CAST(First_Name AS TEXT)
             || COALESCE(' ' || CAST(Middle_Name AS TEXT), '')) COLLATE "binary", Person_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
