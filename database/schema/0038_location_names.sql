-- A location's full name without a walk for the usual depths: a room, a shelf, a bin and what lies
-- in it are four steps up at most, which joins on the parent's identity give for every location at
-- once. Only a location deeper than that (or in a cycle stored past the windows) is walked up to its
-- root as before, the walk still stopping at a depth of 32 with the name of its last step. The
-- server planned each step of the walk as a scan of every location, for every location it named: a
-- list of locations, or the places of a Chain of Custody, read every location a thousand times.
-- Made anew, as SQLite cannot replace a view; on the server the grants every upgrade ends with give
-- it back to the users.

DROP VIEW Full_Name_Locations;
CREATE VIEW Full_Name_Locations AS
SELECT l.Location_ID AS Location_ID,
       CASE WHEN l.Parent_Location_ID IS NULL OR p1.Parent_Location_ID IS NULL OR p2.Parent_Location_ID IS NULL
                 OR p3.Parent_Location_ID IS NULL
            THEN COALESCE(CAST(p3.Location_Name AS TEXT) || ' / ', '')
                 || COALESCE(CAST(p2.Location_Name AS TEXT) || ' / ', '')
                 || COALESCE(CAST(p1.Location_Name AS TEXT) || ' / ', '') || CAST(l.Location_Name AS TEXT)
            ELSE (WITH RECURSIVE Walk (Parent_Location_ID, Full_Name, Depth) AS (
                      SELECT l.Parent_Location_ID, CAST(l.Location_Name AS TEXT), 1
                      UNION ALL
                      SELECT p.Parent_Location_ID, CAST(p.Location_Name AS TEXT) || ' / ' || w.Full_Name, w.Depth + 1
                      FROM Walk w
                      JOIN Locations p ON p.Location_ID = w.Parent_Location_ID
                      WHERE w.Depth < 32
                  )
                  SELECT w.Full_Name FROM Walk w ORDER BY w.Depth DESC LIMIT 1)
       END AS Location_Name
FROM Locations l
LEFT JOIN Locations p1 ON p1.Location_ID = l.Parent_Location_ID
LEFT JOIN Locations p2 ON p2.Location_ID = p1.Parent_Location_ID
LEFT JOIN Locations p3 ON p3.Location_ID = p2.Parent_Location_ID;
