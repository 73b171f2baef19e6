-- The locations' full names (Location_Full_Names, 0043_action_texts) are kept by triggers that name
-- a location and everything under it. The embedded engine lets one unit write at a time, and a
-- unit that read before another's write cannot write after it, so a name is never made from an old
-- tree here. A rename or a move now makes the location's own full name from its parents' rows (the
-- view, for one row) and each location below it from its parent's new name, found through the
-- parents' index, instead of the view for every location under it; a name that comes out as it was
-- is not written again. A parent that is the location itself or one below it is refused, as the
-- windows refuse it, for any other client too. The walk down stops at a depth of 64, so a cycle
-- stored before the refusal ends.
-- (A trigger's statements end with ";" inside a line: the migration's statements end at line end.)
DROP TRIGGER Locations_full_names_insert;
CREATE TRIGGER Locations_full_names_insert AFTER INSERT ON Locations
BEGIN INSERT OR REPLACE INTO Location_Full_Names (Location_ID, Location_Name, Name_Key) SELECT f.Location_ID, f.Location_Name, FOLD(f.Location_Name) FROM Full_Name_Locations f WHERE f.Location_ID = NEW.Location_ID; END;
DROP TRIGGER Locations_full_names_update;
CREATE TRIGGER Locations_full_names_update AFTER UPDATE OF Location_Name, Parent_Location_ID ON Locations WHEN OLD.Location_Name IS NOT NEW.Location_Name COLLATE BINARY OR OLD.Parent_Location_ID IS NOT NEW.Parent_Location_ID
BEGIN SELECT RAISE(ABORT, 'Parent Location cannot be the location itself or one of its sublocations.') WHERE NEW.Parent_Location_ID IS NOT NULL AND EXISTS (WITH RECURSIVE Up (Location_ID) AS (SELECT NEW.Parent_Location_ID UNION SELECT l.Parent_Location_ID FROM Up u JOIN Locations l ON l.Location_ID = u.Location_ID WHERE l.Parent_Location_ID IS NOT NULL) SELECT 1 FROM Up WHERE Location_ID = NEW.Location_ID); UPDATE Location_Full_Names SET Location_Name = n.Location_Name, Name_Key = FOLD(n.Location_Name) FROM (WITH RECURSIVE Named (Location_ID, Location_Name, Depth) AS (SELECT f.Location_ID, f.Location_Name, 1 FROM Full_Name_Locations f WHERE f.Location_ID = NEW.Location_ID UNION ALL SELECT l.Location_ID, n.Location_Name || ' / ' || l.Location_Name, n.Depth + 1 FROM Named n JOIN Locations l ON l.Parent_Location_ID = n.Location_ID WHERE n.Depth < 64) SELECT Location_ID, Location_Name FROM Named) AS n WHERE Location_Full_Names.Location_ID = n.Location_ID AND Location_Full_Names.Location_Name IS NOT n.Location_Name; END;
