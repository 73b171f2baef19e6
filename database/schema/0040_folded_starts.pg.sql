-- The employees' names (0040_folded_starts) follow the employees and their people: an employee
-- added, given another person or payroll number, and a person renamed. The triggers run as the
-- owner, who alone writes the names, whoever changed the rows.
CREATE OR REPLACE FUNCTION bramblecot_name_employees() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF TG_TABLE_NAME = 'employees' THEN
        INSERT INTO Employee_Names (Employee_ID, Name_Key)
        SELECT Employee_ID, Name_Key FROM Employee_Name_Keys WHERE Employee_ID = NEW.Employee_ID
        ON CONFLICT (Employee_ID) DO UPDATE SET Name_Key = EXCLUDED.Name_Key;
    ELSE
        INSERT INTO Employee_Names (Employee_ID, Name_Key)
        SELECT Employee_ID, Name_Key FROM Employee_Name_Keys WHERE Person_ID = NEW.Person_ID
        ON CONFLICT (Employee_ID) DO UPDATE SET Name_Key = EXCLUDED.Name_Key;
    END IF;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION bramblecot_name_employees() FROM PUBLIC;
CREATE TRIGGER employees_names AFTER INSERT OR UPDATE OF Person_ID, Payroll_Number ON Employees
FOR EACH ROW EXECUTE FUNCTION bramblecot_name_employees();
CREATE TRIGGER people_employee_names AFTER UPDATE OF Last_Name, First_Name, Middle_Name ON People
FOR EACH ROW EXECUTE FUNCTION bramblecot_name_employees();
