// docs/ADMINISTRATION.md, "Backing up and restoring", followed as written on both engines: the
// page's own commands, with the test's servers, names and folders put in. A room in use (clerks,
// an administrator, a clerk refused the deletion of custody actions, a clerk removed) is backed
// up while a clerk keeps saving, restored into a new place (on PostgreSQL a second cluster set up
// as the README's step 1 says, under the same name and under another), and must be the same room:
// every table and the change log as they were at the backup, each clerk logs on, the refusal still
// refuses, the removed clerk stays out, a clerk's save works and is logged, and an item's Chain of
// Custody reads the same actions.

#include "RoomFixture.h"

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/EmbeddedBackup.h"
#include "core/SafeFiles.h"
#include "core/Schema.h"
#include "support/ExternalTools.h"
#include "support/ServerSessions.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kMain = QStringLiteral(BRAMBLECOT_MAIN_PATH);

// How the test runs what the page has the server's superuser run (`sudo -u postgres`): as the
// account that runs the test clusters' servers, postgres when the tests run as root, else the
// tests' own account, which is the clusters' superuser there. Whatever that account must read
// itself, it reads as itself: what the shell of the page's account opens (a redirection), that
// account's shell opens. The superuser connects to its own database unless told another.
QString asTheSuperuser()
{
    return ::geteuid() == 0 ? QStringLiteral("runuser -u postgres -- env -u PGUSER -u PGPASSWORD PGDATABASE=postgres ")
                            : QStringLiteral("env -u PGUSER -u PGPASSWORD PGDATABASE=postgres ");
}

// docs/ADMINISTRATION.md's section on backups.
class BackupSection : public PageSection {
public:
    BackupSection()
        : PageSection(QStringLiteral("## Backing up and restoring"))
    {
    }
};

// The section's placeholders and the test's own: its servers (db.example is the first, db2.example
// the new one), the database's name in every name derived from it, the backup folder, the program.
struct Places {
    QString database;
    QString folder;
    QString today = QDate::currentDate().toString(Qt::ISODate);
    int firstPort = 0;
    QString firstSocket;
    int newPort = 0;
    QString newSocket;
    QString liveFile; // the embedded database, and where it is restored
    QString restoredFile;

    QString put(QString command) const
    {
        // The page's names first: the test's folders and servers may hold the word themselves.
        command.replace(QStringLiteral("bramblecot"), database);
        command.replace(QStringLiteral("$(date +%F)"), today).replace(QStringLiteral("2026-12-13"), today);
        command.replace(QStringLiteral("/srv/backup/"), folder + QLatin1Char('/'))
            .replace(QStringLiteral("/media/backup/"), folder + QLatin1Char('/'));
        // The restore names the database it replaces last.
        if (command.contains(QStringLiteral("--restore-database"))
            && command.endsWith(QStringLiteral(" Bramblecot.db")))
            command = command.chopped(13) + restoredFile;
        command.replace(QStringLiteral("build/Bramblecot/Data/Bramblecot.db"), restoredFile)
            .replace(QStringLiteral("build/Bramblecot/Bramblecot_Main"), kMain)
            .replace(QStringLiteral("$M "), kMain + QLatin1Char(' '))
            .replace(QStringLiteral(" Bramblecot.db "), QLatin1Char(' ') + liveFile + QLatin1Char(' '));
        // The server's superuser on the server's own socket: the log-ins are restored on the new
        // server, everything else the superuser does is done on the first.
        const bool restoresLogIns
            = command.contains(QStringLiteral("-logins-")) && !command.contains(QStringLiteral("pg_authid"));
        for (const char* program : { "createdb", "dropdb", "psql" })
            command.replace(QStringLiteral("sudo -u postgres %1 -p 5433").arg(QLatin1String(program)),
                QStringLiteral("sudo -u postgres %1 -h %2 -p %3")
                    .arg(QLatin1String(program), restoresLogIns ? newSocket : firstSocket)
                    .arg(restoresLogIns ? newPort : firstPort));
        command.replace(QStringLiteral("sudo -u postgres "), asTheSuperuser());
        command.replace(QStringLiteral("-h db2.example -p 5433"), QStringLiteral("-h 127.0.0.1 -p %1").arg(newPort))
            .replace(QStringLiteral("-h db.example -p 5433"), QStringLiteral("-h 127.0.0.1 -p %1").arg(firstPort))
            .replace(QStringLiteral("db2.example:5433"), QStringLiteral("127.0.0.1:%1").arg(newPort))
            .replace(QStringLiteral("db.example:5433"), QStringLiteral("127.0.0.1:%1").arg(firstPort));
        return command;
    }
};

// Runs a command as the page writes it, in a shell, as the log-in (the owner's password log-on) or
// as the operating-system account.
CommandRun shell(const QString& command, const QString& role = {}, const QString& password = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PGUSER"));
    environment.remove(QStringLiteral("PGPASSWORD"));
    if (!role.isEmpty()) {
        environment.insert(QStringLiteral("PGUSER"), role);
        environment.insert(QStringLiteral("PGPASSWORD"), password);
    }
    return RunProgram(QStringLiteral("bash"), { QStringLiteral("-c"), QStringLiteral("set -o pipefail; ") + command },
        {}, environment);
}

// The restored room must hold what the first held when the backup was taken. The clerk kept
// saving custody actions (each with its location, and its own row the triggers keep) meanwhile: those
// that reached the first room after the backup are the rows the restored room lacks, the newest of
// their tables, never part of a save.
void expectTheRoomAtTheBackup(const QMap<QString, QStringList>& first, const QMap<QString, QStringList>& restored)
{
    const QStringList saved { QStringLiteral("item_actions"), QStringLiteral("item_locations"),
        QStringLiteral("item_action_moments"), QStringLiteral("db_change_log") };
    EXPECT_EQ(RowDifferences(first, restored, saved), QStringList());
    for (const QString& table : saved) {
        SCOPED_TRACE(table.toStdString());
        const QStringList& before = first.value(table);
        const QStringList& after = restored.value(table);
        ASSERT_LE(after.size(), before.size());
        // The first rows of each, in identity order: the restored room's are those of the backup.
        EXPECT_EQ(before.mid(0, after.size()), after);
        for (const QString& later : before.mid(after.size())) {
            if (table == QLatin1String("db_change_log"))
                EXPECT_TRUE(later.contains(QStringLiteral("\tItem_Actions\t"))
                    || later.contains(QStringLiteral("\tItem_Locations\t")))
                    << later.toStdString();
            else
                EXPECT_TRUE(table == QLatin1String("item_locations") || table == QLatin1String("item_action_moments")
                    || later.contains(QStringLiteral("Saved while the room was copied")))
                    << later.toStdString();
        }
    }
    // A save is whole or absent: every action the clerk saved has its location.
    EXPECT_EQ(
        restored.value(QStringLiteral("item_actions")).size() - first.value(QStringLiteral("item_actions")).size(),
        restored.value(QStringLiteral("item_locations")).size() - first.value(QStringLiteral("item_locations")).size());
}

// The item's Chain of Custody reads every action it read before, and the one saved since.
void expectTheSameCustodyAndOneMore(const QStringList& before, const QStringList& after)
{
    EXPECT_EQ(after.size(), before.size() + 1);
    for (const QString& row : before)
        EXPECT_TRUE(after.contains(row)) << row.toStdString();
}

// The rights of the restored room are the first room's, named after its own database.
void expectTheSameRights(const QStringList& restored, const QStringList& first)
{
    QStringList differing;
    for (const QString& right : restored) {
        if (!first.contains(right))
            differing << QStringLiteral("restored only: ") + right;
    }
    for (const QString& right : first) {
        if (!restored.contains(right))
            differing << QStringLiteral("first only: ") + right;
    }
    EXPECT_EQ(differing, QStringList());
}

int itemOf(DatabaseConnection& connection, const char* number)
{
    return connection
        .executeStatement(
            QStringLiteral("SELECT Item_ID FROM Items WHERE Item_Number = ?"), { QString::fromLatin1(number) })
        .valueAt(0, 0)
        .toInt();
}

// What a statement of the log-in's own said: "" when it ran.
QString refusalOf(DatabaseConnection& connection, const QString& sql)
{
    try {
        connection.executeStatement(sql);
        return {};
    } catch (const AppError& error) {
        return error.description();
    }
}

// The room at work before its backup, the same on both engines: the reference rows and sample
// records (a case, its bicycle and the bicycle's custody) and a wallet for the clerk who saves
// during the backup; a clerk refused the deletion of custody actions and a clerk removed, as an
// administrator does it; a custody action a clerk stored; the bicycle's Chain of Custody as it
// reads then.
struct RoomAtWork {
    int bicycle = 0;
    int wallet = 0;
    QStringList chainOfCustody;
};

RoomAtWork putToWork(DatabaseConnection& owner, DatabaseConnection& administrator, DatabaseConnection& clerk,
    const QString& refused, const QString& removed)
{
    LoadSampleData(owner);
    owner.executeStatement(QStringLiteral(
        "INSERT INTO Items (Case_ID, Item_Number, Item_Status_ID, Item_Description, Property_Category_ID, "
        "Property_Type_ID) "
        "SELECT Case_ID, '20240308', Item_Status_ID, 'Black wallet', Property_Category_ID, Property_Type_ID "
        "FROM Items WHERE Item_Number = '20240307'"));
    administrator.executeStatement(
        QStringLiteral("INSERT INTO DB_Table_Permissions (DB_User_ID, DB_Table_ID, DB_Table_Action_ID, DB_Permission) "
                       "SELECT u.DB_User_ID, t.DB_Table_ID, a.DB_Table_Action_ID, 0 FROM DB_Users u, DB_Tables t, "
                       "DB_Table_Actions a WHERE u.DB_User_Name = ? AND t.DB_Table_Name = 'Item_Actions' "
                       "AND a.DB_Table_Action_Name = 'Delete'"),
        { refused });
    administrator.executeStatement(QStringLiteral("DELETE FROM DB_Users WHERE DB_User_Name = ?"), { removed });
    RoomAtWork room { itemOf(owner, "20240307"), itemOf(owner, "20240308"), {} };
    SaveCustodyAction(clerk, room.bicycle, QStringLiteral("Moved to the bicycle rack"));
    room.chainOfCustody = ChainOfCustody(owner, room.bicycle);
    return room;
}

// Runs the backup command while a clerk keeps saving custody actions on the wallet: the clerk has
// saved before it starts and saves again once it has ended.
CommandRun backUpWhileAClerkSaves(const std::function<std::unique_ptr<DatabaseConnection>()>& clerk, int wallet,
    const std::function<CommandRun()>& backUp)
{
    ClerkSaving saving(clerk, wallet);
    saving.waitForSaves(1);
    const CommandRun run = backUp();
    saving.waitForSaves(1);
    EXPECT_EQ(saving.stop(), QString());
    return run;
}

// After the restore a clerk's save works and is logged as his, and the bicycle's Chain of Custody
// reads what it read before, the new action with it.
void expectAClerksSaveAndTheSameCustody(
    DatabaseConnection& owner, DatabaseConnection& clerk, const QString& login, const RoomAtWork& room)
{
    const int action = SaveCustodyAction(clerk, room.bicycle, QStringLiteral("Checked after the restore"));
    EXPECT_EQ(LoggedBy(owner, QStringLiteral("Item_Actions"), action), login);
    expectTheSameCustodyAndOneMore(room.chainOfCustody, ChainOfCustody(owner, room.bicycle));
}

// A room on a server: the test cluster as the page's first server, with a database of the name
// given, set up as the README says (its owner with CREATEROLE, the database owned by it, the schema
// made by the owner's --upgrade-schema), and a folder for the backups. Whatever a test made on the
// cluster goes when it ends.
class BackingUpAServerRoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!RequireEngine(Engine::PostgreSQL))
            GTEST_SKIP() << "no PostgreSQL cluster is running";
        ASSERT_TRUE(folder.isValid());
    }

    void setUpTheRoom(const char* prefix, const QStringList& logins)
    {
        database = QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid());
        owner = database + QStringLiteral("_owner");
        m_cleanup = std::make_unique<ClusterCleanup>(QStringList { database }, logins + QStringList { owner });
        places.database = database;
        places.folder = folder.path();
        places.firstPort = qEnvironmentVariable("PGPORT").toInt();
        places.firstSocket = qEnvironmentVariable("PGHOST");
        first = QStringLiteral("127.0.0.1:%1").arg(places.firstPort);
        ClusterExec({ QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'").arg(owner, ownerPassword),
            QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, owner) });
        const CommandRun made
            = RunMainAs(kMain, { QStringLiteral("--upgrade-schema"), first, database }, {}, owner, ownerPassword);
        ASSERT_EQ(made.code, 0) << made.output.toStdString();
    }

    const BackupSection page;
    QTemporaryDir folder;
    Places places;
    QString database;
    QString owner;
    const QString ownerPassword = QStringLiteral("Owner1");
    QString first; // the first server as the program names it

private:
    std::unique_ptr<ClusterCleanup> m_cleanup;
};

TEST_F(BackingUpAServerRoom, ItComesBackWholeOnANewServerUnderEitherName)
{
    const QString prefix = QStringLiteral("brc_%1").arg(QCoreApplication::applicationPid());
    const QString admin = prefix + QStringLiteral("_jsmith");
    const QString clerk = prefix + QStringLiteral("_mjones");
    const QString refused = prefix + QStringLiteral("_kwest");
    const QString removed = prefix + QStringLiteral("_gone");
    setUpTheRoom("brc", { admin, clerk, refused, removed });
    ASSERT_FALSE(HasFatalFailure());
    const auto password = [](const QString& login) { return login.right(5) + QStringLiteral("Pass1"); };
    for (const QString& login : { admin, clerk, refused, removed }) {
        QStringList arguments { QStringLiteral("--add-user"), first, database, login };
        if (login == admin)
            arguments << QStringLiteral("--admin");
        const CommandRun added = RunMainAs(kMain, arguments, password(login) + QLatin1Char('\n'), owner, ownerPassword);
        ASSERT_EQ(added.code, 0) << added.output.toStdString();
    }
    const ConnectionTarget firstRoom { Engine::PostgreSQL, first, database };
    const auto logOn = [&password](const ConnectionTarget& target, const QString& login) {
        return DatabaseConnection::open(target, Credentials { false, login, password(login) });
    };
    auto ownerSession = DatabaseConnection::open(firstRoom, Credentials { false, owner, ownerPassword });
    const RoomAtWork room
        = putToWork(*ownerSession, *logOn(firstRoom, admin), *logOn(firstRoom, clerk), refused, removed);

    // The backup, while a clerk keeps saving: the database by the owner, the log-ins by the superuser.
    const CommandRun dumped = backUpWhileAClerkSaves([&] { return logOn(firstRoom, clerk); }, room.wallet,
        [&] { return shell(places.put(page.block(QStringLiteral("pg_dump -h"))), owner, ownerPassword); });
    EXPECT_EQ(dumped.code, 0) << dumped.output.toStdString();
    const CommandRun loginsSaved = shell(places.put(page.block(QStringLiteral("pg_authid"))));
    ASSERT_EQ(loginsSaved.code, 0) << loginsSaved.output.toStdString();
    QFile saved(places.put(QStringLiteral("/srv/backup/bramblecot-logins-$(date +%F).sql")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString loginsText = QString::fromUtf8(saved.readAll());
    for (const QString& login : { admin, clerk, refused })
        EXPECT_TRUE(loginsText.contains(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'SCRAM-SHA-256$").arg(login)))
            << login.toStdString();
    EXPECT_FALSE(loginsText.contains(removed)) << "a removed clerk does not come back";
    EXPECT_FALSE(loginsText.contains(owner));
    const QMap<QString, QStringList> before = RoomRows(*ownerSession);
    const QStringList rights = ServerRights(*ownerSession, database, owner);

    // The new server, set up as the README's step 1 says. It has a log-in of the refused clerk's
    // name already, with rights of its own and another password, and one of the removed clerk's.
    const SecondCluster server;
    ASSERT_TRUE(server.started()) << server.why().toStdString();
    places.newPort = server.port();
    places.newSocket = server.socketFolder();
    const QString superuser = QStringLiteral("psql -h %1 -p %2 -d postgres -v ON_ERROR_STOP=1 -c ")
                                  .arg(server.socketFolder())
                                  .arg(server.port());
    for (const QString& setUp :
        { QStringLiteral("\"CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'\"").arg(owner, ownerPassword),
            QStringLiteral("\"CREATE ROLE %1 LOGIN CREATEDB BYPASSRLS PASSWORD 'Other1'\"").arg(refused),
            QStringLiteral("\"CREATE ROLE %1 LOGIN PASSWORD 'Gone1'\"").arg(removed) }) {
        const CommandRun made = shell(superuser + setUp);
        ASSERT_EQ(made.code, 0) << made.output.toStdString();
    }
    // The log-ins first, the file read by the account that made it and fed to the superuser; the
    // one of the same name that was there keeps its own. A file missing or empty is told.
    EXPECT_EQ(
        QFileInfo(saved).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    const QString restoreLogIns = places.put(page.block(QStringLiteral("logins=/srv/backup/")));
    const QString savedName = QFileInfo(saved).fileName();
    for (const QString& unusable : { QStringLiteral("missing.sql"), QStringLiteral("empty.sql") }) {
        SCOPED_TRACE(unusable.toStdString());
        if (unusable == QLatin1String("empty.sql"))
            QFile(folder.filePath(unusable)).open(QIODevice::WriteOnly);
        const CommandRun told = shell(QString(restoreLogIns).replace(savedName, unusable));
        EXPECT_NE(told.code, 0);
        EXPECT_EQ(told.output,
            QStringLiteral("%1 is missing or empty: no log-in was restored.\n").arg(folder.filePath(unusable)));
    }
    const CommandRun loginsRestored = shell(restoreLogIns);
    EXPECT_EQ(loginsRestored.code, 0) << loginsRestored.output.toStdString();
    EXPECT_TRUE(loginsRestored.output.contains(QStringLiteral("role \"%1\" already exists").arg(refused)))
        << loginsRestored.output.toStdString();
    EXPECT_FALSE(loginsRestored.output.contains(QStringLiteral("Permission denied")))
        << loginsRestored.output.toStdString();

    // Restored as the page says, under the database's own name or, with that name in createdb,
    // pg_restore -d and --upgrade-schema, under another.
    const auto restoreAs = [&](const QString& name) -> QString {
        const CommandRun made = shell(QStringLiteral("createdb -h %1 -p %2 -O %3 %4")
                                          .arg(server.socketFolder())
                                          .arg(server.port())
                                          .arg(owner, name));
        EXPECT_EQ(made.code, 0) << made.output.toStdString();
        const QString restore
            = places.put(page.block(QStringLiteral("pg_restore -h db2")))
                  .replace(QStringLiteral(" -d %1 ").arg(database), QStringLiteral(" -d %1 ").arg(name));
        const CommandRun restored = shell(restore, owner, ownerPassword);
        EXPECT_EQ(restored.code, 0) << restored.output.toStdString();
        QString upgrade = places.put(page.block(QStringLiteral("--upgrade-schema db2")));
        EXPECT_TRUE(upgrade.endsWith(QLatin1Char(' ') + database)) << upgrade.toStdString();
        const CommandRun upgraded = shell(upgrade.chopped(database.size()) + name, owner, ownerPassword);
        EXPECT_EQ(upgraded.code, 0) << upgraded.output.toStdString();
        return upgraded.output;
    };

    for (const QString& name : { database, database + QStringLiteral("2") }) {
        SCOPED_TRACE(name.toStdString());
        const QString said = restoreAs(name);
        EXPECT_TRUE(said.contains(QStringLiteral("Made the group roles %1_admins and %1_users.").arg(name)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Put back the rights of "))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("The log-ins %1 pass every refusal").arg(refused)))
            << said.toStdString();
        const bool renamed = name != database;
        EXPECT_EQ(said.contains(QStringLiteral("are now kept for its present name %1").arg(name)), renamed)
            << said.toStdString();

        const ConnectionTarget restoredRoom { Engine::PostgreSQL, QStringLiteral("127.0.0.1:%1").arg(server.port()),
            name };
        auto restoredOwner = DatabaseConnection::open(restoredRoom, Credentials { false, owner, ownerPassword });
        QMap<QString, QStringList> after = RoomRows(*restoredOwner);
        if (renamed) {
            // The upgrade's one write: the options row kept under the database's new name, logged.
            QStringList& options = after[QStringLiteral("db_app_options")];
            ASSERT_EQ(options.size(), 1);
            EXPECT_TRUE(options.first().contains(QStringLiteral("\t%1\t").arg(name))) << options.first().toStdString();
            options.first().replace(QStringLiteral("\t%1\t").arg(name), QStringLiteral("\t%1\t").arg(database));
            const QString update = after[QStringLiteral("db_change_log")].takeLast();
            EXPECT_TRUE(
                update.contains(QStringLiteral("\tDB_App_Options\t")) && update.contains(QStringLiteral("\tUpdate\t")))
                << update.toStdString();
        }
        expectTheRoomAtTheBackup(before, after);
        expectTheSameRights(ServerRights(*restoredOwner, name, owner), rights);

        // Each clerk logs on through the program; the refusal refuses; the removed clerk stays out.
        EXPECT_EQ(LogOnRefusal(restoredRoom, admin, password(admin)), QString());
        EXPECT_EQ(LogOnRefusal(restoredRoom, removed, QStringLiteral("Gone1")),
            QStringLiteral("The log-in %1 is not a user of the database %2. An administrator adds it with --add-user.")
                .arg(removed, name));
        auto refusedSession
            = DatabaseConnection::open(restoredRoom, Credentials { false, refused, QStringLiteral("Other1") });
        EXPECT_TRUE(
            refusalOf(*refusedSession, QStringLiteral("DELETE FROM Item_Actions WHERE Item_ID = %1").arg(room.bicycle))
                .contains(QStringLiteral("You are not permitted to Delete <Item Action>.")));
        expectAClerksSaveAndTheSameCustody(*restoredOwner, *logOn(restoredRoom, clerk), clerk, room);
    }
}

// The monthly check of a backup, as the page gives it: the night's dump restored under another
// name, and on the room and on the copy the changes logged before the dump was taken. A good backup
// gives the room's line, though the restore has logged a change of its own on the copy since. A
// stale one, taken of a database the room no longer works in (here the check copy itself, dumped
// later, as a backup job left pointing at it would), gives fewer, though its dump is as new.
TEST_F(BackingUpAServerRoom, TheMonthlyCheckTellsAGoodBackupFromAStaleOne)
{
    const QString clerk = QStringLiteral("brk_%1_mjones").arg(QCoreApplication::applicationPid());
    setUpTheRoom("brk", { clerk });
    ASSERT_FALSE(HasFatalFailure());
    const QString check = database + QStringLiteral("_check");
    const ClusterCleanup checkCopy({ check }, {});
    const QString clerkPassword = QStringLiteral("Clerk1Pass");
    ASSERT_EQ(RunMainAs(kMain, { QStringLiteral("--add-user"), first, database, clerk }, clerkPassword + '\n', owner,
                  ownerPassword)
                  .code,
        0);
    const ConnectionTarget room { Engine::PostgreSQL, first, database };
    auto ownerSession = DatabaseConnection::open(room, Credentials { false, owner, ownerPassword });
    LoadSampleData(*ownerSession);
    const int bicycle = itemOf(*ownerSession, "20240307");
    auto clerkSession = DatabaseConnection::open(room, Credentials { false, clerk, clerkPassword });
    SaveCustodyAction(*clerkSession, bicycle, QStringLiteral("Stored before the night's backup"));
    // The copy is restored on the room's own server.
    places.newPort = places.firstPort;
    places.newSocket = places.firstSocket;
    const QString superuser = QStringLiteral("psql -h %1 -p %2 -d postgres -v ON_ERROR_STOP=1 -c ")
                                  .arg(places.firstSocket)
                                  .arg(places.firstPort);
    const QString nightsDump = places.put(QStringLiteral("/srv/backup/bramblecot-$(date +%F).dump"));
    // A command as the page gives it, run by the owner unless said, with the database and the dump
    // file given in place of the room's and the night's; what it printed.
    const auto run = [&](const QString& command, bool asOwner = true) {
        const CommandRun ran = asOwner ? shell(command, owner, ownerPassword) : shell(command);
        EXPECT_EQ(ran.code, 0) << command.toStdString() << "\n" << ran.output.toStdString();
        return ran.output;
    };
    const auto pageCommand = [&](const QString& words, const QString& name, const QString& file) {
        return places.put(page.block(words))
            .replace(QStringLiteral(" -d %1 ").arg(database), QStringLiteral(" -d %1 ").arg(name))
            .replace(nightsDump, file);
    };
    // The page's check of a dump: the scratch copy made by the superuser, the dump restored into it.
    const auto dumpCheck = [&](const QString& file) {
        return places.put(page.block(QStringLiteral("--if-exists bramblecot_check"))).replace(nightsDump, file);
    };
    const auto restoreAsCheck = [&](const QString& file) { run(dumpCheck(file)); };
    // Restored as the copy, the page's two lines (the room's, the copy's), and the copy removed.
    const auto checkOf = [&](const QString& file) -> QStringList {
        restoreAsCheck(file);
        const QString upgrade = places.put(page.block(QStringLiteral("--upgrade-schema db2")));
        run(upgrade.chopped(database.size()) + check);
        // When the dump was taken, as pg_restore tells it.
        const QString listed
            = run(places.put(page.inSentence(QStringLiteral("pg_restore -l"))).replace(nightsDump, file), false);
        const QString time
            = QRegularExpression(QStringLiteral("Archive created at (.+)")).match(listed).captured(1).trimmed();
        EXPECT_FALSE(time.isEmpty()) << listed.toStdString();
        const QString counted = run(places.put(page.block(QStringLiteral("FROM DB_Change_Log WHERE"))
                                                   .replace(QStringLiteral("2026-12-13 01:00:03 CET"), time)));
        for (const QString& removal :
            { QStringLiteral("DROP DATABASE bramblecot_check"), QStringLiteral("DROP ROLE bramblecot_check_users") })
            run(superuser + QLatin1Char('"') + places.put(page.inSentence(removal)) + QLatin1Char('"'), false);
        return counted.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };

    // The dump's time is told in whole seconds: the room's changes so far are of an earlier one.
    QThread::msleep(1100);
    run(pageCommand(QStringLiteral("pg_dump -h"), database, nightsDump));
    SaveCustodyAction(*clerkSession, bicycle, QStringLiteral("Stored after the night's backup"));
    const QStringList good = checkOf(nightsDump);
    ASSERT_EQ(good.size(), 2) << good.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(good.at(1), good.at(0));
    EXPECT_GT(good.at(0).section(QLatin1Char('|'), 0, 0).toInt(), 0);
    EXPECT_EQ(QFileInfo(nightsDump).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner)
        << "only its owner reads the dump";

    // A dump cut short, whose list pg_restore still reads, is no backup: the check restores it.
    // (Where the list ends depends on the room's schema: the dump is cut as short as leaves it whole.)
    const QString cut = folder.filePath(QStringLiteral("cut.dump"));
    bool listed = false;
    {
        QFile whole(nightsDump);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        for (const int percent : { 90, 95, 98, 99 }) {
            QFile part(cut);
            ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
            part.write(bytes.left(bytes.size() * percent / 100));
            part.close();
            listed = shell(QStringLiteral("pg_restore -l ") + cut).code == 0;
            if (listed)
                break;
        }
    }
    ASSERT_TRUE(listed) << "no cut of the dump keeps its list";
    const CommandRun cutChecked = shell(dumpCheck(cut), owner, ownerPassword);
    EXPECT_NE(cutChecked.code, 0) << cutChecked.output.toStdString();
    ClusterExec({ QStringLiteral("DROP DATABASE IF EXISTS %1").arg(check) });

    // A later dump of a database the room has left (the night's room, as a backup job still
    // pointed at the old server dumps it): newer than the clerk's save since, which it lacks.
    QThread::msleep(1100);
    const QString staleDump = folder.filePath(QStringLiteral("stale.dump"));
    restoreAsCheck(nightsDump);
    run(pageCommand(QStringLiteral("pg_dump -h"), check, staleDump));
    ClusterExec({ QStringLiteral("DROP DATABASE %1").arg(check) });
    const QStringList stale = checkOf(staleDump);
    ASSERT_EQ(stale.size(), 2) << stale.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(stale.at(1), stale.at(0));
    EXPECT_LT(stale.at(1).section(QLatin1Char('|'), 0, 0).toInt(), stale.at(0).section(QLatin1Char('|'), 0, 0).toInt());
    EXPECT_LT(stale.at(1).section(QLatin1Char('|'), 1), stale.at(0).section(QLatin1Char('|'), 1));
}

// A dump taken while the schema is being upgraded can come back unrestorable, and pg_dump says
// nothing of it: the page's dump stops while an upgrade holds the schema, and an upgrade does not
// start while a dump runs. Nothing was changed by either.
TEST_F(BackingUpAServerRoom, ABackupAndASchemaUpgradeNeverOverlap)
{
    setUpTheRoom("bru", {});
    ASSERT_FALSE(HasFatalFailure());
    const QString password = ownerPassword;
    const QStringList upgrade { QStringLiteral("--upgrade-schema"), first, database };

    // An upgrade under way holds the version table from its start.
    {
        const PsqlSession upgrading(database, owner, password);
        ASSERT_EQ(upgrading.run(QStringLiteral("BEGIN")), QString());
        ASSERT_EQ(upgrading.run(QStringLiteral("LOCK TABLE DB_Schema_Version IN ACCESS EXCLUSIVE MODE")), QString());
        const CommandRun dumped = shell(places.put(page.block(QStringLiteral("pg_dump -h"))), owner, password);
        EXPECT_NE(dumped.code, 0);
        EXPECT_TRUE(dumped.output.contains(QStringLiteral("LOCK TABLE public.db_schema_version")))
            << dumped.output.toStdString();
        upgrading.run(QStringLiteral("ROLLBACK"));
    }

    // A dump under way, kept waiting here by a table another session holds.
    const PsqlSession holder(database, owner, password);
    ASSERT_EQ(holder.run(QStringLiteral("BEGIN")), QString());
    ASSERT_EQ(holder.run(QStringLiteral("LOCK TABLE Items IN ACCESS EXCLUSIVE MODE")), QString());
    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), password);
    dump.setProcessEnvironment(environment);
    dump.setProcessChannelMode(QProcess::MergedChannels);
    dump.start(QStringLiteral("pg_dump"),
        { QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(places.firstPort),
            QStringLiteral("-U"), owner, QStringLiteral("-d"), database, QStringLiteral("-Fc"), QStringLiteral("-f"),
            folder.filePath(QStringLiteral("waiting.dump")) });
    ASSERT_TRUE(dump.waitForStarted(kWaitCeilingMs));
    const PsqlSession watcher(database, owner, password);
    const auto dumpWaits = [&watcher, this] {
        return watcher.value(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = '%1' AND "
                                            "application_name = 'pg_dump' AND wait_event_type = 'Lock'")
                                 .arg(database))
            == QLatin1String("1");
    };
    while (!dumpWaits() && dump.state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_EQ(dump.state(), QProcess::Running) << dump.readAll().toStdString();
    const CommandRun refused = RunMainAs(kMain, upgrade, {}, owner, password);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.output,
        QStringLiteral("Cannot upgrade the schema: A backup of the database %1 (pg_dump) is under way: run the upgrade "
                       "once it has ended.\n")
            .arg(database));
    holder.run(QStringLiteral("ROLLBACK"));
    ASSERT_TRUE(WaitUntilEnded(dump));
    EXPECT_EQ(dump.exitCode(), 0) << dump.readAll().toStdString();
    EXPECT_EQ(RunMainAs(kMain, upgrade, {}, owner, password).code, 0);
}

// A room of some size where clerks keep saving: the sample records, whose bicycle a clerk stores
// again and again, and a change log of about 40 MB (`changes` rows of about 450 bytes), more than a
// copy gets through between two of twenty saves a second.
struct BusyRoom {
    static constexpr int kChanges = 90000;

    explicit BusyRoom(int changes = kChanges)
    {
        auto owner = database.connect();
        LoadSampleData(*owner);
        bicycle = itemOf(*owner, "20240307");
        sqlite3* handle = nullptr;
        if (sqlite3_open(QFile::encodeName(path).constData(), &handle) == SQLITE_OK)
            sqlite3_exec(handle,
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO DB_Change_Log (DB_Table_Name, DB_PK, DB_Operation, DB_Login_Name, "
                               "DB_Host_Name, DB_App_Name, DB_Change_Time, DB_Old_Values, DB_New_Values) "
                               "SELECT 'Item_Actions', i, 'Update', 'mjones', 'desk-3', 'Bramblecot_Main', "
                               "'2026-11-' || printf('%02d', 1 + i % 28) || ' 10:00:00', printf('%.200c', 'o'), "
                               "printf('%.200c', 'n') FROM n")
                    .arg(changes)
                    .toUtf8()
                    .constData(),
                nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }

    std::unique_ptr<DatabaseConnection> connect() const { return database.connect(); }

    TestDatabase database { Engine::SQLite };
    const QString path = database.target().databaseName;
    int bicycle = 0;
};

// The custody actions and their locations of the room in the file.
std::pair<int, int> custodyRows(const QString& file)
{
    auto connection = DatabaseConnection::open(
        ConnectionTarget { Engine::SQLite, QStringLiteral("(local)"), file }, Credentials {});
    const Recordset counts = connection->executeStatement(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM Item_Actions), (SELECT COUNT(*) FROM Item_Locations)"));
    return { counts.valueAt(0, 0).toInt(), counts.valueAt(0, 1).toInt() };
}

// What the backup into `copy` has made beside it so far ("." + its name + ".bramblecot-partial." +
// ten letters or digits), once it holds at least `bytes`; "" when the backup ended first or nothing
// came within the tests' ceiling.
QString partialCopy(QProcess& backup, const QString& copy, qint64 bytes)
{
    const QFileInfo target(copy);
    const QRegularExpression name(QStringLiteral("^\\.%1\\.bramblecot-partial\\.[A-Za-z0-9]{10}$")
                                      .arg(QRegularExpression::escape(target.fileName())));
    QElapsedTimer waited;
    waited.start();
    while (backup.state() == QProcess::Running && waited.elapsed() < kWaitCeilingMs) {
        const QFileInfoList entries = target.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo& entry : entries) {
            if (name.match(entry.fileName()).hasMatch() && entry.size() >= bytes)
                return entry.filePath();
        }
        QThread::usleep(500);
    }
    return {};
}

// A backup stopped by a signal midway, once ended.
struct StoppedBackup {
    std::unique_ptr<QProcess> process;
    QString partial; // what it had made beside the copy when the signal was sent
    qint64 endedAfterMs = -1; // from the signal to its end
};

// Runs the command (a backup, a restore) that writes `target` and sends it the signal once what it
// makes beside the target holds `bytes` (and `settleMs` later). The signal can come too late, the
// file already whole and in place: the command then runs again after `reset`, a few times at most.
StoppedBackup stopMidway(const QStringList& arguments, const QString& target, int signal, qint64 bytes,
    unsigned long settleMs, const std::function<void()>& reset)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        StoppedBackup stopped { std::make_unique<QProcess>(), {}, -1 };
        QProcess& backup = *stopped.process;
        backup.setProcessChannelMode(QProcess::MergedChannels);
        backup.start(kMain, arguments);
        if (!backup.waitForStarted(kWaitCeilingMs))
            break;
        stopped.partial = partialCopy(backup, target, bytes);
        if (!stopped.partial.isEmpty()) {
            QThread::msleep(settleMs);
            ::kill(static_cast<pid_t>(backup.processId()), signal);
        }
        QElapsedTimer ending;
        ending.start();
        WaitUntilEnded(backup);
        stopped.endedAfterMs = ending.elapsed();
        if (backup.exitStatus() == QProcess::NormalExit && backup.exitCode() == 0) {
            reset();
            continue;
        }
        return stopped;
    }
    ADD_FAILURE() << "every run was whole before the signal reached it";
    return {};
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The embedded database: one file of one account, backed up with the program's own command while a
// clerk saves, checked, and copied back into a new program folder as the page says.
TEST(BackingUpAndRestoring, AnEmbeddedRoomComesBackWholeInANewProgramFolder)
{
    const BackupSection page;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("room/Data")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("backup")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("new/Data")));
    Places places;
    places.folder = folder.path() + QStringLiteral("/backup");
    places.liveFile = folder.path() + QStringLiteral("/room/Data/Bramblecot.db");
    places.restoredFile = folder.path() + QStringLiteral("/new/Data/Bramblecot.db");
    const ConnectionTarget live { Engine::SQLite, QStringLiteral("(local)"), places.liveFile };
    const ConnectionTarget restoredRoom { Engine::SQLite, QStringLiteral("(local)"), places.restoredFile };

    // The room in use: made by its account's first start, the clerks added with --create-login.
    auto ownerSession = DatabaseConnection::open(live, Credentials {});
    const QString admin = QStringLiteral("jsmith");
    const QString clerk = QStringLiteral("mjones");
    const QString refused = QStringLiteral("kwest");
    const QString removed = QStringLiteral("gone");
    const auto password = [](const QString& login) { return login + QStringLiteral("Pass1"); };
    for (const QString& login : { admin, clerk, refused, removed }) {
        const CommandRun added = RunProgram(
            kMain, { QStringLiteral("--create-login"), places.liveFile, login }, password(login) + QLatin1Char('\n'));
        ASSERT_EQ(added.code, 0) << added.output.toStdString();
    }
    ownerSession->executeStatement(
        QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 1 WHERE DB_User_Name = ?"), { admin });
    const auto logOn = [&password](const ConnectionTarget& target, const QString& login) {
        return DatabaseConnection::open(target, Credentials { false, login, password(login) });
    };
    const RoomAtWork room = putToWork(*ownerSession, *logOn(live, admin), *logOn(live, clerk), refused, removed);

    // The backup, while a clerk keeps saving, then its check. A file of its name that others could
    // read (a copy of another night, made by hand) becomes the owner's alone.
    const QString backup = places.put(QStringLiteral("/media/backup/Bramblecot-$(date +%F).db"));
    ASSERT_TRUE(QFile(backup).open(QIODevice::WriteOnly));
    ASSERT_TRUE(
        QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const CommandRun backedUp = backUpWhileAClerkSaves([&] { return logOn(live, clerk); }, room.wallet,
        [&] { return shell(places.put(page.block(QStringLiteral("--backup-database")))); });
    EXPECT_EQ(backedUp.code, 0) << backedUp.output.toStdString();
    EXPECT_TRUE(backedUp.output.contains(QStringLiteral(" is sound: schema version %1, ").arg(LatestSchemaVersion())))
        << backedUp.output.toStdString();
    EXPECT_EQ(
        QFileInfo(backup).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions())
        << "the copy is owner-only";
    const CommandRun checked
        = shell(places.put(page.inSentence(QStringLiteral("build/Bramblecot/Bramblecot_Main --check-database"))));
    EXPECT_EQ(checked.code, 0) << checked.output.toStdString();
    const QMap<QString, QStringList> before = RoomRows(*ownerSession);

    // Restored as the page says, into a new program folder's Data/, and opened there.
    const CommandRun restored = shell(places.put(page.block(QStringLiteral("--restore-database"))));
    ASSERT_EQ(restored.code, 0) << restored.output.toStdString();
    EXPECT_EQ(QFileInfo(places.restoredFile).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
    auto restoredOwner = DatabaseConnection::open(restoredRoom, Credentials {});
    expectTheRoomAtTheBackup(before, RoomRows(*restoredOwner));

    // Each clerk logs on; the refusal stands (the windows ask the permission procedure); the removed
    // clerk stays out.
    EXPECT_EQ(LogOnRefusal(restoredRoom, admin, password(admin)), QString());
    EXPECT_EQ(LogOnRefusal(restoredRoom, removed, password(removed)), QStringLiteral("Login failed for user 'gone'."));
    const QString mayDelete = QStringLiteral(
        "EXEC usp_DB_Get_DB_Table_Permission @DB_Table_Action_Name = 'Delete', @DB_Table_Name = 'Item_Actions'");
    EXPECT_FALSE(logOn(restoredRoom, refused)->execute(mayDelete).valueAt(0, 0).toBool());
    auto restoredClerk = logOn(restoredRoom, clerk);
    EXPECT_TRUE(restoredClerk->execute(mayDelete).valueAt(0, 0).toBool());
    expectAClerksSaveAndTheSameCustody(*restoredOwner, *restoredClerk, clerk, room);
}

// A copy taken while the schema is being upgraded (a unit of work that changes the tables, not yet
// committed) is the room before the upgrade, whole; a copy cut short is refused by the check.
TEST(BackingUpAndRestoring, AnEmbeddedCopyIsOneCommittedStateAndATornOneIsRefused)
{
    TestDatabase database(Engine::SQLite);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = database.target().databaseName;
    sqlite3* upgrading = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &upgrading), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(upgrading, "BEGIN IMMEDIATE; ALTER TABLE Items ADD COLUMN Half_Upgraded INTEGER", nullptr,
                  nullptr, nullptr),
        SQLITE_OK);
    const QString copy = folder.filePath(QStringLiteral("during.db"));
    const CommandRun backedUp = RunProgram(kMain, { QStringLiteral("--backup-database"), path, copy });
    sqlite3_exec(upgrading, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(upgrading);
    EXPECT_EQ(backedUp.code, 0) << backedUp.output.toStdString();
    EXPECT_TRUE(CheckEmbeddedDatabase(copy).sound);
    auto copied = DatabaseConnection::open(
        ConnectionTarget { Engine::SQLite, QStringLiteral("(local)"), copy }, Credentials {});
    EXPECT_EQ(copied->executeStatement(QStringLiteral("SELECT * FROM Items WHERE 1 = 0"))
                  .fieldIndex(QStringLiteral("Half_Upgraded")),
        -1);

    // A file cut short, as a plain copy interrupted leaves it, is refused by the check.
    QFile whole(copy);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile torn(folder.filePath(QStringLiteral("torn.db")));
    ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
    torn.write(bytes.left(bytes.size() / 2));
    torn.close();
    const CommandRun checked = RunProgram(kMain, { QStringLiteral("--check-database"), torn.fileName() });
    EXPECT_EQ(checked.code, 1);
    EXPECT_TRUE(checked.output.startsWith(torn.fileName() + QStringLiteral(" is not sound: ")))
        << checked.output.toStdString();
    EXPECT_EQ(RunProgram(kMain, { QStringLiteral("--backup-database"), path, path }).output,
        QStringLiteral("Cannot back up %1 onto itself.\n").arg(path));

    // A backup that fails (of the torn file, which its check refuses) leaves the copy that was at
    // its path as it was, and nothing beside it.
    const CommandRun failed = RunProgram(kMain, { QStringLiteral("--backup-database"), torn.fileName(), copy });
    EXPECT_EQ(failed.code, 1) << failed.output.toStdString();
    EXPECT_TRUE(fileBytes(copy) == bytes);
    EXPECT_EQ(folderEntries(folder.path()), QStringList({ QStringLiteral("during.db"), QStringLiteral("torn.db") }));
}

// Copied in pieces, a page range at a time, the copy started again at every save of another
// program and under a clerk's saves never ended (a room of 217 MB was still copying after three
// minutes). It ends now in a time set by the file's size, with one committed state whole, and the
// clerk's saves meanwhile all succeed, none waiting as long as the program's own lock wait.
//
// The program's bound is its own: a save waits for the copy at most half the lock wait (2.5 s);
// a room whose copy takes longer lets the saves in and starts again, three times at most, then is
// refused. A machine under other builds' load copies the same file several times slower, so the
// room is one that this machine, as loaded now, copies well within the bound: backed up first with
// nobody saving, and made smaller (a few times at most) while that backup, its check included,
// takes more than a third of the bound. The time the backup beside the clerk takes is then judged
// against that backup alone.
TEST(BackingUpAndRestoring, AnEmbeddedBackupEndsWhileAClerkSavesTwentyTimesASecond)
{
    const qint64 holdBound = DatabaseConnection::LockWaitSeconds * 1000 / 2;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("Bramblecot-copy.db"));
    const auto backUpAlone = [&copy](const QString& path) {
        QElapsedTimer took;
        took.start();
        const CommandRun alone = RunProgram(kMain, { QStringLiteral("--backup-database"), path, copy });
        EXPECT_EQ(alone.code, 0) << alone.output.toStdString();
        return took.elapsed();
    };
    int changes = BusyRoom::kChanges;
    auto room = std::make_unique<BusyRoom>(changes);
    qint64 alone = backUpAlone(room->path);
    for (int smaller = 0; smaller < 3 && alone > holdBound / 3 && !HasFailure(); ++smaller) {
        changes /= 2;
        room = std::make_unique<BusyRoom>(changes);
        alone = backUpAlone(room->path);
    }
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(QFile::remove(copy));
    RecordProperty("changeLogRows", changes);
    RecordProperty("backupAloneMs", static_cast<int>(alone));
    const std::pair<int, int> before = custodyRows(room->path);

    ClerkSaving clerk([&room] { return room->connect(); }, room->bicycle, 20);
    clerk.waitForSaves(2);
    const int savedBefore = clerk.saved();
    QElapsedTimer took;
    took.start();
    QProcess backup;
    backup.setProcessChannelMode(QProcess::MergedChannels);
    backup.start(kMain, { QStringLiteral("--backup-database"), room->path, copy });
    const bool ended = backup.waitForStarted(kWaitCeilingMs) && WaitUntilEnded(backup);
    const qint64 milliseconds = took.elapsed();
    const int savedMeanwhile = clerk.saved() - savedBefore;
    clerk.waitForSaves(2);
    EXPECT_EQ(clerk.stop(), QString());

    ASSERT_TRUE(ended) << "the backup did not end";
    EXPECT_EQ(backup.exitCode(), 0) << backup.readAll().toStdString() << " (the room of " << changes
                                    << " change-log rows backed up alone in " << alone << " ms)";
    // Three attempts at most, each holding the file no longer than the bound, and then the work of a
    // backup alone.
    EXPECT_LT(milliseconds, 3 * (holdBound + alone)) << "alone: " << alone << " ms";
    EXPECT_GE(savedMeanwhile, 2) << "the clerk saved while the room was copied";
    EXPECT_LT(clerk.longestSave(), DatabaseConnection::LockWaitSeconds * 1000);
    EXPECT_TRUE(CheckEmbeddedDatabase(copy).sound);
    // Every save is in the copy whole (the action with its location) or not at all.
    const std::pair<int, int> copied = custodyRows(copy);
    EXPECT_EQ(copied.first - before.first, copied.second - before.second);
    EXPECT_GE(copied.first, before.first + 2);
    EXPECT_LE(copied.first, custodyRows(room->path).first);
    EXPECT_EQ(folderEntries(folder.path()), QStringList { QStringLiteral("Bramblecot-copy.db") });
}

// Ctrl-C, kill and a closed terminal stop a backup where it is: while it copies the room's pages,
// or while it waits for a unit of work that holds the file. What it made beside the copy goes, the
// copy of the night before stays as it was, and the program ends as the signal ends a program.
TEST(BackingUpAndRestoring, AStoppedEmbeddedBackupLeavesNothingAndTheCopyAsItWas)
{
    const BusyRoom room;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("Bramblecot-copy.db"));
    ASSERT_EQ(RunProgram(kMain, { QStringLiteral("--backup-database"), room.path, copy }).code, 0);
    auto clerk = room.connect();
    SaveCustodyAction(*clerk, room.bicycle, QStringLiteral("Stored after the night's copy"));
    const QByteArray nightBefore = fileBytes(copy);

    struct Case {
        int signal;
        bool waitingForALock;
    };
    for (const Case& stop : { Case { SIGINT, false }, Case { SIGTERM, false }, Case { SIGHUP, true } }) {
        SCOPED_TRACE(strsignal(stop.signal));
        // A unit of work of another program that holds the whole file until it ends.
        sqlite3* holder = nullptr;
        if (stop.waitingForALock) {
            ASSERT_EQ(sqlite3_open(QFile::encodeName(room.path).constData(), &holder), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        // Part of the room copied, or the copy's file made and the backup at the lock.
        const StoppedBackup backup = stopMidway({ QStringLiteral("--backup-database"), room.path, copy }, copy,
            stop.signal, stop.waitingForALock ? 0 : 1, stop.waitingForALock ? 300 : 0,
            [&] { ASSERT_EQ(WriteFileSafely(copy, nightBefore), QString()); });
        if (holder) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        }
        ASSERT_TRUE(backup.process);
        // Within a moment. At the lock: before the lock wait, begun at most the settling time before
        // the signal, would have run out (a backup that sat it out ends the same way, only later).
        EXPECT_LT(backup.endedAfterMs, stop.waitingForALock ? DatabaseConnection::LockWaitSeconds * 1000 - 700 : 30000);
        EXPECT_EQ(backup.process->exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(QString::fromUtf8(backup.process->readAll()),
            QStringLiteral("The backup of %1 was stopped before its copy was whole; %2 was not changed.\n")
                .arg(room.path, copy));
        EXPECT_EQ(folderEntries(folder.path()), QStringList { QStringLiteral("Bramblecot-copy.db") });
        EXPECT_TRUE(fileBytes(copy) == nightBefore) << "the copy of the night before is as it was";
    }
}

// A backup killed outright (kill -9, the machine switched off) can clean nothing: its part of a copy
// stays beside the copy. The next backup into the folder removes it, and what other backups cut
// off so left there (a night's of another date), and nothing else: never a file without the
// backup's own mark in its name or of another length, a link, a folder, or the file of a backup
// still under way.
TEST(BackingUpAndRestoring, WhatAKilledBackupLeftGoesWithTheNextAndNothingElse)
{
    const BusyRoom room;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("Bramblecot-copy.db"));
    const StoppedBackup backup = stopMidway({ QStringLiteral("--backup-database"), room.path, copy }, copy, SIGKILL, 1,
        0, [&copy] { QFile::remove(copy); });
    const QString partial = backup.partial;
    ASSERT_GT(QFileInfo(partial).size(), 0) << "the killed backup left part of a copy";
    EXPECT_FALSE(QFileInfo::exists(copy));

    const auto at = [&folder](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    const QStringList leftovers { partial, at(".Bramblecot-2026-12-12.db.bramblecot-partial.Zz9Yy8Xx7W") };
    const QStringList others {
        at(".Bramblecot-copy.db.aB3dE5fG7h"), // without the backup's mark: someone else's hidden copy
        at(".Bramblecot-copy.db.bramblecot-partial.a1B2c3"), // six
        at(".Bramblecot-copy.db.bramblecot-partial.a1B2c3d4e5f"), // eleven
        at(".Bramblecot-copy.db.bramblecot-partial.a1-2c3d4e5"), // not a letter or digit
        at("Bramblecot-copy.db.bramblecot-partial.a1B2c3d4e5"), // no leading dot
        at(".Bramblecot-copy.db.bramblecot-partial.a1B2c3d4e5.bak"),
    };
    for (const QString& path : leftovers.mid(1) + others) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a piece of a copy");
    }
    // Named as a leftover but a link, a folder, or held by a backup that is still writing it.
    const QString link = at(".Bramblecot-copy.db.bramblecot-partial.Link012345");
    ASSERT_TRUE(QFile::link(room.path, link));
    const QString subfolder = at(".Bramblecot-copy.db.bramblecot-partial.Dir0123456");
    ASSERT_TRUE(QDir().mkpath(subfolder));
    const QString held = at(".Bramblecot-copy.db.bramblecot-partial.Held012345");
    QFile heldFile(held);
    ASSERT_TRUE(heldFile.open(QIODevice::WriteOnly));
    ASSERT_EQ(::flock(heldFile.handle(), LOCK_EX), 0);

    const CommandRun next = RunProgram(kMain, { QStringLiteral("--backup-database"), room.path, copy });
    heldFile.close();
    EXPECT_EQ(next.code, 0) << next.output.toStdString();
    EXPECT_TRUE(CheckEmbeddedDatabase(copy).sound);
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : others + QStringList { subfolder, held })
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// The room as the program's first start makes it, with the sample records, in a program folder's
// Data/ of its own; the page's backup of it taken, then a save made after the backup.
struct RestoredRoom {
    RestoredRoom()
    {
        EXPECT_TRUE(folder.isValid() && QDir(folder.path()).mkpath(QStringLiteral("Data")));
        places.folder = folder.path();
        places.liveFile = folder.filePath(QStringLiteral("Data/Bramblecot.db"));
        places.restoredFile = places.liveFile;
        auto owner = DatabaseConnection::open(target(), Credentials {});
        LoadSampleData(*owner);
        const CommandRun backedUp = shell(places.put(page.block(QStringLiteral("--backup-database"))));
        EXPECT_EQ(backedUp.code, 0) << backedUp.output.toStdString();
        backup = places.put(QStringLiteral("/media/backup/Bramblecot-$(date +%F).db"));
        atTheBackup = RoomRows(*owner);
        SaveCustodyAction(*owner, itemOf(*owner, "20240307"), QStringLiteral("Stored after the backup"));
    }

    ConnectionTarget target() const { return { Engine::SQLite, QStringLiteral("(local)"), places.liveFile }; }
    // The page's restore of the backup into the room.
    CommandRun restore() const { return shell(places.put(page.block(QStringLiteral("--restore-database")))); }

    const BackupSection page;
    QTemporaryDir folder;
    Places places;
    QString backup;
    QMap<QString, QStringList> atTheBackup;
};

// A program that writes the room dies while its unit of work is under way (killed with SIGKILL, as
// a crash or a power cut ends it): what it leaves beside the file. A large unit spills its pages
// into the file before it commits, so the file holds half of it and the journal what it replaced.
// In write-ahead mode a committed unit is in the log alone, and the log and its index stay.
void crashMidWrite(const QString& path, bool writeAhead)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* handle = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &handle);
        const char* load = "INSERT INTO DB_Change_Log (DB_Table_Name, DB_PK, DB_Operation, DB_Change_Time, "
                           "DB_New_Values) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                           "20000) SELECT 'Items', i, 'Update', '2026-12-13 10:00:00', printf('%.200c', 'n') FROM n";
        if (writeAhead) {
            sqlite3_exec(handle, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
            sqlite3_exec(handle, load, nullptr, nullptr, nullptr);
        }
        sqlite3_exec(handle, "PRAGMA cache_size = 10", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, load, nullptr, nullptr, nullptr);
        const char done = 1;
        (void)::write(ready[1], &done, 1);
        for (;;)
            ::pause();
    }
    char done = 0;
    ::close(ready[1]);
    EXPECT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A program saving is killed midway, leaving its journal (or its write-ahead log) beside the room;
// the room is restored as the page says; the next start opens it as the program does. Copied over
// the file by hand, the backup took the journal's pages at that start and was malformed, and its
// change log held the crashed room's rows. Restored by the command, it is sound and holds exactly
// the backup's rows, and nothing of the old file lies beside it.
TEST(BackingUpAndRestoring, AnEmbeddedRoomThatCrashedMidSaveComesBackAsItsBackup)
{
    for (const bool writeAhead : { false, true }) {
        SCOPED_TRACE(writeAhead ? "a write-ahead log" : "a hot journal");
        const RestoredRoom room;
        ASSERT_FALSE(HasFatalFailure());
        const QString path = room.places.liveFile;
        crashMidWrite(path, writeAhead);
        const QString left = path + (writeAhead ? QStringLiteral("-wal") : QStringLiteral("-journal"));
        ASSERT_GT(QFileInfo(left).size(), 0) << "the crash left " << left.toStdString();

        const CommandRun restored = room.restore();
        ASSERT_EQ(restored.code, 0) << restored.output.toStdString();
        EXPECT_EQ(restored.output,
            QStringLiteral("%1 was restored from %2: schema version %3, ")
                    .arg(path, room.backup)
                    .arg(LatestSchemaVersion())
                + restored.output.section(QStringLiteral("schema version %1, ").arg(LatestSchemaVersion()), 1));
        EXPECT_EQ(folderEntries(room.folder.filePath(QStringLiteral("Data"))),
            QStringList { QStringLiteral("Bramblecot.db") });
        EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner);

        // The next start.
        auto opened = DatabaseConnection::open(room.target(), Credentials {});
        EXPECT_EQ(RowDifferences(room.atTheBackup, RoomRows(*opened)), QStringList());
        opened.reset();
        const CommandRun checked = RunProgram(kMain, { QStringLiteral("--check-database"), path });
        EXPECT_EQ(checked.code, 0) << checked.output.toStdString();
    }
}

// What would not give the room back is refused before anything changes: a backup that is no room
// (another file, one cut short, another program's database), the room itself under its own name or
// another, and a room a program has open. The room and its folder stay as they were.
TEST(BackingUpAndRestoring, AnEmbeddedRestoreRefusesWhatWouldNotGiveTheRoomBack)
{
    const RestoredRoom room;
    ASSERT_FALSE(HasFatalFailure());
    const QString path = room.places.liveFile;
    const auto at = [&room](const char* name) { return room.folder.filePath(QString::fromLatin1(name)); };
    const QByteArray backupBytes = fileBytes(room.backup);
    QFile text(at("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Shelf 4 is full.\n");
    text.close();
    QFile cut(at("cut.db"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(backupBytes.left(backupBytes.size() / 2));
    cut.close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(at("other.db")).constData(), &other), SQLITE_OK);
    sqlite3_exec(other, "CREATE TABLE Shelves (Name TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(QFile::link(path, at("link.db")));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(at("hard.db")).constData()), 0);

    struct Case {
        const char* backup;
        QString said;
    };
    const QString unchanged = QStringLiteral(" %1 was not changed.").arg(path);
    const QString itself = QStringLiteral("Cannot restore %1 onto itself.").arg(path);
    const Case cases[] = {
        { "notes.txt", at("notes.txt") + QStringLiteral(" is not sound: file is not a database.") + unchanged },
        { "cut.db", at("cut.db") + QStringLiteral(" is not sound: ") },
        { "other.db", at("other.db") + QStringLiteral(" is not sound: it is no database of this program") },
        { "Data/Bramblecot.db", itself },
        { "link.db", itself },
        { "hard.db", itself },
    };
    const QByteArray before = fileBytes(path);
    const QStringList entries = folderEntries(room.folder.filePath(QStringLiteral("Data")));
    const auto expectUnchanged = [&] {
        EXPECT_TRUE(fileBytes(path) == before) << "the room is as it was";
        EXPECT_EQ(folderEntries(room.folder.filePath(QStringLiteral("Data"))), entries);
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.backup);
        const CommandRun run = RunProgram(kMain, { QStringLiteral("--restore-database"), at(refused.backup), path });
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.output.startsWith(refused.said)) << run.output.toStdString();
        expectUnchanged();
    }

    // The program logged on to the room, idle between two saves: it keeps the file open.
    {
        auto program = DatabaseConnection::open(room.target(), Credentials {});
        const CommandRun run = RunProgram(kMain, { QStringLiteral("--restore-database"), room.backup, path });
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.output.startsWith(QStringLiteral("%1 is open in ").arg(path))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("(process %1): close it there, then restore.%2")
                                            .arg(QCoreApplication::applicationPid())
                                            .arg(unchanged)))
            << run.output.toStdString();
        expectUnchanged();
        EXPECT_EQ(program->executeStatement(QStringLiteral("SELECT COUNT(*) FROM Item_Actions")).recordCount(), 1);
    }
    // Another account's file is that account's to restore.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        const CommandRun run = RunProgram(kMain, { QStringLiteral("--restore-database"), room.backup, path });
        EXPECT_EQ(run.output,
            QStringLiteral("Only the account that owns the database file \"%1\" may restore it.\n").arg(path));
        expectUnchanged();
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, 0), 0);
    }
}

// What a restore would replace must be a database of this program, damaged or not; whatever else
// lies at the name is refused by what it is and left as it was, bytes and mode: another file, a
// SQLite database of another program, a folder, a symbolic link to another room (which would be
// replaced through the link). A file of no bytes holds nothing and takes the backup; so does a room
// with a malformed page.
TEST(BackingUpAndRestoring, AnEmbeddedRestoreReplacesOnlyARoom)
{
    const RestoredRoom room;
    ASSERT_FALSE(HasFatalFailure());
    const auto at = [&room](const char* name) { return room.folder.filePath(QString::fromLatin1(name)); };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(at("notes.db"), "Shelf 4 is full.\n");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(at("other.db")).constData(), &other), SQLITE_OK);
    sqlite3_exec(
        other, "CREATE TABLE Shelves (Name TEXT); INSERT INTO Shelves VALUES ('Shelf 4')", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(QDir(room.folder.path()).mkdir(QStringLiteral("folder.db")));
    write(at("folder.db/kept.txt"), "kept\n");
    ASSERT_TRUE(QFile::link(room.places.liveFile, at("link.db")));
    write(at("empty.db"), {});
    // A room whose change log has a page of garbage: its own check finds it malformed.
    ASSERT_TRUE(QFile::copy(room.places.liveFile, at("damaged.db")));
    {
        auto damaged
            = DatabaseConnection::open({ Engine::SQLite, QStringLiteral("(local)"), at("damaged.db") }, Credentials {});
        const int page = damaged
                             ->executeStatement(QStringLiteral(
                                 "SELECT rootpage FROM sqlite_master WHERE name = 'DB_Change_Log' COLLATE NOCASE"))
                             .valueAt(0, 0)
                             .toInt();
        const int pageSize = damaged->executeStatement(QStringLiteral("PRAGMA page_size")).valueAt(0, 0).toInt();
        ASSERT_GT(page, 1);
        damaged.reset();
        QFile file(at("damaged.db"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
        file.write(QByteArray(pageSize, '\xff'));
    }
    ASSERT_FALSE(CheckEmbeddedDatabase(at("damaged.db")).sound);
    for (const char* name : { "notes.db", "other.db", "empty.db" })
        ASSERT_EQ(::chmod(QFile::encodeName(at(name)).constData(), 0640), 0);

    struct Target {
        const char* name;
        QString found; // "" where the backup takes its place
    };
    const Target targets[] = {
        { "notes.db", QStringLiteral("it is a file of 17 bytes that is no SQLite database") },
        { "other.db",
            QStringLiteral(
                "it is a SQLite database without the table DB_Schema_Version of every database of this program") },
        { "folder.db", QStringLiteral("it is a folder") },
        { "link.db",
            QStringLiteral("it is a symbolic link to %1; name the database file itself").arg(room.places.liveFile) },
        { "empty.db", {} },
        { "damaged.db", {} },
    };
    const QByteArray roomBytes = fileBytes(room.places.liveFile);
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        const QString path = at(target.name);
        const QFileInfo before(path);
        const QByteArray bytes = fileBytes(path);
        const QStringList entries = folderEntries(room.folder.path());
        const CommandRun run = RunProgram(kMain, { QStringLiteral("--restore-database"), room.backup, path });
        if (target.found.isEmpty()) {
            EXPECT_EQ(run.code, 0) << run.output.toStdString();
            EXPECT_EQ(custodyRows(path), custodyRows(room.backup));
            EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                QFile::ReadOwner | QFile::WriteOwner);
            continue;
        }
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(
            run.output, QStringLiteral("Cannot restore onto %1: %2. %1 was not changed.\n").arg(path, target.found));
        EXPECT_EQ(folderEntries(room.folder.path()), entries);
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.permissions(), before.permissions());
        EXPECT_TRUE(fileBytes(path) == bytes) << "the file is as it was";
    }
    EXPECT_TRUE(fileBytes(room.places.liveFile) == roomBytes) << "the room the link names is as it was";
    EXPECT_EQ(folderEntries(at("folder.db")), QStringList { QStringLiteral("kept.txt") });
}

// A restore stopped midway (Ctrl-C, kill, a closed terminal) removes its part of a copy and leaves
// the room as it was; one killed outright leaves its part, which the next restore removes as it
// puts the backup in place.
TEST(BackingUpAndRestoring, AStoppedEmbeddedRestoreLeavesTheRoomAsItWas)
{
    const BusyRoom large;
    const RestoredRoom room;
    ASSERT_FALSE(HasFatalFailure());
    const QString path = room.places.liveFile;
    const QByteArray before = fileBytes(path);
    const QString data = room.folder.filePath(QStringLiteral("Data"));
    const QStringList restore { QStringLiteral("--restore-database"), large.path, path };
    const auto reset = [&] { ASSERT_EQ(WriteFileSafely(path, before), QString()); };
    for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
        SCOPED_TRACE(strsignal(signal));
        const StoppedBackup stopped = stopMidway(restore, path, signal, 1, 0, reset);
        ASSERT_TRUE(stopped.process);
        EXPECT_EQ(stopped.process->exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(QString::fromUtf8(stopped.process->readAll()),
            QStringLiteral("The restore of %1 was stopped before it was whole; %1 was not changed.\n").arg(path));
        EXPECT_EQ(folderEntries(data), QStringList { QStringLiteral("Bramblecot.db") });
        EXPECT_TRUE(fileBytes(path) == before) << "the room is as it was";
    }

    const StoppedBackup killed = stopMidway(restore, path, SIGKILL, 1, 0, reset);
    ASSERT_GT(QFileInfo(killed.partial).size(), 0) << "the killed restore left part of a copy";
    EXPECT_TRUE(fileBytes(path) == before) << "the room is as it was";
    EXPECT_EQ(CheckEmbeddedDatabase(path).sound, true);
    const CommandRun next = RunProgram(kMain, restore);
    EXPECT_EQ(next.code, 0) << next.output.toStdString();
    EXPECT_EQ(folderEntries(data), QStringList { QStringLiteral("Bramblecot.db") });
    EXPECT_EQ(custodyRows(path), custodyRows(large.path));
}

} // namespace
