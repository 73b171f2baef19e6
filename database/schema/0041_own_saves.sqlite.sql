-- The save's token comes from the program's session function SAVE_TOKEN() (registered on every
-- connection, as SUSER_NAME() is): the change-log triggers (core/Schema.cpp) write it.

-- A write key, once set, stays: it is how a save whose answer was lost, and a bulk run's next
-- Proceed, find the record they stored. Like every guard here this holds the program's writes;
-- the file is one account's.
-- (A trigger's statements end with ";" inside a line: the migration's statements end at line end.)
CREATE TRIGGER Item_Actions_keep_key BEFORE UPDATE OF Item_Action_Key ON Item_Actions
WHEN OLD.Item_Action_Key IS NOT NULL AND NEW.Item_Action_Key IS NOT OLD.Item_Action_Key
BEGIN SELECT RAISE(ABORT, 'The key of a stored item action cannot be changed: it is how a save whose answer was lost finds its record.'); END;
CREATE TRIGGER Item_Transfers_keep_key BEFORE UPDATE OF Item_Transfer_Key ON Item_Transfers
WHEN OLD.Item_Transfer_Key IS NOT NULL AND NEW.Item_Transfer_Key IS NOT OLD.Item_Transfer_Key
BEGIN SELECT RAISE(ABORT, 'The key of a stored item transfer cannot be changed: it is how a save whose answer was lost finds its record.'); END;
CREATE TRIGGER Item_Locations_keep_key BEFORE UPDATE OF Item_Location_Key ON Item_Locations
WHEN OLD.Item_Location_Key IS NOT NULL AND NEW.Item_Location_Key IS NOT OLD.Item_Location_Key
BEGIN SELECT RAISE(ABORT, 'The key of a stored item location cannot be changed: it is how a save whose answer was lost finds its record.'); END;

-- A room keeps an administrator: unticking Sys Admin of the last one is refused, as deleting that
-- row is (migration 0037). Rows updated together are judged one by one, so the last of them is.
CREATE TRIGGER DB_Users_keep_administrator_update BEFORE UPDATE OF DB_Sys_Admin ON DB_Users
WHEN OLD.DB_Sys_Admin = 1 AND NEW.DB_Sys_Admin IS NOT 1
 AND NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1 AND DB_User_ID <> OLD.DB_User_ID)
BEGIN SELECT RAISE(ABORT, 'The last system administrator cannot give up Sys Admin: make another user a system administrator first.'); END;
