-- The telephones for pickers: identity and "(area code) number x extention", by area code and
-- number.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. The text's
-- first word is the area code in parentheses, so the area codes that start with the typed first
-- word, its parentheses taken off, are the candidates the index finds.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Telephone Text
SELECT x.Telephone_ID AS "Telephone_ID", x.Telephone AS "Telephone"
FROM (SELECT Telephone_ID, Telephone_Area_Code, Telephone_Number,
             '(' || CAST(Telephone_Area_Code AS TEXT) || ') ' || CAST(Telephone_Number AS TEXT)
                 || COALESCE(' x' || CAST(Telephone_Extention AS TEXT), '') AS Telephone
      FROM Telephones
      WHERE (:Identity IS NULL OR Telephone_ID = :Identity)
        AND (:Starts_With IS NULL OR (FOLD(CAST(Telephone_Area_Code AS TEXT)) COLLATE "binary"
                 >= ltrim(rtrim(FIRST_WORD(FOLD(:Starts_With)), ')'), '(')
             AND FOLD(CAST(Telephone_Area_Code AS TEXT)) COLLATE "binary"
                 < PREFIX_END(ltrim(rtrim(FIRST_WORD(FOLD(:Starts_With)), ')'), '('))))) x
WHERE (:Starts_With IS NULL OR (FOLD(x.Telephone) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD(x.Telephone) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD(x.Telephone) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY x.Telephone_Area_Code, x.Telephone_Number, x.Telephone_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
