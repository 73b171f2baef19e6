-- Who holds the lock a clerk's statement waited for in vain, and since when. Any clerk may lock a
-- data table (LOCK TABLE in a transaction kept open, or a row changed and not committed): the
-- others are then told who to ask, not only that the records are locked.
--
-- The statement has given up by the time this is asked, so its own wait is gone; what is known is
-- what the server said when it gave up. A wait for a row names the table and the row ("while
-- updating tuple (0,5) in relation "items""): the row's xmax is the transaction that holds it.
-- A wait for a whole table names nothing: the holder is then a session that holds a table lock
-- in a mode that stops a clerk's reads or writes (SHARE and stronger), which the program's own
-- sessions never take but for a moment.
--
-- The log-in (usename) of another session is visible to every user; the time its transaction
-- began (xact_start) only to its own role and to members of pg_read_all_stats. This function runs
-- as the schema owner, which the upgrade below makes such a member where the server lets it (a
-- CREATEROLE owner may grant it to itself on PostgreSQL 15; later servers leave it to the
-- superuser, see docs/ADMINISTRATION.md). Without that membership the time stays empty and the
-- program keeps its plain message. Nothing else of the other session leaves the function.
CREATE OR REPLACE FUNCTION bramblecot_lock_holder(waited_relation regclass, waited_row tid)
RETURNS TABLE (holder_login text, held_since timestamp)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET lock_timeout = '200ms' AS $$
DECLARE
    row_holder xid;
BEGIN
    IF waited_relation IS NOT NULL AND waited_row IS NOT NULL THEN
        BEGIN
            EXECUTE format('SELECT xmax FROM %s WHERE ctid = $1', waited_relation) INTO row_holder USING waited_row;
        EXCEPTION WHEN OTHERS THEN
            -- A row gone since, or a table now locked whole: the table's holders are looked at.
            row_holder := NULL;
        END;
    END IF;
    RETURN QUERY
    SELECT a.usename::text, a.xact_start::timestamp
      FROM pg_locks l
      JOIN pg_stat_activity a ON a.pid = l.pid
     WHERE l.granted AND l.pid <> pg_backend_pid()
       AND CASE WHEN row_holder IS NOT NULL AND row_holder <> '0'::xid THEN
                -- A transaction's own lock on its id, held by a session that works on that table
                -- (so a multixact id that happens to equal a transaction id names nobody).
                l.locktype = 'transactionid' AND l.transactionid = row_holder
                AND EXISTS (SELECT 1 FROM pg_locks r WHERE r.pid = l.pid AND r.granted AND r.locktype = 'relation'
                                                     AND r.relation = waited_relation)
            ELSE
                l.locktype = 'relation'
                AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())
                AND l.mode IN ('ShareLock', 'ShareRowExclusiveLock', 'ExclusiveLock', 'AccessExclusiveLock')
                AND (waited_relation IS NULL OR l.relation = waited_relation)
            END
     ORDER BY a.xact_start NULLS LAST, a.pid
     LIMIT 1;
END
$$;

DO $$
BEGIN
    EXECUTE 'REVOKE ALL ON FUNCTION bramblecot_lock_holder(regclass, tid) FROM PUBLIC';
    EXECUTE format('GRANT EXECUTE ON FUNCTION bramblecot_lock_holder(regclass, tid) TO %I', current_database() || '_users');
    IF NOT pg_has_role(current_user, 'pg_read_all_stats', 'USAGE') THEN
        BEGIN
            GRANT pg_read_all_stats TO CURRENT_USER;
        EXCEPTION WHEN insufficient_privilege THEN
            RAISE NOTICE 'The schema owner may not make itself a member of pg_read_all_stats: locked records are reported without their holder until the superuser grants it.';
        END;
    END IF;
END
$$;
