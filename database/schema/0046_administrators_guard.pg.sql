-- Changes of administrators' rows are judged one unit at a time (migration 0042), and the guard that
-- orders them must be one no clerk can take. An advisory lock is not: its key stands in the
-- function's source, which every log-in reads, and pg_advisory_lock is open to every log-in, so a
-- clerk who took it and sat idle held every administrator's change until the owner ended her
-- session. The guard is now a row of a table that is the owner's alone: no group holds any right
-- on it, so no log-in but the owner reads it, locks its rows or the table itself. The trigger, which
-- runs as the owner, updates the row (it does not merely lock it): a unit that changes an
-- administrator's row holds the row until it ends, and the next one waits for it and then judges by
-- what the first left.
--
-- Updating rather than locking also refuses a unit the guard cannot judge. A unit that reads from
-- one snapshot (repeatable read, serializable) cannot see an administrator's change committed after
-- its snapshot was taken, and would judge by rows that no longer hold: its update of a row another
-- unit updated since is refused by the server ("could not serialize access due to concurrent
-- update"), never let through. A unit of read committed judges each statement by the rows as they
-- are once the guard is its own.
CREATE TABLE DB_Administrator_Changes (
    DB_Administrator_Changes_ID integer PRIMARY KEY CHECK (DB_Administrator_Changes_ID = 1),
    DB_Changes bigint NOT NULL DEFAULT 0
);
INSERT INTO DB_Administrator_Changes (DB_Administrator_Changes_ID, DB_Changes) VALUES (1, 0);

-- An owner-only table, as the schema code keeps it (bramblecot_secure_owner_only, 0045).
SELECT bramblecot_secure_owner_only('DB_Administrator_Changes');

CREATE OR REPLACE FUNCTION bramblecot_keep_administrator() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF pg_has_role(session_user, SCHEMA_OWNER()::text, 'MEMBER') THEN
        RETURN NULL;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM old_rows WHERE DB_Sys_Admin = 1) THEN
        RETURN NULL;
    END IF;
    UPDATE DB_Administrator_Changes SET DB_Changes = DB_Changes + 1 WHERE DB_Administrator_Changes_ID = 1;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The guard of the administrators'' rows is missing: the schema owner runs Bramblecot_Main --upgrade-schema.'
            USING ERRCODE = '42501';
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
