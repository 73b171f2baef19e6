-- The telephones for pickers: identity and "(Area) Number xExtension", in the order of that text.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. The text is
-- the expression of the index Telephones_Text: a start is a range of it, and the page the first rows
-- of that range in its order.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Telephone Text
SELECT Telephone_ID AS "Telephone_ID",
       '(' || CAST(Telephone_Area_Code AS TEXT) || ') ' || CAST(Telephone_Number AS TEXT)
           || COALESCE(' x' || CAST(Telephone_Extention AS TEXT), '') AS "Telephone"
FROM Telephones
WHERE (:Identity IS NULL OR Telephone_ID = :Identity)
  AND (:Starts_With IS NULL OR (FOLD('(' || CAST(Telephone_Area_Code AS TEXT) || ') ' || CAST(Telephone_Number AS TEXT)
           || COALESCE(' x' || CAST(Telephone_Extention AS TEXT), '')) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD('(' || CAST(Telephone_Area_Code AS TEXT) || ') ' || CAST(Telephone_Number AS TEXT)
           || COALESCE(' x' || CAST(Telephone_Extention AS TEXT), '')) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD('(' || CAST(Telephone_Area_Code AS TEXT) || ') ' || CAST(Telephone_Number AS TEXT)
           || COALESCE(' x' || CAST(Telephone_Extention AS TEXT), '')) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY FOLD('(' || CAST(Telephone_Area_Code AS TEXT) || ') ' || CAST(Telephone_Number AS TEXT)
             || COALESCE(' x' || CAST(Telephone_Extention AS TEXT), '')) COLLATE "binary", Telephone_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
