-- 0 when the current user's own record lacks a name (the user should fill it in), else 1. It only
-- reads: the log-on refuses a log-in without a user row, and only an administrator makes one. The
-- schema owner, who may log on without a row, has no record to fill in.
SELECT CASE WHEN EXISTS (SELECT 1 FROM DB_Users
                         WHERE DB_User_Name = SUSER_NAME()
                           AND (COALESCE(DB_Last_Name, '') = '' OR COALESCE(DB_First_Name, '') = ''))
            THEN 0 ELSE 1 END AS "User_Complete"
