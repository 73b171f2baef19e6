// The next release installed over a room in use. A room is made at the schema of the previous
// release (the last before migrations 0031 to 0034) from that release's own migrations and sample
// rows, assembled when the build is configured (tests/core/CMakeLists.txt), and filled as its
// program filled it: clerks added as it added them, a clerk's custody saved, a refusal given, a
// clerk removed. Today's upgrade then runs over it (killed midway first, which leaves the room as it
// was; and over a backup of it restored on the server under another name), and every table keeps
// its rows (but the rows a new migration changes, named below), the change log keeps every row it
// had, the rights are those of a room today's program makes, the refusal still refuses and the
// removed clerk stays out.

#include "RoomFixture.h"

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/EngineFacts.h"
#include "core/Logins.h"
#include "core/Schema.h"
#include "core/SqlText.h"
#include "support/ServerSessions.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

const QString kMain = QStringLiteral(BRAMBLECOT_MAIN_PATH);
const QString kRelease = QStringLiteral(BRAMBLECOT_PREVIOUS_RELEASE_DIR "/database/");

QString releaseFile(const QString& name)
{
    QFile file(kRelease + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Why the previous release's files are not as it had them; "" when they are.
QString releaseMissing()
{
    const QString why = releaseFile(QStringLiteral("../WHY"));
    if (why.isEmpty() && QFile::exists(kRelease + QStringLiteral("schema/migrations.txt")))
        return {};
    return QStringLiteral("the previous release's migrations were not assembled when the build was configured: ")
        + (why.isEmpty() ? QStringLiteral("no reason was written") : why);
}

// The previous release's statements for the engine, in its order: each migration's common file,
// then the engine's appendix, with the type tokens as that release wrote them (they have not
// changed since). The migrations' list comes from that release too.
QStringList releaseStatements(Engine engine, QStringList* migrations = nullptr)
{
    QStringList names;
    for (const QString& line : releaseFile(QStringLiteral("schema/migrations.txt")).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1Char('#')))
            names << line.trimmed();
    }
    if (migrations)
        *migrations = names;
    QStringList statements;
    for (const QString& name : names) {
        for (QString text : { releaseFile(QStringLiteral("schema/%1.sql").arg(name)),
                 releaseFile(
                     QStringLiteral("schema/%1.%2.sql").arg(name, QString::fromLatin1(FactsOf(engine).fileSuffix))) }) {
            for (const auto& [token, replacement] : FactsOf(engine).schemaTokens)
                text.replace(token, replacement);
            statements << SplitSqlStatements(text);
        }
    }
    return statements;
}

// That release's sample rows: its reference rows and sample records.
QStringList releaseSampleRows()
{
    return SplitSqlStatements(releaseFile(QStringLiteral("sample/reference_rows.sql")))
        + SplitSqlStatements(releaseFile(QStringLiteral("sample/sample_records.sql")));
}

// What the upgrade may change: the versions it adds, and the telephone prefixes migration 0034
// gives North America's countries, logged as the owner's updates of Countries (and of the options
// row of a database restored under another name, `updated`). Every other row of every table stays.
void expectEveryRowKept(const QMap<QString, QStringList>& before, const QMap<QString, QStringList>& after,
    const QStringList& updated = { QStringLiteral("Countries") })
{
    EXPECT_EQ(
        RowDifferences(before, after,
            { QStringLiteral("countries"), QStringLiteral("db_change_log"), QStringLiteral("db_schema_version") }),
        QStringList());
    QStringList versions;
    for (int version = 1; version <= LatestSchemaVersion(); ++version)
        versions << QString::number(version);
    EXPECT_EQ(after.value(QStringLiteral("db_schema_version")), versions);
    EXPECT_EQ(before.value(QStringLiteral("countries")).size(), after.value(QStringLiteral("countries")).size());
    const QStringList& logBefore = before.value(QStringLiteral("db_change_log"));
    const QStringList& logAfter = after.value(QStringLiteral("db_change_log"));
    ASSERT_GE(logAfter.size(), logBefore.size());
    // Columns the upgrade gives the log (the saves' tokens) come after those it had, empty in its
    // earlier rows.
    const qsizetype logColumns = logBefore.isEmpty() ? 0 : logBefore.first().count(QLatin1Char('\t')) + 1;
    QStringList kept;
    for (const QString& row : logAfter.mid(0, logBefore.size())) {
        kept << row.section(QLatin1Char('\t'), 0, static_cast<int>(logColumns - 1));
        for (const QString& added :
            row.section(QLatin1Char('\t'), static_cast<int>(logColumns)).split(QLatin1Char('\t')))
            EXPECT_EQ(added, QStringLiteral("NULL")) << row.toStdString();
    }
    EXPECT_EQ(kept, logBefore) << "the change log keeps every row it had";
    for (const QString& added : logAfter.mid(logBefore.size()))
        EXPECT_TRUE(
            added.contains(QStringLiteral("\tUpdate\t")) && updated.contains(added.section(QLatin1Char('\t'), 1, 1)))
            << added.toStdString();
}

int itemOf(DatabaseConnection& connection)
{
    return connection.executeStatement(QStringLiteral("SELECT Item_ID FROM Items WHERE Item_Number = '20240307'"))
        .valueAt(0, 0)
        .toInt();
}

TEST(PreviousReleaseUpgrade, AServerRoomKeepsEveryRowItsRightsRefusalsAndChangeLog)
{
    if (!RequireEngine(Engine::PostgreSQL))
        GTEST_SKIP() << "no PostgreSQL cluster is running";
    ASSERT_EQ(releaseMissing(), QString());
    const QString database = QStringLiteral("upg_%1").arg(QCoreApplication::applicationPid());
    const QString today = database + QStringLiteral("_today");
    const QString owner = database + QStringLiteral("_owner");
    const QString admin = database + QStringLiteral("_admin");
    const QString clerk = database + QStringLiteral("_clerk");
    const QString refused = database + QStringLiteral("_refused");
    const QString removed = database + QStringLiteral("_removed");
    const QString restoredName = database + QStringLiteral("_restored");
    const ClusterCleanup cleanup({ database, today, restoredName }, { admin, clerk, refused, removed, owner });
    ClusterExec({ QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD 'Owner1'").arg(owner),
        QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, owner),
        QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(today, owner),
        QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(restoredName, owner) });
    const QString server = QStringLiteral("127.0.0.1:") + qEnvironmentVariable("PGPORT");
    const ConnectionTarget room { Engine::PostgreSQL, server, database };
    const Credentials asOwner { false, owner, QStringLiteral("Owner1") };

    {
        // The previous release's schema, as its --upgrade-schema made it: the migrations, then every
        // table's rights and triggers through that release's own functions. Where today's schema
        // code secures a table whose users keep rows of their own, that release secured the users'
        // own record (and nothing more of the per-user tables): a function of that name does so here.
        qputenv("PGUSER", owner.toUtf8());
        qputenv("PGPASSWORD", "Owner1");
        auto connection = DatabaseConnection::openForUpgrade(room);
        qunsetenv("PGUSER");
        qunsetenv("PGPASSWORD");
        QStringList migrations;
        for (const QString& statement : releaseStatements(Engine::PostgreSQL, &migrations))
            connection->executeStatement(statement);
        ASSERT_EQ(migrations.size(), 30);
        for (int version = 1; version <= migrations.size(); ++version)
            connection->executeStatement(
                QStringLiteral("INSERT INTO DB_Schema_Version (Version) VALUES (?)"), { version });
        connection->executeStatement(QStringLiteral(
            "CREATE FUNCTION bramblecot_secure_own_rows(table_name text, kind text, own_column text, own_columns "
            "text[]) "
            "RETURNS void LANGUAGE plpgsql AS $$ BEGIN IF kind = 'framework' THEN "
            "PERFORM bramblecot_secure_own_record(table_name, 'db_user_id', own_column, own_columns); END IF; END $$"));
        RefreshChangeLogTriggers(*connection);
        connection->executeStatement(
            QStringLiteral("DROP FUNCTION bramblecot_secure_own_rows(text, text, text, text[])"));
        CreateFirstAdministrator(*connection, owner, QString());
        for (const QString& statement : releaseSampleRows())
            connection->executeStatement(statement);
        // Its clerks, as its --add-user added them: the role, its membership of the users, its row.
        for (const QString& login : { admin, clerk, refused, removed }) {
            connection->executeStatement(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Pass1word'").arg(login));
            connection->executeStatement(QStringLiteral("GRANT %1_users TO %2").arg(database, login));
            connection->executeStatement(
                QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Sys_Admin) VALUES (?, ?)"),
                { login, login == admin ? 1 : 0 });
        }
    }
    // Its clerks at work, each in a session of his own: a custody action stored, a refusal given, a
    // clerk removed (which that release left in the users' group).
    {
        const PsqlSession clerks(database, clerk, QStringLiteral("Pass1word"));
        ASSERT_EQ(clerks.failure(), QString());
        EXPECT_EQ(
            clerks.run(QStringLiteral(
                "WITH action AS (INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, Performed_By_Employee_ID, "
                "Item_Action_Date_Time, Item_Action_Description) SELECT i.Item_ID, t.Item_Action_Type_ID, "
                "(SELECT MIN(Employee_ID) FROM Employees), '2026-12-10 09:30:00', 'Moved before the upgrade' "
                "FROM Items i, Item_Action_Types t WHERE i.Item_Number = '20240307' AND t.Item_Action_Type_Code = "
                "'STORE' "
                "RETURNING Item_Action_ID) INSERT INTO Item_Locations (Item_Action_ID, Location_ID) "
                "SELECT Item_Action_ID, (SELECT MAX(Location_ID) FROM Locations) FROM action")),
            QString());
        const PsqlSession admins(database, admin, QStringLiteral("Pass1word"));
        EXPECT_EQ(admins.run(QStringLiteral(
                      "INSERT INTO DB_Table_Permissions (DB_User_ID, DB_Table_ID, DB_Table_Action_ID, DB_Permission) "
                      "SELECT u.DB_User_ID, t.DB_Table_ID, a.DB_Table_Action_ID, 0 FROM DB_Users u, DB_Tables t, "
                      "DB_Table_Actions a WHERE u.DB_User_Name = '%1' AND t.DB_Table_Name = 'Item_Actions' "
                      "AND a.DB_Table_Action_Name = 'Delete'")
                                 .arg(refused)),
            QString());
        EXPECT_EQ(admins.run(QStringLiteral("DELETE FROM DB_Users WHERE DB_User_Name = '%1'").arg(removed)), QString());
    }
    const auto rowsNow = [&] {
        qputenv("PGUSER", owner.toUtf8());
        qputenv("PGPASSWORD", "Owner1");
        auto connection = DatabaseConnection::openForUpgrade(room);
        qunsetenv("PGUSER");
        qunsetenv("PGPASSWORD");
        return RoomRows(*connection);
    };
    const QMap<QString, QStringList> before = rowsNow();

    // An upgrade killed midway (its session ended while migration 0034 updates the countries, the
    // earlier ones applied) leaves the room as it was.
    {
        const PsqlSession owners(database, owner, QStringLiteral("Owner1"));
        ASSERT_EQ(owners.run(QStringLiteral("CREATE FUNCTION held_upgrade() RETURNS trigger LANGUAGE plpgsql AS "
                                            "$$ BEGIN PERFORM pg_sleep(600); RETURN NULL; END $$")),
            QString());
        ASSERT_EQ(owners.run(QStringLiteral("CREATE TRIGGER held_upgrade BEFORE UPDATE ON Countries FOR EACH "
                                            "STATEMENT EXECUTE FUNCTION held_upgrade()")),
            QString());
        QProcess upgrading;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGUSER"), owner);
        environment.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("Owner1"));
        upgrading.setProcessEnvironment(environment);
        upgrading.setProcessChannelMode(QProcess::MergedChannels);
        upgrading.start(kMain, { QStringLiteral("--upgrade-schema"), server, database });
        ASSERT_TRUE(upgrading.waitForStarted(30000));
        const QString held = QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = '%1' AND "
                                            "application_name = 'Bramblecot_Main' AND wait_event = 'PgSleep'")
                                 .arg(database);
        QString pid;
        while ((pid = owners.value(held)).isEmpty() && upgrading.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_FALSE(pid.isEmpty()) << upgrading.readAll().toStdString();
        EXPECT_EQ(owners.value(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), QStringLiteral("true"));
        ASSERT_TRUE(upgrading.waitForFinished(120000));
        EXPECT_EQ(upgrading.exitCode(), 1);
        EXPECT_EQ(owners.run(QStringLiteral("DROP TRIGGER held_upgrade ON Countries")), QString());
        EXPECT_EQ(owners.run(QStringLiteral("DROP FUNCTION held_upgrade()")), QString());
    }
    EXPECT_EQ(RowDifferences(before, rowsNow()), QStringList()) << "a killed upgrade changed the room";

    // A backup of the room, restored under another name as the administrators' page restores one,
    // then upgraded by today's program.
    const QFileInfo dump(QDir::temp().filePath(database + QStringLiteral(".dump")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("Owner1"));
    const QStringList asOwnerOnTheServer { QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
        qEnvironmentVariable("PGPORT"), QStringLiteral("-U"), owner };
    const CommandRun dumped = RunProgram(QStringLiteral("pg_dump"),
        asOwnerOnTheServer
            + QStringList { QStringLiteral("-d"), database, QStringLiteral("-Fc"), QStringLiteral("-f"),
                dump.filePath() },
        {}, environment);
    ASSERT_EQ(dumped.code, 0) << dumped.output.toStdString();
    const CommandRun restored = RunProgram(QStringLiteral("pg_restore"),
        asOwnerOnTheServer
            + QStringList { QStringLiteral("-d"), restoredName, QStringLiteral("--no-owner"),
                QStringLiteral("--no-acl"), QStringLiteral("--exit-on-error"), dump.filePath() },
        {}, environment);
    QFile::remove(dump.filePath());
    ASSERT_EQ(restored.code, 0) << restored.output.toStdString();
    const CommandRun restoredUpgrade = RunMainAs(
        kMain, { QStringLiteral("--upgrade-schema"), server, restoredName }, {}, owner, QStringLiteral("Owner1"));
    ASSERT_EQ(restoredUpgrade.code, 0) << restoredUpgrade.output.toStdString();
    const ConnectionTarget restoredRoom { Engine::PostgreSQL, server, restoredName };
    {
        QMap<QString, QStringList> after = RoomRows(*DatabaseConnection::open(restoredRoom, asOwner));
        // The options row is kept under the database's new name.
        for (QString& options : after[QStringLiteral("db_app_options")])
            options.replace(QStringLiteral("\t%1\t").arg(restoredName), QStringLiteral("\t%1\t").arg(database));
        expectEveryRowKept(before, after, { QStringLiteral("Countries"), QStringLiteral("DB_App_Options") });
    }

    const CommandRun upgraded = RunMainAs(
        kMain, { QStringLiteral("--upgrade-schema"), server, database }, {}, owner, QStringLiteral("Owner1"));
    ASSERT_EQ(upgraded.code, 0) << upgraded.output.toStdString();
    EXPECT_TRUE(upgraded.output.startsWith(
        QStringLiteral("Schema of %1 is at version %2 (was 30).").arg(database).arg(LatestSchemaVersion())))
        << upgraded.output.toStdString();
    EXPECT_TRUE(upgraded.output.contains(
        QStringLiteral("Took %1 out of %2_users, as the user rows say.").arg(removed, database)))
        << upgraded.output.toStdString();
    expectEveryRowKept(before, RoomRows(*DatabaseConnection::open(room, asOwner)));

    // The rights are those of a room today's program makes, with the same log-ins.
    ASSERT_EQ(
        RunMainAs(kMain, { QStringLiteral("--upgrade-schema"), server, today }, {}, owner, QStringLiteral("Owner1"))
            .code,
        0);
    {
        auto fresh = DatabaseConnection::open(ConnectionTarget { Engine::PostgreSQL, server, today }, asOwner);
        for (const QString& login : { admin, clerk, refused })
            fresh->executeStatement(QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Sys_Admin) VALUES (?, ?)"),
                { login, login == admin ? 1 : 0 });
        const QStringList rightsToday = ServerRights(*fresh, today, owner);
        EXPECT_EQ(ServerRights(*DatabaseConnection::open(room, asOwner), database, owner), rightsToday);
        EXPECT_EQ(ServerRights(*DatabaseConnection::open(restoredRoom, asOwner), restoredName, owner), rightsToday);
    }

    // The clerks log on; the refusal refuses, from psql too; the removed clerk stays out; a save
    // works and is logged.
    EXPECT_EQ(LogOnRefusal(room, admin, QStringLiteral("Pass1word")), QString());
    EXPECT_EQ(LogOnRefusal(room, removed, QStringLiteral("Pass1word")),
        QStringLiteral("The log-in %1 is not a user of the database %2. An administrator adds it with --add-user.")
            .arg(removed, database));
    EXPECT_TRUE(PsqlSession(database, refused, QStringLiteral("Pass1word"))
                    .run(QStringLiteral("DELETE FROM Item_Actions"))
                    .contains(QStringLiteral("You are not permitted to Delete <Item Action>.")));
    auto clerkSession = DatabaseConnection::open(room, Credentials { false, clerk, QStringLiteral("Pass1word") });
    const int action
        = SaveCustodyAction(*clerkSession, itemOf(*clerkSession), QStringLiteral("Moved after the upgrade"));
    EXPECT_EQ(LoggedBy(*DatabaseConnection::open(room, asOwner), QStringLiteral("Item_Actions"), action), clerk);
    // The item's Chain of Custody reads every action the item had.
    auto ownerSession = DatabaseConnection::open(room, asOwner);
    EXPECT_EQ(ChainOfCustody(*ownerSession, itemOf(*ownerSession)).size(),
        ownerSession
            ->executeStatement(QStringLiteral("SELECT COUNT(*) FROM vw_Evd_Item_Action_Subjects WHERE Item_ID = ?"),
                { itemOf(*ownerSession) })
            .valueAt(0, 0)
            .toInt());
}

// The session functions an embedded database's migrations and triggers call, as the program
// registers them, for the file of the previous release made here before the program opens it: the
// operating-system account is the session's log-in.
void registerSessionFunctions(sqlite3* handle)
{
    static const QByteArray user = DatabaseConnection::operatingSystemUser().toUtf8();
    static const QByteArray host = QByteArrayLiteral("localhost");
    static const QByteArray program = QByteArrayLiteral("Bramblecot_Main");
    static const QByteArray database = QByteArrayLiteral("previous");
    const std::pair<const char*, const QByteArray*> functions[] = { { "SUSER_NAME", &user }, { "USER_NAME", &user },
        { "HOST_NAME", &host }, { "APP_NAME", &program }, { "DB_NAME", &database } };
    for (const auto& [name, value] : functions) {
        sqlite3_create_function_v2(
            handle, name, 0, SQLITE_UTF8, const_cast<QByteArray*>(value),
            [](sqlite3_context* context, int, sqlite3_value**) {
                const auto* text = static_cast<const QByteArray*>(sqlite3_user_data(context));
                sqlite3_result_text(context, text->constData(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            },
            nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(
        handle, "GETDATE", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) {
            const QByteArray now
                = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
            sqlite3_result_text(context, now.constData(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
        },
        nullptr, nullptr, nullptr);
}

QString exec(sqlite3* handle, const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    const QString why = QString::fromUtf8(message) + QStringLiteral(": ") + sql.left(200);
    sqlite3_free(message);
    return why;
}

TEST(PreviousReleaseUpgrade, AnEmbeddedRoomKeepsEveryRowItsLogInsRefusalsAndChangeLog)
{
    ASSERT_EQ(releaseMissing(), QString());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("previous.db"));
    const ConnectionTarget room { Engine::SQLite, QStringLiteral("(local)"), path };
    const QString me = DatabaseConnection::operatingSystemUser();
    QStringList migrations;
    {
        // The previous release's schema, as its first start made it (its first administrator the
        // operating-system account). The version table claims today's version for as long as the
        // room is filled: today's program then opens it without upgrading it, and lays that
        // release's change-log triggers (written by the same code) and its rows in.
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
        registerSessionFunctions(handle);
        for (const QString& statement : releaseStatements(Engine::SQLite, &migrations))
            ASSERT_EQ(exec(handle, statement), QString());
        ASSERT_EQ(migrations.size(), 30);
        for (int version = 1; version <= LatestSchemaVersion(); ++version)
            ASSERT_EQ(exec(handle, QStringLiteral("INSERT INTO DB_Schema_Version (Version) VALUES (%1)").arg(version)),
                QString());
        ASSERT_EQ(
            exec(handle,
                QStringLiteral("INSERT INTO DB_Logins (Login_Name, Password_Hash, OS_Account) VALUES ('%1', NULL, 1)")
                    .arg(me)),
            QString());
        ASSERT_EQ(exec(handle,
                      QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Last_Name, DB_First_Name, DB_Sys_Admin, "
                                     "DB_Prompt_Database_Switch) VALUES ('%1', '%1', 'Administrator', 1, 1)")
                          .arg(me)),
            QString());
        sqlite3_close(handle);
    }
    QMap<QString, QStringList> before;
    {
        auto owner = DatabaseConnection::open(room, Credentials {});
        RefreshChangeLogTriggers(*owner);
        for (const QString& statement : releaseSampleRows())
            owner->executeStatement(statement);
        // Its clerks, as its --create-login added them, one refused the deletion of custody actions,
        // one removed (that release kept the removed clerk's log-in).
        for (const QString& login : { QStringLiteral("clerk"), QStringLiteral("refused"), QStringLiteral("removed") }) {
            owner->executeStatement(
                QStringLiteral("INSERT INTO DB_Logins (Login_Name, Password_Hash, OS_Account) VALUES (?, ?, 0)"),
                { login, HashPassword(QStringLiteral("Pass1word")) });
            owner->executeStatement(QStringLiteral("INSERT INTO DB_Users (DB_User_Name) VALUES (?)"), { login });
        }
        owner->executeStatement(QStringLiteral(
            "INSERT INTO DB_Table_Permissions (DB_User_ID, DB_Table_ID, DB_Table_Action_ID, DB_Permission) "
            "SELECT u.DB_User_ID, t.DB_Table_ID, a.DB_Table_Action_ID, 0 FROM DB_Users u, DB_Tables t, "
            "DB_Table_Actions a "
            "WHERE u.DB_User_Name = 'refused' AND t.DB_Table_Name = 'Item_Actions' AND a.DB_Table_Action_Name = "
            "'Delete'"));
        owner->executeStatement(QStringLiteral("DELETE FROM DB_Users WHERE DB_User_Name = 'removed'"));
        auto clerk = DatabaseConnection::open(
            room, Credentials { false, QStringLiteral("clerk"), QStringLiteral("Pass1word") });
        SaveCustodyAction(*clerk, itemOf(*clerk), QStringLiteral("Moved before the upgrade"));
        before = RoomRows(*owner);
    }
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
        ASSERT_EQ(
            exec(handle, QStringLiteral("DELETE FROM DB_Schema_Version WHERE Version > %1").arg(migrations.size())),
            QString());
        sqlite3_close(handle);
    }

    // Today's program upgrades the embedded database as it opens it.
    auto owner = DatabaseConnection::open(room, Credentials {});
    EXPECT_EQ(SchemaVersion(*owner), LatestSchemaVersion());
    expectEveryRowKept(before, RoomRows(*owner));

    EXPECT_EQ(LogOnRefusal(room, QStringLiteral("removed"), QStringLiteral("Pass1word")),
        QStringLiteral(
            "The log-in removed is not a user of the database %1. An administrator adds it with --create-login.")
            .arg(path));
    const QString mayDelete = QStringLiteral(
        "EXEC usp_DB_Get_DB_Table_Permission @DB_Table_Action_Name = 'Delete', @DB_Table_Name = 'Item_Actions'");
    auto refused
        = DatabaseConnection::open(room, Credentials { false, QStringLiteral("refused"), QStringLiteral("Pass1word") });
    EXPECT_FALSE(refused->execute(mayDelete).valueAt(0, 0).toBool());
    auto clerk
        = DatabaseConnection::open(room, Credentials { false, QStringLiteral("clerk"), QStringLiteral("Pass1word") });
    EXPECT_TRUE(clerk->execute(mayDelete).valueAt(0, 0).toBool());
    const int action = SaveCustodyAction(*clerk, itemOf(*clerk), QStringLiteral("Moved after the upgrade"));
    EXPECT_EQ(LoggedBy(*owner, QStringLiteral("Item_Actions"), action), QStringLiteral("clerk"));
}

// A workstation whose program is older than the database is told it needs the newer program: an
// upgrade of the database, which the text for an older database asks for, cannot help it.
class OlderProgram : public ::testing::TestWithParam<Engine> { };

TEST_P(OlderProgram, IsToldTheWorkstationNeedsTheNewerProgram)
{
    if (!RequireEngine(GetParam()))
        GTEST_SKIP() << "no PostgreSQL cluster is running";
    TestDatabase database(GetParam());
    database.connect()->executeStatement(
        QStringLiteral("INSERT INTO DB_Schema_Version (Version) VALUES (?)"), { LatestSchemaVersion() + 1 });
    try {
        database.connect();
        ADD_FAILURE() << "an older program opened the database";
    } catch (const AppError& error) {
        const QString said = error.description();
        EXPECT_TRUE(said.contains(QStringLiteral("This workstation needs")));
        EXPECT_FALSE(said.contains(QStringLiteral("--upgrade-schema"))) << said.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OlderProgram, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
