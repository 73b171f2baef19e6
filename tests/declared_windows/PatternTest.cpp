// The record and search window patterns, shown on the case statuses.

#include "../reference_tables/ReferenceFixture.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/Platform.h"
#include "core/TextUtilities.h"
#include "core/FileDialogs.h"
#include "form_framework/FormRegistry.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "support/PromptRecorder.h"
#include "reference_tables/ReferenceTables.h"
#include "declared_windows/WindowActions.h"
#include "form_framework/WindowList.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "form_framework/zLabel.h"
#include "list_controls/zListView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers every save-file question with the one path given at construction and every open-file
// question with no path, so an export can write to a known file without a dialog; the XML export
// test installs it through Dialogs::setFiles.
class SaveAnswer final : public FileDialogs {
public:
    explicit SaveAnswer(QString path)
        : m_path(std::move(path))
    {
    }
    // All five arguments are ignored; the same stored path comes back on every call.
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return m_path; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }

private:
    QString m_path;
};

// The fixture is parameterised by database engine (see the instantiation at the end), so each test
// here runs once per engine in TestEngines.
class RecordPattern : public ReferenceTest {
protected:
    // Returns the new Case_Status_ID through the RETURNING clause; name and code are placed inside
    // the quotes exactly as passed.
    int addStatus(const QString& name, const QString& code)
    {
        return insert(QStringLiteral("INSERT INTO Case_Statuses (Case_Status_Name, Case_Status_Code) VALUES ('%1', '%2') "
                                     "RETURNING Case_Status_ID")
                          .arg(name, code));
    }
};

// A default text from the opener fills the name box and nothing else, and the required marks go on
// the captions, not on the identity.
TEST_P(RecordPattern, AnOpenersDefaultGoesIntoTheNameOnly)
{
    // The second argument is the opener's default text, as the plain call a few lines below
    // (without it) shows.
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmCaseStatus"), QStringLiteral("Pending Court"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Add Case Status"));
    EXPECT_EQ(window->field(QStringLiteral("ztxtName"))->Text(), QStringLiteral("Pending Court"));
    EXPECT_TRUE(window->field(QStringLiteral("ztxtCode"))->Text().isEmpty());
    // The caption with index 1 is marked required; the one with index 0 belongs to the identity,
    // as the failure message says, and carries no mark.
    EXPECT_TRUE(window->findChild<zLabel*>(QStringLiteral("zlabel1(1)"))->Required());
    EXPECT_FALSE(window->findChild<zLabel*>(QStringLiteral("zlabel1(0)"))->Required()) << "the identity's label";

    DeclaredRecordWindow* plain = openNew(QStringLiteral("frmCaseStatus"));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->field(QStringLiteral("ztxtName"))->Text().isEmpty());
}

TEST_P(RecordPattern, ARowLoadsUnchangedAndSavesOnlyWhatChanged)
{
    const int id = addStatus(QStringLiteral("Open"), QStringLiteral("O"));
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmCaseStatus"), id);
    ASSERT_NE(window, nullptr);
    // The load query is SearchSQL followed by the identity, so SearchSQL ends in "= ": for id 5
    // the pair reads "SELECT * FROM Case_Statuses WHERE Case_Status_ID = 5".
    EXPECT_EQ(window->info()->SearchSQL() + window->info()->Identity(),
              QStringLiteral("SELECT * FROM Case_Statuses WHERE Case_Status_ID = %1").arg(id));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit Case Status - %1").arg(id));
    EXPECT_EQ(window->field(QStringLiteral("ztxtName"))->Text(), QStringLiteral("Open"));
    EXPECT_EQ(window->field(QStringLiteral("ztxtCode"))->Text(), QStringLiteral("O"));
    EXPECT_FALSE(window->info()->DataChanged()) << "loading is no change of the user's";

    // type() goes through the field as a user would, which is what sets DataChanged; save()
    // returns the message shown, empty when the save went through.
    type(window->field(QStringLiteral("ztxtCode")), QStringLiteral("OP"));
    EXPECT_TRUE(window->info()->DataChanged());
    EXPECT_EQ(save(window), QString());
    EXPECT_EQ(
        GetSQLValue(QStringLiteral("SELECT Case_Status_Code FROM Case_Statuses WHERE Case_Status_ID = %1").arg(id))
            .value()
            .toString(),
        QStringLiteral("OP"));
}

// Two clerks on one case status: the second's change, saved while the first had the window open,
// is named to the first (who and when, from the change log), never overwritten, and shown on reload.
TEST_P(RecordPattern, AStatusChangedByAnotherClerkIsNamedNotOverwrittenAndReloaded)
{
    const int id = addStatus(QStringLiteral("Open"), QStringLiteral("O"));
    // The process id makes both login names unique to this test process.
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    const QString first = QStringLiteral("clerka_") + suffix;
    const QString second = QStringLiteral("clerkb_") + suffix;
    m_database->createLogin(first, QStringLiteral("Clerk1"));
    m_database->createLogin(second, QStringLiteral("Clerk2"));
    // The window runs on the first clerk's connection; the second clerk's connection is kept apart
    // so its update counts as another user's.
    SetDBConnection(m_database->connect(Credentials { false, first, QStringLiteral("Clerk1") }));
    std::unique_ptr<DatabaseConnection> other = m_database->connect(Credentials { false, second, QStringLiteral("Clerk2") });

    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmCaseStatus"), id);
    ASSERT_NE(window, nullptr);
    other->executeStatement(QStringLiteral("UPDATE Case_Statuses SET Case_Status_Name = 'Opened' WHERE Case_Status_ID = ?"), { id });
    // The change log's time for the other clerk's update is read back because the expected message
    // shows it to the minute; a null here means no Update entry was logged.
    const QVariant changed = m_database->connect()
                                 ->executeStatement(QStringLiteral("SELECT DB_Change_Time FROM DB_Change_Log WHERE DB_Table_Name = "
                                                                   "'Case_Statuses' AND DB_PK = ? AND DB_Operation = 'Update'"),
                                     { id })
                                 .valueAt(0, 0);
    ASSERT_FALSE(changed.isNull());

    type(window->field(QStringLiteral("ztxtCode")), QStringLiteral("OP"));
    Prompts().clear();
    // The queued Yes answers the "Reload it now?" question, so the window reloads instead of
    // keeping the refused edit.
    Prompts().answer(MsgBox::Yes);
    EXPECT_FALSE(window->info()->SaveData(true));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    // The record is named by the name it had when opened ("Open"), not by the other clerk's
    // "Opened" or by its identity.
    EXPECT_EQ(Prompts().boxes[0].text,
        QStringLiteral(
            "Case Status <Open> was changed by %1 on %2 since you opened it. Your changes were not saved.\r\n\r\n"
            "Reload it now?")
            .arg(second, FormatDateTimeMinutesText(changed)));
    // After the reload the other clerk's name is shown, the clerk's own "OP" is gone and nothing
    // counts as changed.
    EXPECT_EQ(window->field(QStringLiteral("ztxtName"))->Text(), QStringLiteral("Opened"));
    EXPECT_EQ(window->field(QStringLiteral("ztxtCode"))->Text(), QStringLiteral("O"));
    EXPECT_FALSE(window->info()->DataChanged());

    // Typed again after the reload, the code saves on top of the other clerk's name, so the row
    // ends with both changes.
    type(window->field(QStringLiteral("ztxtCode")), QStringLiteral("OP"));
    EXPECT_EQ(save(window), QString());
    const Recordset row = other->executeStatement(
        QStringLiteral("SELECT Case_Status_Name, Case_Status_Code FROM Case_Statuses WHERE Case_Status_ID = ?"), { id });
    EXPECT_EQ(row.valueAt(0, 0).toString(), QStringLiteral("Opened"));
    EXPECT_EQ(row.valueAt(0, 1).toString(), QStringLiteral("OP"));
}

// Only the first failing field is reported per save: the name first, then, once the name is
// filled, the code.
TEST_P(RecordPattern, TheFirstInvalidFieldIsTheOnlyOneReported)
{
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmCaseStatus"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(save(window), QStringLiteral("Case Status Name is a required field."));
    EXPECT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.back().title, QStringLiteral("Fields Validation"));
    window->field(QStringLiteral("ztxtName"))->setValue(QStringLiteral("Closed"));
    EXPECT_EQ(save(window), QStringLiteral("Case Status Code is a required field."));
    // Neither refused save wrote a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Case_Statuses")), 0);
}

TEST_P(RecordPattern, ARowThatNoLongerExistsFailsTheLoadOnceAndTheWindowCloses)
{
    Prompts().clear();
    // No row was inserted, so 4242 names nothing; the load fails, shows one box and hands back no
    // window.
    EXPECT_EQ(openEdit(QStringLiteral("frmCaseStatus"), 4242), nullptr);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text,
              QStringLiteral("Unable to Load Form\r\n\r\nCase Status <4242> no longer exists in the database."));
    // Events are processed before the check so that a close queued on the event loop has taken
    // place.
    QApplication::processEvents();
    for (QWidget* window : LoadedWindows())
        EXPECT_NE(window->objectName(), QStringLiteral("frmCaseStatus"));
}

// A search window already open picks up a new row saved from a record window, and the saved window
// turns into an edit window.
TEST_P(RecordPattern, SavingAddsTheRowToAnOpenSearchWindow)
{
    addStatus(QStringLiteral("Open"), QStringLiteral("O"));
    DeclaredSearchWindow* list = openSearch(QStringLiteral("frmCaseStatuses"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->grid()->CountItems(), 1);
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmCaseStatus"), QStringLiteral("Closed"));
    window->field(QStringLiteral("ztxtCode"))->setValue(QStringLiteral("C"));
    EXPECT_EQ(save(window), QString());
    // After the first save the identity holds the new row's id, which the title now shows.
    const int id = window->identity()->Value();
    ASSERT_GT(id, 0);
    EXPECT_EQ(list->grid()->CountItems(), 2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit Case Status - %1").arg(id));
}

// A chosen name matches an entry ignoring letter case and the "&" access-key marker on either
// side; "Print Case" is only the start of an entry's name and matches nothing.
TEST(WindowActions, AChosenNameRunsItsEntryWhateverItsCaseAndAccessKey)
{
    Prompts().clear();
    WindowActions actions;
    QStringList ran;
    actions.add(QStringLiteral("Print &Case Barcode"), [&](int id) { ran << QStringLiteral("barcode %1").arg(id); });
    // "-" is added with no handler; choosing real names still skips past it to their own entries.
    actions.add(QStringLiteral("-"), {});
    actions.add(QStringLiteral("&Notify"), [&](int id) { ran << QStringLiteral("notify %1").arg(id); });
    actions.run(QStringLiteral("print case BARCODE"), 7);
    actions.run(QStringLiteral("&notify"), 8);
    EXPECT_EQ(ran, (QStringList { QStringLiteral("barcode 7"), QStringLiteral("notify 8") }));
    EXPECT_TRUE(Prompts().boxes.empty());

    // An unknown name shows one Error box naming it and runs no handler, so the run list stays at
    // two.
    actions.run(QStringLiteral("Print Case"), 7);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("Unknown Action <Print Case>."));
    EXPECT_EQ(Prompts().boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(ran.size(), 2);
}

// Reuses RecordPattern's setup and addStatus under a suite of its own, instantiated separately
// below.
class SearchPattern : public RecordPattern { };

TEST_P(SearchPattern, OpeningAndPopulateSendTheSameCallWithoutParameters)
{
    addStatus(QStringLiteral("Open"), QStringLiteral("O"));
    addStatus(QStringLiteral("Closed"), QStringLiteral("C"));
    DeclaredSearchWindow* list = openSearch(QStringLiteral("frmCaseStatuses"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Case Statuses"));
    EXPECT_EQ(list->grid()->PopulateSQL(), QStringLiteral("EXEC usp_Evd_Search_Case_Statuses_All"));
    // The search text adds one blank after the procedure name, where criteria would follow; with
    // none it is the populate call plus that blank.
    EXPECT_EQ(list->GetSearchSQL(), QStringLiteral("EXEC usp_Evd_Search_Case_Statuses_All ")) << "one trailing blank";
    EXPECT_EQ(list->grid()->CountItems(), 2) << "filled on opening";

    addStatus(QStringLiteral("Archived"), QStringLiteral("A"));
    // The populate button runs the query again and picks up the row added after opening.
    click(list, "btnPopulate");
    EXPECT_EQ(list->grid()->CountItems(), 3);
}

// A copied declaration with one text criterion, registered under a new window name, shows how
// criteria turn into named procedure parameters.
TEST_P(SearchPattern, CriteriaBecomeNamedParametersAndSelectTheRows)
{
    addStatus(QStringLiteral("Open"), QStringLiteral("O"));
    addStatus(QStringLiteral("Opened Again"), QStringLiteral("OA"));
    addStatus(QStringLiteral("Closed"), QStringLiteral("C"));
    DeclaredTable table = CaseClassificationTables()[1];
    table.searchWindow = QStringLiteral("frmCaseStatusesByName");
    table.criteria = { DeclaredField::text(QStringLiteral("ztxtName"), QStringLiteral("Case_Status_Name"), QStringLiteral("Name")) };
    // The factory captures the table by value, so each window built from it keeps its own copy
    // after this test's local is gone.
    FormRegistry::registerForm(table.searchWindow, [table] { return new DeclaredSearchWindow(table); });
    DeclaredSearchWindow* list = openSearch(table.searchWindow);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->grid()->CountItems(), 3) << "an empty criterion selects every row";

    // "OPEN" becomes @Case_Status_Name = 'OPEN'; it selects "Open" and "Opened Again" and leaves
    // out "Closed", since matching is on the start of the name in any letter case.
    list->criteria()[0]->setValue(QStringLiteral("OPEN"));
    EXPECT_EQ(list->GetSearchSQL(), QStringLiteral("EXEC usp_Evd_Search_Case_Statuses_All @Case_Status_Name = 'OPEN'"));
    click(list, "btnPopulate");
    EXPECT_EQ(list->grid()->CountItems(), 2) << "names beginning with the text, in any letter case";
}

TEST_P(SearchPattern, ExportsRunTheCurrentQueryAndOtherCommandsBeep)
{
    addStatus(QStringLiteral("Open"), QStringLiteral("O"));
    DeclaredSearchWindow* list = openSearch(QStringLiteral("frmCaseStatuses"));
    ASSERT_NE(list, nullptr);
    // A row added behind the grid's back is in the export: it runs the query again.
    addStatus(QStringLiteral("Closed"), QStringLiteral("C"));
    // The tab-delimited export runs the query again, so the row added after opening is in the text
    // although the grid never showed it.
    list->info()->DoCommand(MainCommand::TabDelimited);
    ASSERT_EQ(viewers->texts.size(), 1);
    EXPECT_TRUE(viewers->texts[0].startsWith(QStringLiteral("Case Statuses"))) << viewers->texts[0].left(80).toStdString();
    EXPECT_TRUE(viewers->texts[0].contains(QStringLiteral("Closed")));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("statuses.xml"));
    Dialogs::setFiles(std::make_unique<SaveAnswer>(path));
    list->info()->DoCommand(MainCommand::XML);
    // Resetting the dialogs right after the export keeps the one-path answer from reaching later
    // code.
    Dialogs::setFiles(nullptr);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Closed"));

    Prompts().clear();
    // Print and preview are answered with a beep each and no box.
    list->info()->DoCommand(MainCommand::Print);
    list->info()->DoCommand(MainCommand::Preview);
    EXPECT_EQ(Prompts().beeps, 2);
    EXPECT_TRUE(Prompts().boxes.empty());
}

// The criteria frame is there only when there are criteria; the grid starts below whatever
// stands above it.
TEST(SearchPatternLayout, TheOptionsFrameShowsOnlyWithCriteria)
{
    // Both layouts are built from one declaration, differing only in the one criterion.
    for (const bool withCriterion : { false, true }) {
        SCOPED_TRACE(withCriterion ? "a criterion" : "no criteria");
        DeclaredTable table = DeclaredTable::of(QStringLiteral("Case_Statuses"), QStringLiteral("Case_Status_ID"),
            QStringLiteral("frmCaseStatus"), QStringLiteral("frmCaseStatuses"), QStringLiteral("Case Status"),
            QStringLiteral("Case Statuses"))
                                  .withNameAndCode();
        if (withCriterion)
            table.criteria.push_back(
                DeclaredField::text(QStringLiteral("ztxtName"), QStringLiteral("Case_Status_Name"), QStringLiteral("Name"))
                    .labelled(QStringLiteral("Name:"), QStringLiteral("zlabel1(0)")));
        // The window is shown and events are processed so that visibility and geometry are final
        // before they are read.
        DeclaredSearchWindow window(table);
        window.show();
        QApplication::processEvents();
        auto* options = window.findChild<QWidget*>(QStringLiteral("fraSearchOptions"));
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->isVisible(), withCriterion);
        // The grid must start below the populate button in both layouts, and below the options
        // frame when that frame is shown.
        const int gridTop = window.grid()->y();
        EXPECT_GT(gridTop, window.populateButton()->geometry().bottom());
        if (withCriterion) {
            EXPECT_GT(gridTop, options->geometry().bottom());
        }
    }
}

// Runs every RecordPattern test once for each engine from TestEngines, named through
// EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, RecordPattern, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(RecordPattern);
INSTANTIATE_TEST_SUITE_P(Engines, SearchPattern, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(SearchPattern);

} // namespace
