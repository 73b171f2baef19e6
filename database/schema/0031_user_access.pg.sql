-- A user row is a log-in's access to this database. Deleting it takes the access away: the log-in
-- leaves the database's user groups, whoever deletes the row and however (a window, psql), and the
-- log-on refuses a log-in without a row. Nothing makes a row but an administrator or --add-user.
--
-- No clerk's right lets one session stop the others. A table right to write lets its holder take
-- any lock on the table (LOCK TABLE ... ACCESS EXCLUSIVE from psql stops every log-on and save);
-- column rights let it take none beyond what reading takes. So on every table that is not a data
-- table users hold SELECT and, where they keep rows of their own, INSERT and UPDATE of named
-- columns; row-level security keeps their UPDATE (and with it SELECT ... FOR UPDATE or FOR SHARE)
-- to the rows that carry their own log-in, so they cannot hold another user's rows either.

-- The membership of <database>_users and <database>_admins of one log-in, as the user rows now
-- say: a member of the users while a row names it, of the administrators while that row has
-- DB_Sys_Admin set. Only log-in roles: a group role (another database's, say) never joins through
-- a user row. Run as the owner, who may grant the groups (CREATEROLE).
CREATE OR REPLACE FUNCTION bramblecot_sync_login_roles(login text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    role_name text := lower(login);
    is_user boolean;
    is_admin boolean;
    grp text;
    wanted boolean;
    member boolean;
BEGIN
    IF login IS NULL OR NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = role_name AND rolcanlogin) THEN
        RETURN;
    END IF;
    is_user := EXISTS (SELECT 1 FROM DB_Users WHERE DB_User_Name = login::citext);
    is_admin := EXISTS (SELECT 1 FROM DB_Users WHERE DB_User_Name = login::citext AND DB_Sys_Admin = 1);
    FOR grp, wanted IN SELECT * FROM (VALUES (current_database() || '_users', is_user),
                                          (current_database() || '_admins', is_admin)) AS groups LOOP
        member := EXISTS (SELECT 1 FROM pg_auth_members m
                          WHERE m.roleid = (SELECT oid FROM pg_roles WHERE rolname = grp)
                            AND m.member = (SELECT oid FROM pg_roles WHERE rolname = role_name));
        IF wanted AND NOT member THEN
            EXECUTE format('GRANT %I TO %I', grp, role_name);
        ELSIF member AND NOT wanted THEN
            EXECUTE format('REVOKE %I FROM %I', grp, role_name);
        END IF;
    END LOOP;
END
$$;

-- After a statement's rows are all written (a rename of two rows at once ends as the rows say):
-- the log-ins a row named before and after the change.
CREATE OR REPLACE FUNCTION bramblecot_sync_user_roles() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM bramblecot_sync_login_roles(OLD.DB_User_Name::text);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        PERFORM bramblecot_sync_login_roles(NEW.DB_User_Name::text);
    END IF;
    RETURN NULL;
END
$$;

REVOKE ALL ON FUNCTION bramblecot_sync_login_roles(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION bramblecot_sync_user_roles() FROM PUBLIC;

-- It replaces the trigger that kept the administrators' group alone.
DROP TRIGGER IF EXISTS db_users_sys_admin ON DB_Users;
DROP FUNCTION IF EXISTS bramblecot_sync_sys_admin();
DROP FUNCTION IF EXISTS bramblecot_set_admin_role(text, boolean);
CREATE TRIGGER db_users_roles AFTER INSERT OR UPDATE OF DB_User_Name, DB_Sys_Admin OR DELETE ON DB_Users
FOR EACH ROW EXECUTE FUNCTION bramblecot_sync_user_roles();

-- A user's permission rows go with the user: they name the row by its identity, and would
-- otherwise keep an administrator from deleting a user the room refused anything. It runs as
-- whoever deletes the user, who may delete permission rows (an administrator, the owner).
CREATE OR REPLACE FUNCTION bramblecot_remove_user_permissions() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    DELETE FROM DB_Table_Permissions WHERE DB_User_ID = OLD.DB_User_ID;
    DELETE FROM DB_Action_Permissions WHERE DB_User_ID = OLD.DB_User_ID;
    DELETE FROM DB_Report_Permissions WHERE DB_User_ID = OLD.DB_User_ID;
    RETURN OLD;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_remove_user_permissions() FROM PUBLIC;
CREATE TRIGGER db_users_permissions BEFORE DELETE ON DB_Users
FOR EACH ROW EXECUTE FUNCTION bramblecot_remove_user_permissions();

-- A user's own record needs no trigger of its own any more: column rights leave users only its
-- names and defaults, and row-level security only their own row.
DROP TRIGGER IF EXISTS db_users_own_record ON DB_Users;
DROP FUNCTION IF EXISTS bramblecot_secure_own_record(text, text, text, text[]);
DROP FUNCTION IF EXISTS bramblecot_own_record_only();

-- Run by the schema code after bramblecot_secure_table for a table whose users keep rows of their
-- own, the rows that carry their log-in in own_column: the per-user tables (kind 'own': users add
-- such rows whole and change own_columns of them) and DB_Users (kind 'framework': users change
-- own_columns of their own row and add none). Users hold column rights in place of the table
-- rights bramblecot_secure_table gave them, and row-level security keeps their changes and row
-- locks to their own rows; they read every row. Administrators write every row. The owner, and so
-- every trigger and function that runs as the owner, is not subject to row-level security.
CREATE OR REPLACE FUNCTION bramblecot_secure_own_rows(table_name text, kind text, own_column text, own_columns text[])
RETURNS void LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    users_role text := current_database() || '_users';
    admins_role text := current_database() || '_admins';
    tbl text := lower(table_name);
    is_own text := format('lower(%I::text) = lower(session_user::text)', lower(own_column));
    columns text;
BEGIN
    -- A table-level REVOKE takes the column rights of the same kind with it.
    EXECUTE format('REVOKE INSERT, UPDATE, DELETE ON %I FROM %I', tbl, users_role);
    EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %I TO %I', tbl, admins_role);
    IF kind = 'own' THEN
        -- Every column but the identity, which the table numbers itself.
        SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) INTO columns
          FROM pg_attribute a
         WHERE a.attrelid = tbl::regclass AND a.attnum > 0 AND NOT a.attisdropped AND a.attidentity = '';
        EXECUTE format('GRANT INSERT (%s) ON %I TO %I', columns, tbl, users_role);
    END IF;
    IF cardinality(own_columns) > 0 THEN
        SELECT string_agg(quote_ident(lower(c)), ', ') INTO columns FROM unnest(own_columns) AS c;
        EXECUTE format('GRANT UPDATE (%s) ON %I TO %I', columns, tbl, users_role);
    END IF;

    EXECUTE format('DROP POLICY IF EXISTS %I ON %I', tbl || '_read', tbl);
    EXECUTE format('DROP POLICY IF EXISTS %I ON %I', tbl || '_own_insert', tbl);
    EXECUTE format('DROP POLICY IF EXISTS %I ON %I', tbl || '_own_update', tbl);
    EXECUTE format('DROP POLICY IF EXISTS %I ON %I', tbl || '_administrators', tbl);
    EXECUTE format('CREATE POLICY %I ON %I FOR SELECT TO %I USING (true)', tbl || '_read', tbl, users_role);
    EXECUTE format('CREATE POLICY %I ON %I FOR INSERT TO %I WITH CHECK (%s)', tbl || '_own_insert', tbl, users_role,
                   is_own);
    EXECUTE format('CREATE POLICY %I ON %I FOR UPDATE TO %I USING (%s) WITH CHECK (%s)', tbl || '_own_update', tbl,
                   users_role, is_own, is_own);
    EXECUTE format('CREATE POLICY %I ON %I FOR ALL TO %I USING (true) WITH CHECK (true)', tbl || '_administrators',
                   tbl, admins_role);
    EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', tbl);
END
$$;
REVOKE ALL ON FUNCTION bramblecot_secure_own_rows(text, text, text, text[]) FROM PUBLIC;

-- The column-width save replaces a grid's widths: the user's own rows of that grid go first.
-- Users hold no right to delete rows (that right would let them lock the table), so the owner
-- deletes them, and only the rows of the session's own log-in.
CREATE OR REPLACE FUNCTION bramblecot_forget_column_widths(form_name citext, grid_name citext) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    removed integer;
BEGIN
    DELETE FROM DB_Column_Widths
     WHERE DB_Login_Name = session_user::citext AND DB_App_Form_Name = form_name AND DB_App_Grid_Name = grid_name;
    GET DIAGNOSTICS removed = ROW_COUNT;
    RETURN removed;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_forget_column_widths(citext, citext) FROM PUBLIC;

DO $$
DECLARE
    login record;
BEGIN
    EXECUTE format('GRANT EXECUTE ON FUNCTION bramblecot_forget_column_widths(citext, citext) TO %I',
                   current_database() || '_users');
    -- Log-ins that lost their user row before now leave the groups; those an administrator gave a
    -- row join them. Every log-in that is a member or has a row is put as its rows say.
    FOR login IN
        SELECT r.rolname::text AS name
          FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid
          JOIN pg_roles g ON g.oid = m.roleid
         WHERE g.rolname IN (current_database() || '_users', current_database() || '_admins')
        UNION
        SELECT DB_User_Name::text FROM DB_Users
    LOOP
        PERFORM bramblecot_sync_login_roles(login.name);
    END LOOP;
END
$$;
