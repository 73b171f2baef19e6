-- An action's removal takes its row with it.
ALTER TABLE Item_Action_Moments ADD FOREIGN KEY (Item_Action_ID) REFERENCES Item_Actions (Item_Action_ID)
    ON DELETE CASCADE;
-- The triggers and functions that kept the actions' texts (0043_action_texts) go with them.
DROP TRIGGER IF EXISTS item_actions_texts ON Item_Actions;
DROP TRIGGER IF EXISTS items_action_texts ON Items;
DROP TRIGGER IF EXISTS cases_action_texts ON Cases;
DROP TRIGGER IF EXISTS batches_action_texts ON Batches;
DROP TRIGGER IF EXISTS item_action_types_action_texts ON Item_Action_Types;
DROP FUNCTION IF EXISTS bramblecot_text_item_actions();
DROP FUNCTION IF EXISTS bramblecot_write_action_texts(bigint[]);
-- An action's row of Item_Action_Moments (0044_action_texts_read) is written with the action: its
-- subject's kind, its moment and its type's detail table. A change of a type's detail table
-- rewrites its actions' rows; it first takes the table in a mode that waits for the units writing
-- an action's row to end and holds off new ones until it commits (a clerk's statement that waited
-- then reads the type as committed), so that no action keeps a detail table its type no longer
-- names, and two such changes go one after the other. A rename of a type rewrites nothing and
-- takes no such lock. The triggers run as the owner, who alone writes the table, whoever changed
-- the rows.
CREATE OR REPLACE FUNCTION bramblecot_item_action_moments() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF TG_TABLE_NAME = 'item_actions' THEN
        INSERT INTO Item_Action_Moments (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Item_Action_Date_Time)
        SELECT NEW.Item_Action_ID, t.Related_DB_Table_ID,
               CASE WHEN NEW.Item_ID IS NOT NULL THEN 1 WHEN NEW.Case_ID IS NOT NULL THEN 2 ELSE 3 END,
               NEW.Item_Action_Date_Time
        FROM Item_Action_Types t WHERE t.Item_Action_Type_ID = NEW.Item_Action_Type_ID
        ON CONFLICT (Item_Action_ID) DO UPDATE SET Related_DB_Table_ID = EXCLUDED.Related_DB_Table_ID,
            Subject_Kind = EXCLUDED.Subject_Kind, Item_Action_Date_Time = EXCLUDED.Item_Action_Date_Time;
    ELSE
        LOCK TABLE Item_Action_Moments IN SHARE ROW EXCLUSIVE MODE;
        UPDATE Item_Action_Moments m SET Related_DB_Table_ID = NEW.Related_DB_Table_ID
        FROM Item_Actions a
        WHERE a.Item_Action_Type_ID = NEW.Item_Action_Type_ID AND m.Item_Action_ID = a.Item_Action_ID;
    END IF;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_item_action_moments() FROM PUBLIC;
CREATE TRIGGER item_actions_moments AFTER INSERT OR UPDATE OF Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID,
    Item_Action_Date_Time ON Item_Actions
FOR EACH ROW EXECUTE FUNCTION bramblecot_item_action_moments();
CREATE TRIGGER item_action_types_moments AFTER UPDATE OF Related_DB_Table_ID ON Item_Action_Types
FOR EACH ROW WHEN (OLD.Related_DB_Table_ID IS DISTINCT FROM NEW.Related_DB_Table_ID)
EXECUTE FUNCTION bramblecot_item_action_moments();
