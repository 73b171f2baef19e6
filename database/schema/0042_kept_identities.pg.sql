-- A stored record keeps its number. A window, a save whose answer was lost and the change log all
-- know a record by its identity: a clerk who renumbered one (psql, UPDATE ... SET Location_ID)
-- would make another clerk's save in doubt take hers for a deleted record, bind a window to a record
-- that is not its own, and leave the record's history under a number no longer its own. A clerk
-- giving a new row a number of her own choosing would also, later, make the table refuse the
-- program's next row of that number. So users and administrators hold column rights: they write
-- every column of a new row but its identity, which the table numbers, and change every column of
-- a stored one but its identity and its write key. Only the schema owner changes either.
--
-- Run by the schema code after bramblecot_secure_table for the role that writes the table (users
-- for a data table, administrators for a framework table), with the identity and the write keys.
CREATE OR REPLACE FUNCTION bramblecot_keep_identities(table_name text, grantee text, identity_column text,
                                                      key_columns text[])
RETURNS void LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    tbl text := lower(table_name);
    inserted text;
    updated text;
BEGIN
    SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) FILTER (WHERE a.attname <> lower(identity_column)),
           string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum)
               FILTER (WHERE a.attname <> lower(identity_column)
                       AND a.attname <> ALL (SELECT lower(k) FROM unnest(key_columns) AS k))
      INTO inserted, updated
      FROM pg_attribute a
     WHERE a.attrelid = tbl::regclass AND a.attnum > 0 AND NOT a.attisdropped;
    -- A table-level REVOKE takes the column rights of the same kind with it.
    EXECUTE format('REVOKE INSERT, UPDATE ON %I FROM %I', tbl, grantee);
    IF inserted IS NOT NULL THEN
        EXECUTE format('GRANT INSERT (%s) ON %I TO %I', inserted, tbl, grantee);
    END IF;
    IF updated IS NOT NULL THEN
        EXECUTE format('GRANT UPDATE (%s) ON %I TO %I', updated, tbl, grantee);
    END IF;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_keep_identities(text, text, text, text[]) FROM PUBLIC;

-- A room keeps an administrator who can log on. An administrator who renames her own row away from
-- her log-in (System Name admin1 to admin1x) is no longer one, as much as one who unticks Sys Admin;
-- so is one whose row another administrator renames. And two administrators who untick each other
-- at once would each see the other still one: a statement that changed an administrator's row is
-- judged once no other unit that changed one is open (a lock of the unit's, taken then), by what the
-- rows hold after it, other units' committed changes included. A clerk's change of his own row
-- takes no such lock, and holds up nobody.

-- The log-ins of the server, by name (lower case, as roles are made): a user row that names none
-- cannot log on.
CREATE VIEW DB_Log_Ins AS SELECT rolname::text AS Login_Name FROM pg_roles WHERE rolcanlogin;

-- Whether a user row's name is a log-in of the server.
CREATE OR REPLACE FUNCTION bramblecot_can_log_on(user_name citext) RETURNS boolean
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower(user_name::text) AND rolcanlogin)
$$;
REVOKE ALL ON FUNCTION bramblecot_can_log_on(citext) FROM PUBLIC;

-- After a statement's rows are all written: the statement took away the room's last system
-- administrator who can log on (unticked, renamed away from the log-in, deleted). It runs as the
-- owner, who may read every row whatever the session may; the owner itself may change anything.
CREATE OR REPLACE FUNCTION bramblecot_keep_administrator() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF pg_has_role(session_user, SCHEMA_OWNER()::text, 'MEMBER') THEN
        RETURN NULL;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM old_rows WHERE DB_Sys_Admin = 1) THEN
        RETURN NULL;
    END IF;
    PERFORM pg_advisory_xact_lock(1651665507, 1);
    -- A unit that reads from one snapshot (repeatable read, serializable) could not see another
    -- unit's change made since: it fails on it here rather than judge by what no longer holds.
    IF current_setting('transaction_isolation') <> 'read committed' THEN
        PERFORM 1 FROM DB_Users WHERE DB_Sys_Admin = 1 FOR KEY SHARE;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1) THEN
        RAISE EXCEPTION '%', CASE TG_OP WHEN 'DELETE'
            THEN 'The last system administrator cannot be deleted: make another user a system administrator first.'
            ELSE 'The last system administrator cannot give up Sys Admin: make another user a system administrator first.'
            END USING ERRCODE = '42501';
    END IF;
    IF EXISTS (SELECT 1 FROM old_rows WHERE DB_Sys_Admin = 1 AND bramblecot_can_log_on(DB_User_Name))
       AND NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1 AND bramblecot_can_log_on(DB_User_Name)) THEN
        RAISE EXCEPTION '%', CASE
            WHEN TG_OP = 'DELETE'
            THEN 'The last system administrator who can log on cannot be deleted: make another user a system administrator first.'
            WHEN EXISTS (SELECT 1 FROM old_rows o JOIN DB_Users u ON u.DB_User_ID = o.DB_User_ID
                          WHERE o.DB_Sys_Admin = 1 AND u.DB_Sys_Admin = 1 AND u.DB_User_Name <> o.DB_User_Name)
            THEN 'The last system administrator who can log on cannot be renamed: make another user a system administrator first.'
            ELSE 'The last system administrator who can log on cannot give up Sys Admin: make another user a system administrator first.'
            END USING ERRCODE = '42501';
    END IF;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_keep_administrator() FROM PUBLIC;
DROP TRIGGER IF EXISTS db_users_keep_administrator ON DB_Users;
CREATE TRIGGER db_users_keep_administrator AFTER UPDATE ON DB_Users REFERENCING OLD TABLE AS old_rows
FOR EACH STATEMENT EXECUTE FUNCTION bramblecot_keep_administrator();
DROP TRIGGER IF EXISTS db_users_keep_administrator_delete ON DB_Users;
CREATE TRIGGER db_users_keep_administrator_delete AFTER DELETE ON DB_Users REFERENCING OLD TABLE AS old_rows
FOR EACH STATEMENT EXECUTE FUNCTION bramblecot_keep_administrator();
