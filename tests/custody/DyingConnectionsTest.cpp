// A save whose connection dies is told as the server recorded its unit. The faults a real network
// and a real disk give: the connection cut just after the COMMIT went out while the server still
// commits (a disk that stalls; here a deferred trigger that sleeps), a commit that is merely slow,
// a synchronous standby that stalls, and a connection that dies without a word from either side
// with the unit open. A commit the server is still doing is waited for, never ended by the program;
// a stored change is never told "nothing was saved", and a save the box tells to repeat never
// stores twice. And what such a connection holds on the server ends within the bound the program
// sets for its sessions.

#include "WrittenOnceFixture.h"

#include "core/WriteOnce.h"

#include <QElapsedTimer>
#include <QProcess>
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
        for (const char* table : { "Locations", "Item_Actions" })
            m_owner->executeStatement(
                QStringLiteral("CREATE CONSTRAINT TRIGGER test_slow_commit AFTER INSERT OR UPDATE "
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
            m_owner->executeStatement(QStringLiteral("DROP TRIGGER IF EXISTS test_slow_commit ON Locations"));
            m_owner->executeStatement(QStringLiteral("DROP TRIGGER IF EXISTS test_slow_commit ON Item_Actions"));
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
