-- The triggers that kept the actions' texts (0043_action_texts) go with them.
DROP TRIGGER IF EXISTS Item_Actions_texts_insert;
DROP TRIGGER IF EXISTS Item_Actions_texts_update;
DROP TRIGGER IF EXISTS Items_action_texts;
DROP TRIGGER IF EXISTS Cases_action_texts;
DROP TRIGGER IF EXISTS Batches_action_texts;
DROP TRIGGER IF EXISTS Item_Action_Types_action_texts;
-- An action's row of Item_Action_Moments (0044_action_texts_read) is written with the action: its
-- subject's kind, its moment and its type's detail table, and goes with it; a change of a type's
-- detail table rewrites its actions' rows.
-- (A trigger's statements end with ";" inside a line: the migration's statements end at line end.)
CREATE TRIGGER Item_Actions_moments_insert AFTER INSERT ON Item_Actions
BEGIN INSERT OR REPLACE INTO Item_Action_Moments (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Item_Action_Date_Time) SELECT NEW.Item_Action_ID, t.Related_DB_Table_ID, CASE WHEN NEW.Item_ID IS NOT NULL THEN 1 WHEN NEW.Case_ID IS NOT NULL THEN 2 ELSE 3 END, NEW.Item_Action_Date_Time FROM Item_Action_Types t WHERE t.Item_Action_Type_ID = NEW.Item_Action_Type_ID; END;
CREATE TRIGGER Item_Actions_moments_update AFTER UPDATE OF Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID, Item_Action_Date_Time ON Item_Actions
BEGIN INSERT OR REPLACE INTO Item_Action_Moments (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Item_Action_Date_Time) SELECT NEW.Item_Action_ID, t.Related_DB_Table_ID, CASE WHEN NEW.Item_ID IS NOT NULL THEN 1 WHEN NEW.Case_ID IS NOT NULL THEN 2 ELSE 3 END, NEW.Item_Action_Date_Time FROM Item_Action_Types t WHERE t.Item_Action_Type_ID = NEW.Item_Action_Type_ID; END;
CREATE TRIGGER Item_Actions_moments_delete AFTER DELETE ON Item_Actions
BEGIN DELETE FROM Item_Action_Moments WHERE Item_Action_ID = OLD.Item_Action_ID; END;
CREATE TRIGGER Item_Action_Types_moments AFTER UPDATE OF Related_DB_Table_ID ON Item_Action_Types WHEN OLD.Related_DB_Table_ID IS NOT NEW.Related_DB_Table_ID
BEGIN UPDATE Item_Action_Moments SET Related_DB_Table_ID = NEW.Related_DB_Table_ID WHERE Item_Action_ID IN (SELECT Item_Action_ID FROM Item_Actions WHERE Item_Action_Type_ID = NEW.Item_Action_Type_ID); END;
