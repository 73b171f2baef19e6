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
#include "core/ErrorNumbers.h"
#include "core/Logins.h"
#include "core/Schema.h"
#include "core/SqlText.h"
#include "core/TextStarts.h"
#include "support/ExternalTools.h"
#include "support/ServerSessions.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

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

// A migration's statements for the engine from the files in the folder: its common file, then the
// engine's appendix, with the type tokens as the program writes them (they have not changed since
// the previous release).
QStringList migrationStatements(Engine engine, const QString& folder, const QString& name)
{
    QStringList statements;
    for (const QString& file : { QStringLiteral("%1.sql").arg(name),
             QStringLiteral("%1.%2.sql").arg(name, QString::fromLatin1(FactsOf(engine).fileSuffix)) }) {
        QFile source(folder + file);
        QString text = source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
        for (const auto& [token, replacement] : FactsOf(engine).schemaTokens)
            text.replace(token, replacement);
        statements << SplitSqlStatements(text);
    }
    return statements;
}

// The previous release's statements for the engine, in its order. The migrations' list comes from
// that release too.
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
    for (const QString& name : names)
        statements << migrationStatements(engine, kRelease + QStringLiteral("schema/"), name);
    return statements;
}

// That release's sample rows: its reference rows and sample records.
QStringList releaseSampleRows()
{
    return SplitSqlStatements(releaseFile(QStringLiteral("sample/reference_rows.sql")))
        + SplitSqlStatements(releaseFile(QStringLiteral("sample/sample_records.sql")));
}

// What a migration since the previous release does to the rows that release had: one value of one
// row, the row named by a column that identifies it. The upgrade keeps every other value of every
// row the previous release had; the rows and columns a migration adds are its own. A migration that
// changes a previous row otherwise fails the test until its change is written here.
struct MigratedValue {
    const char* table;
    const char* keyColumn;
    const char* key;
    const char* column;
    const char* value;
};
const MigratedValue kMigratedValues[] = {
    // 0034_country_telephone_prefixes: North America's telephone prefixes.
    { "countries", "country_code_2", "US", "country_telephone_prefix", "1" },
    { "countries", "country_code_2", "CA", "country_telephone_prefix", "1" },
    { "countries", "country_code_2", "MX", "country_telephone_prefix", "52" },
};

// Where the upgraded room differs from the previous release's room as kMigratedValues do not say:
// a table, column or row it had that is gone, a value of it changed, and a change-log row the
// upgrade added that records anything but a new row, such a change, or an update of a table in
// `alsoUpdated` (the test's own change: the options row of a database restored under another name).
QStringList upgradeDifferences(
    const QMap<QString, TableRows>& before, const QMap<QString, TableRows>& after, const QStringList& alsoUpdated = {})
{
    QStringList differences;
    QSet<QString> migrated; // "<table>\t<identity>" of the rows changed as kMigratedValues say
    for (auto table = before.cbegin(); table != before.cend(); ++table) {
        const TableRows& was = *table;
        if (!after.contains(table.key())) {
            differences << table.key() + QStringLiteral(": the table is gone");
            continue;
        }
        const TableRows& now = after[table.key()];
        QList<qsizetype> places; // each of the table's earlier columns in the table now
        for (const QString& column : was.columns) {
            places << now.columns.indexOf(column);
            if (places.back() < 0)
                differences << QStringLiteral("%1.%2: the column is gone").arg(table.key(), column);
        }
        if (places.contains(-1))
            continue;
        // A row is named by its identity, the first column; a table without one by all its values.
        QSet<QString> identities;
        for (const QStringList& row : was.rows)
            identities.insert(row.front());
        const bool identified = identities.size() == was.rows.size();
        QHash<QString, QStringList> rowsNow;
        for (const QStringList& row : now.rows) {
            QStringList earlierColumns;
            for (const qsizetype place : places)
                earlierColumns << row.at(place);
            rowsNow.insert(
                identified ? earlierColumns.front() : earlierColumns.join(QLatin1Char('\t')), earlierColumns);
        }
        for (QStringList row : was.rows) {
            const QString key = identified ? row.front() : row.join(QLatin1Char('\t'));
            for (const MigratedValue& value : kMigratedValues) {
                if (table.key() != QLatin1String(value.table)
                    || row.at(was.columns.indexOf(QLatin1String(value.keyColumn))) != QLatin1String(value.key))
                    continue;
                row[was.columns.indexOf(QLatin1String(value.column))] = QString::fromUtf8(value.value);
                migrated.insert(table.key() + QLatin1Char('\t') + row.front());
            }
            if (!rowsNow.contains(key))
                differences << QStringLiteral("%1: the row %2 is gone").arg(table.key(), row.join(QLatin1Char('\t')));
            else if (rowsNow.value(key) != row)
                differences << QStringLiteral("%1: the row %2 is now %3")
                                   .arg(table.key(), row.join(QLatin1Char('\t')),
                                       rowsNow.value(key).join(QLatin1Char('\t')));
        }
    }
    const TableRows& log = after.value(QStringLiteral("db_change_log"));
    const qsizetype tableColumn = log.columns.indexOf(QStringLiteral("db_table_name"));
    const qsizetype identityColumn = log.columns.indexOf(QStringLiteral("db_pk"));
    const qsizetype operationColumn = log.columns.indexOf(QStringLiteral("db_operation"));
    for (const QStringList& added : log.rows.mid(before.value(QStringLiteral("db_change_log")).rows.size())) {
        const QString operation = added.at(operationColumn);
        const QString table = added.at(tableColumn);
        if (operation == QLatin1String("Insert")
            || (operation == QLatin1String("Update")
                && (migrated.contains(table.toLower() + QLatin1Char('\t') + added.at(identityColumn))
                    || alsoUpdated.contains(table, Qt::CaseInsensitive))))
            continue;
        differences << QStringLiteral("the upgrade logged %1").arg(added.join(QLatin1Char('\t')));
    }
    return differences;
}

void expectEveryRowKept(
    const QMap<QString, TableRows>& before, const QMap<QString, TableRows>& after, const QStringList& alsoUpdated = {})
{
    EXPECT_EQ(upgradeDifferences(before, after, alsoUpdated), QStringList());
    QStringList versions;
    for (int version = 1; version <= LatestSchemaVersion(); ++version)
        versions << QString::number(version);
    QStringList versionsNow;
    for (const QStringList& row : after.value(QStringLiteral("db_schema_version")).rows)
        versionsNow << row.front();
    EXPECT_EQ(versionsNow, versions);
}

int itemOf(DatabaseConnection& connection)
{
    return connection.executeStatement(QStringLiteral("SELECT Item_ID FROM Items WHERE Item_Number = '20240307'"))
        .valueAt(0, 0)
        .toInt();
}

// The owner's connection to the room for its upgrade: one a database of an older schema allows.
// With `anyEncoding`, one a database of another encoding allows too, as the check of its texts
// opens it.
std::unique_ptr<DatabaseConnection> ownersConnection(
    const ConnectionTarget& room, const QString& owner, bool anyEncoding = false)
{
    qputenv("PGUSER", owner.toUtf8());
    qputenv("PGPASSWORD", "Owner1");
    auto connection
        = anyEncoding ? DatabaseConnection::openForEncodingCheck(room) : DatabaseConnection::openForUpgrade(room);
    qunsetenv("PGUSER");
    qunsetenv("PGPASSWORD");
    return connection;
}

// A room restored under another name keeps its options row under that name: read as the first
// name's, to compare with the room it came from.
void keptUnderAnotherName(QMap<QString, TableRows>& room, const QString& name, const QString& first)
{
    for (QStringList& options : room[QStringLiteral("db_app_options")].rows)
        options.replaceInStrings(QRegularExpression(QStringLiteral("^%1$").arg(name)), first);
}

// A server room of the previous release: its database, the schema owner and the log-ins its
// administrator added, each named after the database.
struct ServerRoom {
    explicit ServerRoom(const QString& name)
        : database(name)
        , owner(name + QStringLiteral("_owner"))
        , admin(name + QStringLiteral("_admin"))
        , clerk(name + QStringLiteral("_clerk"))
        , refused(name + QStringLiteral("_refused"))
        , removed(name + QStringLiteral("_removed"))
    {
    }
    QStringList logIns() const { return { admin, clerk, refused, removed }; }

    QString database;
    QString owner;
    QString admin;
    QString clerk;
    QString refused;
    QString removed;
};

const QString kServer = QStringLiteral("127.0.0.1:") + qEnvironmentVariable("PGPORT");

// The previous release's room in the room's database (made and owned by its owner, password
// "Owner1"), as that release's --upgrade-schema made it and its program filled it: its clerks
// added (password "Pass1word"), a clerk's custody action stored, a refusal given, a clerk removed.
void makePreviousReleaseRoom(const ServerRoom& made)
{
    const QString& database = made.database;
    const QString& owner = made.owner;
    const QString& admin = made.admin;
    const QString& clerk = made.clerk;
    const QString& refused = made.refused;
    const QString& removed = made.removed;
    const ConnectionTarget room { Engine::PostgreSQL, kServer, database };
    {
        // The previous release's schema, as its --upgrade-schema made it: the migrations, then every
        // table's rights and triggers through that release's own functions. Where today's schema
        // code secures a table whose users keep rows of their own, that release secured the users'
        // own record (and nothing more of the per-user tables): a function of that name does so here.
        auto connection = ownersConnection(room, owner);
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
}

TEST(PreviousReleaseUpgrade, AServerRoomKeepsEveryRowItsRightsRefusalsAndChangeLog)
{
    if (!RequireEngine(Engine::PostgreSQL))
        GTEST_SKIP() << "no PostgreSQL cluster is running";
    ASSERT_EQ(releaseMissing(), QString());
    const ServerRoom made(QStringLiteral("upg_%1").arg(QCoreApplication::applicationPid()));
    const QString& database = made.database;
    const QString& owner = made.owner;
    const QString& admin = made.admin;
    const QString& clerk = made.clerk;
    const QString& refused = made.refused;
    const QString& removed = made.removed;
    const QString today = database + QStringLiteral("_today");
    const QString restoredName = database + QStringLiteral("_restored");
    const ClusterCleanup cleanup({ database, today, restoredName }, made.logIns() << owner);
    ClusterExec({ QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD 'Owner1'").arg(owner),
        QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, owner),
        QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(today, owner),
        QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(restoredName, owner) });
    const QString& server = kServer;
    const ConnectionTarget room { Engine::PostgreSQL, server, database };
    const Credentials asOwner { false, owner, QStringLiteral("Owner1") };

    makePreviousReleaseRoom(made);
    ASSERT_FALSE(HasFatalFailure());
    const auto rowsNow = [&] { return RoomRows(*ownersConnection(room, owner)); };
    const QMap<QString, QStringList> beforeRows = rowsNow();
    const QMap<QString, TableRows> before = RoomTables(*ownersConnection(room, owner));

    // An upgrade killed midway (its session ended while migration 0034 updates the countries, the
    // earlier ones applied; or the program itself killed there) leaves the room as it was.
    for (const bool programKilled : { false, true }) {
        SCOPED_TRACE(programKilled ? "the program killed" : "its session ended");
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
        ASSERT_TRUE(upgrading.waitForStarted(kWaitCeilingMs));
        const QString held = QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = '%1' AND "
                                            "application_name = 'Bramblecot_Main' AND wait_event = 'PgSleep'")
                                 .arg(database);
        QString pid;
        while ((pid = owners.value(held)).isEmpty() && upgrading.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_FALSE(pid.isEmpty()) << upgrading.readAll().toStdString();
        if (programKilled) {
            upgrading.kill();
            ASSERT_TRUE(WaitUntilEnded(upgrading));
            // The server ends the session of a client gone without a word, and its unit with it.
            const QString alive = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid);
            for (int polls = 0; owners.value(alive) != QLatin1String("0") && polls < 6000; ++polls)
                QThread::msleep(20);
            EXPECT_EQ(owners.value(alive), QStringLiteral("0"));
        } else {
            EXPECT_EQ(owners.value(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), QStringLiteral("true"));
            ASSERT_TRUE(WaitUntilEnded(upgrading));
            EXPECT_EQ(upgrading.exitCode(), 1);
        }
        EXPECT_EQ(owners.run(QStringLiteral("DROP TRIGGER held_upgrade ON Countries")), QString());
        EXPECT_EQ(owners.run(QStringLiteral("DROP FUNCTION held_upgrade()")), QString());
        EXPECT_EQ(RowDifferences(beforeRows, rowsNow()), QStringList()) << "a killed upgrade changed the room";
    }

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
        QMap<QString, TableRows> after = RoomTables(*DatabaseConnection::open(restoredRoom, asOwner));
        keptUnderAnotherName(after, restoredName, database);
        expectEveryRowKept(before, after, { QStringLiteral("DB_App_Options") });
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
    expectEveryRowKept(before, RoomTables(*DatabaseConnection::open(room, asOwner)));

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

// A room whose database another encoding holds (SQL_ASCII, the default of a server installed on a
// machine without a locale; LATIN1) is refused before anything changes, by the upgrade and at
// log-on, in words that give the move to UTF8; moved as the administrators' page moves it, it keeps
// every row, and its names beyond ASCII are found by their start in either letter case.
class OtherEncoding : public ::testing::TestWithParam<const char*> { };

TEST_P(OtherEncoding, IsRefusedBeforeAnythingChangesThenMovesToUtf8WithNothingLost)
{
    if (!RequireEngine(Engine::PostgreSQL))
        GTEST_SKIP() << "no PostgreSQL cluster is running";
    ASSERT_EQ(releaseMissing(), QString());
    const QString encoding = QString::fromLatin1(GetParam());
    const ServerRoom made(QStringLiteral("enc_%1_%2")
                              .arg(encoding.toLower().remove(QLatin1Char('_')))
                              .arg(QCoreApplication::applicationPid()));
    const QString room = made.database + QStringLiteral("_room");
    const QString kept = room + QStringLiteral("_old");
    const ClusterCleanup cleanup({ made.database, room, kept }, made.logIns() << made.owner);
    ClusterExec({ QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD 'Owner1'").arg(made.owner),
        QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(made.database, made.owner),
        QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING '%3' TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'")
            .arg(room, made.owner, encoding) });
    const ConnectionTarget target { Engine::PostgreSQL, kServer, room };
    const QString refusal = QStringLiteral("The database %1 is in the %2 encoding; the program needs a UTF8 database")
                                .arg(room, encoding);
    const auto upgrade = [&] {
        return RunMainAs(
            kMain, { QStringLiteral("--upgrade-schema"), kServer, room }, {}, made.owner, QStringLiteral("Owner1"));
    };
    // Empty, it is refused and nothing is made in it.
    CommandRun upgraded = upgrade();
    EXPECT_EQ(upgraded.code, 1);
    EXPECT_TRUE(upgraded.output.contains(refusal)) << upgraded.output.toStdString();
    EXPECT_EQ(PsqlSession(room, made.owner, QStringLiteral("Owner1"))
                  .value(QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace")),
        QStringLiteral("0"));

    // No release could make its room in LATIN1: the states the schema brings have letters LATIN1
    // lacks ("‘"). A SQL_ASCII database takes any bytes, and rooms were made there.
    if (encoding == QLatin1String("LATIN1"))
        return;

    // The previous release's room, with a clerk's names beyond ASCII, as a room made in that
    // encoding holds it: its rows and rights.
    makePreviousReleaseRoom(made);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(PsqlSession(made.database, made.clerk, QStringLiteral("Pass1word"))
                  .run(QStringLiteral("INSERT INTO People (Last_Name, First_Name) VALUES ('Müller', 'Åsa'), "
                                      "('Øyvindsen', 'Øyvind')")),
        QString());
    QProcessEnvironment asOwner = QProcessEnvironment::systemEnvironment();
    asOwner.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("Owner1"));
    const QStringList owners { QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
        qEnvironmentVariable("PGPORT"), QStringLiteral("-U"), made.owner };
    const QString dump = QDir::temp().filePath(made.database + QStringLiteral(".dump"));
    const auto ownersRun = [&](const QString& program, const QStringList& arguments) {
        const CommandRun run = RunProgram(program, owners + arguments, {}, asOwner);
        EXPECT_EQ(run.code, 0) << program.toStdString() << ": " << run.output.toStdString();
        return run.output;
    };
    ownersRun(QStringLiteral("pg_dump"),
        { QStringLiteral("-d"), made.database, QStringLiteral("-Fc"), QStringLiteral("-f"), dump });
    ownersRun(QStringLiteral("pg_restore"), { QStringLiteral("-d"), room, QStringLiteral("--exit-on-error"), dump });
    QFile::remove(dump);
    ASSERT_FALSE(HasFailure());

    // The upgrade and a clerk's log-on are refused, and leave it as it was.
    const QString stateSql = QStringLiteral(
        "SELECT (SELECT MAX(Version) FROM DB_Schema_Version) || ' ' || (SELECT COUNT(*) FROM DB_Change_Log) || ' ' "
        "|| (SELECT COUNT(*) FROM pg_proc WHERE pronamespace = 'public'::regnamespace) || ' ' "
        "|| (SELECT COUNT(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace)");
    const QString state = PsqlSession(room, made.owner, QStringLiteral("Owner1")).value(stateSql);
    ASSERT_TRUE(state.startsWith(QStringLiteral("30 "))) << state.toStdString();
    upgraded = upgrade();
    EXPECT_EQ(upgraded.code, 1);
    EXPECT_TRUE(upgraded.output.contains(refusal)) << upgraded.output.toStdString();
    EXPECT_TRUE(LogOnRefusal(target, made.clerk, QStringLiteral("Pass1word")).startsWith(refusal));
    EXPECT_EQ(PsqlSession(room, made.owner, QStringLiteral("Owner1")).value(stateSql), state);

    // Another client writes there texts that are not UTF-8: psql on a LATIN1 terminal, as a clerk,
    // an é as the one byte 0xE9. The change log copies them.
    auto latin1Clerk = std::make_unique<PsqlSession>(room, made.clerk, QStringLiteral("Pass1word"));
    const QString item = latin1Clerk->value(QStringLiteral("SELECT MIN(Item_ID) FROM Items"));
    EXPECT_EQ(
        latin1Clerk->run(QStringLiteral("UPDATE Items SET Item_Description = E'Left at the caf\\xe9 table, gate 門' "
                                        "WHERE Item_ID = %1")
                             .arg(item)),
        QString());
    EXPECT_EQ(
        latin1Clerk->run(QStringLiteral("UPDATE People SET Middle_Name = E'Ren\\xe9e' WHERE Last_Name = 'Müller'")),
        QString());
    latin1Clerk.reset();

    const QString written = PsqlSession(room, made.owner, QStringLiteral("Owner1")).value(stateSql);

    // The move as docs/ADMINISTRATION.md, "Moving a database to UTF8", gives it, the owner's
    // commands run as the owner (step 2's exports), the superuser's as the test cluster's.
    const PageSection page(QStringLiteral("### Moving a database to UTF8"));
    const PageSection backups(QStringLiteral("## Backing up and restoring"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString port = qEnvironmentVariable("PGPORT");
    const QString superuser = QStringLiteral("env -u PGUSER -u PGPASSWORD %2 -h ") + qEnvironmentVariable("PGHOST")
        + QStringLiteral(" -p ") + port;
    const auto put = [&](QString command, const QString& database) {
        command.replace(QStringLiteral("bramblecot_owner"), made.owner)
            .replace(QStringLiteral("bramblecot_old"), kept)
            .replace(QStringLiteral("bramblecot"), database)
            .replace(QStringLiteral("$M "), kMain + QLatin1Char(' '))
            .replace(QStringLiteral("/srv/backup/"), folder.path() + QLatin1Char('/'))
            .replace(QStringLiteral("sudo -u postgres psql -p 5433"), superuser.arg(QStringLiteral("psql -d postgres")))
            .replace(QStringLiteral("sudo -u postgres createdb -p 5433"), superuser.arg(QStringLiteral("createdb")))
            .replace(QStringLiteral("sudo -u postgres dropdb -p 5433"), superuser.arg(QStringLiteral("dropdb")))
            .replace(QStringLiteral("-h db.example -p 5433"), QStringLiteral("-h 127.0.0.1 -p ") + port)
            .replace(QStringLiteral("db.example:5433"), QStringLiteral("127.0.0.1:") + port);
        return command;
    };
    QProcessEnvironment ownersShell = asOwner;
    ownersShell.insert(QStringLiteral("PGUSER"), made.owner);
    const auto shell = [&](const QString& command) {
        return RunProgram(QStringLiteral("bash"), { QStringLiteral("-c"), command }, {}, ownersShell);
    };
    // The check's findings: table, column, row's key, row's number.
    const auto findings = [](const QString& said) {
        QList<QStringList> found;
        QRegularExpressionMatchIterator lines = QRegularExpression(
            QStringLiteral("^(\\w+)\\.(\\w+), (\\w+) (\\d+): \"(.*)\"$"), QRegularExpression::MultilineOption)
                                                    .globalMatch(said);
        while (lines.hasNext()) {
            const QRegularExpressionMatch line = lines.next();
            found << QStringList { line.captured(1), line.captured(2), line.captured(3), line.captured(4),
                line.captured(5) };
        }
        return found;
    };

    // The check names every such text, the change log's included, and changes nothing.
    const QString checkEncoding = put(page.block(QStringLiteral("--check-encoding")), room);
    CommandRun checked = shell(checkEncoding);
    EXPECT_EQ(checked.code, 1) << checked.output.toStdString();
    EXPECT_TRUE(checked.output.contains(
        QStringLiteral("items.item_description, item_id %1: \"Left at the caf\\xe9 table, gate 門\"\n").arg(item)))
        << checked.output.toStdString();
    EXPECT_TRUE(checked.output.contains(QStringLiteral(": \"Ren\\xe9e\"\n"))) << checked.output.toStdString();
    EXPECT_TRUE(checked.output.endsWith(QStringLiteral(" texts of %1 are not UTF-8; nothing was changed. Mend each as "
                                                       "docs/ADMINISTRATION.md, \"Moving a database to UTF8\", says, "
                                                       "then check again.\n")
                                            .arg(room)))
        << checked.output.toStdString();
    const QList<QStringList> named = findings(checked.output);
    QStringList tables;
    for (const QStringList& text : named)
        tables << text.at(0);
    tables.removeDuplicates();
    EXPECT_EQ(
        tables, QStringList({ QStringLiteral("db_change_log"), QStringLiteral("items"), QStringLiteral("people") }));
    EXPECT_EQ(PsqlSession(room, made.owner, QStringLiteral("Owner1")).value(stateSql), written);

    // Moved as it is (as the page moved it before), the tables whose restore does not check the
    // bytes take them in (the items, the change log), every dump of the new database then fails to
    // restore, and the page's check of a backup says so, where pg_restore -l sees nothing amiss.
    const QString naive = room + QStringLiteral("_naive");
    const ClusterCleanup naiveCopies({ naive, naive + QStringLiteral("_check") }, {});
    const QString roomDump = folder.filePath(QStringLiteral("room.dump"));
    ownersRun(QStringLiteral("pg_dump"),
        { QStringLiteral("-d"), room, QStringLiteral("-Fc"), QStringLiteral("-f"), roomDump });
    ClusterExec({ QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0 LOCALE 'C.UTF-8'")
                      .arg(naive, made.owner) });
    RunProgram(QStringLiteral("pg_restore"),
        owners
            + QStringList { QStringLiteral("-d"), naive, QStringLiteral("--no-owner"), QStringLiteral("--no-acl"),
                roomDump },
        {}, asOwner);
    const CommandRun naiveChecked = shell(put(page.block(QStringLiteral("--check-encoding")), naive));
    EXPECT_EQ(naiveChecked.code, 1) << naiveChecked.output.toStdString();
    EXPECT_TRUE(naiveChecked.output.contains(
        QStringLiteral("items.item_description, item_id %1: \"Left at the caf\\xe9 table, gate 門\"\n").arg(item)))
        << naiveChecked.output.toStdString();
    const QString nightsDump = put(QStringLiteral("/srv/backup/bramblecot-2026-12-13.dump"), naive);
    const CommandRun naiveDumped = shell(put(backups.block(QStringLiteral("pg_dump -h")), naive)
                                             .replace(QStringLiteral("$(date +%F)"), QStringLiteral("2026-12-13")));
    ASSERT_EQ(naiveDumped.code, 0) << naiveDumped.output.toStdString();
    EXPECT_EQ(QFileInfo(nightsDump).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(shell(QStringLiteral("pg_restore -l ") + nightsDump).code, 0);
    const CommandRun naiveBackupChecked
        = shell(put(backups.block(QStringLiteral("--if-exists bramblecot_check")), naive));
    EXPECT_NE(naiveBackupChecked.code, 0);
    EXPECT_TRUE(naiveBackupChecked.output.contains(QStringLiteral("invalid byte sequence for encoding \"UTF8\"")))
        << naiveBackupChecked.output.toStdString();

    // Mended as the page says where the previous release's page moved it: the mend works in the UTF8
    // database as before a move, the valid letter beside the byte is kept, a second mend finds
    // nothing, and the night's dump then restores whole.
    const QString mendEncoding = page.block(QStringLiteral("--mend-encoding"));
    const QString mendedItem
        = QStringLiteral("items.item_description, item_id %1: \"Left at the caf\\xe9 table, gate 門\" is now \"Left at "
                         "the café table, gate 門\"\n")
              .arg(item);
    {
        // A unit of work left open on the change log stops the mend, which then changes nothing:
        // waiting, it would hold up every clerk's save queued behind it.
        const PsqlSession holder(naive, made.owner, QStringLiteral("Owner1"));
        ASSERT_EQ(holder.run(QStringLiteral("BEGIN")), QString());
        ASSERT_EQ(holder.run(QStringLiteral("LOCK TABLE DB_Change_Log IN ROW EXCLUSIVE MODE")), QString());
        const CommandRun stopped = shell(put(mendEncoding, naive));
        EXPECT_EQ(stopped.code, 1);
        EXPECT_TRUE(stopped.output.startsWith(QStringLiteral("Cannot mend the texts: "))
            && stopped.output.contains(QStringLiteral("The records are locked by ")))
            << stopped.output.toStdString();
        EXPECT_EQ(shell(put(page.block(QStringLiteral("--check-encoding")), naive)).output, naiveChecked.output);
    }
    const CommandRun naiveMended = shell(put(mendEncoding, naive));
    EXPECT_EQ(naiveMended.code, 0) << naiveMended.output.toStdString();
    EXPECT_TRUE(naiveMended.output.startsWith(mendedItem)) << naiveMended.output.toStdString();
    const CommandRun naiveMendedAgain = shell(put(mendEncoding, naive));
    EXPECT_EQ(naiveMendedAgain.code, 0);
    EXPECT_EQ(naiveMendedAgain.output, QStringLiteral("Every text of %1 is UTF-8; nothing was changed.\n").arg(naive));
    EXPECT_EQ(shell(put(page.block(QStringLiteral("--check-encoding")), naive)).output,
        QStringLiteral("Every text of %1 is UTF-8.\n").arg(naive));
    const CommandRun naiveDumpedMended
        = shell(put(backups.block(QStringLiteral("pg_dump -h")), naive)
                    .replace(QStringLiteral("$(date +%F)"), QStringLiteral("2026-12-13")));
    ASSERT_EQ(naiveDumpedMended.code, 0) << naiveDumpedMended.output.toStdString();
    const CommandRun naiveRestored = shell(put(backups.block(QStringLiteral("--if-exists bramblecot_check")), naive));
    EXPECT_EQ(naiveRestored.code, 0) << naiveRestored.output.toStdString();
    EXPECT_EQ(
        RowDifferences(RoomRows(*ownersConnection({ Engine::PostgreSQL, kServer, naive }, made.owner)),
            RoomRows(*ownersConnection({ Engine::PostgreSQL, kServer, naive + QStringLiteral("_check") }, made.owner))),
        QStringList());

    // The page's mend before the move: every such text, the change log's rows and those the mends
    // of the room's rows log included, in one unit of work that records each mend of the log there.
    const CommandRun mended = shell(put(mendEncoding, room));
    EXPECT_EQ(mended.code, 0) << mended.output.toStdString();
    EXPECT_TRUE(mended.output.contains(mendedItem)) << mended.output.toStdString();
    QStringList logRows;
    for (const QStringList& text : findings(mended.output)) {
        if (text.at(0) == QLatin1String("db_change_log"))
            logRows << text.at(3);
    }
    logRows.removeDuplicates();
    EXPECT_GE(logRows.size(), 4) << "the clerk's two changes and the owner's two mends, logged with their bytes";
    checked = shell(checkEncoding);
    EXPECT_EQ(checked.code, 0) << checked.output.toStdString();
    EXPECT_EQ(checked.output, QStringLiteral("Every text of %1 is UTF-8.\n").arg(room));
    {
        const PsqlSession owner(room, made.owner, QStringLiteral("Owner1"));
        EXPECT_EQ(owner.value(QStringLiteral("SELECT COUNT(*) FROM DB_Change_Log WHERE DB_Table_Name = 'DB_Change_Log' "
                                             "AND DB_Operation = 'Update' AND DB_Old_Values LIKE '%%\\\\351%%'")),
            QString::number(logRows.size()))
            << "each mend of the log is in the log, with the byte it replaced";
        EXPECT_TRUE(owner.run(QStringLiteral("DELETE FROM DB_Change_Log WHERE DB_Table_Name = 'DB_Change_Log'"))
                        .contains(QStringLiteral("rows are neither changed nor deleted")))
            << "the log keeps its rows again";
    }
    const QMap<QString, TableRows> before
        = RoomTables(*ownersConnection(ConnectionTarget { Engine::PostgreSQL, kServer, room }, made.owner, true));

    // Then the move.
    const CommandRun moved
        = shell(QStringLiteral("set -e\n") + put(page.block(QStringLiteral("createdb -p 5433 -E UTF8")), room));
    ASSERT_EQ(moved.code, 0) << moved.output.toStdString();
    EXPECT_EQ(QFileInfo(folder.filePath(room + QStringLiteral("-move.dump"))).permissions()
            & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
    const QStringList counted
        = shell(put(page.block(QStringLiteral("for db in")), room)).output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(counted.size(), 2);
    EXPECT_EQ(counted.at(0), counted.at(1));
    const QMap<QString, TableRows> after
        = RoomTables(*DatabaseConnection::open(target, Credentials { false, made.owner, QStringLiteral("Owner1") }));
    QMap<QString, TableRows> underFirstName = after;
    keptUnderAnotherName(underFirstName, room, made.database);
    expectEveryRowKept(before, underFirstName, { QStringLiteral("DB_App_Options") });
    EXPECT_EQ(PsqlSession(room, made.owner, QStringLiteral("Owner1"))
                  .value(QStringLiteral("SELECT Item_Description FROM Items WHERE Item_ID = %1").arg(item)),
        QStringLiteral("Left at the café table, gate 門"));

    // A dump of the moved room, as the page takes it every night, restores whole: every row back.
    const QString check = room + QStringLiteral("_check");
    const ClusterCleanup checkCopy({ check }, {});
    const CommandRun dumped = shell(put(backups.block(QStringLiteral("pg_dump -h")), room)
                                        .replace(QStringLiteral("$(date +%F)"), QStringLiteral("2026-12-13")));
    ASSERT_EQ(dumped.code, 0) << dumped.output.toStdString();
    const CommandRun restoredCopy = shell(put(backups.block(QStringLiteral("--if-exists bramblecot_check")), room));
    ASSERT_EQ(restoredCopy.code, 0) << restoredCopy.output.toStdString();
    expectEveryRowKept(
        after, RoomTables(*ownersConnection(ConnectionTarget { Engine::PostgreSQL, kServer, check }, made.owner)));

    // A clerk finds the names by their start in either case, and stores one LATIN1 could not hold.
    auto clerk = DatabaseConnection::open(target, Credentials { false, made.clerk, QStringLiteral("Pass1word") });
    const auto people = [&clerk](const QString& start) {
        const Recordset found = clerk->execute(
            QStringLiteral("EXEC usp_Evd_DropDown_People @Starts_With = %1, @Page_Rows = 50").arg(SQLString(start)));
        QStringList names;
        for (int row = 0; row < found.recordCount(); ++row)
            names << found.valueAt(row, 1).toString();
        return names;
    };
    EXPECT_EQ(people(QStringLiteral("MÜ")), QStringList { QStringLiteral("Müller, Åsa Renée") });
    EXPECT_EQ(people(QStringLiteral("øyvindsen, ø")), QStringList { QStringLiteral("Øyvindsen, Øyvind") });
    clerk->executeStatement(QStringLiteral("INSERT INTO People (Last_Name, First_Name) VALUES (?, ?)"),
        { QStringLiteral("Иванов"), QStringLiteral("Иван") });
    EXPECT_EQ(people(QStringLiteral("ив")), QStringList { QStringLiteral("Иванов, Иван") });
}

INSTANTIATE_TEST_SUITE_P(Encodings, OtherEncoding, ::testing::Values("SQL_ASCII", "LATIN1"),
    [](const ::testing::TestParamInfo<const char*>& param) {
        return QString::fromLatin1(param.param).remove(QLatin1Char('_')).toStdString();
    });

// The session functions an embedded database's migrations and triggers call, as the program
// registers them, for the file of the previous release made here before the program opens it: the
// operating-system account is the session's log-in, and the file's owner.
void registerSessionFunctions(sqlite3* handle)
{
    static const QByteArray user = DatabaseConnection::operatingSystemUser().toUtf8();
    static const QByteArray host = QByteArrayLiteral("localhost");
    static const QByteArray program = QByteArrayLiteral("Bramblecot_Main");
    static const QByteArray database = QByteArrayLiteral("previous");
    const std::pair<const char*, const QByteArray*> functions[] = { { "SUSER_NAME", &user }, { "USER_NAME", &user },
        { "SCHEMA_OWNER", &user }, { "HOST_NAME", &host }, { "APP_NAME", &program }, { "DB_NAME", &database } };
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
    QMap<QString, TableRows> before;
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
        before = RoomTables(*owner);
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
    expectEveryRowKept(before, RoomTables(*owner));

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

// The room's schema, one line an object (a column, an index, a trigger, a function, a view, a
// constraint, a right), sorted; the database's name, which its group roles carry, as "ROOM".
QStringList schemaOf(DatabaseConnection& connection, const QString& database)
{
    const QStringList queries = connection.engine() == Engine::SQLite
        ? QStringList { QStringLiteral("SELECT type || ' ' || name || ' on ' || tbl_name || ': ' || COALESCE(sql, '') "
                                       "FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'") }
        : QStringList {
              QStringLiteral("SELECT 'column ' || table_name || '.' || column_name || ' ' || ordinal_position || ' ' "
                             "|| data_type || ' ' || is_nullable || ' ' || COALESCE(column_default, '') FROM "
                             "information_schema.columns WHERE table_schema = current_schema()"),
              QStringLiteral("SELECT 'index ' || indexdef FROM pg_indexes WHERE schemaname = current_schema()"),
              QStringLiteral("SELECT 'constraint ' || conrelid::regclass::text || ' ' || conname || ': ' || "
                             "pg_get_constraintdef(oid) FROM pg_constraint WHERE connamespace = "
                             "current_schema()::regnamespace"),
              QStringLiteral("SELECT 'trigger ' || pg_get_triggerdef(oid) || ' ' || tgenabled::text FROM pg_trigger "
                             "WHERE NOT tgisinternal"),
              QStringLiteral("SELECT 'function ' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) "
                             "|| ') ' || md5(p.prosrc) || ' ' || p.prosecdef || ' ' || "
                             "COALESCE(array_to_string(p.proconfig, ','), '') FROM pg_proc p WHERE p.pronamespace = "
                             "current_schema()::regnamespace"),
              QStringLiteral("SELECT 'function right ' || p.proname || '(' || "
                             "pg_get_function_identity_arguments(p.oid) || ') ' || a::text FROM pg_proc p, "
                             "unnest(p.proacl) a WHERE p.pronamespace = current_schema()::regnamespace"),
              QStringLiteral("SELECT 'view ' || viewname || ': ' || definition FROM pg_views WHERE schemaname = "
                             "current_schema()"),
              QStringLiteral("SELECT 'right ' || c.relname || ' ' || a::text FROM pg_class c, unnest(c.relacl) a "
                             "WHERE c.relnamespace = current_schema()::regnamespace"),
              QStringLiteral("SELECT 'column right ' || c.relname || '.' || t.attname || ' ' || a::text FROM "
                             "pg_attribute t JOIN pg_class c ON c.oid = t.attrelid, unnest(t.attacl) a WHERE "
                             "c.relnamespace = current_schema()::regnamespace"),
          };
    QStringList lines;
    for (const QString& query : queries) {
        const Recordset rows = connection.executeStatement(query);
        for (int row = 0; row < rows.recordCount(); ++row)
            lines << rows.valueAt(row, 0).toString().replace(database, QStringLiteral("ROOM"), Qt::CaseInsensitive);
    }
    lines.sort();
    return lines;
}

// The lines of one list that the other lacks, each marked with the list that has it.
QStringList differences(const QStringList& upgraded, const QStringList& fresh)
{
    QStringList said;
    for (const QString& line : upgraded)
        if (!std::binary_search(fresh.begin(), fresh.end(), line))
            said << QStringLiteral("only upgraded: ") + line;
    for (const QString& line : fresh)
        if (!std::binary_search(upgraded.begin(), upgraded.end(), line))
            said << QStringLiteral("only fresh: ") + line;
    return said;
}

// The actions whose row for the lists' newest first is missing or says other than the action and
// its type.
qint64 wrongMoments(DatabaseConnection& connection)
{
    return connection
        .executeStatement(QStringLiteral(
            "SELECT COUNT(*) FROM Item_Actions a JOIN Item_Action_Types t ON t.Item_Action_Type_ID = "
            "a.Item_Action_Type_ID LEFT JOIN Item_Action_Moments m ON m.Item_Action_ID = a.Item_Action_ID "
            "WHERE m.Item_Action_ID IS NULL OR COALESCE(m.Related_DB_Table_ID, 0) <> COALESCE(t.Related_DB_Table_ID, "
            "0) OR m.Subject_Kind <> CASE WHEN a.Item_ID IS NOT NULL THEN 1 WHEN a.Case_ID IS NOT NULL THEN 2 ELSE 3 "
            "END OR m.Item_Action_Date_Time <> a.Item_Action_Date_Time"))
        .valueAt(0, 0)
        .toLongLong();
}

// A room that migration 0043_action_texts brought to version 43 as it was first written (its text
// kept under previous_release/), which kept a text for every action, and a room made today, which
// never kept one: the upgrade (the embedded room's at its opening) brings the first to the
// second's schema, object for object and right for right, and every action's own row for the
// lists' newest first is as its action and type say.
class ActionTextsUpgrade : public ::testing::TestWithParam<Engine> { };

TEST_P(ActionTextsUpgrade, ARoomThatKeptActionTextsEndsAsAFreshRoom)
{
    const Engine engine = GetParam();
    if (!RequireEngine(engine))
        GTEST_SKIP() << "no PostgreSQL cluster is running";
    const QString keptMigration = QStringLiteral("0043_action_texts");
    const QStringList kept = migrationStatements(engine, kRelease + QStringLiteral("schema/"), keptMigration);
    ASSERT_TRUE(kept.join(QLatin1Char('\n')).contains(QLatin1String("CREATE TABLE Item_Action_Texts")))
        << "the first text of " << keptMigration.toStdString() << " is not kept under previous_release";
    QStringList names;
    QFile list(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/database/schema/migrations.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1Char('#')))
            names << line.trimmed();
    const qsizetype at = names.indexOf(keptMigration);
    ASSERT_GT(at, 0);
    // The room at 43: the tree's migrations before it, then its first text, and the sample rows.
    QStringList statements;
    for (qsizetype version = 1; version <= at + 1; ++version) {
        statements << (version <= at ? migrationStatements(
                           engine, QStringLiteral(BRAMBLECOT_SOURCE_DIR "/database/schema/"), names.at(version - 1))
                                     : kept);
        statements << QStringLiteral("INSERT INTO DB_Schema_Version (Version) VALUES (%1)").arg(version);
    }
    QFile references(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/database/sample/reference_rows.sql"));
    QFile records(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/database/sample/sample_records.sql"));
    ASSERT_TRUE(references.open(QIODevice::ReadOnly) && records.open(QIODevice::ReadOnly));
    const QStringList rows = SplitSqlStatements(QString::fromUtf8(references.readAll()))
        + SplitSqlStatements(QString::fromUtf8(records.readAll()));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString database
        = QStringLiteral("bramblecot_action_texts_%1").arg(QCoreApplication::applicationPid()).toLower();
    std::unique_ptr<DatabaseConnection> room;
    if (engine == Engine::SQLite) {
        const QString path = folder.filePath(QStringLiteral("room.db"));
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
        registerSessionFunctions(handle);
        RegisterTextStartFunctions(handle);
        for (const QString& statement : statements)
            ASSERT_EQ(exec(handle, statement), QString());
        const QString me = DatabaseConnection::operatingSystemUser();
        ASSERT_EQ(exec(handle,
                      QStringLiteral("INSERT INTO DB_Logins (Login_Name, Password_Hash, OS_Account) VALUES ('%1', "
                                     "NULL, 1); INSERT INTO DB_Users (DB_User_Name, DB_Last_Name, DB_First_Name, "
                                     "DB_Sys_Admin) VALUES ('%1', '%1', 'Administrator', 1)")
                          .arg(me)),
            QString());
        for (const QString& statement : rows)
            ASSERT_EQ(exec(handle, statement), QString());
        ASSERT_EQ(exec(handle, QStringLiteral("SELECT 1 FROM Item_Action_Texts")), QString());
        sqlite3_close(handle);
        room = DatabaseConnection::open({ engine, QStringLiteral("(local)"), path }, Credentials {});
    } else {
        const ConnectionTarget target { engine,
            qEnvironmentVariable("PGHOST") + QLatin1Char(':') + qEnvironmentVariable("PGPORT"), database };
        ClusterExec({ QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database),
            QStringLiteral("CREATE DATABASE %1").arg(database) });
        room = DatabaseConnection::openForUpgrade(target);
        for (const QString& statement : statements)
            room->executeStatement(statement);
        CreateFirstAdministrator(*room, room->loginName(), QString());
        for (const QString& statement : rows)
            room->executeStatement(statement);
        ASSERT_GT(
            room->executeStatement(QStringLiteral("SELECT COUNT(*) FROM Item_Action_Texts")).valueAt(0, 0).toInt(), 0);
        UpgradeSchema(*room);
    }
    EXPECT_EQ(SchemaVersion(*room), static_cast<int>(names.size()));
    EXPECT_GT(room->executeStatement(QStringLiteral("SELECT COUNT(*) FROM Item_Actions")).valueAt(0, 0).toInt(), 0);
    EXPECT_EQ(wrongMoments(*room), 0);
    // A type moved to another list takes its actions with it.
    room->executeStatement(QStringLiteral(
        "UPDATE Item_Action_Types SET Related_DB_Table_ID = (SELECT MIN(DB_Table_ID) FROM DB_Tables) WHERE "
        "Item_Action_Type_ID = (SELECT MIN(Item_Action_Type_ID) FROM Item_Actions)"));
    EXPECT_EQ(wrongMoments(*room), 0);
    const QStringList upgraded = schemaOf(*room, database);
    room.reset();
    {
        TestDatabase made(engine);
        EXPECT_EQ(differences(upgraded, schemaOf(*made.connect(), made.target().databaseName)), QStringList());
    }
    EXPECT_FALSE(upgraded.join(QLatin1Char('\n')).contains(QLatin1String("Item_Action_Texts"), Qt::CaseInsensitive));
    if (engine == Engine::PostgreSQL)
        ClusterExec({ QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database),
            QStringLiteral("DROP ROLE IF EXISTS %1_admins").arg(database),
            QStringLiteral("DROP ROLE IF EXISTS %1_users").arg(database) });
}

INSTANTIATE_TEST_SUITE_P(Engines, ActionTextsUpgrade, ::testing::ValuesIn(TestEngines()), EngineTestName);

// A room at the previous release's schema, made by its own migrations, and the owner's connection
// to it: on the server one an older schema allows; the embedded file claims today's version while
// the program opens it, and is given back its own on that connection.
std::unique_ptr<DatabaseConnection> previousSchemaRoom(Engine engine, const QString& name, const QString& folder)
{
    QStringList migrations;
    const QStringList statements = releaseStatements(engine, &migrations);
    if (engine == Engine::PostgreSQL) {
        auto connection = DatabaseConnection::openForUpgrade(
            { engine, qEnvironmentVariable("PGHOST") + QLatin1Char(':') + qEnvironmentVariable("PGPORT"), name });
        for (const QString& statement : statements)
            connection->executeStatement(statement);
        for (int version = 1; version <= migrations.size(); ++version)
            connection->executeStatement(
                QStringLiteral("INSERT INTO DB_Schema_Version (Version) VALUES (?)"), { version });
        return connection;
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".db"));
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
    registerSessionFunctions(handle);
    QStringList made = statements;
    for (int version = 1; version <= LatestSchemaVersion(); ++version)
        made << QStringLiteral("INSERT INTO DB_Schema_Version (Version) VALUES (%1)").arg(version);
    made << QStringLiteral("INSERT INTO DB_Logins (Login_Name, Password_Hash, OS_Account) VALUES ('%1', NULL, 1)")
                .arg(DatabaseConnection::operatingSystemUser())
         << QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Sys_Admin) VALUES ('%1', 1)")
                .arg(DatabaseConnection::operatingSystemUser());
    for (const QString& statement : made)
        EXPECT_EQ(exec(handle, statement), QString());
    sqlite3_close(handle);
    auto connection = DatabaseConnection::open({ engine, QStringLiteral("(local)"), path }, Credentials {});
    connection->executeStatement(
        QStringLiteral("DELETE FROM DB_Schema_Version WHERE Version > ?"), { static_cast<int>(migrations.size()) });
    return connection;
}

// An upgrade has no deadline of the program's own, whatever the connection's command timeout: a
// migration that runs past it (held here past a timeout of one second) still completes, one that
// fails leaves the room as it was, and either way the timeout is the connection's again after it.
class UpgradeDeadline : public ::testing::TestWithParam<Engine> { };

TEST_P(UpgradeDeadline, AMigrationRunsPastTheCommandTimeoutAndTheTimeoutComesBack)
{
    if (!RequireEngine(GetParam()))
        GTEST_SKIP() << "no PostgreSQL cluster is running";
    ASSERT_EQ(releaseMissing(), QString());
    const bool server = GetParam() == Engine::PostgreSQL;
    const QString name = QStringLiteral("deadline_%1").arg(QCoreApplication::applicationPid());
    QTemporaryDir folder;
    std::unique_ptr<ClusterCleanup> cleanup;
    if (server) {
        cleanup = std::make_unique<ClusterCleanup>(QStringList { name }, QStringList {});
        ClusterExec({ QStringLiteral("CREATE DATABASE %1").arg(name) });
    }
    auto connection = previousSchemaRoom(GetParam(), name, folder.path());
    ASSERT_FALSE(HasFailure());
    const int before = SchemaVersion(*connection);
    // A statement that takes well over a second, and a migration's update of the countries (0034)
    // made to take as long, once, and then to fail while the table says so.
    const QString slow = server ? QStringLiteral("SELECT pg_sleep(3)")
                                : QStringLiteral("SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                                 "SELECT x + 1 FROM c WHERE x < 20000000) SELECT x FROM c)");
    connection->executeStatement(QStringLiteral("CREATE TABLE held_fails (Held INTEGER)"));
    connection->executeStatement(QStringLiteral("INSERT INTO held_fails (Held) VALUES (1)"));
    if (server) {
        connection->executeStatement(QStringLiteral(
            "CREATE FUNCTION held_upgrade() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(3); "
            "IF EXISTS (SELECT 1 FROM held_fails) THEN RAISE EXCEPTION 'The held upgrade fails.'; END IF; "
            "RETURN NULL; END $$"));
        connection->executeStatement(QStringLiteral("CREATE TRIGGER held_upgrade BEFORE UPDATE ON Countries FOR EACH "
                                                    "STATEMENT EXECUTE FUNCTION held_upgrade()"));
    } else {
        connection->executeStatement(QStringLiteral("CREATE TABLE held_done (Done INTEGER)"));
        connection->executeStatement(
            QStringLiteral("CREATE TRIGGER held_upgrade BEFORE UPDATE ON Countries WHEN NOT EXISTS (SELECT 1 FROM "
                           "held_done) BEGIN %1; INSERT INTO held_done (Done) SELECT 1 WHERE NOT EXISTS (SELECT 1 "
                           "FROM held_fails); SELECT RAISE(ABORT, 'The held upgrade fails.') WHERE EXISTS (SELECT 1 "
                           "FROM held_fails); END")
                .arg(slow));
    }
    connection->setCommandTimeout(1);
    const auto timesOut = [&connection, &slow] {
        try {
            connection->executeStatement(slow);
        } catch (const AppError& error) {
            return error.number() == ErrQueryTimeout;
        }
        return false;
    };
    // The deadline holds the connection's other commands.
    EXPECT_TRUE(timesOut());

    QString failure;
    try {
        UpgradeSchema(*connection);
    } catch (const AppError& error) {
        failure = error.description();
    }
    EXPECT_TRUE(failure.contains(QStringLiteral("The held upgrade fails."))) << failure.toStdString();
    EXPECT_EQ(SchemaVersion(*connection), before);
    EXPECT_EQ(connection->commandTimeout(), 1);
    EXPECT_TRUE(timesOut());

    connection->executeStatement(QStringLiteral("DELETE FROM held_fails"));
    EXPECT_NO_THROW(UpgradeSchema(*connection));
    EXPECT_EQ(SchemaVersion(*connection), LatestSchemaVersion());
    EXPECT_EQ(connection->commandTimeout(), 1);
    EXPECT_TRUE(timesOut());
    if (!server) {
        EXPECT_EQ(
            connection->executeStatement(QStringLiteral("SELECT COUNT(*) FROM held_done")).valueAt(0, 0).toInt(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, UpgradeDeadline, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
