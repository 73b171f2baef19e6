-- The locations' full names (Location_Full_Names, 0043_action_texts) are kept by a trigger that
-- names a location and everything under it. Two clerks changing the tree at once left a name stale:
-- one renamed "RoomR" while the other added a shelf under it, and each unit named from a snapshot
-- taken before the other's change was committed ("RoomR-old / Shelf" under "RoomR-new"). Every
-- change of the tree now first updates the one row of this table, which waits for any other unit
-- that changed the tree until it ends, and then names in statements of their own, each of which
-- reads the tree as committed by then (read committed takes a fresh snapshot per statement). A unit
-- that reads from one snapshot (repeatable read, serializable) fails on updating the row another
-- unit updated since, and so never names from an old tree. The table is the owner's alone: no
-- clerk reads or locks it (core/Schema.cpp), so no clerk can hold the tree's changes.
CREATE TABLE Location_Name_Guard (
    Location_Name_Guard_ID INTEGER PRIMARY KEY,
    Tree_Changes BIGINT NOT NULL
);
INSERT INTO Location_Name_Guard (Location_Name_Guard_ID, Tree_Changes) VALUES (1, 0);
-- A location added, renamed or given another parent: after the guard, a parent that is the location
-- itself or one below it is refused (the windows refuse it, and so does the server for any other
-- client); then the location's full name is made from its parent's rows (the view, for one row), and
-- each location below it from its parent's new name, found through the parents' index: a rename of
-- a room rewrites the names of what lies in it and nothing more. A name that comes out as it was is
-- not written again. A cycle stored before the refusal ends where its locations are all named.
CREATE OR REPLACE FUNCTION bramblecot_name_locations() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    UPDATE Location_Name_Guard SET Tree_Changes = Tree_Changes + 1 WHERE Location_Name_Guard_ID = 1;
    IF NEW.Parent_Location_ID IS NOT NULL AND EXISTS (
           WITH RECURSIVE Up (Location_ID) AS (
               SELECT NEW.Parent_Location_ID
               UNION
               SELECT l.Parent_Location_ID FROM Up u JOIN Locations l ON l.Location_ID = u.Location_ID
               WHERE l.Parent_Location_ID IS NOT NULL)
           SELECT 1 FROM Up WHERE Location_ID = NEW.Location_ID) THEN
        RAISE EXCEPTION 'Parent Location cannot be the location itself or one of its sublocations.'
            USING ERRCODE = '23514';
    END IF;
    IF TG_OP = 'INSERT' THEN
        INSERT INTO Location_Full_Names (Location_ID, Location_Name, Name_Key)
        SELECT f.Location_ID, f.Location_Name, FOLD(f.Location_Name)
        FROM Full_Name_Locations f WHERE f.Location_ID = NEW.Location_ID
        ON CONFLICT (Location_ID) DO UPDATE SET Location_Name = EXCLUDED.Location_Name, Name_Key = EXCLUDED.Name_Key;
        RETURN NULL;
    END IF;
    WITH RECURSIVE Named (Location_ID, Location_Name) AS (
        SELECT f.Location_ID, f.Location_Name FROM Full_Name_Locations f WHERE f.Location_ID = NEW.Location_ID
        UNION ALL
        SELECT l.Location_ID, n.Location_Name || ' / ' || CAST(l.Location_Name AS TEXT)
        FROM Named n JOIN Locations l ON l.Parent_Location_ID = n.Location_ID
    ) CYCLE Location_ID SET Looped USING Path
    UPDATE Location_Full_Names k SET Location_Name = n.Location_Name, Name_Key = FOLD(n.Location_Name)
    FROM Named n
    WHERE k.Location_ID = n.Location_ID AND NOT n.Looped AND k.Location_Name IS DISTINCT FROM n.Location_Name;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_name_locations() FROM PUBLIC;
-- Names kept stale by two units at once before the guard are made afresh.
UPDATE Location_Full_Names k SET Location_Name = f.Location_Name, Name_Key = FOLD(f.Location_Name)
FROM Full_Name_Locations f
WHERE f.Location_ID = k.Location_ID AND k.Location_Name IS DISTINCT FROM f.Location_Name;
-- What the schema code does for an owner-only table whenever it renews the tables' rights: no right
-- for anyone but the owner, whatever a restore carried in,, and no change-log or permission trigger of the other tables'.
CREATE OR REPLACE FUNCTION bramblecot_secure_owner_only(table_name text) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    tbl text := lower(table_name);
BEGIN
    EXECUTE format('REVOKE ALL ON %I FROM PUBLIC, %I, %I', tbl, current_database() || '_users',
                   current_database() || '_admins');
    EXECUTE format('DROP TRIGGER IF EXISTS %I ON %I', tbl || '_permission', tbl);
    EXECUTE format('DROP TRIGGER IF EXISTS %I ON %I', tbl || '_log', tbl);
    EXECUTE format('DROP TRIGGER IF EXISTS %I ON %I', tbl || '_log_truncate', tbl);
    EXECUTE format('DROP FUNCTION IF EXISTS %I()', 'bramblecot_log_' || tbl);
END
$$;
REVOKE ALL ON FUNCTION bramblecot_secure_owner_only(text) FROM PUBLIC;
