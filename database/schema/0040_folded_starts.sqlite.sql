-- The employees' names (0040_folded_starts) follow the employees and their people: an employee
-- added, given another person or payroll number, and a person renamed; an employee's removal takes
-- his name with it (the foreign key).
-- (A trigger's statements end with ";" inside a line: the migration's statements end at line end.)
CREATE TRIGGER Employees_names_insert AFTER INSERT ON Employees
BEGIN INSERT OR REPLACE INTO Employee_Names (Employee_ID, Name_Key) SELECT Employee_ID, Name_Key FROM Employee_Name_Keys WHERE Employee_ID = NEW.Employee_ID; END;
CREATE TRIGGER Employees_names_update AFTER UPDATE OF Person_ID, Payroll_Number ON Employees
BEGIN INSERT OR REPLACE INTO Employee_Names (Employee_ID, Name_Key) SELECT Employee_ID, Name_Key FROM Employee_Name_Keys WHERE Employee_ID = NEW.Employee_ID; END;
CREATE TRIGGER People_employee_names AFTER UPDATE OF Last_Name, First_Name, Middle_Name ON People
BEGIN INSERT OR REPLACE INTO Employee_Names (Employee_ID, Name_Key) SELECT Employee_ID, Name_Key FROM Employee_Name_Keys WHERE Person_ID = NEW.Person_ID; END;
