/*
 * Tests of the database layer, run once for each engine that TestEngines() yields, with every
 * dialog caught by the prompt recorder, so a test checks the recorded boxes' text and title
 * instead of showing them. The DatabaseLayer fixture works on the connection that DatabaseTest
 * opens and adds a scratch Gadgets table to it. The LogOn fixture builds its own TestDatabase,
 * makes it current, creates a login unique to the process and, on teardown, closes the connection
 * before dropping the database and the list. The password rule and the embedded login creation are
 * tested outside both fixtures, against SQLite only.
 */
#include "core/Actions.h"
#include "core/AppError.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/DatabaseList.h"
#include "core/LoginAdministration.h"
#include "core/Logins.h"
#include "support/PromptRecorder.h"
#include "core/RegistrySettings.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDate>

#include <gtest/gtest.h>

namespace {

// Each test starts on a fresh database from DatabaseTest, with no recorded boxes, no recorded
// terminations and an empty Gadgets table.
class DatabaseLayer : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skipped engine or a failed base setup has no usable connection, so the table is not
        // created and the test body is skipped or already failed.
        if (IsSkipped() || HasFailure())
            return;
        // Clearing here means every box count in a test covers only that test's own dialogs.
        Prompts().clear();
        Terminations() = {};
        // ASSERT inside SetUp stops the test at once if the table cannot be made.
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("CREATE TABLE Gadgets (Gadget_ID INTEGER PRIMARY KEY, Gadget_Name VARCHAR(50))")));
    }

    // Gives -1 when the read found no row or failed. COUNT(*) on an existing table always gives a
    // row, so -1 here signals a missing table or a failed query, not an empty one.
    long long count(const QString& table)
    {
        const SqlValue rows = GetSQLValue(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return rows.found() ? rows.value().toLongLong() : -1;
    }
};

// Three outcomes are kept apart: no row (id 99), a row whose value is NULL (id 2), and a text
// value that comes back trimmed at both ends ('  padded  ' becomes "padded").
TEST_P(DatabaseLayer, GetSQLValueTellsNoRowFromNullAndTrimsText)
{
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO Gadgets (Gadget_ID, Gadget_Name) VALUES (1, '  padded  ')")));
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO Gadgets (Gadget_ID, Gadget_Name) VALUES (2, NULL)")));

    const SqlValue none = GetSQLValue(QStringLiteral("SELECT Gadget_Name FROM Gadgets WHERE Gadget_ID = 99"));
    EXPECT_TRUE(none.noRow());
    EXPECT_FALSE(none.failed());
    const auto null = GetSQLValue(QStringLiteral("SELECT Gadget_Name FROM Gadgets WHERE Gadget_ID = 2"));
    ASSERT_TRUE(null.found());
    EXPECT_TRUE(null.value().isNull());
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT Gadget_Name FROM Gadgets WHERE Gadget_ID = 1")).value().toString(),
        QStringLiteral("padded"));
    // Neither a missing row nor a NULL counts as an error, so no dialog is shown.
    EXPECT_TRUE(Prompts().boxes.empty());
}

// A read that failed is told apart from one that found no row, by every read routine, and anyone
// watching for a failed read (a save's checks) sees it.
TEST_P(DatabaseLayer, AFailingQueryIsReportedOnceAsOpenRecordset)
{
    // The watch reports, through failed(), whether any read failed while it was alive.
    ReadFailureWatch reads;
    const SqlValue value = GetSQLValue(QStringLiteral("SELECT Missing_Column FROM Gadgets"));
    EXPECT_TRUE(value.failed());
    EXPECT_FALSE(value.noRow());
    EXPECT_FALSE(value.found());
    EXPECT_TRUE(reads.failed());
    // One failure gives exactly one box, headed "Unable to Open Recordset" and a blank line, with
    // the engine's text after it.
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes[0].text.startsWith(QStringLiteral("Unable to Open Recordset\r\n\r\n")));
    EXPECT_EQ(Prompts().boxes[0].title, QStringLiteral("Error"));
}

TEST_P(DatabaseLayer, ARecordsetReadTellsNoRowsFromAFailure)
{
    ReadFailureWatch reads;
    // Parameters go as name and value pairs. An unknown form name yields an empty result, which is
    // neither a failure nor seen by the watch.
    const RecordsetRead none = CallProcedure(QStringLiteral("usp_DB_Form_Size_Load"),
        { { QStringLiteral("DB_App_Form_Name"), QStringLiteral("frmNoSuchWindow") } });
    EXPECT_FALSE(none.failed());
    EXPECT_TRUE(none.noRow());
    EXPECT_FALSE(reads.failed());
    // The recorder is given Yes as the reply to the next dialog, which the failing OpenRecordset
    // below raises.
    Prompts().answer(MsgBox::Yes);
    const RecordsetRead failed = OpenRecordset(QStringLiteral("SELECT Missing_Column FROM Gadgets"));
    EXPECT_TRUE(failed.failed());
    EXPECT_FALSE(failed.noRow());
    EXPECT_FALSE(failed.found());
    EXPECT_TRUE(reads.failed());
}

TEST_P(DatabaseLayer, OpenRecordsetOfACommandWithoutRowsShowsTheErrorDialog)
{
    Prompts().answer(MsgBox::Yes);
    // A statement that returns no rows cannot be opened as a recordset, so it is a failure with
    // its own message; the Yes reply must not cause a termination.
    EXPECT_TRUE(OpenRecordset(QStringLiteral("UPDATE Gadgets SET Gadget_Name = 'x'")).failed());
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes[0].text.startsWith(QStringLiteral("Recordset is closed\r\nMessage: Make sure you open stored "
                                                                   "procedures Forward Only.")));
    EXPECT_EQ(Terminations().calls, 0);
    EXPECT_EQ(DBConnection()->commandTimeout(), 480);
}

TEST_P(DatabaseLayer, ExecuteInTransactionRollsBackAFailedUnit)
{
    // Three values for two columns make the statement fail. The unit is rolled back, one box is
    // shown, and no transaction is left open.
    EXPECT_FALSE(Act_ExecuteSQLTrans(QStringLiteral("INSERT INTO Gadgets (Gadget_ID, Gadget_Name) VALUES (1, 'a', 'extra')")));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes[0].text.startsWith(QStringLiteral("Unable to Execute SQL With Transaction\r\n\r\n")));
    EXPECT_FALSE(InTransaction());
    // The same insert done right then commits, and the count of 1 shows the failed attempt left no
    // row behind.
    EXPECT_TRUE(Act_ExecuteSQLTrans(QStringLiteral("INSERT INTO Gadgets (Gadget_ID, Gadget_Name) VALUES (1, 'a')")));
    EXPECT_EQ(count(QStringLiteral("Gadgets")), 1);
}

TEST_P(DatabaseLayer, NestedTransactionsCommitOnlyAtTheOutermostLevel)
{
    // An outer transaction is begun by hand, so the inner Act_ExecuteSQLTrans is nested and must
    // leave the commit to the outer level.
    DBBeginTrans();
    ASSERT_TRUE(Act_ExecuteSQLTrans(QStringLiteral("INSERT INTO Gadgets (Gadget_ID, Gadget_Name) VALUES (1, 'inner')")));
    EXPECT_TRUE(InTransaction()) << "the inner unit must not commit the outer one";
    // Rolling back the outer level also removes the row that the inner unit wrote, giving a count
    // of 0.
    DBRollbackTrans();
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(count(QStringLiteral("Gadgets")), 0);
}

TEST_P(DatabaseLayer, AnInnerFailureRollsTheWholeUnitBack)
{
    DBBeginTrans();
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO Gadgets (Gadget_ID, Gadget_Name) VALUES (1, 'outer')")));
    // Gadget_ID 1 is already used by the outer row, so this inner unit fails.
    EXPECT_FALSE(Act_ExecuteSQLTrans(QStringLiteral("INSERT INTO Gadgets (Gadget_ID) VALUES (1)")));
    // The outer unit can no longer commit what the inner failure spoilt.
    EXPECT_FALSE(Act_ExecuteSQL(QStringLiteral("INSERT INTO Gadgets (Gadget_ID, Gadget_Name) VALUES (2, 'later')")));
    // Committing a spoilt unit throws AppError and still ends the transaction. The count of 0
    // shows the outer row was rolled back too.
    EXPECT_THROW(DBCommitTrans(), AppError);
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(count(QStringLiteral("Gadgets")), 0);
}

TEST_P(DatabaseLayer, TransactionScopeRollsBackWhenLeftByAnException)
{
    try {
        // The scope opens a transaction. Leaving it by the exception below must roll the insert
        // back, and the count of 0 proves it.
        TransactionScope unit;
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO Gadgets (Gadget_ID, Gadget_Name) VALUES (1, 'a')")));
        throw AppError(ErrToReport, QStringLiteral("stop"));
    } catch (const AppError&) {
    }
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(count(QStringLiteral("Gadgets")), 0);
}

TEST_P(DatabaseLayer, ProcedureCallsAreCheckedAgainstTheCatalogue)
{
    // Each case pairs a statement with the exact message expected after the "Unable to Execute
    // SQL" header. The texts must be the same on every engine: unknown procedure, unknown
    // parameter, bad conversion, too many positional values, and a parameter given both by
    // position and by name.
    const std::vector<std::pair<QString, QString>> cases = {
        { QStringLiteral("EXEC usp_Nowhere @A = 1"), QStringLiteral("Could not find stored procedure 'usp_Nowhere'.") },
        { QStringLiteral("EXEC usp_DB_Setting_Get @Setting = 'x'"),
          QStringLiteral("@Setting is not a parameter for procedure usp_DB_Setting_Get.") },
        { QStringLiteral("EXEC usp_DB_Form_Size_Save @DB_App_Form_Name = 'frmX', @DB_Width_Twips = 'wide'"),
          QStringLiteral("Conversion failed when converting the varchar value 'wide' to data type int.") },
        // Positional values: the procedure must exist, and they take the parameters in order.
        { QStringLiteral("EXEC usp_Nowhere 7"), QStringLiteral("Could not find stored procedure 'usp_Nowhere'.") },
        { QStringLiteral("EXEC usp_DB_Setting_Get 'a', 'b'"),
          QStringLiteral("Procedure or function usp_DB_Setting_Get has too many arguments specified.") },
        { QStringLiteral("EXEC usp_DB_Setting_Save 'a', @Setting_Name = 'b'"),
          QStringLiteral("Parameter '@Setting_Name' was supplied multiple times.") },
    };
    for (const auto& [sql, message] : cases) {
        // Cleared per case, so the size check counts only this statement's box.
        Prompts().clear();
        EXPECT_FALSE(Act_ExecuteSQL(sql));
        ASSERT_EQ(Prompts().boxes.size(), 1u) << qPrintable(sql);
        EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("Unable to Execute SQL\r\n\r\n") + message);
    }
}

TEST_P(DatabaseLayer, PositionalValuesTakeTheDeclaredParameterOrder)
{
    // The positional 'DefaultFolder' binds to the first declared parameter, and the named value
    // binds by name. In SQL the doubled quote in 'O''Brien' is one quote, so the value reads back
    // as O'Brien.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("EXEC usp_DB_Setting_Save 'DefaultFolder', @Setting_Value = 'O''Brien'")));
    const SqlValue value = GetSQLValue(QStringLiteral("EXEC usp_DB_Setting_Get 'DefaultFolder'"));
    ASSERT_TRUE(value.found());
    EXPECT_EQ(value.value().toString(), QStringLiteral("O'Brien"));
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(DatabaseLayer, InjectedTextInAnArgumentIsOnlyAValue)
{
    // The text closes a quoted literal and appends a second statement. Passed as an argument, it
    // must be stored and read back unchanged.
    const QString attack = QStringLiteral("x'); DROP TABLE Gadgets; --");
    ASSERT_TRUE(Act_SaveSettingDB(QStringLiteral("DefaultFolder"), attack));
    QVariant value;
    ASSERT_TRUE(Act_GetSettingDB(QStringLiteral("DefaultFolder"), value));
    EXPECT_EQ(value.toString(), attack);
    // A count of 0 rather than -1 shows that the Gadgets table still exists.
    EXPECT_EQ(count(QStringLiteral("Gadgets")), 0); // the table is still there
}

TEST_P(DatabaseLayer, SettingsComeBackUnwrapped)
{
    // A setting name, the value saved under it, and the string expected when it is read back.
    struct Case {
        QString name;
        QVariant saved;
        QString read;
    };
    // Booleans read back as "1" and "0", and numbers as their digits. Text is trimmed at the ends,
    // but inner quotes stay as they are. A name outside the list of known settings can be saved,
    // even with an empty value, and read back as empty.
    const std::vector<Case> cases = {
        { QStringLiteral("DB_Show_Toolbar"), true, QStringLiteral("1") },
        { QStringLiteral("DB_Show_Status_Bar"), false, QStringLiteral("0") },
        { QStringLiteral("DB_Query_Timeout"), 30, QStringLiteral("30") },
        { QStringLiteral("DefaultFolder"), QStringLiteral("  /home/clerk/My Files  "), QStringLiteral("/home/clerk/My Files") },
        { QStringLiteral("DB_Replace_Text_Extensions"), QStringLiteral("O'Brien's 'quoted'"), QStringLiteral("O'Brien's 'quoted'") },
        { QStringLiteral("A_New_Setting"), QStringLiteral(""), QStringLiteral("") },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Act_SaveSettingDB(c.name, c.saved)) << qPrintable(c.name);
        QVariant value;
        ASSERT_TRUE(Act_GetSettingDB(c.name, value)) << qPrintable(c.name);
        EXPECT_EQ(value.toString(), c.read) << qPrintable(c.name);
    }
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(DatabaseLayer, AnUnknownSettingIsReportedAndLeavesTheValueAlone)
{
    // The value is preset so that the test can show a failed read leaves it unchanged.
    QVariant value(QStringLiteral("untouched"));
    EXPECT_FALSE(Act_GetSettingDB(QStringLiteral("No_Such_Setting"), value));
    EXPECT_EQ(value.toString(), QStringLiteral("untouched"));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    // The message names the missing setting between angle brackets, after the usual header and
    // blank line.
    EXPECT_EQ(Prompts().boxes[0].text,
              QStringLiteral("Unable to Get Settings From the Database\r\n\r\nCannot find Setting <No_Such_Setting>"));
}

TEST_P(DatabaseLayer, EveryNamedSettingHasADefault)
{
    // None of these names is saved first, so each read succeeds only if the setting has a default
    // value.
    for (const char* name : { "DB_Show_Toolbar", "DB_Show_Status_Bar", "DB_Show_GoTo_Navigator", "DB_Show_Open_Windows_Navigator",
                              "DB_Navigators_On_Left", "DB_Navigators_Width", "DB_Horiz_Div_Y", "DB_Background_Color",
                              "DB_Prompt_Database_Switch", "DB_Query_Timeout", "DefaultFolder", "DB_Item_File_Init_Folder",
                              "DB_Rename_Files_Folder", "DB_Replace_Text_Folder", "DB_Replace_Text_Extensions",
                              "DB_Rename_Files_Include_Sub_Folders", "DB_Replace_Text_Include_Sub_Folders",
                              "DB_Item_File_Preview" }) {
        QVariant value;
        EXPECT_TRUE(Act_GetSettingDB(QString::fromLatin1(name), value)) << name;
    }
}

TEST_P(DatabaseLayer, ResultColumnsCarryTheSameLogicalTypesOnBothEngines)
{
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO Employees (Payroll_Number) VALUES ('P-1')")));
    std::unique_ptr<Recordset> rs;
    // The stored table name is compared with lowercase 'db_users', so one row comes back only if
    // names compare without regard to case.
    ASSERT_TRUE(Act_OpenRecordset(rs, QStringLiteral("SELECT DB_Table_ID, DB_Table_Name, DB_Default_Permission FROM DB_Tables "
                                                     "WHERE DB_Table_Name = 'db_users'")));
    ASSERT_EQ(rs->recordCount(), 1) << "names compare without regard to case";
    EXPECT_EQ(rs->fieldType(0), ColumnType::Integer);
    EXPECT_EQ(rs->fieldType(1), ColumnType::Text);
    EXPECT_EQ(rs->fieldType(2), ColumnType::Boolean);
    // Field names are looked up without regard to case, and a Boolean column yields a QVariant of
    // type Bool on every engine.
    EXPECT_EQ(rs->value(QStringLiteral("db_default_permission")).typeId(), QMetaType::Bool);

    // The signature procedure gives a Time column of DateTime type, holding today's date, and a
    // User column equal to the logged-on user.
    ASSERT_TRUE(Act_OpenRecordset(rs, QStringLiteral("EXEC usp_DB_Rep_Signature")));
    EXPECT_EQ(rs->fieldType(rs->fieldIndex(QStringLiteral("Time"))), ColumnType::DateTime);
    EXPECT_EQ(rs->value(QStringLiteral("Time")).toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(rs->value(QStringLiteral("User")).toString(), UserName());
}

TEST_P(DatabaseLayer, SeveralResultSetsAreWalkedInOrder)
{
    // The start-up check answers with one result set.
    std::unique_ptr<Recordset> rs;
    // nextRecordset() returns false when no further result set follows, and the recordset is then
    // closed.
    ASSERT_TRUE(Act_OpenRecordset(rs, QStringLiteral("EXEC usp_DB_Check_User_On_Start")));
    EXPECT_EQ(rs->resultSetCount(), 1);
    EXPECT_EQ(rs->value(0).toInt(), 1) << "the first administrator's record is complete";
    EXPECT_FALSE(rs->nextRecordset());
    EXPECT_FALSE(rs->isOpen());
}

TEST_P(DatabaseLayer, TheChangeLogKeepsInsertUpdateAndDeleteOfARecord)
{
    // Three changes to the same record, Employee_ID 7. The history procedure must return them as
    // three rows, in the order they happened.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO Employees (Employee_ID, Payroll_Number) VALUES (7, 'P-7')")));
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("UPDATE Employees SET Payroll_Number = 'P-8' WHERE Employee_ID = 7")));
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("DELETE FROM Employees WHERE Employee_ID = 7")));
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(Act_OpenRecordset(rs, QStringLiteral("EXEC usp_DB_Search_Record_History @DB_Table_Name = 'Employees', @DB_PK = 7")));
    ASSERT_EQ(rs->recordCount(), 3);
    const QStringList operations { QStringLiteral("Insert"), QStringLiteral("Update"), QStringLiteral("Delete") };
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rs->valueAt(row, rs->fieldIndex(QStringLiteral("Operation"))).toString(), operations[row]);
        // User names are compared in lower case, because the engines may report them in another
        // case.
        EXPECT_EQ(rs->valueAt(row, rs->fieldIndex(QStringLiteral("User"))).toString().toLower(), UserName().toLower());
    }
    // The update row keeps the old payroll number in Old Values and the new one in New Values. The
    // delete row has a NULL New Values.
    EXPECT_TRUE(rs->valueAt(1, rs->fieldIndex(QStringLiteral("Old Values"))).toString().contains(QStringLiteral("P-7")));
    EXPECT_TRUE(rs->valueAt(1, rs->fieldIndex(QStringLiteral("New Values"))).toString().contains(QStringLiteral("P-8")));
    EXPECT_TRUE(rs->isNullAt(2, rs->fieldIndex(QStringLiteral("New Values"))));
}

TEST_P(DatabaseLayer, PermissionsComeFromAdministratorThenOwnRowThenDefault)
{
    // Maps an empty result to the string "no row", so it can be compared as a QVariant and told
    // apart from a false permission.
    auto permission = [](const QString& sql) {
        const SqlValue value = GetSQLValue(sql);
        return value.found() ? value.value() : QVariant(QStringLiteral("no row"));
    };
    const QString action = QStringLiteral("EXEC usp_DB_Get_DB_Action_Permission @DB_Action_Code = 'RenameFiles'");
    const QString report = QStringLiteral("EXEC usp_DB_Get_DB_Report_Permission @DB_Report_Code = 'AllTables'");
    const QString table = QStringLiteral("EXEC usp_DB_Get_DB_Table_Permission @DB_Table_Action_Name = 'View', @DB_Table_Name = 'DB_Users'");
    // The user's own rows: Rename Files permitted, All Tables refused. An administrator may do
    // everything whatever they say.
    const QString me = QStringLiteral("(SELECT DB_User_ID FROM DB_Users WHERE DB_User_Name = SUSER_NAME())");
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO DB_Action_Permissions (DB_User_ID, DB_Action_ID, DB_Permission) "
                                              "SELECT %1, DB_Action_ID, 1 FROM DB_Actions WHERE DB_Action_Code = 'RenameFiles'").arg(me)));
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO DB_Report_Permissions (DB_User_ID, DB_Report_ID, DB_Permission) "
                                              "SELECT %1, DB_Report_ID, 0 FROM DB_Reports WHERE DB_Report_Code = 'AllTables'").arg(me)));
    // The fixture's user starts as administrator, so even the All Tables report refused by the
    // user's own row is permitted.
    EXPECT_EQ(permission(report), QVariant(true)) << "an administrator may do everything";
    EXPECT_EQ(permission(table), QVariant(true));

    // No administrator any more (another user keeps it): the own rows decide.
    TakeSysAdmin(*DBConnection());
    EXPECT_EQ(permission(action), QVariant(true));
    EXPECT_EQ(permission(report), QVariant(false));

    // Without them, the defaults: Rename Files refused, All Tables permitted.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("DELETE FROM DB_Action_Permissions WHERE DB_User_ID = %1").arg(me)));
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("DELETE FROM DB_Report_Permissions WHERE DB_User_ID = %1").arg(me)));
    // With the user's own rows gone, the defaults decide: Rename Files refused, All Tables
    // permitted, and View on DB_Users refused.
    EXPECT_EQ(permission(action), QVariant(false));
    EXPECT_EQ(permission(report), QVariant(true));
    EXPECT_EQ(permission(table), QVariant(false));

    // An unknown action code, or an unknown table action such as 'Fly', gives no row at all, not a
    // refusal.
    EXPECT_EQ(permission(QStringLiteral("EXEC usp_DB_Get_DB_Action_Permission @DB_Action_Code = 'Nothing'")), QVariant(QStringLiteral("no row")));
    EXPECT_EQ(permission(QStringLiteral("EXEC usp_DB_Get_DB_Table_Permission @DB_Table_Action_Name = 'Fly', @DB_Table_Name = 'DB_Users'")),
              QVariant(QStringLiteral("no row")));
}

TEST_P(DatabaseLayer, WindowSizesAndFormsComeBackPerUser)
{
    // The height is passed as the text '6000' and must convert to a number.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("EXEC usp_DB_Form_Size_Save @DB_App_Form_Name = 'frmItem', @DB_Width_Twips = 9000, "
                                              "@DB_Height_Twips = '6000'")));
    // 'FRMITEM' names the same form as 'frmItem', so this save replaces the first. The load finds
    // one row, with 9100 and 6100.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("EXEC usp_DB_Form_Size_Save @DB_App_Form_Name = 'FRMITEM', @DB_Width_Twips = 9100, "
                                              "@DB_Height_Twips = 6100")));
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(Act_OpenRecordset(rs, QStringLiteral("EXEC usp_DB_Form_Size_Load @DB_App_Form_Name = 'frmItem'")));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("DB_Width_Twips")).toInt(), 9100);
    EXPECT_EQ(rs->value(QStringLiteral("DB_Height_Twips")).toInt(), 6100);
    // The table DB_Users is mapped to the form frmUsers for showing many records.
    EXPECT_EQ(GetSQLValue(QStringLiteral("EXEC usp_DB_Multiple_Records_Form_For_Table @DB_Table_Name = 'DB_Users'"))
                  .value()
                  .toString(),
        QStringLiteral("frmUsers"));
}

TEST_P(DatabaseLayer, SampleDataLoadsOnceAndTwiceAlike)
{
    // The data is loaded, counted, and then loaded again. The counts must not change, so a second
    // load adds no duplicate rows.
    LoadSampleData(*DBConnection());
    const auto count = [](const char* table) {
        return GetSQLValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).value().toInt();
    };
    const int statuses = count("Case_Statuses");
    const int states = count("States");
    EXPECT_GT(statuses, 0);
    EXPECT_GT(states, 0);
    EXPECT_GT(count("Units"), 0) << "units hang on the unit types every database starts with";
    LoadSampleData(*DBConnection());
    EXPECT_EQ(count("Case_Statuses"), statuses);
    EXPECT_EQ(count("States"), states);
    // Blue is red 0, green 0 and blue 255, so 0 + 256 x 0 + 65536 x 255 = 16711680.
    EXPECT_EQ(
        GetSQLValue(QStringLiteral("SELECT Color_RGB_Value FROM Colors WHERE Color_Name = 'blue'")).value().toInt(),
        255 * 65536)
        << "a colour number is red + 256 x green + 65536 x blue";
}

// Each test above runs once per engine, named by EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseLayer, ::testing::ValuesIn(TestEngines()), EngineTestName);

// Log-ons: the database is not the program's connection here, each test logs on itself.
class LogOn : public ::testing::TestWithParam<Engine> {
protected:
    // An engine that cannot be reached skips the test. Otherwise a fresh database is registered as
    // current, and a login is created with a password that contains a quote.
    void SetUp() override
    {
        if (!RequireEngine(GetParam()))
            GTEST_SKIP() << "no PostgreSQL cluster is running";
        Prompts().clear();
        // The test database is made current, so OpenConnection below logs on to it.
        m_database = std::make_unique<TestDatabase>(GetParam());
        m_database->registerAsCurrent();
        // Roles belong to the whole cluster, and test processes run side by side.
        m_login = QStringLiteral("Clerk_%1").arg(QCoreApplication::applicationPid());
        // The quote in the password checks that it is passed through unchanged to login creation
        // and log-on.
        m_database->createLogin(m_login, QStringLiteral("Secret'Pass"));
        if (GetParam() == Engine::PostgreSQL) {
            // Password log-ons reach the server over TCP; the socket is for the trusted log-on.
            DBList()[0].Server = QStringLiteral("127.0.0.1:") + qEnvironmentVariable("PGPORT");
        }
    }
    // The connection is closed before its database is destroyed. Then the list is emptied and the
    // current index reset, so the next test starts clean.
    void TearDown() override
    {
        CloseConnection();
        m_database.reset();
        DBList().clear();
        CurrentDB() = 0;
    }
    std::unique_ptr<TestDatabase> m_database;
    QString m_login;
};

TEST_P(LogOn, APasswordLogOnSetsTheUserAndRemembersIt)
{
    // An empty string means success. The login is given in upper case, and the user name is then
    // compared in lower case, so a log-on name of either case reaches the same login.
    EXPECT_EQ(OpenConnection(1, false, m_login.toUpper(), QStringLiteral("Secret'Pass")), QString());
    EXPECT_EQ(UserName().toLower(), m_login.toLower());
    EXPECT_FALSE(HostName().isEmpty());
    EXPECT_FALSE(TrustedConnection());
    EXPECT_EQ(RegistrySettings::value(QStringLiteral("Options"), QStringLiteral("LastUser")), UserName());
    // After log-on the command timeout is the stored query timeout of 30.
    EXPECT_EQ(DBConnection()->commandTimeout(), 30) << "the stored query timeout applies after log-on";
}

TEST_P(LogOn, WrongPasswordsFailWithTheEnginesTextAndLeaveNoConnection)
{
    // A password differing only in case, an empty one and a wrong one all fail. Each result is the
    // header plus the engine's own text, and no connection is left open.
    for (const QString& password : { QStringLiteral("secret'pass"), QStringLiteral(""), QStringLiteral("wrong") }) {
        const QString result = OpenConnection(1, false, m_login, password);
        EXPECT_TRUE(result.startsWith(QStringLiteral("Database Log-in Failed.\r\n"))) << qPrintable(result);
        EXPECT_GT(result.size(), QStringLiteral("Database Log-in Failed.\r\n").size());
        EXPECT_EQ(DBConnection(), nullptr);
    }
}

TEST_P(LogOn, TheTrustedLogOnIsTheOperatingSystemUser)
{
    // For PostgreSQL the trusted log-on goes back to the target's own server address instead of
    // the TCP address set in SetUp.
    if (GetParam() == Engine::PostgreSQL)
        DBList()[0].Server = m_database->target().server;
    EXPECT_EQ(OpenConnection(1, true, QString(), QString()), QString());
    EXPECT_EQ(UserName().toLower(), DatabaseConnection::operatingSystemUser().toLower());
    EXPECT_TRUE(TrustedConnection());
}

TEST_P(LogOn, AnUnreachableServerOrUnknownEngineFails)
{
    // Port 1 on the local host has no PostgreSQL server. For SQLite the file lies in a folder that
    // does not exist.
    DBList()[0].Server = GetParam() == Engine::PostgreSQL ? QStringLiteral("127.0.0.1:1") : DBList()[0].Server;
    if (GetParam() == Engine::SQLite)
        DBList()[0].DatabaseName = QStringLiteral("/nonexistent-folder/none.db");
    const QString result = OpenConnection(1, false, m_login, QStringLiteral("Secret'Pass"));
    EXPECT_TRUE(result.startsWith(QStringLiteral("Database Log-in Failed.\r\n"))) << qPrintable(result);
    EXPECT_EQ(DBConnection(), nullptr);

    // An engine name that is not known fails with this exact text under the header, and no engine
    // is reached.
    DBList()[0].EngineName = QStringLiteral("Oracle");
    EXPECT_EQ(OpenConnection(1, true, QString(), QString()),
        QStringLiteral("Database Log-in Failed.\r\nUnknown database engine 'Oracle'."));
}

INSTANTIATE_TEST_SUITE_P(Engines, LogOn, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace

// The log-on window takes 4 to 30 characters without blanks (it removes them at the ends and takes
// no space key): a log-in made with any other password could never log on.
TEST(PasswordRule, IsTheLogonWindowsRule)
{
    // The two shared messages expected for blank and for non-printable characters. An empty
    // expected message means the password is accepted.
    const QString blanks = QStringLiteral("Password may not hold blanks: the Logon window cannot send them");
    const QString printable
        = QStringLiteral("Password may hold only printable characters: the Logon window cannot send others");
    // The lengths 4 and 30 are the accepted limits; 3 and the empty password fall below them, and
    // 31 and 40 go above. Blanks at either end, blanks inside, line ends and TABs all count as
    // blanks, and control characters count as non-printable.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("abcd"), QString() }, { QString(30, QLatin1Char('x')), QString() },
        { QStringLiteral("Secret'Pass"), QString() },
        { QStringLiteral("abc"), QStringLiteral("Password should be at least 4 characters long") },
        { QString(), QStringLiteral("Password should be at least 4 characters long") },
        { QString(31, QLatin1Char('x')),
            QStringLiteral("Password should be at most 30 characters long: the Logon window takes no more") },
        { QString(40, QLatin1Char('x')),
            QStringLiteral("Password should be at most 30 characters long: the Logon window takes no more") },
        { QStringLiteral(" abcd"), blanks }, { QStringLiteral("abcd "), blanks }, { QStringLiteral("ab cd"), blanks },
        { QStringLiteral("abcd\r"), blanks }, // a line end from a piped file
        { QStringLiteral("Sec\tret1"), blanks }, // a TAB moves the log-on window to its next box
        { QStringLiteral("Sec\x01ret1"), printable }, { QStringLiteral("Sec\x7Fret1"), printable },
        { QStringLiteral("Sec") + QChar(0x200B) + QStringLiteral("ret1"), printable }, // a format character
        { QStringLiteral("Gr\u00FC\u00DFe\u20AC1"), QString() }, // printable beyond ASCII is typed
    };
    // The password is printed when a case fails, so the failing input can be seen.
    for (const auto& [password, message] : cases)
        EXPECT_EQ(PasswordRuleMessage(password), message) << password.toStdString();
}

TEST(CreateLogin, RefusesWhatTheLogonWindowCannotSend)
{
    // A SQLite database of its own. The lambda counts DB_Logins rows over a fresh connection each
    // time it is called.
    TestDatabase database(Engine::SQLite);
    const auto logins = [&database] {
        return database.connect()
            ->executeStatement(QStringLiteral("SELECT COUNT(*) FROM DB_Logins"))
            .valueAt(0, 0)
            .toInt();
    };
    const int before = logins();
    // Too long, a blank at either end, and too short: each must throw before any login is written.
    for (const QString& password : { QString(40, QLatin1Char('x')), QStringLiteral(" Secret1"),
             QStringLiteral("Secret1 "), QStringLiteral("abc") }) {
        try {
            CreateEmbeddedLogin(database.target(), QStringLiteral("clerk"), password);
            ADD_FAILURE() << "accepted <" << password.toStdString() << ">";
        } catch (const AppError& error) {
            // The error text is the rule's message with a full stop added.
            EXPECT_EQ(error.description(), PasswordRuleMessage(password) + QLatin1Char('.'));
        }
    }
    // An unchanged count shows that no refused login was stored.
    EXPECT_EQ(logins(), before);

    const QString longest(30, QLatin1Char('x'));
    // A 30-character password is the longest the rule allows, so it is created and can then be
    // used to connect.
    CreateEmbeddedLogin(database.target(), QStringLiteral("clerk"), longest);
    EXPECT_NO_THROW(database.connect(Credentials { false, QStringLiteral("clerk"), longest }));
}
