// Every window of the program opened as the first of a session, new and for a stored record, over a
// room whose every table of records holds several pages of rows: no opening may read more rows of
// such a table than one page of a picker. At a room's size those tables hold hundreds of thousands
// of rows, so a picker (or anything else a window does when it opens) that reads one of them whole
// fails here, named with the window, the statement and the table.

#include "apps/ProgramWindows.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Recordset.h"
#include "core/Schema.h"
#include "core/StatementRows.h"
#include "form_framework/DataWindow.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zInfo.h"
#include "list_controls/SharedPickerLists.h"
#include "list_controls/zComboBoxText.h"
#include "support/PromptRecorder.h"
#include "support/TestDatabase.h"
#include "support/WorkArea.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSqlDriver>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>

namespace {

// The tables that grow with a room: what the clerks record, and the log of it. Reference tables,
// users and the program's own tables stay short and are read whole by design.
const QStringList& RoomTables()
{
    static const QStringList tables { QStringLiteral("Cases"), QStringLiteral("Items"), QStringLiteral("Item_Actions"),
        QStringLiteral("Item_Transfers"), QStringLiteral("Item_Locations"), QStringLiteral("People"),
        QStringLiteral("Employees"), QStringLiteral("Addresses"), QStringLiteral("Telephones"),
        QStringLiteral("Locations"), QStringLiteral("Batches"), QStringLiteral("Batch_Items"),
        QStringLiteral("Item_Models"), QStringLiteral("Case_People"), QStringLiteral("Item_Files"),
        QStringLiteral("Notifications"), QStringLiteral("DB_Change_Log") };
    return tables;
}

bool IsRoomTable(const QString& name) { return RoomTables().contains(name, Qt::CaseInsensitive); }

// A page small enough that the room below holds five pages of every table.
constexpr int kPageRows = 5;

// Copies beside the sample rows, numbered 1 to 24 by a series both engines write alike.
const QString kSeries = QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 24) ");

// Each room table's sample rows copied 24 times, references kept: every table holds at least 25
// rows, and every list a picker narrows to one parent (a person's addresses) still holds 25. The
// copies differ in what the lists are ordered by (a number, a name, a day), as a room's rows do.
const QStringList& RoomCopies()
{
    static const QStringList statements {
        QStringLiteral(
            "INSERT INTO People (First_Name, Last_Name, Gender_ID) %1SELECT p.First_Name, p.Last_Name || ' ' "
            "|| s.n, p.Gender_ID FROM People p, s"),
        QStringLiteral("INSERT INTO Addresses (Country_ID, Street_Address_1, City, State_ID, ZIP) %1SELECT "
                       "a.Country_ID, s.n || ' ' || a.Street_Address_1, a.City, a.State_ID, a.ZIP FROM Addresses a, s"),
        QStringLiteral("INSERT INTO Telephones (Country_ID, Telephone_Area_Code, Telephone_Number) %1SELECT "
                       "t.Country_ID, t.Telephone_Area_Code, t.Telephone_Number || s.n FROM Telephones t, s"),
        // An employee is one person: each copied person is one.
        QStringLiteral("INSERT INTO Employees (Payroll_Number, Person_ID) SELECT 'PAY-' || p.Person_ID, p.Person_ID "
                       "FROM People p WHERE NOT EXISTS (SELECT 1 FROM Employees e WHERE e.Person_ID = p.Person_ID)"),
        QStringLiteral("INSERT INTO Item_Models (Item_Model_Name, Parent_Item_Model_ID) %1SELECT m.Item_Model_Name "
                       "|| ' ' || s.n, m.Parent_Item_Model_ID FROM Item_Models m, s"),
        QStringLiteral(
            "INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) %1SELECT "
            "l.Location_Name || ' ' || s.n, l.Location_Code || s.n, l.Parent_Location_ID FROM Locations l, s"),
        QStringLiteral(
            "INSERT INTO Cases (Case_Date_Time, Case_Number, Crime_Class_ID, Felony_Class_ID, "
            "Default_Property_Category_ID, Default_Submitting_Employee_ID) %1SELECT ADD_DAYS(c.Case_Date_Time, s.n), "
            "c.Case_Number || '-' || s.n, c.Crime_Class_ID, c.Felony_Class_ID, "
            "c.Default_Property_Category_ID, c.Default_Submitting_Employee_ID FROM Cases c, s"),
        QStringLiteral("INSERT INTO Case_People (Case_ID, Case_Person_Type_ID, Person_ID, Address_ID) %1SELECT "
                       "c.Case_ID, c.Case_Person_Type_ID, c.Person_ID, c.Address_ID FROM Case_People c, s"),
        QStringLiteral("INSERT INTO Items (Case_ID, Item_Number, Item_Description) %1SELECT i.Case_ID, "
                       "i.Item_Number || '-' || s.n, i.Item_Description FROM Items i, s"),
        QStringLiteral(
            "INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, Batch_Type_ID) "
            "%1SELECT b.Batch_Number || '-' || s.n, ADD_DAYS(b.Created_Date_Time, s.n), b.Created_By_Employee_ID, "
            "b.Batch_Type_ID FROM Batches b, s"),
        QStringLiteral("INSERT INTO Batch_Items (Batch_ID, Item_ID, Case_ID) %1SELECT b.Batch_ID, b.Item_ID, b.Case_ID "
                       "FROM Batch_Items b, s"),
        QStringLiteral("INSERT INTO Item_Actions (Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID, "
                       "Performed_By_Employee_ID, Item_Action_Date_Time, Item_Action_Description) %1SELECT a.Item_ID, "
                       "a.Case_ID, a.Batch_ID, a.Item_Action_Type_ID, a.Performed_By_Employee_ID, "
                       "ADD_DAYS(a.Item_Action_Date_Time, s.n), a.Item_Action_Description FROM Item_Actions a, s"),
        // Every copied action's details, in the table its type names.
        QStringLiteral("INSERT INTO Item_Locations (Item_Action_ID, Location_ID) SELECT a.Item_Action_ID, "
                       "(SELECT MIN(Location_ID) FROM Locations) FROM Item_Actions a JOIN Item_Action_Types t ON "
                       "t.Item_Action_Type_ID = a.Item_Action_Type_ID WHERE t.Item_Action_Type_Code = 'STORE' AND NOT "
                       "EXISTS (SELECT 1 FROM Item_Locations x WHERE x.Item_Action_ID = a.Item_Action_ID)"),
        QStringLiteral("INSERT INTO Item_Transfers (Item_Action_ID, From_Location_ID, To_Location_ID) SELECT "
                       "a.Item_Action_ID, (SELECT MIN(Location_ID) FROM Locations), (SELECT MAX(Location_ID) FROM "
                       "Locations) FROM Item_Actions a JOIN Item_Action_Types t ON t.Item_Action_Type_ID = "
                       "a.Item_Action_Type_ID WHERE t.Item_Action_Type_Code = 'XFER' AND NOT EXISTS (SELECT 1 FROM "
                       "Item_Transfers x WHERE x.Item_Action_ID = a.Item_Action_ID)"),
        QStringLiteral("INSERT INTO DB_Files (DB_Folder_ID, DB_File_Name) %1SELECT f.DB_Folder_ID, s.n || ' ' || "
                       "f.DB_File_Name FROM DB_Files f, s"),
        QStringLiteral(
            "INSERT INTO Item_Files (Item_ID, DB_File_ID) SELECT (SELECT MIN(Item_ID) FROM Items), f.DB_File_ID "
            "FROM DB_Files f WHERE NOT EXISTS (SELECT 1 FROM Item_Files x WHERE x.DB_File_ID = f.DB_File_ID)"),
        QStringLiteral("INSERT INTO Notifications (Item_ID, Notification_Type_ID, Send_To_Person_ID, "
                       "Send_To_Address_ID) %1SELECT n.Item_ID, n.Notification_Type_ID, n.Send_To_Person_ID, "
                       "n.Send_To_Address_ID FROM Notifications n, s"),
    };
    return statements;
}

// One opening of one window: new, for edit of a stored record, or as the menu opens it.
struct Opening {
    QString window;
    QString how;
    int identity = 0; // the record for edit
};

// The rows of each room table one statement read (PostgreSQL), by table name in lower case.
using TableRows = std::map<QString, qint64>;

// One statement the engine ran while a window opened: its text, the rows it gave and, on
// PostgreSQL, the rows of each room table it read.
struct Statement {
    QString command; // the command the window sent (an EXEC text), which ran the statement
    QString text;
    int rows = 0;
    TableRows read;
};

// What the program read while one window opened. `unseen` holds what statements that gave no
// rows (and so were not seen one by one) read.
struct Reads {
    std::vector<Statement> statements;
    TableRows unseen;
};

class OpeningReads : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        Prompts().clear();
        RegisterProgramWindows();
        m_area = std::make_unique<WorkArea>();
        m_pageRows = zComboBoxText::PageRows();
        zComboBoxText::setPageRows(kPageRows);
    }

    void TearDown() override
    {
        SetStatementRowsObserver({});
        SetCommandObserver({});
        if (m_pageRows > 0)
            zComboBoxText::setPageRows(m_pageRows);
        closeAll();
        m_area.reset();
        DatabaseTest::TearDown();
    }

    void fillRoom()
    {
        LoadSampleData(owner());
        for (const QString& statement : RoomCopies())
            owner().executeStatement(statement.contains(QLatin1String("%1")) ? statement.arg(kSeries) : statement);
        // The log-in reads every table; it is given every right too, so that no window stays shut
        // for want of one.
        QStringList tables;
        const RecordsetRead names = OpenRecordset(QStringLiteral("SELECT DB_Table_Name FROM DB_Tables"));
        ASSERT_FALSE(names.failed());
        for (int row = 0; row < names->recordCount(); ++row)
            tables << names->valueAt(row, 0).toString();
        permitLogin(tables);
        for (const QString& table : RoomTables()) {
            const SqlValue rows = GetSQLValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
            ASSERT_TRUE(rows.found() && rows.value().toInt() > 4 * kPageRows) << table.toStdString();
        }
        if (GetParam() == Engine::PostgreSQL)
            sizeServerTablesAsARoom();
    }

    // The server plans for the sizes its catalogue gives: over tables of 25 rows it would rather
    // read a table whole (a scan, a hash join, a sort) than look an index up, which over a room's
    // tables it never would. The catalogue (as the schema owner, a superuser of the test cluster)
    // says each room table and its indexes hold a million rows, so the plans are a room's.
    void sizeServerTablesAsARoom()
    {
        for (const QString& table : RoomTables())
            owner().executeStatement(
                QStringLiteral("UPDATE pg_class SET reltuples = 1000000, relpages = 1 WHERE oid = to_regclass(?) "
                               "OR oid IN (SELECT indexrelid FROM pg_index WHERE indrelid = to_regclass(?))"),
                { table.toLower(), table.toLower() });
    }

    static void closeAll()
    {
        for (QWidget* window : LoadedWindows())
            UnloadWithoutQuestion(window);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every registered window's openings: a record window new and for edit of its table's newest
    // row, any other as the menu opens it.
    std::vector<Opening> openings()
    {
        std::vector<Opening> all;
        for (const QString& name : FormRegistry::names()) {
            // The web page viewer needs a page to show and a plugin of its own; it reads no table.
            if (name == QLatin1String("frmwebbrowser"))
                continue;
            DataWindow* probe = FormRegistry::create(name);
            const FormType type = probe->info()->FormType();
            const QString table = probe->info()->MainTableName();
            const QString identity = probe->info()->IdentityField();
            delete probe;
            if (type != FormType::Record) {
                all.push_back({ name, QStringLiteral("opened") });
                continue;
            }
            all.push_back({ name, QStringLiteral("new") });
            const int newest = table.isEmpty() || identity.isEmpty()
                ? 0
                : GetSQLValue(QStringLiteral("SELECT MAX(%1) FROM %2").arg(identity, table)).value().toInt();
            if (newest > 0)
                all.push_back({ name, QStringLiteral("for edit"), newest });
        }
        return all;
    }

    static DataWindow* open(const Opening& opening)
    {
        if (opening.how == QLatin1String("new"))
            return OpenFormWithParams(opening.window, 0, { QStringLiteral("Mode"), 1 });
        if (opening.identity > 0)
            return OpenFormWithParams(opening.window, opening.identity,
                { QStringLiteral("Mode"), 2, QStringLiteral("IdentityValue"), opening.identity });
        return ShowFormByName(opening.window);
    }

    // The rows each room table has given in the server's current transaction: read by a scan of
    // the table, and index entries returned by scans of its indexes (an index-only scan reads no
    // row of the table itself). Within one transaction these counts only grow.
    static TableRows serverTableRows()
    {
        TableRows rows;
        const Recordset counts = DBConnection()->executeStatement(QStringLiteral(
            "SELECT c.relname, pg_stat_get_xact_tuples_returned(c.oid) + COALESCE((SELECT "
            "SUM(pg_stat_get_xact_tuples_returned(i.indexrelid)) FROM pg_index i WHERE i.indrelid = c.oid), 0) "
            "FROM pg_class c WHERE c.relkind = 'r' AND c.relnamespace = to_regnamespace(current_schema())"));
        for (int row = 0; row < counts.recordCount(); ++row) {
            const QString table = counts.valueAt(row, 0).toString();
            if (IsRoomTable(table))
                rows[table.toLower()] = counts.valueAt(row, 1).toLongLong();
        }
        return rows;
    }

    static TableRows grown(const TableRows& before, const TableRows& after)
    {
        TableRows read;
        for (const auto& [table, rows] : after)
            if (const qint64 more = rows - (before.count(table) ? before.at(table) : 0); more > 0)
                read[table] = more;
        return read;
    }

    // Opens the window as the first opening of a session (no list kept from an earlier one) and
    // keeps each statement it ran with the rows it gave. On PostgreSQL the opening runs in one
    // transaction of the server, whose counts of the rows each table gave are read after every
    // statement.
    Reads measure(const Opening& opening, DataWindow*& opened)
    {
        SharedPickerLists::clear();
        Reads reads;
        const bool server = DBConnection()->engine() == Engine::PostgreSQL;
        TableRows counted;
        if (server) {
            DBBeginTrans();
            counted = serverTableRows();
        }
        bool counting = false;
        QString command;
        SetCommandObserver([&command](const QString& sent) { command = sent; });
        SetStatementRowsObserver([&](const QString& statement, int rows) {
            if (counting)
                return;
            reads.statements.push_back({ command, statement, rows, {} });
            if (!server)
                return;
            counting = true;
            TableRows now = serverTableRows();
            counting = false;
            reads.statements.back().read = grown(counted, now);
            counted = std::move(now);
        });
        opened = open(opening);
        if (opened) {
            opened->show();
            QApplication::processEvents();
        }
        SetStatementRowsObserver({});
        SetCommandObserver({});
        if (server) {
            reads.unseen = grown(counted, serverTableRows());
            DBRollbackTrans();
        }
        return reads;
    }

    // The room tables a statement reads, views looked through: SQLite names them to an authorizer
    // while it prepares the statement (not run).
    static std::set<QString> sqliteTablesRead(const QString& statement)
    {
        std::set<QString> tables;
        const QVariant handle = DBConnection()->database().driver()->handle();
        sqlite3* db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
            ? *static_cast<sqlite3* const*>(handle.constData())
            : nullptr;
        if (!db)
            return tables;
        sqlite3_set_authorizer(
            db,
            [](void* found, int action, const char* table, const char*, const char*, const char*) {
                if (action == SQLITE_READ && table && IsRoomTable(QString::fromUtf8(table)))
                    static_cast<std::set<QString>*>(found)->insert(QString::fromUtf8(table).toLower());
                return SQLITE_OK;
            },
            &tables);
        sqlite3_stmt* prepared = nullptr;
        const QByteArray text = statement.toUtf8();
        sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &prepared, nullptr);
        sqlite3_finalize(prepared);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        return tables;
    }

    int m_pageRows = 0;
    // Windows open in a work area's frames, as in the program.
    std::unique_ptr<WorkArea> m_area;
};

// A window that reads a whole list of a room's records at its opening (a picker declared over a
// short list where it lists cases, items or people) reads all 25 rows here; the page is 5.
TEST_P(OpeningReads, NoWindowOpeningReadsMoreThanAPageOfAnyRoomTable)
{
    ASSERT_TRUE(DBConnection());
    fillRoom();
    if (HasFailure())
        return;
    const bool server = DBConnection()->engine() == Engine::PostgreSQL;
    const std::vector<Opening> all = openings();
    // What was seen: statements that gave rows, and on PostgreSQL tables read. None would mean the
    // reads are no longer seen, and nothing above could fail.
    size_t roomReads = 0;
    for (const Opening& opening : all) {
        const std::string what = (opening.window + QLatin1Char(' ') + opening.how).toStdString();
        SCOPED_TRACE(what);
        Prompts().clear();
        DataWindow* opened = nullptr;
        const Reads reads = measure(opening, opened);
        if (!opened) {
            const QString box = Prompts().boxes.empty() ? QStringLiteral("(no message)") : Prompts().boxes.back().text;
            ADD_FAILURE() << what << " did not open: " << box.toStdString();
            closeAll();
            continue;
        }
        for (const Statement& statement : reads.statements) {
            // A statement that gave more than a page of rows of a room table; on PostgreSQL, one
            // that read more than a page of one, whatever it gave.
            std::map<QString, qint64> over;
            if (server) {
                for (const auto& [table, rows] : statement.read)
                    if (rows > kPageRows)
                        over[table] = rows;
            } else if (statement.rows > kPageRows) {
                for (const QString& table : sqliteTablesRead(statement.text))
                    over[table] = statement.rows;
            }
            for (const auto& [table, rows] : over) {
                ADD_FAILURE() << what << " read " << rows << " rows of " << table.toStdString() << " (the page is "
                              << kPageRows << ") for " << statement.command.simplified().toStdString()
                              << " with: " << statement.text.simplified().toStdString();
            }
            roomReads += statement.read.size() + (statement.rows > 0 ? 1 : 0);
        }
        for (const auto& [table, rows] : reads.unseen)
            EXPECT_LE(rows, kPageRows) << what << " read " << rows << " rows of " << table.toStdString()
                                       << " with statements that gave no rows";
        closeAll();
    }
    EXPECT_GT(roomReads, all.size());
}

INSTANTIATE_TEST_SUITE_P(Engines, OpeningReads, ::testing::Values(Engine::SQLite), EngineTestName);
INSTANTIATE_CLERK_SUITE(OpeningReads);

} // namespace
