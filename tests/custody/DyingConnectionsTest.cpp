// A save whose connection dies is told as the server recorded its unit. The faults a real network
// and a real disk give: the connection cut just after the COMMIT went out while the server still
// commits (a disk that stalls; here a deferred trigger that sleeps), a commit that is merely slow,
// a synchronous standby that stalls, and a connection that dies without a word from either side
// with the unit open. A commit the server is still doing is waited for, never ended by the program;
// a stored change is never told "nothing was saved", and a save the box tells to repeat never
// stores twice. And what such a connection holds on the server ends within the bound the program
// sets for its sessions.

#include "WrittenOnceFixture.h"

#include "administration/Administration.h"
#include "core/Settings.h"
#include "core/WriteOnce.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "list_controls/zComboBoxText.h"
#include "list_controls/zListView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QThread>

namespace {

using namespace written_once;

class DyingConnections : public LostCommitAnswers {
protected:
    void SetUp() override
    {
        LostCommitAnswers::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        clerkLogin = DBConnection()->loginName();
        // A commit of the program's saves (their unit declares a token) takes as long as the test
        // says: a deferred trigger sleeps in it, as a disk that stalls holds a commit.
        commitTakes(0);
        for (const char* table : slowTables)
            m_owner->executeStatement(
                QStringLiteral("CREATE CONSTRAINT TRIGGER test_slow_commit AFTER INSERT OR UPDATE OR DELETE "
                               "ON %1 DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE "
                               "FUNCTION test_slow_commit()")
                    .arg(QString::fromLatin1(table)));
        // A log-in that acts as the schema owner: a member of its role, logged on with a password
        // through the relay, as the owner's own account cannot be over the network.
        ownerLogin = QStringLiteral("dying_owner_%1").arg(QCoreApplication::applicationPid());
        m_owner->executeStatement(QStringLiteral("DROP ROLE IF EXISTS %1").arg(ownerLogin));
        m_owner->executeStatement(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Owner''1' IN ROLE %2")
                                      .arg(ownerLogin, m_owner->loginName()));
    }
    void TearDown() override
    {
        if (m_owner) {
            for (const char* table : slowTables)
                m_owner->executeStatement(
                    QStringLiteral("DROP TRIGGER IF EXISTS test_slow_commit ON %1").arg(QString::fromLatin1(table)));
        }
        LostCommitAnswers::TearDown();
        ClusterExec({ QStringLiteral("DROP ROLE IF EXISTS %1").arg(ownerLogin) });
    }

    void commitTakes(double seconds)
    {
        m_owner->executeStatement(
            QStringLiteral("CREATE OR REPLACE FUNCTION test_slow_commit() RETURNS trigger LANGUAGE plpgsql AS $$ "
                           "BEGIN IF COALESCE(current_setting('bramblecot.save_token', true), '') <> '' THEN "
                           "PERFORM pg_sleep(%1); END IF; RETURN NULL; END $$")
                .arg(seconds));
    }

    // The tables whose commits the test makes slow.
    static constexpr const char* slowTables[]
        = { "Locations", "Item_Actions", "Crime_Classes", "DB_Users", "DB_User_Settings" };
    QString clerkLogin;
    QString ownerLogin;
};

// The faults, each for a new record and an edit, of a plain window (a location) and a keyed one (an
// item action), the program logged on as a clerk and as the owner.
TEST_P(DyingConnections, ASaveWhoseConnectionDiesIsToldAsTheServerRecordedIt)
{
    enum class Fault {
        SlowCommit = 0, // cut just after the COMMIT went out; the server commits 2 s later
        LongCommit = 1, // the same, the commit taking 30 s: the server's record is waited on
        SlowAnswer = 2, // a commit of 30 s on a sound connection: its answer is waited for
        LongerThanTheWait = 3, // cut, the commit taking 120 s, longer than the program waits
        DeadBeforeCommit = 4, // nothing goes through from the COMMIT on, the unit open
        DeadAfterCommit = 5, // the COMMIT goes through, then nothing more in either way
    };
    struct Kind {
        const char* name;
        const char* window;
        const char* table;
        const char* column; // the text column the clerk writes
        bool edit;
    };
    const Kind newLocation { "a new location", "frmLocation", "Locations", "Location_Name", false };
    const Kind newAction { "a new item action", "frmItemAction", "Item_Actions", "Item_Action_Description", false };
    const Kind locationEdit { "a location's edit", "frmLocation", "Locations", "Location_Name", true };
    const Kind actionEdit { "an item action's edit", "frmItemAction", "Item_Actions", "Item_Action_Description", true };
    struct Cell {
        const Kind* kind;
        Fault fault;
    };
    std::vector<Cell> cells;
    for (const Kind* kind : { &newLocation, &newAction, &locationEdit, &actionEdit }) {
        cells.push_back({ kind, Fault::SlowCommit });
        cells.push_back({ kind, Fault::DeadBeforeCommit });
    }
    cells.push_back({ &newAction, Fault::LongCommit });
    cells.push_back({ &locationEdit, Fault::LongCommit });
    cells.push_back({ &newLocation, Fault::SlowAnswer });
    cells.push_back({ &actionEdit, Fault::LongerThanTheWait });
    cells.push_back({ &newLocation, Fault::DeadAfterCommit });
    cells.push_back({ &actionEdit, Fault::DeadAfterCommit });

    static const char* const faults[]
        = { "a slow commit cut off", "a 30 s commit cut off", "a 30 s commit on a sound connection",
              "a commit longer than the wait", "dead with the unit open", "dead after COMMIT" };
    int serial = 0;
    for (const bool asOwner : { false, true }) {
        ASSERT_EQ(OpenConnection(1, false, asOwner ? ownerLogin : clerkLogin,
                      asOwner ? QStringLiteral("Owner'1") : QStringLiteral("Clerk'1")),
            QString());
        for (const Cell& cell : cells) {
            // A commit of two minutes, once: as the clerk.
            if (asOwner && cell.fault == Fault::LongerThanTheWait)
                continue;
            const Kind& kind = *cell.kind;
            SCOPED_TRACE(
                QStringLiteral("%1, %2, as %3")
                    .arg(QString::fromLatin1(kind.name), QString::fromLatin1(faults[static_cast<int>(cell.fault)]),
                        asOwner ? QStringLiteral("the owner") : QStringLiteral("a clerk"))
                    .toStdString());
            const QString table = QString::fromLatin1(kind.table);
            const QString column = QString::fromLatin1(kind.column);
            const QString text = QStringLiteral("Cage %1").arg(++serial);
            const bool locations = table == QLatin1String("Locations");
            DeclaredRecordWindow* window = nullptr;
            int edited = 0;
            if (kind.edit) {
                edited = locations
                    ? ownerCount(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) VALUES "
                                                "('Rack %1', 'R%1') RETURNING Location_ID")
                                     .arg(serial))
                    : actionRow(items[3], note, QStringLiteral("Counted"));
                window = openEdit(QString::fromLatin1(kind.window), edited);
                ASSERT_NE(window, nullptr);
                if (locations)
                    type(window->field(QStringLiteral("ztxtName")), text);
                else
                    window->field(QStringLiteral("zmemDescription"))->setValue(text);
                window->info()->setDataChanged(true);
            } else {
                window = openNew(QString::fromLatin1(kind.window));
                ASSERT_NE(window, nullptr);
                fillNamed(window, table, text);
            }
            // What the save stored: the rows of the table holding the text.
            const QString holding
                = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(table, column, SQLString(text));
            const QByteArray statement = QByteArray(kind.edit ? "UPDATE " : "INSERT INTO ") + kind.table;
            const bool dead = cell.fault == Fault::DeadBeforeCommit || cell.fault == Fault::DeadAfterCommit;
            static const double seconds[] = { 2, 30, 30, 120, 0, 0 };
            commitTakes(seconds[static_cast<int>(cell.fault)]);
            if (dead)
                relay->silenceAtCommitAfter(statement, cell.fault == Fault::DeadAfterCommit);
            else if (cell.fault != Fault::SlowAnswer)
                relay->cutAfterCommitPassed(statement);
            Prompts().clear();
            QElapsedTimer took;
            took.start();
            const QString first = save(window);
            // A COMMIT without an answer is given up a little after the server would have made it.
            if (dead) {
                EXPECT_LT(took.elapsed(), (DatabaseConnection::CommitAnswerSeconds + 8) * 1000);
            }
            commitTakes(0);
            expectNoEngineWords();
            if (cell.fault == Fault::LongerThanTheWait) {
                // In doubt while the server works at it, said so, and asked again at each save
                // until the server's record says committed: then told stored, stored once.
                EXPECT_TRUE(first.contains(QStringLiteral("the database is still at work on it")))
                    << first.toStdString();
                EXPECT_FALSE(first.contains(QStringLiteral("nothing was saved"))) << first.toStdString();
                EXPECT_EQ(ownerCount(holding), 0) << "told in doubt, yet the server had finished";
                QString again = first;
                for (int tries = 0; tries < 6 && !again.isEmpty(); ++tries) {
                    EXPECT_TRUE(again.contains(QStringLiteral("the database is still at work on it")))
                        << again.toStdString();
                    Prompts().clear();
                    again = save(window);
                }
                EXPECT_EQ(again, QString());
                expectNoEngineWords();
                EXPECT_EQ(ownerCount(holding), 1) << "stored once, once the server finished";
            } else if (cell.fault != Fault::DeadBeforeCommit) {
                EXPECT_EQ(first, QString()) << "found stored: nothing to report";
                EXPECT_EQ(ownerCount(holding), 1);
            } else {
                EXPECT_TRUE(
                    first.contains(QStringLiteral("The connection to the database was lost; nothing was saved.")))
                    << first.toStdString();
                // The box told the truth, now and later: the server ended the unit.
                EXPECT_EQ(ownerCount(holding), 0) << "told \"nothing was saved\", yet stored";
                QThread::msleep(300);
                EXPECT_EQ(ownerCount(holding), 0) << "told \"nothing was saved\", stored later";
                // Saved again, as the box says: stored once.
                Prompts().clear();
                EXPECT_EQ(save(window), QString());
                expectNoEngineWords();
                EXPECT_EQ(ownerCount(holding), 1) << "stored once after saving again";
            }
            if (kind.edit) {
                // The window goes on from its own stored change: a further edit is no other user's.
                EXPECT_EQ(window->info()->zID()->Value(), edited);
                window->info()->setDataChanged(true);
                Prompts().clear();
                EXPECT_EQ(save(window), QString());
            } else {
                EXPECT_EQ(ownerCount(QStringLiteral("SELECT COUNT(*) FROM DB_Change_Log WHERE DB_Table_Name = '%1' "
                                                    "AND DB_Operation = 'Insert' AND DB_New_Values LIKE %2")
                                         .arg(table, SQLString(QLatin1Char('%') + text + QLatin1Char('%')))),
                    1)
                    << "one insert of the record";
            }
            EXPECT_EQ(window->info()->Mode(), FormMode::Edit);
            window->info()->setDataChanged(false);
            UnloadWindow(window);
        }
    }
}

// A workstation's connection goes without a word while its unit holds a row (a network that
// drops, a laptop that sleeps): the server ends that unit, with its lock, within the bound the
// program sets for its sessions, and another clerk's save of the row then succeeds.
TEST_P(DyingConnections, ADeadConnectionsLockEndsWithinTheBound)
{
    ConnectionTarget through = m_database->target();
    through.server = relay->server();
    std::unique_ptr<DatabaseConnection> workstation;
    try {
        workstation = DatabaseConnection::open(through, Credentials { false, clerkLogin, QStringLiteral("Clerk'1") });
    } catch (const AppError& error) {
        FAIL() << error.description().toStdString();
    }
    const int rack = ownerCount(QStringLiteral(
        "INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Rack', 'RK') RETURNING Location_ID"));
    workstation->beginTransaction();
    workstation->executeStatement(
        QStringLiteral("UPDATE Locations SET Location_Name = 'Rack held' WHERE Location_ID = %1").arg(rack));
    relay->silenceOpenConnections();
    QElapsedTimer since;
    since.start();

    // The program's own connection, not through the relay, is the other clerk's.
    DBList()[0].Server = QStringLiteral("127.0.0.1:%1").arg(qEnvironmentVariable("PGPORT"));
    ASSERT_EQ(OpenConnection(1, false, clerkLogin, QStringLiteral("Clerk'1")), QString());
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmLocation"), rack);
    ASSERT_NE(window, nullptr);
    type(window->field(QStringLiteral("ztxtName")), QStringLiteral("Rack 2"));
    QString said;
    int tries = 0;
    const int bound = DatabaseConnection::IdleUnitSeconds + DatabaseConnection::LockWaitSeconds + 10;
    do {
        ++tries;
        said = save(window);
        // Each refused try has told the clerk who holds the row, in a box of its own.
        if (!said.isEmpty()) {
            EXPECT_TRUE(said.contains(QStringLiteral("The records are locked by"))) << said.toStdString();
        }
    } while (!said.isEmpty() && since.elapsed() < bound * 1000);
    EXPECT_EQ(said, QString()) << "still refused after " << since.elapsed() << " ms";
    EXPECT_GT(tries, 1) << "the dead connection held the row for a while";
    EXPECT_EQ(ownerText(QStringLiteral("SELECT Location_Name FROM Locations WHERE Location_ID = %1").arg(rack)),
        QStringLiteral("Rack 2"));
    window->info()->setDataChanged(false);
    UnloadWindow(window);
    workstation.reset();
}

// A new item action whose save is in doubt; meanwhile another clerk deletes it and stores an action
// of her own under its key. The window's next save knows its own record by the change log's entry of
// its save, not by the row that holds the key now: its action was stored, then deleted by her; hers
// is never taken for it, and No stores nothing.
TEST_P(DyingConnections, ARowAnotherClerkStoredUnderTheKeyIsHers)
{
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemAction"));
    ASSERT_NE(window, nullptr);
    fillAction(window);
    relay->loseCommitAnswerAfter("INSERT INTO Item_Actions", 1, true);
    Prompts().clear();
    const QString first = save(window);
    EXPECT_TRUE(first.contains(QStringLiteral("Whether it was stored could not be found out"))) << first.toStdString();
    const int mine = ownerCount(QStringLiteral("SELECT MAX(Item_Action_ID) FROM Item_Actions"));
    const QString key
        = ownerText(QStringLiteral("SELECT Item_Action_Key FROM Item_Actions WHERE Item_Action_ID = %1").arg(mine));
    ASSERT_FALSE(key.isEmpty());
    m_owner->executeStatement(QStringLiteral("DELETE FROM Item_Actions WHERE Item_Action_ID = %1").arg(mine));
    const int hers = ownerCount(QStringLiteral("INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, "
                                               "Performed_By_Employee_ID, Item_Action_Date_Time, "
                                               "Item_Action_Description, Item_Action_Key) VALUES (%1, %2, %3, "
                                               "'2026-04-04 10:00', 'Hers', %4) RETURNING Item_Action_ID")
                                    .arg(items[4])
                                    .arg(note)
                                    .arg(colleague)
                                    .arg(SQLString(key)));
    relay->setRefusing(false);
    const PromptRecorder::Box box = saveAnswering(window, MsgBox::No);
    expectNoEngineWords();
    EXPECT_TRUE(box.text.startsWith(
        QStringLiteral("Item Action <%1> was stored, then deleted by %2 on ").arg(mine).arg(m_owner->loginName())))
        << box.text.toStdString();
    EXPECT_EQ(box.title, QStringLiteral("Record Deleted"));
    EXPECT_NE(window->info()->zID()->Value(), hers);
    EXPECT_EQ(
        ownerText(
            QStringLiteral("SELECT Item_Action_Description FROM Item_Actions WHERE Item_Action_ID = %1").arg(hers)),
        QStringLiteral("Hers"));
    EXPECT_EQ(
        ownerCount(QStringLiteral("SELECT COUNT(*) FROM Item_Actions WHERE Item_Action_Description = 'Counted'")), 0);
    window->info()->setDataChanged(false);
    UnloadWindow(window);
}

// Every kind of write besides a custody record's save, under the faults of a save's table, through
// the windows the clerk uses: a location deleted from its search window (the Delete every grid and
// picker runs), a reference table's new row, an administrator's save of a user, and a setting (a
// unit of Act_CallProcedureTrans, as a grid's widths and a window's size are). Faults: the
// COMMIT's answer lost once the server made it; a commit of 2 s cut off as the COMMIT went out; the
// COMMIT never reaching the server; the answer lost and the server away until the clerk has been
// told. Logged on as a clerk, an administrator (both made as --add-user makes them) and the owner.
// The box and what the call returns match what the database holds, now and a moment later.
TEST_P(DyingConnections, EveryKindOfWriteIsToldAsTheServerRecordedIt)
{
    enum class Kind { GridDelete = 0, PickerDelete = 1, ReferenceRow = 2, UsersRow = 3, Setting = 4 };
    enum class Fault { AnswerLost = 0, SlowCommitCut = 1, CommitDropped = 2, ServerAway = 3 };
    struct Write {
        Kind kind;
        const char* name;
        QByteArray statement; // how the write's statement starts
        bool clerkMakes; // a clerk makes it; administrators make every one
        bool ownerMakes; // the owner's log-in, no administrator of the program's, makes it
        const char* notMade; // the box when the server stored nothing
        const char* inDoubt; // the box when the server could not be asked
    };
    const Write writes[] = {
        { Kind::GridDelete, "a location's delete", "DELETE FROM Locations", true, true,
            "The connection to the database was lost; nothing was deleted.",
            "The connection to the database was lost as the delete was committed." },
        { Kind::PickerDelete, "a location's delete from its picker", "DELETE FROM Locations", true, true,
            "The connection to the database was lost; nothing was deleted.",
            "The connection to the database was lost as the delete was committed." },
        { Kind::ReferenceRow, "a new crime class", "INSERT INTO Crime_Classes", true, true,
            "The connection to the database was lost; nothing was saved.",
            "The connection to the database was lost as the save was committed." },
        { Kind::UsersRow, "a user's row", "UPDATE DB_Users", false, false,
            "The connection to the database was lost; nothing was saved.",
            "The connection to the database was lost as the save was committed." },
        { Kind::Setting, "a setting", "SELECT bramblecot_setting_save", true, true,
            "The connection to the database was lost; nothing was saved.",
            "The connection to the database was lost as the change was committed." },
    };
    static const char* const faultNames[]
        = { "the answer lost", "a slow commit cut off", "the COMMIT dropped", "the answer lost, the server away" };
    RegisterAdministrationForms();
    const QString administrator = QStringLiteral("dying_admin_%1").arg(QCoreApplication::applicationPid());
    m_database->createLogin(administrator, QStringLiteral("Admin'1"), true);
    for (const char* table : { "Locations", "Crime_Classes" })
        m_owner->executeStatement(
            QStringLiteral(
                "INSERT INTO DB_Table_Permissions (DB_User_ID, DB_Table_ID, DB_Table_Action_ID, DB_Permission) "
                "SELECT u.DB_User_ID, t.DB_Table_ID, a.DB_Table_Action_ID, 1 FROM DB_Users u, DB_Tables t, "
                "DB_Table_Actions a WHERE u.DB_User_Name = lower(?) AND t.DB_Table_Name = ? "
                "AND a.DB_Table_Action_Name <> 'View'"),
            { clerkLogin, QString::fromLatin1(table) });
    struct LogOn {
        const char* name;
        QString login;
        QString password;
        bool clerk;
        bool owner;
    };
    const LogOn logOns[] = { { "a clerk", clerkLogin, QStringLiteral("Clerk'1"), true, false },
        { "an administrator", administrator, QStringLiteral("Admin'1"), false, false },
        { "the owner", ownerLogin, QStringLiteral("Owner'1"), false, true } };
    int serial = 0;
    for (const LogOn& session : logOns) {
        ASSERT_EQ(OpenConnection(1, false, session.login, session.password), QString());
        for (const Write& write : writes) {
            if ((session.clerk && !write.clerkMakes) || (session.owner && !write.ownerMakes))
                continue;
            for (const Fault fault :
                { Fault::AnswerLost, Fault::SlowCommitCut, Fault::CommitDropped, Fault::ServerAway }) {
                SCOPED_TRACE(
                    QStringLiteral("%1, %2, as %3")
                        .arg(QString::fromLatin1(write.name), QString::fromLatin1(faultNames[static_cast<int>(fault)]),
                            QString::fromLatin1(session.name))
                        .toStdString());
                const QString text = QStringLiteral("Gone %1").arg(++serial);
                // Whether the database holds the write now.
                std::function<bool()> held;
                // What the call returned (none: a menu entry's, which returns nothing).
                std::function<std::optional<bool>()> run;
                DataWindow* window = nullptr;
                // A delete's location, and whether it is gone.
                int doomed = 0;
                if (write.kind == Kind::GridDelete || write.kind == Kind::PickerDelete) {
                    doomed = ownerCount(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) "
                                                       "VALUES (%1, %1) RETURNING Location_ID")
                                            .arg(SQLString(text)));
                    held = [this, doomed] {
                        return ownerCount(
                                   QStringLiteral("SELECT COUNT(*) FROM Locations WHERE Location_ID = %1").arg(doomed))
                            == 0;
                    };
                }
                switch (write.kind) {
                case Kind::GridDelete: {
                    DeclaredSearchWindow* search = openSearch(QStringLiteral("frmLocations"));
                    ASSERT_NE(search, nullptr);
                    window = search;
                    click(search, "btnPopulate");
                    QTableView* view = search->grid()->listView();
                    for (int row = 0; row < search->grid()->CountItems(); ++row) {
                        view->selectRow(row);
                        if (search->grid()->SelectedItemID() == doomed)
                            break;
                    }
                    ASSERT_EQ(search->grid()->SelectedItemID(), doomed);
                    run = [search]() -> std::optional<bool> {
                        Prompts().answer(MsgBox::Yes);
                        return search->grid()->Act_Delete();
                    };
                    break;
                }
                case Kind::PickerDelete: {
                    DeclaredRecordWindow* record = openNew(QStringLiteral("frmItemLocation"));
                    ASSERT_NE(record, nullptr);
                    window = record;
                    auto* picker = field<zComboBoxText>(record, "zcbtLocation");
                    picker->setValue(doomed);
                    ASSERT_EQ(picker->Value().toInt(), doomed);
                    run = [picker]() -> std::optional<bool> {
                        picker->button()->click();
                        if (QWidget* menu = QApplication::activePopupWidget())
                            menu->close();
                        Prompts().answer(MsgBox::Yes);
                        picker->findChild<QAction*>(QStringLiteral("mnuDelete"))->trigger();
                        return std::nullopt;
                    };
                    break;
                }
                case Kind::ReferenceRow: {
                    DeclaredRecordWindow* record = openNew(QStringLiteral("frmCrimeClass"));
                    ASSERT_NE(record, nullptr);
                    window = record;
                    type(record->field(QStringLiteral("ztxtName")), text);
                    type(record->field(QStringLiteral("ztxtCode")), QStringLiteral("G%1").arg(serial));
                    held = [this, text] {
                        return ownerCount(
                                   QStringLiteral("SELECT COUNT(*) FROM Crime_Classes WHERE Crime_Class_Name = %1")
                                       .arg(SQLString(text)))
                            == 1;
                    };
                    run = [record]() -> std::optional<bool> { return record->info()->SaveData(true); };
                    break;
                }
                case Kind::UsersRow: {
                    const int user
                        = ownerCount(QStringLiteral("SELECT DB_User_ID FROM DB_Users WHERE DB_User_Name = lower(%1)")
                                         .arg(SQLString(clerkLogin)));
                    DeclaredRecordWindow* record = openEdit(QStringLiteral("frmUser"), user);
                    ASSERT_NE(record, nullptr);
                    window = record;
                    type(record->field(QStringLiteral("ztxtLastName")), text);
                    held = [this, text] {
                        return ownerCount(QStringLiteral("SELECT COUNT(*) FROM DB_Users WHERE DB_Last_Name = %1")
                                              .arg(SQLString(text)))
                            == 1;
                    };
                    run = [record]() -> std::optional<bool> { return record->info()->SaveData(true); };
                    break;
                }
                case Kind::Setting:
                    held = [this, text] {
                        return ownerCount(
                                   QStringLiteral("SELECT COUNT(*) FROM DB_User_Settings WHERE DB_Setting_Value = %1")
                                       .arg(SQLString(text)))
                            == 1;
                    };
                    run = [text]() -> std::optional<bool> {
                        return Act_SaveSettingDB(QStringLiteral("Test_Setting"), text);
                    };
                    break;
                }
                commitTakes(fault == Fault::SlowCommitCut ? 2 : 0);
                switch (fault) {
                case Fault::AnswerLost:
                    relay->loseCommitAnswerAfter(write.statement);
                    break;
                case Fault::SlowCommitCut:
                    relay->cutAfterCommitPassed(write.statement);
                    break;
                case Fault::CommitDropped:
                    relay->dropCommitAfter(write.statement);
                    break;
                case Fault::ServerAway:
                    relay->loseCommitAnswerAfter(write.statement, 1, true);
                    break;
                }
                Prompts().clear();
                const std::optional<bool> returned = run();
                relay->setRefusing(false);
                commitTakes(0);
                QStringList shown;
                for (const PromptRecorder::Box& box : Prompts().boxes) {
                    // The Delete's question is no outcome.
                    if (!box.text.startsWith(QLatin1String("Are you sure")))
                        shown << box.text;
                }
                expectNoEngineWords();
                const bool made = fault != Fault::CommitDropped;
                EXPECT_EQ(held(), made) << "what the database holds";
                QThread::msleep(300);
                EXPECT_EQ(held(), made) << "what the database holds a moment later";
                switch (fault) {
                case Fault::AnswerLost:
                case Fault::SlowCommitCut:
                    EXPECT_NE(returned, false);
                    EXPECT_EQ(shown, QStringList()) << "stored: nothing to tell";
                    break;
                case Fault::CommitDropped:
                case Fault::ServerAway:
                    EXPECT_NE(returned, true);
                    ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral("\n----\n")).toStdString();
                    EXPECT_TRUE(shown[0].contains(
                        QString::fromLatin1(fault == Fault::CommitDropped ? write.notMade : write.inDoubt)))
                        << shown[0].toStdString();
                    break;
                }
                if (auto* record = qobject_cast<DeclaredRecordWindow*>(window))
                    record->info()->setDataChanged(false);
                if (window)
                    UnloadWindow(window);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, DyingConnections, ::testing::Values(Engine::PostgreSQL), EngineTestName);

// The same on a cluster of the test's own, whose synchronous standby an administrator names.
class StalledStandby : public DyingConnections {
protected:
    void SetUp() override
    {
        if (!RequireEngine(Engine::PostgreSQL))
            GTEST_SKIP() << "no PostgreSQL cluster is running";
        cluster.emplace();
        ASSERT_EQ(cluster->failure(), QString());
        DyingConnections::SetUp();
    }
    void TearDown() override
    {
        DyingConnections::TearDown();
        cluster.reset();
    }

    std::optional<OwnCluster> cluster;
};

// The synchronous standby stalls for 15 s (it is named but never comes; the administrator then
// names none): a commit waits for it in the server, on a sound connection and on one cut as the
// COMMIT went out. The program never ends that wait, which would leave the save on the primary
// alone: the save is told stored only once the server has released the commit, and stored once.
TEST_P(StalledStandby, ASaveWaitingForTheStandbyIsToldStoredOnceReleased)
{
    // The test clusters commit without waiting for their disk, and so for a standby; a room's
    // database waits for both. The clerk logs on again to wait as a room's sessions do.
    ClusterExec(
        { QStringLiteral("ALTER DATABASE %1 SET synchronous_commit = on").arg(m_database->target().databaseName) });
    ASSERT_EQ(OpenConnection(1, false, clerkLogin, QStringLiteral("Clerk'1")), QString());
    int serial = 0;
    for (const bool cut : { false, true }) {
        SCOPED_TRACE(cut ? "cut as the COMMIT went out" : "on a sound connection");
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmLocation"));
        ASSERT_NE(window, nullptr);
        const QString text = QStringLiteral("Vault %1").arg(++serial);
        fillNamed(window, QStringLiteral("Locations"), text);
        ClusterExec({ QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'bramblecot_absent_standby'"),
            QStringLiteral("SELECT pg_reload_conf()") });
        QProcess release;
        release.setProcessChannelMode(QProcess::MergedChannels);
        release.start(QStringLiteral("bash"),
            { QStringLiteral("-c"),
                QStringLiteral("sleep 15; psql -X -d postgres -c 'ALTER SYSTEM RESET synchronous_standby_names' "
                               "-c 'SELECT pg_reload_conf()'") });
        ASSERT_TRUE(release.waitForStarted());
        if (cut)
            relay->cutAfterCommitPassed("INSERT INTO Locations");
        Prompts().clear();
        const QString said = save(window);
        // The server had released the commit when the save was told: the standby is named no
        // longer.
        EXPECT_EQ(ownerText(QStringLiteral("SELECT current_setting('synchronous_standby_names')")), QString())
            << "told before the server released the commit";
        EXPECT_EQ(said, QString());
        expectNoEngineWords();
        EXPECT_EQ(
            ownerCount(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE Location_Name = %1").arg(SQLString(text))),
            1);
        EXPECT_EQ(ownerCount(QStringLiteral("SELECT COUNT(*) FROM DB_Change_Log WHERE DB_Table_Name = 'Locations' "
                                            "AND DB_Operation = 'Insert' AND DB_New_Values LIKE %1")
                                 .arg(SQLString(QLatin1Char('%') + text + QLatin1Char('%')))),
            1);
        EXPECT_EQ(window->info()->Mode(), FormMode::Edit);
        if (release.state() != QProcess::NotRunning) {
            ASSERT_TRUE(release.waitForFinished(60000));
        }
        EXPECT_EQ(release.exitCode(), 0) << release.readAll().toStdString();
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, StalledStandby, ::testing::Values(Engine::PostgreSQL), EngineTestName);

} // namespace
