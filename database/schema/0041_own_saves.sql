-- A save whose answer was lost is known by its own save, never by the session that made it. Each
-- save of a record window runs as one unit that declares a token of its own (a random UUID; a
-- keyed window's write key), and the change log keeps that token with every change of the unit
-- (DB_Save_Token, from the session function SAVE_TOKEN()). After a lost answer the program asks the
-- log for the token alone, and for an entry of its own log-in: another window's insert into the
-- same table, or a token another log-in copied, is never taken for this save.
ALTER TABLE DB_Change_Log ADD COLUMN DB_Save_Token {TEXT};

-- Only the saves of the program carry a token: the look-up reads one entry of a small index.
CREATE INDEX DB_Change_Log_Save_Token ON DB_Change_Log (DB_Save_Token) WHERE DB_Save_Token IS NOT NULL;
