// The item action, action type, transfer and item location windows over a fresh database on both
// engines, driven as a clerk drives them, and the insert procedure the bulk action calls.

#include "../reference_tables/ReferenceFixture.h"

#include "cases/CaseWindows.h"
#include "core/Database.h"
#include "core/RecordCodes.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "core/StatementRows.h"
#include "core/TransactionGuard.h"
#include "custody/CustodyWindows.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "form_framework/zLabel.h"
#include "form_framework/zMemo.h"
#include "list_controls/zComboBoxText.h"
#include "list_controls/zListView.h"
#include "support/CaseRows.h"
#include "support/PromptRecorder.h"
#include "support/RoomReads.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ItemActionWindows : public ReferenceTest {
protected:
    // Calls the base setup first and stops when it reports a skip or a failure, because every
    // later step writes rows into the database it prepares. The item action and case windows are
    // registered before anything opens them. The rows are inserted in an order that lets each one
    // refer to the identities before it: the case classes, then the case, then the item, and the
    // batch type before the batch.
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // A skipped engine or a failed base setup leaves no database to write into, so the rest of
        // the setup is left out.
        if (IsSkipped() || HasFailure())
            return;
        RegisterCaseWindows();
        RegisterItemActionWindows();
        // The clerk is the employee that the case classes bring with them. It is the default
        // performer of every action and the creator of the batch.
        const CaseClasses classes = InsertCaseClasses();
        clerk = classes.employee;
        // A second employee, so that a test can tell a chosen employee apart from the clerk.
        officer = InsertEmployee(QStringLiteral("P-2"));
        caseId = InsertCase(classes, QStringLiteral("20240307"));
        item = InsertItem(caseId, QStringLiteral("I-1"));
        // The batch refers to this type through Batch_Type_ID, so the type must exist before the
        // batch is inserted.
        const int batchType = insert(QStringLiteral("INSERT INTO Batch_Types (Batch_Type_Name, Batch_Type_Code) "
                                                    "VALUES ('Test Box', 'TBOX') RETURNING Batch_Type_ID"));
        batch = insert(QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, "
                                      "Batch_Type_ID) VALUES ('B-7', '2024-03-07 10:00:00', %1, %2) RETURNING Batch_ID")
                           .arg(clerk)
                           .arg(batchType));
        // Room comes before shelf, and each location's name doubles as its code. One test deletes
        // the shelf and expects the room to be left as the only location.
        room = location(QStringLiteral("Room"));
        shelf = location(QStringLiteral("Shelf"));
        // The four types cover the chain positions used by the tests. Store begins a chain and
        // keeps its details in Item_Locations, transfer sits in the middle and release ends the
        // chain, both with Item_Transfers. Note has the SQL NULL as its table name, so the
        // subquery finds no row and Related_DB_Table_ID stays NULL.
        store = actionType(QStringLiteral("Store"), QStringLiteral("BC"), QStringLiteral("'Item_Locations'"));
        transfer = actionType(QStringLiteral("Transfer"), QStringLiteral("MC"), QStringLiteral("'Item_Transfers'"));
        release = actionType(QStringLiteral("Release"), QStringLiteral("EC"), QStringLiteral("'Item_Transfers'"));
        note = actionType(QStringLiteral("Note"), QStringLiteral("MC"), QStringLiteral("NULL"));
        // Any box recorded while the fixture was built is dropped, so each test reads only the
        // messages of its own steps.
        Prompts().clear();
    }

    // The name is quoted once and placed twice, so that, for example, "Shelf" becomes both the
    // name and the code of the location.
    int location(const QString& name)
    {
        return insert(
            QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) VALUES (%1, %1) RETURNING Location_ID")
                .arg(SQLString(name)));
    }
    // A type at that chain position whose details live in the named table (an SQL literal).
    int actionType(const QString& name, const QString& chain, const QString& relatedTable)
    {
        // The present name, the past name and the code all take the same name. The chain position
        // is looked up by its code in Item_Action_Times, and the related table is looked up by its
        // name in DB_Tables. The related table text is pasted in as it stands, so the caller
        // passes a quoted literal or NULL.
        return insert(
            QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
                           "Item_Action_Type_Code, Item_Action_Time_ID, Related_DB_Table_ID) "
                           "SELECT %1, %1, %1, t.Item_Action_Time_ID, "
                           "(SELECT DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = %3) "
                           "FROM Item_Action_Times t WHERE t.Item_Action_Time_Code = %2 RETURNING Item_Action_Type_ID")
                .arg(SQLString(name), SQLString(chain), relatedTable));
    }
    // The subject column names the one column the action is filed under, such as Item_ID, Case_ID
    // or Batch_ID. A performer of zero or less falls back to the clerk. The values fill %1 to %5
    // in the order of the column list.
    int action(int type, const QString& subjectColumn, int subject,
        const QString& when = QStringLiteral("2024-03-08 09:00:00"), int performer = 0)
    {
        return insert(QStringLiteral("INSERT INTO Item_Actions (%1, Item_Action_Type_ID, Performed_By_Employee_ID, "
                                     "Item_Action_Date_Time) VALUES (%2, %3, %4, %5) RETURNING Item_Action_ID")
                          .arg(subjectColumn)
                          .arg(subject)
                          .arg(type)
                          .arg(performer > 0 ? performer : clerk)
                          .arg(SQLString(when)));
    }
    // Returns null when the named field is not a text combo box, because qobject_cast fails on
    // other field types.
    static zComboBoxText* picker(DeclaredRecordWindow* window, const QString& name)
    {
        return qobject_cast<zComboBoxText*>(window->field(name));
    }
    // Reads the checked state of the subject radio button numbered option. In these tests 1 goes
    // with the case picker and 2 with the batch picker.
    static bool chosen(QWidget* window, int option)
    {
        return window->findChild<QRadioButton*>(QStringLiteral("optItemCase_%1").arg(option))->isChecked();
    }
    // Refills the grid and lets the queued events run, so the rows are present before any of them
    // is selected. It then selects rows one by one until the selected identity matches. When no
    // row matches, the test records a failure and the last row stays selected.
    static void selectRow(DeclaredSearchWindow* search, int identity)
    {
        search->PopulateData();
        QApplication::processEvents();
        for (int row = 0; row < search->grid()->CountItems(); ++row) {
            search->grid()->listView()->selectRow(row);
            if (search->grid()->SelectedItemID() == identity)
                return;
        }
        ADD_FAILURE() << "no row " << identity;
    }
    // The text of the most recent recorded box, or an empty string when no box was recorded.
    QString lastMessage() const { return Prompts().boxes.empty() ? QString() : Prompts().boxes.back().text; }

    // Identities filled in by the setup. They stay 0 only in a fixture that was skipped.
    int clerk = 0, officer = 0, caseId = 0, item = 0, batch = 0, room = 0, shelf = 0;
    int store = 0, transfer = 0, release = 0, note = 0;
};

// ---- The insert procedure -----------------------------------------------------------------

TEST_P(ItemActionWindows, InsertProcedureWritesOneSubjectAndItsLocationTogether)
{
    // A skipped engine returns before the test touches the database.
    if (IsSkipped())
        return;
    struct Case {
        const char* name;
        QString call;
        bool accepted;
        int locations; // item locations written with it
    };
    // The date is written in month/day form with a time of day. The apostrophe in the description
    // is doubled inside the SQL literal, and after a save the stored text is compared with the
    // same doubled literal.
    const QString tail
        = QStringLiteral(", @Item_Action_Date_Time = '3/8/2024 9:00:00 AM', @Item_Action_Description = 'It''s here'");
    // The subject parameters come first. The tail goes between the type and the location through
    // %4, and a location of 0 asks for no location.
    const auto call = [&](const QString& subjects, int performer, int type, int where) {
        return QStringLiteral(
            "EXEC usp_Evd_Insert_Item_Action %1, @Performed_By_Employee_ID = %2, @Item_Action_Type_ID = %3%4, "
            "@Location_ID = %5")
            .arg(subjects)
            .arg(performer)
            .arg(type)
            .arg(tail)
            .arg(where);
    };
    const QString itemOnly = QStringLiteral("@Item_ID = %1").arg(item);
    // For example, the batch with a transfer type and the shelf is accepted but writes no item
    // location, because that type's details live in Item_Transfers. Every refused call must leave
    // both counts as they were. That includes the location 999999, whose failing item location
    // takes the action with it.
    const std::vector<Case> cases = {
        { "stored with its location", call(itemOnly, clerk, store, shelf), true, 1 },
        { "a case, no location", call(QStringLiteral("@Case_ID = %1").arg(caseId), clerk, store, 0), true, 0 },
        { "a transfer type takes no location",
            call(QStringLiteral("@Batch_ID = %1").arg(batch), clerk, transfer, shelf), true, 0 },
        { "no subject", call(QStringLiteral("@Item_ID = 0"), clerk, store, shelf), false, 0 },
        { "two subjects", call(itemOnly + QStringLiteral(", @Case_ID = %1").arg(caseId), clerk, store, shelf), false,
            0 },
        { "performer 0", call(itemOnly, 0, store, shelf), false, 0 },
        { "the bulk action's -1", call(itemOnly, -1, store, shelf), false, 0 },
        // The item location fails (no such location): the action goes with it.
        { "a failing item location", call(itemOnly, clerk, store, 999999), false, 0 },
    };
    // Both counts are read again before each call, so that each case is measured against the rows
    // the cases before it left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int actionsBefore = count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions"));
        const int locationsBefore = count(QStringLiteral("SELECT COUNT(*) FROM Item_Locations"));
        // Cleared so that, on a mismatch, the message shown is the one this call produced.
        Prompts().clear();
        RecordsetRead result = OpenRecordset(c.call);
        EXPECT_EQ(!result.failed(), c.accepted) << lastMessage().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions")), actionsBefore + (c.accepted ? 1 : 0));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Locations")), locationsBefore + c.locations);
        // The first column of the first row returned is the new action's identity. It is used to
        // check that the description was stored, apostrophe included.
        if (!result.failed() && c.accepted) {
            const int id = result->valueAt(0, 0).toInt();
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions WHERE Item_Action_ID = %1 "
                                           "AND Item_Action_Description = 'It''s here'")
                                .arg(id)),
                1);
        }
    }
    // The bulk action passes -1 as its performer. The refusal must say that it is the performer
    // who is missing.
    Prompts().clear();
    EXPECT_TRUE(OpenRecordset(call(itemOnly, -1, store, shelf)).failed());
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("needs the employee who performed it")))
        << lastMessage().toStdString();
}

// ---- Item actions -------------------------------------------------------------------------

TEST_P(ItemActionWindows, TheSubjectIsRestoredOnLoadingAndChosenByAPreset)
{
    if (IsSkipped())
        return;
    // An action filed under the case with the note type, which has no related table.
    const int onCase = action(note, QStringLiteral("Case_ID"), caseId);
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemAction"), onCase);
    ASSERT_NE(window, nullptr);
    // Loading the action checks the case option, which makes the case picker applicable and turns
    // the item picker and the zlblICB(0) label off.
    EXPECT_TRUE(chosen(window, 1));
    EXPECT_FALSE(window->field(QStringLiteral("zcbtItem"))->Applicable());
    EXPECT_TRUE(window->field(QStringLiteral("zcbtCase"))->Applicable());
    EXPECT_FALSE(window->findChild<zLabel*>(QStringLiteral("zlblICB(0)"))->Applicable());
    EXPECT_EQ(window->field(QStringLiteral("zcbtCase"))->Value().toInt(), caseId);

    // Moving a stored action to a batch stores the batch alone.
    window->findChild<QRadioButton*>(QStringLiteral("optItemCase_2"))->setChecked(true);
    // The batch option is chosen before the batch is set. The count after saving checks that the
    // case and item columns were cleared, so the action is filed under the batch alone.
    window->field(QStringLiteral("zcbtBatch"))->setValue(batch);
    // The save helper returns the message shown. An empty string means the record was saved.
    EXPECT_EQ(save(window), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions WHERE Item_Action_ID = %1 AND Case_ID IS NULL "
                                   "AND Item_ID IS NULL AND Batch_ID = %2")
                        .arg(onCase)
                        .arg(batch)),
        1);

    // Each preset names the column passed to the window, the identity it carries, the option it
    // should check and the picker that should show the identity.
    const struct {
        const char* key;
        int identity;
        int option;
        const char* pickerName;
    } presets[] = { { "Case_ID", caseId, 1, "zcbtCase" }, { "Batch_ID", batch, 2, "zcbtBatch" } };
    for (const auto& p : presets) {
        // The parameters alternate between names and values: Mode 1, then the subject column and
        // its identity.
        auto* added = qobject_cast<DeclaredRecordWindow*>(OpenFormWithParams(
            QStringLiteral("frmItemAction"), 0, { QStringLiteral("Mode"), 1, QString::fromLatin1(p.key), p.identity }));
        ASSERT_NE(added, nullptr) << p.key;
        EXPECT_TRUE(chosen(added, p.option)) << p.key;
        EXPECT_EQ(added->field(QString::fromLatin1(p.pickerName))->Value().toInt(), p.identity) << p.key;
        EXPECT_FALSE(added->field(QStringLiteral("zcbtItem"))->Applicable()) << p.key;
        // Each added window is unloaded before the next preset opens another one of the same form.
        UnloadWindow(added);
    }
}

TEST_P(ItemActionWindows, TheTypeDetailsFollowEveryChangeOfTheAction)
{
    if (IsSkipped())
        return;
    // A store action on the item, so that the memo opens with the details of the store type.
    const int stored = action(store, QStringLiteral("Item_ID"), item);
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemAction"), stored);
    ASSERT_NE(window, nullptr);
    zFieldBase* memo = window->field(QStringLiteral("ztxtMemo"));
    // The memo begins with the present name, the past name and the code in brackets. Because the
    // store type's three names are all "Store", the text starts "Store / Store (Store)".
    EXPECT_TRUE(memo->Value().toString().startsWith(QStringLiteral("Store / Store (Store)")))
        << memo->Value().toString().toStdString();
    // The store type's chain code is BC, and the memo shows it by the chain name.
    EXPECT_TRUE(memo->Value().toString().contains(QStringLiteral("Beginning of Chain")));
    // Changing the type in the picker rewrites the memo at once, now with the transfer type and
    // its related table.
    window->field(QStringLiteral("zcbtAction"))->setValue(transfer);
    EXPECT_TRUE(memo->Value().toString().startsWith(QStringLiteral("Transfer")))
        << memo->Value().toString().toStdString();
    EXPECT_TRUE(memo->Value().toString().contains(QStringLiteral("Item Transfers")));
    // Setting -1 leaves no type chosen, and the memo is emptied.
    window->field(QStringLiteral("zcbtAction"))->setValue(-1);
    EXPECT_EQ(memo->Value().toString(), QString());
}

// The summary of the longest type the table takes shows whole in the window as it opens: every
// line of it in view, nothing scrolled out of sight to either side or below.
TEST_P(ItemActionWindows, TheTypeDetailsShowWhole)
{
    if (IsSkipped())
        return;
    // The longest type of the table: long present and past names, the Item_Transfers table and a
    // comment. The summary must end with the comment.
    const int received = insert(QStringLiteral(
        "INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
        "Item_Action_Type_Code, Item_Action_Time_ID, Related_DB_Table_ID, Comments) "
        "SELECT 'Receive from an outside agency', 'Received from an outside agency', 'RCV', "
        "Item_Action_Time_ID, (SELECT DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = 'Item_Transfers'), "
        "'Count the sealed bags; photograph each seal first' FROM Item_Action_Times "
        "WHERE Item_Action_Time_Code = 'MC' RETURNING Item_Action_Type_ID"));
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemAction"));
    ASSERT_NE(window, nullptr);
    window->field(QStringLiteral("zcbtAction"))->setValue(received);
    // Lets the layout and the memo's text settle before the scroll bars are read.
    QApplication::processEvents();
    auto* memo = qobject_cast<zMemo*>(window->field(QStringLiteral("ztxtMemo")));
    ASSERT_NE(memo, nullptr);
    const QString details = memo->Value().toString();
    EXPECT_TRUE(details.startsWith(QStringLiteral("Receive from an outside agency / Received")))
        << details.toStdString();
    EXPECT_TRUE(details.endsWith(QStringLiteral("photograph each seal first"))) << details.toStdString();
    EXPECT_TRUE(memo->isVisible());
    // A scroll bar maximum of 0 means there is nothing to scroll to, so every line and column of
    // the summary is in view.
    EXPECT_EQ(memo->box()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(memo->box()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(memo->box()->verticalScrollBar()->value(), 0);
    // Marked as unchanged so that unloading the window does not stop at a question about saving.
    window->info()->setDataChanged(false);
    UnloadWindow(window);
}

TEST_P(ItemActionWindows, DetailsOpenTheDetailWindowOfTheType)
{
    if (IsSkipped())
        return;
    // Two store actions at different times. Only the second has an item location, so one detail
    // window opens empty and the other opens the existing record.
    const int storedNoLocation = action(store, QStringLiteral("Item_ID"), item);
    const int storedWithLocation
        = action(store, QStringLiteral("Item_ID"), item, QStringLiteral("2024-03-09 09:00:00"));
    const int placed = insert(QStringLiteral("INSERT INTO Item_Locations (Item_Action_ID, Location_ID) VALUES (%1, %2) "
                                             "RETURNING Item_Location_ID")
                                  .arg(storedWithLocation)
                                  .arg(shelf));
    // A note type has no related table, and the Reopen type points at Cases, for which the window
    // has no detail window. Both end in the same message.
    const int noted = action(note, QStringLiteral("Item_ID"), item);
    const int unknownType = actionType(QStringLiteral("Reopen"), QStringLiteral("MC"), QStringLiteral("'Cases'"));
    const int reopened = action(unknownType, QStringLiteral("Item_ID"), item);
    const QString noDetails = QStringLiteral("No details logic associated with this type of action.");

    for (const int id : { noted, reopened }) {
        DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemAction"), id);
        ASSERT_NE(window, nullptr);
        Prompts().clear();
        click(window, "btnDetails");
        EXPECT_EQ(lastMessage(), noDetails);
        UnloadWindow(window);
    }

    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemAction"), storedNoLocation);
    ASSERT_NE(window, nullptr);
    window->runAction(QStringLiteral("view details"));
    // A store action without an item location opens a new location record, in Add mode, that
    // already holds the action.
    auto* fresh = loaded<DeclaredRecordWindow>("frmItemLocation");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->info()->Mode(), FormMode::Add);
    EXPECT_EQ(fresh->field(QStringLiteral("zcbtItemAction"))->Value().toInt(), storedNoLocation);
    UnloadWindow(fresh);

    // The search window reaches the existing item location through the selected row.
    DeclaredSearchWindow* search = openSearch(QStringLiteral("frmItemActions"));
    ASSERT_NE(search, nullptr);
    selectRow(search, storedWithLocation);
    search->runAction(QStringLiteral("View Details"));
    auto* existing = loaded<DeclaredRecordWindow>("frmItemLocation");
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->identity()->Value(), placed);

    // Letter case of the table name does not matter.
    owner().executeStatement(
        QStringLiteral("UPDATE DB_Tables SET DB_Table_Name = 'ITEM_TRANSFERS' WHERE DB_Table_Name = 'Item_Transfers'"));
    const int moved = action(transfer, QStringLiteral("Case_ID"), caseId);
    // The edit window is pointed at another action by setting its identity field, without
    // reopening it.
    window->identity()->setValue(moved);
    window->runAction(QStringLiteral("View Details"));
    auto* transferWindow = loaded<DeclaredRecordWindow>("frmItemTransfer");
    ASSERT_NE(transferWindow, nullptr);
    EXPECT_EQ(transferWindow->field(QStringLiteral("zcbtItemAction"))->Value().toInt(), moved);

    // With nothing saved or selected there is no action to detail.
    DeclaredRecordWindow* added = openNew(QStringLiteral("frmItemAction"));
    ASSERT_NE(added, nullptr);
    Prompts().clear();
    click(added, "btnDetails");
    EXPECT_EQ(lastMessage(), QStringLiteral("Please save the record before creating details."));
    // The first search window is unloaded, and the queued events run, before a second search
    // window opens with no row selected.
    UnloadWindow(search);
    QApplication::processEvents();
    DeclaredSearchWindow* empty = openSearch(QStringLiteral("frmItemActions"));
    ASSERT_NE(empty, nullptr);
    Prompts().clear();
    // A search with no row selected gives the same save-first message as an unsaved record.
    empty->runAction(QStringLiteral("View Details"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Please save the record before creating details."));
}

// ---- Transfers ----------------------------------------------------------------------------

// The action pickers of the detail windows name each action's moment in the general date form, as
// the date fields and grids show it, on both engines. The required picker chooses the one action
// its list holds, told from a read of two rows; of two it chooses neither.
TEST_P(ItemActionWindows, ActionPickersShowTheirMomentsInTheGeneralDateForm)
{
    // Two store actions, one on the item and one on the case at midnight, and a transfer on the
    // batch. The location picker lists only the two store actions, and the transfer picker lists
    // only the transfer.
    action(store, QStringLiteral("Item_ID"), item, QStringLiteral("2024-03-05 14:07:00"));
    action(store, QStringLiteral("Case_ID"), caseId, QStringLiteral("2024-03-06 00:00:00"));
    const int moved = action(transfer, QStringLiteral("Batch_ID"), batch, QStringLiteral("2024-12-07 09:05:30"));
    const struct {
        const char* window;
        QStringList texts;
        int chosen;
    } cases[] = {
        { "frmItemLocation",
            { QStringLiteral("Case 20240307 - Store 03/06/2024"),
                QStringLiteral("Item I-1 - Store 03/05/2024 2:07:00 PM") },
            -1 },
        { "frmItemTransfer", { QStringLiteral("Batch B-7 - Transfer 12/07/2024 9:05:30 AM") }, moved },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        DeclaredRecordWindow* window = openNew(QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr);
        zComboBoxText* actions = picker(window, QStringLiteral("zcbtItemAction"));
        // The list of a room's actions is read as the clerk opens it.
        actions->combo()->showPopup();
        QStringList texts;
        for (int row = 0; row < actions->ListCount(); ++row)
            texts << actions->ListText(row);
        actions->combo()->hidePopup();
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(actions->Value().toInt(), c.chosen);
        // Marked as unchanged so that unloading does not ask about saving.
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

// The lists of actions name each action by its subject's number and its type's name as they are
// now: a number or a name changed, in its letters' case alone too, renames the actions' texts.
TEST_P(ItemActionWindows, ActionTextsFollowTheirSubjectsNumbersAndTypesNames)
{
    action(store, QStringLiteral("Item_ID"), item, QStringLiteral("2024-03-05 14:07:00"));
    action(store, QStringLiteral("Case_ID"), caseId, QStringLiteral("2024-03-06 00:00:00"));
    action(store, QStringLiteral("Batch_ID"), batch, QStringLiteral("2024-03-07 00:00:00"));
    // Calls the procedure with no typed start and collects the text column, which is the second
    // column, in the order the rows come.
    const auto texts = [] {
        QStringList out;
        const Recordset rows = DBConnection()->execute(QStringLiteral("EXEC usp_Evd_DropDown_Item_Actions_Locations"));
        for (int row = 0; row < rows.recordCount(); ++row)
            out << rows.valueAt(row, 1).toString();
        return out;
    };
    // Each change stays in place for the steps after it. So the item's "i-1" still shows when the
    // case number, the batch number and finally the type's past name are changed.
    const struct {
        QString change;
        QStringList listed;
    } steps[] = {
        { QStringLiteral("UPDATE Items SET Item_Number = 'i-1' WHERE Item_ID = %1").arg(item),
            { QStringLiteral("Batch B-7 - Store 03/07/2024"), QStringLiteral("Case 20240307 - Store 03/06/2024"),
                QStringLiteral("Item i-1 - Store 03/05/2024 2:07:00 PM") } },
        { QStringLiteral("UPDATE Cases SET Case_Number = 'C-9' WHERE Case_ID = %1").arg(caseId),
            { QStringLiteral("Batch B-7 - Store 03/07/2024"), QStringLiteral("Case C-9 - Store 03/06/2024"),
                QStringLiteral("Item i-1 - Store 03/05/2024 2:07:00 PM") } },
        { QStringLiteral("UPDATE Batches SET Batch_Number = 'b-7' WHERE Batch_ID = %1").arg(batch),
            { QStringLiteral("Batch b-7 - Store 03/07/2024"), QStringLiteral("Case C-9 - Store 03/06/2024"),
                QStringLiteral("Item i-1 - Store 03/05/2024 2:07:00 PM") } },
        { QStringLiteral("UPDATE Item_Action_Types SET Item_Action_Type_Name_Past = 'STORE' WHERE "
                         "Item_Action_Type_ID = %1")
                .arg(store),
            { QStringLiteral("Batch b-7 - STORE 03/07/2024"), QStringLiteral("Case C-9 - STORE 03/06/2024"),
                QStringLiteral("Item i-1 - STORE 03/05/2024 2:07:00 PM") } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change.toStdString());
        // The change goes through owner(), while the list is read through DBConnection().
        owner().executeStatement(step.change);
        EXPECT_EQ(texts(), step.listed);
    }
}

// An administrator renames a type while a clerk's unit saves an action of it (on the server two
// sessions, the rename committed before the clerk's unit ends; on the file one after the other):
// the lists read the type's name with the page, so the action is listed under the name the type
// has, typed so, whatever the rename changed (the name, its letters' case alone, nothing).
TEST_P(ItemActionWindows, ATypeRenamedWhileAClerkSavesAnActionOfItListsTheActionUnderItsNewName)
{
    // Only the PostgreSQL engine runs the rename on another session while the clerk's unit is
    // still open. The other engine renames after the commit.
    const bool server = GetParam() == Engine::PostgreSQL;
    // Maps each listed action's identity to its text, for a typed start. An identity that is not
    // listed reads as an empty string.
    const auto listed = [](const QString& typed) {
        QMap<int, QString> out;
        const Recordset rows = DBConnection()->execute(
            QStringLiteral("EXEC usp_Evd_DropDown_Item_Actions_Locations @Starts_With = %1").arg(SQLString(typed)));
        for (int row = 0; row < rows.recordCount(); ++row)
            out.insert(rows.valueAt(row, 0).toInt(), rows.valueAt(row, 1).toString());
        return out;
    };
    // The first rename changes the name outright, the second changes only its letter case, and the
    // third changes nothing.
    const struct {
        const char* name;
        const char* when;
        const char* shown; // the action's moment as the list shows it
    } renames[] = {
        { "Kept9", "2024-05-01 10:00:00", "05/01/2024 10:00:00 AM" },
        { "KEPT9", "2024-05-02 10:00:00", "05/02/2024 10:00:00 AM" }, // its letters' case alone
        { "KEPT9", "2024-05-03 10:00:00", "05/03/2024 10:00:00 AM" }, // the same name
    };
    // The name the type had before each rename, starting from the fixture's "Store".
    QString before = QStringLiteral("Store");
    for (const auto& rename : renames) {
        const QString name = QString::fromLatin1(rename.name);
        SCOPED_TRACE(name.toStdString());
        const QString renaming = QStringLiteral("UPDATE Item_Action_Types SET Item_Action_Type_Name_Past = %1 WHERE "
                                                "Item_Action_Type_ID = %2")
                                     .arg(SQLString(name))
                                     .arg(store);
        int saved = 0;
        {
            // The action is saved inside a unit that is committed before the guard leaves its
            // scope.
            TransactionGuard unit(*DBConnection());
            saved = DBConnection()
                        ->execute(QStringLiteral("EXEC usp_Evd_Insert_Item_Action @Item_ID = %1, "
                                                 "@Performed_By_Employee_ID = %2, @Item_Action_Type_ID = %3, "
                                                 "@Item_Action_Date_Time = '%4'")
                                      .arg(item)
                                      .arg(clerk)
                                      .arg(store)
                                      .arg(QLatin1String(rename.when)))
                        .valueAt(0, 0)
                        .toInt();
            // On the server, the rename is committed by the owner's session while the clerk's unit
            // is still open.
            if (server)
                owner().executeStatement(renaming);
            unit.commit();
        }
        if (!server)
            owner().executeStatement(renaming);
        ASSERT_GT(saved, 0);
        // The expected text joins the subject, the type's new name and the moment as the list
        // shows it, for example "Item I-1 - Kept9 05/01/2024 10:00:00 AM".
        const QString text = QStringLiteral("Item I-1 - %1 %2").arg(name, QLatin1String(rename.shown));
        // The typed start works in its exact case, in lower case and as the whole text.
        for (const QString& typed :
            { QStringLiteral("Item I-1 - ") + name, QStringLiteral("item i-1 - ") + name.toLower(), text }) {
            SCOPED_TRACE(typed.toStdString());
            EXPECT_EQ(listed(typed).value(saved), text);
        }
        // Under the name before, only where the rename changed no more than its letters' case.
        EXPECT_EQ(listed(QStringLiteral("Item I-1 - ") + before).contains(saved),
            before.compare(name, Qt::CaseInsensitive) == 0);
        before = name;
    }
}

// A typed start reads a page of subjects at most: subjects without an action of the list's types
// take rows of the page, and where they fill it the list ends with the row that says more may
// follow (no identity), never with a read of every subject that shares the start.
TEST_P(ItemActionWindows, SubjectsWithoutActionsTakeThePageAndSayMoreMayFollow)
{
    // Two actions on the item I-1. The list shows the newer one first.
    const int newer = action(store, QStringLiteral("Item_ID"), item, QStringLiteral("2024-04-01 08:00:00"));
    const int older = action(store, QStringLiteral("Item_ID"), item, QStringLiteral("2024-03-05 14:07:00"));
    // Numbers before "I-1" in the numbers' order, with no action.
    InsertItem(caseId, QStringLiteral("I-01"));
    InsertItem(caseId, QStringLiteral("I-02"));
    // I-01 and I-02 have no action, but they take the first two rows of a page. A page of 2 holds
    // only the more-may-follow row, and a page of 4 fills up with newer and older. Only a page of
    // 10 ends without that row.
    const struct {
        int page;
        QList<int> listed; // 0: the row that says more may follow
    } pages[] = {
        { 2, { 0 } },
        { 3, { newer, 0 } },
        { 4, { newer, older, 0 } },
        { 10, { newer, older } },
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        const Recordset rows = DBConnection()->execute(
            QStringLiteral("EXEC usp_Evd_DropDown_Item_Actions_Locations @Starts_With = 'Item I-', @Page_Rows = %1")
                .arg(page.page));
        QList<int> listed;
        for (int row = 0; row < rows.recordCount(); ++row)
            listed << rows.valueAt(row, 0).toInt();
        EXPECT_EQ(listed, page.listed);
    }
}

// The action pickers find what the clerk types through the subjects' numbers: the start of "Item",
// "Case" or "Batch", then the start of the number, then the type and moment of one action.
TEST_P(ItemActionWindows, ActionPickersFindTheActionsATypedStartNames)
{
    const int first = action(store, QStringLiteral("Item_ID"), item, QStringLiteral("2024-03-05 14:07:00"));
    const int second = action(store, QStringLiteral("Item_ID"), item, QStringLiteral("2024-04-01 08:00:00"));
    const int ofCase = action(store, QStringLiteral("Case_ID"), caseId, QStringLiteral("2024-03-06 00:00:00"));
    action(transfer, QStringLiteral("Batch_ID"), batch, QStringLiteral("2024-12-07 09:05:30"));
    // For example, "i" lists both item actions, newest first. The lower-case start with "03/0"
    // matches only the March action, and only the whole text chooses it. "Batch" finds nothing,
    // because the batch's only action is a transfer, not a location type. "Shelf" names no
    // subject.
    const struct {
        const char* typed;
        QList<int> listed;
        int chosen;
    } typings[] = {
        { "i", { second, first }, -1 },
        { "Item I-", { second, first }, -1 },
        { "item i-1 - store 03/0", { first }, -1 },
        { "Item I-1 - Store 03/05/2024 2:07:00 PM", { first }, first },
        { "C", { ofCase }, -1 },
        { "Batch", {}, -1 },
        { "Item I-2", {}, -1 },
        { "Shelf", {}, -1 },
    };
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemLocation"));
    ASSERT_NE(window, nullptr);
    zComboBoxText* actions = picker(window, QStringLiteral("zcbtItemAction"));
    for (const auto& typing : typings) {
        SCOPED_TRACE(typing.typed);
        // Each entry is typed into the same picker in turn. The value must be -1 unless the typed
        // text is one action's whole text.
        type(actions, QString::fromLatin1(typing.typed));
        QList<int> listed;
        for (int row = 0; row < actions->ListCount(); ++row)
            listed << actions->ListIdentity(row);
        EXPECT_EQ(listed, typing.listed);
        EXPECT_EQ(actions->Value().toInt(), typing.chosen);
    }
    // A text of many " - " asks for a few numbers it could end at, and finds nothing to list.
    QString many = QStringLiteral("Item I-1");
    for (int n = 0; n < 100; ++n)
        many += QStringLiteral(" - x");
    Prompts().clear();
    type(actions, many);
    EXPECT_EQ(actions->ListCount(), 0);
    // On a failure, the first recorded box is printed.
    EXPECT_TRUE(Prompts().boxes.empty()) << Prompts().boxes.front().text.toStdString();
    window->info()->setDataChanged(false);
}

// However many types of a kind an administrator adds (twenty here, one added while the window is
// open), a keystroke in an action picker reads its page in one statement over the actions' texts,
// whatever the clerk types: nothing, a word, a subject's whole number, a start that subjects with
// no action share, one character, 200 characters.
TEST_P(ItemActionWindows, AKeystrokeInAnActionPickerIsAFewStatementsWhateverTheTypes)
{
    // Twenty store types: the fixture's one plus "Store 2" to "Store 20". So stores.at(7) is
    // "Store 8", and stores.at(19) is "Store 20".
    QList<int> stores { store };
    for (int n = 2; n <= 20; ++n)
        stores << actionType(
            QStringLiteral("Store %1").arg(n), QStringLiteral("BC"), QStringLiteral("'Item_Locations'"));
    // Subjects with no action at all, whose numbers start as the acted one's.
    for (int n = 10; n < 40; ++n)
        InsertItem(caseId, QStringLiteral("I-1%1").arg(n));
    const int older = action(stores.at(7), QStringLiteral("Item_ID"), item, QStringLiteral("2024-03-05 14:07:00"));
    const int newer = action(stores.at(19), QStringLiteral("Item_ID"), item, QStringLiteral("2024-03-06 08:00:00"));
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemLocation"));
    ASSERT_NE(window, nullptr);
    zComboBoxText* actions = picker(window, QStringLiteral("zcbtItemAction"));
    // This type and its action are added after the window has opened, and the picker must still
    // find them.
    const int added = actionType(QStringLiteral("Shelve"), QStringLiteral("BC"), QStringLiteral("'Item_Locations'"));
    const int shelved = action(added, QStringLiteral("Batch_ID"), batch, QStringLiteral("2024-03-07 08:00:00"));
    const struct {
        QString typed;
        QList<int> listed; // after the last key
    } typings[] = {
        { QStringLiteral("Item I-1 - Store 20"), { newer } },
        { QStringLiteral("Item I-1"), { newer, older } },
        { QStringLiteral("Batch B-7 - Shelve 03/07/2024 8:00:00 AM"), { shelved } },
        { QStringLiteral("Item I-1 - Store 8 03/05/2024 2:07:00 PM"), { older } },
        { QStringLiteral("I"), { newer, older } },
        { QStringLiteral("Item I-1 ").repeated(23).left(200), {} },
    };
    for (const auto& typing : typings) {
        SCOPED_TRACE(typing.typed.toStdString());
        int most = 0;
        QString worst;
        QStringList sent;
        // Records every statement sent while the keys are pressed.
        SetStatementRowsObserver([&sent](const QString& statement, int) { sent << statement; });
        // Entered with nothing typed, then one key at a time.
        type(actions, QString());
        QLineEdit* line = actions->combo()->lineEdit();
        line->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (const QChar key : typing.typed) {
            // The list is cleared before each key, so that most holds the largest count for a
            // single key, and worst holds the statements of that key.
            sent.clear();
            QTest::keyClick(line, key.toLatin1());
            if (sent.size() > most) {
                most = static_cast<int>(sent.size());
                worst = sent.join(QStringLiteral("\n"));
            }
        }
        // The observer is removed before the focus changes, so those statements are not counted.
        SetStatementRowsObserver({});
        line->clearFocus();
        QApplication::processEvents();
        EXPECT_LE(most, kStatementsBound) << worst.toStdString();
        QList<int> listed;
        // Identities of 0 or less are skipped, which leaves out the more-may-follow row.
        for (int row = 0; row < actions->ListCount(); ++row)
            if (actions->ListIdentity(row) > 0)
                listed << actions->ListIdentity(row);
        EXPECT_EQ(listed, typing.listed);
    }
    window->info()->setDataChanged(false);
}

// A room with one location: the window of an action's location opens with it chosen, and stores it
// as it opens; Close would ask first.
TEST_P(ItemActionWindows, TheOnlyLocationChosenIsStoredFromTheWindowAsItOpens)
{
    // With the shelf deleted, the room is the only location the picker can offer.
    owner().executeStatement(QStringLiteral("DELETE FROM Locations WHERE Location_ID = %1").arg(shelf));
    const int stored = action(store, QStringLiteral("Item_ID"), item);
    // Opens a new location record already holding the store action, as a detail window does.
    OpenNewRecord(QStringLiteral("frmItemLocation"), { { QStringLiteral("Item_Action_ID"), stored } });
    auto* window = loaded<DeclaredRecordWindow>("frmItemLocation");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(picker(window, QStringLiteral("zcbtLocation"))->Value().toInt(), room);
    // The chosen location counts as an unsaved change, which enables Save and OK.
    EXPECT_TRUE(window->info()->DataChanged()) << "Save and OK are greyed";
    EXPECT_EQ(save(window), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Locations WHERE Item_Action_ID = %1 AND Location_ID = %2")
                        .arg(stored)
                        .arg(room)),
        1);
}

// A code typed after a refused one chooses its record; a code of no record says so and stays as
// typed, in a picker with codes of its own and in an employee picker, which reads them as well.
TEST_P(ItemActionWindows, ACodeTypedAfterARefusedOneChoosesItsRecord)
{
    DeclaredRecordWindow* placing = openNew(QStringLiteral("frmItemLocation"));
    ASSERT_NE(placing, nullptr);
    DeclaredRecordWindow* acting = openNew(QStringLiteral("frmItemAction"));
    ASSERT_NE(acting, nullptr);
    const struct {
        DeclaredRecordWindow* window;
        const char* picker;
        QString refused;
        QString code;
        int record;
    } cases[] = {
        { placing, "zcbtLocation", QStringLiteral("L-99999"), RecordCodeText(QLatin1Char('L'), shelf), shelf },
        { acting, "zcbtEmployee", QStringLiteral("E-9999"), RecordCodeText(QLatin1Char('E'), officer), officer },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker);
        zComboBoxText* chosen = picker(c.window, QString::fromLatin1(c.picker));
        // A refused code leaves the typed text in the picker, sets no value and puts an error on
        // the field. The valid code typed next must still choose its record.
        type(chosen, c.refused);
        EXPECT_EQ(chosen->Text(), c.refused) << "what was typed stays";
        EXPECT_EQ(chosen->Value().toInt(), -1);
        EXPECT_FALSE(chosen->FieldError().isEmpty()) << "the field says nothing of the code";
        type(chosen, c.code);
        EXPECT_EQ(chosen->Value().toInt(), c.record) << chosen->Text().toStdString();
        // Marked as unchanged before the next case, so that the windows are not left holding
        // edits.
        c.window->info()->setDataChanged(false);
    }
}

TEST_P(ItemActionWindows, TheChainPositionDecidesWhichEmployeesTakePart)
{
    if (IsSkipped())
        return;
    // Answers in lower case count, unknown ones leave the employees as the last known answer set them.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral(
        "UPDATE Item_Action_Times SET Item_Action_Time_Code = 'ec' WHERE Item_Action_Time_Code = 'EC'")));
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral(
        "INSERT INTO Item_Action_Times (Item_Action_Time_Name, Item_Action_Time_Code) VALUES ('Odd', 'XX')")));
    const int odd = actionType(QStringLiteral("Odd"), QStringLiteral("XX"), QStringLiteral("'Item_Transfers'"));
    const int receive = actionType(QStringLiteral("Receive"), QStringLiteral("BC"), QStringLiteral("'Item_Transfers'"));
    // Receive begins the chain, so there is only a To employee. Odd right after it keeps that
    // state. Transfer in the middle turns both on. Release, under the lower-case "ec", turns the
    // To employee off. Odd after that keeps From on and To off.
    const struct {
        int type;
        bool from;
        bool to;
    } steps[] = { { receive, false, true }, { odd, false, true }, { transfer, true, true }, { release, true, false },
        { odd, true, false } };
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemTransfer"));
    ASSERT_NE(window, nullptr);
    for (const auto& step : steps) {
        const int id = action(step.type, QStringLiteral("Item_ID"), item);
        // The picker is refilled so that it lists the action just inserted before the value is set
        // to it.
        picker(window, QStringLiteral("zcbtItemAction"))->RePopulate();
        window->field(QStringLiteral("zcbtItemAction"))->setValue(id);
        SCOPED_TRACE(step.type);
        EXPECT_EQ(window->field(QStringLiteral("zcbtEmployee(0)"))->Applicable(), step.from);
        EXPECT_EQ(window->findChild<zLabel*>(QStringLiteral("zlblEmployee(0)"))->Applicable(), step.from);
        EXPECT_EQ(window->field(QStringLiteral("zcbtEmployee(1)"))->Applicable(), step.to);
    }

    // A beginning of chain stores no From employee, even one chosen before.
    const int begun = action(receive, QStringLiteral("Case_ID"), caseId);
    picker(window, QStringLiteral("zcbtItemAction"))->RePopulate();
    // Clearing the picker first makes choosing the begun action a change, so the window applies
    // the beginning-of-chain rule.
    window->field(QStringLiteral("zcbtItemAction"))->setValue(-1);
    window->field(QStringLiteral("zcbtItemAction"))->setValue(begun);
    window->field(QStringLiteral("zcbtLocation(0)"))->setValue(room);
    window->field(QStringLiteral("zcbtLocation(1)"))->setValue(shelf);
    window->field(QStringLiteral("zcbtEmployee(1)"))->setValue(officer);
    EXPECT_EQ(save(window), QString());
    // The stored transfer has no From employee and the officer as its To employee.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM Item_Transfers WHERE Item_Action_ID = %1 AND From_Employee_ID IS NULL "
                  "AND To_Employee_ID = %2")
                        .arg(begun)
                        .arg(officer)),
        1);
}

TEST_P(ItemActionWindows, ANewTransferStartsWhereItsSubjectWasLastPut)
{
    if (IsSkipped())
        return;
    // The item is stored on the shelf by the officer. This is the place and the person a later
    // transfer of the item starts from.
    const int placed = action(store, QStringLiteral("Item_ID"), item, QStringLiteral("2024-03-08 09:00:00"), officer);
    insert(QStringLiteral(
        "INSERT INTO Item_Locations (Item_Action_ID, Location_ID) VALUES (%1, %2) RETURNING Item_Location_ID")
               .arg(placed)
               .arg(shelf));
    // Both transfers happen a day after the store. The case's transfer has no earlier action on
    // the case to start from.
    const int moving = action(transfer, QStringLiteral("Item_ID"), item, QStringLiteral("2024-03-09 09:00:00"));
    const int firstOfCase = action(transfer, QStringLiteral("Case_ID"), caseId, QStringLiteral("2024-03-09 09:00:00"));

    // Sets the action and then sends the picker's lost-focus signal, as when the clerk leaves the
    // field. That is the step that fills the From fields.
    const auto leaveAction = [](DeclaredRecordWindow* window, int id) {
        window->field(QStringLiteral("zcbtItemAction"))->setValue(id);
        Q_EMIT picker(window, QStringLiteral("zcbtItemAction"))->DropDownLostFocus();
    };
    const struct {
        const char* name;
        int action;
        int presetLocation; // 0: none
        int location;
        int employee;
    } cases[] = {
        { "both From fields taken", moving, 0, shelf, officer },
        { "a chosen From location is kept", moving, room, room, officer },
        { "nothing earlier", firstOfCase, 0, -1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemTransfer"));
        ASSERT_NE(window, nullptr);
        if (c.presetLocation)
            window->field(QStringLiteral("zcbtLocation(0)"))->setValue(c.presetLocation);
        leaveAction(window, c.action);
        EXPECT_EQ(window->field(QStringLiteral("zcbtLocation(0)"))->Value().toInt(), c.location);
        EXPECT_EQ(window->field(QStringLiteral("zcbtEmployee(0)"))->Value().toInt(), c.employee);
        EXPECT_EQ(window->field(QStringLiteral("zcbtLocation(1)"))->Value().toInt(), -1)
            << "the To fields are never touched";
        UnloadWindow(window);
    }

    // A stored transfer keeps its From fields.
    const int stored
        = insert(QStringLiteral("INSERT INTO Item_Transfers (Item_Action_ID, From_Location_ID, To_Location_ID) "
                                "VALUES (%1, %2, %2) RETURNING Item_Transfer_ID")
                     .arg(moving)
                     .arg(room));
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemTransfer"), stored);
    ASSERT_NE(window, nullptr);
    leaveAction(window, moving);
    // Leaving the action on a stored transfer does not fill its From employee, which stays empty.
    EXPECT_EQ(window->field(QStringLiteral("zcbtEmployee(0)"))->Value().toInt(), -1);
}

TEST_P(ItemActionWindows, TransferFieldRulesAndUniqueAction)
{
    if (IsSkipped())
        return;
    // Two weight units: a picker of one entry chooses it by itself.
    const auto unit = [this](const char* name, const char* code) {
        return insert(
            QStringLiteral("INSERT INTO Units (Unit_Type_ID, Unit_Name, Unit_Code) SELECT Unit_Type_ID, '%1', '%2' "
                           "FROM Unit_Types WHERE Unit_Type_Code = 'W' RETURNING Unit_ID")
                .arg(QLatin1String(name), QLatin1String(code)));
    };
    const int gram = unit("Gram", "g");
    unit("Ounce", "oz");
    ASSERT_GT(gram, 0);
    const int moving = action(transfer, QStringLiteral("Item_ID"), item);
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemTransfer"));
    ASSERT_NE(window, nullptr);
    window->field(QStringLiteral("zcbtItemAction"))->setValue(moving);
    window->field(QStringLiteral("zcbtEmployee(0)"))->setValue(clerk);
    window->field(QStringLiteral("zcbtEmployee(1)"))->setValue(officer);
    // Locations by record code and by name.
    type(window->field(QStringLiteral("zcbtLocation(0)")), QStringLiteral("L-%1").arg(room, 10, 10, QLatin1Char('0')));
    type(window->field(QStringLiteral("zcbtLocation(1)")), QStringLiteral("Shelf"));
    EXPECT_EQ(window->field(QStringLiteral("zcbtLocation(0)"))->Value().toInt(), room);
    EXPECT_EQ(window->field(QStringLiteral("zcbtLocation(1)"))->Value().toInt(), shelf);

    // The first four weight and unit pairs are each refused with their own message. The value 0 is
    // refused with a message naming the field. The last pair, with three decimals, saves.
    const struct {
        QVariant weight;
        int unit;
        const char* message; // what the message contains; "" saved
    } cases[] = {
        { QVariant(), gram, "Weight Out Unit cannot be populated if Item Weight Out is empty." },
        { 12.5, -1, "Weight Out Unit is required if Item Weight Out is populated." },
        // The field's own decimals and range.
        { 12.3456, gram, "Only 3 digits after decimal point allowed." },
        { 0, gram, "Item Weight Out" },
        { 12.345, gram, "" },
    };
    // The same window is saved once for each case, with the weight and its unit replaced before
    // each save.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        window->field(QStringLiteral("znumWeight(0)"))->setValue(c.weight);
        window->field(QStringLiteral("zcbtUnit(0)"))->setValue(c.unit);
        const QString shown = save(window);
        if (*c.message)
            EXPECT_TRUE(shown.contains(QString::fromLatin1(c.message))) << shown.toStdString();
        else
            EXPECT_EQ(shown, QString())
                << window->field(QStringLiteral("znumWeight(0)"))->Value().toString().toStdString();
    }
    // A second transfer for the same action is refused.
    DeclaredRecordWindow* second = openNew(QStringLiteral("frmItemTransfer"));
    ASSERT_NE(second, nullptr);
    second->field(QStringLiteral("zcbtItemAction"))->setValue(moving);
    second->field(QStringLiteral("zcbtLocation(0)"))->setValue(room);
    second->field(QStringLiteral("zcbtLocation(1)"))->setValue(room);
    second->field(QStringLiteral("zcbtEmployee(0)"))->setValue(clerk);
    second->field(QStringLiteral("zcbtEmployee(1)"))->setValue(clerk);
    EXPECT_TRUE(save(second).contains(QStringLiteral("already exists in the database"))) << lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Transfers")), 1);
}

// ---- Item locations and action types ------------------------------------------------------

TEST_P(ItemActionWindows, ItemLocationsViewTheirActionAndSubject)
{
    if (IsSkipped())
        return;
    // An item location whose action is filed under the case, so that the subject button opens the
    // case window.
    const int onCase = action(store, QStringLiteral("Case_ID"), caseId);
    const int placed = insert(QStringLiteral("INSERT INTO Item_Locations (Item_Action_ID, Location_ID) VALUES (%1, %2) "
                                             "RETURNING Item_Location_ID")
                                  .arg(onCase)
                                  .arg(shelf));
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemLocation"), placed);
    ASSERT_NE(window, nullptr);
    // The subject button opens the window of the action's subject, which here is the case window.
    window->runAction(QStringLiteral("View Item / Case / Batch"));
    auto* caseWindow = loaded<DeclaredRecordWindow>("frmCase");
    ASSERT_NE(caseWindow, nullptr);
    EXPECT_EQ(caseWindow->identity()->Value(), caseId);
    // The action button opens the action window showing this location's action.
    window->runAction(QStringLiteral("View Action"));
    auto* actionWindow = loaded<DeclaredRecordWindow>("frmItemAction");
    ASSERT_NE(actionWindow, nullptr);
    EXPECT_EQ(actionWindow->identity()->Value(), onCase);
}

TEST_P(ItemActionWindows, ATypedTypeNameFillsBothNames)
{
    if (IsSkipped())
        return;
    // The second argument is the text the clerk typed. It fills both the present and the past name
    // fields of the new type.
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemActionType"), QStringLiteral("Photograph"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->field(QStringLiteral("ztxtName(0)"))->Value().toString(), QStringLiteral("Photograph"));
    EXPECT_EQ(window->field(QStringLiteral("ztxtName(1)"))->Value().toString(), QStringLiteral("Photograph"));
}

// "Me" in the performer picker stands for the log-in's employee. A log-in no employee is linked to
// is told so, and who links one, rather than offered to add an employee called "me".
TEST_P(ItemActionWindows, MeFromALogInWithoutAnEmployeeSaysWhoLinksOne)
{
    if (IsSkipped())
        return;
    // Links the log-in's user row, matched by name regardless of letter case, to the given
    // employee identity. The text NULL removes the link.
    const auto link = [this](const QString& employee) {
        owner().executeStatement(
            QStringLiteral("UPDATE DB_Users SET Employee_ID = %1 WHERE LOWER(DB_User_Name) = LOWER(%2)")
                .arg(employee, SQLString(UserName())));
    };
    link(QStringLiteral("NULL"));
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemAction"));
    ASSERT_NE(window, nullptr);
    zComboBoxText* performer = picker(window, QStringLiteral("zcbtEmployee"));
    type(performer, QStringLiteral("me"));
    // Exactly one box: the explanation. No second box offers to add an employee.
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.back().text,
        QStringLiteral("This log-in <%1> has no employee, so <me> names no one. An administrator links an employee "
                       "to the log-in in its User window.")
            .arg(UserName()));
    EXPECT_EQ(performer->Text(), QString());
    // Saving then asks for the performer; it never offers to add an employee.
    EXPECT_FALSE(window->info()->SaveData(false));
    for (const auto& box : Prompts().boxes)
        EXPECT_FALSE(box.text.contains(QStringLiteral("Would you like to add"))) << box.text.toStdString();

    // Once the log-in is linked to the officer, "Me" chooses the officer without any box.
    link(QString::number(officer));
    Prompts().clear();
    type(performer, QStringLiteral("Me"));
    EXPECT_EQ(performer->Value().toInt(), officer);
    EXPECT_TRUE(Prompts().boxes.empty());
    window->info()->setDataChanged(false);
    UnloadWindow(window);
}

// The related table is named as the program shows it, or by its internal name; none is added here.
TEST_P(ItemActionWindows, TheRelatedTableTakesTheShownOrTheInternalName)
{
    if (IsSkipped())
        return;
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemActionType"));
    ASSERT_NE(window, nullptr);
    zFieldBase* table = window->field(QStringLiteral("zcbtTable"));
    // The count helper returns the single value of the query, which here is the identity of the
    // Item_Actions table.
    const int itemActions
        = count(QStringLiteral("SELECT DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = 'Item_Actions'"));
    for (const char* typed : { "Item Actions", "ITEM_ACTIONS" }) {
        // The picker is emptied before each typing, so that a value left from the previous one
        // cannot satisfy the check.
        table->setValue(QVariant());
        type(table, QString::fromLatin1(typed));
        EXPECT_EQ(table->Value().toInt(), itemActions) << typed;
    }
    // The add button is either missing or hidden, so the picker offers no way to add a table.
    auto* button = table->findChild<QPushButton*>(QStringLiteral("btnButton"));
    EXPECT_TRUE(button == nullptr || !button->isVisible()) << "the picker offers to add a table";
    window->info()->setDataChanged(false);
}

// Every test of the fixture runs once for each engine that TestEngines lists, and EngineTestName
// names each run.
INSTANTIATE_TEST_SUITE_P(Engines, ItemActionWindows, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(ItemActionWindows);

} // namespace
