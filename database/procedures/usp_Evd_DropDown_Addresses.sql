-- The addresses for pickers: identity and the address on one line ("street, city, state ZIP"), by
-- city and street.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. The text
-- begins with the first street line, so the lines that start with the typed first word are the
-- candidates the index finds.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Address Text
SELECT x.Address_ID AS "Address_ID", x.Address AS "Address"
FROM (SELECT a.Address_ID, a.City, a.Street_Address_1,
             CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '')
                 || ', ' || CAST(a.City AS TEXT)
                 || COALESCE(', ' || COALESCE(CAST(s.State_Code AS TEXT), CAST(a.State_Other AS TEXT)), '')
                 || COALESCE(' ' || CAST(a.ZIP AS TEXT), '') AS Address
      FROM Addresses a
      LEFT JOIN States s ON s.State_ID = a.State_ID
      WHERE (:Identity IS NULL OR a.Address_ID = :Identity)
        AND (:Starts_With IS NULL OR (FOLD(CAST(a.Street_Address_1 AS TEXT)) COLLATE "binary" >= FIRST_WORD(FOLD(:Starts_With))
             AND FOLD(CAST(a.Street_Address_1 AS TEXT)) COLLATE "binary" < PREFIX_END(FIRST_WORD(FOLD(:Starts_With)))))) x
WHERE (:Starts_With IS NULL OR (FOLD(x.Address) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD(x.Address) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD(x.Address) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY x.City, x.Street_Address_1, x.Address_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
