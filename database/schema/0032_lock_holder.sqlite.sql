-- The embedded database is one file of one account: whoever holds it locked is another program or
-- window of the same account on this computer, which the connection finds out itself (the lock's
-- process, where the system tells it), not from the database.
SELECT 1;
