-- The locations' full names (0043_action_texts) follow the locations: a location added, renamed or
-- given another parent names itself and every location under it afresh, as far down as the tree
-- goes (a cycle stored past the windows ends where its locations are all named). A name changed in
-- its letters' case alone is named afresh too.
CREATE TRIGGER Locations_full_names_insert AFTER INSERT ON Locations
BEGIN INSERT OR REPLACE INTO Location_Full_Names (Location_ID, Location_Name, Name_Key) SELECT f.Location_ID, f.Location_Name, FOLD(f.Location_Name) FROM Full_Name_Locations f WHERE f.Location_ID IN (WITH RECURSIVE Under (Location_ID) AS (SELECT NEW.Location_ID UNION SELECT l.Location_ID FROM Under u JOIN Locations l ON l.Parent_Location_ID = u.Location_ID) SELECT Location_ID FROM Under); END;
CREATE TRIGGER Locations_full_names_update AFTER UPDATE OF Location_Name, Parent_Location_ID ON Locations WHEN OLD.Location_Name IS NOT NEW.Location_Name COLLATE BINARY OR OLD.Parent_Location_ID IS NOT NEW.Parent_Location_ID
BEGIN INSERT OR REPLACE INTO Location_Full_Names (Location_ID, Location_Name, Name_Key) SELECT f.Location_ID, f.Location_Name, FOLD(f.Location_Name) FROM Full_Name_Locations f WHERE f.Location_ID IN (WITH RECURSIVE Under (Location_ID) AS (SELECT NEW.Location_ID UNION SELECT l.Location_ID FROM Under u JOIN Locations l ON l.Parent_Location_ID = u.Location_ID) SELECT Location_ID FROM Under); END;
