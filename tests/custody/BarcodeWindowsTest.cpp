// The barcode window and its bulk item action over a fresh database on both engines, driven as a
// clerk with a scanner drives them: codes entered, moved and resolved, one record opened, and one
// item action inserted for every case, item and batch of the list.

#include "../reference_tables/ReferenceFixture.h"

#include "cases/CaseWindows.h"
#include "cases/PeopleWindows.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/RecordCodes.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "custody/BarcodeWindows.h"
#include "custody/CustodyWindows.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zCheckBox.h"
#include "form_framework/zDate.h"
#include "form_framework/zInfo.h"
#include "form_framework/zMemo.h"
#include "list_controls/zComboBoxText.h"
#include "list_controls/zListView.h"
#include "support/CaseRows.h"
#include "support/PromptRecorder.h"
#include "support/RecordsLocker.h"
#include "support/WorkArea.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works on a fresh database for each engine. SetUp registers the windows and inserts one of each
// record a code can name: employees P-7 and P-8, case CN-1, item IN-1, the location Shelf under
// Room, batch BN-1 and a Store action type. It then opens the barcode window. The identities are
// kept in the fields below.
class BarcodeWindows : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // When the base skipped the engine or already failed, nothing is inserted and no window
        // opens.
        if (IsSkipped() || HasFailure())
            return;
        RegisterPeopleForms();
        RegisterCaseWindows();
        RegisterCustodyWindows();
        CaseClassNames names;
        names.payroll = QStringLiteral("P-7");
        const CaseClasses classes = InsertCaseClasses(names);
        employee = classes.employee;
        secondEmployee = InsertEmployee(QStringLiteral("P-8"));
        caseID = InsertCase(classes, QStringLiteral("CN-1"));
        item = InsertItem(caseID, QStringLiteral("IN-1"));
        // Shelf is a child of Room, so the location code resolves to the full name "Room / Shelf".
        const int room
            = insert(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Room', 'R') "
                                    "RETURNING Location_ID"));
        location = insert(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                                         "VALUES ('Shelf', 'S', %1) RETURNING Location_ID")
                              .arg(room));
        const int batchType = insert(QStringLiteral("INSERT INTO Batch_Types (Batch_Type_Name, Batch_Type_Code) "
                                                    "VALUES ('Test List', 'TLIST') RETURNING Batch_Type_ID"));
        batch = insert(QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, "
                                      "Batch_Type_ID) VALUES ('BN-1', '2024-03-08 09:00:00', %1, %2) "
                                      "RETURNING Batch_ID")
                           .arg(employee)
                           .arg(batchType));
        // An action whose details are an item location, so a location code before a row places it.
        actionType = insert(QStringLiteral(
            "INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
            "Item_Action_Type_Code, Item_Action_Time_ID, Related_DB_Table_ID) "
            "SELECT 'Store', 'Stored', 'STORE', (SELECT MIN(Item_Action_Time_ID) FROM Item_Action_Times), DB_Table_ID "
            "FROM DB_Tables WHERE DB_Table_Name = 'Item_Locations' RETURNING Item_Action_Type_ID"));
        // qobject_cast yields null if the form opened is not a frmBarcodes, and the ASSERT then
        // stops the test before any use.
        window = qobject_cast<frmBarcodes*>(ShowFormByName(QStringLiteral("frmBarcodes")));
        ASSERT_NE(window, nullptr);
    }

    // Scans the codes as a scanner sends them: the code and Enter.
    void scan(const QStringList& codes)
    {
        // Each code is typed into the entry box and followed by Return, so it goes through the
        // same path a scanner's keystrokes take.
        for (const QString& code : codes) {
            window->txtBarcode->setFocus();
            QTest::keyClicks(window->txtBarcode, code);
            QTest::keyClick(window->txtBarcode, Qt::Key_Return);
        }
    }
    QStringList column(int column) const
    {
        // The given column's texts, in list order.
        QStringList texts;
        for (int row = 0; row < window->lvwBarcodes->topLevelItemCount(); ++row)
            texts << window->lvwBarcodes->topLevelItem(row)->text(column);
        return texts;
    }
    void select(int row) { window->lvwBarcodes->setCurrentItem(window->lvwBarcodes->topLevelItem(row)); }
    // Builds a code as the program formats it. The same helper makes codes for prefixes and
    // identities that name no record.
    static QString code(char prefix, int identity) { return RecordCodeText(QLatin1Char(prefix), identity); }

    // The inserted actions, oldest first: subject, performer and the item location if any.
    QStringList insertedActions()
    {
        // Each action reads like "Item 5 by 3 at 7", or ends "at -" when it has no item location.
        // Ordering by identity gives insertion order. A failed query yields an empty list.
        RecordsetRead rows = OpenRecordset(
            QStringLiteral("SELECT CASE WHEN a.Item_ID IS NOT NULL THEN 'Item ' || CAST(a.Item_ID AS TEXT) "
                           "WHEN a.Case_ID IS NOT NULL THEN 'Case ' || CAST(a.Case_ID AS TEXT) "
                           "ELSE 'Batch ' || CAST(a.Batch_ID AS TEXT) END, a.Performed_By_Employee_ID, l.Location_ID "
                           "FROM Item_Actions a LEFT JOIN Item_Locations l ON l.Item_Action_ID = a.Item_Action_ID "
                           "ORDER BY a.Item_Action_ID"),
            false);
        QStringList actions;
        for (int row = 0; !rows.failed() && row < rows->recordCount(); ++row)
            actions << QStringLiteral("%1 by %2 at %3")
                           .arg(rows->valueAt(row, 0).toString(), rows->valueAt(row, 1).toString(),
                               rows->valueAt(row, 2).isNull() ? QStringLiteral("-") : rows->valueAt(row, 2).toString());
        return actions;
    }
    void setRun(bool useBarcode, int performer)
    {
        // A performer of -1 goes with UseBarcode, where employee codes supply the performer. The
        // time carries 37 seconds, which the date test expects dropped. The apostrophes in the
        // description try the quoting of the insert.
        bulk.ActionTypeID = actionType;
        bulk.UseBarcode = useBarcode;
        bulk.PerformedByEmployeeID = performer;
        bulk.ActionDateTime = QDateTime(QDate(2026, 4, 3), QTime(14, 5, 37));
        bulk.ActionDescription = QStringLiteral("Moved to O'Brien's shelf");
    }

    frmBarcodes* window = nullptr;
    BulkItemAction bulk;
    int actionType = 0;
    int employee = 0;
    int secondEmployee = 0;
    int caseID = 0;
    int item = 0;
    int location = 0;
    int batch = 0;
};

TEST_P(BarcodeWindows, ScansAreAddedTrimmedAndMovedRowsAreResolvedAgain)
{
    // Every column of the list says what it holds.
    for (int heading = 0; heading < window->lvwBarcodes->columnCount(); ++heading)
        EXPECT_FALSE(window->lvwBarcodes->headerItem()->text(heading).isEmpty()) << "column " << heading;
    // The blank scan adds no row. The padded code is trimmed and its lowercase prefix is kept as
    // typed. The entry box is emptied after each Return.
    scan({ QStringLiteral("   "), QStringLiteral("  c-%1 ").arg(caseID), code('I', item), code('X', 1) });
    EXPECT_EQ(column(frmBarcodes::BarcodeColumn),
        (QStringList { QStringLiteral("c-%1").arg(caseID), code('I', item), code('X', 1) }));
    EXPECT_TRUE(window->txtBarcode->text().isEmpty());
    EXPECT_TRUE(window->btnEnter->isDefault());

    QTest::mouseClick(window->btnProceed, Qt::LeftButton); // resolves; nothing selected to open
    EXPECT_EQ(column(frmBarcodes::TypeColumn),
        (QStringList { QStringLiteral("Case"), QStringLiteral("Item"), QStringLiteral("???") }));

    select(0);
    QTest::mouseClick(window->btnUp, Qt::LeftButton); // the first row stays
    EXPECT_EQ(column(frmBarcodes::TypeColumn).at(0), QStringLiteral("Case"));
    // After Down, the case row is second. Its Type is blank again, so it will be resolved anew,
    // while the item row keeps its text and the selection follows the moved row.
    QTest::mouseClick(window->btnDown, Qt::LeftButton);
    EXPECT_EQ(column(frmBarcodes::BarcodeColumn),
        (QStringList { code('I', item), QStringLiteral("c-%1").arg(caseID), code('X', 1) }));
    EXPECT_EQ(
        column(frmBarcodes::TypeColumn), (QStringList { QStringLiteral("Item"), QString(), QStringLiteral("???") }));
    EXPECT_EQ(window->lvwBarcodes->currentItem()->text(frmBarcodes::BarcodeColumn), QStringLiteral("c-%1").arg(caseID));
    select(2);
    QTest::mouseClick(window->btnDown, Qt::LeftButton); // the last row stays
    EXPECT_EQ(column(frmBarcodes::TypeColumn).at(2), QStringLiteral("???"));

    // The current row is still the X-1 row, because Down on the last row did nothing, so Delete
    // removes that row.
    QTest::mouseClick(window->btnDelete, Qt::LeftButton);
    EXPECT_EQ(
        column(frmBarcodes::BarcodeColumn), (QStringList { code('I', item), QStringLiteral("c-%1").arg(caseID) }));

    // The hidden identity column, widened by the user, is hidden again by a click on its heading.
    window->lvwBarcodes->setColumnWidth(frmBarcodes::IDColumn, 80);
    Q_EMIT window->lvwBarcodes->header()->sectionClicked(frmBarcodes::IDColumn);
    // A width of 0 is how the identity column is hidden.
    EXPECT_EQ(window->lvwBarcodes->columnWidth(frmBarcodes::IDColumn), 0);
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(BarcodeWindows, EveryPrefixResolvesToItsTypeValueAndIdentity)
{
    struct Case {
        QString code;
        QString type;
        QString value;
        int id;
    };
    // None stands for an identity of 0, which is blank in the ID column.
    const int none = 0;
    const std::vector<Case> cases = {
        { code('C', caseID), QStringLiteral("Case"), QStringLiteral("CN-1"), caseID },
        { QStringLiteral("c-%1").arg(caseID), QStringLiteral("Case"), QStringLiteral("CN-1"), caseID },
        { code('I', item), QStringLiteral("Item"), QStringLiteral("IN-1"), item },
        { code('E', employee), QStringLiteral("Employee"), QStringLiteral("P-7"), employee },
        { code('B', batch), QStringLiteral("Batch"), QStringLiteral("BN-1"), batch },
        { code('L', location), QStringLiteral("Location"), QStringLiteral("Room / Shelf"), location },
        // Codes of records that do not exist, and codes no record could have.
        { QStringLiteral("C-999"), QStringLiteral("Case"), QStringLiteral("???"), none },
        { QStringLiteral("I-12X"), QStringLiteral("Item"), QStringLiteral("???"), none },
        { QStringLiteral("B-99999999999"), QStringLiteral("Batch"), QStringLiteral("???"), none },
        { QStringLiteral("E-0"), QStringLiteral("Employee"), QStringLiteral("???"), none },
        { QStringLiteral("X-1"), QStringLiteral("???"), QStringLiteral("???"), none },
        { QStringLiteral("C42"), QStringLiteral("???"), QStringLiteral("???"), none },
    };
    QStringList codes;
    for (const Case& c : cases)
        codes << c.code;
    scan(codes);
    window->ResolveBarcodes();
    for (int row = 0; row < static_cast<int>(cases.size()); ++row) {
        SCOPED_TRACE(cases[static_cast<size_t>(row)].code.toStdString());
        const QTreeWidgetItem* line = window->lvwBarcodes->topLevelItem(row);
        EXPECT_EQ(line->text(frmBarcodes::TypeColumn), cases[static_cast<size_t>(row)].type);
        EXPECT_EQ(line->text(frmBarcodes::ValueColumn), cases[static_cast<size_t>(row)].value);
        EXPECT_EQ(window->scannedCodes().at(static_cast<size_t>(row)).identity, cases[static_cast<size_t>(row)].id);
        const int id = cases[static_cast<size_t>(row)].id;
        EXPECT_EQ(line->text(frmBarcodes::IDColumn), id ? QString::number(id) : QString());
    }
    // Rows already resolved are left alone: a record deleted since keeps its earlier value.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("UPDATE Cases SET Case_Number = 'CN-2' WHERE Case_ID = %1").arg(caseID)));
    // The rename makes a new look-up give CN-2, so CN-1 shows that the resolved row was not looked
    // up again.
    window->ResolveBarcodes();
    EXPECT_EQ(window->lvwBarcodes->topLevelItem(0)->text(frmBarcodes::ValueColumn), QStringLiteral("CN-1"));
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(BarcodeWindows, ALongListIsResolvedInOneStatementEachRowAsItsOwnLookUpFindsIt)
{
    // A notification, whose value is its own identity.
    const auto made = [this](const QString& sql) { return owner().executeStatement(sql).valueAt(0, 0).toInt(); };
    const int notification = made(
        QStringLiteral(
            "INSERT INTO Notifications (Item_ID, Notification_Type_ID, Send_To_Person_ID, Send_To_Address_ID) "
            "VALUES (%1, %2, %3, %4) RETURNING Notification_ID")
            .arg(item)
            .arg(made(QStringLiteral("INSERT INTO Notification_Types (Notification_Type_Name, Notification_Type_Code) "
                                     "VALUES ('Release', 'RL') RETURNING Notification_Type_ID")))
            .arg(made(
                QStringLiteral("INSERT INTO People (First_Name, Last_Name) VALUES ('Ann', 'Lee') RETURNING Person_ID")))
            .arg(made(
                QStringLiteral("INSERT INTO Addresses (Country_ID, Street_Address_1, City) SELECT MIN(Country_ID), "
                               "'1 Main St', 'Springfield' FROM Countries RETURNING Address_ID"))));
    ASSERT_GT(notification, 0);
    // Each code with the one-row look-up that once resolved it alone (none: no record could be named).
    const QString caseLookUp = QStringLiteral("SELECT Case_Number FROM Cases WHERE Case_ID = ");
    const QString locationLookUp = QStringLiteral("SELECT Location_Name FROM Full_Name_Locations WHERE Location_ID = ");
    std::vector<std::pair<QString, QString>> list;
    // 40 rounds of 10 codes make 400 rows. The employee alternates with the round's parity. Codes
    // for identity 1000 plus the round, and two malformed codes, mix in codes that find nothing.
    for (int round = 0; round < 40; ++round) {
        const int someone = round % 2 ? employee : secondEmployee;
        list.insert(list.end(),
            { { code('C', caseID), caseLookUp + QString::number(caseID) },
                { QStringLiteral("i-%1").arg(item),
                    QStringLiteral("SELECT Item_Number FROM Items WHERE Item_ID = %1").arg(item) },
                { code('E', someone),
                    QStringLiteral("SELECT Employee FROM vw_Evd_Employees WHERE Employee_ID = %1").arg(someone) },
                { code('B', batch), QStringLiteral("SELECT Batch_Number FROM Batches WHERE Batch_ID = %1").arg(batch) },
                { code('L', location), locationLookUp + QString::number(location) },
                { code('N', notification),
                    QStringLiteral(
                        "SELECT CAST(Notification_ID AS VARCHAR(10)) FROM Notifications WHERE Notification_ID = %1")
                        .arg(notification) },
                { code('C', 1000 + round), caseLookUp + QString::number(1000 + round) },
                { code('L', 1000 + round), locationLookUp + QString::number(1000 + round) },
                { QStringLiteral("E-12X"), QString() }, { QStringLiteral("Q-1"), QString() } });
    }
    // Rows are added straight to the list, not scanned, so the list holds the 400 codes
    // unresolved.
    for (const auto& [scanned, lookUp] : list)
        (new QTreeWidgetItem(window->lvwBarcodes))->setText(frmBarcodes::BarcodeColumn, scanned);

    QStringList sent;
    // Every statement sent during the resolve is collected, and the observer is cleared at once so
    // later statements are not added.
    SetCommandObserver([&sent](const QString& sql) { sent << sql; });
    window->ResolveBarcodes();
    SetCommandObserver(nullptr);
    EXPECT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();

    const std::vector<ScannedCode> resolved = window->scannedCodes();
    ASSERT_EQ(resolved.size(), list.size());
    for (size_t row = 0; row < list.size(); ++row) {
        SCOPED_TRACE(list[row].first.toStdString());
        const SqlValue alone = list[row].second.isEmpty() ? SqlValue::none() : GetSQLValue(list[row].second);
        const QTreeWidgetItem* line = window->lvwBarcodes->topLevelItem(static_cast<int>(row));
        EXPECT_EQ(
            line->text(frmBarcodes::ValueColumn), alone.found() ? alone.value().toString() : QStringLiteral("???"));
        EXPECT_EQ(resolved[row].identity > 0, alone.found());
    }
    // Row 5 is the notification code, whose value is its identity written as a number.
    EXPECT_EQ(window->lvwBarcodes->topLevelItem(5)->text(frmBarcodes::ValueColumn), QString::number(notification));
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(BarcodeWindows, ProcessingOneRowOpensItsRecordOrSaysWhyNot)
{
    scan({ code('X', 1), QStringLiteral("E-999"), code('C', caseID), code('L', location) });
    // A double click does not resolve first: an unresolved row is an unknown barcode.
    QTreeWidgetItem* first = window->lvwBarcodes->topLevelItem(0);
    // A double click on the unresolved X-1 row gives one Error box.
    Q_EMIT window->lvwBarcodes->itemDoubleClicked(first, 0);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("Unknown Barcode"));
    EXPECT_EQ(Prompts().boxes.back().title, QStringLiteral("Error"));

    window->ResolveBarcodes();
    select(1);
    window->ProcessSelectedRow();
    EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("Unknown Employee"));

    // The case row opens frmCase in Edit mode with no new box, so the count stays at 2.
    select(2);
    QTest::mouseClick(window->btnProceed, Qt::LeftButton);
    DataWindow* opened = AsDataWindow(LoadedWindows().constLast());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), QStringLiteral("frmCase"));
    EXPECT_EQ(opened->info()->Mode(), FormMode::Edit);
    EXPECT_EQ(Prompts().boxes.size(), 2u);

    // Without the Edit permission on locations the permission routine refuses, and nothing opens.
    // An administrator takes it away.
    TakeSysAdmin(owner());
    // Setting the default permission to 0 on Locations removes the Edit right the location row
    // needs.
    owner().executeStatement(
        QStringLiteral("UPDATE DB_Tables SET DB_Default_Permission = 0 WHERE DB_Table_Name = 'Locations'"));
    const int windows = static_cast<int>(LoadedWindows().size());
    select(3);
    window->ProcessSelectedRow();
    // No window was added and exactly one more box came.
    EXPECT_EQ(static_cast<int>(LoadedWindows().size()), windows);
    EXPECT_EQ(Prompts().boxes.size(), 3u);
}

TEST_P(BarcodeWindows, TheTwoExportCommandsDoNothingAndOthersBeep)
{
    // The two export commands are accepted silently, while Save, which this window does not
    // handle, beeps once.
    window->info()->DoCommand(MainCommand::TabDelimited);
    window->info()->DoCommand(MainCommand::Excel);
    EXPECT_EQ(Prompts().beeps, 0);
    window->info()->DoCommand(MainCommand::Save);
    EXPECT_EQ(Prompts().beeps, 1);
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(BarcodeWindows, ClosingTheBarcodeWindowClosesItsItemActionWindow)
{
    // The second process option picks the item action. Proceed then opens the item-action window,
    // whose employee picker does not apply while Use Barcode is checked.
    window->optProcess[1]->setChecked(true);
    QTest::mouseClick(window->btnProceed, Qt::LeftButton);
    QPointer<frmBarcodeItemAction> itemAction = window->itemActionWindow();
    ASSERT_FALSE(itemAction.isNull());
    EXPECT_TRUE(itemAction->zchkUseBarcode->Value().toBool());
    EXPECT_FALSE(itemAction->zcbtEmployee->Applicable());
    itemAction->zchkUseBarcode->setValue(false);
    EXPECT_TRUE(itemAction->zcbtEmployee->Applicable());
    // Proceed again brings the same window forward.
    QTest::mouseClick(window->btnProceed, Qt::LeftButton);
    EXPECT_EQ(window->itemActionWindow(), itemAction.data());

    // Two rounds of deferred deletion are needed because the second window's deletion is posted
    // only while the first is processed.
    UnloadWindow(window);
    // The barcode window goes first; the item-action window's own deletion follows it.
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(itemAction.isNull());
}

// Close and Cancel are the windows' cancel buttons: Esc in the item-action window drops the
// action, and Esc in the barcode window drops the scanned list with both windows.
TEST_P(BarcodeWindows, EscClosesTheItemActionWindowThenTheBarcodeWindowWithItsList)
{
    QPointer<frmBarcodes> barcodes = window;
    scan({ code('I', item), code('C', caseID) });
    window->optProcess[1]->setChecked(true);
    QTest::mouseClick(window->btnProceed, Qt::LeftButton);
    QPointer<frmBarcodeItemAction> itemAction = window->itemActionWindow();
    ASSERT_FALSE(itemAction.isNull());

    // The window is activated and awaited, so Esc reaches the focused picker in the active window.
    itemAction->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(itemAction));
    itemAction->zcbtAction->combo()->setFocus();
    QTest::keyClick(itemAction->zcbtAction->combo(), Qt::Key_Escape);
    // The window closes through a deferred delete, which is flushed before the QPointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(itemAction.isNull()) << "Esc is the item-action window's Cancel";
    ASSERT_FALSE(barcodes.isNull());
    EXPECT_EQ(column(frmBarcodes::BarcodeColumn).size(), 2) << "the list stays with its window";

    QTest::mouseClick(window->btnProceed, Qt::LeftButton);
    itemAction = window->itemActionWindow();
    ASSERT_FALSE(itemAction.isNull());
    // Esc now goes to the barcode window's entry box.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->txtBarcode->setFocus();
    QTest::keyClick(window->txtBarcode, Qt::Key_Escape);
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(barcodes.isNull()) << "Esc is the barcode window's Close";
    EXPECT_TRUE(itemAction.isNull());
    // Neither Esc ran the list, so no action was stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions")), 0) << "nothing was run";
    EXPECT_TRUE(Prompts().boxes.empty());

    // A barcode window opened anew starts with an empty list.
    window = qobject_cast<frmBarcodes*>(ShowFormByName(QStringLiteral("frmBarcodes")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->lvwBarcodes->topLevelItemCount(), 0);
}

TEST_P(BarcodeWindows, BulkRunTakesPerformerAndLocationFromTheCodesBeforeEachRow)
{
    const QString L = code('L', location);
    const QString E7 = code('E', employee);
    const QString E8 = code('E', secondEmployee);
    const QString I = code('I', item);
    const QString C = code('C', caseID);
    const QString B = code('B', batch);
    const QString at = QString::number(location);
    const QString e7 = QString::number(employee);
    const QString e8 = QString::number(secondEmployee);
    struct Run {
        const char* name;
        QStringList scans;
        bool useBarcode;
        int performer;
        QStringList inserted; // the actions stored
        QStringList left; // the codes left in the list
        QString message; // the last box
    };
    // In run 1, each item, case or batch row takes the last employee code and location code before
    // it. The E and L codes stay in the list, while the acted rows leave it. In run 2, the picked
    // performer overrides the E code, and only the case comes after L. Rows that name nothing are
    // skipped and stay. A row with no performer before it stops the whole run, and so do
    // unresolved performer or location codes.
    const std::vector<Run> runs = {
        { "employee and location codes between the rows", { L, E7, I, C, E8, B }, true, -1,
            { QStringLiteral("Item %1 by %2 at %3").arg(item).arg(e7, at),
                QStringLiteral("Case %1 by %2 at %3").arg(caseID).arg(e7, at),
                QStringLiteral("Batch %1 by %2 at %3").arg(batch).arg(e8, at) },
            { L, E7, E8 }, QStringLiteral("Done") },
        { "the picked performer, employee codes ignored, a location only for the rows after it", { E7, I, L, C }, false,
            secondEmployee,
            { QStringLiteral("Item %1 by %2 at -").arg(item).arg(e8),
                QStringLiteral("Case %1 by %2 at %3").arg(caseID).arg(e8, at) },
            { E7, L }, QStringLiteral("Done") },
        { "codes of records that do not exist are skipped", { E7, QStringLiteral("C-999"), code('X', 1), I }, true, -1,
            { QStringLiteral("Item %1 by %2 at -").arg(item).arg(e7) }, { E7, QStringLiteral("C-999"), code('X', 1) },
            QStringLiteral("Done") },
        { "nothing to act on", { E7, L }, true, -1, {}, { E7, L }, QStringLiteral("Done") },
        { "no employee code before the first row", { I, E7, C }, true, -1, {}, { I, E7, C },
            QStringLiteral("No employee barcode before <%1>.").arg(I) },
        { "performer and location codes that name no record",
            { QStringLiteral("E-999"), L, QStringLiteral("L-998"), I }, true, -1, {},
            { QStringLiteral("E-999"), L, QStringLiteral("L-998"), I },
            QStringLiteral("Unresolved barcodes: <E-999>, <L-998>.") },
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        // Item locations refer to their action through Item_Action_ID, so they are deleted before
        // the actions. The list is then emptied for the run's own scans.
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("DELETE FROM Item_Locations")));
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("DELETE FROM Item_Actions")));
        window->lvwBarcodes->clear();
        scan(run.scans);
        window->ResolveBarcodes();
        // Prompts are cleared after the resolve, so the last box is the run's own.
        Prompts().clear();
        setRun(run.useBarcode, run.performer);
        window->ProcessAll(bulk);
        EXPECT_EQ(insertedActions(), run.inserted);
        EXPECT_EQ(column(frmBarcodes::BarcodeColumn), run.left);
        ASSERT_FALSE(Prompts().boxes.empty());
        EXPECT_EQ(Prompts().boxes.back().text, run.message);
    }
}

// The lists open while a bulk run stores its actions follow it as they follow a record window's
// save: the item actions populated before the run list every action it stored, the item locations
// the locations stored with them, and an item location's action picker offers the new actions.
TEST_P(BarcodeWindows, OpenListsShowWhatABulkRunStored)
{
    // The identities a query returns, sorted so they compare with a grid's selection.
    const auto identities = [this](const QString& sql) {
        QStringList found;
        RecordsetRead rows = OpenRecordset(sql, false);
        for (int row = 0; !rows.failed() && row < rows->recordCount(); ++row)
            found << rows->valueAt(row, 0).toString();
        found.sort();
        return found;
    };
    // Selects every grid row and splits the comma-separated identities, trimmed and sorted.
    const auto listed = [](DeclaredSearchWindow* search) {
        int selected = 0;
        search->grid()->SelectAll();
        QStringList found = search->grid()->GetSelectedItems(selected).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QString& identity : found)
            identity = identity.trimmed();
        found.sort();
        return found;
    };
    // An action stored before the lists are populated, so they start with exactly one action and
    // no location.
    const QString earlier = QString::number(insert(
        QStringLiteral("INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, Performed_By_Employee_ID, "
                       "Item_Action_Date_Time) VALUES (%1, %2, %3, '2024-03-08 10:00:00') RETURNING Item_Action_ID")
            .arg(item)
            .arg(actionType)
            .arg(employee)));
    DeclaredSearchWindow* actions = openSearch(QStringLiteral("frmItemActions"));
    DeclaredSearchWindow* locations = openSearch(QStringLiteral("frmItemLocations"));
    DeclaredRecordWindow* placing = openNew(QStringLiteral("frmItemLocation"));
    ASSERT_TRUE(actions && locations && placing);
    actions->PopulateData();
    locations->PopulateData();
    ASSERT_EQ(listed(actions), QStringList { earlier });
    ASSERT_TRUE(listed(locations).isEmpty());
    auto* picker = field<zComboBoxText>(placing, "zcbtItemAction");
    ASSERT_NE(picker, nullptr);
    // The picker's choice before the run, which must survive the refresh.
    const int held = picker->Value().toInt();

    scan({ code('L', location), code('E', employee), code('I', item), code('C', caseID), code('B', batch) });
    window->ResolveBarcodes();
    setRun(true, -1);
    Prompts().clear();
    window->ProcessAll(bulk);
    ASSERT_FALSE(Prompts().boxes.empty());
    ASSERT_EQ(Prompts().boxes.back().text, QStringLiteral("Done"));

    const QStringList stored = identities(QStringLiteral("SELECT CAST(Item_Action_ID AS TEXT) FROM Item_Actions"));
    // Four actions: the earlier one plus the item, case and batch rows. The location code comes
    // first, so each of those three has an item location.
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(listed(actions), stored) << "without Populate";
    const QStringList placed = identities(QStringLiteral("SELECT CAST(Item_Location_ID AS TEXT) FROM Item_Locations"));
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(listed(locations), placed);
    // The earlier action was offered before the run, so only the three new ones are checked.
    for (const QString& action : stored) {
        if (action != earlier) {
            EXPECT_GE(picker->ListRowOf(action.toInt()), 0) << "action " << action.toStdString();
        }
    }
    EXPECT_EQ(picker->Value().toInt(), held) << "the picker offers the new actions and keeps its choice";
}

TEST_P(BarcodeWindows, BulkRunStoresTheDateAsWrittenWhateverTheDesktopsDateOrder)
{
    const QLocale before;
    // German dates are written day first, so a date built from the desktop's order would not store
    // as 3 April. The default locale is put back right after the run.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    scan({ code('E', employee), code('I', item) });
    window->ResolveBarcodes();
    setRun(true, -1);
    window->ProcessAll(bulk);
    QLocale::setDefault(before);
    RecordsetRead stored = OpenRecordset(
        QStringLiteral("SELECT Item_Action_Date_Time, Item_Action_Description FROM Item_Actions"), false);
    ASSERT_TRUE(!stored.failed() && stored->recordCount() == 1);
    // The stored time is 14:05, with setRun's 37 seconds gone, on the date as written.
    EXPECT_EQ(stored->valueAt(0, 0).toDateTime(), QDateTime(QDate(2026, 4, 3), QTime(14, 5)));
    EXPECT_EQ(stored->valueAt(0, 1).toString(), QStringLiteral("Moved to O'Brien's shelf"));
}

// A run of many rows (a commit each) says how far it is as it goes, and its window is painted
// between rows.
TEST_P(BarcodeWindows, ABulkRunSaysHowFarItIsAndStaysPainted)
{
    // WorkArea collects the status texts the run shows.
    WorkArea area;
    scan({ code('E', employee), code('I', item), code('C', caseID), code('B', batch) });
    window->ResolveBarcodes();
    setRun(true, -1);
    // Counts paint events on the list's viewport. Returning false lets every paint go through.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    window->lvwBarcodes->viewport()->installEventFilter(&counter);
    // Pending paints are processed before the counter is zeroed, so only paints made during the
    // run count.
    QApplication::processEvents();
    counter.paints = 0;
    area.statusTexts.clear();
    window->ProcessAll(bulk);
    window->lvwBarcodes->viewport()->removeEventFilter(&counter);
    // The employee code is not an acted row, so three rows count, and an empty text clears the
    // status at the end.
    EXPECT_EQ(area.statusTexts,
        (QStringList {
            QStringLiteral("Row 1 of 3"), QStringLiteral("Row 2 of 3"), QStringLiteral("Row 3 of 3"), QString() }));
    EXPECT_GE(counter.paints, 2) << "the rows done are shown while the run goes on";
    EXPECT_EQ(insertedActions().size(), 3);
}

TEST_P(BarcodeWindows, FailedInsertsKeepTheirRowsAndAreNamedInOneBox)
{
    scan({ code('E', employee), code('I', item), code('C', caseID) });
    window->ResolveBarcodes();
    setRun(true, -1);
    // The action type deleted while the window was open: every insert fails on its own.
    bulk.ActionTypeID = actionType + 1000;
    window->ProcessAll(bulk);
    EXPECT_TRUE(insertedActions().isEmpty());
    EXPECT_EQ(
        column(frmBarcodes::BarcodeColumn), (QStringList { code('E', employee), code('I', item), code('C', caseID) }));
    // One box for the run, not one per failed row; the rows of one reason share its line.
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.back().text,
        QStringLiteral("0 item actions were stored; 2 rows remain in the list for another Proceed: %1, %2.\r\n\r\n"
                       "%1, %2: no such action type; it may have been deleted.")
            .arg(code('I', item), code('C', caseID)));
    EXPECT_EQ(Prompts().boxes.back().title, QStringLiteral("Error"));
}

// A record the run names, deleted by someone else once the list was resolved: the row stays, the
// box and the row's Result say what went in the clerk's words, and the error log keeps what the
// engine said. A failure the program does not tell apart gets a general sentence.
TEST_P(BarcodeWindows, ARowLeftBecauseARecordWentSaysWhichInPlainWords)
{
    // Spare records are made so that deleting them in the runs leaves the fixture's own case,
    // item, batch and location for later tests. The spare case copies CN-1's columns under the
    // number CN-2.
    const int spareItem = InsertItem(caseID, QStringLiteral("IN-2"));
    const int spareCase = insert(QStringLiteral("INSERT INTO Cases (Case_Date_Time, Case_Number, Crime_Class_ID, "
                                                "Felony_Class_ID, Default_Property_Category_ID, "
                                                "Default_Submitting_Employee_ID) SELECT Case_Date_Time, 'CN-2', "
                                                "Crime_Class_ID, Felony_Class_ID, Default_Property_Category_ID, "
                                                "Default_Submitting_Employee_ID FROM Cases WHERE Case_ID = %1 "
                                                "RETURNING Case_ID")
                                     .arg(caseID));
    const int spareBatch = insert(QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, "
                                                 "Created_By_Employee_ID, Batch_Type_ID) SELECT 'BN-2', "
                                                 "'2024-03-08 09:00:00', %1, Batch_Type_ID FROM Batches "
                                                 "WHERE Batch_ID = %2 RETURNING Batch_ID")
                                      .arg(employee)
                                      .arg(batch));
    const int spareLocation = insert(QStringLiteral(
        "INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Bin', 'BIN') RETURNING Location_ID"));
    ASSERT_TRUE(spareItem > 0 && spareCase > 0 && spareBatch > 0 && spareLocation > 0);
    const QString E7 = code('E', employee);
    const QString E8 = code('E', secondEmployee);
    const QString I = code('I', item);
    const struct {
        const char* name;
        QStringList scans;
        QString gone; // deleted once the list is resolved
        QString left; // the row left in the list
        QString reason;
    } runs[] = {
        { "the item", { E7, code('I', spareItem) },
            QStringLiteral("DELETE FROM Items WHERE Item_ID = %1").arg(spareItem), code('I', spareItem),
            QStringLiteral("no such item; it may have been deleted") },
        { "the case", { E7, code('C', spareCase) },
            QStringLiteral("DELETE FROM Cases WHERE Case_ID = %1").arg(spareCase), code('C', spareCase),
            QStringLiteral("no such case; it may have been deleted") },
        { "the batch", { E7, code('B', spareBatch) },
            QStringLiteral("DELETE FROM Batches WHERE Batch_ID = %1").arg(spareBatch), code('B', spareBatch),
            QStringLiteral("no such batch; it may have been deleted") },
        { "the performer", { E8, I },
            QStringLiteral("DELETE FROM Employees WHERE Employee_ID = %1").arg(secondEmployee), I,
            QStringLiteral("no such employee %1 to perform it; the employee may have been deleted").arg(E8) },
        { "the location", { E7, code('L', spareLocation), I },
            QStringLiteral("DELETE FROM Locations WHERE Location_ID = %1").arg(spareLocation), I,
            QStringLiteral("no such location %1 to put it in; the location may have been deleted")
                .arg(code('L', spareLocation)) },
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        window->lvwBarcodes->clear();
        scan(run.scans);
        window->ResolveBarcodes();
        // The record goes after the resolve, so the row carries an identity that no longer exists
        // when the insert runs.
        owner().executeStatement(run.gone);
        // The log is removed so each run's check reads only that run's entries.
        QFile::remove(ErrorLogFile());
        Prompts().clear();
        setRun(true, -1);
        window->ProcessAll(bulk);
        EXPECT_TRUE(insertedActions().isEmpty());
        ASSERT_EQ(Prompts().boxes.size(), 1u);
        EXPECT_EQ(Prompts().boxes[0].text,
            QStringLiteral(
                "0 item actions were stored; 1 row remains in the list for another Proceed: %1.\r\n\r\n%1: %2.")
                .arg(run.left, run.reason));
        const int row = static_cast<int>(column(frmBarcodes::BarcodeColumn).indexOf(run.left));
        ASSERT_GE(row, 0);
        // The Result column holds the reason with its first letter capitalised, for example "No
        // such item; it may have been deleted".
        EXPECT_EQ(column(frmBarcodes::ResultColumn).at(row), run.reason.at(0).toUpper() + run.reason.mid(1));
        QFile log(ErrorLogFile());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(logged.contains(QStringLiteral("Row: %1: %2").arg(run.left, run.reason))) << logged.toStdString();
        // The engine's own words are kept in the log and differ by engine, so the expected text
        // depends on the test parameter.
        EXPECT_TRUE(logged.contains(GetParam() == Engine::SQLite ? QStringLiteral("FOREIGN KEY constraint failed")
                                                                 : QStringLiteral("violates foreign key constraint")))
            << logged.toStdString();
    }

    // Nothing gone, but a description the table refuses: the general sentence, and the engine's
    // words in the log alone.
    window->lvwBarcodes->clear();
    scan({ E7, I });
    window->ResolveBarcodes();
    QFile::remove(ErrorLogFile());
    Prompts().clear();
    setRun(true, -1);
    // 201 letters make a description the table's CHECK constraint refuses, while every record the
    // row names still exists.
    bulk.ActionDescription = QString(201, QLatin1Char('x'));
    window->ProcessAll(bulk);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes[0].text.endsWith(
        QStringLiteral("\r\n\r\n%1: its action could not be stored; the error log has the database's reason.").arg(I)))
        << Prompts().boxes[0].text.toStdString();
    QFile log(ErrorLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("CHECK constraint"), Qt::CaseInsensitive));
}

// Another session holds the actions locked past the wait: the run stops at the first row refused
// for it, the rows after it are not tried (each would wait out the lock in vain), every row left
// stays in the list naming who holds the records, and the one box says so. On PostgreSQL, for a
// clerk whose right to add actions is taken away, the row says so.
TEST_P(BarcodeWindows, ARowLeftByALockOrARefusedRightSaysSo)
{
    const QString E7 = code('E', employee);
    const QString I = code('I', item);
    const QString I2 = code('I', InsertItem(caseID, QStringLiteral("IN-2")));
    // Resolves the codes, then runs the list between arm and disarm. Afterwards every code must
    // still be in the list and no action stored.
    const auto run = [&](const QStringList& codes, const std::function<void()>& arm, const std::function<void()>& disarm) {
        window->lvwBarcodes->clear();
        scan(codes);
        window->ResolveBarcodes();
        Prompts().clear();
        setRun(true, -1);
        arm();
        window->ProcessAll(bulk);
        disarm();
        EXPECT_EQ(column(frmBarcodes::BarcodeColumn), codes);
        EXPECT_TRUE(insertedActions().isEmpty());
    };

    // The locker holds its lock from another connection. hold returns the program's lock message,
    // and release frees it after the run.
    RecordsLocker locker(*m_database);
    QString locked;
    run({ E7, I, I2 },
        [&] {
            locked = locker.hold(
                QStringLiteral("LOCK TABLE Item_Actions IN EXCLUSIVE MODE"), QStringLiteral("BEGIN EXCLUSIVE"));
        },
        [&] { locker.release(); });
    // "The records are locked by <holder>[ since <time>]; try again."
    const QString records = locked.mid(4, locked.size() - 4 - 12);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text,
        QStringLiteral("0 item actions were stored; 2 rows remain in the list for another Proceed: %1, %2.\r\n"
                       "The run stopped at the first row refused because the %3: the rows after it were not "
                       "tried. Proceed again once the records are free.\r\n\r\n%1: its %3; try again.")
            .arg(I, I2, records));
    // The Result column begins each row's reason with a capital.
    EXPECT_EQ(column(frmBarcodes::ResultColumn),
        (QStringList { QString(), QStringLiteral("Its %1; try again").arg(records),
            QStringLiteral("Not tried: the ") + records }));

    // The refused-right run happens only for a session logged on as its own login.
    if (loggedOnAsLogin()) {
        run({ E7, I },
            [&] {
                owner().executeStatement(QStringLiteral(
                    "UPDATE DB_Tables SET DB_Default_Permission = 0 WHERE DB_Table_Name = 'Item_Actions'"));
            },
            [] {});
        ASSERT_EQ(Prompts().boxes.size(), 1u);
        EXPECT_EQ(Prompts().boxes[0].text,
            QStringLiteral("0 item actions were stored; 1 row remains in the list for another Proceed: %1.\r\n\r\n%1: "
                           "you are not permitted to add this action.")
                .arg(I));
    }
}

TEST_P(BarcodeWindows, ItemActionWindowChecksItsFieldsInOrderThenRunsTheList)
{
    scan({ code('E', employee), code('I', item) });
    window->optProcess[1]->setChecked(true);
    QTest::mouseClick(window->btnProceed, Qt::LeftButton);
    frmBarcodeItemAction* itemAction = window->itemActionWindow();
    ASSERT_NE(itemAction, nullptr);
    QPointer<frmBarcodeItemAction> guard(itemAction);

    // Unchecking Use Barcode makes the Performed By picker required. The steps then fill one field
    // at a time, so each Proceed names the next missing field.
    itemAction->zchkUseBarcode->setValue(false);
    const struct {
        std::function<void()> fill;
        const char* message;
    } steps[] = {
        // The picker chose the only action type by itself; the clerk clears it.
        { [&] { itemAction->zcbtAction->setValue(-1); }, "Action is a required field." },
        { [&] { itemAction->zcbtAction->setValue(actionType); }, "Performed By is a required field." },
        { [&] { itemAction->zcbtEmployee->setValue(secondEmployee); }, "Action Date & Time is a required field." },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message);
        step.fill();
        Prompts().clear();
        QTest::mouseClick(itemAction->btnProceed, Qt::LeftButton);
        ASSERT_FALSE(Prompts().boxes.empty());
        EXPECT_EQ(Prompts().boxes.back().text, QString::fromLatin1(step.message))
            << Prompts().boxes.back().text.toStdString();
        EXPECT_TRUE(insertedActions().isEmpty());
    }
    // Now fills the date and time, the last required field. The run then stores one action by the
    // picked employee with no location and closes the window.
    QTest::mouseClick(itemAction->btnNow, Qt::LeftButton);
    Prompts().clear();
    QTest::mouseClick(itemAction->btnProceed, Qt::LeftButton);
    EXPECT_EQ(insertedActions(), (QStringList { QStringLiteral("Item %1 by %2 at -").arg(item).arg(secondEmployee) }));
    ASSERT_FALSE(Prompts().boxes.empty());
    EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("Done"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// Each test runs once per engine TestEngines lists, named by EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, BarcodeWindows, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(BarcodeWindows);

} // namespace
