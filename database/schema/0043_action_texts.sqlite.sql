-- The actions' texts (0043_action_texts) follow the actions, the numbers of their items, cases and
-- batches, and the types' past-tense names and detail tables; an action's removal takes its text
-- with it (the foreign key). A save that writes a number or a name unchanged rewrites nothing.
-- (A trigger's statements end with ";" inside a line: the migration's statements end at line end.)
CREATE TRIGGER Item_Actions_texts_insert AFTER INSERT ON Item_Actions
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Item_Action_ID = NEW.Item_Action_ID; END;
CREATE TRIGGER Item_Actions_texts_update AFTER UPDATE OF Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID, Item_Action_Date_Time ON Item_Actions
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Item_Action_ID = NEW.Item_Action_ID; END;
CREATE TRIGGER Items_action_texts AFTER UPDATE OF Item_Number ON Items WHEN OLD.Item_Number IS NOT NEW.Item_Number
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Item_ID = NEW.Item_ID; END;
CREATE TRIGGER Cases_action_texts AFTER UPDATE OF Case_Number ON Cases WHEN OLD.Case_Number IS NOT NEW.Case_Number
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Case_ID = NEW.Case_ID; END;
CREATE TRIGGER Batches_action_texts AFTER UPDATE OF Batch_Number ON Batches WHEN OLD.Batch_Number IS NOT NEW.Batch_Number
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Batch_ID = NEW.Batch_ID; END;
CREATE TRIGGER Item_Action_Types_action_texts AFTER UPDATE OF Item_Action_Type_Name_Past, Related_DB_Table_ID ON Item_Action_Types WHEN OLD.Item_Action_Type_Name_Past IS NOT NEW.Item_Action_Type_Name_Past OR OLD.Related_DB_Table_ID IS NOT NEW.Related_DB_Table_ID
BEGIN INSERT OR REPLACE INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time) SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time FROM Item_Action_Text_Rows WHERE Item_Action_Type_ID = NEW.Item_Action_Type_ID; END;
