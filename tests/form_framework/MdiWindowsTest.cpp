/*
 * Tests, run once for each engine that TestEngines returns, how data windows behave as sub-windows
 * of a multiple-document main window: the statements a save sends, saves that fail, the New
 * prompt, pickers bound to their parent, command routing, remembered sizes and places, moving
 * along a list, and permission messages. Before each test the fixture registers the test forms,
 * clears the recorded prompts, builds a TestMainWindow and creates the Gadgets table. After each
 * test it clears every window's data-changed flag, unloads all windows and processes events before
 * it drops the main window. One more test uses two PostgreSQL connections to check the identities
 * returned by concurrent inserts.
 */
#include "FakeControls.h"
#include "TestMainWindow.h"

#include "core/AppError.h"
#include "form_framework/ChildWindows.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "form_framework/FormRegistry.h"
#include "core/Permissions.h"
#include "support/PromptRecorder.h"
#include "support/TestDatabase.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"

#include <QApplication>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The data windows as children of a multiple-document host, over a real database.
class MdiWindows : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The base setup can skip the test (engine not available) or fail; every later step needs
        // a live database, so nothing more is done then.
        if (IsSkipped() || HasFailure())
            return;
        RegisterTestForms();
        // The prompt recorder is shared across tests, so it is cleared here so that box and beep
        // counts start at zero for each test.
        Prompts().clear();
        m_main = std::make_unique<TestMainWindow>();
        // An ASSERT in SetUp ends the test before its body runs if the table cannot be made on the
        // engine under test.
        ASSERT_TRUE(CreateGadgetsTable(GetParam()));
    }

    void TearDown() override
    {
        // An observer set by a test can capture that test's locals by reference; it is removed
        // before the unloads below so their statements never reach a dead lambda.
        SetCommandObserver(nullptr);
        for (QWidget* window : LoadedWindows()) {
            // With the flag cleared, unloading a window with edits neither prompts nor saves, so
            // teardown needs no queued answers.
            if (DataWindow* data = AsDataWindow(window))
                data->info()->setDataChanged(false);
            UnloadWindow(window);
        }
        // Lets the events queued by the unloads run while the main window still exists.
        QApplication::processEvents();
        m_main.reset();
        DatabaseTest::TearDown();
    }

    frmGadget* openNew()
    {
        // Identity 0 with Mode 1 opens an empty record in Add mode; other tests see the identity
        // text "NEW" and the title "Add Gadget" in that state.
        return static_cast<frmGadget*>(OpenFormWithParams(QStringLiteral("frmGadget"), 0, { QStringLiteral("Mode"), 1 }));
    }

    std::unique_ptr<TestMainWindow> m_main;
};

TEST_P(MdiWindows, TheSaveSendsOneStatementWithExactlyTheChangedColumns)
{
    QStringList sent;
    frmGadget* window = openNew();
    window->name->setValue(QStringLiteral("Lamp"));
    window->serial->setValue(QStringLiteral("L-1"));
    // The permission check before the save and the reading of the row it made only read; what
    // writes is one statement.
    SetCommandObserver([&sent](const QString& sql) {
        if (!sql.contains(QLatin1String("usp_DB_Get_DB_Table_Permission")) && !sql.startsWith(QLatin1String("SELECT ")))
            sent << sql;
    });
    ASSERT_TRUE(window->info()->SaveData(true));
    ASSERT_EQ(sent.size(), 1);
    // All four columns are written on an insert, including the checkbox's value 1 and a NULL for
    // the empty picker, not just the two fields typed in.
    EXPECT_EQ(sent[0], QStringLiteral("INSERT INTO Gadgets(Gadget_Name, Serial, Working, Kind_ID)\r\nVALUES('Lamp', 'L-1', 1, NULL)\r\n"
                                      "RETURNING Gadget_ID"));
    // The identity comes back through RETURNING and becomes the key in the UPDATE's WHERE below.
    const int id = window->info()->zID()->Value();

    sent.clear();
    window->serial->setValue(QStringLiteral("L-2"));
    window->working->setChecked(false);
    ASSERT_TRUE(window->info()->SaveData(true));
    ASSERT_EQ(sent.size(), 1);
    // It writes only while the row holds what the window last saw of it (each value bound, as the
    // engine stores it: on SQLite its bytes in hexadecimal), and returns what it holds then, for
    // the next save.
    const bool sqlite = GetParam() == Engine::SQLite;
    // SET names only Serial and Working, the two values changed since the first save. The WHERE
    // compares every column with what was saved. Kind_ID uses IS NULL rather than a bound value,
    // because "= NULL" matches no row.
    const QString expected = sqlite
        ? QStringLiteral("UPDATE Gadgets\r\nSET Serial = 'L-2',\r\nWorking = 0\r\nWHERE Gadget_ID = %1\r\n"
                         "AND CASE WHEN Gadget_Name IS NULL THEN NULL ELSE hex(Gadget_Name) END = ? COLLATE BINARY\r\n"
                         "AND CASE WHEN Serial IS NULL THEN NULL ELSE hex(Serial) END = ? COLLATE BINARY\r\n"
                         "AND CASE WHEN Working IS NULL THEN NULL ELSE hex(Working) END = ? COLLATE BINARY\r\n"
                         "AND Kind_ID IS NULL\r\n"
                         "RETURNING 0 AS Error, CASE WHEN Gadget_Name IS NULL THEN NULL ELSE hex(Gadget_Name) END AS "
                         "Gadget_Name, CASE WHEN Serial IS NULL THEN NULL ELSE hex(Serial) END AS Serial, CASE WHEN "
                         "Working IS NULL THEN NULL ELSE hex(Working) END AS Working, CASE WHEN Kind_ID IS NULL THEN NULL "
                         "ELSE hex(Kind_ID) END AS Kind_ID")
        : QStringLiteral("UPDATE Gadgets\r\nSET Serial = 'L-2',\r\nWorking = 0\r\nWHERE Gadget_ID = %1\r\n"
                         "AND CAST(Gadget_Name AS TEXT) = ?\r\nAND CAST(Serial AS TEXT) = ?\r\n"
                         "AND CAST(Working AS TEXT) = ?\r\nAND Kind_ID IS NULL\r\n"
                         "RETURNING 0 AS Error, CAST(Gadget_Name AS TEXT) AS Gadget_Name, CAST(Serial AS TEXT) AS Serial, "
                         "CAST(Working AS TEXT) AS Working, CAST(Kind_ID AS TEXT) AS Kind_ID");
    // %1 is filled with the identity the insert returned, for example "WHERE Gadget_ID = 7" if the
    // insert gave 7.
    EXPECT_EQ(sent[0], expected.arg(id));
}

TEST_P(MdiWindows, AnUpdateOfAVanishedRecordSaysSoAndChangesNothing)
{
    frmGadget* window = openNew();
    window->name->setValue(QStringLiteral("Vase"));
    ASSERT_TRUE(window->info()->SaveData(true));
    const int id = window->info()->zID()->Value();
    // The row is deleted behind the window's back, so the window still holds an identity that no
    // row has.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("DELETE FROM Gadgets WHERE Gadget_ID = %1").arg(id)));
    window->name->setValue(QStringLiteral("Vase 2"));
    // The window is marked changed so the save goes on to send the update.
    window->info()->setDataChanged(true);
    Prompts().clear();
    EXPECT_FALSE(window->info()->SaveData(true));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    // The message names the missing identity, so with id 7 it ends "Gadget <7> no longer exists in
    // the database."
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("Unable to Open Recordset\r\n\r\nGadget <%1> no longer exists in the database.").arg(id));
    // The failed save leaves the data-changed flag and the identity as they were, so a later save
    // can still be tried.
    EXPECT_TRUE(window->info()->DataChanged());
    EXPECT_EQ(window->info()->zID()->Value(), id);
}

TEST_P(MdiWindows, ARefusedSaveKeepsTheWindowAsItWas)
{
    frmGadget* window = openNew();
    window->name->setValue(QString(200, QLatin1Char('x')));
    window->kind->setValue(999999); // no such row may be referenced once the table refuses it
    // Dropping the table makes the insert fail on every engine, whatever each does with the long
    // name or the missing kind.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("DROP TABLE Gadgets")));
    Prompts().clear();
    EXPECT_FALSE(window->info()->SaveData(true));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes[0].text.startsWith(QStringLiteral("Unable to Open Recordset\r\n\r\n")));
    // After the refused insert the window is still in Add mode with no identity, its zID showing
    // "NEW".
    EXPECT_EQ(window->info()->zID()->Text(), QStringLiteral("NEW"));
    EXPECT_EQ(window->info()->Mode(), FormMode::Add);
}

TEST_P(MdiWindows, NewWithCancelLeavesTheRecordAsItWas)
{
    frmGadget* window = openNew();
    window->name->setValue(QStringLiteral("Clock"));
    ASSERT_TRUE(window->info()->SaveData(true));
    window->name->setValue(QStringLiteral("Clock 2"));
    window->info()->setDataChanged(true);
    // The queued answer goes to the save-changes box that ClickNew raises. Cancel keeps the record
    // and its edits; No below discards them and switches to Add.
    Prompts().answer(MsgBox::Cancel);
    window->info()->ClickNew();
    EXPECT_EQ(window->info()->Mode(), FormMode::Edit);
    EXPECT_TRUE(window->info()->DataChanged());
    EXPECT_EQ(window->name->text(), QStringLiteral("Clock 2"));
    Prompts().answer(MsgBox::No);
    window->info()->ClickNew();
    EXPECT_EQ(window->info()->Mode(), FormMode::Add);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Add Gadget"));
}

TEST_P(MdiWindows, APickerLivesAndDiesWithItsParent)
{
    frmGadget* window = openNew();
    // Opening a picker for the kind control disables its parent. The test main window records
    // that, and the picker's caption, as entries.
    DataWindow* picker = OpenPickerForm(window->kind, QStringLiteral("frmGadgets"));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isChildOfMainWindow());
    EXPECT_TRUE(m_main->entries.contains(QStringLiteral("disable frmGadget")));
    EXPECT_TRUE(m_main->entries.contains(QStringLiteral("frmGadgets caption Select Gadget")));

    // Activating the parent brings its picker forward and leaves the status text alone.
    m_main->statusText = QStringLiteral("unchanged");
    ActivateChildForm(window);
    EXPECT_EQ(m_main->statusText, QStringLiteral("unchanged"));

    // Unloading the picker enables the parent again and clears the parent's ChildForm link.
    ASSERT_TRUE(UnloadWindow(picker));
    QApplication::processEvents();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(m_main->entries.contains(QStringLiteral("enable frmGadget")));
    EXPECT_EQ(window->info()->ChildForm(), nullptr);

    // Closing a parent closes its open picker first.
    DataWindow* second = OpenPickerForm(window->kind, QStringLiteral("frmGadgets"));
    ASSERT_NE(second, nullptr);
    // Unloading the parent unloads its open picker first, so no window is left loaded.
    ASSERT_TRUE(UnloadWindow(window));
    QApplication::processEvents();
    EXPECT_TRUE(LoadedWindows().isEmpty());
}

TEST_P(MdiWindows, AChildThatRefusesToCloseKeepsItsParentOpen)
{
    frmGadget* parent = openNew();
    // The "Control" parameter binds the new window to the parent's kind control, which makes it
    // the parent's ChildForm.
    auto* child = static_cast<frmGadget*>(OpenFormWithParams(
        QStringLiteral("frmGadget"), 0, { QStringLiteral("Mode"), 1, QStringLiteral("Control"), ControlParameter(parent->kind) }));
    ASSERT_EQ(parent->info()->ChildForm(), child);
    child->info()->setDataChanged(true);
    // Cancel answers the child's save prompt; the refusal makes the parent's unload fail too, and
    // both stay loaded.
    Prompts().answer(MsgBox::Cancel);
    EXPECT_FALSE(UnloadWindow(parent));
    QApplication::processEvents();
    EXPECT_TRUE(LoadedWindows().contains(parent));
    EXPECT_TRUE(LoadedWindows().contains(child));

    // The record made from the picker becomes the picker's value.
    child->name->setValue(QStringLiteral("Made from the picker"));
    ASSERT_TRUE(child->info()->SaveData(true));
    // Saving the bound child writes its new identity into the parent's kind control.
    EXPECT_EQ(parent->kind->Value().toInt(), child->info()->zID()->Value());
}

TEST_P(MdiWindows, CommandsReachTheActiveWindowOrBeep)
{
    // With no window open the command has no target, so it only beeps.
    SendCommandToActiveForm(5);
    EXPECT_EQ(Prompts().beeps, 1);
    frmGadget* window = openNew();
    // The window is made the active sub-window explicitly, so the command has a target.
    m_main->area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->frame()));
    SendCommandToActiveForm(9);
    EXPECT_TRUE(window->events.contains(QStringLiteral("command 9")));
}

TEST_P(MdiWindows, AWindowBelowTheClientAreaOpensAtTheTop)
{
    frmGadget* window = openNew();
    window->frame()->resize(300, 200);
    // Moved to y 500, the frame lies partly or wholly below the client area; its size is
    // remembered at unload.
    window->frame()->move(50, 500);
    QApplication::processEvents();
    ASSERT_TRUE(UnloadWindow(window));
    QApplication::processEvents();
    // The size is remembered, raised to what the window's layout needs; the new window's place is
    // checked against the client area.
    frmGadget* again = openNew();
    // expandedTo takes the larger of each dimension, so the remembered 300 by 200 grows only where
    // the layout's minimum frame needs more.
    EXPECT_EQ(again->frame()->size(), QSize(300, 200).expandedTo(again->frameSizeFor(again->contentsMinimumSize())));
    // The reopened frame's bottom edge fits within the client area's height.
    EXPECT_LE(again->frame()->y() + again->frame()->height(), m_main->clientAreaSize().height());
}

// A stored size that is no whole number of pixels is applied rounded; the rounded size is not
// the user's, so only a size the user gave the window in its normal state is saved.
TEST_P(MdiWindows, AWindowSavesOnlyASizeTheUserGaveItInTheNormalState)
{
    // Reads the stored width and height in twips for frmGadget; (0, 0) means nothing is stored or
    // the read failed.
    const auto storedSize = [] {
        RecordsetRead size
            = OpenRecordset(QStringLiteral("EXEC usp_DB_Form_Size_Load @DB_App_Form_Name = 'frmGadget'"));
        return !size.failed() && !size->eof() ? std::pair(size->value(0).toInt(), size->value(1).toInt())
                                              : std::pair(0, 0);
    };
    // Opens a new frmGadget, applies the user's action to its frame and unloads it. Events are
    // processed around each step so that resize and state changes are handled before the close
    // saves the size.
    const auto reopenAndClose = [](const std::function<void(QWidget*)>& user) {
        frmGadget* window = static_cast<frmGadget*>(
            OpenFormWithParams(QStringLiteral("frmGadget"), 0, { QStringLiteral("Mode"), 1 }));
        if (!window)
            return false;
        QApplication::processEvents();
        user(window->frame());
        QApplication::processEvents();
        const bool closed = UnloadWindow(window);
        QApplication::processEvents();
        return closed;
    };
    ASSERT_TRUE(reopenAndClose([](QWidget*) {}));
    // A first open with nothing stored saves nothing on close.
    EXPECT_EQ(storedSize(), std::pair(0, 0)) << "the design size is not the user's either";
    // At 15 twips per pixel, 7000 is 466.67 pixels and 5003 is 333.53, neither a whole number. The
    // window opens rounded, and a save of its own size would overwrite the stored one.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("EXEC usp_DB_Form_Size_Save @DB_App_Form_Name = 'frmGadget', "
                                              "@DB_Width_Twips = 7000, @DB_Height_Twips = 5003")));

    const struct Case {
        const char* what;
        std::function<void(QWidget*)> user;
        std::pair<int, int> saved;
    } cases[] = {
        { "left alone", [](QWidget*) {}, std::pair(7000, 5003) },
        { "maximized at once", [](QWidget* frame) { frame->showMaximized(); }, std::pair(7000, 5003) },
        { "minimized and restored",
            [](QWidget* frame) {
                frame->showMinimized();
                QApplication::processEvents();
                frame->showNormal();
            },
            std::pair(7000, 5003) },
        { "resized and back to the size it opened with",
            [](QWidget* frame) {
                // Resizing back to the opening size leaves the rounded size, which is not the
                // user's, so the stored 7000 by 5003 stays.
                const QSize start = frame->size();
                frame->resize(300, 200);
                QApplication::processEvents();
                frame->resize(start);
            },
            std::pair(7000, 5003) },
        { "resized, then maximized",
            [](QWidget* frame) {
                frame->resize(420, 310);
                QApplication::processEvents();
                // The last normal-state size the user gave is saved though the window closes
                // maximized: 420 by 310 pixels times 15 gives 6300 by 4650 twips.
                frame->showMaximized();
            },
            std::pair(6300, 4650) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(reopenAndClose(c.user));
        EXPECT_EQ(storedSize(), c.saved);
    }
}

TEST_P(MdiWindows, NextOnTheListOpensTheNextRecordAndClosesThisOne)
{
    // The list window is opened first; its list control's rows and current row are then set by
    // hand to the two new identities.
    auto* list = static_cast<frmGadgets*>(ShowFormByName(QStringLiteral("frmGadgets")));
    QList<int> ids;
    for (const char* name : { "one", "two" }) {
        ids << GetSQLValue(QStringLiteral("INSERT INTO Gadgets (Gadget_Name) VALUES ('%1') RETURNING Gadget_ID")
                               .arg(QLatin1String(name)))
                   .value()
                   .toInt();
    }
    list->list->rows = ids;
    list->list->current = 0;
    // Opens the existing record ids[0] by its identity, which matches row 0 of the list.
    auto* first = static_cast<frmGadget*>(OpenFormWithParams(QStringLiteral("frmGadget"), ids[0],
                                                              { QStringLiteral("Mode"), 2, QStringLiteral("IdentityValue"), ids[0] }));
    // Moving one row forward opens the next record on the list and unloads this window.
    first->info()->ClickMove(1);
    QApplication::processEvents();
    EXPECT_FALSE(LoadedWindows().contains(first));
    frmGadget* second = nullptr;
    // The last frmGadget found among the loaded windows is taken as the one the move opened.
    for (QWidget* w : LoadedWindows()) {
        if (auto* g = qobject_cast<frmGadget*>(w))
            second = g;
    }
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->info()->zID()->Value(), ids[1]);
    EXPECT_EQ(second->name->text(), QStringLiteral("two"));

    second->info()->ClickMove(1); // already the last row: beep, and close all the same
    QApplication::processEvents();
    EXPECT_EQ(Prompts().beeps, 1);
    EXPECT_FALSE(LoadedWindows().contains(second));
}

TEST_P(MdiWindows, PermissionRefusalsAndUnknownTablesSayWhy)
{
    TakeSysAdmin(*DBConnection());
    // The message shows the table without its "DB_" prefix: "DB_Users" appears as "<User>" in the
    // sentence and "Users" in the Table line.
    EXPECT_FALSE(CheckTablePermission(QStringLiteral("Delete"), QStringLiteral("DB_Users"), true));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].title, QStringLiteral("Table Permissions"));
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("You are not permitted to Delete <User>.\r\n\r\nPlease contact System Administrator if you "
                                                      "think that\r\nyou should have permissions to execute this action.\r\n\r\n"
                                                      "Action: Delete\r\nTable: Users\r\nUser Name: ")
                                           + UserName());
    Prompts().clear();
    // With false as the last argument, a refusal returns false and shows no box.
    EXPECT_FALSE(CheckTablePermission(QStringLiteral("View"), QStringLiteral("DB_Users"), false));
    EXPECT_TRUE(Prompts().boxes.empty()) << "a refusal is silent when not asked to show it";
    // The report name is trimmed, " Nothing " shown as "Nothing". A report that is not found is
    // reported in a box even with false passed.
    EXPECT_FALSE(CheckReportPermission(QStringLiteral(" Nothing "), false));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("Report <Nothing> wasn't found. Please contact System Administrator."));
    EXPECT_EQ(Prompts().boxes[0].title, QStringLiteral("Report Permissions"));
    Prompts().clear();
    EXPECT_FALSE(CheckActionPermission(QStringLiteral("RenameFiles"), true));
    // The action name is split at its capitals for display, "RenameFiles" becoming "Rename Files".
    EXPECT_TRUE(Prompts().boxes.at(0).text.startsWith(QStringLiteral("You are not permitted to execute action <Rename Files>.")));

    // OpenTableForm stops quietly after the refusal message.
    Prompts().clear();
    // The refused table shows its one message, and no window is loaded.
    OpenTableForm(QStringLiteral("DB_Users"));
    EXPECT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(LoadedWindows().isEmpty());
}

// A window that places its children by hand has no size hint; as a sub-window it keeps the size
// its constructor gave it.
TEST_P(MdiWindows, AWindowWithoutALayoutKeepsItsDesignSize)
{
    // The form's constructor sizes it by hand and sets no layout, so the window gives no size
    // hint.
    FormRegistry::registerForm(QStringLiteral("frmPlain"), [] {
        auto* window = new DataWindow(QStringLiteral("frmPlain"));
        window->info()->setFormType(FormType::Other);
        window->resize(400, 300);
        return window;
    });
    DataWindow* window = LoadFormByName(QStringLiteral("frmPlain"));
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(window->isChildOfMainWindow());
    EXPECT_EQ(window->size(), QSize(400, 300));
}

// Runs every MdiWindows test once for each engine in TestEngines, naming each run with
// EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, MdiWindows, ::testing::ValuesIn(TestEngines()), EngineTestName);

// Two clients of one server inserting at the same time each get their own new identity back.
TEST(ConcurrentClients, EachInsertReturnsItsOwnIdentity)
{
    // The test needs a running PostgreSQL cluster and is skipped without one.
    if (!RequireEngine(Engine::PostgreSQL))
        GTEST_SKIP() << "no PostgreSQL cluster is running";
    TestDatabase database(Engine::PostgreSQL);
    auto first = database.connect();
    // Two separate connections to one database stand for two clients.
    auto second = database.connect();
    first->executeStatement(QStringLiteral("CREATE TABLE Gadgets (Gadget_ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                                           "Gadget_Name TEXT)"));
    first->beginTransaction();
    second->beginTransaction();
    // Both inserts run inside open transactions, so neither client sees the other's row when it
    // gets its identity back.
    const int a = first->execute(QStringLiteral("INSERT INTO Gadgets(Gadget_Name)\r\nVALUES('a')\r\nRETURNING Gadget_ID")).valueAt(0, 0).toInt();
    const int b = second->execute(QStringLiteral("INSERT INTO Gadgets(Gadget_Name)\r\nVALUES('b')\r\nRETURNING Gadget_ID")).valueAt(0, 0).toInt();
    // The later commit comes first: a maximum read now would hand both clients the same number.
    second->commitTransaction();
    first->commitTransaction();
    EXPECT_NE(a, b);
    // Each identity reads back the name its own client inserted, so neither client was given the
    // other's row.
    EXPECT_EQ(first->execute(QStringLiteral("SELECT Gadget_Name FROM Gadgets WHERE Gadget_ID = %1").arg(a)).valueAt(0, 0).toString(), QStringLiteral("a"));
    EXPECT_EQ(first->execute(QStringLiteral("SELECT Gadget_Name FROM Gadgets WHERE Gadget_ID = %1").arg(b)).valueAt(0, 0).toString(), QStringLiteral("b"));
}

} // namespace
