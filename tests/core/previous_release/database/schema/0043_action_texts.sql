-- The lists of item actions show each action as "<subject> - <past-tense type> <date and time>"
-- ("Item I-0000042 - Stored 03/05/2024 2:07:00 PM"), made of four tables, and only of the types
-- that keep their details in one table (Item_Locations, Item_Transfers). No index of Item_Actions
-- can order the actions by that text, so a typed start was looked up subject by subject and type by
-- type, a statement each, as many as the types an administrator adds. This table holds each
-- action's text without its date, folded, with the table its type keeps details in and its
-- moment: a page of any list of actions is then one range of one of its indexes, whatever the
-- types. The rows are kept by triggers as actions, their subjects' numbers and the types change
-- (0043_action_texts.pg.sql, .sqlite.sql), never by hand: nobody but the owner writes the table,
-- and as it is no record of the room's the change log keeps nothing of it.
CREATE TABLE Item_Action_Texts (
    Item_Action_ID INTEGER PRIMARY KEY REFERENCES Item_Actions (Item_Action_ID) ON DELETE CASCADE,
    Related_DB_Table_ID INTEGER,
    Subject_Kind INTEGER NOT NULL,
    Action_Text {TEXT} NOT NULL,
    Text_Key {TEXT} NOT NULL,
    Item_Action_Date_Time {DATETIME} NOT NULL
);
-- A typed start: the actions whose text starts so, in the order of the texts, each text's newest
-- first.
CREATE INDEX Item_Action_Texts_Key ON Item_Action_Texts (Related_DB_Table_ID, Text_Key COLLATE "binary",
    Item_Action_Date_Time DESC, Item_Action_ID DESC);
-- Nothing typed, or a subject's word alone ("Item"): the newest actions, of every subject or of one
-- kind (1 an item, 2 a case, 3 a batch).
CREATE INDEX Item_Action_Texts_Newest ON Item_Action_Texts (Related_DB_Table_ID, Item_Action_Date_Time,
    Item_Action_ID);
CREATE INDEX Item_Action_Texts_Kind_Newest ON Item_Action_Texts (Related_DB_Table_ID, Subject_Kind,
    Item_Action_Date_Time, Item_Action_ID);
-- What each action's row holds, for the migration and the triggers alike.
CREATE VIEW Item_Action_Text_Rows AS
SELECT a.Item_Action_ID, a.Item_ID, a.Case_ID, a.Batch_ID, a.Item_Action_Type_ID, t.Related_DB_Table_ID,
       CASE WHEN a.Item_ID IS NOT NULL THEN 1 WHEN a.Case_ID IS NOT NULL THEN 2 ELSE 3 END AS Subject_Kind,
       COALESCE('Item ' || CAST(i.Item_Number AS TEXT), 'Case ' || CAST(c.Case_Number AS TEXT),
                'Batch ' || CAST(b.Batch_Number AS TEXT), '')
           || ' - ' || COALESCE(CAST(t.Item_Action_Type_Name_Past AS TEXT), '') AS Action_Text,
       FOLD(COALESCE('Item ' || CAST(i.Item_Number AS TEXT), 'Case ' || CAST(c.Case_Number AS TEXT),
                     'Batch ' || CAST(b.Batch_Number AS TEXT), '')
           || ' - ' || COALESCE(CAST(t.Item_Action_Type_Name_Past AS TEXT), '')) AS Text_Key,
       a.Item_Action_Date_Time
FROM Item_Actions a
JOIN Item_Action_Types t ON t.Item_Action_Type_ID = a.Item_Action_Type_ID
LEFT JOIN Items i ON i.Item_ID = a.Item_ID
LEFT JOIN Cases c ON c.Case_ID = a.Case_ID
LEFT JOIN Batches b ON b.Batch_ID = a.Batch_ID;
INSERT INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key,
    Item_Action_Date_Time)
SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time
FROM Item_Action_Text_Rows;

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
