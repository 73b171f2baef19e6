-- The actions' texts (0043_action_texts) follow the actions, the numbers of their items, cases and
-- batches, and the types' past-tense names and detail tables; an action's removal takes its text
-- with it (the foreign key). A save that writes a number or a name unchanged rewrites nothing; one
-- that changes only its letters' case rewrites the texts shown (the names compare without case).
-- The triggers run as the owner, who alone writes the texts, whoever changed the rows.
-- The texts of the actions named, written afresh.
CREATE OR REPLACE FUNCTION bramblecot_write_action_texts(actions bigint[]) RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    INSERT INTO Item_Action_Texts (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key,
        Item_Action_Date_Time)
    SELECT Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Action_Text, Text_Key, Item_Action_Date_Time
    FROM Item_Action_Text_Rows
    WHERE Item_Action_ID = ANY (actions)
    ON CONFLICT (Item_Action_ID) DO UPDATE SET Related_DB_Table_ID = EXCLUDED.Related_DB_Table_ID,
        Subject_Kind = EXCLUDED.Subject_Kind, Action_Text = EXCLUDED.Action_Text, Text_Key = EXCLUDED.Text_Key,
        Item_Action_Date_Time = EXCLUDED.Item_Action_Date_Time
$$;
REVOKE ALL ON FUNCTION bramblecot_write_action_texts(bigint[]) FROM PUBLIC;
CREATE OR REPLACE FUNCTION bramblecot_text_item_actions() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF TG_TABLE_NAME = 'item_actions' THEN
        PERFORM bramblecot_write_action_texts(ARRAY[NEW.Item_Action_ID::bigint]);
    ELSIF TG_TABLE_NAME = 'items' THEN
        PERFORM bramblecot_write_action_texts(ARRAY(SELECT Item_Action_ID::bigint FROM Item_Actions WHERE Item_ID = NEW.Item_ID));
    ELSIF TG_TABLE_NAME = 'cases' THEN
        PERFORM bramblecot_write_action_texts(ARRAY(SELECT Item_Action_ID::bigint FROM Item_Actions WHERE Case_ID = NEW.Case_ID));
    ELSIF TG_TABLE_NAME = 'batches' THEN
        PERFORM bramblecot_write_action_texts(ARRAY(SELECT Item_Action_ID::bigint FROM Item_Actions WHERE Batch_ID = NEW.Batch_ID));
    ELSE
        PERFORM bramblecot_write_action_texts(ARRAY(SELECT Item_Action_ID::bigint FROM Item_Actions
                                                     WHERE Item_Action_Type_ID = NEW.Item_Action_Type_ID));
    END IF;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_text_item_actions() FROM PUBLIC;
CREATE TRIGGER item_actions_texts AFTER INSERT OR UPDATE OF Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID,
    Item_Action_Date_Time ON Item_Actions
FOR EACH ROW EXECUTE FUNCTION bramblecot_text_item_actions();
CREATE TRIGGER items_action_texts AFTER UPDATE OF Item_Number ON Items
FOR EACH ROW WHEN (OLD.Item_Number::text IS DISTINCT FROM NEW.Item_Number::text) EXECUTE FUNCTION bramblecot_text_item_actions();
CREATE TRIGGER cases_action_texts AFTER UPDATE OF Case_Number ON Cases
FOR EACH ROW WHEN (OLD.Case_Number::text IS DISTINCT FROM NEW.Case_Number::text) EXECUTE FUNCTION bramblecot_text_item_actions();
CREATE TRIGGER batches_action_texts AFTER UPDATE OF Batch_Number ON Batches
FOR EACH ROW WHEN (OLD.Batch_Number::text IS DISTINCT FROM NEW.Batch_Number::text) EXECUTE FUNCTION bramblecot_text_item_actions();
CREATE TRIGGER item_action_types_action_texts AFTER UPDATE OF Item_Action_Type_Name_Past, Related_DB_Table_ID
    ON Item_Action_Types
FOR EACH ROW WHEN (OLD.Item_Action_Type_Name_Past::text IS DISTINCT FROM NEW.Item_Action_Type_Name_Past::text
    OR OLD.Related_DB_Table_ID IS DISTINCT FROM NEW.Related_DB_Table_ID)
EXECUTE FUNCTION bramblecot_text_item_actions();
-- The locations' full names (0043_action_texts) follow the locations: a location added, renamed or
-- given another parent names itself and every location under it afresh, as far down as the tree
-- goes (a cycle stored past the windows ends where its locations are all named). A name changed in
-- its letters' case alone is named afresh too. The trigger runs as the owner, who alone writes the
-- names, whoever changed the rows.
CREATE OR REPLACE FUNCTION bramblecot_name_locations() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    INSERT INTO Location_Full_Names (Location_ID, Location_Name, Name_Key)
    SELECT f.Location_ID, f.Location_Name, FOLD(f.Location_Name)
    FROM Full_Name_Locations f
    WHERE f.Location_ID IN (WITH RECURSIVE Under (Location_ID) AS (
                                SELECT NEW.Location_ID
                                UNION
                                SELECT l.Location_ID FROM Under u JOIN Locations l ON l.Parent_Location_ID = u.Location_ID)
                            SELECT Location_ID FROM Under)
    ON CONFLICT (Location_ID) DO UPDATE SET Location_Name = EXCLUDED.Location_Name, Name_Key = EXCLUDED.Name_Key;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_name_locations() FROM PUBLIC;
CREATE TRIGGER locations_full_names_insert AFTER INSERT ON Locations
FOR EACH ROW EXECUTE FUNCTION bramblecot_name_locations();
CREATE TRIGGER locations_full_names_update AFTER UPDATE OF Location_Name, Parent_Location_ID ON Locations
FOR EACH ROW WHEN (OLD.Location_Name::text IS DISTINCT FROM NEW.Location_Name::text
    OR OLD.Parent_Location_ID IS DISTINCT FROM NEW.Parent_Location_ID)
EXECUTE FUNCTION bramblecot_name_locations();
-- FOLD (0039_folded_texts) as the searches call it, for each row of the many a common start lists:
-- an ASCII text, most of a room's, is folded by the lower() of the C collation, which gives what
-- ICU's gives it at a third of the cost; any other text as before. Every text folds as it did, so
-- the indexes made with it stand.
CREATE OR REPLACE FUNCTION FOLD(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN octet_length(t) = char_length(t) THEN lower(t COLLATE pg_catalog."C") COLLATE pg_catalog."default"
                ELSE translate(lower(t COLLATE pg_catalog."und-x-icu"), 'ς', 'σ') COLLATE pg_catalog."default" END
$$;
-- The people search lists the people a common start names (most of a room's) in the order of their
-- names, which the server's own ordering of the names makes dear to sort (0.1 s for 50,000). This
-- index gives that order, and holds the names folded after it, so that a typed start is judged on
-- the index's entries, not by folding each person's names.
CREATE INDEX People_Name_Order ON People (Last_Name, First_Name, Person_ID,
    (FOLD(CAST(Last_Name AS TEXT))) COLLATE "binary", (FOLD(CAST(First_Name AS TEXT))) COLLATE "binary");
