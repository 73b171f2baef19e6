/*
 * Sets up and drives the benchmarks. BenchApplication builds the QApplication and runs the given
 * registration functions. BenchSession also opens an SQLite bench.db in its folder, and on
 * destruction unloads every loaded window before closing the connection. Free helpers fill lookup
 * tables, insert numbered rows, read recordsets through, and time window work against its bare SQL
 * through Interleaved.
 */
#include "BenchFixture.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/LocalTimeZone.h"
#include "core/Recordset.h"
#include "form_framework/DataWindow.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "list_controls/ListProcedures.h"
#include "list_controls/zListView.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "reference_tables/ReferenceTables.h"

#include <QPushButton>

#include <cstdio>

namespace {

// The environment the programs start in: the local time zone read once (as their main does), and
// the offscreen platform unless another is named.
int& OffscreenUnlessNamed(int& argc)
{
    ReadLocalTimeZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc is handed back so this call can sit in m_application's initializer, setting the
    // platform variable before QApplication is constructed.
    return argc;
}

} // namespace

void RegisterLookupWindows()
{
    RegisterListControlProcedures();
    RegisterReferenceTableForms();
}

// Registrations run last, after the application exists.
BenchApplication::BenchApplication(int& argc, char** argv, BenchRegistrations registrations)
    : m_application(OffscreenUnlessNamed(argc), argv)
    , m_smoke(IsSmokeRun(argc, argv))
{
    Register(registrations);
}

// Each entry is called once, in the order given.
void BenchApplication::Register(BenchRegistrations registrations)
{
    for (void (*registration)() : registrations)
        registration();
}

BenchSession::BenchSession(int& argc, char** argv, BenchRegistrations registrations)
    : BenchApplication(argc, argv)
{
    SetDBConnection(DatabaseConnection::open(
        { Engine::SQLite, QStringLiteral("(local)"), m_folder.filePath(QStringLiteral("bench.db")) }, Credentials {}));
    // The base was built without these registrations, so they run here, once the connection is
    // set.
    Register(registrations);
}

BenchSession::~BenchSession()
{
    // Windows go first, while the connection is still open.
    for (QWidget* window : LoadedWindows())
        UnloadWindow(window);
    CloseConnection();
}

DatabaseConnection& BenchSession::connection() const { return *DBConnection(); }

// An explicit "--rows N" wins: "bench --rows 500" gives {500}. A trailing "--rows" with no value
// is skipped because i + 1 < argc. A value toInt cannot read gives 0. Smoke runs try an empty
// table and one row.
std::vector<int> TableSizes(int argc, char** argv, int fullSize)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--rows")
            return { QByteArray(argv[i + 1]).toInt() };
    if (IsSmokeRun(argc, argv))
        return { 0, 1 };
    return { fullSize };
}

void FillCaseClasses(DatabaseConnection& connection)
{
    connection.executeStatement(
        QStringLiteral("INSERT INTO Crime_Classes (Crime_Class_Name, Crime_Class_Code) VALUES ('Burglary', 'BU')"));
    connection.executeStatement(
        QStringLiteral("INSERT INTO Felony_Classes (Felony_Class_Name, Felony_Class_Code) VALUES ('Class A', 'FA')"));
    connection.executeStatement(
        QStringLiteral("INSERT INTO Property_Categories (Property_Category_Name, Property_Category_Code) "
                       "VALUES ('Evidence', 'EV')"));
}

void FillStoreAction(DatabaseConnection& connection)
{
    connection.executeStatement(
        QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Room', 'R')"));
    // The action type takes the DB_Tables id of Item_Locations through INSERT ... SELECT. If that
    // row is absent, nothing is inserted.
    connection.executeStatement(
        QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
                       "Item_Action_Type_Code, Item_Action_Time_ID, Related_DB_Table_ID) "
                       "SELECT 'Store', 'Stored', 'STORE', 1, DB_Table_ID FROM DB_Tables "
                       "WHERE DB_Table_Name = 'Item_Locations'"));
}

// Spreads dates over 2010–2019, months 1–12 and days 1–28, so every date is valid. Serial 23 gives
// "2013-12-24 10:00:00".
QString SpreadCaseDateTime(int serial)
{
    return QStringLiteral("20%1-%2-%3 10:00:00")
        .arg(10 + serial % 10)
        .arg(1 + serial % 12, 2, 10, QLatin1Char('0'))
        .arg(1 + serial % 28, 2, 10, QLatin1Char('0'));
}

// The case number is the serial padded to seven digits: 42 gives "N-0000042".
void InsertCase(DatabaseConnection& connection, int serial, const QString& dateTime)
{
    connection.executeStatement(
        QStringLiteral("INSERT INTO Cases (Case_Date_Time, Case_Number, Crime_Class_ID, Felony_Class_ID, "
                       "Default_Property_Category_ID, Default_Submitting_Employee_ID) VALUES (?, ?, 1, 1, 1, 1)"),
        { dateTime, QStringLiteral("N-%1").arg(serial, 7, 10, QLatin1Char('0')) });
}

void InsertItem(DatabaseConnection& connection, int serial, int caseId)
{
    connection.executeStatement(QStringLiteral("INSERT INTO Items (Case_ID, Item_Number) VALUES (?, ?)"),
        { caseId, QStringLiteral("I-%1").arg(serial, 7, 10, QLatin1Char('0')) });
}

void InsertBatch(DatabaseConnection& connection, int serial)
{
    connection.executeStatement(
        QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, "
                       "Batch_Type_ID) VALUES (?, '2020-01-01 10:00:00', 1, 1)"),
        { QStringLiteral("B-%1").arg(serial, 6, 10, QLatin1Char('0')) });
}

// The first and last column of each row are read so the whole row is fetched. A recordset that
// fails to open is skipped silently.
void ReadAll(const QString& sql)
{
    std::unique_ptr<Recordset> rows;
    if (!Act_OpenRecordset(rows, sql))
        return;
    while (!rows->eof()) {
        (void)rows->value(0);
        (void)rows->value(rows->fieldCount() - 1);
        rows->moveNext();
    }
    CloseRecordset(rows);
}

void ReadAll(const QStringList& queries)
{
    for (const QString& sql : queries)
        ReadAll(sql);
}

// Mode 2 with IdentityValue opens the record for edit. When shown, events are processed so showing
// and painting fall inside the timed step.
void OpenForEditAndClose(const QString& window, int identity, bool show)
{
    DataWindow* opened = OpenFormWithParams(
        window, identity, { QStringLiteral("Mode"), 2, QStringLiteral("IdentityValue"), identity });
    if (!opened) {
        std::printf("  (the window did not open)\n");
        return;
    }
    if (show) {
        opened->show();
        QApplication::processEvents();
    }
    UnloadWindow(opened);
    // Handles what the unload queued before the next repeat starts.
    QApplication::processEvents();
}

// Pairs the plain reads of the window's queries with opening it, so the two times can be set side
// by side.
PairedTimes TimeOpenForEdit(int repeats, const QStringList& queries, const QString& window, int identity)
{
    return Interleaved(
        repeats, [&] { ReadAll(queries); }, [&] { OpenForEditAndClose(window, identity, true); });
}

void PrintOpenForEdit(int repeats, const QStringList& queries, const QString& window, int identity, const char* label)
{
    PrintRatioLine(label, TimeOpenForEdit(repeats, queries, window, identity), 1, 2.0);
}

// Parameters are queued under the window's objectName before the load message, so the load handler
// finds them.
void LoadForEdit(DataWindow* built, int identity)
{
    FormParamDict parameters;
    parameters.add(QStringLiteral("Mode"), 2);
    parameters.add(QStringLiteral("IdentityValue"), identity);
    FormParams::queue(built->objectName(), parameters);
    Act_StandardProcessOnLoadMessage(built);
}

PairedTimes TimePopulate(int repeats, DeclaredSearchWindow* search, const QString& procedure)
{
    // Clears events left over from opening the window, so they do not land in the first timed
    // click.
    QApplication::processEvents();
    const PairedTimes populate = Interleaved(
        repeats, [&] { ReadAll(procedure); },
        [&] {
            search->populateButton()->click();
            QApplication::processEvents();
        });
    // The count shown is the grid's count after the last click.
    std::printf("  (%d rows shown)\n", search->grid()->CountItems());
    return populate;
}

bool PrintPopulate(int repeats, DataWindow* opened, const QString& procedure, const char* label)
{
    // qobject_cast yields null for a null or non-search window, and both cases return false.
    auto* search = qobject_cast<DeclaredSearchWindow*>(opened);
    if (!search) {
        std::printf("  (the search window did not open)\n");
        return false;
    }
    PrintRatioLine(label, TimePopulate(repeats, search, procedure), 1, 1.5);
    return true;
}

PairedTimes TimePopulateData(int repeats, DeclaredSearchWindow* search)
{
    // The statement is built once, outside the timing, so only its execution is compared with
    // PopulateData.
    const QString statement = search->GetSearchSQL();
    return Interleaved(
        repeats, [&] { DBConnection()->execute(statement); },
        [&] {
            search->PopulateData();
            QApplication::processEvents();
        });
}
