/*
 * Tests the record bar (zButtonsAddEdit) and the search bar (zButtonsSearch): first as bare
 * widgets or on the frmBarGadgets list window with no database, then on real windows over a
 * Gadgets table built for each engine. Helpers find buttons and menu entries by object name and
 * unload every window after each database test. The Bars fixture creates and registers the table,
 * installs recording viewers, and opens frmBarGadget windows through OpenFormWithParams. Prompts()
 * records message boxes and beeps, and each answer is set before the click that raises its box.
 */
#include "BarWindows.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "support/PromptRecorder.h"
#include "core/Schema.h"
#include "support/TestDatabase.h"
#include "form_framework/ActionsMenu.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zButtonsAddEdit.h"
#include "form_framework/zButtonsSearch.h"
#include "form_framework/zInfo.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Looks the button up by its objectName. The tests use the result without a null check, so the
// name must match the bar's own.
QPushButton* button(QWidget* bar, const char* name)
{
    return bar->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Menu entries are found as children of the QMenu by objectName, not by their caption, so renaming
// a caption does not break these lookups.
QAction* menuItem(QMenu* menu, const char* name)
{
    return menu->findChild<QAction*>(QString::fromLatin1(name));
}

// Scans the engine's schemaTokens pairs for a placeholder such as "{ID}" and returns its column
// type; an unknown placeholder gives an empty string.
QString token(Engine engine, const QString& name)
{
    for (const auto& [key, value] : FactsOf(engine).schemaTokens) {
        if (key == name)
            return value;
    }
    return {};
}

// Clearing the changed flag first keeps unloading from stopping to ask about unsaved changes, as
// closing a changed window does in the Escape test.
void closeEverything()
{
    for (QWidget* window : LoadedWindows()) {
        if (DataWindow* data = AsDataWindow(window))
            data->info()->setDataChanged(false);
        UnloadWindow(window);
    }
    // Lets the events queued by the unloads run before the next test or the database teardown.
    QApplication::processEvents();
}

// --- Layout and menus, no database needed --------------------------------------------------

struct RecordLayout {
    // Width the bar is resized to before it is shown.
    int width;
    // Expected x of Close, OK, Actions and the two move buttons, plus the width of each move
    // button.
    int close, ok, actions, previous, next, moveWidth;
    // Full caption when the pair is wide, "<<" when it is narrow.
    const char* previousCaption;
};

class RecordBarLayout : public ::testing::TestWithParam<RecordLayout> { };

// Close sits at width minus 63 and OK and Actions follow 63 apart to its left, e.g. 582 gives 519,
// 456 and 393. The move pair is centred between New's right end at 127 and Actions' x.
TEST_P(RecordBarLayout, ButtonsFollowTheRightEdgeAndTheMovePairCentresInTheGap)
{
    const RecordLayout& c = GetParam();
    zButtonsAddEdit bar;
    bar.resize(c.width, 36);
    bar.show();
    EXPECT_EQ(button(&bar, "btnClose")->x(), c.close);
    EXPECT_EQ(button(&bar, "btnOK")->x(), c.ok);
    EXPECT_EQ(button(&bar, "btnActions")->x(), c.actions);
    EXPECT_EQ(button(&bar, "btnMove0")->x(), c.previous);
    EXPECT_EQ(button(&bar, "btnMove1")->x(), c.next);
    EXPECT_EQ(button(&bar, "btnMove0")->width(), c.moveWidth);
    EXPECT_EQ(button(&bar, "btnMove0")->text(), QString::fromLatin1(c.previousCaption));
    EXPECT_EQ(button(&bar, "btnSave")->x(), 4) << "Save and New never move";
    EXPECT_EQ(button(&bar, "btnNew")->x(), 68);
}

// At 478 the gap from 127 to Actions at 289 is 162: that is the 154-wide pair (75 + 4 + 75) plus 4
// on each side, so Previous lands at 131 and Next at 210. At 477 the gap is 161, so the 58-wide
// narrow pair (27 + 4 + 27) is centred instead: 51 left, 52 right, giving 178 and 209.
INSTANTIATE_TEST_SUITE_P(Widths, RecordBarLayout,
    ::testing::Values(RecordLayout { 582, 519, 456, 393, 183, 262, 75, "<< &Previous" },
        RecordLayout { 400, 337, 274, 211, 140, 171, 27, "<<" },
        // gap 161: narrow; gap 162: wide
        RecordLayout { 477, 414, 351, 288, 178, 209, 27, "<<" },
        RecordLayout { 478, 415, 352, 289, 131, 210, 75, "<< &Previous" }),
    [](const ::testing::TestParamInfo<RecordLayout>& caseInfo) { return "Width" + std::to_string(caseInfo.param.width); });

// At height 72 Save is 56 high at y 8, which leaves 8 above and 8 below.
TEST(RecordBar, ButtonsStretchWithTheBarsHeight)
{
    zButtonsAddEdit bar;
    bar.resize(582, 72);
    bar.show();
    EXPECT_EQ(button(&bar, "btnSave")->y(), 8);
    EXPECT_EQ(button(&bar, "btnSave")->height(), 56);
}

// The menu starts with Record History and a hidden separator. The first window command makes that
// separator visible, and "-" adds another one. The second argument false adds the entry disabled.
TEST(RecordBar, WindowCommandsComeAfterASeparatorAndArriveWithoutAmpersands)
{
    zButtonsAddEdit bar;
    QStringList chosen;
    // The signal hands over a QString reference; the lambda only copies it into chosen.
    QObject::connect(&bar, &zButtonsAddEdit::ActionClick, &bar, [&chosen](QString& name) { chosen << name; });
    QMenu* menu = bar.actionsMenu();
    const QList<QAction*> before = menu->actions();
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(before.at(0)->text(), QStringLiteral("Record &History"));
    EXPECT_FALSE(before.at(1)->isVisible()) << "no window command yet: Record History stands alone";

    bar.AddAction(QStringLiteral("Print &Case Barcode"));
    bar.AddAction(QStringLiteral("-"));
    bar.AddAction(QStringLiteral("Save && &Print"), false);
    const QList<QAction*> after = menu->actions();
    ASSERT_EQ(after.size(), 5);
    EXPECT_TRUE(after.at(1)->isSeparator());
    EXPECT_TRUE(after.at(1)->isVisible());
    EXPECT_TRUE(after.at(3)->isSeparator());
    EXPECT_FALSE(after.at(4)->isEnabled());

    after.at(2)->trigger();
    after.at(4)->setEnabled(true);
    after.at(4)->trigger();
    // Every ampersand is stripped from the emitted caption, both characters of "&&" included. That
    // is why "Save && &Print" arrives as "Save  Print", with two spaces.
    EXPECT_EQ(chosen, (QStringList { QStringLiteral("Print Case Barcode"), QStringLiteral("Save  Print") }));
}

// A keyboard user opens the menu with Alt+A and picks an entry by its underlined letter: every
// entry has one, and no two share it while letters are left.
TEST(ActionsMenus, EveryEntryHasItsOwnAccessKey)
{
    // Both bars get the same captions, so each bar's own built-in entries decide which letters are
    // already taken.
    zButtonsAddEdit record;
    zButtonsSearch search;
    QStringList chosen;
    QObject::connect(&search, &zButtonsSearch::ActionClick, &search, [&chosen](QString& name) { chosen << name; });
    // The list covers a separator, an escaped ampersand, a one-letter caption whose letter is in
    // use, and a caption made only of digits.
    for (const char* caption :
        { "View Item", "View Case", "Add Note", "Print Barcode Label", "-", "Save && Print", "H", "42" }) {
        record.AddAction(QString::fromLatin1(caption));
        search.AddAction(QString::fromLatin1(caption));
    }
    // Pairs each menu with a label that SCOPED_TRACE adds to any failure.
    const struct {
        const char* bar;
        QMenu* menu;
    } menus[] = { { "record", record.actionsMenu() }, { "search", search.actionsMenu() } };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.bar);
        // The check is a std::function so it can call itself for submenus, each with a fresh key
        // set.
        std::function<void(QMenu*)> check = [&](QMenu* menu) {
            QSet<QChar> keys; // unique within each menu
            for (QAction* entry : menu->actions()) {
                if (entry->isSeparator())
                    continue;
                // AccessKey yields the character marked by '&', or a null QChar when the caption
                // has none.
                const QChar key = ActionsMenu::AccessKey(entry->text());
                EXPECT_FALSE(key.isNull()) << entry->text().toStdString();
                if (entry->text() != QStringLiteral("&H")) { // "H": its one letter is taken
                    EXPECT_FALSE(keys.contains(key)) << entry->text().toStdString();
                }
                // Each key is inserted after it is checked, so a later entry with the same key
                // fails.
                keys.insert(key);
                if (entry->menu())
                    check(entry->menu());
            }
        };
        check(m.menu);
    }
    // Word initials first, then any free letter; the command still arrives by its caption.
    const auto captionOf = [&search](const char* name) {
        for (QAction* entry : search.actionsMenu()->actions()) {
            if (QString(entry->text()).remove(QLatin1Char('&')) == QString::fromLatin1(name))
                return entry->text();
        }
        return QString();
    };
    EXPECT_EQ(captionOf("View Item"), QStringLiteral("&View Item"));
    EXPECT_EQ(captionOf("View Case"), QStringLiteral("V&iew Case")) << "V and C are taken";
    EXPECT_EQ(captionOf("Add Note"), QStringLiteral("Add &Note")) << "A is Select All's";
    EXPECT_EQ(captionOf("42"), QStringLiteral("&42"));
    EXPECT_EQ(captionOf("H"), QStringLiteral("&H")) << "no letter left: a shared key still reaches it";
    // The entry is triggered by its marked caption, yet the recorded command is the plain "View
    // Item".
    for (QAction* entry : search.actionsMenu()->actions()) {
        if (entry->text() == QStringLiteral("&View Item"))
            entry->trigger();
    }
    EXPECT_EQ(chosen, QStringList { QStringLiteral("View Item") });
}

TEST(SearchBar, CloseFollowsTheRightEdgeAndSelectShowsOnlyWhenPicking)
{
    // The bar is resized after the window is shown, so the positions below are from its relayout.
    frmBarGadgets window;
    window.show();
    window.bar->resize(621, 33);
    // On this bar the pitch is 64: Close at 621 - 64 = 557, then Actions at 493.
    EXPECT_EQ(button(window.bar, "btnClose")->x(), 557);
    EXPECT_EQ(button(window.bar, "btnActions")->x(), 493);
    EXPECT_FALSE(button(window.bar, "btnSelect")->isVisible());

    // Pick mode puts Select where Actions was and moves Actions one pitch left, to 429. Close
    // becomes Cancel.
    window.info()->setMode(FormMode::Pick);
    EXPECT_TRUE(button(window.bar, "btnSelect")->isVisible());
    EXPECT_EQ(button(window.bar, "btnSelect")->x(), 493);
    EXPECT_EQ(button(window.bar, "btnActions")->x(), 429);
    EXPECT_EQ(button(window.bar, "btnClose")->text(), QStringLiteral("&Cancel"));

    // Going back to list mode undoes all three changes.
    window.info()->setMode(FormMode::SearchList);
    EXPECT_FALSE(button(window.bar, "btnSelect")->isVisible());
    EXPECT_EQ(button(window.bar, "btnActions")->x(), 493);
    EXPECT_EQ(button(window.bar, "btnClose")->text(), QStringLiteral("&Close"));
}

// One setter switches Edit, Delete, Select and Actions together. New stays enabled either way, and
// the getter reports the last value set.
TEST(SearchBar, EditDeleteEnabledMovesEditDeleteSelectAndActionsButNeverNew)
{
    zButtonsSearch bar;
    bar.setEditDeleteEnabled(true);
    for (const char* name : { "btnEdit", "btnDelete", "btnSelect", "btnActions", "btnNew" })
        EXPECT_TRUE(button(&bar, name)->isEnabled()) << name;
    bar.setEditDeleteEnabled(false);
    for (const char* name : { "btnEdit", "btnDelete", "btnSelect", "btnActions" })
        EXPECT_FALSE(button(&bar, name)->isEnabled()) << name;
    EXPECT_TRUE(button(&bar, "btnNew")->isEnabled());
    EXPECT_FALSE(bar.EditDeleteEnabled());
}

TEST(SearchBar, MenuItemsDriveTheResultList)
{
    frmBarGadgets window;
    window.show();
    QMenu* menu = window.bar->actionsMenu();
    // The list is a recording stub: the two column-adjust entries pass 0 and 1, and each call is
    // logged as a string.
    menuItem(menu, "mnuAdjustColumnsData")->trigger();
    menuItem(menu, "mnuAdjustColumnsDataAndHeaders")->trigger();
    menuItem(menu, "mnuSelectAll")->trigger();
    // Delete is enabled first, so ClickDelete reaches the list and is not only a beep.
    window.bar->setEditDeleteEnabled(true);
    window.bar->ClickDelete();
    EXPECT_EQ(window.list->calls,
              (QStringList { QStringLiteral("AdjustColumnWidth 0"), QStringLiteral("AdjustColumnWidth 1"), QStringLiteral("SelectAll"),
                             QStringLiteral("Delete") }));

    // Disallowing record history hides its menu entry.
    window.bar->setAllowRecordHistory(false);
    EXPECT_FALSE(menuItem(menu, "mnuRecordHistory")->isVisible());
}

TEST(SearchBar, DisabledOrHiddenButtonsOnlyBeep)
{
    // The beep counter is shared across tests, so it is reset before counting.
    Prompts().clear();
    frmBarGadgets window;
    window.show();
    window.bar->ClickEdit(); // disabled until the list has rows
    window.bar->ClickSelect(); // hidden outside picker mode
    EXPECT_EQ(Prompts().beeps, 2);
    // A beep is all that happens: the list gets no call.
    EXPECT_TRUE(window.list->calls.isEmpty());
}

// --- On a real window over a test table, both engines ----------------------------------------

class Bars : public DatabaseTest {
protected:
    // SetUp order matters. The base may skip an engine that is not available, in which case
    // nothing is built. The forms are registered so they can be opened by name. The table's column
    // types come from that engine's tokens. Change-log triggers are refreshed after the table
    // exists, which the Record History tests rely on. The DB_Tables row supplies the record name
    // "Gadget" that appears in the messages.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        RegisterBarForms();
        Prompts().clear();
        const Engine engine = GetParam();
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("CREATE TABLE Gadgets (Gadget_ID %1, Gadget_Name %2, Serial %3)")
                                       .arg(token(engine, QStringLiteral("{ID}")), token(engine, QStringLiteral("{NAME}")),
                                            token(engine, QStringLiteral("{TEXT}")))));
        RefreshChangeLogTriggers(*DBConnection());
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO DB_Tables (DB_Table_Name, DB_Table_Good_Name, DB_Record_Good_Name, "
                                                  "DB_ID_Field, DB_Default_Permission) VALUES ('Gadgets', 'Gadgets', 'Gadget', 'Gadget_ID', 0)")));
        // Recording viewers are installed last and catch the text that Record History shows.
        m_viewers.emplace();
    }

    // Windows are unloaded while the viewers and the database still exist, then the viewers, then
    // the base.
    void TearDown() override
    {
        closeEverything();
        m_viewers.reset();
        DatabaseTest::TearDown();
    }

    // Valid only between SetUp's emplace and TearDown's reset.
    RecordingViewers& viewers() { return *m_viewers->get(); }

    // Opens a blank record window with id 0 and no IdentityValue; the tests find it in add mode.
    // The static_cast keeps a null result null for the callers' ASSERT_NE.
    frmBarGadget* openNew()
    {
        return static_cast<frmBarGadget*>(OpenFormWithParams(QStringLiteral("frmBarGadget"), 0, { QStringLiteral("Mode"), 1 }));
    }

    // The id goes both to the form and as IdentityValue, so the window loads that row.
    frmBarGadget* openRecord(int id)
    {
        return static_cast<frmBarGadget*>(
            OpenFormWithParams(QStringLiteral("frmBarGadget"), id, { QStringLiteral("Mode"), 2, QStringLiteral("IdentityValue"), id }));
    }

    // The name is spliced into the SQL unquoted, so callers pass it already in quotes, e.g.
    // "'Camera'". The id comes from RETURNING, or -1 when no row came back.
    int insertGadget(const QString& name)
    {
        const auto id = GetSQLValue(QStringLiteral("INSERT INTO Gadgets (Gadget_Name, Serial) VALUES (%1, 'S-1') RETURNING Gadget_ID").arg(name));
        return id.found() ? id.value().toInt() : -1;
    }

    // Tests call this before opening windows, so permission checks then refuse unless
    // DB_Table_Permissions grants the action.
    void revokeAdministrator() { TakeSysAdmin(*DBConnection()); }

    // Optional, so the viewers are created after the base SetUp and destroyed before the base
    // TearDown.
    std::optional<RecordingViewers::Installed> m_viewers;
};

TEST_P(Bars, RecordBarFollowsTheModeAndTheChangedFlagThroughTyping)
{
    // A new, unchanged record allows nothing but Close.
    frmBarGadget* window = openNew();
    ASSERT_NE(window, nullptr);
    zButtonsAddEdit* bar = window->bar;
    EXPECT_FALSE(bar->NewEnabled());
    EXPECT_FALSE(bar->ActionsEnabled());
    EXPECT_FALSE(bar->SaveEnabled());
    EXPECT_FALSE(bar->OkEnabled());
    EXPECT_EQ(bar->CloseCaption(), QStringLiteral("&Close"));

    window->name->setFocus();
    // Typing sets the changed flag, which enables Save and OK and turns Close into Cancel.
    QTest::keyClicks(window->name, QStringLiteral("Radio"));
    EXPECT_TRUE(bar->SaveEnabled());
    EXPECT_TRUE(bar->OkEnabled());
    EXPECT_EQ(bar->CloseCaption(), QStringLiteral("&Cancel"));

    // A successful save switches to edit mode with a positive id, and the flags reset.
    QTest::mouseClick(button(bar, "btnSave"), Qt::LeftButton);
    ASSERT_EQ(window->info()->Mode(), FormMode::Edit);
    EXPECT_GT(window->info()->zID()->Value(), 0);
    EXPECT_TRUE(bar->NewEnabled());
    EXPECT_TRUE(bar->ActionsEnabled());
    EXPECT_FALSE(bar->SaveEnabled());
    EXPECT_FALSE(bar->OkEnabled());
    EXPECT_EQ(bar->CloseCaption(), QStringLiteral("&Close"));

    // The main window's commands press the buttons.
    window->info()->DoCommand(MainCommand::New);
    EXPECT_EQ(window->info()->Mode(), FormMode::Add);
    EXPECT_FALSE(bar->NewEnabled());
    // The "defaults" event is counted: the window raises it once on opening and again for New.
    EXPECT_EQ(window->events.count(QStringLiteral("defaults")), 2) << "once on opening, once for New";
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(Bars, NewGoesOnToDefaultsOnlyWhenTheWindowReallySwitched)
{
    const int id = insertGadget(QStringLiteral("'Camera'"));
    frmBarGadget* window = openRecord(id);
    ASSERT_NE(window, nullptr);
    QTest::keyClicks(window->name, QStringLiteral(" 2"));
    ASSERT_TRUE(window->info()->DataChanged());

    // Cancel on the save prompt leaves mode, flag, text and defaults untouched.
    Prompts().answer(MsgBox::Cancel);
    window->bar->ClickNew();
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.at(0).title, QStringLiteral("Save Changes?"));
    EXPECT_EQ(window->info()->Mode(), FormMode::Edit);
    EXPECT_TRUE(window->info()->DataChanged()) << "the unsaved edit is still marked";
    EXPECT_EQ(window->name->text(), QStringLiteral("Camera 2"));
    EXPECT_FALSE(window->events.contains(QStringLiteral("defaults")));

    // No discards the edit, switches to add mode and loads defaults. The window's defaults replace
    // the inserted serial S-1 with "S-?".
    Prompts().answer(MsgBox::No);
    window->bar->ClickNew();
    EXPECT_EQ(window->info()->Mode(), FormMode::Add);
    EXPECT_FALSE(window->info()->DataChanged());
    EXPECT_TRUE(window->events.contains(QStringLiteral("defaults")));
    EXPECT_EQ(window->serial->text(), QStringLiteral("S-?"));
}

TEST_P(Bars, NewWithoutPermissionToAddChangesNothing)
{
    const int id = insertGadget(QStringLiteral("'Camera'"));
    revokeAdministrator();
    frmBarGadget* window = openRecord(id);
    ASSERT_NE(window, nullptr);
    // Without add permission there is one refusal box; the record and its id stay as they were.
    window->bar->ClickNew();
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes.at(0).text.contains(QStringLiteral("You are not permitted to Add <Gadget>.")))
        << Prompts().boxes.at(0).text.toStdString();
    EXPECT_EQ(window->info()->Mode(), FormMode::Edit);
    EXPECT_EQ(window->info()->zID()->Value(), id);
    EXPECT_FALSE(window->events.contains(QStringLiteral("defaults")));
}

// Permission to add is no permission to edit: the record just added is not edited on.
TEST_P(Bars, TheSaveAsksForAddThenForEdit)
{
    // Only Add is granted back, for the current login, through an insert-select over users, tables
    // and actions.
    revokeAdministrator();
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral(
        "INSERT INTO DB_Table_Permissions (DB_User_ID, DB_Table_ID, DB_Table_Action_ID, DB_Permission) "
        "SELECT u.DB_User_ID, t.DB_Table_ID, a.DB_Table_Action_ID, 1 FROM DB_Users u, DB_Tables t, DB_Table_Actions a "
        "WHERE u.DB_User_Name = SUSER_NAME() AND t.DB_Table_Name = 'Gadgets' AND a.DB_Table_Action_Name = 'Add'")));
    frmBarGadget* window = openNew();
    ASSERT_NE(window, nullptr);
    window->name->setFocus();
    QTest::keyClicks(window->name, QStringLiteral("Radio"));
    QTest::mouseClick(button(window->bar, "btnSave"), Qt::LeftButton);
    ASSERT_EQ(window->info()->Mode(), FormMode::Edit);
    EXPECT_TRUE(Prompts().boxes.empty());

    // The second save is an edit, which is refused. The row keeps its first name, and the typed
    // text stays on screen as unsaved.
    QTest::keyClicks(window->name, QStringLiteral(" 2"));
    QTest::mouseClick(button(window->bar, "btnSave"), Qt::LeftButton);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes.at(0).text.startsWith(QStringLiteral("You are not permitted to Edit <Gadget>.")))
        << Prompts().boxes.at(0).text.toStdString();
    EXPECT_TRUE(window->info()->DataChanged()) << "the refused edit stays on screen, unsaved";
    EXPECT_EQ(
        GetSQLValue(QStringLiteral("SELECT Gadget_Name FROM Gadgets")).value().toString(), QStringLiteral("Radio"));
    window->info()->setDataChanged(false);
}

TEST_P(Bars, HiddenOrDisabledNewOnlyBeeps)
{
    frmBarGadget* window = openNew();
    ASSERT_NE(window, nullptr);
    // The first click beeps because New is disabled in add mode.
    window->bar->ClickNew(); // disabled in add mode
    EXPECT_EQ(Prompts().beeps, 1);
    // With New disallowed, enabling it does not help: the button is hidden, so the click beeps
    // again. The defaults count stays at 1, from opening.
    window->bar->setAllowNew(false);
    window->bar->setNewEnabled(true);
    window->bar->ClickNew(); // hidden
    EXPECT_EQ(Prompts().beeps, 2);
    EXPECT_EQ(window->events.count(QStringLiteral("defaults")), 1);
}

TEST_P(Bars, OkClosesOnlyAfterASuccessfulSave)
{
    frmBarGadget* window = openNew();
    ASSERT_NE(window, nullptr);
    // QPointer turns null once the window is deleted, which shows whether OK closed it.
    QPointer<frmBarGadget> watch(window);
    QTest::keyClicks(window->name, QStringLiteral("Lamp"));
    // Marking the field invalid makes the save fail, so OK writes nothing and the window stays
    // open.
    window->name->valid = false;
    QTest::mouseClick(button(window->bar, "btnOK"), Qt::LeftButton);
    // Lets a deferred close or deletion run before the pointer is checked.
    QApplication::processEvents();
    ASSERT_FALSE(watch.isNull()) << "a failing save keeps the window open";
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT COUNT(*) FROM Gadgets")).value().toInt(), 0);

    window->name->valid = true;
    QTest::mouseClick(button(window->bar, "btnOK"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT COUNT(*) FROM Gadgets")).value().toInt(), 1);
}

TEST_P(Bars, EscapePressesCloseWhichStillAsksAboutUnsavedChanges)
{
    const int id = insertGadget(QStringLiteral("'Camera'"));
    frmBarGadget* window = openRecord(id);
    ASSERT_NE(window, nullptr);
    QPointer<frmBarGadget> watch(window);
    // The window must be active for the Escape key to reach the bar's Close.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->name->setFocus();
    QTest::keyClicks(window->name, QStringLiteral("!"));
    Prompts().answer(MsgBox::Cancel);
    QTest::keyClick(window->name, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    ASSERT_FALSE(watch.isNull());

    // No closes without saving, where Cancel had kept the window open.
    Prompts().answer(MsgBox::No);
    QTest::keyClick(window->name, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(watch.isNull());
}

TEST_P(Bars, ActionsOpensUnderTheButtonWhereverThePointerIs)
{
    const int id = insertGadget(QStringLiteral("'Camera'"));
    frmBarGadget* window = openRecord(id);
    ASSERT_NE(window, nullptr);
    QPushButton* actions = button(window->bar, "btnActions");
    ASSERT_TRUE(actions->isEnabled());
    // The pointer is put 300 pixels up and left of the window, away from the button.
    const QPoint elsewhere = window->mapToGlobal(QPoint(0, 0)) - QPoint(300, 300);
    QCursor::setPos(elsewhere);
    actions->click(); // as Alt+A would: the pointer is elsewhere, the user's eyes on the button
    QMenu* menu = window->bar->actionsMenu();
    EXPECT_TRUE(menu->isVisible());
    const QPoint under = actions->mapToGlobal(QPoint(0, actions->height()));
    const QRect screen = actions->screen()->availableGeometry();
    // The menu hangs below the button when the screen has room, otherwise above it.
    if (under.y() + menu->height() <= screen.bottom()) {
        EXPECT_EQ(menu->geometry().topLeft(), under) << "the menu hangs from the button's lower left corner";
    } else {
        EXPECT_EQ(menu->geometry().bottom() + 1, actions->mapToGlobal(QPoint(0, 0)).y()) << "no room below: above it";
    }
    EXPECT_LE((QCursor::pos() - elsewhere).manhattanLength(), 2) << "the pointer stays where the user left it";
    // Hidden before the entries are triggered directly.
    menu->hide();

    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3) << "Record History, the separator, the window's command";
    // The window's own command reaches it by its plain caption.
    items.at(2)->trigger();
    EXPECT_TRUE(window->events.contains(QStringLiteral("action Print Case Barcode")));
}

TEST_P(Bars, RecordHistoryShowsTheChangeLogOfTheSavedRecord)
{
    frmBarGadget* window = openNew();
    ASSERT_NE(window, nullptr);
    // Two saves give one Insert row and one Update row in the change log.
    QTest::keyClicks(window->name, QStringLiteral("Radio"));
    QTest::mouseClick(button(window->bar, "btnSave"), Qt::LeftButton);
    const int id = window->info()->zID()->Value();
    ASSERT_GT(id, 0);
    QTest::keyClicks(window->name, QStringLiteral(" Mk II"));
    QTest::mouseClick(button(window->bar, "btnSave"), Qt::LeftButton);
    ASSERT_TRUE(Prompts().boxes.empty()) << Prompts().boxes.at(0).text.toStdString();

    menuItem(window->bar->actionsMenu(), "mnuRecordHistory")->trigger();
    ASSERT_TRUE(Prompts().boxes.empty()) << Prompts().boxes.at(0).text.toStdString();
    ASSERT_EQ(viewers().texts.size(), 1);
    const QStringList lines = viewers().texts.at(0).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.at(0), QStringLiteral("Record History"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Record: Gadget <%1>").arg(id));
    EXPECT_EQ(lines.at(5), QStringLiteral("Query:\tEXEC usp_DB_Search_Record_History @DB_Table_Name = 'Gadgets', @DB_PK = %1").arg(id));
    EXPECT_EQ(lines.at(8), QStringLiteral("Date/Time\tOperation\tUser\tHost\tProgram\tOld Values\tNew Values"));
    // Each row has seven tab-separated columns; column 5 holds the old values and column 6 the
    // new.
    const QStringList insert = lines.at(9).split(QLatin1Char('\t'));
    const QStringList update = lines.at(10).split(QLatin1Char('\t'));
    ASSERT_EQ(insert.size(), 7);
    ASSERT_EQ(update.size(), 7);
    EXPECT_EQ(insert.at(1), QStringLiteral("Insert"));
    EXPECT_TRUE(insert.at(6).contains(QStringLiteral("Radio")));
    EXPECT_EQ(update.at(1), QStringLiteral("Update"));
    EXPECT_TRUE(update.at(5).contains(QStringLiteral("Radio")));
    EXPECT_TRUE(update.at(6).contains(QStringLiteral("Radio Mk II")));
    EXPECT_EQ(lines.at(11), QString()) << "the block ends with an empty line";
}

TEST_P(Bars, SearchBarNewOpensTheRecordWindowInAddModeWhenPermitted)
{
    auto* list = static_cast<frmBarGadgets*>(ShowFormByName(QStringLiteral("frmBarGadgets")));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(button(list->bar, "btnNew")->isVisible());
    EXPECT_TRUE(button(list->bar, "btnEdit")->isVisible());
    list->bar->ClickNew();
    // The record window opened by New is the last loaded window.
    const auto* record = qobject_cast<frmBarGadget*>(AsDataWindow(LoadedWindows().last()));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->info()->Mode(), FormMode::Add);
    EXPECT_TRUE(Prompts().boxes.empty());

    // After revoking, New opens no window and shows one box instead.
    revokeAdministrator();
    const qsizetype open = LoadedWindows().size();
    list->bar->ClickNew();
    EXPECT_EQ(LoadedWindows().size(), open);
    EXPECT_EQ(Prompts().boxes.size(), 1u);
}

TEST_P(Bars, SearchWindowWithoutRecordWindowPutsDeleteAtTheLeftEdge)
{
    // This list form has no record window, so New and Edit are hidden and Delete moves to x 4.
    DataWindow* window = LoadFormByName(QStringLiteral("frmBarGadgetsNoRecord"));
    ASSERT_NE(window, nullptr);
    auto* bar = static_cast<frmBarGadgets*>(window)->bar;
    EXPECT_FALSE(button(bar, "btnNew")->isVisible());
    EXPECT_FALSE(button(bar, "btnEdit")->isVisible());
    EXPECT_EQ(button(bar, "btnDelete")->x(), 4);
    // With Delete disallowed it is hidden after the relayout, but its x is still 4.
    bar->setAllowDelete(false);
    bar->resize(700, 33);
    EXPECT_FALSE(button(bar, "btnDelete")->isVisible());
    EXPECT_EQ(button(bar, "btnDelete")->x(), 4);
}

TEST_P(Bars, SelectHandsTheRowToTheFieldThatOpenedThePickerAndCloses)
{
    frmBarGadget* owner = openNew();
    ASSERT_NE(owner, nullptr);
    // Marking the field as a foreign key is what the picker hands the chosen row back to.
    owner->name->foreignKey = true;
    auto* picker = static_cast<frmBarGadgets*>(OpenPickerForm(owner->name, QStringLiteral("frmBarGadgets")));
    ASSERT_NE(picker, nullptr);
    QPointer<frmBarGadgets> watch(picker);
    EXPECT_TRUE(button(picker->bar, "btnSelect")->isVisible());
    EXPECT_EQ(button(picker->bar, "btnClose")->text(), QStringLiteral("&Cancel"));
    // The stub list has rows 41 and 42 with the second current. Select is enabled with Edit and
    // Delete, so the click passes 42 and closes the picker.
    picker->list->rows = { 41, 42 };
    picker->list->current = 1;
    picker->bar->setEditDeleteEnabled(true);
    picker->bar->ClickSelect();
    QApplication::processEvents();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(owner->name->FKValue(), 42);
}

TEST_P(Bars, SearchBarRecordHistoryNamesTheSelectedRow)
{
    const int id = insertGadget(QStringLiteral("'Camera'"));
    auto* list = static_cast<frmBarGadgets*>(ShowFormByName(QStringLiteral("frmBarGadgets")));
    ASSERT_NE(list, nullptr);
    // On the search bar, the record label comes from the selected row's text, not its id.
    list->list->rows = { id };
    list->list->current = 0;
    list->list->selectedText = QStringLiteral("Camera");
    menuItem(list->bar->actionsMenu(), "mnuRecordHistory")->trigger();
    ASSERT_EQ(viewers().texts.size(), 1);
    const QStringList lines = viewers().texts.at(0).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Record: Gadget <Camera>"));
    EXPECT_TRUE(lines.at(9).contains(QStringLiteral("\tInsert\t")));
}

// Each Bars test runs once per engine that TestEngines lists, named by EngineTestName; SetUp reads
// that engine through GetParam.
INSTANTIATE_TEST_SUITE_P(Engines, Bars, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
