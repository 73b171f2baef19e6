// A property room of real size, and every clerk's step timed on it as the program runs it. At
// scale 1 ("L") the room holds 200,000 cases of 5 items each, 3,000,000 item actions (half
// transfers, half storage), 50,000 people with as many addresses and telephones, 500 employees,
// 1,110 locations (10 rooms, 100 shelves, 1,000 bins), 5,000 item models, 5,000 batches with 50,000
// batch items, a person named in every case, 100,000 notifications and 100,000 item files, the
// reference rows a room starts from and 4,200,000 change-log rows over ten years; every count but
// the reference rows is multiplied by the scale. The database is made by the program's own migrations and
// loaded with INSERT ... SELECT over a number series (the change-log triggers set aside while
// loading and put back), then closed and opened again as a clerk's program would find it.
//
// Each step (the search window's Populate by one case and with <All>, frmItem and the items search
// opened, 1,000 scanned codes resolved, the Database Changes report of one day, one record's
// history, the Chain of Custody and Item History of an item with 200 actions) is interleaved with
// the direct indexed query of the same rows; the least and median ratio are printed beside the
// target. The codes' resolution and the item reports are also held to 100 ms, and the statements
// the resolution sends are counted (at most one per kind of code). The item reports run with the
// statistics the program keeps (SQLite: sampled) or the server's, then on SQLite again after a
// plain ANALYZE of every row: nine actions in ten are on an item, seven in a hundred on a case and
// three in a hundred on one of 150 batches, so most name no batch.
//
// With several scales, each step's growth from the first scale to the last is printed after them
// and judged too: a step whose rows do not grow against its best time at the first scale (1.5x;
// 1.2x for frmItem for edit, the items search opened and the item reports), a step whose rows grow
// with the room (the <All> search, the case list and the first opening that reads it, the report
// of one day) against the growth of its direct query (1.5x). A step without a ratio target (the
// items search opened, which has no query of its own, and the item reports) is judged by its
// growth and, for the reports, their time. Never fails on a missed target.
//
// Once every scale is built, every window the program registers is opened on the rooms
// (WindowOpenings.h): a record window new and for edit of a record of the room, any other as the
// menu opens it, each as the first opening of a session and again with what that opening kept, in
// every room of an engine right after the other, the best of the repeats; the table after them
// judges each against 100 ms at the last scale and 1.2x its time at the first. A window that does
// not open is named with its message; the smoke run fails for one.
//
// Then every picker over a room's records, in every window that has one, is typed into as a clerk
// types (PickerTypings.h), key by key, on both engines, on PostgreSQL as the owner and as a clerk
// made as --add-user makes one; each keystroke is judged as an opening is, beside the rows it gave
// and the server read. The rooms' newest people have names beyond ASCII, every second employee is
// one of them, and some items and bins are added after every other record.
//
// After the steps, the writes that keep another row's text are timed (WriteSide.h): an item action
// type renamed with a clerk's save of one of its actions meanwhile, a batch (with no, 1,000 and
// 10,000 actions), a case and an item renumbered, a room, a shelf, a bin and a depot with 5,000
// locations below it renamed and moved, each with its statements and rows written. With
// "--upgrade" (and in the smoke run) a room of the previous release's schema (41) is built at each
// scale first and upgraded to this release's as the program upgrades one, timed.
//
//   large_room_bench [--scale F[,F...]] [--repeats N] [--engine sqlite|postgresql|both] [--grid-only]
//                    [--windows-only] [--typing-only] [--write-only] [--upgrade] [--upgrade-only]
//                    [--keep] [--smoke]
//
// "--grid-only" builds the room and measures only the memory a grid of 100,000 items holds.
// "--windows-only" builds the room and opens only the windows; "--typing-only" types only.
// "--keep" leaves each room in place (the SQLite file in the current folder, the PostgreSQL
// database on the cluster), named on the output, to look at plans with sqlite3 or psql.
//
// The default is "--scale 0.1,1" (S then L) on SQLite, and on PostgreSQL too when PGHOST and
// PGPORT name a cluster (see scripts/pg-cluster.sh). "--smoke" builds two tiny rooms.

#include "BenchCluster.h"
#include "BenchFixture.h"
#include "PickerTypings.h"
#include "WindowOpenings.h"
#include "WriteSide.h"
#include "apps/ProgramWindows.h"
#include "core/AppInfo.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/LoginAdministration.h"
#include "core/Platform.h"
#include "core/RecordCodes.h"
#include "core/Recordset.h"
#include "core/Schema.h"
#include "custody/BarcodeWindows.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "list_controls/ResultTableModel.h"
#include "list_controls/SharedPickerLists.h"
#include "list_controls/zComboBoxText.h"
#include "list_controls/zListView.h"
#include "tests/support/RoomReads.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <map>
#include <stdexcept>
#include <string>

namespace {

class SilentPrompt final : public Prompt {
public:
    int messageBox(const QString&, int, const QString&) override { return 1; }
    void beep() override { }
};

// The counts of a room at one scale.
struct Room {
    double scale = 1.0;
    int cases = 0, items = 0, actions = 0, people = 0, employees = 0;
    int rooms = 0, shelves = 0, bins = 0, batches = 0, batchItems = 0, changes = 0;
    int addresses = 0, telephones = 0, models = 0, casePeople = 0, notifications = 0, itemFiles = 0;

    explicit Room(double f)
        : scale(f)
    {
        auto n = [f](double full) { return std::max(1, static_cast<int>(std::lround(full * f))); };
        cases = n(200000);
        items = 5 * cases;
        actions = n(3000000);
        people = n(50000);
        employees = n(500);
        rooms = n(10);
        shelves = n(100);
        bins = n(1000);
        batches = n(5000);
        batchItems = n(50000);
        changes = n(4200000);
        addresses = n(50000);
        telephones = n(50000);
        models = n(5000);
        casePeople = cases;
        notifications = n(100000);
        itemFiles = n(100000);
    }
    int locations() const { return rooms + shelves + bins; }
    // Items and bins added after every other record of the room (their identities the highest).
    int lateItems() const { return std::max(1, items / 1000); }
    int lateBins() const { return std::max(1, bins / 100); }
    // The case and item the steps open, and the item of the reports (the next of that case) with
    // the batches that hold it and its case.
    int stepCase() const { return cases / 2 + 1; }
    int stepItem() const { return (stepCase() - 1) * 5 + 1; }
    int reportCase() const { return stepCase(); }
    int reportItem() const { return stepItem() + 1; }
    int itemBatch() const { return batches; }
    int caseBatch() const { return std::max(1, batches - 1); }
};

// What the load writes differently on each engine: a number series, a numbered code, a time
// within the room's ten years.
struct Dialect {
    bool postgres = false;
    QString series(qint64 count) const
    {
        return postgres
            ? QStringLiteral("generate_series(1::bigint, %1) AS s(n)").arg(count)
            : QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
                             "SELECT n FROM s) s")
                  .arg(count);
    }
    QString code(const QString& prefix, const QString& number, int width) const
    {
        return postgres ? QStringLiteral("'%1' || lpad((%2)::text, %3, '0')").arg(prefix, number).arg(width)
                        : QStringLiteral("printf('") + prefix + QStringLiteral("%0") + QString::number(width)
                + QStringLiteral("d', ") + number + QLatin1Char(')');
    }
    // `seconds` after the first of January 2015.
    QString time(const QString& seconds) const
    {
        return postgres ? QStringLiteral("(timestamp '2015-01-01' + (%1) * interval '1 second')").arg(seconds)
                        : QStringLiteral("datetime('2015-01-01', '+' || (%1) || ' seconds')").arg(seconds);
    }
};

constexpr qint64 kTenYears = 3650LL * 86400;

void run(DatabaseConnection& connection, const QString& sql) { connection.executeStatement(sql); }

// `keptTexts`: the room's schema keeps the actions' texts and the locations' full names (a room at
// the previous release's schema has neither).
void loadRoom(DatabaseConnection& db, const Room& room, const Dialect& d, bool keptTexts = true)
{
    auto at = [](qint64 count) { return QString::number(count); };
    FillCaseClasses(db);
    run(db, QStringLiteral("INSERT INTO Item_Statuses (Item_Status_Name, Item_Status_Code) VALUES ('Stored', 'ST')"));
    run(db,
        QStringLiteral("INSERT INTO Property_Types (Property_Type_Name, Property_Type_Code, Days_Until_Review, "
                       "Currency_Applicable) VALUES ('Bicycle', 'BI', 30, 0)"));
    run(db,
        QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
                       "Item_Action_Type_Code, Item_Action_Time_ID, Related_DB_Table_ID) "
                       "SELECT 'Transfer', 'Transferred', 'TRANS', 2, DB_Table_ID FROM DB_Tables "
                       "WHERE DB_Table_Name = 'Item_Transfers'"));
    run(db,
        QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
                       "Item_Action_Type_Code, Item_Action_Time_ID, Related_DB_Table_ID) "
                       "SELECT 'Store', 'Stored', 'STORE', 2, DB_Table_ID FROM DB_Tables "
                       "WHERE DB_Table_Name = 'Item_Locations'"));
    // The newest people (one in a hundred) have names beyond ASCII, for a typed one to find.
    const int beyondAscii = std::min(room.people, std::max(6, room.people / 100));
    run(db,
        QStringLiteral("INSERT INTO People (First_Name, Last_Name) SELECT 'First ' || n, 'Last ' || n FROM %1")
            .arg(d.series(room.people - beyondAscii)));
    run(db,
        QStringLiteral("INSERT INTO People (First_Name, Last_Name) SELECT CASE n % 6 WHEN 0 THEN 'Hans' "
                       "WHEN 1 THEN 'Øyvind' WHEN 2 THEN 'Łukasz' WHEN 3 THEN 'Ελένη' WHEN 4 THEN 'Иван' "
                       "ELSE 'Åsa' END, CASE n % 6 WHEN 0 THEN 'Müller' WHEN 1 THEN 'Berg' WHEN 2 THEN 'Nowak' "
                       "WHEN 3 THEN 'Παπαδοπούλου' WHEN 4 THEN 'Иванов' ELSE 'Ölund' END FROM %1")
            .arg(d.series(beyondAscii)));
    // Every second employee is one of the newest people, as a room's newest hires are.
    run(db,
        QStringLiteral("INSERT INTO Employees (Payroll_Number, Person_ID) "
                       "SELECT %1, CASE WHEN n % 2 = 0 THEN %2 + 1 - n / 2 ELSE n END FROM %3")
            .arg(d.code(QStringLiteral("P"), QStringLiteral("n"), 5), at(room.people),
                d.series(std::min(room.employees, room.people))));
    // Rooms, then shelves in the rooms, then bins on the shelves.
    run(db,
        QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) SELECT 'Room ' || n, %1 FROM %2")
            .arg(d.code(QStringLiteral("R"), QStringLiteral("n"), 3), d.series(room.rooms)));
    run(db,
        QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                       "SELECT 'Shelf ' || n, %1, 1 + (n - 1) % %2 FROM %3")
            .arg(d.code(QStringLiteral("S"), QStringLiteral("n"), 4), at(room.rooms), d.series(room.shelves)));
    run(db,
        QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                       "SELECT 'Bin ' || n, %1, %2 + 1 + (n - 1) % %3 FROM %4")
            .arg(d.code(QStringLiteral("B"), QStringLiteral("n"), 5), at(room.rooms), at(room.shelves),
                d.series(room.bins)));
    run(db,
        QStringLiteral("INSERT INTO Cases (Case_Date_Time, Case_Number, Crime_Class_ID, Felony_Class_ID, "
                       "Default_Property_Category_ID, Default_Submitting_Employee_ID) "
                       "SELECT %1, %2, 1, 1, 1, 1 + n % %3 FROM %4")
            .arg(d.time(QStringLiteral("n * %1 + n % 3600").arg(kTenYears / room.cases)),
                d.code(QStringLiteral("N-"), QStringLiteral("n"), 7), at(room.employees), d.series(room.cases)));
    run(db,
        QStringLiteral("INSERT INTO Items (Case_ID, Item_Number, Item_Status_ID, Item_Description, Property_Type_ID) "
                       "SELECT 1 + (n - 1) / 5, %1, 1, 'Item ' || n || ' of the room', 1 FROM %2")
            .arg(d.code(QStringLiteral("I-"), QStringLiteral("n"), 8), d.series(room.items)));
    run(db,
        QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, Batch_Type_ID) "
                       "SELECT %1, %2, 1 + n % %3, 1 FROM %4")
            .arg(d.code(QStringLiteral("B-"), QStringLiteral("n"), 6),
                d.time(QStringLiteral("n * %1").arg(kTenYears / room.batches)), at(room.employees),
                d.series(room.batches)));
    // Four memberships in five of an item, one of a case.
    run(db,
        QStringLiteral("INSERT INTO Batch_Items (Batch_ID, Item_ID, Case_ID) SELECT 1 + (n - 1) % %1, "
                       "CASE WHEN n % 5 <> 0 THEN 1 + (n * 13) % %2 END, "
                       "CASE WHEN n % 5 = 0 THEN 1 + (n * 7) % %3 END FROM %4")
            .arg(at(room.batches), at(room.items), at(room.cases), d.series(room.batchItems)));
    // Nine actions in ten on an item, seven in a hundred on a case and three in a hundred on a
    // batch, of 150 batches only: 97 % of the actions name no batch, and each batch that has
    // actions has many, the statistics that once misled the item reports' plans.
    const int actedBatches = std::min(150, room.batches);
    run(db,
        QStringLiteral("INSERT INTO Item_Actions (Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID, "
                       "Performed_By_Employee_ID, Item_Action_Date_Time, Item_Action_Description) "
                       "SELECT CASE WHEN n % 100 < 90 THEN 1 + (n - 1) % %1 END, "
                       "CASE WHEN n % 100 BETWEEN 90 AND 96 THEN 1 + (n * 7) % %2 END, "
                       "CASE WHEN n % 100 >= 97 THEN 1 + (n % %3) * %4 END, "
                       "1 + n % 2, 1 + n % %5, %6, 'Moved' FROM %7")
            .arg(at(room.items), at(room.cases), at(actedBatches), at(room.batches / actedBatches), at(room.employees),
                d.time(QStringLiteral("n * %1").arg(std::max<qint64>(1, kTenYears / room.actions))),
                d.series(room.actions)));
    // The item of the reports: 150 actions of its own, 30 on its case, 10 on a batch holding it and
    // 10 on a batch holding its case, a week apart.
    run(db,
        QStringLiteral("INSERT INTO Batch_Items (Batch_ID, Item_ID) VALUES (%1, %2)")
            .arg(at(room.itemBatch()), at(room.reportItem())));
    run(db,
        QStringLiteral("INSERT INTO Batch_Items (Batch_ID, Case_ID) VALUES (%1, %2)")
            .arg(at(room.caseBatch()), at(room.reportCase())));
    run(db,
        QStringLiteral("INSERT INTO Item_Actions (Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID, "
                       "Performed_By_Employee_ID, Item_Action_Date_Time, Item_Action_Description) "
                       "SELECT CASE WHEN n <= 150 THEN %1 END, CASE WHEN n > 150 AND n <= 180 THEN %2 END, "
                       "CASE WHEN n > 180 AND n <= 190 THEN %3 WHEN n > 190 THEN %4 END, "
                       "1 + n % 2, 1 + n % %5, %6, 'Report action ' || n FROM %7")
            .arg(at(room.reportItem()), at(room.reportCase()), at(room.itemBatch()), at(room.caseBatch()),
                at(room.employees), d.time(QStringLiteral("n * 604800")), d.series(200)));
    const qint64 firstBin = room.rooms + room.shelves + 1;
    run(db,
        QStringLiteral("INSERT INTO Item_Transfers (Item_Action_ID, From_Location_ID, To_Location_ID, "
                       "From_Employee_ID, To_Employee_ID) "
                       "SELECT Item_Action_ID, %1 + Item_Action_ID % %2, %1 + (Item_Action_ID + 7) % %2, "
                       "Performed_By_Employee_ID, Performed_By_Employee_ID FROM Item_Actions "
                       "WHERE Item_Action_Type_ID = 1")
            .arg(at(firstBin), at(room.bins)));
    run(db,
        QStringLiteral("INSERT INTO Item_Locations (Item_Action_ID, Location_ID) "
                       "SELECT Item_Action_ID, %1 + Item_Action_ID % %2 FROM Item_Actions "
                       "WHERE Item_Action_Type_ID = 2")
            .arg(at(firstBin), at(room.bins)));
    // The report item's own actions keep to the same 50 bins at every scale, so its reports name
    // as many places in a small room as in a large one.
    const int itemBins = std::min(50, room.bins);
    run(db,
        QStringLiteral("UPDATE Item_Transfers SET From_Location_ID = %1 + Item_Action_ID % %2, "
                       "To_Location_ID = %1 + (Item_Action_ID + 7) % %2 WHERE Item_Action_ID > %3")
            .arg(at(firstBin), at(itemBins), at(room.actions)));
    run(db,
        QStringLiteral("UPDATE Item_Locations SET Location_ID = %1 + Item_Action_ID % %2 WHERE Item_Action_ID > %3")
            .arg(at(firstBin), at(itemBins), at(room.actions)));
    // What the record windows of a room show besides: every person's address and telephone, a person
    // named in each case, a notice of every tenth item to a person at an address, item models, and
    // a picture file of every tenth item.
    run(db,
        QStringLiteral("INSERT INTO Case_Person_Types (Case_Person_Type_Name, Case_Person_Type_Code) "
                       "VALUES ('Owner', 'OWN')"));
    run(db,
        QStringLiteral("INSERT INTO Notification_Types (Notification_Type_Name, Notification_Type_Code) "
                       "VALUES ('Release Notice', 'REL')"));
    run(db,
        QStringLiteral("INSERT INTO Addresses (Country_ID, Street_Address_1, City, ZIP) "
                       "SELECT (SELECT MIN(Country_ID) FROM Countries), n || ' Main Street', 'City ' || (n % 100), "
                       "%1 FROM %2")
            .arg(d.code(QString(), QStringLiteral("n % 100000"), 5), d.series(room.addresses)));
    run(db,
        QStringLiteral("INSERT INTO Telephones (Country_ID, Telephone_Area_Code, Telephone_Number) "
                       "SELECT (SELECT MIN(Country_ID) FROM Countries), '555', %1 FROM %2")
            .arg(d.code(QString(), QStringLiteral("n"), 7), d.series(room.telephones)));
    run(db,
        QStringLiteral("INSERT INTO Item_Models (Item_Model_Name, Item_Model_Code) SELECT 'Model ' || n, %1 FROM %2")
            .arg(d.code(QStringLiteral("M"), QStringLiteral("n"), 5), d.series(room.models)));
    run(db,
        QStringLiteral("INSERT INTO Case_People (Case_ID, Case_Person_Type_ID, Person_ID, Address_ID) "
                       "SELECT n, (SELECT MIN(Case_Person_Type_ID) FROM Case_Person_Types), 1 + n % %1, "
                       "1 + n % %2 FROM %3")
            .arg(at(room.people), at(room.addresses), d.series(room.casePeople)));
    run(db,
        QStringLiteral("INSERT INTO Notifications (Item_ID, Notification_Type_ID, Send_To_Person_ID, "
                       "Send_To_Address_ID) SELECT 1 + (n * 10 - 1) % %1, "
                       "(SELECT MIN(Notification_Type_ID) FROM Notification_Types), 1 + n % %2, 1 + n % %3 FROM %4")
            .arg(at(room.items), at(room.people), at(room.addresses), d.series(room.notifications)));
    run(db, QStringLiteral("INSERT INTO DB_Folders (DB_Folder_Name) VALUES ('/srv/evidence/pictures/')"));
    run(db,
        QStringLiteral("INSERT INTO DB_Files (DB_Folder_ID, DB_File_Name) SELECT (SELECT MIN(DB_Folder_ID) "
                       "FROM DB_Folders), 'Item ' || n || '.jpg' FROM %1")
            .arg(d.series(room.itemFiles)));
    run(db,
        QStringLiteral("INSERT INTO Item_Files (Item_ID, DB_File_ID) SELECT 1 + (DB_File_ID * 10 - 1) % %1, "
                       "DB_File_ID FROM DB_Files")
            .arg(at(room.items)));
    // Ten years of the log in time order, of the tables the clerks write most.
    run(db,
        QStringLiteral("INSERT INTO DB_Change_Log (DB_Table_Name, DB_PK, DB_Operation, DB_Login_Name, "
                       "DB_Host_Name, DB_App_Name, DB_Change_Time, DB_Old_Values, DB_New_Values) "
                       "SELECT CASE n % 3 WHEN 0 THEN 'Items' WHEN 1 THEN 'Cases' ELSE 'Item_Actions' END, "
                       "1 + n % %1, CASE WHEN n % 4 = 0 THEN 'INSERT' ELSE 'UPDATE' END, 'clerk' || (n % 50), "
                       "'desk' || (n % 20), 'Bramblecot_Main', %2, "
                       "CASE WHEN n % 4 = 0 THEN NULL ELSE '{\"Item_Status_ID\": 1}' END, "
                       "'{\"Item_Status_ID\": 2, \"Item_Description\": \"Item ' || n || ' of the room\"}' FROM %3")
            .arg(at(room.cases), d.time(QStringLiteral("n * %1 / %2").arg(kTenYears).arg(room.changes)),
                d.series(room.changes)));
    // Records added last, as a room's records come: items of old cases, and bins on the shelves.
    run(db,
        QStringLiteral("INSERT INTO Items (Case_ID, Item_Number, Item_Status_ID, Item_Description, "
                       "Property_Type_ID) SELECT 1 + (n * 7919) % %1, %2, 1, 'Item ' || (%3 + n) || ' of the "
                       "room', 1 FROM %4")
            .arg(at(room.cases), d.code(QStringLiteral("I-"), at(room.items) + QStringLiteral(" + n"), 8),
                at(room.items), d.series(room.lateItems())));
    run(db,
        QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                       "SELECT 'Bin ' || (%1 + n), %2, %3 + 1 + (n - 1) % %4 FROM %5")
            .arg(at(room.bins), d.code(QStringLiteral("B"), at(room.bins) + QStringLiteral(" + n"), 5), at(room.rooms),
                at(room.shelves), d.series(room.lateBins())));
    // The reference rows a room starts from, beside the bench's own (theirs keep the first
    // identities the steps name): every lookup window then has a row to open.
    LoadReferenceRows(db);
    // The item action types an administrator adds, none used yet: four of each kind in all.
    for (const QString& statement : AddedActionTypes())
        run(db, statement);
    // A clerk with one permission of each kind, and an update of the main program: the records of
    // the administration windows.
    run(db,
        QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Last_Name, DB_First_Name) "
                       "VALUES ('room_clerk', 'Clerk', 'Room')"));
    const QString clerk = QStringLiteral("(SELECT DB_User_ID FROM DB_Users WHERE DB_User_Name = 'room_clerk')");
    run(db,
        QStringLiteral("INSERT INTO DB_Action_Permissions (DB_User_ID, DB_Action_ID) "
                       "SELECT %1, MIN(DB_Action_ID) FROM DB_Actions")
            .arg(clerk));
    run(db,
        QStringLiteral("INSERT INTO DB_Report_Permissions (DB_User_ID, DB_Report_ID) "
                       "SELECT %1, MIN(DB_Report_ID) FROM DB_Reports")
            .arg(clerk));
    run(db,
        QStringLiteral("INSERT INTO DB_Table_Permissions (DB_User_ID, DB_Table_ID, DB_Table_Action_ID) "
                       "SELECT %1, MIN(DB_Table_ID), (SELECT MIN(DB_Table_Action_ID) FROM DB_Table_Actions) "
                       "FROM DB_Tables")
            .arg(clerk));
    run(db, QStringLiteral("INSERT INTO DB_File_Names (DB_File_Name, DB_Program_File) VALUES ('Bramblecot_Main', 1)"));
    run(db,
        QStringLiteral("INSERT INTO DB_File_Updates (DB_File_Name_ID, File_Version, Server_DB_Folder_ID, "
                       "Client_DB_Folder_ID) SELECT MIN(DB_File_Name_ID), '1.0', (SELECT MIN(DB_Folder_ID) FROM "
                       "DB_Folders), (SELECT MIN(DB_Folder_ID) FROM DB_Folders) FROM DB_File_Names"));
    // What the triggers set aside for the load keep of the employees and people, of the actions
    // and of the locations, written once.
    run(db, QStringLiteral("DELETE FROM Employee_Names"));
    run(db,
        QStringLiteral("INSERT INTO Employee_Names (Employee_ID, Name_Key) SELECT Employee_ID, Name_Key FROM "
                       "Employee_Name_Keys"));
    if (!keptTexts)
        return;
    run(db, QStringLiteral("DELETE FROM Item_Action_Moments"));
    run(db,
        QStringLiteral("INSERT INTO Item_Action_Moments (Item_Action_ID, Related_DB_Table_ID, Subject_Kind, "
                       "Item_Action_Date_Time) SELECT a.Item_Action_ID, t.Related_DB_Table_ID, CASE WHEN a.Item_ID "
                       "IS NOT NULL THEN 1 WHEN a.Case_ID IS NOT NULL THEN 2 ELSE 3 END, a.Item_Action_Date_Time "
                       "FROM Item_Actions a JOIN Item_Action_Types t ON t.Item_Action_Type_ID = "
                       "a.Item_Action_Type_ID"));
    run(db, QStringLiteral("DELETE FROM Location_Full_Names"));
    run(db,
        QStringLiteral("INSERT INTO Location_Full_Names (Location_ID, Location_Name, Name_Key) SELECT Location_ID, "
                       "Location_Name, FOLD(Location_Name) FROM Full_Name_Locations"));
}

// The tables the load writes, whose per-row triggers are set aside meanwhile.
const QStringList& loadedTables()
{
    static const QStringList tables { QStringLiteral("People"), QStringLiteral("Employees"),
        QStringLiteral("Locations"), QStringLiteral("Cases"), QStringLiteral("Items"), QStringLiteral("Item_Actions"),
        QStringLiteral("Item_Transfers"), QStringLiteral("Item_Locations"), QStringLiteral("Batches"),
        QStringLiteral("Batch_Items"), QStringLiteral("Crime_Classes"), QStringLiteral("Felony_Classes"),
        QStringLiteral("Property_Categories"), QStringLiteral("Item_Statuses"), QStringLiteral("Property_Types"),
        QStringLiteral("Item_Action_Types"), QStringLiteral("Addresses"), QStringLiteral("Telephones"),
        QStringLiteral("Item_Models"), QStringLiteral("Case_People"), QStringLiteral("Case_Person_Types"),
        QStringLiteral("Notifications"), QStringLiteral("Notification_Types"), QStringLiteral("DB_Folders"),
        QStringLiteral("DB_Files"), QStringLiteral("Item_Files") };
    return tables;
}

void loadSqlite(DatabaseConnection& db, const Room& room, bool keptTexts = true)
{
    // The triggers as the migrations made them, dropped for the load and made again after it.
    std::unique_ptr<Recordset> triggers;
    {
        Recordset rows
            = db.executeStatement(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'"));
        triggers = std::make_unique<Recordset>(std::move(rows));
    }
    QStringList made;
    for (int row = 0; row < triggers->recordCount(); ++row) {
        run(db, QStringLiteral("DROP TRIGGER ") + triggers->valueAt(row, 0).toString());
        made << triggers->valueAt(row, 1).toString();
    }
    db.beginTransaction();
    loadRoom(db, room, Dialect { false }, keptTexts);
    for (const QString& sql : made)
        run(db, sql);
    db.commitTransaction();
}

void loadPostgres(DatabaseConnection& db, const Room& room, bool keptTexts = true)
{
    for (const QString& table : loadedTables())
        run(db, QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(table));
    loadRoom(db, room, Dialect { true }, keptTexts);
    for (const QString& table : loadedTables())
        run(db, QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(table));
    // A room in use has its statistics from the server's own maintenance.
    run(db, QStringLiteral("VACUUM ANALYZE"));
}

// What the write side changes, added to a room once everything else is timed on it (by the
// program's triggers, as a clerk adds them): batches with no, 1,000 and 10,000 actions (a hundredth
// of that in the smoke run), a room with a shelf, and a depot with 50 shelves and 4,950 bins below it.
WriteSideRoom addWriteSideRecords(DatabaseConnection& db, const Room& room, bool smoke)
{
    const Dialect d { db.engine() == Engine::PostgreSQL };
    const auto value = [&db](const QString& sql) { return db.executeStatement(sql).valueAt(0, 0).toInt(); };
    WriteSideRoom side;
    side.scale = room.scale;
    side.storedType = value(QStringLiteral("SELECT Item_Action_Type_ID FROM Item_Action_Types WHERE "
                                           "Item_Action_Type_Code = 'STORE'"));
    side.storedAction
        = value(QStringLiteral("SELECT MIN(Item_Action_ID) FROM Item_Actions WHERE Item_Action_Type_ID = %1")
                    .arg(side.storedType));
    side.actionsSmall = smoke ? 10 : 1000;
    side.actionsLarge = smoke ? 100 : 10000;
    run(db,
        QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, Batch_Type_ID) "
                       "SELECT 'W-' || n, %1, 1, 1 FROM %2")
            .arg(d.time(QStringLiteral("n")), d.series(3)));
    side.batchNone = value(QStringLiteral("SELECT Batch_ID FROM Batches WHERE Batch_Number = 'W-1'"));
    side.batchThousand = value(QStringLiteral("SELECT Batch_ID FROM Batches WHERE Batch_Number = 'W-2'"));
    side.batchTenThousand = value(QStringLiteral("SELECT Batch_ID FROM Batches WHERE Batch_Number = 'W-3'"));
    for (const auto& [batch, count] :
        { std::pair { side.batchThousand, side.actionsSmall }, std::pair { side.batchTenThousand, side.actionsLarge } })
        run(db,
            QStringLiteral("INSERT INTO Item_Actions (Batch_ID, Item_Action_Type_ID, Performed_By_Employee_ID, "
                           "Item_Action_Date_Time, Item_Action_Description) SELECT %1, %2, 1, %3, 'Batch action' "
                           "FROM %4")
                .arg(batch)
                .arg(side.storedType)
                .arg(d.time(QStringLiteral("n * 60")), d.series(count)));
    side.caseId = room.reportCase();
    side.itemId = room.reportItem();
    // Room 1 with its first shelf and that shelf's first bin; the room, the shelf and the bin move to
    // a room and a shelf of their own (a small room has one room only).
    side.room = 1;
    side.shelf = room.rooms + 1;
    side.bin = room.rooms + room.shelves + 1;
    run(db, QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Room W', 'RW')"));
    side.otherRoom = value(QStringLiteral("SELECT MAX(Location_ID) FROM Locations"));
    run(db,
        QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) VALUES ('Shelf W', "
                       "'SW', %1)")
            .arg(side.otherRoom));
    side.otherShelf = value(QStringLiteral("SELECT MAX(Location_ID) FROM Locations"));
    run(db, QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Depot', 'D0')"));
    side.depot = value(QStringLiteral("SELECT MAX(Location_ID) FROM Locations"));
    const int shelves = smoke ? 5 : 50;
    const int bins = smoke ? 45 : 4950;
    run(db,
        QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                       "SELECT 'Depot shelf ' || n, %1, %2 FROM %3")
            .arg(d.code(QStringLiteral("DS"), QStringLiteral("n"), 4))
            .arg(side.depot)
            .arg(d.series(shelves)));
    run(db,
        QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                       "SELECT 'Depot bin ' || n, %1, %2 + 1 + (n - 1) % %3 FROM %4")
            .arg(d.code(QStringLiteral("DB"), QStringLiteral("n"), 5))
            .arg(side.depot)
            .arg(shelves)
            .arg(d.series(bins)));
    side.depotBelow = shelves + bins;
    return side;
}

// The migrations of this release, in their order.
QStringList migrationList()
{
    QFile file(QStringLiteral(":/schema/migrations.txt"));
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1Char('#')))
            names << line.trimmed();
    return names;
}

// A room at the previous release's schema (version 41: its migrations are this release's 0001 to
// 0041, unchanged since), loaded as the bench loads a room, its owner the first administrator. On
// the embedded engine the file claims today's version while the program makes it (so that its
// opening upgrades nothing), and is given back its own at the end.
constexpr int kPreviousRelease = 41;

void buildPreviousRelease(const ConnectionTarget& target, const Room& room)
{
    const QStringList names = migrationList();
    const bool embedded = target.engine == Engine::SQLite;
    if (embedded) {
        QFile::remove(target.databaseName);
        const QString name = QStringLiteral("previous-release-claim");
        {
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            file.setDatabaseName(target.databaseName);
            if (!file.open())
                throw std::runtime_error("the previous release's file cannot be made");
            QSqlQuery claim(file);
            claim.exec(QStringLiteral("CREATE TABLE DB_Schema_Version (Version INTEGER)"));
            claim.exec(
                QStringLiteral("INSERT INTO DB_Schema_Version (Version) VALUES (%1)").arg(LatestSchemaVersion()));
            file.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    auto owner = DatabaseConnection::openForUpgrade(target);
    owner->setCommandTimeout(0);
    if (embedded)
        run(*owner, QStringLiteral("DROP TABLE DB_Schema_Version"));
    for (int version = 1; version <= kPreviousRelease; ++version) {
        for (const QString& statement : SchemaStatements(*owner, names.at(version - 1)))
            owner->executeStatement(statement);
        owner->executeStatement(QStringLiteral("INSERT INTO DB_Schema_Version (Version) VALUES (?)"), { version });
    }
    RefreshChangeLogTriggers(*owner);
    CreateFirstAdministrator(*owner, owner->loginName(), QString());
    if (embedded)
        loadSqlite(*owner, room, false);
    else
        loadPostgres(*owner, room, false);
}

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// How a step's growth from the first scale to the last is judged: its own growth where its rows do
// not grow with the room, else its growth over that of its direct query (the same rows).
struct GrowthTarget {
    double limit = 1.5;
    bool rowsGrow = false;
};
constexpr GrowthTarget kSameRows { 1.5, false };
constexpr GrowthTarget kRowsGrow { 1.5, true };

// The best times of each step at each scale, for the growth table.
struct StepTimes {
    GrowthTarget target;
    std::map<double, std::pair<double, double>> best; // scale -> (measured, baseline) ns
};
std::map<std::string, StepTimes> gBest;

// One line of the table at a scale. A step with no query of its own to compare with (`target` 0)
// is judged by its growth in the table after the scales.
void report(const char* engine, const Room& room, const char* step, const PairedTimes& times, double target,
    GrowthTarget growth)
{
    if (target > 0) {
        PrintRatioLine(step, times, 1000, target);
    } else {
        std::printf("%-40s %10.2f %10.2f %8.3f %8.3f %8s  %s\n", step, times.bestMeasuredNs() / 1e6,
            times.bestBaselineNs() / 1e6, times.minRatio(), times.medianRatio(), "-", "(by its growth)");
    }
    StepTimes& kept = gBest[std::string(engine) + " | " + step];
    kept.target = growth;
    kept.best[room.scale] = { times.bestMeasuredNs(), times.bestBaselineNs() };
}

// Whether the step's best time is within a time limit (a target of its own, beside its ratio).
void printWithin(const char* step, const PairedTimes& times, double limitMs)
{
    const double bestMs = times.bestMeasuredNs() / 1e6;
    std::printf(
        "  (%s: best %.2f ms; target <= %g ms: %s)\n", step, bestMs, limitMs, bestMs <= limitMs ? "met" : "not met");
}

void setCaseCriterion(DeclaredSearchWindow* search, int caseID)
{
    auto* picker = search->findChild<zComboBoxText*>(QStringLiteral("zcbtCase"));
    if (!picker)
        throw std::runtime_error("the items search has no case criterion");
    picker->setValue(caseID);
    QApplication::processEvents();
}

void measureGridMemory(const Room& room);
void timeItemReports(const char* engine, const Room& room, int repeats, const char* statistics);

void timeSteps(const char* engine, const Room& room, int repeats, bool smoke)
{
    std::printf("\n%s, scale %g: %d cases, %d items, %d item actions, %d people, %d employees, %d locations, "
                "%d batches, %d batch items, %d change-log rows; %d interleaved pairs\n",
        engine, room.scale, room.cases, room.items, room.actions, room.people, room.employees, room.locations(),
        room.batches, room.batchItems, room.changes, repeats);
    PrintRatioHeader("ms/run");
    const int caseID = room.stepCase();
    const int itemID = room.stepItem();

    // The items search, by one case and with <All>.
    auto* search = qobject_cast<DeclaredSearchWindow*>(ShowFormByName(QStringLiteral("frmItems")));
    if (!search)
        throw std::runtime_error("the items search did not open");
    QApplication::processEvents();
    const QString byCase = QStringLiteral(
        "SELECT i.Item_ID AS \"Item_ID\", i.Item_Number AS \"Item Number\", c.Case_Number AS \"Case Number\", "
        "c.Case_Date_Time AS \"Case Date & Time\", s.Item_Status_Name AS \"Item Status\", "
        "t.Property_Type_Name AS \"Property Type\", i.Item_Description AS \"Description\" "
        "FROM Items i JOIN Cases c ON c.Case_ID = i.Case_ID "
        "LEFT JOIN Item_Statuses s ON s.Item_Status_ID = i.Item_Status_ID "
        "LEFT JOIN Property_Types t ON t.Property_Type_ID = i.Property_Type_ID "
        "WHERE i.Case_ID = %1 ORDER BY c.Case_Date_Time DESC, i.Item_Number, i.Item_ID")
                               .arg(caseID);
    setCaseCriterion(search, caseID);
    report(engine, room, "items search by one case / indexed query",
        Interleaved(
            repeats * 3, [&] { ReadAll(byCase); },
            [&] {
                search->populateButton()->click();
                QApplication::processEvents();
            }),
        2.0, kSameRows);
    report(engine, room, "items procedure by one case / indexed query",
        Interleaved(
            repeats * 3, [&] { ReadAll(byCase); },
            [&] { ReadAll(QStringLiteral("EXEC usp_Evd_Search_Items_All @Case_ID = %1").arg(caseID)); }),
        2.0, kSameRows);
    if (search->grid()->CountItems() != 5)
        std::printf("  (the search showed %d rows, not 5)\n", search->grid()->CountItems());
    setCaseCriterion(search, 0);
    report(engine, room, "items search <All> / its procedure",
        Interleaved(
            std::max(1, repeats / 3), [&] { ReadAll(QStringLiteral("EXEC usp_Evd_Search_Items_All")); },
            [&] {
                search->populateButton()->click();
                QApplication::processEvents();
            }),
        1.5, kRowsGrow);
    UnloadWindow(search);
    QApplication::processEvents();

    // frmItem for edit, and the items search opened, against the one-row and short-list queries
    // of what they show (the case list read once before).
    const QStringList smallLists { QStringLiteral("EXEC usp_Evd_DropDown_Item_Statuses"),
        QStringLiteral("EXEC usp_Evd_DropDown_Property_Categories"),
        QStringLiteral("EXEC usp_Evd_DropDown_Property_Types"), QStringLiteral("EXEC usp_Evd_DropDown_Item_Models"),
        QStringLiteral("EXEC usp_Evd_DropDown_Colors_Items"), QStringLiteral("EXEC usp_Evd_DropDown_Warning_Types"),
        QStringLiteral("EXEC usp_Evd_DropDown_Currency_Types"),
        QStringLiteral("EXEC usp_Evd_DropDown_Units @Unit_Type_Code = 'W'") };
    QStringList rowQueries = smallLists;
    rowQueries << QStringLiteral("SELECT * FROM Items WHERE Item_ID = %1").arg(itemID)
               << QStringLiteral("SELECT Case_ID, Case_Number FROM Cases WHERE Case_ID = %1").arg(caseID)
               << QStringLiteral("SELECT * FROM Property_Types WHERE Property_Type_ID = 1");
    QStringList withCaseList = rowQueries;
    withCaseList << QStringLiteral("EXEC usp_Evd_DropDown_Cases");
    report(engine, room, "frmItem first opening / with the case list",
        Interleaved(
            repeats, [&] { ReadAll(withCaseList); },
            [&] {
                SharedPickerLists::clear();
                OpenForEditAndClose(QStringLiteral("frmItem"), itemID, true);
            }),
        1.5, kRowsGrow);
    // Openings of a few ms, judged to 1.2x from S to L: three times the pairs, so their best
    // times are steady on a machine doing other work.
    report(engine, room, "frmItem for edit / its rows and short lists",
        TimeOpenForEdit(repeats * 3, rowQueries, QStringLiteral("frmItem"), itemID), 2.0, GrowthTarget { 1.2, false });
    // Its one picker shows the kept case list: it has no list query of its own.
    report(engine, room, "items search opened / SELECT 1",
        Interleaved(
            repeats * 3, [&] { ReadAll(QStringList { QStringLiteral("SELECT 1") }); },
            [&] {
                QWidget* opened = ShowFormByName(QStringLiteral("frmItems"));
                QApplication::processEvents();
                UnloadWindow(opened);
                QApplication::processEvents();
            }),
        0, GrowthTarget { 1.2, false });
    // The case list's own procedure, which the first opening reads, against the same rows read
    // directly.
    report(engine, room, "case list procedure / its query",
        Interleaved(
            repeats,
            [&] {
                ReadAll(QStringLiteral("SELECT Case_ID, Case_Number FROM Cases "
                                       "ORDER BY Case_Date_Time DESC, Case_ID DESC"));
            },
            [&] { ReadAll(QStringLiteral("EXEC usp_Evd_DropDown_Cases")); }),
        1.5, kRowsGrow);

    // 1,000 scanned codes, an employee and a location code before every eight subjects, against
    // one statement that reads the same records' values, as the list shows them, by identity.
    QStringList scans;
    std::map<QString, QStringList> wanted; // source, identity column and value -> identities
    for (int i = 0; scans.size() < 1000; ++i) {
        if (i % 8 == 0) {
            const int employee = 1 + (i * 37) % room.employees;
            const int location = 1 + (i * 53) % room.locations();
            scans << RecordCodeText(QLatin1Char('E'), employee) << RecordCodeText(QLatin1Char('L'), location);
            wanted[QStringLiteral("vw_Evd_Employees Employee_ID Employee")] << QString::number(employee);
            wanted[QStringLiteral("Full_Name_Locations Location_ID Location_Name")] << QString::number(location);
        }
        const int kind = i % 3;
        const int id = 1 + (i * 7919) % (kind == 0 ? room.cases : (kind == 1 ? room.items : room.batches));
        scans << RecordCodeText(QLatin1Char("CIB"[kind]), id);
        wanted[QLatin1String(kind == 0 ? "Cases Case_ID Case_Number"
                                       : (kind == 1 ? "Items Item_ID Item_Number" : "Batches Batch_ID Batch_Number"))]
            << QString::number(id);
    }
    QStringList selects;
    for (const auto& [source, identities] : wanted) {
        const QStringList names = source.split(QLatin1Char(' '));
        selects << QStringLiteral("SELECT %2, CAST(%3 AS TEXT) FROM %1 WHERE %2 IN (%4)")
                       .arg(names.at(0), names.at(1), names.at(2), identities.join(QLatin1Char(',')));
    }
    const QString oneLookUp = selects.join(QStringLiteral(" UNION ALL "));
    auto* barcodes = qobject_cast<frmBarcodes*>(ShowFormByName(QStringLiteral("frmBarcodes")));
    if (!barcodes)
        throw std::runtime_error("the barcode window did not open");
    const auto resolveAll = [&] {
        barcodes->lvwBarcodes->clear();
        for (const QString& scan : scans) {
            auto* row = new QTreeWidgetItem(barcodes->lvwBarcodes);
            row->setText(frmBarcodes::BarcodeColumn, scan);
        }
        barcodes->ResolveBarcodes();
    };
    const PairedTimes resolved = Interleaved(
        repeats, [&] { ReadAll(oneLookUp); }, resolveAll);
    // The same 1,000 records at both scales, but spread over a room ten times larger, whose pages
    // the server's buffers and SQLite's cache hold less of: the statement's own time grows, so the
    // step is judged by its growth over the statement's.
    report(engine, room, "resolve 1,000 codes / one look-up statement", resolved, 2.0, kRowsGrow);
    printWithin("resolve 1,000 codes", resolved, 100);
    // The statements the resolution sends: at most one per kind of code (six kinds).
    int sent = 0;
    SetCommandObserver([&sent](const QString&) { ++sent; });
    resolveAll();
    SetCommandObserver(nullptr);
    std::printf("  (%d statement%s sent for 1,000 codes; target <= 6, one per kind: %s)\n", sent, sent == 1 ? "" : "s",
        sent <= 6 ? "met" : "not met");
    UnloadWindow(barcodes);
    QApplication::processEvents();

    // The Database Changes report of one day, against the same rows by their identities.
    // Row n of the load was logged n * ten years / rows seconds after the start, in identity order
    // after the rows the program logged itself.
    const qint64 offset
        = GetSQLValue(QStringLiteral("SELECT MAX(DB_Change_Log_ID) FROM DB_Change_Log")).value().toLongLong()
        - room.changes;
    const qint64 dayStart = (room.changes / 2) * kTenYears / room.changes / 86400 * 86400;
    const QString date = QDate(2015, 1, 1).addDays(dayStart / 86400).toString(Qt::ISODate);
    qint64 first = 1;
    while (first * kTenYears / room.changes < dayStart)
        ++first;
    qint64 last = first;
    while ((last + 1) * kTenYears / room.changes < dayStart + 86400)
        ++last;
    first += offset;
    last += offset;
    const QString columns = QStringLiteral(
        "SELECT c.DB_Change_Time AS \"Date/Time\", c.DB_Table_Name AS \"Table\", c.DB_PK AS \"Record ID\", "
        "c.DB_Operation AS \"Operation\", c.DB_Login_Name AS \"User\", c.DB_Host_Name AS \"Host\", "
        "c.DB_App_Name AS \"Program\", c.DB_Old_Values AS \"Old Values\", c.DB_New_Values AS \"New Values\" "
        "FROM DB_Change_Log c ");
    const QString byIdentity = columns
        + QStringLiteral("WHERE c.DB_Change_Log_ID BETWEEN %1 AND %2 ORDER BY c.DB_Change_Log_ID DESC")
              .arg(first)
              .arg(last);
    report(engine, room, "Database Changes of one day / by identity",
        Interleaved(
            repeats, [&] { ReadAll(byIdentity); },
            [&] {
                ReadAll(QStringLiteral("EXEC usp_DB_Rep_DB_Changes @Change_Date_From = '%1', @Change_Date_To = '%1'")
                            .arg(date));
            }),
        2.0, kRowsGrow);
    std::printf("  (%lld rows that day)\n", last - first + 1);
    const int recordPK = 1 + (room.cases / 3);
    report(engine, room, "record history of one case / indexed query",
        Interleaved(
            repeats * 3,
            [&] {
                ReadAll(columns
                    + QStringLiteral("WHERE c.DB_Table_Name = 'Cases' AND c.DB_PK = %1 ORDER BY c.DB_Change_Log_ID")
                          .arg(recordPK));
            },
            [&] {
                ReadAll(QStringLiteral("EXEC usp_DB_Search_Record_History @DB_Table_Name = 'Cases', @DB_PK = %1")
                            .arg(recordPK));
            }),
        2.0, kSameRows);
    (void)smoke;
    const bool sqlite = DBConnection()->engine() == Engine::SQLite;
    timeItemReports(engine, room, repeats, sqlite ? "sampled statistics" : "server's statistics");
    measureGridMemory(room);
    if (sqlite) {
        // The statistics of a plain ANALYZE, every row read, as a tester or a tool may leave them.
        QElapsedTimer analysed;
        analysed.start();
        DBConnection()->executeStatement(QStringLiteral("PRAGMA analysis_limit = 0"));
        DBConnection()->executeStatement(QStringLiteral("ANALYZE"));
        std::printf("  (full ANALYZE in %.1f s)\n", static_cast<double>(analysed.elapsed()) / 1000.0);
        timeItemReports(engine, room, repeats, "full statistics");
    }
}

void timeItemReports(const char* engine, const Room& room, int repeats, const char* statistics)
{
    // The Chain of Custody and the Item History of the item with 200 actions of its own, its
    // case's and its batches', against those actions and their details read by their identities.
    // The identities are found first, each kind by its own simple query.
    const auto identities = [](const QString& sql) {
        RecordsetRead rows = OpenRecordset(sql, false);
        QStringList found;
        for (int row = 0; !rows.failed() && row < rows->recordCount(); ++row)
            found << rows->valueAt(row, 0).toString();
        return found;
    };
    const QStringList batches
        = identities(QStringLiteral("SELECT Batch_ID FROM Batch_Items WHERE Item_ID = %1").arg(room.reportItem()))
        + identities(QStringLiteral("SELECT Batch_ID FROM Batch_Items WHERE Case_ID = %1").arg(room.reportCase()));
    const QString actionsOf = QStringLiteral("SELECT Item_Action_ID FROM Item_Actions WHERE %1");
    QStringList actions = identities(actionsOf.arg(QStringLiteral("Item_ID = %1").arg(room.reportItem())))
        + identities(actionsOf.arg(QStringLiteral("Case_ID = %1").arg(room.reportCase())));
    if (!batches.isEmpty())
        actions += identities(actionsOf.arg(QStringLiteral("Batch_ID IN (%1)").arg(batches.join(QLatin1Char(',')))));
    const QString byIdentity = QStringLiteral(
        "SELECT a.Item_Action_ID, a.Item_Action_Date_Time, t.Item_Action_Type_Name_Past, a.Performed_By_Employee_ID, "
        "a.Item_Action_Description, tr.From_Location_ID, tr.To_Location_ID, tr.From_Employee_ID, tr.To_Employee_ID, "
        "tr.Item_Weight_Out, tr.Item_Weight_In, loc.Location_ID "
        "FROM Item_Actions a LEFT JOIN Item_Action_Types t ON t.Item_Action_Type_ID = a.Item_Action_Type_ID "
        "LEFT JOIN Item_Transfers tr ON tr.Item_Action_ID = a.Item_Action_ID "
        "LEFT JOIN Item_Locations loc ON loc.Item_Action_ID = a.Item_Action_ID "
        "WHERE a.Item_Action_ID IN (%1) ORDER BY a.Item_Action_Date_Time, a.Item_Action_ID")
                                   .arg(actions.join(QLatin1Char(',')));
    std::printf(
        "  (the item's reports, %s: %lld actions concern it)\n", statistics, static_cast<long long>(actions.size()));
    const struct {
        const char* name;
        const char* procedure;
    } reports[] = { { "Chain of Custody", "usp_Evd_Rep_Item_Chain_Of_Custody" },
        { "Item History", "usp_Evd_Rep_Item_History" } };
    for (const auto& itemReport : reports) {
        const std::string step = std::string(itemReport.name) + ", " + statistics + " / by identity";
        const QString call
            = QStringLiteral("EXEC %1 @Item_ID = %2").arg(QLatin1String(itemReport.procedure)).arg(room.reportItem());
        const PairedTimes times = Interleaved(
            repeats, [&] { ReadAll(byIdentity); }, [&] { ReadAll(call); });
        report(engine, room, step.c_str(), times, 0, GrowthTarget { 1.2, false });
        printWithin(step.c_str(), times, 100);
    }
}

void measureGridMemory(const Room& room)
{
    // A grid of 100,000 items (the cases of a tenth of the room's years at L, every case at S): the
    // memory it holds, against the raw size of its values (8 bytes a number or date, a text's
    // UTF-8 bytes).
    const int days = static_cast<int>(std::min<qint64>(3650, 3650LL * 20000 / room.cases));
    const QString from = QStringLiteral("2015-01-01");
    const QString to = QDate(2015, 1, 1).addDays(days - 1).toString(Qt::ISODate);
    const qint64 raw = GetSQLValue(
        QStringLiteral("SELECT SUM(16 + length(i.Item_Number) + length(c.Case_Number) + length(s.Item_Status_Name) "
                       "+ length(t.Property_Type_Name) + length(i.Item_Description)) "
                       "FROM Items i JOIN Cases c ON c.Case_ID = i.Case_ID "
                       "LEFT JOIN Item_Statuses s ON s.Item_Status_ID = i.Item_Status_ID "
                       "LEFT JOIN Property_Types t ON t.Property_Type_ID = i.Property_Type_ID "
                       "WHERE c.Case_Date_Time >= '%1' AND c.Case_Date_Time < '%2'")
            .arg(from, QDate(2015, 1, 1).addDays(days).toString(Qt::ISODate)))
                           .value()
                           .toLongLong();
    const QString gridSQL
        = QStringLiteral("EXEC usp_Evd_Search_Items_All @Case_Date_From = '%1', @Case_Date_To = '%2'").arg(from, to);
    // Where it goes: the result as read, then the grid model over it (the view is the rest). The
    // grid is shown in a window that was shown before, as a search window's grid is in the main
    // window, so the window's own picture (2 MiB at 900 x 600) is not counted as the grid's. A grid
    // of the same query is filled and shown once before, so the engine's page cache and statement
    // and the view's fonts and glyphs are not counted either.
    QWidget host;
    host.resize(900, 600);
    host.show();
    QApplication::processEvents();
    const auto fillAndShow = [&gridSQL](zListView& grid) {
        grid.setPopulateSQL(gridSQL);
        grid.resize(900, 600);
        grid.show();
        grid.Populate();
        QApplication::processEvents();
    };
    {
        zListView grid(&host);
        fillAndShow(grid);
    }
    double readHeld = 0;
    double modelHeld = 0;
    size_t counted = 0;
    {
        malloc_trim(0);
        const qint64 before = residentKilobytes();
        const std::shared_ptr<const Recordset> result = OpenRecordset(gridSQL).take();
        malloc_trim(0);
        const qint64 read = residentKilobytes();
        readHeld = static_cast<double>(read - before) * 1024.0;
        counted = result->memoryBytes();
        ResultTableModel model;
        model.buildColumns(*result);
        model.appendRows(result);
        malloc_trim(0);
        modelHeld = static_cast<double>(residentKilobytes() - read) * 1024.0;
    }
    {
        malloc_trim(0);
        const qint64 before = residentKilobytes();
        zListView grid(&host);
        fillAndShow(grid);
        malloc_trim(0);
        const double held = static_cast<double>(residentKilobytes() - before) * 1024.0;
        const double ratio = raw > 0 ? held / static_cast<double>(raw) : 0.0;
        std::printf("%-48s %7.1f MiB %6.1f MiB %8.3f %8.3f %8.2f  %s\n", "grid of items, memory held / raw values",
            held / 1048576.0, static_cast<double>(raw) / 1048576.0, ratio, ratio, 1.5, ratio <= 1.5 ? "yes" : "no");
        std::printf("  (%d rows; the result as read %.1f MiB, of which its values and offsets %.1f MiB; the model "
                    "%.1f MiB; the view and the rest %.1f MiB)\n",
            grid.CountItems(), readHeld / 1048576.0, static_cast<double>(counted) / 1048576.0, modelHeld / 1048576.0,
            (held - readHeld - modelHeld) / 1048576.0);
    }
}

void printGrowth(const std::vector<double>& scales)
{
    if (scales.size() < 2)
        return;
    const double from = scales.front();
    const double to = scales.back();
    std::printf("\nGrowth from scale %g to scale %g (best time at each; judged: the step's growth where its rows "
                "do not grow, else its growth over its query's)\n",
        from, to);
    std::printf("%-62s %10s %10s %8s %8s %8s %8s  %s\n", "engine | step", "ms first", "ms last", "growth", "query",
        "judged", "target", "met");
    for (const auto& [step, kept] : gBest) {
        const auto a = kept.best.find(from);
        const auto b = kept.best.find(to);
        if (a == kept.best.end() || b == kept.best.end() || a->second.first <= 0 || a->second.second <= 0)
            continue;
        const double growth = b->second.first / a->second.first;
        const double queryGrowth = b->second.second / a->second.second;
        const double judged = kept.target.rowsGrow ? growth / queryGrowth : growth;
        std::printf("%-62s %10.2f %10.2f %8.2f %8.2f %8.2f %8.2f  %s\n", step.c_str(), a->second.first / 1e6,
            b->second.first / 1e6, growth, queryGrowth, judged, kept.target.limit,
            judged <= kept.target.limit ? "yes" : "no");
    }
}

// A clerk of the room, made as Bramblecot_Main --add-user makes one (a server role with a password
// and its user row) and given every table's rights through the program's own permission rows, as
// an administrator gives them: its log-on.
Credentials addClerk(DatabaseConnection& owner, const QString& login)
{
    const QString password = QStringLiteral("Room'1clerk");
    ClusterExec(QStringLiteral("room-bench-cluster-admin"), QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
    CreateServerLogin(owner, login, password, false);
    owner.executeStatement(
        QStringLiteral("INSERT INTO DB_Table_Permissions (DB_User_ID, DB_Table_ID, DB_Table_Action_ID, DB_Permission) "
                       "SELECT u.DB_User_ID, t.DB_Table_ID, a.DB_Table_Action_ID, 1 "
                       "FROM DB_Users u, DB_Tables t, DB_Table_Actions a WHERE u.DB_User_Name = ?"),
        { login });
    return Credentials { false, login, password };
}

QString argumentAfter(int argc, char** argv, const char* name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    BenchSession session(argc, argv);
    Platform::setPrompt(std::make_unique<SilentPrompt>());
    // Every window the program has, as it registers them at its start: the window step opens them all.
    // The program's folder holds the report files the report viewer opens and the error log.
    SetMainPath(QStringLiteral(BRAMBLECOT_PROGRAM_DIR));
    RegisterProgramWindows();
    CloseConnection();

    const bool smoke = IsSmokeRun(argc, argv);
    const auto given = [argc, argv](const char* option) {
        return std::any_of(argv + 1, argv + argc, [option](const char* a) { return std::strcmp(a, option) == 0; });
    };
    const bool gridOnly = given("--grid-only");
    const bool windowsOnly = given("--windows-only");
    const bool typingOnly = given("--typing-only");
    const bool keep = given("--keep");
    const bool writeOnly = given("--write-only");
    const bool upgradeOnly = given("--upgrade-only");
    // The smoke run upgrades its tiny rooms too.
    const bool upgrade = upgradeOnly || given("--upgrade") || smoke;
    std::vector<double> scales;
    const QString scaleText = argumentAfter(argc, argv, "--scale");
    for (const QString& part : (scaleText.isEmpty() ? QStringLiteral("0.1,1") : scaleText).split(QLatin1Char(',')))
        scales.push_back(part.toDouble());
    // Two tiny rooms, so the growth table is worked out too.
    if (smoke)
        scales = { 0.001, 0.002 };
    const QString repeatText = argumentAfter(argc, argv, "--repeats");
    const int repeats = smoke ? 1 : (repeatText.isEmpty() ? 7 : repeatText.toInt());
    const QString engines = argumentAfter(argc, argv, "--engine").toLower();
    const bool cluster = !qEnvironmentVariableIsEmpty("PGHOST") && !qEnvironmentVariableIsEmpty("PGPORT");
    const bool onSqlite = engines.isEmpty() || engines == QLatin1String("sqlite") || engines == QLatin1String("both");
    const bool onPostgres = cluster && engines != QLatin1String("sqlite");
    // The test suite's smoke run opens every window on both engines: without the cluster it asks
    // for, the server's half would pass unseen.
    if (smoke && !cluster && !qEnvironmentVariableIsEmpty("BRAMBLECOT_REQUIRE_PG")) {
        std::printf("large_room_bench: BRAMBLECOT_REQUIRE_PG is set but no PostgreSQL cluster is named by PGHOST "
                    "and PGPORT\n");
        return 1;
    }

    // The rooms the windows are opened on once every scale is built, all of an engine's in one
    // pass (so that the machine's load falls alike on the rooms compared), and how each room goes
    // again at the end.
    std::vector<WindowRoom> sqliteRooms;
    std::vector<WindowRoom> postgresRooms;
    std::vector<WindowRoom> clerkRooms; // the PostgreSQL rooms as a clerk logs on to them
    std::vector<std::function<void()>> disposals;
    // The rooms whose writes are timed once every window and picker has been timed on them: the
    // records the writes change are added to a room then, and stay.
    struct WriteRoom {
        const char* engine;
        Room room;
        ConnectionTarget target;
    };
    std::vector<WriteRoom> writeRooms;
    const auto dispose = [&disposals] {
        for (const auto& disposal : disposals)
            disposal();
        disposals.clear();
    };
    // The steps on a room just built, on a connection opened as a clerk's program would find it; the
    // room is kept for the windows.
    const auto timeRoom
        = [&](const char* engine, const Room& room, const ConnectionTarget& target, std::vector<WindowRoom>& rooms) {
              SetDBConnection(DatabaseConnection::open(target, Credentials {}));
              if (gridOnly)
                  measureGridMemory(room);
              else if (!windowsOnly && !typingOnly && !writeOnly)
                  timeSteps(engine, room, repeats, smoke);
              if (!gridOnly && !windowsOnly && !typingOnly)
                  writeRooms.push_back({ engine, room, target });
              rooms.push_back({ room.scale, target, Credentials {} });
              for (QWidget* window : LoadedWindows())
                  UnloadWindow(window);
              CloseConnection();
          };
    try {
        for (const double scale : scales) {
            const Room room(scale);
            // A room at the previous release's schema, built as the bench builds one, then upgraded.
            if (upgrade && onSqlite) {
                const ConnectionTarget target { Engine::SQLite, QStringLiteral("(local)"),
                    session.folder().filePath(QStringLiteral("previous-%1.db").arg(scale)) };
                QElapsedTimer built;
                built.start();
                buildPreviousRelease(target, room);
                std::printf("\nSQLite room at scale %g of the previous release built in %.1f s\n", scale,
                    static_cast<double>(built.elapsed()) / 1000.0);
                TimeUpgrade("SQLite", scale, target);
                QFile::remove(target.databaseName);
            }
            if (upgrade && onPostgres) {
                const QString name = QStringLiteral("bramblecot_room_previous_%1_%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QString::number(scale).replace(QLatin1Char('.'), QLatin1Char('_')));
                const QString admin = QStringLiteral("room-bench-cluster-admin");
                ClusterExec(admin, QStringLiteral("CREATE DATABASE %1").arg(name));
                const ConnectionTarget target { Engine::PostgreSQL,
                    qEnvironmentVariable("PGHOST") + QLatin1Char(':') + qEnvironmentVariable("PGPORT"), name };
                QElapsedTimer built;
                built.start();
                buildPreviousRelease(target, room);
                std::printf("\nPostgreSQL room at scale %g of the previous release built in %.1f s\n", scale,
                    static_cast<double>(built.elapsed()) / 1000.0);
                TimeUpgrade("PostgreSQL", scale, target);
                for (const QString& statement : { QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name),
                         QStringLiteral("DROP ROLE IF EXISTS %1_admins").arg(name),
                         QStringLiteral("DROP ROLE IF EXISTS %1_users").arg(name) })
                    ClusterExec(admin, statement);
            }
            std::fflush(stdout);
            if (upgradeOnly)
                continue;
            if (onSqlite) {
                CurrentBenchClock() = BenchClock::ThreadCpu;
                const QString file = QStringLiteral("room-%1.db").arg(scale);
                const ConnectionTarget target { Engine::SQLite, QStringLiteral("(local)"),
                    keep ? QDir::current().absoluteFilePath(file) : session.folder().filePath(file) };
                QElapsedTimer built;
                built.start();
                {
                    auto owner = DatabaseConnection::open(target, Credentials {});
                    owner->setCommandTimeout(0);
                    loadSqlite(*owner, room);
                }
                std::printf("\nSQLite room at scale %g built in %.1f s\n", scale,
                    static_cast<double>(built.elapsed()) / 1000.0);
                disposals.push_back([keep, target] {
                    if (keep)
                        std::printf("(the room is kept in %s)\n", qPrintable(target.databaseName));
                    else
                        QFile::remove(target.databaseName);
                });
                timeRoom("SQLite", room, target, sqliteRooms);
            }
            if (onPostgres) {
                CurrentBenchClock() = BenchClock::Wall;
                const QString name = QStringLiteral("bramblecot_room_bench_%1_%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QString::number(scale).replace(QLatin1Char('.'), QLatin1Char('_')));
                const QString admin = QStringLiteral("room-bench-cluster-admin");
                ClusterExec(admin, QStringLiteral("CREATE DATABASE %1").arg(name));
                disposals.push_back([keep, name, admin] {
                    if (keep) {
                        std::printf("(the room is kept in the database %s)\n", qPrintable(name));
                        return;
                    }
                    for (const QString& statement :
                        { QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name),
                            QStringLiteral("DROP ROLE IF EXISTS %1_clerk").arg(name),
                            QStringLiteral("DROP ROLE IF EXISTS %1_admins").arg(name),
                            QStringLiteral("DROP ROLE IF EXISTS %1_users").arg(name) })
                        ClusterExec(admin, statement);
                });
                const ConnectionTarget target { Engine::PostgreSQL,
                    qEnvironmentVariable("PGHOST") + QLatin1Char(':') + qEnvironmentVariable("PGPORT"), name };
                QElapsedTimer built;
                built.start();
                {
                    auto owner = DatabaseConnection::openForUpgrade(target);
                    owner->setCommandTimeout(0);
                    UpgradeSchema(*owner);
                    CreateFirstAdministrator(*owner, owner->loginName(), QString());
                    loadPostgres(*owner, room);
                    // A password log-on comes over TCP; the socket folder is for the trusted one.
                    clerkRooms.push_back({ scale,
                        { Engine::PostgreSQL, QStringLiteral("127.0.0.1:") + qEnvironmentVariable("PGPORT"), name },
                        addClerk(*owner, name + QStringLiteral("_clerk")) });
                }
                std::printf("\nPostgreSQL room at scale %g built in %.1f s\n", scale,
                    static_cast<double>(built.elapsed()) / 1000.0);
                timeRoom("PostgreSQL", room, target, postgresRooms);
            }
            std::fflush(stdout);
        }
        if (!gridOnly && !typingOnly && !writeOnly && !sqliteRooms.empty()) {
            CurrentBenchClock() = BenchClock::ThreadCpu;
            TimeWindowOpenings("SQLite", sqliteRooms, repeats);
        }
        if (!gridOnly && !typingOnly && !writeOnly && !postgresRooms.empty()) {
            CurrentBenchClock() = BenchClock::Wall;
            TimeWindowOpenings("PostgreSQL", postgresRooms, repeats);
        }
        if (!gridOnly && !windowsOnly && !writeOnly) {
            CurrentBenchClock() = BenchClock::ThreadCpu;
            TimePickerTypings("SQLite", "owner", sqliteRooms, repeats);
            CurrentBenchClock() = BenchClock::Wall;
            TimePickerTypings("PostgreSQL", "owner", postgresRooms, repeats);
            TimePickerTypings("PostgreSQL", "clerk", clerkRooms, repeats);
            CurrentBenchClock() = BenchClock::ThreadCpu;
            TimeSearchPopulates("SQLite", "owner", sqliteRooms, repeats);
            CurrentBenchClock() = BenchClock::Wall;
            TimeSearchPopulates("PostgreSQL", "owner", postgresRooms, repeats);
            TimeSearchPopulates("PostgreSQL", "clerk", clerkRooms, repeats);
        }
        for (const WriteRoom& written : writeRooms) {
            SetDBConnection(DatabaseConnection::open(written.target, Credentials {}));
            // The records are the bench's own doing, not a clerk's step: no deadline.
            const int timeout = DBConnection()->commandTimeout();
            DBConnection()->setCommandTimeout(0);
            const WriteSideRoom side = addWriteSideRecords(*DBConnection(), written.room, smoke);
            DBConnection()->setCommandTimeout(timeout);
            TimeWriteSide(written.engine, side, written.target, smoke ? 1 : std::min(repeats, 3));
            CloseConnection();
        }
        dispose();
    } catch (const std::exception& error) {
        for (QWidget* window : LoadedWindows())
            UnloadWindow(window);
        CloseConnection();
        std::printf("large_room_bench stopped: %s\n", error.what());
        try {
            dispose();
        } catch (const std::exception& again) {
            std::printf("(and a room could not be removed: %s)\n", again.what());
        }
        return 1;
    }
    PrintWriteSide();
    printGrowth(scales);
    PrintWindowOpenings(100, 1.2);
    PrintPickerTypings(100, 1.2);
    PrintSearchPopulates(100, 1.5);
    // A window the bench cannot open is a fault of the bench or the window, not a figure: the smoke
    // run in the test suite fails for it.
    if (smoke && !WindowsNotOpened().empty()) {
        std::printf("large_room_bench: %zu window openings failed\n", WindowsNotOpened().size());
        return 1;
    }
    return 0;
}
