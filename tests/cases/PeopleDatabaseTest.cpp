// The people tables and their procedures on both engines: unique employees, the "Like" searches,
// the default geography and the map page addresses.

#include "cases/CaseProcedures.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "support/PromptRecorder.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Fixture for the people tables, run once per engine. Its helpers all go through the connection
// that DBConnection() returns at call time, so a test that swaps the connection has every later
// helper call run under the new login.
class PeopleDatabase : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base setup comes first because it opens the database that the procedures are
        // registered against.
        DatabaseTest::SetUp();
        // A skipped engine has no database, so nothing is registered and the test body is skipped
        // as well.
        if (IsSkipped())
            return;
        RegisterCaseProcedures();
    }

    // Executes one statement with positional "?" values on the current connection and returns its
    // rows; a refused statement surfaces as an AppError exception, which refused() relies on.
    static Recordset run(const QString& sql, const std::vector<QVariant>& values = {})
    {
        return DBConnection()->executeStatement(sql, values);
    }
    // Inserts a person and takes the table's highest Person_ID as the new one. This holds because
    // each test inserts its people one at a time and nothing else writes People meanwhile.
    static int person(const QString& first, const QString& last)
    {
        run(QStringLiteral("INSERT INTO People (First_Name, Last_Name) VALUES (?, ?)"), { first, last });
        return run(QStringLiteral("SELECT MAX(Person_ID) FROM People")).valueAt(0, 0).toInt();
    }
    // Inserts a country under the two-letter code XQ and reads its identity back by that code. A
    // second call in the same test would insert the code again, so it is meant for one use per
    // test.
    static int insertCountry()
    {
        run(QStringLiteral("INSERT INTO Countries (Country_Name, Country_Code_2, Country_Code_3, Country_Number_3) "
                           "VALUES ('Atlantis', 'XQ', 'XQQ', 999)"));
        return run(QStringLiteral("SELECT Country_ID FROM Countries WHERE Country_Code_2 = 'XQ'"))
            .valueAt(0, 0)
            .toInt();
    }
    // Looks up a country's identity by its two-letter code, for example "US" or "CA", passing the
    // code as a bound value.
    static int country(const char* code)
    {
        return run(
            QStringLiteral("SELECT Country_ID FROM Countries WHERE Country_Code_2 = ?"), { QString::fromLatin1(code) })
            .valueAt(0, 0)
            .toInt();
    }
    // The identities a procedure call lists, through the program's own command path.
    static QSet<int> listed(const QString& call)
    {
        // A failed read leaves the loop at once, so a call that errors compares as the empty set,
        // not as a crash.
        RecordsetRead rows = OpenRecordset(call, false);
        QSet<int> ids;
        // Only column 0 is read; the QSet drops order and duplicates, so the expectations compare
        // membership only.
        for (int row = 0; !rows.failed() && row < rows->recordCount(); ++row)
            ids.insert(rows->valueAt(row, 0).toInt());
        return ids;
    }
    // The text of a picker's first entry: the second column of the first row.
    static QString pickerText(const QString& call)
    {
        RecordsetRead rows = OpenRecordset(call, false);
        // An empty QString stands for both a failed read and a call that returns no rows.
        const QString text = !rows.failed() && rows->recordCount() > 0 ? rows->valueAt(0, 1).toString() : QString();
        return text;
    }
    // Returns true only when the statement throws AppError; any other exception type propagates
    // and fails the test.
    static bool refused(const QString& sql, const std::vector<QVariant>& values = {})
    {
        try {
            run(sql, values);
        } catch (const AppError&) {
            return true;
        }
        return false;
    }
};

TEST_P(PeopleDatabase, PersonAndPayrollNumberBelongToOneEmployeeInAnyLetterCase)
{
    const int mary = person(QStringLiteral("Mary"), QStringLiteral("Smith"));
    const int john = person(QStringLiteral("John"), QStringLiteral("Smith"));
    const QString add = QStringLiteral("INSERT INTO Employees (Person_ID, Payroll_Number) VALUES (?, ?)");
    // Mary takes the payroll number ab-100.
    run(add, { mary, QStringLiteral("ab-100") });

    // John is refused AB-100 because payroll numbers are compared without regard to letter case.
    EXPECT_TRUE(refused(add, { john, QStringLiteral("AB-100") }));
    // Mary is refused a second employee row even with a new number: one employee per person.
    EXPECT_TRUE(refused(add, { mary, QStringLiteral("ab-200") }));
    // ab-200 is free here because the refused attempt for Mary stored nothing.
    run(add, { john, QStringLiteral("ab-200") });
    // Employees of the earlier table have no person: any number of them.
    run(add, { QVariant(), QStringLiteral("old-1") });
    // A NULL person does not take part in the per-person uniqueness, so both rows are stored.
    run(add, { QVariant(), QStringLiteral("old-2") });
    // Four rows: the two Smiths plus the two without a person; neither refused attempt left a row.
    EXPECT_EQ(run(QStringLiteral("SELECT COUNT(*) FROM Employees")).valueAt(0, 0).toInt(), 4);

    // The clerk's reading of an employee, with and without a person.
    const Recordset names = run(QStringLiteral("SELECT Employee FROM vw_Evd_Employees ORDER BY Employee"));
    QStringList read;
    for (int row = 0; row < names.recordCount(); ++row)
        read << names.valueAt(row, 0).toString();
    // A person's employee reads "Last, First (payroll)" and one without a person reads the bare
    // payroll number. Sorting puts John before Mary, then old-1 and old-2.
    EXPECT_EQ(read,
        QStringList({ QStringLiteral("Smith, John (ab-200)"), QStringLiteral("Smith, Mary (ab-100)"),
            QStringLiteral("old-1"), QStringLiteral("old-2") }));
}

TEST_P(PeopleDatabase, LikeCriteriaMatchFromTheStartWithTheUsersWildcards)
{
    const int smith = person(QStringLiteral("John"), QStringLiteral("Smith"));
    const int smyth = person(QStringLiteral("Jane"), QStringLiteral("Smyth"));
    const int osmith = person(QStringLiteral("Ann"), QStringLiteral("Osmith"));
    const int percent = person(QStringLiteral("Al"), QStringLiteral("50%Off"));
    // One statement inserts both employees, so they take consecutive identities: PR-7 belongs to
    // John Smith and PRX7 to Jane Smyth.
    run(QStringLiteral("INSERT INTO Employees (Person_ID, Payroll_Number) VALUES (?, 'PR-7'), (?, 'PRX7')"),
        { smith, smyth });
    const int us = country("US");
    run(QStringLiteral("INSERT INTO Addresses (Country_ID, Street_Address_1, City) VALUES (?, '1 Elm St', 'Salem'), "
                       "(?, '2 Oak St', 'Salt Lake City')"),
        { us, us });
    run(QStringLiteral("INSERT INTO Telephones (Country_ID, Telephone_Area_Code, Telephone_Number) VALUES "
                       "(?, '217', '5550100'), (?, '312', '5550199')"),
        { us, us });
    const int elm = run(QStringLiteral("SELECT Address_ID FROM Addresses WHERE City = 'Salem'")).valueAt(0, 0).toInt();
    // Both addresses come from one multi-row insert, so Oak Street is assumed to have the identity
    // right after Salem's.
    const int oak = elm + 1;
    // MIN(Telephone_ID) is the Springfield row only while Telephones starts empty in this test;
    // Chicago is then the next identity.
    const int springfield = run(QStringLiteral("SELECT MIN(Telephone_ID) FROM Telephones")).valueAt(0, 0).toInt();
    const int chicago = springfield + 1;

    struct Case {
        const char* call;
        QSet<int> expected;
    };
    // Each search matches from the start of the column, ignores letter case, and keeps the user's
    // own % and _ wildcards. For example, 'smi' finds Smith but not Osmith, 'mith' finds nothing
    // because no leading % is added, and '%smith' finds both. The C++ '50\\%o' reaches SQL as
    // 50\%o, an escaped literal percent that matches "50%Off". Employee searches list positions 1
    // and 2 instead of identities; these are mapped below.
    const Case cases[] = {
        { "EXEC usp_Evd_Search_People_All @Last_Name = 'smi'", { smith } },
        { "EXEC usp_Evd_Search_People_All @Last_Name = 'Sm_th'", { smith, smyth } },
        { "EXEC usp_Evd_Search_People_All @Last_Name = '%smith'", { smith, osmith } },
        { "EXEC usp_Evd_Search_People_All @Last_Name = 'mith'", {} },
        { "EXEC usp_Evd_Search_People_All @Last_Name = '50%'", { percent } },
        { "EXEC usp_Evd_Search_People_All @Last_Name = '50\\%o'", { percent } },
        { "EXEC usp_Evd_Search_People_All @Last_Name = '50\\%x'", {} },
        { "EXEC usp_Evd_Search_People_All @First_Name = 'ja', @Last_Name = 'SM'", { smyth } },
        { "EXEC usp_Evd_Search_People_All @First_Name = 'J', @Last_Name = 'Sm'", { smith, smyth } },
        { "EXEC usp_Evd_Search_People_All ", { smith, smyth, osmith, percent } },
        { "EXEC usp_Evd_Search_Employees_All @Payroll_Number = 'pr-'", { 1 } },
        { "EXEC usp_Evd_Search_Employees_All @Payroll_Number = 'PR_7'", { 1, 2 } },
        { "EXEC usp_Evd_Search_Employees_All @Last_Name = 'smy'", { 2 } },
        { "EXEC usp_Evd_Search_Addresses_All @City = 'sal'", { elm, oak } },
        { "EXEC usp_Evd_Search_Addresses_All @City = 'Sal_m'", { elm } },
        { "EXEC usp_Evd_Search_Addresses_All @Street_Address_1 = '%St', @City = 'Salt'", { oak } },
        { "EXEC usp_Evd_Search_Addresses_All @Street_Address_1 = '2', @City = 'S'", { oak } },
        { "EXEC usp_Evd_Search_Addresses_All @Street_Address_1 = '1', @Street_Address_2 = '1', @City = 'S'", {} },
        { "EXEC usp_Evd_Search_Telephones_All @Telephone_Number = '555%99'", { chicago } },
        { "EXEC usp_Evd_Search_Telephones_All @Telephone_Area_Code = '2_7'", { springfield } },
        { "EXEC usp_Evd_Search_Telephones_All @Telephone_Number = '55501', @Telephone_Area_Code = '3'", { chicago } },
    };
    // Reads both Employee_IDs directly so that the positions in the employee cases can be turned
    // into real identities.
    const QSet<int> employees = listed(QStringLiteral("SELECT Employee_ID FROM Employees ORDER BY Employee_ID"));
    ASSERT_EQ(employees.size(), 2);
    // The lowest identity is position 1, the PR-7 employee (Smith), given the single insert above.
    const int firstEmployee = *std::min_element(employees.begin(), employees.end());
    for (const Case& c : cases) {
        QSet<int> expected = c.expected;
        // Only employee searches carry positions. For example, with firstEmployee 7, the set {1,
        // 2} becomes {7, 8}, and {2} becomes {8}.
        if (QByteArray(c.call).contains("Employees")) {
            expected.clear();
            for (int n : c.expected)
                expected.insert(firstEmployee + n - 1);
        }
        // Streaming the call text labels a failing case with the search that produced it.
        EXPECT_EQ(listed(QString::fromLatin1(c.call)), expected) << c.call;
    }
    // None of the searches may have raised a message box through the recorder.
    EXPECT_TRUE(Prompts().boxes.empty());
}

// Each default column comes from the user's own row when set, else from the database's row.
TEST_P(PeopleDatabase, DefaultGeographyFromTheUserThenTheDatabase)
{
    const int us = country("US");
    const int ca = country("CA");
    const int illinois
        = run(QStringLiteral("SELECT State_ID FROM States WHERE State_Name = 'Illinois'")).valueAt(0, 0).toInt();
    // Sets the current login's own defaults in its DB_Users row, chosen by SUSER_NAME().
    const QString me
        = QStringLiteral("UPDATE DB_Users SET DB_User_Default_Country_ID = ?, DB_User_Default_State_ID = ?, "
                         "DB_User_Default_City = ?, DB_User_Default_Area_Code = ? WHERE DB_User_Name = SUSER_NAME()");
    // Sets the database-wide defaults in the DB_App_Options row of the current database, chosen by
    // DB_NAME().
    const QString database
        = QStringLiteral("UPDATE DB_App_Options SET DB_Default_Country_ID = ?, DB_Default_State_ID = ?, "
                         "DB_Default_City = ?, DB_Default_Area_Code = ? WHERE DB_Database_Code = DB_NAME()");
    // Reads the four defaults from the first row and writes a NULL as the text "NULL", so a null
    // stays distinct from an empty string. No row at all gives an empty list.
    const auto geography = [] {
        RecordsetRead rows = OpenRecordset(QStringLiteral("EXEC usp_Evd_Get_Default_Geography"), false);
        QStringList values;
        if (!rows.failed() && rows->recordCount() > 0)
            for (int column = 0; column < 4; ++column)
                values << (rows->valueAt(0, column).isNull() ? QStringLiteral("NULL")
                                                             : rows->valueAt(0, column).toString());
        return values;
    };

    // With only the database's row filled, all four defaults come from it.
    run(database, { us, illinois, QStringLiteral("Springfield"), QStringLiteral("217") });
    const QString usText = QString::number(us), caText = QString::number(ca), illinoisText = QString::number(illinois);
    EXPECT_EQ(geography(), QStringList({ usText, illinoisText, QStringLiteral("Springfield"), QStringLiteral("217") }));

    // The user's country and city win. The NULL state and the blank "  " area code count as unset,
    // so Illinois and 217 still come from the database row.
    run(me, { ca, QVariant(), QStringLiteral("Toronto"), QStringLiteral("  ") });
    EXPECT_EQ(geography(), QStringList({ caText, illinoisText, QStringLiteral("Toronto"), QStringLiteral("217") }));

    // A country that no longer exists is no default at all, not the database's.
    const int gone = insertCountry();
    // The user's row points only at the country that is deleted next; its other columns are NULL
    // and fall back to the database row.
    run(me, { gone, QVariant(), QVariant(), QVariant() });
    run(QStringLiteral("DELETE FROM Countries WHERE Country_ID = ?"), { gone });
    EXPECT_EQ(geography(),
        QStringList({ QStringLiteral("NULL"), illinoisText, QStringLiteral("Springfield"), QStringLiteral("217") }));

    // Neither row: no row at all, so every default stays empty.
    run(QStringLiteral("DELETE FROM DB_App_Options WHERE DB_Database_Code = DB_NAME()"));
    // Even with the database row gone, the user's own row still yields a row of four columns.
    EXPECT_EQ(geography().size(), 4);
    // Another administrator stays: the database keeps one who can log on.
    if (GetParam() == Engine::SQLite)
        run(QStringLiteral("INSERT INTO DB_Logins (Login_Name, Password_Hash, OS_Account) VALUES ('keeper', NULL, 0)"));
    run(QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Sys_Admin) VALUES ('keeper', 1)"));
    // Deleting the current user's row leaves neither source of defaults.
    run(QStringLiteral("DELETE FROM DB_Users WHERE DB_User_Name = SUSER_NAME()"));
    EXPECT_TRUE(geography().isEmpty());
}

TEST_P(PeopleDatabase, MapPagesCarryTheAddressPercentEncoded)
{
    const int us = country("US");
    const int illinois
        = run(QStringLiteral("SELECT State_ID FROM States WHERE State_Name = 'Illinois'")).valueAt(0, 0).toInt();
    // The street holds an apostrophe, an ampersand and double quotes, and the city holds a
    // non-ASCII letter; Street_Address_2 is NULL.
    run(QStringLiteral("INSERT INTO Addresses (Country_ID, Street_Address_1, Street_Address_2, City, State_ID, ZIP) "
                       "VALUES (?, ?, NULL, ?, ?, '60601')"),
        { us, QStringLiteral("12 O'Hare & \"Sons\" Rd"), QStringLiteral("Zürich"), illinois });
    const int address = run(QStringLiteral("SELECT MAX(Address_ID) FROM Addresses")).valueAt(0, 0).toInt();
    // The expected text joins street, city, state abbreviation, ZIP and country name with ", ",
    // skips the NULL second street line, and percent-encodes everything. For example, a space
    // becomes %20, a comma %2C, and ü becomes its two UTF-8 bytes, %C3%BC.
    const QString encoded = QStringLiteral(
        "12%20O%27Hare%20%26%20%22Sons%22%20Rd%2C%20Z%C3%BCrich%2C%20IL%2C%2060601%2C%20United%20States");

    const auto page = [](const QString& call) {
        const SqlValue url = GetSQLValue(call);
        return url.found() ? url.value().toString() : QStringLiteral("<none>");
    };
    EXPECT_EQ(page(QStringLiteral("EXEC usp_Evd_URL_Map_Yahoo @Address_ID = %1").arg(address)),
        QStringLiteral("https://search.yahoo.com/local/s?p=") + encoded);
    EXPECT_EQ(page(QStringLiteral("EXEC usp_Evd_URL_Map_MapQuest @Address_ID = %1").arg(address)),
        QStringLiteral("https://www.mapquest.com/search/results?query=") + encoded);

    // The pattern is the database's: an administrator may point it elsewhere.
    run(QStringLiteral("UPDATE DB_Setting_Defaults SET DB_Setting_Value = 'https://maps.example/?q={Address}&z=1' "
                       "WHERE DB_Setting_Name = 'DB_URL_Map_Yahoo'"));
    EXPECT_EQ(page(QStringLiteral("EXEC usp_Evd_URL_Map_Yahoo @Address_ID = %1").arg(address)),
        QStringLiteral("https://maps.example/?q=") + encoded + QStringLiteral("&z=1"));
    EXPECT_TRUE(Prompts().boxes.empty());

    // An address deleted meanwhile gives no row, so the window has nothing to show.
    run(QStringLiteral("DELETE FROM Addresses WHERE Address_ID = ?"), { address });
    EXPECT_EQ(
        page(QStringLiteral("EXEC usp_Evd_URL_Map_MapQuest @Address_ID = %1").arg(address)), QStringLiteral("<none>"));
}

// A clerk, not an administrator, works with the new tables, the employees' view and the map
// procedures as the windows do; on a server every one of them needs its own grant.
TEST_P(PeopleDatabase, AClerkReadsAndWritesPeopleThroughTheProcedures)
{
    // The process id makes the login name differ between test processes that share a server.
    const QString clerk = QStringLiteral("people_clerk_%1").arg(QCoreApplication::applicationPid());
    m_database->createLogin(clerk, QStringLiteral("Clerk1"));
    // From here on, every helper and OpenRecordset or GetSQLValue call runs as the clerk, so each
    // table, view and procedure below needs its grant.
    SetDBConnection(m_database->connect(Credentials { false, clerk, QStringLiteral("Clerk1") }));

    const int ada = person(QStringLiteral("Ada"), QStringLiteral("Lane"));
    run(QStringLiteral("INSERT INTO Employees (Person_ID, Payroll_Number) VALUES (?, 'L-1')"), { ada });
    run(QStringLiteral("INSERT INTO Addresses (Country_ID, Street_Address_1, City) VALUES (?, '1 Elm St', 'Salem')"),
        { country("US") });
    run(QStringLiteral(
            "INSERT INTO Telephones (Country_ID, Telephone_Area_Code, Telephone_Number) VALUES (?, '1', '2')"),
        { country("US") });
    // The picker's display text is its second column: "Last, First (payroll)" for an employee, and
    // the area code in parentheses for a telephone.
    EXPECT_EQ(pickerText(QStringLiteral("EXEC usp_Evd_DropDown_Employees")), QStringLiteral("Lane, Ada (L-1)"));
    EXPECT_EQ(pickerText(QStringLiteral("EXEC usp_Evd_DropDown_People")), QStringLiteral("Lane, Ada"));
    EXPECT_EQ(pickerText(QStringLiteral("EXEC usp_Evd_DropDown_Addresses")), QStringLiteral("1 Elm St, Salem"));
    EXPECT_EQ(pickerText(QStringLiteral("EXEC usp_Evd_DropDown_Telephones")), QStringLiteral("(1) 2"));
    // Only checks that the clerk may call the procedure and gets a value back, not what the
    // defaults are.
    EXPECT_TRUE(GetSQLValue(QStringLiteral("EXEC usp_Evd_Get_Default_Geography")).found());
    const int address = run(QStringLiteral("SELECT MAX(Address_ID) FROM Addresses")).valueAt(0, 0).toInt();
    // The clerk's Yahoo page must end with the encoded "1 Elm St, Salem, United States", showing
    // that the NULL state and ZIP were left out.
    EXPECT_TRUE(GetSQLValue(QStringLiteral("EXEC usp_Evd_URL_Map_Yahoo @Address_ID = %1").arg(address))
                    .value()
                    .toString()
                    .endsWith(QStringLiteral("1%20Elm%20St%2C%20Salem%2C%20United%20States")));
    EXPECT_TRUE(Prompts().boxes.empty());
}

// One suite instance per engine returned by TestEngines(), each named through EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, PeopleDatabase, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
