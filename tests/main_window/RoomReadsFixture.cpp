#include "RoomReadsFixture.h"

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
#include "list_controls/zComboBoxText.h"
#include "support/PromptRecorder.h"

#include <QApplication>
#include <QSqlDriver>

#include <sqlite3.h>

#include <set>

namespace {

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
        // A name beyond ASCII that many people share, for a typed one to find.
        QStringLiteral("INSERT INTO People (First_Name, Last_Name) %1SELECT 'Åsa ' || s.n, 'Ölund' FROM s"),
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

// The room tables a statement reads, views looked through: SQLite names them to an authorizer
// while it prepares the statement (not run).
std::set<QString> sqliteTablesRead(const QString& statement)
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

} // namespace

void RoomReadsTest::SetUp()
{
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFailure())
        return;
    Prompts().clear();
    RegisterProgramWindows();
    m_area = std::make_unique<WorkArea>();
    m_pageRows = zComboBoxText::PageRows();
    zComboBoxText::setPageRows(kReadsPageRows);
}

void RoomReadsTest::TearDown()
{
    SetStatementRowsObserver({});
    SetCommandObserver({});
    if (m_pageRows > 0)
        zComboBoxText::setPageRows(m_pageRows);
    closeAll();
    m_area.reset();
    DatabaseTest::TearDown();
}

void RoomReadsTest::fillRoom()
{
    LoadSampleData(owner());
    for (const QString& statement : RoomCopies())
        owner().executeStatement(statement.contains(QLatin1String("%1")) ? statement.arg(kSeries) : statement);
    // Four item action types of each kind, as an administrator adds them.
    for (const QString& statement : AddedActionTypes())
        owner().executeStatement(statement);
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
        ASSERT_TRUE(rows.found() && rows.value().toInt() > 4 * kReadsPageRows) << table.toStdString();
    }
    if (GetParam() == Engine::PostgreSQL)
        sizeServerTablesAsARoom();
}

// The server plans for the sizes its catalogue gives: over tables of 25 rows it would rather
// read a table whole (a scan, a hash join, a sort) than look an index up, which over a room's
// tables it never would. The catalogue (as the schema owner, a superuser of the test cluster)
// says each room table and its indexes hold a million rows, so the plans are a room's.
void RoomReadsTest::sizeServerTablesAsARoom()
{
    for (const QString& table : RoomTables())
        owner().executeStatement(
            QStringLiteral("UPDATE pg_class SET reltuples = 1000000, relpages = 1 WHERE oid = to_regclass(?) "
                           "OR oid IN (SELECT indexrelid FROM pg_index WHERE indrelid = to_regclass(?))"),
            { table.toLower(), table.toLower() });
}

void RoomReadsTest::closeAll()
{
    for (QWidget* window : LoadedWindows())
        UnloadWithoutQuestion(window);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<Opening> RoomReadsTest::openings(bool forEdit)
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
        const int newest = !forEdit || table.isEmpty() || identity.isEmpty()
            ? 0
            : GetSQLValue(QStringLiteral("SELECT MAX(%1) FROM %2").arg(identity, table)).value().toInt();
        if (newest > 0)
            all.push_back({ name, QStringLiteral("for edit"), newest });
    }
    return all;
}

DataWindow* RoomReadsTest::open(const Opening& opening)
{
    DataWindow* opened = nullptr;
    if (opening.how == QLatin1String("new"))
        opened = OpenFormWithParams(opening.window, 0, { QStringLiteral("Mode"), 1 });
    else if (opening.identity > 0)
        opened = OpenFormWithParams(opening.window, opening.identity,
            { QStringLiteral("Mode"), 2, QStringLiteral("IdentityValue"), opening.identity });
    else
        opened = ShowFormByName(opening.window);
    if (opened) {
        opened->show();
        QApplication::processEvents();
    }
    return opened;
}

Reads RoomReadsTest::measure(const std::function<void()>& step)
{
    Reads reads;
    const bool server = DBConnection()->engine() == Engine::PostgreSQL;
    TableRows counted;
    if (server) {
        DBBeginTrans();
        counted = ServerTableRows();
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
        TableRows now = ServerTableRows();
        counting = false;
        reads.statements.back().read = GrownRows(counted, now);
        counted = std::move(now);
    });
    step();
    SetStatementRowsObserver({});
    SetCommandObserver({});
    if (server) {
        reads.unseen = GrownRows(counted, ServerTableRows());
        DBRollbackTrans();
    }
    return reads;
}

TableRows RoomReadsTest::overLimit(const Statement& statement, int limit) const
{
    TableRows over;
    if (DBConnection()->engine() == Engine::PostgreSQL) {
        for (const auto& [table, rows] : statement.read)
            if (rows > limit)
                over[table] = rows;
    } else if (statement.rows > limit) {
        for (const QString& table : sqliteTablesRead(statement.text))
            over[table] = statement.rows;
    }
    return over;
}

std::string Shortened(const QString& text, qsizetype length)
{
    const QString line = text.simplified();
    return (line.size() > length ? line.left(length) + QStringLiteral("...") : line).toStdString();
}
