-- The list of locations shows each location by its full name through its parents ("Room 1 /
-- Shelf 2 / Bin 3"), in the order of those names, and a typed start reads the page of locations
-- whose full name starts so. No index of Locations holds a full name, so the list walked the tree
-- from the roots, a statement a level and a location, as many as the tree is deep and wide. This
-- table holds each location's full name as Full_Name_Locations (0038_location_names) gives it, and
-- folded: a page of the list is one range of its index whatever the tree's shape. The rows are kept
-- by triggers as locations are added, renamed and moved, each location under one with it
-- (0043_action_texts.pg.sql, .sqlite.sql), never by hand; a location's removal takes its name with
-- it (the foreign key).
CREATE TABLE Location_Full_Names (
    Location_ID INTEGER PRIMARY KEY REFERENCES Locations (Location_ID) ON DELETE CASCADE,
    Location_Name {TEXT} NOT NULL,
    Name_Key {TEXT} NOT NULL
);
CREATE INDEX Location_Full_Names_Key ON Location_Full_Names (Name_Key COLLATE "binary", Location_ID);
INSERT INTO Location_Full_Names (Location_ID, Location_Name, Name_Key)
SELECT Location_ID, Location_Name, FOLD(Location_Name) FROM Full_Name_Locations;
-- Nothing reads a location's children by name any more (the list reads the full names above):
-- their index (0040_folded_starts) goes.
DROP INDEX Locations_Parent_Name;
