-- Why the user's Sys Admin may not be unticked, asked as the Users window saves the user with it
-- unticked: one row, the sentence (the field's message ends it), or NULL when nothing stands in the
-- way. A room keeps a system administrator; the server refuses the same (migration 0041), whoever
-- updates the row.
-- @param DB_User_ID integer
-- @columns Refusal Text
SELECT CASE
    WHEN EXISTS (SELECT 1 FROM DB_Users WHERE DB_User_ID = :DB_User_ID AND DB_Sys_Admin = 1)
     AND NOT EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1 AND DB_User_ID <> :DB_User_ID)
        THEN 'The last system administrator cannot give up Sys Admin: make another user a system administrator first'
END AS "Refusal"
