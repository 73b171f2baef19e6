-- Nobody removes the room's administration: a deletion of user rows leaves a system administrator,
-- whoever deletes them and however (the Users window, a command text). The embedded database has
-- no schema owner apart from the file's account (SCHEMA_OWNER() is NULL here), so the last system
-- administrator is what is kept. Like every permission here this guards the program's writes; the
-- file is one account's.
-- (A trigger's statements end with ";" inside a line: the migration's statements end at line end.)
CREATE TRIGGER DB_Users_keep_administrator_delete BEFORE DELETE ON DB_Users
WHEN OLD.DB_Sys_Admin = 1
 AND NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1 AND DB_User_ID <> OLD.DB_User_ID)
BEGIN SELECT RAISE(ABORT, 'The last system administrator cannot be deleted: make another user a system administrator first.'); END;

