-- A room's records outlive their server: a dump of the database (pg_dump) restored into a new
-- server, under the same name or another, must give back the same room. A dump carries the tables,
-- functions, triggers and policies, but no role: not the group roles named after the database, not
-- who is a member of them, not the owner's own memberships. So nothing the dump carries may name a
-- role (the upgrade gives the policies to no role), a restore leaves every right out (pg_restore
-- --no-acl), and the schema upgrade puts back what is left out, under whatever name the database
-- now has (bramblecot_renew_access, which every upgrade runs, and the program's schema code before
-- it).
--
-- And nobody removes the room's administration: the schema owner's user row stays (deleting it
-- took the owner out of both groups), and so does a system administrator.

-- The log-in that owns the schema: the owner of the users' table, whatever its name.
CREATE OR REPLACE FUNCTION SCHEMA_OWNER() RETURNS citext LANGUAGE sql STABLE AS $$
    SELECT pg_get_userbyid(relowner)::citext FROM pg_class WHERE oid = to_regclass('db_users')
$$;

-- After a statement's rows are all written (deleting two administrators at once is judged by what
-- is left): the schema owner's row neither goes nor changes its name, and a deletion leaves a system
-- administrator. It runs as the owner: an administrator who deletes his own row has left the
-- users' group by then (the row triggers ran first), and may no longer read the rows. The owner (or
-- a superuser) may change anything anyway, as every other guard lets it.
CREATE OR REPLACE FUNCTION bramblecot_keep_administration() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    owner_name citext := SCHEMA_OWNER();
BEGIN
    IF pg_has_role(session_user, owner_name::text, 'MEMBER') THEN
        RETURN NULL;
    END IF;
    IF EXISTS (SELECT 1 FROM old_rows WHERE DB_User_Name = owner_name)
       AND NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_User_Name = owner_name) THEN
        RAISE EXCEPTION 'The user <%> is the schema owner and cannot be %.', owner_name,
            CASE TG_OP WHEN 'DELETE' THEN 'deleted' ELSE 'renamed' END USING ERRCODE = '42501';
    END IF;
    IF TG_OP = 'DELETE' AND EXISTS (SELECT 1 FROM old_rows WHERE DB_Sys_Admin = 1)
       AND NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1) THEN
        RAISE EXCEPTION 'The last system administrator cannot be deleted: make another user a system administrator first.'
            USING ERRCODE = '42501';
    END IF;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_keep_administration() FROM PUBLIC;
DROP TRIGGER IF EXISTS db_users_keep_administration_delete ON DB_Users;
DROP TRIGGER IF EXISTS db_users_keep_administration_update ON DB_Users;
CREATE TRIGGER db_users_keep_administration_delete AFTER DELETE ON DB_Users REFERENCING OLD TABLE AS old_rows
FOR EACH STATEMENT EXECUTE FUNCTION bramblecot_keep_administration();
CREATE TRIGGER db_users_keep_administration_update AFTER UPDATE ON DB_Users REFERENCING OLD TABLE AS old_rows
FOR EACH STATEMENT EXECUTE FUNCTION bramblecot_keep_administration();

-- What the upgrade puts back once the tables and views have their rights again (the schema code
-- has made the group roles before the migrations): the rights of the functions, of the database
-- and of its schema; the owner's membership of pg_read_all_stats; every log-in in the groups as
-- its user row says; the database's options under the database's present name. Rights that roles
-- other than the owner and this database's groups hold on its objects go: a database restored or
-- renamed under another name keeps no right of the groups of its former name. And the policies of
-- the users' own rows (which the schema code gives to the groups, migration 0031) are given to no
-- role: only those granted the table, the owner and this database's groups, meet a policy at all,
-- and the administrators' policy asks, once per statement, for the membership of the
-- administrators' group of the database's present name. One line for each thing put back or found
-- amiss; nothing when all was in place. Run as the schema owner.
CREATE OR REPLACE FUNCTION bramblecot_renew_access() RETURNS SETOF text
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    users_role text := current_database() || '_users';
    admins_role text := current_database() || '_admins';
    kept oid[] := ARRAY[0::oid, to_regrole(quote_ident(current_user))::oid, to_regrole(quote_ident(users_role))::oid,
                        to_regrole(quote_ident(admins_role))::oid];
    -- The owner's functions a user calls; every other function of the program's is the owner's alone.
    users_functions text[] := ARRAY['bramblecot_forget_column_widths', 'bramblecot_lock_holder',
                                    'bramblecot_setting_save'];
    is_admin text := '(SELECT COALESCE(pg_has_role(current_user, to_regrole(quote_ident(current_database() '
                     '|| ''_admins'')), ''MEMBER''), false))';
    item record;
    strangers text[];
    login record;
    name_text text;
    options_code citext;
BEGIN
    FOR item IN SELECT p.polname, c.relname
                  FROM pg_policy p JOIN pg_class c ON c.oid = p.polrelid
                 WHERE c.relnamespace = to_regnamespace(current_schema()) AND p.polroles <> ARRAY[0::oid] LOOP
        IF item.polname = item.relname || '_administrators' THEN
            EXECUTE format('ALTER POLICY %I ON %I TO PUBLIC USING (%s) WITH CHECK (%3$s)', item.polname, item.relname,
                           is_admin);
        ELSE
            EXECUTE format('ALTER POLICY %I ON %I TO PUBLIC', item.polname, item.relname);
        END IF;
    END LOOP;

    -- Rights of roles that are neither the owner nor this database's groups.
    SELECT array_agg(DISTINCT grantee) INTO strangers FROM (
        SELECT pg_get_userbyid(a.grantee) AS grantee
          FROM pg_class c, aclexplode(c.relacl) a
         WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'v', 'S', 'p')
           AND a.grantee <> ALL (kept)
        UNION
        SELECT pg_get_userbyid(a.grantee)
          FROM pg_class c JOIN pg_attribute t ON t.attrelid = c.oid, aclexplode(t.attacl) a
         WHERE c.relnamespace = to_regnamespace(current_schema()) AND a.grantee <> ALL (kept)
        UNION
        SELECT pg_get_userbyid(a.grantee)
          FROM pg_proc p, aclexplode(p.proacl) a
         WHERE p.pronamespace = to_regnamespace(current_schema()) AND a.grantee <> ALL (kept)) AS granted;
    IF strangers IS NOT NULL THEN
        FOR item IN SELECT c.relname, c.relkind, a.grantee FROM pg_class c, aclexplode(c.relacl) a
                     WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'v', 'S', 'p')
                       AND a.grantee <> ALL (kept)
                    UNION
                    SELECT c.relname, c.relkind, a.grantee FROM pg_class c JOIN pg_attribute t ON t.attrelid = c.oid,
                           aclexplode(t.attacl) a
                     WHERE c.relnamespace = to_regnamespace(current_schema()) AND a.grantee <> ALL (kept) LOOP
            -- A table's REVOKE takes the column rights with it.
            EXECUTE format('REVOKE ALL ON %s %I FROM %I', CASE item.relkind WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END,
                           item.relname, pg_get_userbyid(item.grantee));
        END LOOP;
        RETURN NEXT format('Took away the rights of %s, which are not this database''s roles.',
                           array_to_string(strangers, ', '));
    END IF;

    -- Functions: the program's own for the owner alone, but those users call; the engine-neutral
    -- functions (SUSER_NAME(), DAY_AFTER()...) for everyone, as a function is by default.
    FOR item IN SELECT p.oid::regprocedure AS signature, p.proname::text AS name, p.proacl
                  FROM pg_proc p
                 WHERE p.pronamespace = to_regnamespace(current_schema()) AND p.proname LIKE 'bramblecot\_%'
                   AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass
                                   AND d.objid = p.oid AND d.deptype = 'e') LOOP
        EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', item.signature);
        FOR login IN SELECT DISTINCT a.grantee FROM aclexplode(item.proacl) a WHERE a.grantee <> ALL (kept) LOOP
            EXECUTE format('REVOKE ALL ON FUNCTION %s FROM %I', item.signature, pg_get_userbyid(login.grantee));
        END LOOP;
        IF item.name = ANY (users_functions) THEN
            EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', item.signature, users_role);
        ELSE
            EXECUTE format('REVOKE ALL ON FUNCTION %s FROM %I, %I', item.signature, users_role, admins_role);
        END IF;
    END LOOP;

    -- No tables of one's own, not even temporary ones that could stand in for the program's (the
    -- database's rights are not in a dump of it). Only the database's owner may say so.
    IF pg_has_role(current_user, (SELECT datdba FROM pg_database WHERE datname = current_database()), 'USAGE') THEN
        IF has_database_privilege('public', current_database(), 'TEMPORARY') THEN
            EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
            RETURN NEXT 'Took temporary tables away from every log-in of the database.';
        END IF;
        IF has_schema_privilege('public', current_schema(), 'CREATE') THEN
            EXECUTE format('REVOKE CREATE ON SCHEMA %I FROM PUBLIC', current_schema());
            RETURN NEXT 'Took the right to create tables in the schema away from every log-in.';
        END IF;
    END IF;

    -- The owner reads when other sessions' units of work began (migration 0032): a membership of
    -- the server, which no dump carries.
    IF NOT pg_has_role(current_user, 'pg_read_all_stats', 'USAGE') THEN
        BEGIN
            GRANT pg_read_all_stats TO CURRENT_USER;
            RETURN NEXT format('Made %s a member of pg_read_all_stats again.', current_user);
        EXCEPTION WHEN insufficient_privilege THEN
            RETURN NEXT format('%s may not make itself a member of pg_read_all_stats: the server''s superuser '
                               'grants it (locked records are reported without their holder until then).',
                               current_user);
        END;
    END IF;

    -- Every log-in with a user row or in a group, as its row says.
    FOR login IN SELECT r.rolname::text AS name
                   FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid JOIN pg_roles g ON g.oid = m.roleid
                  WHERE g.rolname IN (users_role, admins_role)
                 UNION
                 SELECT lower(DB_User_Name::text) FROM DB_Users LOOP
        PERFORM bramblecot_sync_login_roles(login.name);
    END LOOP;
    SELECT string_agg(u.DB_User_Name::text, ', ' ORDER BY u.DB_User_Name) INTO name_text
      FROM DB_Users u
     WHERE NOT EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = lower(u.DB_User_Name::text) AND r.rolcanlogin);
    IF name_text IS NOT NULL THEN
        RETURN NEXT format('No log-in of this server for the users %s: the superuser brings them over, or the '
                           'owner adds each with --add-user.', name_text);
    END IF;
    -- A log-in of that name the server had before may be someone else's, with rights the room's
    -- refusals cannot hold back.
    SELECT string_agg(r.rolname::text, ', ' ORDER BY r.rolname) INTO name_text
      FROM DB_Users u JOIN pg_roles r ON r.rolname = lower(u.DB_User_Name::text)
     WHERE (r.rolsuper OR r.rolbypassrls) AND r.rolname <> current_user;
    IF name_text IS NOT NULL THEN
        RETURN NEXT format('The log-ins %s pass every refusal of this server (superuser or BYPASSRLS): check '
                           'they are the room''s users.', name_text);
    END IF;

    -- The database's options row is keyed by the database's name (DB_NAME()): a database that
    -- came back under another name keeps its options (its colour, its default geography).
    IF NOT EXISTS (SELECT 1 FROM DB_App_Options WHERE DB_Database_Code = DB_NAME())
       AND (SELECT COUNT(*) FROM DB_App_Options) = 1 THEN
        SELECT DB_Database_Code INTO options_code FROM DB_App_Options;
        UPDATE DB_App_Options SET DB_Database_Code = DB_NAME();
        RETURN NEXT format('The database''s options, kept for %s, are now kept for its present name %s.',
                           options_code, DB_NAME());
    END IF;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_renew_access() FROM PUBLIC;
