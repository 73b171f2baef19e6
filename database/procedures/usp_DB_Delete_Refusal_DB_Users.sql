-- Why the users of the identities (a list such as "3,7") may not be deleted, asked before the
-- deletion is offered: one row, the sentence, or NULL when nothing stands in the way. The schema
-- owner's row stays, and so does a system administrator; the server refuses the same (migration
-- 0036), whoever deletes.
-- @param IDs text
-- @columns Refusal Text
SELECT CASE
    WHEN EXISTS (SELECT 1 FROM DB_Users
                  WHERE DB_User_Name = SCHEMA_OWNER()
                    AND ',' || REPLACE(:IDs, ' ', '') || ',' LIKE '%,' || CAST(DB_User_ID AS TEXT) || ',%')
        THEN 'The user <' || SCHEMA_OWNER() || '> is the schema owner and cannot be deleted.'
    WHEN EXISTS (SELECT 1 FROM DB_Users WHERE DB_Sys_Admin = 1)
     AND NOT EXISTS (SELECT 1 FROM DB_Users
                      WHERE DB_Sys_Admin = 1
                        AND ',' || REPLACE(:IDs, ' ', '') || ',' NOT LIKE '%,' || CAST(DB_User_ID AS TEXT) || ',%')
        THEN 'The last system administrator cannot be deleted: make another user a system administrator first.'
END AS "Refusal"
