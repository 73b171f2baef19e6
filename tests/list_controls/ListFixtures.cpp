/*
 * Builds the shared fixture for the list-control tests: a host frame with a list of open windows
 * beside an MDI area, and three small data windows (a record form for Things, a search form with a
 * grid, and a picker host that serves as a record or a search window). SetUp registers the
 * list-control procedures, the test procedures and the form factories, creates the Things table
 * and its metadata rows for the current engine, and only then builds the host. Forms loaded by
 * name are added to the host as MDI sub-windows. TearDown unloads every data window while the
 * database still exists, and the helpers add rows, open forms by their registered names and read
 * single counts.
 */
#include "ListFixtures.h"

#include "core/Actions.h"
#include "core/Database.h"
#include "form_framework/FormRegistry.h"
#include "list_controls/ListProcedures.h"
#include "core/ProcedureCatalogue.h"
#include "core/SqlText.h"
#include "support/PromptRecorder.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zButtonsSearch.h"
#include "list_controls/zComboBoxText.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "list_controls/zListView.h"
#include "list_controls/zOpenWindows.h"
#include "form_framework/zText.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Both children take the frame as parent, so the frame owns them and they die with the host.
ListMainWindow::ListMainWindow()
    : area(new QMdiArea(&frame))
    , list(new zOpenWindows(&frame))
{
    frame.setObjectName(QStringLiteral("frmMain"));
    auto* layout = new QHBoxLayout(&frame);
    layout->addWidget(list);
    // The stretch factor of 1 gives the MDI area all the spare width, while the open-windows list
    // keeps its own size.
    layout->addWidget(area, 1);
    frame.resize(1100, 700);
    frame.show();
    // The host is handed over only once the frame is shown; the destructor hands over nullptr, so
    // nothing keeps pointing at a destroyed host between tests.
    SetMainWindow(this);
}

ListMainWindow::~ListMainWindow()
{
    SetMainWindow(nullptr);
}

OpenWindowsList* ListMainWindow::openWindows() { return list; }

void ListMainWindow::addChildWindow(QWidget* window)
{
    QMdiSubWindow* sub = area->addSubWindow(window);
    // With WA_DeleteOnClose, closing the sub-window deletes its frame and, as Qt children, the
    // form inside it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
}

QWidget* ListMainWindow::activeChildWindow()
{
    QMdiSubWindow* sub = area->activeSubWindow();
    // Returns the form inside the active sub-window rather than its frame, or nullptr when no
    // sub-window is active.
    return sub ? sub->widget() : nullptr;
}

// The record window for one Thing: an identity field and a name field bound to Thing_Name, with
// the caption, table and identity field set on its zInfo.
frmThing::frmThing()
    : DataWindow(QStringLiteral("frmThing"))
{
    auto* layout = new QVBoxLayout(this);
    id = new zIdentity(this);
    id->setObjectName(QStringLiteral("zID"));
    name = new zText(this);
    name->setObjectName(QStringLiteral("ztxtName"));
    name->setDBFieldName(QStringLiteral("Thing_Name"));
    name->setGoodName(QStringLiteral("Name"));
    layout->addWidget(id);
    layout->addWidget(name);
    zInfo* z = info();
    z->setFormType(FormType::Record);
    z->setFormCaption(QStringLiteral("Thing"));
    z->setMainTableName(QStringLiteral("Things"));
    z->setIdentityField(QStringLiteral("Thing_ID"));
}

// Puts the passed default into the name field; the picker tests rely on this when the text typed
// into a picker becomes the new record's name.
void frmThing::ProcessDefaultValue(const QString& defaultValue) { name->setValue(defaultValue); }

// The standard on-load processing runs only when FormParams holds an entry under this form's
// object name; otherwise loading succeeds with nothing to process.
bool frmThing::Act_LoadForm()
{
    if (FormParams::contains(objectName()))
        return Act_StandardProcessOnLoadMessage(this);
    return true;
}

// The search window for Things: a Find button fills a list view from the registered search
// procedures, and frmThing is named as the form for a single record.
frmThings::frmThings()
    : DataWindow(QStringLiteral("frmThings"))
{
    auto* layout = new QVBoxLayout(this);
    populate = new QPushButton(QStringLiteral("&Find"), this);
    populate->setObjectName(QStringLiteral("btnPopulate"));
    grid = new zListView(this);
    bar = new zButtonsSearch(this);
    layout->addWidget(populate);
    layout->addWidget(grid);
    layout->addWidget(bar);
    zInfo* z = info();
    z->setFormType(FormType::Search);
    z->setMode(FormMode::SearchList);
    z->setFormCaption(QStringLiteral("Thing"));
    z->setMainTableName(QStringLiteral("Things"));
    z->setIdentityField(QStringLiteral("Thing_ID"));
    z->setSearchSQL(QStringLiteral("EXEC usp_Test_Search_Things"));
    // The One variant takes a Thing_ID parameter and returns a single row, using the same columns
    // as the full search.
    z->setSearchSQLOne(QStringLiteral("EXEC usp_Test_Search_Things_One"));
    z->setDaughterFormName(QStringLiteral("frmThing"));
    connect(populate, &QPushButton::clicked, this, &frmThings::PopulateData);
    resize(700, 400);
}

void frmThings::PopulateData()
{
    // Counts the searches, so a test can see how many times the grid was filled.
    ++searches;
    // The SQL is copied into the grid on every search, so a change to SearchSQL takes effect on
    // the next Find.
    grid->setPopulateSQL(info()->SearchSQL());
    grid->Populate();
}

// One class registered under two names: the flag chooses the object name, the form type and the
// mode, so the same pickers can be tested on a record window and on a search window.
frmPickerHost::frmPickerHost(bool search)
    : DataWindow(search ? QStringLiteral("frmPickerSearch") : QStringLiteral("frmPickerHost"))
{
    auto* layout = new QVBoxLayout(this);
    picker = new zComboBoxText(this);
    picker->setObjectName(QStringLiteral("zcbtThing"));
    picker->setDBFieldName(QStringLiteral("Thing_ID"));
    picker->setGoodName(QStringLiteral("Thing"));
    picker->setPopulateSQL(QStringLiteral("EXEC usp_Test_DropDown_Things\r\n"));
    picker->setDataChangedTableName(QStringLiteral("Things"));
    picker->setPopulateOnStart(true);
    // Asks for a general item, yet the tests find GeneralItem() false on the record window, while
    // the search window lists <All> first.
    picker->setGeneralItem(true);
    kindPicker = new zComboBoxText(this);
    kindPicker->setObjectName(QStringLiteral("zcbtKindThing"));
    kindPicker->setDBFieldName(QStringLiteral("Kind_Thing_ID"));
    kindPicker->setGoodName(QStringLiteral("Kind Thing"));
    // This picker's procedure takes a parameter, and the tests expect it to behave differently
    // from the plain picker when rows are added or renamed.
    kindPicker->setPopulateSQL(QStringLiteral("EXEC usp_Test_DropDown_Things_Of_Kind @Kind = 'W'"));
    // Written in capitals, unlike the other picker; the tests broadcast "things" in lower case and
    // expect both pickers to react.
    kindPicker->setDataChangedTableName(QStringLiteral("THINGS"));
    kindPicker->setPopulateOnStart(true);
    // A plain field beside the pickers that gives the tests somewhere to move focus, so that a
    // picker sees the user leave it.
    auto* elsewhere = new zText(this);
    elsewhere->setObjectName(QStringLiteral("ztxtElsewhere"));
    elsewhere->setDBFieldName(QStringLiteral("Note"));
    layout->addWidget(picker);
    layout->addWidget(kindPicker);
    layout->addWidget(elsewhere);
    zInfo* z = info();
    z->setFormType(search ? FormType::Search : FormType::Record);
    z->setMode(search ? FormMode::SearchList : FormMode::Add);
    z->setFormCaption(QStringLiteral("Picker Host"));
    z->setMainTableName(QStringLiteral("Hosts"));
    z->setIdentityField(QStringLiteral("Host_ID"));
}

namespace {

void registerProcedure(const QString& name, const QString& text)
{
    // Parses each procedure text with empty third and fourth arguments and adds the result to the
    // shared catalogue.
    ProcedureCatalogue::instance().registerProcedure(ProcedureCatalogue::parse(name, text, QString(), QString()));
}

void registerTestProcedures()
{
    registerProcedure(QStringLiteral("usp_Test_DropDown_Things"),
                      QStringLiteral("SELECT Thing_ID, Thing_Name FROM Things ORDER BY Thing_Name"));
    registerProcedure(QStringLiteral("usp_Test_DropDown_Things_Of_Kind"),
                      QStringLiteral("-- @param Kind text\nSELECT Thing_ID, Thing_Name FROM Things WHERE Kind = :Kind ORDER BY Thing_Name"));
    // Shared by both search procedures: the leading @columns line pairs named columns with types,
    // and the text ends with FROM Things and a line break, so an ORDER BY or WHERE clause can be
    // appended directly.
    const QString columns = QStringLiteral(
        "-- @columns Amount Currency, Born Date, Seen DateTime, Counted Integer, Active Boolean, Ratio Double\n"
        "SELECT Thing_ID, Thing_Name AS \"Name\", Amount AS \"Amount\", Born AS \"Born\", Seen AS \"Seen\",\n"
        "       Counted AS \"Counted\", Active AS \"Active\", Ratio AS \"Ratio\", Label AS \"Label\", Label_Key AS \"_Label\"\n"
        "FROM Things\n");
    registerProcedure(QStringLiteral("usp_Test_Search_Things"), columns + QStringLiteral("ORDER BY Thing_ID"));
    registerProcedure(QStringLiteral("usp_Test_Search_Things_One"),
                      QStringLiteral("-- @param Thing_ID integer\n") + columns + QStringLiteral("WHERE Thing_ID = :Thing_ID"));
}

void registerTestForms()
{
    // Each factory builds a fresh form on every call; four names map onto three classes.
    FormRegistry::registerForm(QStringLiteral("frmThing"), [] { return new frmThing; });
    FormRegistry::registerForm(QStringLiteral("frmThings"), [] { return new frmThings; });
    FormRegistry::registerForm(QStringLiteral("frmPickerHost"), [] { return new frmPickerHost(false); });
    FormRegistry::registerForm(QStringLiteral("frmPickerSearch"), [] { return new frmPickerHost(true); });
}

} // namespace

void ListTest::SetUp()
{
    DatabaseTest::SetUp();
    // Stops at once when the database fixture skipped or failed, so nothing runs against a missing
    // connection.
    if (IsSkipped() || HasFailure())
        return;
    Prompts().clear();
    RegisterListControlProcedures();
    registerTestProcedures();
    registerTestForms();
    // The engine is the test parameter; SchemaToken turns each brace token into that engine's
    // column type, while Counted and Ratio use fixed types.
    const Engine engine = GetParam();
    // With several arguments, QString::arg replaces every occurrence of a placeholder, so %7 types
    // Label, Label_Key and Kind alike.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("CREATE TABLE Things (Thing_ID %1, Thing_Name %2, Amount %3, Born %4, Seen %5, "
                                              "Counted INTEGER, Active %6, Ratio REAL, Label %7, Label_Key %7, Kind %7)")
                                   .arg(SchemaToken(engine, QStringLiteral("{ID}")), SchemaToken(engine, QStringLiteral("{NAME}")),
                                        SchemaToken(engine, QStringLiteral("{MONEY}")), SchemaToken(engine, QStringLiteral("{DATE}")),
                                        SchemaToken(engine, QStringLiteral("{DATETIME}")), SchemaToken(engine, QStringLiteral("{BIT}")),
                                        SchemaToken(engine, QStringLiteral("{TEXT}")))));
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO DB_App_Forms (DB_App_Form_Name) VALUES ('frmThing'), ('frmThings')")));
    // Joins the form table to itself so that one row links Things to frmThing for a single record
    // and frmThings for many; both forms must be inserted first.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral(
        "INSERT INTO DB_Tables (DB_Table_Name, DB_Table_Good_Name, DB_Record_Good_Name, DB_ID_Field, "
        "Single_Record_DB_App_Form_ID, Multiple_Records_DB_App_Form_ID) "
        "SELECT 'Things', 'Things', 'Thing', 'Thing_ID', s.DB_App_Form_ID, m.DB_App_Form_ID "
        "FROM DB_App_Forms s, DB_App_Forms m WHERE s.DB_App_Form_Name = 'frmThing' AND m.DB_App_Form_Name = 'frmThings'")));
    // A table with no forms at all, used for the "Not Available." answers.
    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO DB_Tables (DB_Table_Name, DB_Table_Good_Name, DB_Record_Good_Name) "
                                              "VALUES ('Orphans', 'Orphans', 'Orphan')")));
    // The host is built last, after the procedures, forms and metadata it may need are in place.
    host = std::make_unique<ListMainWindow>();
}

void ListTest::TearDown()
{
    // Close every window while the database is there: grids keep their widths on the way out.
    const QList<QWidget*> windows = LoadedWindows();
    // Walks a copy of the loaded windows taken before the loop, because unloading changes the
    // loaded set.
    for (QWidget* window : windows) {
        if (DataWindow* data = AsDataWindow(window)) {
            // Cleared first, so no window reaches UnloadWindow with a pending refresh or with
            // changes still marked.
            data->info()->setRefreshScreen(false);
            data->info()->setDataChanged(false);
            UnloadWindow(data);
        }
    }
    // Destroys the widgets queued with deleteLater now, before the host and the database go away.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host.reset();
    DatabaseTest::TearDown();
}

int ListTest::addThing(const QString& name, const QString& rest)
{
    // rest holds "columns|values": for example "Kind|'W'" adds Kind to the column list and 'W'
    // after the SQLString-quoted name. Everything after the first '|' counts as values, so the
    // values may contain further bars.
    const auto identity = GetSQLValue(QStringLiteral("INSERT INTO Things (Thing_Name") + (rest.isEmpty() ? QString() : QStringLiteral(", ") + rest.section(QLatin1Char('|'), 0, 0))
                                      + QStringLiteral(") VALUES (") + SQLString(name)
                                      + (rest.isEmpty() ? QString() : QStringLiteral(", ") + rest.section(QLatin1Char('|'), 1))
                                      + QStringLiteral(") RETURNING Thing_ID"));
    // Returns 0 when no identity comes back.
    return identity.found() ? identity.value().toInt() : 0;
}

DataWindow* ListTest::openWindow(const QString& name)
{
    DataWindow* window = LoadFormByName(name);
    // Lets the freshly loaded window settle before it is activated.
    QApplication::processEvents();
    // Focus events reach a field only in the active window, as they do for the user.
    if (window) {
        QApplication::setActiveWindow(window->window());
        // The wait is best effort: its result is ignored, and the window is returned either way.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window->window());
    }
    return window;
}

int ListTest::count(const QString& sql)
{
    const auto value = GetSQLValue(sql);
    // Returns -1 when the query yields no value, which keeps it apart from a real count of 0.
    return value.found() ? value.value().toInt() : -1;
}
