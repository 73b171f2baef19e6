-- The people for pickers: identity and "Last, First Middle", by name.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. The text
-- begins with the last name, so the last names that start with the typed first word are the
-- candidates the index finds.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Person Text
SELECT p.Person_ID AS "Person_ID", p.Person AS "Person"
FROM (SELECT Person_ID, Last_Name, First_Name, Middle_Name,
             CAST(Last_Name AS TEXT) || ', ' || CAST(First_Name AS TEXT) || COALESCE(' ' || CAST(Middle_Name AS TEXT), '')
                 AS Person
      FROM People
      WHERE (:Identity IS NULL OR Person_ID = :Identity)
        AND (:Starts_With IS NULL OR (FOLD(CAST(Last_Name AS TEXT)) COLLATE "binary" >= FIRST_WORD(FOLD(:Starts_With))
             AND FOLD(CAST(Last_Name AS TEXT)) COLLATE "binary" < PREFIX_END(FIRST_WORD(FOLD(:Starts_With)))))) p
WHERE (:Starts_With IS NULL OR (FOLD(p.Person) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD(p.Person) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD(p.Person) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY p.Last_Name, p.First_Name, p.Middle_Name, p.Person_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
