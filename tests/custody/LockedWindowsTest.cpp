// The custody windows while another session holds their records locked (a clerk's LOCK TABLE kept
// open in psql on the server; another program's unit on the embedded file): the clerk is told who
// holds them, with OK alone, the program goes on, and no window shows a record it could not read.

#include "../reference_tables/ReferenceFixture.h"

#include "cases/CaseWindows.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/RecordCodes.h"
#include "core/SqlText.h"
#include "custody/CustodyWindows.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zInfo.h"
#include "list_controls/zComboBoxText.h"
#include "list_controls/zListView.h"
#include "support/CaseRows.h"
#include "support/PromptRecorder.h"
#include "support/RecordsLocker.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class LockedWindows : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        RegisterCaseWindows();
        RegisterItemActionWindows();
        const CaseClasses classes = InsertCaseClasses();
        item = InsertItem(InsertCase(classes, QStringLiteral("20240307")), QStringLiteral("I-1"));
        const int note = insert(
            QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
                           "Item_Action_Type_Code, Item_Action_Time_ID) SELECT 'Note', 'Noted', 'NOTE', "
                           "Item_Action_Time_ID FROM Item_Action_Times WHERE Item_Action_Time_Code = 'MC' "
                           "RETURNING Item_Action_Type_ID"));
        action = insert(QStringLiteral("INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, "
                                       "Performed_By_Employee_ID, Item_Action_Date_Time, Item_Action_Description) "
                                       "VALUES (%1, %2, %3, '2024-03-08 09:00:00', 'Photographed') "
                                       "RETURNING Item_Action_ID")
                            .arg(item)
                            .arg(note)
                            .arg(classes.employee));
        ASSERT_GT(action, 0);
        locker.emplace(*m_database);
        Prompts().clear();
        Terminations() = {};
    }
    void TearDown() override
    {
        locker.reset();
        ReferenceTest::TearDown();
    }

    // What the clerk was shown, one box a line.
    static QString shown()
    {
        QString text;
        for (const PromptRecorder::Box& box : Prompts().boxes)
            text += box.text + QLatin1Char('\n');
        return text;
    }
    // The boxes said the records are locked, with OK alone, and the program goes on.
    static void toldLockedAndWentOn(const QString& locked)
    {
        ASSERT_FALSE(Prompts().boxes.empty());
        EXPECT_TRUE(Prompts().boxes.back().text.endsWith(locked)) << shown().toStdString();
        for (const PromptRecorder::Box& box : Prompts().boxes)
            EXPECT_EQ(box.style & 0x7, MsgBox::OKOnly) << box.text.toStdString();
        EXPECT_FALSE(shown().contains(QStringLiteral("Abort application")));
        EXPECT_EQ(Terminations().calls, 0);
    }

    int actionType() { return count(QStringLiteral("SELECT MIN(Item_Action_Type_ID) FROM Item_Action_Types")); }
    int employee() { return count(QStringLiteral("SELECT MIN(Employee_ID) FROM Employees")); }

    int item = 0;
    int action = 0;
    std::optional<RecordsLocker> locker;
};

// The item action window opened on a locked Items table: it says so once, as it opens, and shows
// no record (a new action without its item, a stored one with its item blank). Once the lock is
// gone the same openings show the item.
TEST_P(LockedWindows, AnItemActionOpenedOnLockedItemsSaysSoAndShowsNothing)
{
    const struct {
        const char* name;
        std::function<DataWindow*()> open;
    } openings[] = {
        { "new action of the item",
            [&] {
                return OpenNewRecord(QStringLiteral("frmItemAction"), { { QStringLiteral("Item_ID"), item } });
            } },
        { "stored action", [&] { return OpenRecordForEdit(QStringLiteral("frmItemAction"), action); } },
    };
    const QString locked = locker->hold(QStringLiteral("LOCK TABLE Items IN ACCESS EXCLUSIVE MODE"));
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.name);
        Prompts().clear();
        EXPECT_EQ(opening.open(), nullptr);
        EXPECT_EQ(loaded<DeclaredRecordWindow>("frmItemAction"), nullptr);
        EXPECT_EQ(Prompts().boxes.size(), 1u) << shown().toStdString();
        toldLockedAndWentOn(locked);
    }
    locker->release();
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.name);
        Prompts().clear();
        auto* window = qobject_cast<DeclaredRecordWindow*>(opening.open());
        ASSERT_NE(window, nullptr) << shown().toStdString();
        EXPECT_EQ(window->field(QStringLiteral("zcbtItem"))->Value().toInt(), item);
        EXPECT_TRUE(Prompts().boxes.empty()) << shown().toStdString();
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

// A picker over the room's items looked up while Items are locked: the first keystroke's look-up
// says so once and the list shows no part of a page; the keystrokes after it ask nothing until the
// field is entered again (a typed record code, read by its identity as the field is left, neither),
// when the same text finds its item.
TEST_P(LockedWindows, APickerWhoseLookUpMeetsALockSaysSoOnceAndListsNothing)
{
    const int typedItem = InsertItem(count(QStringLiteral("SELECT Case_ID FROM Items WHERE Item_ID = %1").arg(item)),
        QStringLiteral("2024-18"));
    for (const QString& typed : { QStringLiteral("2024-18"), RecordCodeText(QLatin1Char('I'), typedItem) }) {
        SCOPED_TRACE(typed.toStdString());
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemAction"));
        ASSERT_NE(window, nullptr);
        auto* picker = field<zComboBoxText>(window, "zcbtItem");
        ASSERT_EQ(picker->Value().toInt(), -1);
        const QString locked = locker->hold(QStringLiteral("LOCK TABLE Items IN ACCESS EXCLUSIVE MODE"));
        Prompts().clear();
        type(picker, typed);
        EXPECT_EQ(Prompts().boxes.size(), 1u) << shown().toStdString();
        toldLockedAndWentOn(locked);
        EXPECT_EQ(picker->Value().toInt(), -1);
        EXPECT_EQ(picker->ListCount(), 0) << "no part of a list is shown as the whole";
        locker->release();
        Prompts().clear();
        type(picker, typed);
        EXPECT_EQ(picker->Value().toInt(), typedItem);
        EXPECT_TRUE(Prompts().boxes.empty()) << shown().toStdString();
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

// A save while the table is locked keeps the clerk's change in the window, unsaved, and says who
// holds the table; once the lock is gone the same save stores it.
TEST_P(LockedWindows, ASaveWhileTheTableIsLockedKeepsTheChangeAndSaysWhoHoldsIt)
{
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemAction"), action);
    ASSERT_NE(window, nullptr);
    zFieldBase* description = window->field(QStringLiteral("zmemDescription"));
    type(description, QStringLiteral("Weighed, "));
    const QString typed = description->Value().toString();
    ASSERT_NE(typed, QStringLiteral("Photographed"));
    const QString locked = locker->hold(
        QStringLiteral("LOCK TABLE Item_Actions IN ACCESS EXCLUSIVE MODE"), QStringLiteral("BEGIN IMMEDIATE"));
    Prompts().clear();
    save(window);
    toldLockedAndWentOn(locked);
    EXPECT_EQ(loaded<DeclaredRecordWindow>("frmItemAction"), window);
    EXPECT_TRUE(window->info()->DataChanged());
    EXPECT_EQ(description->Value().toString(), typed);

    locker->release();
    EXPECT_EQ(save(window), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions WHERE Item_Action_ID = %1 "
                                   "AND Item_Action_Description = %2")
                        .arg(action)
                        .arg(SQLString(typed))),
        1);
}

// A save that meets another session's lock, wherever it meets it (a check's read, the write), and
// whether or not the lock ends while the box is up: one box saying who holds the records, nothing
// written, the clerk's change kept in the window. A check's read that failed never passes for a
// check that found nothing ("no other item has that number", "the property type no longer exists").
TEST_P(LockedWindows, ASaveThatMeetsALockShowsOneBoxAndWritesNothing)
{
    RegisterItemWindows();
    enum class Save { ItemNumber = 0, NewAction = 1, ActionDescription = 2 };
    const struct {
        const char* name;
        Save save; // an edit of the item's number (checked unique), a new item action (written once),
                   // an edit of an action's description (no check reads)
        const char* lock;
        const char* sqliteBegin;
        bool endsWhileShown;
    } rows[] = {
        { "an edit whose uniqueness check meets the lock", Save::ItemNumber,
            "LOCK TABLE Items IN ACCESS EXCLUSIVE MODE", "BEGIN EXCLUSIVE", false },
        { "an edit whose check meets a lock that ends while the box is up", Save::ItemNumber,
            "LOCK TABLE Items IN ACCESS EXCLUSIVE MODE", "BEGIN EXCLUSIVE", true },
        { "a new action whose write meets the lock", Save::NewAction,
            "LOCK TABLE Item_Actions IN ACCESS EXCLUSIVE MODE", "BEGIN IMMEDIATE", false },
        { "a new action whose write meets a lock that ends while the box is up", Save::NewAction,
            "LOCK TABLE Item_Actions IN ACCESS EXCLUSIVE MODE", "BEGIN IMMEDIATE", true },
        { "an edit whose write meets the lock", Save::ActionDescription,
            "LOCK TABLE Item_Actions IN EXCLUSIVE MODE", "BEGIN IMMEDIATE", false },
        { "an edit whose write meets a lock that ends while the box is up", Save::ActionDescription,
            "LOCK TABLE Item_Actions IN EXCLUSIVE MODE", "BEGIN IMMEDIATE", true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int actionsBefore = count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions"));
        DeclaredRecordWindow* window = nullptr;
        if (row.save == Save::NewAction) {
            window = qobject_cast<DeclaredRecordWindow*>(
                OpenNewRecord(QStringLiteral("frmItemAction"), { { QStringLiteral("Item_ID"), item } }));
            ASSERT_NE(window, nullptr);
            window->field(QStringLiteral("zcbtAction"))->setValue(actionType());
            window->field(QStringLiteral("zcbtEmployee"))->setValue(employee());
            window->field(QStringLiteral("zdatDateTime"))->setValue(QDateTime(QDate(2024, 3, 9), QTime(10, 0)));
        } else if (row.save == Save::ActionDescription) {
            window = openEdit(QStringLiteral("frmItemAction"), action);
            ASSERT_NE(window, nullptr);
            window->field(QStringLiteral("zmemDescription"))->setValue(QStringLiteral("Weighed"));
            window->info()->setDataChanged(true);
        } else {
            window = openEdit(QStringLiteral("frmItem"), item);
            ASSERT_NE(window, nullptr);
            type(window->field(QStringLiteral("ztxtItemNumber")), QStringLiteral("I-2"));
        }
        const QString locked = locker->hold(QString::fromLatin1(row.lock), QString::fromLatin1(row.sqliteBegin));
        Prompts().clear();
        // The lock ends for real while the box is up: the locker's unit is rolled back, and a write
        // of the owner's to the locked table, which waits for no lock, goes through at once before
        // the box is answered.
        bool releasedUnderTheBox = false;
        if (row.endsWhileShown)
            Prompts().whileShown = [&](const PromptRecorder::Box&) {
                if (releasedUnderTheBox)
                    return;
                locker->release();
                try {
                    owner().executeStatement(QStringLiteral("UPDATE Item_Actions SET Item_Action_Description = "
                                                            "Item_Action_Description WHERE Item_Action_ID = %1")
                                                 .arg(action));
                    owner().executeStatement(
                        QStringLiteral("UPDATE Items SET Item_Number = Item_Number WHERE Item_ID = %1").arg(item));
                    releasedUnderTheBox = true;
                } catch (const AppError& error) {
                    ADD_FAILURE() << "the lock held on under the box: " << error.description().toStdString();
                }
            };
        save(window);
        Prompts().whileShown = nullptr;
        EXPECT_EQ(releasedUnderTheBox, row.endsWhileShown);
        locker->release();
        EXPECT_EQ(Prompts().boxes.size(), 1u) << shown().toStdString();
        toldLockedAndWentOn(locked);
        // The same first line on both engines, whichever statement met the lock.
        EXPECT_TRUE(Prompts().boxes.back().text.startsWith(QStringLiteral("Unable to Open Recordset\r\n\r\n")))
            << shown().toStdString();
        EXPECT_TRUE(window->info()->DataChanged());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Items WHERE Item_Number = 'I-2'")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions")), actionsBefore);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions WHERE Item_Action_Description = 'Weighed'")), 0);
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

// An administrator removes the clerk while her window is open: her next save says in plain words
// that her log-in is no longer a user of this database, with OK alone, and writes nothing. (Only a
// server takes a removed log-in's rights away; the embedded file's permissions are advisory.)
TEST_P(LockedWindows, ASaveOfAClerkRemovedMeanwhileSaysSoInPlainWords)
{
    if (!loggedOnAsLogin())
        return;
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemAction"), action);
    ASSERT_NE(window, nullptr);
    window->field(QStringLiteral("zmemDescription"))->setValue(QStringLiteral("Weighed"));
    window->info()->setDataChanged(true);
    const QString login = DBConnection()->loginName();
    owner().executeStatement(QStringLiteral("DELETE FROM DB_Users WHERE DB_User_Name = ?"), { login });
    Prompts().clear();
    save(window);
    ASSERT_EQ(Prompts().boxes.size(), 1u) << shown().toStdString();
    EXPECT_TRUE(Prompts().boxes[0].text.endsWith(
        QStringLiteral("The log-in %1 is no longer a user of the database %2. An administrator adds it back with "
                       "--add-user.")
            .arg(login, m_database->target().databaseName)))
        << shown().toStdString();
    EXPECT_EQ(Prompts().boxes[0].style & 0x7, MsgBox::OKOnly);
    EXPECT_FALSE(shown().contains(QStringLiteral("Abort application")));
    EXPECT_EQ(Terminations().calls, 0);
    EXPECT_EQ(owner()
                  .executeStatement(QStringLiteral(
                      "SELECT COUNT(*) FROM Item_Actions WHERE Item_Action_Description = 'Weighed'"))
                  .valueAt(0, 0)
                  .toInt(),
        0);
    window->info()->setDataChanged(false);
    UnloadWindow(window);
}

// A list's Populate on a locked table says who holds it and leaves the list as it was; the next
// Populate, after the lock, lists the rows.
TEST_P(LockedWindows, APopulateOnALockedTableSaysWhoHoldsIt)
{
    DeclaredSearchWindow* search = openSearch(QStringLiteral("frmItemActions"));
    ASSERT_NE(search, nullptr);
    const QString locked = locker->hold(QStringLiteral("LOCK TABLE Item_Actions IN ACCESS EXCLUSIVE MODE"));
    Prompts().clear();
    click(search, "btnPopulate");
    toldLockedAndWentOn(locked);
    EXPECT_EQ(search->grid()->CountItems(), 0);

    locker->release();
    Prompts().clear();
    click(search, "btnPopulate");
    EXPECT_TRUE(Prompts().boxes.empty()) << shown().toStdString();
    EXPECT_EQ(search->grid()->CountItems(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedWindows, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(LockedWindows);

} // namespace
