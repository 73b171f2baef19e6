-- Why the user row may not be saved with the system name and Sys Admin the Users window gives it:
-- one row, the sentence (the field's message ends it), or NULL when nothing stands in the way. A
-- room keeps a system administrator who can log on (whose name is a log-in, DB_Log_Ins); the
-- database refuses the same (migrations 0041, 0042), whoever updates the row.
-- @param DB_User_ID integer
-- @param DB_User_Name text
-- @param DB_Sys_Admin integer
-- @columns Refusal Text
SELECT CASE
    WHEN COALESCE(:DB_Sys_Admin, 0) = 0
     AND EXISTS (SELECT 1 FROM DB_Users WHERE DB_User_ID = :DB_User_ID AND DB_Sys_Admin = 1)
     AND NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1 AND DB_User_ID <> :DB_User_ID)
        THEN 'The last system administrator cannot give up Sys Admin: make another user a system administrator first'
    WHEN EXISTS (SELECT 1 FROM DB_Users u WHERE u.DB_User_ID = :DB_User_ID AND u.DB_Sys_Admin = 1
                    AND EXISTS (SELECT 1 FROM DB_Log_Ins l WHERE l.Login_Name = lower(u.DB_User_Name)))
     AND NOT (COALESCE(:DB_Sys_Admin, 0) = 1 AND EXISTS (SELECT 1 FROM DB_Log_Ins l WHERE l.Login_Name = lower(:DB_User_Name)))
     AND NOT EXISTS (SELECT 1 FROM DB_Users u WHERE u.DB_Sys_Admin = 1 AND u.DB_User_ID <> :DB_User_ID
                        AND EXISTS (SELECT 1 FROM DB_Log_Ins l WHERE l.Login_Name = lower(u.DB_User_Name)))
        THEN CASE WHEN COALESCE(:DB_Sys_Admin, 0) = 0
            THEN 'The last system administrator who can log on cannot give up Sys Admin: make another user a system administrator first'
            ELSE 'The last system administrator who can log on cannot be renamed: make another user a system administrator first'
        END
END AS "Refusal"
