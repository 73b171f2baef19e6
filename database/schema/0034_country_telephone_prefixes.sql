-- The telephone prefixes of the countries a room here mostly dials, given once with the schema as
-- the countries themselves are. A database where anyone has already edited such a country (an
-- earlier load of the reference rows set these prefixes) keeps it exactly as the room left it:
-- a prefix cleared there stays cleared.
UPDATE Countries SET Country_Telephone_Prefix = '1'
WHERE Country_Code_2 IN ('US', 'CA') AND Country_Telephone_Prefix IS NULL
  AND NOT EXISTS (SELECT 1 FROM DB_Change_Log l
                  WHERE l.DB_Table_Name = 'Countries' AND l.DB_PK = Countries.Country_ID AND l.DB_Operation = 'Update');
UPDATE Countries SET Country_Telephone_Prefix = '52'
WHERE Country_Code_2 = 'MX' AND Country_Telephone_Prefix IS NULL
  AND NOT EXISTS (SELECT 1 FROM DB_Change_Log l
                  WHERE l.DB_Table_Name = 'Countries' AND l.DB_PK = Countries.Country_ID AND l.DB_Operation = 'Update');
