-- The indexes of the typed starts hold each text folded by FOLD (0039_folded_texts), so a name
-- typed in either letter case finds its rows by the index also where its letters are beyond ASCII
-- ("ölund" finds "Ölund, Åsa"); they replace those of 0036_typed_starts, which folded by lower().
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

CREATE INDEX Cases_Case_Number_Start ON Cases ((FOLD(CAST(Case_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Items_Item_Number_Start ON Items ((FOLD(CAST(Item_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Batches_Batch_Number_Start ON Batches ((FOLD(CAST(Batch_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Item_Models_Name_Start ON Item_Models ((FOLD(CAST(Item_Model_Name AS TEXT))) COLLATE "binary");
CREATE INDEX Locations_Name_Start ON Locations ((FOLD(CAST(Location_Name AS TEXT))) COLLATE "binary");
CREATE INDEX People_Last_Name_Start ON People ((FOLD(CAST(Last_Name AS TEXT))) COLLATE "binary");
CREATE INDEX People_First_Name_Start ON People ((FOLD(CAST(First_Name AS TEXT))) COLLATE "binary");
CREATE INDEX Employees_Payroll_Number_Start ON Employees ((FOLD(CAST(Payroll_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Addresses_Street_1_Start ON Addresses ((FOLD(CAST(Street_Address_1 AS TEXT))) COLLATE "binary");
CREATE INDEX Addresses_Street_2_Start ON Addresses ((FOLD(CAST(Street_Address_2 AS TEXT))) COLLATE "binary");
CREATE INDEX Addresses_City_Start ON Addresses ((FOLD(CAST(City AS TEXT))) COLLATE "binary");
CREATE INDEX Telephones_Number_Start ON Telephones ((FOLD(CAST(Telephone_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Telephones_Area_Code_Start ON Telephones ((FOLD(CAST(Telephone_Area_Code AS TEXT))) COLLATE "binary");
