/*
 * Inserts the reference rows a case needs, then cases and items over them, each by one INSERT ...
 * RETURNING whose identity is read back through GetSQLValue. InsertCaseClasses comes first,
 * because InsertCase takes its identities as the case's class, category and submitting employee,
 * and a 0 among them is written as NULL. StoreParentPastTheRefusal is separate: it writes a
 * location's parent with the trigger locations_full_names_update out of the way for that one
 * UPDATE. It then renames every location from Full_Name_Locations.
 */
#include "support/CaseRows.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/Recordset.h"
#include "core/SqlText.h"

namespace {

// Takes the first value the statement returns as the new row's identity; when GetSQLValue finds
// none the result is 0, the value every caller here reads as a failed insert.
int InsertedIdentity(const QString& sql)
{
    const auto identity = GetSQLValue(sql);
    return identity.found() ? identity.value().toInt() : 0;
}

// An identity above 0 is written as its number, anything else as the SQL literal NULL: CaseClasses
// {3, 0, 5, 7} stores Felony_Class_ID NULL and the other three as numbers.
QString IdentityOrNull(int identity) { return identity > 0 ? QString::number(identity) : QStringLiteral("NULL"); }

} // namespace

CaseClasses InsertCaseClasses(const CaseClassNames& names)
{
    CaseClasses classes;
    // The three class inserts do not depend on each other: one that returns no identity leaves its
    // field 0, and the rest still run.
    classes.crime = InsertedIdentity(QStringLiteral("INSERT INTO Crime_Classes (Crime_Class_Name, Crime_Class_Code) "
                                                    "VALUES (%1, %2) RETURNING Crime_Class_ID")
                                         .arg(SQLString(names.crime), SQLString(names.crimeCode)));
    classes.felony
        = InsertedIdentity(QStringLiteral("INSERT INTO Felony_Classes (Felony_Class_Name, Felony_Class_Code) "
                                          "VALUES (%1, %2) RETURNING Felony_Class_ID")
                               .arg(SQLString(names.felony), SQLString(names.felonyCode)));
    classes.category = InsertedIdentity(
        QStringLiteral("INSERT INTO Property_Categories (Property_Category_Name, Property_Category_Code) "
                       "VALUES (%1, %2) RETURNING Property_Category_ID")
            .arg(SQLString(names.category), SQLString(names.categoryCode)));
    // The employee comes from InsertEmployee, so a test can add further employees under other
    // payroll numbers the same way.
    classes.employee = InsertEmployee(names.payroll);
    return classes;
}

int InsertEmployee(const QString& payroll)
{
    return InsertedIdentity(QStringLiteral("INSERT INTO Employees (Payroll_Number) VALUES (%1) RETURNING Employee_ID")
                                .arg(SQLString(payroll)));
}

int InsertCase(const CaseClasses& classes, const QString& number, const QString& dateTime)
{
    // The classes become the case's defaults; dateTime and number pass through SQLString, while
    // the identities go in bare or as NULL.
    return InsertedIdentity(
        QStringLiteral("INSERT INTO Cases (Case_Date_Time, Case_Number, Crime_Class_ID, Felony_Class_ID, "
                       "Default_Property_Category_ID, Default_Submitting_Employee_ID) "
                       "VALUES (%1, %2, %3, %4, %5, %6) RETURNING Case_ID")
            .arg(SQLString(dateTime), SQLString(number), IdentityOrNull(classes.crime), IdentityOrNull(classes.felony),
                IdentityOrNull(classes.category), IdentityOrNull(classes.employee)));
}

int InsertItem(int caseId, const QString& number)
{
    // The two .arg calls fill %1 with caseId as a bare integer first and %2 with the quoted number
    // after it.
    return InsertedIdentity(QStringLiteral("INSERT INTO Items (Case_ID, Item_Number) VALUES (%1, %2) RETURNING Item_ID")
                                .arg(caseId)
                                .arg(SQLString(number)));
}

void StoreParentPastTheRefusal(DatabaseConnection& owner, int location, int parent)
{
    // The UPDATE is built once and run unchanged by whichever engine branch follows.
    const QString move = QStringLiteral("UPDATE Locations SET Parent_Location_ID = %1 WHERE Location_ID = %2")
                             .arg(parent)
                             .arg(location);
    // PostgreSQL can switch the trigger off and on in place, and the ALTER TABLE statements run on
    // the connection passed in as owner.
    if (owner.engine() == Engine::PostgreSQL) {
        owner.executeStatement(QStringLiteral("ALTER TABLE Locations DISABLE TRIGGER locations_full_names_update"));
        owner.executeStatement(move);
        owner.executeStatement(QStringLiteral("ALTER TABLE Locations ENABLE TRIGGER locations_full_names_update"));
    } else {
        // SQLite has no switch for a trigger, so its CREATE text is read from sqlite_master first,
        // then the trigger is dropped and recreated from that text after the UPDATE; read after
        // the drop, the row would be gone.
        const QString trigger = owner
                                    .executeStatement(QStringLiteral(
                                        "SELECT sql FROM sqlite_master WHERE name = 'Locations_full_names_update'"))
                                    .valueAt(0, 0)
                                    .toString();
        owner.executeStatement(QStringLiteral("DROP TRIGGER Locations_full_names_update"));
        owner.executeStatement(move);
        owner.executeStatement(trigger);
    }
    // Every row of Location_Full_Names takes its name afresh from the Full_Name_Locations row with
    // the same Location_ID, and Name_Key is FOLD of that name, so the names follow the new parent
    // as after an upgrade.
    owner.executeStatement(QStringLiteral("UPDATE Location_Full_Names SET Location_Name = f.Location_Name, Name_Key = "
                                          "FOLD(f.Location_Name) FROM Full_Name_Locations f WHERE f.Location_ID = "
                                          "Location_Full_Names.Location_ID"));
}
