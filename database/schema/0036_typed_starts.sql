-- The indexes that find a room's records by the start of what a clerk types: a picker's typed
-- text and the search windows' name and number criteria. Each indexes the folded text in byte
-- order, the form the lists and searches compare it in (see 0035_text_starts), so "starts with"
-- is a range of the index on both engines, whatever the server's collation.
CREATE INDEX Cases_Case_Number_Start ON Cases ((lower(CAST(Case_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Items_Item_Number_Start ON Items ((lower(CAST(Item_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Batches_Batch_Number_Start ON Batches ((lower(CAST(Batch_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Item_Models_Name_Start ON Item_Models ((lower(CAST(Item_Model_Name AS TEXT))) COLLATE "binary");
CREATE INDEX Locations_Name_Start ON Locations ((lower(CAST(Location_Name AS TEXT))) COLLATE "binary");
CREATE INDEX People_Last_Name_Start ON People ((lower(CAST(Last_Name AS TEXT))) COLLATE "binary");
CREATE INDEX People_First_Name_Start ON People ((lower(CAST(First_Name AS TEXT))) COLLATE "binary");
CREATE INDEX Employees_Payroll_Number_Start ON Employees ((lower(CAST(Payroll_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Addresses_Street_1_Start ON Addresses ((lower(CAST(Street_Address_1 AS TEXT))) COLLATE "binary");
CREATE INDEX Addresses_Street_2_Start ON Addresses ((lower(CAST(Street_Address_2 AS TEXT))) COLLATE "binary");
CREATE INDEX Addresses_City_Start ON Addresses ((lower(CAST(City AS TEXT))) COLLATE "binary");
CREATE INDEX Telephones_Number_Start ON Telephones ((lower(CAST(Telephone_Number AS TEXT))) COLLATE "binary");
CREATE INDEX Telephones_Area_Code_Start ON Telephones ((lower(CAST(Telephone_Area_Code AS TEXT))) COLLATE "binary");

-- The orders the address picker lists in, walked from its first row.
CREATE INDEX Addresses_City_Street ON Addresses (City, Street_Address_1);
