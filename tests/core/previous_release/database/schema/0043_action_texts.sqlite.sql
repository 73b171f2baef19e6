-- The actions' texts (0043_action_texts) follow the actions, the numbers of their items, cases and
-- batches, and the types' past-tense names and detail tables; an action's removal takes its text
-- with it (the foreign key). A save that writes a number or a name unchanged rewrites nothing; one
-- that changes only its letters' case rewrites the texts shown (the names compare without case).
-- (A trigger's statements end with ";" inside a line: the migration's statements end at line end.)
CREATE TRIGGER Item_Actions_texts_insert AFTER INSERT ON Item_Actions
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Item_Action_ID = NEW.Item_Action_ID; END;
CREATE TRIGGER Item_Actions_texts_update AFTER UPDATE OF Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID, Item_Action_Date_Time ON Item_Actions
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Item_Action_ID = NEW.Item_Action_ID; END;
CREATE TRIGGER Items_action_texts AFTER UPDATE OF Item_Number ON Items WHEN OLD.Item_Number IS NOT NEW.Item_Number COLLATE BINARY
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Item_ID = NEW.Item_ID; END;
CREATE TRIGGER Cases_action_texts AFTER UPDATE OF Case_Number ON Cases WHEN OLD.Case_Number IS NOT NEW.Case_Number COLLATE BINARY
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Case_ID = NEW.Case_ID; END;
CREATE TRIGGER Batches_action_texts AFTER UPDATE OF Batch_Number ON Batches WHEN OLD.Batch_Number IS NOT NEW.Batch_Number COLLATE BINARY
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Batch_ID = NEW.Batch_ID; END;
CREATE TRIGGER Item_Action_Types_action_texts AFTER UPDATE OF Item_Action_Type_Name_Past, Related_DB_Table_ID ON Item_Action_Types WHEN OLD.Item_Action_Type_Name_Past IS NOT NEW.Item_Action_Type_Name_Past COLLATE BINARY OR OLD.Related_DB_Table_ID IS NOT NEW.Related_DB_Table_ID
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Item_Action_Type_ID = NEW.Item_Action_Type_ID; END;
-- The locations' full names (0043_action_texts) follow the locations: a location added, renamed or
-- given another parent names itself and every location under it afresh, as far down as the tree
-- goes (a cycle stored past the windows ends where its locations are all named). A name changed in
-- its letters' case alone is named afresh too.
CREATE TRIGGER Locations_full_names_insert AFTER INSERT ON Locations
BEGIN INSERT OR REPLACE INTO Location_Full_Names (Location_ID, Location_Name, Name_Key) SELECT f.Location_ID, f.Location_Name, FOLD(f.Location_Name) FROM Full_Name_Locations f WHERE f.Location_ID IN (WITH RECURSIVE Under (Location_ID) AS (SELECT NEW.Location_ID UNION SELECT l.Location_ID FROM Under u JOIN Locations l ON l.Parent_Location_ID = u.Location_ID) SELECT Location_ID FROM Under); END;
CREATE TRIGGER Locations_full_names_update AFTER UPDATE OF Location_Name, Parent_Location_ID ON Locations WHEN OLD.Location_Name IS NOT NEW.Location_Name COLLATE BINARY OR OLD.Parent_Location_ID IS NOT NEW.Parent_Location_ID
BEGIN INSERT OR REPLACE INTO Location_Full_Names (Location_ID, Location_Name, Name_Key) SELECT f.Location_ID, f.Location_Name, FOLD(f.Location_Name) FROM Full_Name_Locations f WHERE f.Location_ID IN (WITH RECURSIVE Under (Location_ID) AS (SELECT NEW.Location_ID UNION SELECT l.Location_ID FROM Under u JOIN Locations l ON l.Parent_Location_ID = u.Location_ID) SELECT Location_ID FROM Under); END;
