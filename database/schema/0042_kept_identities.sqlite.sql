-- A write key, once set, stays, and so does its absence: no session of the program changes one.
-- (Every table's identity is kept by a trigger of its own, which the schema code lays with the
-- change log's, core/Schema.cpp.)
-- (A trigger's statements end with ";" inside a line: the migration's statements end at line end.)
DROP TRIGGER IF EXISTS Item_Actions_keep_key;
DROP TRIGGER IF EXISTS Item_Transfers_keep_key;
DROP TRIGGER IF EXISTS Item_Locations_keep_key;
CREATE TRIGGER Item_Actions_keep_key BEFORE UPDATE OF Item_Action_Key ON Item_Actions
WHEN NEW.Item_Action_Key IS NOT OLD.Item_Action_Key
BEGIN SELECT RAISE(ABORT, 'The key of a stored item action cannot be changed: it is how a save whose answer was lost finds its record.'); END;
CREATE TRIGGER Item_Transfers_keep_key BEFORE UPDATE OF Item_Transfer_Key ON Item_Transfers
WHEN NEW.Item_Transfer_Key IS NOT OLD.Item_Transfer_Key
BEGIN SELECT RAISE(ABORT, 'The key of a stored item transfer cannot be changed: it is how a save whose answer was lost finds its record.'); END;
CREATE TRIGGER Item_Locations_keep_key BEFORE UPDATE OF Item_Location_Key ON Item_Locations
WHEN NEW.Item_Location_Key IS NOT OLD.Item_Location_Key
BEGIN SELECT RAISE(ABORT, 'The key of a stored item location cannot be changed: it is how a save whose answer was lost finds its record.'); END;

-- The log-ins of the file, by name: a user row that names none cannot log on.
CREATE VIEW DB_Log_Ins AS SELECT Login_Name FROM DB_Logins;

-- A room keeps an administrator who can log on (one whose name is a log-in of the file): an
-- administrator renamed away from her log-in, unticked, deleted or replaced (REPLACE INTO, which
-- deletes the row it replaces without its delete triggers) leaves another who can. Rows changed
-- together are judged one by one. The file's owner can always make one (--make-administrator).
CREATE TRIGGER DB_Users_keep_administrator_login_update AFTER UPDATE OF DB_Sys_Admin ON DB_Users
WHEN OLD.DB_Sys_Admin = 1 AND NEW.DB_Sys_Admin IS NOT 1
 AND EXISTS (SELECT 1 FROM DB_Logins WHERE Login_Name = OLD.DB_User_Name)
 AND NOT EXISTS (SELECT 1 FROM DB_Users u JOIN DB_Logins l ON l.Login_Name = u.DB_User_Name WHERE u.DB_Sys_Admin = 1)
BEGIN SELECT RAISE(ABORT, 'The last system administrator who can log on cannot give up Sys Admin: make another user a system administrator first.'); END;
CREATE TRIGGER DB_Users_keep_administrator_rename AFTER UPDATE OF DB_User_Name ON DB_Users
WHEN OLD.DB_Sys_Admin = 1 AND NEW.DB_User_Name IS NOT OLD.DB_User_Name
 AND EXISTS (SELECT 1 FROM DB_Logins WHERE Login_Name = OLD.DB_User_Name)
 AND NOT EXISTS (SELECT 1 FROM DB_Users u JOIN DB_Logins l ON l.Login_Name = u.DB_User_Name WHERE u.DB_Sys_Admin = 1)
BEGIN SELECT RAISE(ABORT, 'The last system administrator who can log on cannot be renamed: make another user a system administrator first.'); END;
CREATE TRIGGER DB_Users_keep_administrator_login_delete BEFORE DELETE ON DB_Users
WHEN OLD.DB_Sys_Admin = 1
 AND EXISTS (SELECT 1 FROM DB_Logins WHERE Login_Name = OLD.DB_User_Name)
 AND NOT EXISTS (SELECT 1 FROM DB_Users u JOIN DB_Logins l ON l.Login_Name = u.DB_User_Name
                  WHERE u.DB_Sys_Admin = 1 AND u.DB_User_ID <> OLD.DB_User_ID)
BEGIN SELECT RAISE(ABORT, 'The last system administrator who can log on cannot be deleted: make another user a system administrator first.'); END;
CREATE TRIGGER DB_Users_keep_administrator_replace AFTER INSERT ON DB_Users
WHEN NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1)
BEGIN SELECT RAISE(ABORT, 'The last system administrator cannot give up Sys Admin: make another user a system administrator first.'); END;
CREATE TRIGGER DB_Users_keep_administrator_login_replace AFTER INSERT ON DB_Users
WHEN NEW.DB_Sys_Admin = 1
 AND NOT EXISTS (SELECT 1 FROM DB_Users u JOIN DB_Logins l ON l.Login_Name = u.DB_User_Name WHERE u.DB_Sys_Admin = 1)
BEGIN SELECT RAISE(ABORT, 'The last system administrator who can log on cannot be renamed: make another user a system administrator first.'); END;
-- Nor does an administrator's log-in go while no other administrator can log on.
CREATE TRIGGER DB_Logins_keep_administrator BEFORE DELETE ON DB_Logins
WHEN EXISTS (SELECT 1 FROM DB_Users WHERE DB_User_Name = OLD.Login_Name AND DB_Sys_Admin = 1)
 AND NOT EXISTS (SELECT 1 FROM DB_Users u JOIN DB_Logins l ON l.Login_Name = u.DB_User_Name
                  WHERE u.DB_Sys_Admin = 1 AND l.Login_Name <> OLD.Login_Name)
BEGIN SELECT RAISE(ABORT, 'The log-in of the last system administrator who can log on cannot be removed: make another user a system administrator first.'); END;
CREATE TRIGGER DB_Logins_keep_administrator_rename AFTER UPDATE OF Login_Name ON DB_Logins
WHEN EXISTS (SELECT 1 FROM DB_Users WHERE DB_User_Name = OLD.Login_Name AND DB_Sys_Admin = 1)
 AND NOT EXISTS (SELECT 1 FROM DB_Users u JOIN DB_Logins l ON l.Login_Name = u.DB_User_Name WHERE u.DB_Sys_Admin = 1)
BEGIN SELECT RAISE(ABORT, 'The log-in of the last system administrator who can log on cannot be renamed: make another user a system administrator first.'); END;

-- The account that owns the file writes what it must, as a server's schema owner does: on the
-- connection it opens as the owner (--make-administrator, the upgrade), SCHEMA_OWNER() is that
-- account, which every table permission then lets through (a room's administrators may have
-- refused it everything).
DROP VIEW DB_Session_Table_Permissions;
CREATE VIEW DB_Session_Table_Permissions AS
SELECT t.DB_Table_Name, ta.DB_Table_Action_Name,
       CASE WHEN SCHEMA_OWNER() IS NOT NULL AND SCHEMA_OWNER() = SUSER_NAME() THEN 1
            WHEN COALESCE(u.DB_Sys_Admin, 0) = 1 THEN 1
            WHEN p.DB_Permission IS NOT NULL THEN p.DB_Permission
            ELSE t.DB_Default_Permission END AS DB_Permission
  FROM DB_Tables t
 CROSS JOIN DB_Table_Actions ta
  LEFT JOIN DB_Users u ON u.DB_User_Name = SUSER_NAME()
  LEFT JOIN DB_Table_Permissions p ON p.DB_Table_ID = t.DB_Table_ID
       AND p.DB_Table_Action_ID = ta.DB_Table_Action_ID AND p.DB_User_ID = u.DB_User_ID;
