-- A user row is a log-in's access to this database: deleting it deletes the log-in the embedded
-- database keeps for the log-on (its password, or its operating-system account's mark), and the
-- log-on refuses a log-in without a row. Nothing makes a row but an administrator (the Users
-- window, --create-login): a user no longer adds their own. Like every permission here this guards
-- the program's writes; the file is one account's.
-- (A trigger's statements end with ";" inside a line: the migration's statements end at line end.)
CREATE TRIGGER DB_Users_remove_login AFTER DELETE ON DB_Users
BEGIN DELETE FROM DB_Logins WHERE Login_Name = OLD.DB_User_Name; END;

-- A user's permission rows go with the user: they name the row by its identity, and would
-- otherwise keep an administrator from deleting a user the room refused anything.
CREATE TRIGGER DB_Users_remove_table_permissions BEFORE DELETE ON DB_Users
BEGIN DELETE FROM DB_Table_Permissions WHERE DB_User_ID = OLD.DB_User_ID; END;
CREATE TRIGGER DB_Users_remove_action_permissions BEFORE DELETE ON DB_Users
BEGIN DELETE FROM DB_Action_Permissions WHERE DB_User_ID = OLD.DB_User_ID; END;
CREATE TRIGGER DB_Users_remove_report_permissions BEFORE DELETE ON DB_Users
BEGIN DELETE FROM DB_Report_Permissions WHERE DB_User_ID = OLD.DB_User_ID; END;

-- What the session's log-in (SUSER_NAME()) may do to each table, as the program's permission
-- procedure decides it: a system administrator anything, else the user's permission row, else the
-- table's default. The user rows' triggers ask it.
CREATE VIEW DB_Session_Table_Permissions AS
SELECT t.DB_Table_Name, ta.DB_Table_Action_Name,
       CASE WHEN COALESCE(u.DB_Sys_Admin, 0) = 1 THEN 1
            WHEN p.DB_Permission IS NOT NULL THEN p.DB_Permission
            ELSE t.DB_Default_Permission END AS DB_Permission
  FROM DB_Tables t
 CROSS JOIN DB_Table_Actions ta
  LEFT JOIN DB_Users u ON u.DB_User_Name = SUSER_NAME()
  LEFT JOIN DB_Table_Permissions p ON p.DB_Table_ID = t.DB_Table_ID
       AND p.DB_Table_Action_ID = ta.DB_Table_Action_ID AND p.DB_User_ID = u.DB_User_ID;

-- A database without an administrator still takes one: its first, or one in place of the last.
DROP TRIGGER DB_Users_own_record_insert;
CREATE TRIGGER DB_Users_add BEFORE INSERT ON DB_Users
WHEN EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1)
 AND COALESCE((SELECT DB_Permission FROM DB_Session_Table_Permissions
                WHERE DB_Table_Name = 'DB_Users' AND DB_Table_Action_Name = 'Add'), 0) <> 1
BEGIN SELECT RAISE(ABORT, 'You are not permitted to Add <User>.'); END;

-- A user's own row keeps its log-in letter for letter: the name column compares without regard to
-- case, so "clerk" IS "Clerk" would let a user rename their log-in.
DROP TRIGGER DB_Users_own_record_update;
CREATE TRIGGER DB_Users_own_record_update BEFORE UPDATE ON DB_Users
WHEN NOT (OLD.DB_User_Name = SUSER_NAME() AND NEW.DB_User_ID IS OLD.DB_User_ID
          AND NEW.DB_User_Name IS OLD.DB_User_Name COLLATE BINARY
          AND NEW.Employee_ID IS OLD.Employee_ID AND NEW.DB_Sys_Admin IS OLD.DB_Sys_Admin)
 AND EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1)
 AND COALESCE((SELECT DB_Permission FROM DB_Session_Table_Permissions
                WHERE DB_Table_Name = 'DB_Users' AND DB_Table_Action_Name = 'Edit'), 0) <> 1
BEGIN SELECT RAISE(ABORT, 'You are not permitted to Edit <User>.'); END;

DROP TRIGGER DB_Users_own_record_delete;
CREATE TRIGGER DB_Users_own_record_delete BEFORE DELETE ON DB_Users
WHEN COALESCE((SELECT DB_Permission FROM DB_Session_Table_Permissions
                WHERE DB_Table_Name = 'DB_Users' AND DB_Table_Action_Name = 'Delete'), 0) <> 1
BEGIN SELECT RAISE(ABORT, 'You are not permitted to Delete <User>.'); END;
