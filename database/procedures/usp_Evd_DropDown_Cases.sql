-- The cases for pickers: identity and case number; the newest first, and once a clerk types, the
-- cases whose number starts with the text in the order of their numbers.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. Each order is
-- that of an index (the date's, the folded number's), so a page reads a page of rows: the cases a
-- start names are not all sorted by date to show the newest of them.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
SELECT n.Case_ID AS "Case_ID", n.Case_Number AS "Case_Number"
FROM (SELECT Case_ID, Case_Number
      FROM Cases
      WHERE :Starts_With IS NULL
        AND (:Identity IS NULL OR Case_ID = :Identity)
      ORDER BY Case_Date_Time DESC, Case_ID DESC
      LIMIT COALESCE(:Page_Rows, 2147483647)) n
UNION ALL
SELECT t.Case_ID, t.Case_Number
FROM (SELECT Case_ID, Case_Number
      FROM Cases
      WHERE :Starts_With IS NOT NULL
        AND (:Identity IS NULL OR Case_ID = :Identity)
        AND (:Starts_With IS NULL OR (FOLD(CAST(Case_Number AS TEXT)) COLLATE "binary" >= FOLD(:Starts_With)
             AND FOLD(CAST(Case_Number AS TEXT)) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
        AND (:Whole IS NULL OR FOLD(CAST(Case_Number AS TEXT)) COLLATE "binary" = FOLD(:Starts_With))
      ORDER BY FOLD(CAST(Case_Number AS TEXT)) COLLATE "binary", Case_ID
      LIMIT COALESCE(:Page_Rows, 2147483647)) t
