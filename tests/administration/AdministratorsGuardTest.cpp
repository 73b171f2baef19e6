// The guard that keeps a room an administrator who can log on: changes of administrators' rows are
// judged one unit at a time, behind a guard no clerk can take, and no isolation level slips past
// it. On the server the administrators are psql's sessions, raw units of their own; on the
// embedded file, the program's sessions.

#include "core/AppError.h"
#include "support/ServerSessions.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

class AdministratorsGuard : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        const QString pid = QString::number(QCoreApplication::applicationPid());
        for (const char* name : { "guard_ann_", "guard_bob_", "guard_cy_" })
            admins << QString::fromLatin1(name) + pid;
        for (const QString& admin : admins)
            m_database->createLogin(admin, password, true);
        clerk = QStringLiteral("guard_clerk_") + pid;
        m_database->createLogin(clerk, password);
        // Only the test's administrators can log on. The embedded file's owner writes what it must
        // whatever administrators the room has (its own account among them no longer).
        keeper = DatabaseConnection::openForUpgrade(m_database->target());
        if (GetParam() == Engine::PostgreSQL)
            TakeSysAdmin(*keeper);
        else
            keeper->executeStatement(QStringLiteral(
                "UPDATE DB_Users SET DB_Sys_Admin = 0 WHERE DB_User_Name NOT LIKE 'guard\\_%' ESCAPE '\\'"));
        restoreAdministrators();
    }
    void TearDown() override
    {
        keeper.reset();
        const bool server = m_database && GetParam() == Engine::PostgreSQL;
        DatabaseTest::TearDown();
        if (server) {
            QStringList drops;
            for (const QString& login : admins + QStringList { clerk })
                drops << QStringLiteral("DROP ROLE IF EXISTS %1").arg(login.toLower());
            ClusterExec(drops);
        }
    }

    QString value(const QString& sql) { return keeper->executeStatement(sql).valueAt(0, 0).toString(); }
    // The administrators who can log on: a user row with Sys Admin whose log-in exists and, on the
    // server, is a member of the administrators' group.
    int administratorsWhoCanLogOn()
    {
        return value(GetParam() == Engine::PostgreSQL
                ? QStringLiteral("SELECT COUNT(*) FROM DB_Users u WHERE u.DB_Sys_Admin = 1 AND EXISTS (SELECT 1 "
                                 "FROM pg_roles r WHERE r.rolname = lower(u.DB_User_Name::text) AND r.rolcanlogin "
                                 "AND pg_has_role(r.oid, to_regrole(current_database() || '_admins'), 'MEMBER'))")
                : QStringLiteral("SELECT COUNT(*) FROM DB_Users u JOIN DB_Logins l ON l.Login_Name = u.DB_User_Name "
                                 "WHERE u.DB_Sys_Admin = 1"))
            .toInt();
    }
    // The test's administrators back as they were made, by the owner, whom no guard holds up.
    void restoreAdministrators()
    {
        for (const QString& admin : admins.mid(0, acting))
            keeper->executeStatement(
                QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 1, DB_User_Name = ? WHERE DB_User_Name IN (?, ?)"),
                { admin.toLower(), admin.toLower(), admin.toLower() + QLatin1Char('x') });
        ASSERT_EQ(administratorsWhoCanLogOn(), acting);
    }

    std::unique_ptr<DatabaseConnection> keeper;
    // How many of the administrators take part (the others stay unticked).
    int acting = 3;
    const QString password = QStringLiteral("Guard'1");
    QStringList admins;
    QString clerk;
};

// A clerk takes every advisory lock she can, in both forms and both modes, around every key the
// schema's functions name (and the one the guard once was), and locks every row she may read; then
// she sits idle in her unit. Two administrators change administrators' rows meanwhile, one through
// the program (its own lock wait), one with psql: neither waits on her.
TEST_P(AdministratorsGuard, NoClerkHoldsAnAdministratorsChange)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded file has one account and no locks of a clerk's own";
    const QString database = m_database->target().databaseName;
    const PsqlSession clerks(database, clerk.toLower(), password);
    ASSERT_EQ(clerks.failure(), QString());
    ASSERT_EQ(clerks.run(QStringLiteral("BEGIN")), QString());

    // The keys: pairs (two integers) and single numbers in the functions' sources.
    QList<std::pair<qint64, qint64>> pairs { { 1651665507, 1 } };
    QList<qint64> singles { 0, 1 };
    const Recordset sources = owner().executeStatement(QStringLiteral(
        "SELECT prosrc FROM pg_proc WHERE pronamespace = to_regnamespace(current_schema()) AND prosrc ~* 'advisory'"));
    static const QRegularExpression call(
        QStringLiteral("advisory_[a-z_]*lock[a-z_]*\\(\\s*(-?\\d+)(?:\\s*,\\s*(-?\\d+))?"));
    for (int row = 0; row < sources.recordCount(); ++row) {
        for (const QRegularExpressionMatch& match : call.globalMatch(sources.valueAt(row, 0).toString())) {
            if (match.captured(2).isEmpty())
                singles << match.captured(1).toLongLong();
            else
                pairs << std::pair { match.captured(1).toLongLong(), match.captured(2).toLongLong() };
        }
    }
    for (const auto& [first, second] : pairs)
        singles << ((first << 32) | (second & 0xffffffff));
    for (const auto& [first, second] : pairs) {
        for (const char* lock : { "pg_advisory_lock", "pg_advisory_lock_shared" })
            EXPECT_EQ(clerks.run(QStringLiteral("SELECT COUNT(%1(a, b)) FROM generate_series(%2, %3) a, "
                                                "generate_series(%4, %5) b")
                                     .arg(QLatin1String(lock))
                                     .arg(std::max<qint64>(first - 2, INT_MIN))
                                     .arg(std::min<qint64>(first + 2, INT_MAX))
                                     .arg(std::max<qint64>(second - 16, INT_MIN))
                                     .arg(std::min<qint64>(second + 16, INT_MAX))),
                QString())
                << lock;
    }
    for (const qint64 key : singles) {
        for (const char* lock : { "pg_advisory_lock", "pg_advisory_lock_shared" })
            EXPECT_EQ(clerks.run(QStringLiteral("SELECT COUNT(%1(k)) FROM generate_series(%2::bigint, %3::bigint) k")
                                     .arg(QLatin1String(lock))
                                     .arg(key - 64)
                                     .arg(key + 64)),
                QString())
                << lock;
    }
    EXPECT_GT(clerks
                  .value(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = "
                                        "pg_backend_pid()"))
                  .toInt(),
        300);

    // Every row she may read, locked as strongly as she may; what she may not is refused.
    const Recordset tables = owner().executeStatement(
        QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = to_regnamespace(current_schema()) AND "
                       "relkind = 'r' AND has_table_privilege(?, oid, 'SELECT') ORDER BY 1"),
        { clerk.toLower() });
    ASSERT_GT(tables.recordCount(), 20);
    int locked = 0;
    for (int row = 0; row < tables.recordCount(); ++row) {
        const QString table = tables.valueAt(row, 0).toString();
        EXPECT_NE(table, QLatin1String("db_administrator_changes")) << "the guard is readable";
        for (const char* rows : { "FOR KEY SHARE", "FOR SHARE", "FOR NO KEY UPDATE", "FOR UPDATE" })
            locked += clerks.attempt(QStringLiteral("SELECT 1 FROM %1 %2").arg(table, QLatin1String(rows))).isEmpty();
        clerks.attempt(QStringLiteral("LOCK TABLE %1 IN ACCESS SHARE MODE").arg(table));
    }
    EXPECT_GT(locked, 0) << "the clerk locked no row at all: the sweep proves nothing";
    // The guard itself is beyond her.
    for (const char* reach : { "SELECT 1 FROM DB_Administrator_Changes FOR KEY SHARE",
             "LOCK TABLE DB_Administrator_Changes IN ACCESS SHARE MODE",
             "UPDATE DB_Administrator_Changes SET DB_Changes = 0" })
        EXPECT_TRUE(clerks.attempt(QString::fromLatin1(reach)).contains(QStringLiteral("permission denied"))) << reach;

    // She sits idle while two administrators change administrators' rows.
    std::unique_ptr<DatabaseConnection> ann;
    ASSERT_NO_THROW(ann = m_database->connect(Credentials { false, admins[0], password }));
    EXPECT_NO_THROW(ann->executeStatement(
        QStringLiteral("UPDATE DB_Users SET DB_First_Name = 'Annie' WHERE DB_User_Name = ?"), { admins[0].toLower() }));
    const PsqlSession bob(database, admins[1].toLower(), password);
    ASSERT_EQ(bob.failure(), QString());
    // psql waits as long as the program does for a lock, and then says so.
    ASSERT_EQ(bob.run(QStringLiteral("SET lock_timeout = '%1s'").arg(DatabaseConnection::LockWaitSeconds)), QString());
    EXPECT_EQ(
        bob.run(
            QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0 WHERE DB_User_Name = '%1'").arg(admins[2].toLower())),
        QString());
    EXPECT_EQ(bob.run(QStringLiteral("UPDATE DB_Users SET DB_Last_Name = 'Roberts' WHERE DB_User_Name = '%1'")
                          .arg(admins[1].toLower())),
        QString());
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(DB_First_Name || ' ' || DB_Last_Name || ' ' || DB_Sys_Admin, "
                                   "',' ORDER BY DB_User_Name) FROM DB_Users WHERE DB_User_Name IN ('%1', '%2', '%3')")
                        .arg(admins[0].toLower(), admins[1].toLower(), admins[2].toLower())),
        QStringLiteral("Annie %1 1,Test Roberts 1,Test %2 0").arg(admins[0], admins[2]));
    EXPECT_EQ(clerks.run(QStringLiteral("ROLLBACK")), QString());
}

// Two administrators change each other's rows, or their own, in units that overlap, at every pair
// of isolation levels: the second unit's change meets the first's uncommitted, or its snapshot
// predates the first's commit. The room keeps an administrator who can log on; the first unit
// stands, and the second is refused: judged by what the first left (read committed), or because its
// snapshot is older than the last change of administrators (repeatable read, serializable).
TEST_P(AdministratorsGuard, EveryIsolationLevelKeepsAnAdministratorWhoCanLogOn)
{
    const QString a = admins[0].toLower();
    const QString b = admins[1].toLower();
    // A third administrator would keep the room whatever the two did.
    keeper->executeStatement(
        QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0 WHERE DB_User_Name = ?"), { admins[2].toLower() });
    acting = 2;
    ASSERT_EQ(administratorsWhoCanLogOn(), 2);
    struct Change {
        const char* what;
        QString first; // run as a
        QString second; // run as b
        // The first change takes the second administrator out of the administrators' group: her
        // statement may be refused its right before any guard judges it.
        bool removesSecond = false;
    };
    // Judged by what the first left (the second's right taken away by it, on the server by the
    // group it left, on the file by the program's permissions), or, from an older snapshot, not at all.
    const auto refusedAsExpected = [](const QString& refused, bool snapshot, const Change& change) {
        QStringList reasons { snapshot ? QStringLiteral("could not serialize access")
                                       : QStringLiteral("The last system administrator") };
        if (change.removesSecond)
            reasons << QStringLiteral("The last system administrator") << QStringLiteral("permission denied")
                    << QStringLiteral("You are not permitted");
        return std::any_of(
            reasons.cbegin(), reasons.cend(), [&refused](const QString& reason) { return refused.contains(reason); });
    };
    const QString untick = QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0 WHERE DB_User_Name = '%1'");
    const QString rename = QStringLiteral("UPDATE DB_Users SET DB_User_Name = '%1x' WHERE DB_User_Name = '%1'");
    const std::vector<Change> changes = {
        { "each unticks the other", untick.arg(b), untick.arg(a), true },
        { "one renames the other away from her log-in, who unticks her", rename.arg(b), untick.arg(a), true },
        { "each unticks herself", untick.arg(a), untick.arg(b) },
        { "one unticks herself, the other renames herself", untick.arg(a), rename.arg(b) },
    };

    if (GetParam() == Engine::SQLite) {
        // The embedded engine lets one unit write at a time: the second waits for the first, in
        // vain while it stays open, and is then judged by what the first left.
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            std::unique_ptr<DatabaseConnection> first = m_database->connect(Credentials { false, a, password });
            std::unique_ptr<DatabaseConnection> second = m_database->connect(Credentials { false, b, password });
            first->beginTransaction();
            first->executeStatement(change.first);
            QString refused;
            try {
                second->executeStatement(change.second);
            } catch (const AppError& error) {
                refused = error.description();
            }
            EXPECT_FALSE(refused.isEmpty()) << "written beside an open unit";
            EXPECT_NO_THROW(first->commitTransaction());
            refused.clear();
            try {
                second->executeStatement(change.second);
            } catch (const AppError& error) {
                refused = error.description();
            }
            EXPECT_TRUE(refusedAsExpected(refused, false, change)) << refused.toStdString();
            EXPECT_EQ(administratorsWhoCanLogOn(), 1);
            restoreAdministrators();
        }
        return;
    }

    const char* const levels[] = { "READ COMMITTED", "REPEATABLE READ", "SERIALIZABLE" };
    const QString database = m_database->target().databaseName;
    for (const Change& change : changes) {
        for (const char* firstLevel : levels) {
            for (const char* secondLevel : levels) {
                // Whether the second unit's change is sent while the first is open (it waits for
                // it), or after the first committed (its snapshot taken before).
                for (const bool whileOpen : { true, false }) {
                    SCOPED_TRACE(
                        QStringLiteral("%1; %2 then %3; %4")
                            .arg(QLatin1String(change.what), QLatin1String(firstLevel), QLatin1String(secondLevel),
                                whileOpen ? QStringLiteral("sent while the first is open")
                                          : QStringLiteral("sent after the first committed"))
                            .toStdString());
                    const bool snapshot = QLatin1String(secondLevel) != QLatin1String("READ COMMITTED");
                    const PsqlSession first(database, a, password);
                    ASSERT_EQ(first.failure(), QString());
                    ASSERT_EQ(first.run(QStringLiteral("BEGIN ISOLATION LEVEL %1").arg(QLatin1String(firstLevel))),
                        QString());
                    ASSERT_EQ(first.run(QStringLiteral("SELECT COUNT(*) FROM DB_Users")), QString());
                    ASSERT_EQ(first.run(change.first), QString());
                    QString refused;
                    if (whileOpen) {
                        // psql, a unit of its own that takes its snapshot now and then waits.
                        QProcess second;
                        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                        environment.insert(QStringLiteral("PGPASSWORD"), password);
                        environment.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("second_unit"));
                        second.setProcessEnvironment(environment);
                        second.setProcessChannelMode(QProcess::MergedChannels);
                        second.start(QStringLiteral("psql"),
                            { QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                qEnvironmentVariable("PGPORT"), QStringLiteral("-U"), b, QStringLiteral("-d"), database,
                                QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                QStringLiteral("ON_ERROR_STOP=1") });
                        ASSERT_TRUE(second.waitForStarted());
                        second.write(QStringLiteral("BEGIN ISOLATION LEVEL %1;\nSELECT COUNT(*) FROM DB_Users;\n%2;\n"
                                                    "COMMIT;\n")
                                         .arg(QLatin1String(secondLevel), change.second)
                                         .toUtf8());
                        ASSERT_TRUE(second.waitForBytesWritten(30000));
                        second.closeWriteChannel();
                        // Its change waits for the first unit's.
                        QElapsedTimer waited;
                        waited.start();
                        while (value(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = "
                                                    "'second_unit' AND wait_event_type = 'Lock'"))
                                    .toInt()
                                == 0
                            && second.state() == QProcess::Running && !waited.hasExpired(60000))
                            QThread::msleep(50);
                        EXPECT_EQ(second.state(), QProcess::Running) << second.readAll().toStdString();
                        EXPECT_EQ(first.run(QStringLiteral("COMMIT")), QString());
                        ASSERT_TRUE(second.waitForFinished(60000));
                        const QString said = QString::fromUtf8(second.readAll());
                        if (second.exitCode() != 0)
                            refused = said.isEmpty() ? QStringLiteral("refused") : said;
                    } else {
                        const PsqlSession second(database, b, password);
                        ASSERT_EQ(second.failure(), QString());
                        ASSERT_EQ(
                            second.run(QStringLiteral("BEGIN ISOLATION LEVEL %1").arg(QLatin1String(secondLevel))),
                            QString());
                        ASSERT_EQ(second.run(QStringLiteral("SELECT COUNT(*) FROM DB_Users")), QString());
                        EXPECT_EQ(first.run(QStringLiteral("COMMIT")), QString());
                        refused = second.run(change.second);
                        if (refused.isEmpty())
                            refused = second.run(QStringLiteral("COMMIT"));
                        second.run(QStringLiteral("ROLLBACK"));
                    }
                    EXPECT_FALSE(refused.isEmpty()) << "the second unit was let through";
                    EXPECT_TRUE(refusedAsExpected(refused, snapshot, change)) << refused.toStdString();
                    EXPECT_EQ(administratorsWhoCanLogOn(), 1);
                    restoreAdministrators();
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AdministratorsGuard, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
