-- The lists of item actions show each action as "<subject> - <past-tense type> <date and time>"
-- ("Item I-0000042 - Stored 03/05/2024 2:07:00 PM"). Its subject's number and its type's name are
-- read with the page (custody/ItemActionProcedures.cpp): the subjects' own indexes give a typed
-- start's range and each subject's actions follow by its index, so no action keeps a text that a
-- renamed type or a renumbered item, case or batch would have to rewrite (0043_action_texts kept
-- one per action, which renaming a common type rewrote a million times over). What a room at 43
-- kept for them goes; a room below never made it.
DROP VIEW IF EXISTS Item_Action_Text_Rows;
DROP TABLE IF EXISTS Item_Action_Texts;
-- A typed start lists each subject's actions type by type in the order of the types' names, each
-- type's newest first through the index of the subject's actions (Item_Actions_Item_Type_Time and
-- its siblings): the types of a list in that order, so that a subject's page is read without a
-- sort of all its actions (a batch has ten thousand).
CREATE INDEX Item_Action_Types_Name_Key ON Item_Action_Types (Related_DB_Table_ID,
    (FOLD(CAST(Item_Action_Type_Name_Past AS TEXT))) COLLATE "binary", Item_Action_Type_ID);
-- Nothing typed, or a subject's word alone ("Item"): the newest actions of the types that keep
-- their details in the list's table, of every subject or of one kind (1 an item, 2 a case, 3 a
-- batch). No index of Item_Actions orders them so whatever the types of a kind, so this table holds
-- each action's own values with the table its type keeps details in: a page is one range of one of
-- its indexes. A row is written with its action, never by hand (0044_action_texts_read.pg.sql,
-- .sqlite.sql); only a change of a type's detail table rewrites the rows of that type's actions,
-- as it moves them from one list to another. Nobody but the owner writes the table, and as it is
-- no record of the room's the change log keeps nothing of it.
-- Its indexes are made after its rows, and its key to the actions after them on the server
-- (0044_action_texts_read.pg.sql; on the embedded engine a trigger takes an action's row with it):
-- a room's three million actions took 14 s so on the server at L, on a loaded machine, where a
-- check and two indexes kept row by row took 42 s.
CREATE TABLE Item_Action_Moments (
    Item_Action_ID INTEGER PRIMARY KEY,
    Related_DB_Table_ID INTEGER,
    Subject_Kind INTEGER NOT NULL,
    Item_Action_Date_Time {DATETIME} NOT NULL
);
INSERT INTO Item_Action_Moments (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, Item_Action_Date_Time)
SELECT a.Item_Action_ID, t.Related_DB_Table_ID,
       CASE WHEN a.Item_ID IS NOT NULL THEN 1 WHEN a.Case_ID IS NOT NULL THEN 2 ELSE 3 END, a.Item_Action_Date_Time
FROM Item_Actions a
JOIN Item_Action_Types t ON t.Item_Action_Type_ID = a.Item_Action_Type_ID;
CREATE INDEX Item_Action_Moments_Newest ON Item_Action_Moments (Related_DB_Table_ID, Item_Action_Date_Time,
    Item_Action_ID);
CREATE INDEX Item_Action_Moments_Kind_Newest ON Item_Action_Moments (Related_DB_Table_ID, Subject_Kind,
    Item_Action_Date_Time, Item_Action_ID);
