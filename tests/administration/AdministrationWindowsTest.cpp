// The windows of the framework tables over a fresh database: what the clerk types, what is
// refused and in which order, what the searches send, and the options and file update windows.

#include "../reference_tables/ReferenceFixture.h"

#include "administration/AdministrationWindows.h"
#include "core/Database.h"
#include "core/LoginAdministration.h"
#include "core/Settings.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/WindowList.h"
#include "form_framework/zButtonsAddEdit.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zInfo.h"
#include "list_controls/zComboBoxText.h"
#include "list_controls/zListView.h"
#include "support/ExternalTools.h"
#include "support/PromptRecorder.h"
#include "support/ServerSessions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A test fixture that runs each test once per engine from TestEngines, with GetParam telling the
// PostgreSQL server from the embedded file. It sits on the reference fixture's fresh database and
// has the administration forms registered, so openNew, openEdit and openSearch can find the
// windows by their names.
class AdministrationWindows : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // When the base set-up skipped the test or failed, the forms are not registered, so a test
        // that cannot run opens no windows.
        if (IsSkipped() || HasFailure())
            return;
        // Registers the administration table forms that the tests open by name: frmUser,
        // frmTablePermission, frmUsers and the rest.
        RegisterAdministrationTableForms();
    }

    // Adds a plain user row with DB_Sys_Admin 0 and fixed last and first names, and returns the
    // new DB_User_ID through RETURNING. The name goes between the quotes as it stands, so it must
    // hold no quote character.
    int addUser(const QString& name)
    {
        return insert(QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Last_Name, DB_First_Name, DB_Sys_Admin) "
                                     "VALUES ('%1', 'Last', 'First', 0) RETURNING DB_User_ID")
                          .arg(name));
    }
    // Reuses count for any query that yields one number, whether an id, a flag or a count.
    int idOf(const QString& sql) { return count(sql); }

    // A statement run as another administrator as a client of that engine would send it: psql on
    // the server, the program's own session on the embedded file. Its refusal, or empty.
    QString runAs(const QString& login, const QString& password, DatabaseConnection& session, const QString& sql)
    {
        // On the server the statement goes through psql as the lower-cased login, matching the
        // lower(u.DB_User_Name) the tests compare with pg_roles.rolname. A session that could not
        // start returns its own failure text instead of running anything.
        if (GetParam() == Engine::PostgreSQL) {
            const PsqlSession psql(m_database->target().databaseName, login.toLower(), password);
            return psql.failure().isEmpty() ? psql.run(sql) : psql.failure();
        }
        // On the embedded file the statement runs on the given session. An AppError becomes its
        // description, and success gives the empty string the tests compare against.
        try {
            session.executeStatement(sql);
            return QString();
        } catch (const AppError& error) {
            return error.description();
        }
    }
};

// Each case opens a new record, types only some fields and saves. The expected text is the first
// refusal in the window's order of rules, so typing one more field moves the message to the next
// rule. The two frmTablePermission cases show this: User is refused first, then Table.
TEST_P(AdministrationWindows, RecordWindowsRefuseInTheDeclaredOrder)
{
    // carla must exist so that typing her name picks a row in zcbtUser and the second
    // frmTablePermission case gets past the User rule.
    addUser(QStringLiteral("carla"));
    // window is the name given to openNew, typed pairs control names with their text, and message
    // is the exact text save must return.
    const struct {
        const char* window;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* message;
    } cases[] = {
        { "frmTablePermission", {}, "User is a required field." },
        { "frmTablePermission", { { "zcbtUser", "carla" } }, "Table is a required field." },
        { "frmTable", {}, "Table Name is a required field." },
        { "frmTable", { { "ztxtTableName", "db_users" }, { "ztxtTableGoodName", "U" }, { "ztxtRecordGoodName", "U" } },
            "Table with Table Name <db_users> already exists in the database." },
        { "frmUser", {}, "System Name is a required field." },
        { "frmUser", { { "ztxtSysName", "CARLA" }, { "ztxtLastName", "L" }, { "ztxtFirstName", "F" } },
            "User with System Name <CARLA> already exists in the database." },
        { "frmReport", { { "ztxtName", "Something new" }, { "ztxtCode", "alltables" } },
            "Report with Report Code <alltables> already exists in the database." },
        { "frmDBAction", { { "ztxtName", "Only a name" } }, "Action Code is a required field." },
    };
    for (const auto& c : cases) {
        // Each case gets a fresh window, so fields typed in one case never carry into the next.
        DeclaredRecordWindow* window = openNew(QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr) << c.window;
        for (const auto& [control, text] : c.typed)
            type(window->field(QString::fromLatin1(control)), QString::fromLatin1(text));
        EXPECT_EQ(save(window), QString::fromLatin1(c.message)) << c.window;
        // The changed flag is cleared before unloading because the typed fields left the record
        // marked changed. The tick test below types nothing and unloads without this step.
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

// The only employee of the database is not linked to a new user by itself: the link is optional.
TEST_P(AdministrationWindows, ANewUserIsLinkedToNoEmployeeUntilOneIsChosen)
{
    // The person row comes first because the employee row refers to it by Person_ID. Together they
    // give the employee picker a candidate that must not be chosen by itself.
    const int person = insert(
        QStringLiteral("INSERT INTO People (First_Name, Last_Name) VALUES ('John', 'Smith') RETURNING Person_ID"));
    const int employee = insert(
        QStringLiteral("INSERT INTO Employees (Person_ID, Payroll_Number) VALUES (%1, 'P-1') RETURNING Employee_ID")
            .arg(person));
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmUser"));
    ASSERT_NE(window, nullptr);
    zFieldBase* picker = window->field(QStringLiteral("zcbtEmployee"));
    // A value of 0 or below counts as no employee chosen; a cleared picker can read -1, as the
    // state picker below does.
    EXPECT_LE(picker->Value().toInt(), 0);
    // Only the three fields the User window requires are typed, so a save that returns no message
    // shows that nothing else was needed.
    for (const auto& [control, text] : { std::pair { "ztxtSysName", "dana" }, std::pair { "ztxtLastName", "Doe" },
             std::pair { "ztxtFirstName", "Dana" } })
        type(window->field(QString::fromLatin1(control)), QString::fromLatin1(text));
    EXPECT_EQ(save(window), QString());
    // The row counts only when Employee_ID is NULL, so a stored employee of any id would make the
    // count 0.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM DB_Users WHERE DB_User_Name = 'dana' AND Employee_ID IS NULL")), 1);
    window->info()->setDataChanged(false);
    UnloadWindow(window);

    // The clerk's own choice is stored.
    window = openNew(QStringLiteral("frmUser"));
    ASSERT_NE(window, nullptr);
    for (const auto& [control, text] : { std::pair { "ztxtSysName", "erin" }, std::pair { "ztxtLastName", "Roe" },
             std::pair { "ztxtFirstName", "Erin" } })
        type(window->field(QString::fromLatin1(control)), QString::fromLatin1(text));
    // setValue chooses the employee by its id without typing, and the stored Employee_ID is then
    // read back to match that id.
    window->field(QStringLiteral("zcbtEmployee"))->setValue(employee);
    EXPECT_EQ(save(window), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT Employee_ID FROM DB_Users WHERE DB_User_Name = 'erin'")), employee);
}

// Each window is opened for a new record and the named check box is read before anything is typed.
// Nothing changes, so the windows are unloaded without clearing the changed flag.
TEST_P(AdministrationWindows, NewRecordsStartWithTheirDeclaredTicks)
{
    const struct {
        const char* window;
        const char* box;
        bool ticked;
    } cases[] = {
        { "frmActionPermission", "zchkPermission", true },
        { "frmTablePermission", "zchkPermission", true },
        { "frmDBAction", "zchkDefault", true },
        { "frmReport", "zchkDefault", true },
        { "frmTable", "zchkTDAA", false },
        { "frmUser", "zchkSysAdmin", false },
        { "frmFileUpdate", "zchkUpdateOnStart", true },
    };
    for (const auto& c : cases) {
        DeclaredRecordWindow* window = openNew(QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr) << c.window;
        EXPECT_EQ(window->field(QString::fromLatin1(c.box))->Value().toBool(), c.ticked) << c.window;
        UnloadWindow(window);
    }
}

// The same user, table and action are saved twice through fresh windows. The first save must
// return no message and the second the duplicate-combination refusal. Only the start and end of
// that refusal are checked, since its middle holds the names as shown.
TEST_P(AdministrationWindows, ATablePermissionSavesAndAsecondOfTheSameCombinationIsRefused)
{
    addUser(QStringLiteral("dora"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmTablePermission"));
        ASSERT_NE(window, nullptr);
        type(window->field(QStringLiteral("zcbtUser")), QStringLiteral("dora"));
        type(window->field(QStringLiteral("zcbtTable")), QStringLiteral("DB_Users"));
        type(window->field(QStringLiteral("zcbtTableAction")), QStringLiteral("Delete"));
        const QString message = save(window);
        if (attempt == 0)
            EXPECT_EQ(message, QString());
        else
            EXPECT_TRUE(message.startsWith(QStringLiteral("Combination of User <"))
                && message.contains(QStringLiteral("already exists in the database.")))
                << message.toStdString();
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
    // One stored row with DB_Permission 1 shows two things: the refused second save wrote nothing,
    // and the permission tick started ticked.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DB_Table_Permissions p JOIN DB_Users u ON u.DB_User_ID = "
                                   "p.DB_User_ID WHERE u.DB_User_Name = 'dora' AND p.DB_Permission = 1")),
        1);
}

// Archive is typed where only listed table actions are accepted. The save must be refused by the
// list check, and no new action is offered.
TEST_P(AdministrationWindows, ATableActionNotInTheListIsRefusedNotOffered)
{
    addUser(QStringLiteral("erin"));
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmTablePermission"));
    ASSERT_NE(window, nullptr);
    type(window->field(QStringLiteral("zcbtUser")), QStringLiteral("erin"));
    type(window->field(QStringLiteral("zcbtTable")), QStringLiteral("DB_Users"));
    type(window->field(QStringLiteral("zcbtTableAction")), QStringLiteral("Archive"));
    EXPECT_EQ(save(window), QStringLiteral("Table Action should match an item in the list."));
    window->info()->setDataChanged(false);
}

// The table pickers of the permission windows show tables by the names shown everywhere else,
// take those names and the internal ones typed, and never offer to add a table.
TEST_P(AdministrationWindows, TablePickersTakeTheShownNamesAndOfferNoNewTable)
{
    // The id is read by the internal name with the underscore; the shown name and the typed
    // internal name must both resolve to it.
    const int itemActions
        = idOf(QStringLiteral("SELECT DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = 'Item_Actions'"));
    ASSERT_GT(itemActions, 0);
    DeclaredRecordWindow* record = openNew(QStringLiteral("frmTablePermission"));
    ASSERT_NE(record, nullptr);
    DeclaredSearchWindow* search = openSearch(QStringLiteral("frmTablePermissions"));
    ASSERT_NE(search, nullptr);
    // The record window's table picker and the search window's second criterion are held to the
    // same checks.
    const struct {
        QWidget* window;
        zFieldBase* picker;
    } pickers[] = { { record, record->field(QStringLiteral("zcbtTable")) }, { search, search->criteria().at(1) } };
    for (const auto& p : pickers) {
        // Each failure below carries the window's object name, so the record case and the search
        // case can be told apart.
        SCOPED_TRACE(p.window->objectName().toStdString());
        ASSERT_NE(p.picker, nullptr);
        // Typing goes to the active window.
        QApplication::setActiveWindow(p.window);
        // The rows come from the combo box inside the picker. The shown name with a space must be
        // listed and the internal name with the underscore must not.
        auto* box = qobject_cast<QComboBox*>(p.picker->inputBox());
        ASSERT_NE(box, nullptr);
        QStringList listed;
        for (int row = 0; row < box->count(); ++row)
            listed << box->itemText(row);
        EXPECT_TRUE(listed.contains(QStringLiteral("Item Actions"))) << listed.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(listed.contains(QStringLiteral("Item_Actions")));
        auto* button = p.picker->findChild<QPushButton*>(QStringLiteral("btnButton"));
        // A picker with no add button passes, and so does one whose button is hidden.
        EXPECT_TRUE(button == nullptr || !button->isVisible()) << "the picker offers to add a table";
        // The value is cleared before each spelling, so a value left from the previous spelling
        // cannot make the check pass. item_actions matches no listed row, so its value can only
        // come from the lookup of the typed internal name.
        for (const char* typed : { "Item Actions", "item_actions" }) {
            p.picker->setValue(QVariant());
            type(p.picker, QString::fromLatin1(typed));
            EXPECT_EQ(p.picker->Value().toInt(), itemActions) << typed;
        }
    }
    // Back on the record window, a table name that matches nothing is typed with a valid user and
    // action, so the table check is the only rule that can refuse.
    QApplication::setActiveWindow(record);
    type(record->field(QStringLiteral("zcbtUser")), UserName());
    type(record->field(QStringLiteral("zcbtTable")), QStringLiteral("Loot Room"));
    type(record->field(QStringLiteral("zcbtTableAction")), QStringLiteral("Delete"));
    EXPECT_EQ(save(record), QStringLiteral("Table should match an item in the list."));
    // Only one recorded box, the refusal itself, is allowed; a second box would be a question
    // after it.
    EXPECT_EQ(Prompts().boxes.size(), 1u) << "a question followed the refusal";
    record->info()->setDataChanged(false);
}

// A picker in error draws its own text in red; the list it drops down reads in the normal colour.
TEST_P(AdministrationWindows, APickersListIsNotDrawnInTheErrorColour)
{
    // frank exists and nobody does not, so typing nobody puts the user picker in error.
    addUser(QStringLiteral("frank"));
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmTablePermission"));
    ASSERT_NE(window, nullptr);
    zFieldBase* user = window->field(QStringLiteral("zcbtUser"));
    type(user, QStringLiteral("nobody"));
    // Without a picker in error the colour checks below would prove nothing, so the test stops
    // here when there is none.
    ASSERT_FALSE(user->FieldError().isEmpty());
    auto* box = qobject_cast<QComboBox*>(user->inputBox());
    ASSERT_NE(box, nullptr);
    // Pure red text in the closed box is the error colour that the dropped-down list must not take
    // on.
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 0, 0)) << "the error shows in the box";
    // Showing the popup and processing events lets the list view lay itself out and paint before
    // it is grabbed.
    box->showPopup();
    QApplication::processEvents();
    const QImage list = box->view()->grab().toImage();
    // Pixels are counted by thresholds, not exact colours, since anti-aliased text blends into the
    // background. A pixel counts as red when red is above 160 and green and blue are below 90, and
    // as dark when all three channels are below 90. So (200, 40, 40) is red, (30, 30, 30) is dark
    // and (120, 60, 60) is neither.
    int red = 0;
    int dark = 0;
    for (int y = 0; y < list.height(); ++y) {
        for (int x = 0; x < list.width(); ++x) {
            const QColor pixel = list.pixelColor(x, y);
            red += pixel.red() > 160 && pixel.green() < 90 && pixel.blue() < 90;
            dark += pixel.red() < 90 && pixel.green() < 90 && pixel.blue() < 90;
        }
    }
    box->hidePopup();
    EXPECT_EQ(red, 0);
    // At least one dark pixel shows that entries were drawn, so a list that drew nothing cannot
    // pass the red count of zero.
    EXPECT_GT(dark, 0) << "no entry was drawn";
    window->info()->setDataChanged(false);
}

// A search opened without Populate has an empty grid. Its SQL names only the procedure until a
// criterion gets a value, and the bare form keeps a trailing space.
TEST_P(AdministrationWindows, SearchesQueryNothingUntilPopulatedAndSendOnlyChosenCriteria)
{
    DeclaredSearchWindow* search = openSearch(QStringLiteral("frmTablePermissions"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->grid()->CountItems(), 0);
    EXPECT_EQ(search->GetSearchSQL(), QStringLiteral("EXEC usp_DB_Search_DB_Table_Permissions_All "));
    const int remove
        = idOf(QStringLiteral("SELECT DB_Table_Action_ID FROM DB_Table_Actions WHERE DB_Table_Action_Name = 'Delete'"));
    // Typing Delete into the third criterion adds only that parameter, and it sends the table
    // action's id rather than its name.
    type(search->criteria().at(2), QStringLiteral("Delete"));
    EXPECT_EQ(search->GetSearchSQL(),
        QStringLiteral("EXEC usp_DB_Search_DB_Table_Permissions_All @DB_Table_Action_ID = %1").arg(remove));

    DeclaredSearchWindow* users = openSearch(QStringLiteral("frmUsers"));
    ASSERT_NE(users, nullptr);
    // The user name criterion is sent as a quoted literal with its quote doubled and its % kept,
    // so O'Neil% becomes 'O''Neil%'.
    type(users->criteria().at(0), QStringLiteral("O'Neil%"));
    EXPECT_EQ(users->GetSearchSQL(), QStringLiteral("EXEC usp_DB_Search_DB_Users_All @DB_User_Name = 'O''Neil%'"));
}

// A mis-click in Users cannot remove the room's administration: the first row after Populate (the
// schema owner's on the server, the embedded database's first and only administrator), already
// selected, is refused with a plain sentence before anything is asked, and so is a selection that
// holds every system administrator. Other rows are still offered for deletion.
TEST_P(AdministrationWindows, TheOwnersRowAndTheLastAdministratorAreRefusedBeforeTheQuestion)
{
    // server decides which refusal the first row gets: the schema owner's sentence on PostgreSQL,
    // the last-administrator sentence on the embedded file.
    const bool server = GetParam() == Engine::PostgreSQL;
    const QString owner = UserName();
    DeclaredSearchWindow* users = openSearch(QStringLiteral("frmUsers"));
    ASSERT_NE(users, nullptr);
    // Populate fills the grid and leaves the row with the lowest DB_User_ID selected; that row is
    // what the first delete attempt targets.
    click(users, "btnPopulate");
    ASSERT_GE(users->grid()->CountItems(), 1);
    EXPECT_EQ(users->grid()->SelectedItemID(), idOf(QStringLiteral("SELECT MIN(DB_User_ID) FROM DB_Users")));
    const QString lastAdministrator = QStringLiteral(
        "The last system administrator cannot be deleted: make another user a system administrator first.");
    const QString ownersRow = QStringLiteral("The user <%1> is the schema owner and cannot be deleted.").arg(owner);
    // Clears the recorded prompts, answers No to any question so nothing is deleted, presses
    // Delete and returns the text of each box shown. A refusal yields its sentence, and a delete
    // that is allowed yields the question instead.
    const auto deleteSelected = [users] {
        Prompts().clear();
        Prompts().answer(MsgBox::No);
        click(users, "btnDelete");
        QStringList shown;
        for (const PromptRecorder::Box& box : Prompts().boxes)
            shown << box.text;
        return shown;
    };
    // The user count is kept so the test can later show that none of the refused or declined
    // deletes removed a row.
    const int rows = idOf(QStringLiteral("SELECT COUNT(*) FROM DB_Users"));
    EXPECT_EQ(deleteSelected(), QStringList { server ? ownersRow : lastAdministrator });

    // With a second administrator the owner's row is still kept on the server; on the embedded
    // database it is offered (and not deleted: the answer is No). Both administrators at once are not.
    const int deputy
        = insert(QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Last_Name, DB_First_Name, "
                                "DB_Sys_Admin) VALUES ('deputy', 'Deputy', 'Dana', 1) RETURNING DB_User_ID"));
    // Populating again brings the deputy's newly inserted row into the grid.
    click(users, "btnPopulate");
    QTableView* view = users->grid()->listView();
    // Clears the selection, then selects each row whose first column holds one of the names. Each
    // call therefore sets the whole selection, and names not in the grid are ignored.
    const auto select = [users, view](const QStringList& names) {
        view->clearSelection();
        for (int row = 0; row < users->grid()->CountItems(); ++row) {
            if (names.contains(view->model()->index(row, 0).data().toString()))
                view->selectionModel()->select(
                    view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    };
    select({ owner });
    EXPECT_EQ(deleteSelected(),
        QStringList { server ? ownersRow : QStringLiteral("Are you sure you want to delete User <%1>?").arg(owner) });
    // Selecting both administrators would leave none. On the embedded file that is refused as the
    // last administrator; on the server the owner's row is refused first.
    select({ owner, QStringLiteral("deputy") });
    EXPECT_EQ(deleteSelected(), QStringList { server ? ownersRow : lastAdministrator });
    // rows + 1 counts the deputy added since, with no row gone.
    EXPECT_EQ(idOf(QStringLiteral("SELECT COUNT(*) FROM DB_Users")), rows + 1);

    // The deputy alone may go: another administrator is left.
    select({ QStringLiteral("deputy") });
    Prompts().clear();
    // This time the answer is Yes, so the delete goes through and the deputy's row must be gone.
    Prompts().answer(MsgBox::Yes);
    click(users, "btnDelete");
    EXPECT_EQ(idOf(QStringLiteral("SELECT COUNT(*) FROM DB_Users WHERE DB_User_ID = %1").arg(deputy)), 0);
}

// A room keeps an administrator, whoever unticks Sys Admin: the Users window refuses the last
// administrator's untick in a plain sentence and writes nothing; with a second administrator the
// untick is saved. The server refuses the same to an administrator's own session (as psql opens
// one), and the embedded file to any connection of the program.
TEST_P(AdministrationWindows, TheLastAdministratorKeepsSysAdmin)
{
    // The window shows this sentence followed by a full stop. Statements sent past the window are
    // checked with contains instead, since their refusal holds the sentence inside longer text.
    const QString refusal = QStringLiteral(
        "The last system administrator cannot give up Sys Admin: make another user a system administrator first");
    // first is the lowest-numbered administrator, and the assertion below ensures it is the only
    // one, which the first refusal relies on.
    const int first = idOf(QStringLiteral("SELECT MIN(DB_User_ID) FROM DB_Users WHERE DB_Sys_Admin = 1"));
    ASSERT_EQ(idOf(QStringLiteral("SELECT COUNT(*) FROM DB_Users WHERE DB_Sys_Admin = 1")), 1);
    // Opens the user for editing, unticks Sys Admin and marks the record changed as a typed change
    // would. It returns save's message, then clears the flag so the window unloads whatever the
    // outcome.
    const auto untick = [this](int user) {
        DeclaredRecordWindow* window = openEdit(QStringLiteral("frmUser"), user);
        // EXPECT is used here because ASSERT cannot be used in a lambda that returns a QString. A
        // missing window returns a text that no check expects.
        EXPECT_NE(window, nullptr);
        if (!window)
            return QStringLiteral("no window");
        window->field(QStringLiteral("zchkSysAdmin"))->setValue(false);
        window->info()->setDataChanged(true);
        const QString said = save(window);
        window->info()->setDataChanged(false);
        UnloadWindow(window);
        return said;
    };
    // Reads one user's DB_Sys_Admin: 1 when ticked, 0 when not.
    const auto isAdmin = [this](int user) {
        return idOf(QStringLiteral("SELECT DB_Sys_Admin FROM DB_Users WHERE DB_User_ID = %1").arg(user));
    };
    EXPECT_EQ(untick(first), refusal + QLatin1Char('.'));
    EXPECT_EQ(isAdmin(first), 1);

    // With a second administrator either may give it up; the one left keeps it.
    const QString deputyName = QStringLiteral("deputy_%1").arg(QCoreApplication::applicationPid());
    // The true makes the deputy a system administrator, since its untick below is then accepted
    // with first still ticked.
    m_database->createLogin(deputyName, QStringLiteral("Deputy'1"), true);
    const int deputy
        = idOf(QStringLiteral("SELECT DB_User_ID FROM DB_Users WHERE DB_User_Name = '%1'").arg(deputyName));
    // With two administrators the deputy's untick is saved. first is then alone again, and its
    // untick is refused once more.
    EXPECT_EQ(untick(deputy), QString());
    EXPECT_EQ(isAdmin(deputy), 0);
    EXPECT_EQ(untick(first), refusal + QLatin1Char('.'));
    EXPECT_EQ(isAdmin(first), 1);

    // Past the window, as the deputy administrator: every administrator at once is refused, one of
    // two is not, and then the one left is refused.
    ASSERT_TRUE(
        Act_ExecuteSQL(QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 1 WHERE DB_User_ID = %1").arg(deputy)));
    // The embedded file uses this connection. On the server runAs goes through psql and leaves it
    // unused.
    const std::unique_ptr<DatabaseConnection> deputySession
        = m_database->connect(Credentials { false, deputyName, QStringLiteral("Deputy'1") });
    const auto asDeputy
        = [&](const QString& sql) { return runAs(deputyName, QStringLiteral("Deputy'1"), *deputySession, sql); };
    // An UPDATE with no WHERE would untick both at once. It is refused, and both keep the flag.
    EXPECT_TRUE(asDeputy(QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0")).contains(refusal));
    EXPECT_EQ(isAdmin(first), 1);
    EXPECT_EQ(isAdmin(deputy), 1);
    // Unticking first alone leaves the deputy, so it passes. The deputy is then the last
    // administrator, and its own untick is refused.
    EXPECT_EQ(
        asDeputy(QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0 WHERE DB_User_ID = %1").arg(first)), QString());
    EXPECT_TRUE(asDeputy(QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0 WHERE DB_User_ID = %1").arg(deputy))
                    .contains(refusal));
    EXPECT_EQ(isAdmin(deputy), 1);
    // Ticking first again is not refused, because it takes nothing away.
    EXPECT_EQ(
        asDeputy(QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 1 WHERE DB_User_ID = %1").arg(first)), QString());
}

// A room keeps an administrator who can log on, whatever administrators do: the last one who can
// renames her row away from her log-in in the Users window (refused before anything is written),
// past the window in her own session, by REPLACE INTO on the embedded file or an upsert on the
// server; and on the server two administrators untick each other in units that overlap (one is
// refused). After each, an administrator logs on; and on the embedded file its owner makes any
// log-in an administrator with --make-administrator whatever the room holds, as docs say.
TEST_P(AdministrationWindows, AnAdministratorWhoCanLogOnIsKeptWhateverAdministratorsDo)
{
    const bool server = GetParam() == Engine::PostgreSQL;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString deputyName = QStringLiteral("deputy_") + pid;
    const QString secondName = QStringLiteral("second_") + pid;
    // The deputy log-in is created as an administrator, and then every other user loses Sys Admin.
    m_database->createLogin(deputyName, QStringLiteral("Deputy'1"), true);
    const int deputy
        = idOf(QStringLiteral("SELECT DB_User_ID FROM DB_Users WHERE DB_User_Name = '%1'").arg(deputyName));
    // The deputy becomes the only administrator who can log on.
    owner().executeStatement(QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0 WHERE DB_User_ID <> %1").arg(deputy));
    // Counts the administrators who can log on. On the server a user row must join a role named by
    // its lower-cased user name with rolcanlogin set; on the embedded file it must join DB_Logins
    // by exact name. After the step above the count is 1: the deputy.
    const QString canLogOn = server
        ? QStringLiteral("SELECT COUNT(*) FROM DB_Users u JOIN pg_roles r ON r.rolname = lower(u.DB_User_Name::text) "
                         "WHERE u.DB_Sys_Admin = 1 AND r.rolcanlogin")
        : QStringLiteral("SELECT COUNT(*) FROM DB_Users u JOIN DB_Logins l ON l.Login_Name = u.DB_User_Name "
                         "WHERE u.DB_Sys_Admin = 1");
    const std::unique_ptr<DatabaseConnection> deputySession
        = m_database->connect(Credentials { false, deputyName, QStringLiteral("Deputy'1") });
    const auto asDeputy
        = [&](const QString& sql) { return runAs(deputyName, QStringLiteral("Deputy'1"), *deputySession, sql); };
    const QString renamed = QStringLiteral(
        "The last system administrator who can log on cannot be renamed: make another user a system administrator "
        "first");

    // The Users window says so before anything is written.
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmUser"), deputy);
    ASSERT_NE(window, nullptr);
    // Appending x renames the deputy's row away from its log-in, which would leave no
    // administrator who can log on.
    type(window->field(QStringLiteral("ztxtSysName")), deputyName + QStringLiteral("x"));
    EXPECT_EQ(save(window), renamed + QLatin1Char('.'));
    window->info()->setDataChanged(false);
    UnloadWindow(window);
    // The count is still 1, because the refusal came before anything was written.
    EXPECT_EQ(idOf(canLogOn), 1);

    // Past the window: a rename, a replacement of the row.
    const struct {
        const char* what;
        QString sql;
    } steps[] = {
        { "a rename",
            QStringLiteral("UPDATE DB_Users SET DB_User_Name = '%1x' WHERE DB_User_ID = %2")
                .arg(deputyName)
                .arg(deputy) },
        { "a replacement keeping Sys Admin",
            server ? QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Sys_Admin) VALUES ('%1', 1) ON CONFLICT "
                                    "(DB_User_Name) DO UPDATE SET DB_User_Name = EXCLUDED.DB_User_Name || 'x'")
                         .arg(deputyName)
                   : QStringLiteral("REPLACE INTO DB_Users (DB_User_ID, DB_User_Name, DB_Last_Name, DB_First_Name, "
                                    "DB_Sys_Admin) VALUES (%1, '%2x', 'Deputy', 'Dana', 1)")
                         .arg(deputy)
                         .arg(deputyName) },
        { "a replacement without Sys Admin",
            server ? QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Sys_Admin) VALUES ('%1', 0) ON CONFLICT "
                                    "(DB_User_Name) DO UPDATE SET DB_Sys_Admin = EXCLUDED.DB_Sys_Admin")
                         .arg(deputyName)
                   : QStringLiteral("REPLACE INTO DB_Users (DB_User_ID, DB_User_Name, DB_Last_Name, DB_First_Name, "
                                    "DB_Sys_Admin) VALUES (%1, '%2', 'Deputy', 'Dana', 0)")
                         .arg(deputy)
                         .arg(deputyName) },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const QString said = asDeputy(step.sql);
        // After each step the deputy's own name must still carry Sys Admin, and the count of
        // administrators who can log on must be unchanged.
        EXPECT_TRUE(said.contains(QStringLiteral("The last system administrator"))) << said.toStdString();
        EXPECT_EQ(idOf(canLogOn), 1);
        EXPECT_EQ(idOf(QStringLiteral("SELECT COUNT(*) FROM DB_Users WHERE DB_User_Name = '%1' AND DB_Sys_Admin = 1")
                           .arg(deputyName)),
            1);
    }
    // The administrator still logs on.
    EXPECT_NO_THROW(m_database->connect(Credentials { false, deputyName, QStringLiteral("Deputy'1") }));

    // Overlapping units are checked only on the server. One psql session holds a transaction open
    // while a second psql process runs its own update.
    if (server) {
        // Two administrators untick each other in units that overlap: the second waits for the
        // first and, judged by what the first left, is refused.
        m_database->createLogin(secondName, QStringLiteral("Second'1"), true);
        const int second
            = idOf(QStringLiteral("SELECT DB_User_ID FROM DB_Users WHERE DB_User_Name = '%1'").arg(secondName));
        // The deputy's session begins a transaction and unticks second inside it without
        // committing.
        const PsqlSession first(m_database->target().databaseName, deputyName.toLower(), QStringLiteral("Deputy'1"));
        ASSERT_EQ(first.failure(), QString());
        ASSERT_EQ(first.run(QStringLiteral("BEGIN")), QString());
        ASSERT_EQ(first.run(QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0 WHERE DB_User_ID = %1").arg(second)),
            QString());
        // second's update runs in a separate psql process. Its password is in PGPASSWORD, output
        // and errors are merged so the refusal can be read, and ON_ERROR_STOP makes a refused
        // statement end psql with a non-zero exit code.
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("Second'1"));
        other.setProcessEnvironment(environment);
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QStringLiteral("psql"),
            { QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), qEnvironmentVariable("PGPORT"),
                QStringLiteral("-U"), secondName.toLower(), QStringLiteral("-d"), m_database->target().databaseName,
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0 WHERE DB_User_ID = %1").arg(deputy) });
        ASSERT_TRUE(other.waitForStarted());
        // The other unit waits for the first's.
        EXPECT_FALSE(other.waitForFinished(1500));
        // Once the first unit commits, second's flag is off, so the waiting update is judged
        // against that state and refused.
        ASSERT_EQ(first.run(QStringLiteral("COMMIT")), QString());
        ASSERT_TRUE(WaitUntilEnded(other));
        EXPECT_NE(other.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(other.readAll()).contains(QStringLiteral("The last system administrator")));
        EXPECT_EQ(idOf(canLogOn), 1);
        // The owner gives the right back with psql, as docs/ADMINISTRATION.md says.
        owner().executeStatement(
            QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 1 WHERE DB_User_Name = '%1'").arg(secondName));
        // The owner's direct update ticks second again, which gives two administrators who can log
        // on.
        EXPECT_EQ(idOf(canLogOn), 2);
        // The role is dropped with a cluster-wide statement because it belongs to the cluster
        // rather than to the test database.
        ClusterExec({ QStringLiteral("DROP ROLE IF EXISTS %1").arg(secondName.toLower()) });
    } else {
        // The file's owner makes any log-in of the file an administrator, whatever the room holds,
        // adding its user row when it has none.
        owner().executeStatement(
            QStringLiteral("INSERT INTO DB_Logins (Login_Name, Password_Hash, OS_Account) VALUES (?, NULL, 0)"),
            { secondName });
        // The log-in was just added with no user row, and after the call it is the second
        // administrator who can log on.
        EXPECT_NO_THROW(RestoreEmbeddedAdministrator(m_database->target(), secondName));
        EXPECT_EQ(idOf(canLogOn), 2);
    }
}

// Both options windows are opened on an existing row: User Options on the highest DB_User_ID and
// Database Options on the lowest option row. Neither may show New or the Move buttons, and each
// locks its key field.
TEST_P(AdministrationWindows, OptionsWindowsOfferNeitherNewNorMove)
{
    // The descending order puts the highest user id in the first row, which is the row idOf reads.
    const int me = idOf(QStringLiteral("SELECT DB_User_ID FROM DB_Users ORDER BY DB_User_ID DESC"));
    const int options = idOf(QStringLiteral("SELECT MIN(DB_App_Option_ID) FROM DB_App_Options"));
    const struct {
        const char* window;
        int identity;
        const char* locked;
        const char* caption;
    } cases[] = { { "frmUserInfo", me, "ztxtSysName", "User Options" },
        { "frmDBOptions", options, "ztxtCode", "Database Options" } };
    for (const auto& c : cases) {
        DeclaredRecordWindow* window = openEdit(QString::fromLatin1(c.window), c.identity);
        ASSERT_NE(window, nullptr) << c.window;
        EXPECT_EQ(window->info()->FormCaption(), QString::fromLatin1(c.caption));
        // findChild must find each button; the check is on whether it is visible, not on whether
        // it exists.
        for (const char* name : { "btnNew", "btnMove0", "btnMove1" })
            EXPECT_FALSE(window->buttons()->findChild<QPushButton*>(QString::fromLatin1(name))->isVisible())
                << c.window << name;
        EXPECT_TRUE(window->field(QString::fromLatin1(c.locked))->Locked()) << c.window;
        UnloadWindow(window);
    }
}

// The setting is forced off, the box is clicked as a mouse would click it, and after saving the
// stored setting must read on. The box and DB_Prompt_Database_Switch are the same value.
TEST_P(AdministrationWindows, TheUsersOwnPromptBoxIsTheSettingTheSwitchReads)
{
    ASSERT_TRUE(Act_SaveSettingDB(QStringLiteral("DB_Prompt_Database_Switch"), false));
    // The row whose name SUSER_NAME() returns is the current log-in's own user row.
    const int me = idOf(QStringLiteral("SELECT DB_User_ID FROM DB_Users WHERE DB_User_Name = SUSER_NAME()"));
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmUserInfo"), me);
    ASSERT_NE(window, nullptr);
    zFieldBase* prompt = window->field(QStringLiteral("zchkPromptDatabaseSwitch"));
    EXPECT_FALSE(prompt->Value().toBool());
    // The click lands 5 pixels in from the left and halfway down the box, so the tick changes as
    // it would for a user's click.
    QTest::mouseClick(prompt->inputBox(), Qt::LeftButton, {}, QPoint(5, prompt->inputBox()->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(save(window), QString());
    QVariant setting;
    ASSERT_TRUE(Act_GetSettingDB(QStringLiteral("DB_Prompt_Database_Switch"), setting));
    EXPECT_TRUE(setting.toBool());
}

// Both options windows: the default state's list follows the default country; another country
// clears a state that is not one of its own, and a pair stored so elsewhere is shown and refused,
// naming both.
TEST_P(AdministrationWindows, TheDefaultStateFollowsTheDefaultCountry)
{
    const int me = idOf(QStringLiteral("SELECT DB_User_ID FROM DB_Users WHERE DB_User_Name = SUSER_NAME()"));
    const int options = idOf(QStringLiteral("SELECT MIN(DB_App_Option_ID) FROM DB_App_Options"));
    const int us = idOf(QStringLiteral("SELECT Country_ID FROM Countries WHERE Country_Code_2 = 'US'"));
    const int canada = idOf(QStringLiteral("SELECT Country_ID FROM Countries WHERE Country_Code_2 = 'CA'"));
    const int illinois
        = idOf(QStringLiteral("SELECT State_ID FROM States WHERE State_Name = 'Illinois' AND Country_ID = %1").arg(us));
    const int canadianStates = idOf(QStringLiteral("SELECT COUNT(*) FROM States WHERE Country_ID = %1").arg(canada));
    // The test needs an Illinois row under the US and at least one Canadian state, and it stops
    // when the reference data lacks either.
    ASSERT_GT(canadianStates, 0);
    ASSERT_GT(illinois, 0);
    const struct {
        const char* window;
        int identity;
        const char* countryColumn;
        const char* stateColumn;
        const char* table;
        const char* key;
    } cases[]
        = { { "frmUserInfo", me, "DB_User_Default_Country_ID", "DB_User_Default_State_ID", "DB_Users", "DB_User_ID" },
              { "frmDBOptions", options, "DB_Default_Country_ID", "DB_Default_State_ID", "DB_App_Options",
                  "DB_App_Option_ID" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // COALESCE turns a NULL stored state into 0, so no stored state reads as 0.
        const QString storedState = QStringLiteral("SELECT COALESCE(%1, 0) FROM %2 WHERE %3 = %4")
                                        .arg(QLatin1String(c.stateColumn), QLatin1String(c.table), QLatin1String(c.key))
                                        .arg(c.identity);
        DeclaredRecordWindow* window = openEdit(QString::fromLatin1(c.window), c.identity);
        ASSERT_NE(window, nullptr);
        auto* state = qobject_cast<zComboBoxText*>(window->field(QStringLiteral("zcbtState")));
        ASSERT_NE(state, nullptr);
        // The country is chosen before the state, so the list holds that country's states and
        // Illinois resolves to the US row.
        type(window->field(QStringLiteral("zcbtCountry")), QStringLiteral("United States"));
        type(state, QStringLiteral("Illinois"));
        ASSERT_EQ(state->Value().toInt(), illinois);
        // Switching to Canada clears Illinois: the value becomes -1, the text empty, and the list
        // only Canada's states. Saving then stores no state.
        type(window->field(QStringLiteral("zcbtCountry")), QStringLiteral("Canada"));
        EXPECT_EQ(state->Value().toInt(), -1);
        EXPECT_EQ(state->Text(), QString());
        EXPECT_EQ(state->ListCount(), canadianStates) << "Canada's states only";
        EXPECT_EQ(save(window), QString());
        EXPECT_EQ(idOf(storedState), 0);
        UnloadWindow(window);
        QApplication::processEvents();

        // Canada and Illinois are written together straight to the table, a pair the window itself
        // would not store. When reopened, the window shows the pair as stored.
        owner().executeStatement(QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5 WHERE %6 = %7")
                                     .arg(QLatin1String(c.table), QLatin1String(c.countryColumn))
                                     .arg(canada)
                                     .arg(QLatin1String(c.stateColumn))
                                     .arg(illinois)
                                     .arg(QLatin1String(c.key))
                                     .arg(c.identity));
        window = openEdit(QString::fromLatin1(c.window), c.identity);
        ASSERT_NE(window, nullptr);
        state = qobject_cast<zComboBoxText*>(window->field(QStringLiteral("zcbtState")));
        EXPECT_EQ(state->Value().toInt(), illinois) << "shown as stored";
        // An unrelated edit to the city is saved against the stored pair. The save is refused,
        // naming both, and the stored state stays Illinois.
        type(window->field(QStringLiteral("ztxtCity")), QStringLiteral("Ottawa"));
        EXPECT_EQ(save(window), QStringLiteral("Default State <Illinois> is not a state of Default Country <Canada>."));
        EXPECT_EQ(idOf(storedState), illinois);
        window->info()->setDataChanged(false);
        UnloadWindow(window);
        QApplication::processEvents();
    }
}

// The swatch's background follows the RGB number: 255 fills only the lowest byte, and the test
// expects that to read as pure red.
TEST_P(AdministrationWindows, TheColourPreviewFollowsTheNumberAndKeepsItsColourForBadValues)
{
    const int options = idOf(QStringLiteral("SELECT MIN(DB_App_Option_ID) FROM DB_App_Options"));
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmDBOptions"), options);
    ASSERT_NE(window, nullptr);
    auto* swatch = window->findChild<QLabel*>(QStringLiteral("lblColor"));
    ASSERT_NE(swatch, nullptr);
    zFieldBase* number = window->field(QStringLiteral("znumRGB"));
    type(number, QStringLiteral("255"));
    EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(255, 0, 0));
    // One more than the largest colour cannot be typed; a stored one can still arrive.
    number->setValue(16777216);
    QApplication::processEvents();
    EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(255, 0, 0)) << "out of range leaves the preview";
    // An empty value returns the swatch to the window's own background colour.
    number->setValue(QVariant());
    QApplication::processEvents();
    EXPECT_EQ(swatch->palette().color(QPalette::Window), window->palette().color(QPalette::Window));
    window->info()->setDataChanged(false);
}

TEST_P(AdministrationWindows, FileUpdatesConvertFoldersAndReadLocalFiles)
{
    // A temporary folder holds a one-byte file with the program file's name, and that name is
    // registered in DB_File_Names as a program file, so Get has a local file to read.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dir = QDir::toNativeSeparators(folder.path());
    QFile file(folder.filePath(QStringLiteral("Bramblecot.exe")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    insert(QStringLiteral("INSERT INTO DB_File_Names (DB_File_Name, DB_Program_File) VALUES ('Bramblecot.exe', 1) "
                          "RETURNING DB_File_Name_ID"));

    DeclaredRecordWindow* window = openNew(QStringLiteral("frmFileUpdate"));
    ASSERT_NE(window, nullptr);
    type(window->field(QStringLiteral("zcbtFile")), QStringLiteral("Bramblecot.exe"));
    // A folder given as an address with a scheme is refused with a message and never read.
    type(window->field(QStringLiteral("ztxtFolder(0)")), QStringLiteral("http://example.invalid/files"));
    Prompts().clear();
    click(window, "btnGet");
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("Not supported. Cannot get file info from the Internet."));

    // A local folder whose name merely starts like a scheme is local.
    type(window->field(QStringLiteral("ztxtFolder(0)")), dir + QStringLiteral("/httpdocs"));
    Prompts().clear();
    click(window, "btnGet");
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("File <%1/httpdocs/Bramblecot.exe> does not exists.").arg(dir));

    // With the folder itself, Get shows no message, fills the date and time from the file and
    // leaves the version empty. The one-byte file carries no version.
    type(window->field(QStringLiteral("ztxtFolder(0)")), dir + QStringLiteral("/"));
    Prompts().clear();
    click(window, "btnGet");
    EXPECT_TRUE(Prompts().boxes.empty());
    EXPECT_EQ(window->field(QStringLiteral("ztxtFileVersion"))->Text(), QString());
    EXPECT_TRUE(window->field(QStringLiteral("zdatDateTime"))->Value().toDateTime().isValid());

    // The client folder holds a quote. The query matches it with the quote doubled in its literal,
    // and reopening the record shows it exactly as typed.
    type(window->field(QStringLiteral("ztxtFolder(1)")), QStringLiteral("C:\\Program Files\\It's here"));
    EXPECT_EQ(save(window), QString());
    // MAX picks the newest update id, which is the record just saved.
    const int saved = idOf(QStringLiteral("SELECT MAX(DB_File_Update_ID) FROM DB_File_Updates"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DB_File_Updates u JOIN DB_Folders f ON f.DB_Folder_ID = "
                                   "u.Client_DB_Folder_ID WHERE f.DB_Folder_Name = 'C:\\Program Files\\It''s here'")),
        1);
    UnloadWindow(window);

    // Reopening must show both folders as typed, with the first keeping its trailing separator.
    DeclaredRecordWindow* again = openEdit(QStringLiteral("frmFileUpdate"), saved);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->field(QStringLiteral("ztxtFolder(1)"))->Text(), QStringLiteral("C:\\Program Files\\It's here"));
    EXPECT_EQ(again->field(QStringLiteral("ztxtFolder(0)"))->Text(), dir + QStringLiteral("/"));
}

// Every test above runs once for each engine that TestEngines returns, and each run is named by
// EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, AdministrationWindows, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
