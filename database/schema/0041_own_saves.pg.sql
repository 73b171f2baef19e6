-- The save's token, declared for its unit alone (set_config(..., true)): a custom setting that any
-- session may set, so the log keeps it beside the log-in the server saw (DB_Session_User), and the
-- look-up asks for both.
CREATE OR REPLACE FUNCTION SAVE_TOKEN() RETURNS text LANGUAGE sql STABLE AS $$
    SELECT NULLIF(current_setting('bramblecot.save_token', true), '')
$$;

-- Every table's log function (bramblecot_secure_table) names the columns it writes; the token
-- comes with each of its rows as the column's default, evaluated in the session that changes the
-- record. Rows written before keep none.
ALTER TABLE DB_Change_Log ALTER COLUMN DB_Save_Token SET DEFAULT SAVE_TOKEN();

-- A write key, once set, stays: it is how a save whose answer was lost, and a bulk run's next
-- Proceed, find the record they stored. Nobody but the schema owner changes or clears one, for any
-- client, psql included.
CREATE OR REPLACE FUNCTION bramblecot_keep_write_key() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF pg_has_role(session_user, SCHEMA_OWNER()::text, 'MEMBER') THEN
        RETURN NEW;
    END IF;
    RAISE EXCEPTION 'The key of a stored % cannot be changed: it is how a save whose answer was lost finds its record.',
        TG_ARGV[0] USING ERRCODE = '42501';
END
$$;
REVOKE ALL ON FUNCTION bramblecot_keep_write_key() FROM PUBLIC;
DROP TRIGGER IF EXISTS item_actions_keep_key ON Item_Actions;
CREATE TRIGGER item_actions_keep_key BEFORE UPDATE OF Item_Action_Key ON Item_Actions FOR EACH ROW
WHEN (OLD.Item_Action_Key IS NOT NULL AND NEW.Item_Action_Key IS DISTINCT FROM OLD.Item_Action_Key)
EXECUTE FUNCTION bramblecot_keep_write_key('item action');
DROP TRIGGER IF EXISTS item_transfers_keep_key ON Item_Transfers;
CREATE TRIGGER item_transfers_keep_key BEFORE UPDATE OF Item_Transfer_Key ON Item_Transfers FOR EACH ROW
WHEN (OLD.Item_Transfer_Key IS NOT NULL AND NEW.Item_Transfer_Key IS DISTINCT FROM OLD.Item_Transfer_Key)
EXECUTE FUNCTION bramblecot_keep_write_key('item transfer');
DROP TRIGGER IF EXISTS item_locations_keep_key ON Item_Locations;
CREATE TRIGGER item_locations_keep_key BEFORE UPDATE OF Item_Location_Key ON Item_Locations FOR EACH ROW
WHEN (OLD.Item_Location_Key IS NOT NULL AND NEW.Item_Location_Key IS DISTINCT FROM OLD.Item_Location_Key)
EXECUTE FUNCTION bramblecot_keep_write_key('item location');

-- A room keeps an administrator: an update of user rows (the Users window unticking Sys Admin, an
-- administrator with psql) leaves one, as a deletion does (migration 0037). Judged once the
-- statement's rows are all written; run as the owner, since an administrator unticking his own
-- row has left the administrators' group by then. The owner may change anything anyway.
CREATE OR REPLACE FUNCTION bramblecot_keep_administrator() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF pg_has_role(session_user, SCHEMA_OWNER()::text, 'MEMBER') THEN
        RETURN NULL;
    END IF;
    IF EXISTS (SELECT 1 FROM old_rows WHERE DB_Sys_Admin = 1)
       AND NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1) THEN
        RAISE EXCEPTION 'The last system administrator cannot give up Sys Admin: make another user a system administrator first.'
            USING ERRCODE = '42501';
    END IF;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_keep_administrator() FROM PUBLIC;
DROP TRIGGER IF EXISTS db_users_keep_administrator ON DB_Users;
CREATE TRIGGER db_users_keep_administrator AFTER UPDATE ON DB_Users REFERENCING OLD TABLE AS old_rows
FOR EACH STATEMENT EXECUTE FUNCTION bramblecot_keep_administrator();
