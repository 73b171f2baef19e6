-- The indexes of the typed starts hold each text folded by FOLD (0039_folded_texts), so a name
-- typed in either letter case finds its rows by the index also where its letters are beyond ASCII
-- ("ölund" finds "Ölund, Åsa"); they replace those of 0036_typed_starts, which folded by lower().
-- Each ends with the row's identity, the lists' second order: a page is then the first rows of the
-- index, where the server would otherwise read one group more of equal texts to sort it.
DROP INDEX Cases_Case_Number_Start;
DROP INDEX Items_Item_Number_Start;
DROP INDEX Batches_Batch_Number_Start;
DROP INDEX Item_Models_Name_Start;
DROP INDEX Locations_Name_Start;
DROP INDEX People_Last_Name_Start;
DROP INDEX People_First_Name_Start;
DROP INDEX Employees_Payroll_Number_Start;
DROP INDEX Addresses_Street_1_Start;
DROP INDEX Addresses_Street_2_Start;
DROP INDEX Addresses_City_Start;
DROP INDEX Telephones_Number_Start;
DROP INDEX Telephones_Area_Code_Start;

CREATE INDEX Cases_Case_Number_Start ON Cases ((FOLD(CAST(Case_Number AS TEXT))) COLLATE "binary", Case_ID);
CREATE INDEX Items_Item_Number_Start ON Items ((FOLD(CAST(Item_Number AS TEXT))) COLLATE "binary", Item_ID);
CREATE INDEX Batches_Batch_Number_Start ON Batches ((FOLD(CAST(Batch_Number AS TEXT))) COLLATE "binary", Batch_ID);
CREATE INDEX Item_Models_Name_Start ON Item_Models ((FOLD(CAST(Item_Model_Name AS TEXT))) COLLATE "binary", Item_Model_ID);
CREATE INDEX Locations_Name_Start ON Locations ((FOLD(CAST(Location_Name AS TEXT))) COLLATE "binary", Location_ID);
CREATE INDEX People_Last_Name_Start ON People ((FOLD(CAST(Last_Name AS TEXT))) COLLATE "binary", Person_ID);
CREATE INDEX People_First_Name_Start ON People ((FOLD(CAST(First_Name AS TEXT))) COLLATE "binary", Person_ID);
CREATE INDEX Employees_Payroll_Number_Start ON Employees ((FOLD(CAST(Payroll_Number AS TEXT))) COLLATE "binary", Employee_ID);
CREATE INDEX Addresses_Street_1_Start ON Addresses ((FOLD(CAST(Street_Address_1 AS TEXT))) COLLATE "binary", Address_ID);
CREATE INDEX Addresses_Street_2_Start ON Addresses ((FOLD(CAST(Street_Address_2 AS TEXT))) COLLATE "binary", Address_ID);
CREATE INDEX Addresses_City_Start ON Addresses ((FOLD(CAST(City AS TEXT))) COLLATE "binary", Address_ID);
CREATE INDEX Telephones_Number_Start ON Telephones ((FOLD(CAST(Telephone_Number AS TEXT))) COLLATE "binary", Telephone_ID);
CREATE INDEX Telephones_Area_Code_Start ON Telephones ((FOLD(CAST(Telephone_Area_Code AS TEXT))) COLLATE "binary", Telephone_ID);

-- A list whose text is made of several of a row's columns finds a typed start by an index on the
-- whole text as the list shows it, and reads its page in the order of that index, so a key reads a
-- page of rows whatever the clerk typed: a person's "Last, First Middle" (which an employee's text
-- begins with), a telephone's "(Area) Number xExtension", and an address's street and city (its
-- state and ZIP come after, the state from another table).
CREATE INDEX People_Name_Text ON People ((FOLD(CAST(Last_Name AS TEXT) || ', ' || CAST(First_Name AS TEXT)
    || COALESCE(' ' || CAST(Middle_Name AS TEXT), ''))) COLLATE "binary", Person_ID);
CREATE INDEX Telephones_Text ON Telephones ((FOLD('(' || CAST(Telephone_Area_Code AS TEXT) || ') '
    || CAST(Telephone_Number AS TEXT) || COALESCE(' x' || CAST(Telephone_Extention AS TEXT), ''))) COLLATE "binary",
    Telephone_ID);
CREATE INDEX Addresses_Street_City_Text ON Addresses ((FOLD(CAST(Street_Address_1 AS TEXT)
    || COALESCE(' ' || CAST(Street_Address_2 AS TEXT), '') || ', ' || CAST(City AS TEXT))) COLLATE "binary",
    Address_ID);

-- A location's children in the order of their names: the list of locations walks the tree of
-- full names from its roots a page at a time. The roots are the children of 0: a parent that is an
-- equality keeps the index's order for the names, which "IS NULL" does not on the server.
CREATE INDEX Locations_Parent_Name ON Locations ((COALESCE(Parent_Location_ID, 0)),
    (FOLD(CAST(Location_Name AS TEXT))) COLLATE "binary", Location_ID);

-- The newest actions of a type on one kind of subject (an item, a case, a batch), which the lists
-- of actions show first.
CREATE INDEX Item_Actions_Type_Subject_Time ON Item_Actions (Item_Action_Type_ID,
    (CASE WHEN Item_ID IS NOT NULL THEN 1 WHEN Case_ID IS NOT NULL THEN 2 ELSE 3 END), Item_Action_Date_Time,
    Item_Action_ID);

-- One subject's actions of a type, newest first: the lists of actions show a subject's that way
-- once its number is typed.
CREATE INDEX Item_Actions_Item_Type_Time ON Item_Actions (Item_ID, Item_Action_Type_ID, Item_Action_Date_Time,
    Item_Action_ID);
CREATE INDEX Item_Actions_Case_Type_Time ON Item_Actions (Case_ID, Item_Action_Type_ID, Item_Action_Date_Time,
    Item_Action_ID);
CREATE INDEX Item_Actions_Batch_Type_Time ON Item_Actions (Batch_ID, Item_Action_Type_ID, Item_Action_Date_Time,
    Item_Action_ID);

-- Each employee's text as the list of employees shows it, folded: "Last, First Middle (Payroll
-- Number)", or the payroll number of an employee who is no person. An employee's name is his
-- person's, a row of another table, so no index of Employees can order the employees by it, and a
-- walk of the people's names finds one employee among the many people who are none; this index
-- does. The rows are kept by the triggers of the two tables as people and employees change
-- (0040_folded_starts.pg.sql, .sqlite.sql), never by hand: nobody but the owner writes the table,
-- and as it is no record of the room's the change log keeps nothing of it.
CREATE TABLE Employee_Names (
    Employee_ID INTEGER PRIMARY KEY REFERENCES Employees (Employee_ID) ON DELETE CASCADE,
    Name_Key {TEXT} NOT NULL
);
CREATE INDEX Employee_Names_Key ON Employee_Names (Name_Key COLLATE "binary", Employee_ID);
-- What each employee's row of Employee_Names holds, for the migration and the triggers alike; an
-- employee with neither a person nor a payroll number is listed first, as an empty text.
CREATE VIEW Employee_Name_Keys AS
SELECT e.Employee_ID, e.Person_ID,
       COALESCE(FOLD(CASE WHEN p.Person_ID IS NULL THEN CAST(e.Payroll_Number AS TEXT)
                     ELSE CAST(p.Last_Name AS TEXT) || ', ' || CAST(p.First_Name AS TEXT) || COALESCE(' ' || CAST(p.Middle_Name AS TEXT), '')
                          || COALESCE(' (' || CAST(e.Payroll_Number AS TEXT) || ')', '') END), '') AS Name_Key
FROM Employees e
LEFT JOIN People p ON p.Person_ID = e.Person_ID;
INSERT INTO Employee_Names (Employee_ID, Name_Key) SELECT Employee_ID, Name_Key FROM Employee_Name_Keys;
