-- The locations for pickers: identity and the full name through the parents ("Room 1 / Shelf 2"),
-- by that name, so sublocations stand under their location.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. A full name
-- is worked out by walking the parents, so the server reads the room's locations (its rooms,
-- shelves and bins, a few thousand at most) to find those that start with the text.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Location_Name Text
SELECT f.Location_ID AS "Location_ID", f.Location_Name AS "Location_Name"
FROM Full_Name_Locations f
WHERE (:Identity IS NULL OR f.Location_ID = :Identity)
  AND (:Starts_With IS NULL OR (FOLD(f.Location_Name) COLLATE "binary" >= FOLD(:Starts_With)
       AND FOLD(f.Location_Name) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
  AND (:Whole IS NULL OR FOLD(f.Location_Name) COLLATE "binary" = FOLD(:Starts_With))
ORDER BY f.Location_Name, f.Location_ID
LIMIT COALESCE(:Page_Rows, 2147483647)
