-- The ranks whose name and code begin with the given texts, every criterion optional; first column the identity.
-- @param Rank_Name text
-- @param Rank_Code text
SELECT t.Rank_ID AS "Rank_ID",
       t.Rank_Name AS "Name",
       t.Rank_Code AS "Code",
       t.Rank_Description AS "Description"
FROM Ranks t
WHERE (CAST(:Rank_Name AS TEXT) IS NULL OR FOLD(t.Rank_Name) LIKE FOLD(CAST(:Rank_Name AS TEXT)) || '%' ESCAPE '\')
  AND (CAST(:Rank_Code AS TEXT) IS NULL OR FOLD(t.Rank_Code) LIKE FOLD(CAST(:Rank_Code AS TEXT)) || '%' ESCAPE '\')
ORDER BY t.Rank_Name
