// The embedded database on disk and its log-on: one file of one operating-system account. The
// file and the folders made for it are the owner's alone, the account's trusted log-on takes only
// the log-in made for that account, and a name that is not a log-in costs what a wrong password
// costs.

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/LoginAdministration.h"
#include "core/Logins.h"
#include "core/Schema.h"
#include "support/ExternalTools.h"
#include "support/ServerSessions.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

const QString OsUser = DatabaseConnection::operatingSystemUser();

// What the log-on said: "" when it was accepted, else its refusal.
QString logOn(const ConnectionTarget& target, const Credentials& credentials)
{
    try {
        DatabaseConnection::open(target, credentials);
        return {};
    } catch (const AppError& error) {
        return error.description();
    }
}

QString loginFailed(const QString& name) { return QStringLiteral("Login failed for user '%1'.").arg(name); }

} // namespace

TEST(EmbeddedDatabaseFile, ANewFileAndTheFoldersMadeForItAreTheOwnersAlone)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString path = root.filePath(QStringLiteral("station/data/evidence.db"));
    const ConnectionTarget target { Engine::SQLite, QStringLiteral("(local)"), path };

    ASSERT_EQ(logOn(target, Credentials {}), QString());

    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(root.filePath(QStringLiteral("station/data"))), 0700u);
    EXPECT_EQ(modeOf(root.filePath(QStringLiteral("station"))), 0700u);
    // A folder that was there already is not the program's to change.
    const mode_t rootMode = modeOf(root.path());
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

    ASSERT_EQ(logOn(target, Credentials {}), QString());

    EXPECT_EQ(modeOf(path), 0640u) << "an existing file's mode is the owner's choice";
    EXPECT_EQ(modeOf(root.path()), rootMode);
}

TEST(EmbeddedDatabaseFile, ALinkPlantedWhereTheNewFileGoesIsRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString victim = root.filePath(QStringLiteral("victim.db"));
    const QString path = root.filePath(QStringLiteral("evidence.db"));
    ASSERT_TRUE(QFile::link(victim, path)); // dangling: the database "does not exist" yet

    const QString refusal = logOn({ Engine::SQLite, QStringLiteral("(local)"), path }, Credentials {});

    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Cannot create database"))) << refusal.toStdString();
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// The trusted log-on is the operating-system account's: it takes the log-in flagged as made for
// that account, never a password log-in that merely has the account's name.
TEST(EmbeddedTrustedLogon, TakesOnlyTheLogInMadeForTheAccount)
{
    TestDatabase database(Engine::SQLite);
    EXPECT_EQ(logOn(database.target(), Credentials {}), QString()) << "the first administrator is the account's";

    // The account's log-in becomes a password log-in of the same name.
    database.connect()->executeStatement(
        QStringLiteral("UPDATE DB_Logins SET OS_Account = 0, Password_Hash = ? WHERE Login_Name = ?"),
        { HashPassword(QStringLiteral("Secret1")), OsUser });

    EXPECT_EQ(logOn(database.target(), Credentials {}), loginFailed(OsUser));
    EXPECT_EQ(logOn(database.target(), Credentials { false, OsUser, QStringLiteral("Secret1") }), QString());
}

TEST(EmbeddedTrustedLogon, ALogInMadeForAnAccountHasNoPasswordToGuess)
{
    TestDatabase database(Engine::SQLite);
    CreateEmbeddedLogin(database.target(), QStringLiteral("night_clerk"), std::nullopt);

    const Recordset row = database.connect()->executeStatement(
        QStringLiteral("SELECT OS_Account, Password_Hash IS NULL FROM DB_Logins WHERE Login_Name = 'night_clerk'"));
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.valueAt(0, 0).toInt(), 1);
    EXPECT_EQ(row.valueAt(0, 1).toInt(), 1);
    for (const QString& password : { QString(), QStringLiteral("night_clerk"), QStringLiteral("Secret1") })
        EXPECT_EQ(logOn(database.target(), Credentials { false, QStringLiteral("night_clerk"), password }),
            loginFailed(QStringLiteral("night_clerk")))
            << password.toStdString();
}

TEST(EmbeddedTrustedLogon, CreateLoginTrustedFlagsTheLogIn)
{
    TestDatabase database(Engine::SQLite);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(BRAMBLECOT_MAIN_PATH),
        { QStringLiteral("--create-login"), database.target().databaseName, QStringLiteral("day_clerk"),
            QStringLiteral("--trusted") });
    ASSERT_TRUE(process.waitForStarted(kWaitCeilingMs));
    process.closeWriteChannel(); // no password is read
    ASSERT_TRUE(WaitUntilEnded(process));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();

    const Recordset row = database.connect()->executeStatement(
        QStringLiteral("SELECT OS_Account, Password_Hash FROM DB_Logins WHERE Login_Name = 'day_clerk'"));
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.valueAt(0, 0).toInt(), 1);
    EXPECT_TRUE(row.valueAt(0, 1).isNull());
}

TEST(CreateLoginCommand, RefusesAPasswordTheLogonWindowCouldNeverSend)
{
    TestDatabase database(Engine::SQLite);
    const auto logins = [&database] {
        return database.connect()
            ->executeStatement(QStringLiteral("SELECT COUNT(*) FROM DB_Logins"))
            .valueAt(0, 0)
            .toInt();
    };
    const int before = logins();
    for (const QString& password :
        { QString(40, QLatin1Char('x')), QStringLiteral("Sec\tret1"), QStringLiteral("abc") }) {
        SCOPED_TRACE(password.toStdString());
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(BRAMBLECOT_MAIN_PATH),
            { QStringLiteral("--create-login"), database.target().databaseName, QStringLiteral("day_clerk") });
        ASSERT_TRUE(process.waitForStarted(kWaitCeilingMs));
        process.write((password + QLatin1Char('\n')).toUtf8());
        process.closeWriteChannel();
        ASSERT_TRUE(WaitUntilEnded(process));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(process.readAll()),
            QStringLiteral("Cannot add the log-in: ") + PasswordRuleMessage(password) + QStringLiteral(".\n"));
    }
    EXPECT_EQ(logins(), before);
}

// A mistyped database name makes no new, empty database: the file is named in the refusal.
TEST(CreateLoginCommand, RefusesADatabaseFileThatDoesNotExist)
{
    TestDatabase database(Engine::SQLite);
    const QString mistyped = database.target().databaseName + QStringLiteral("x");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(BRAMBLECOT_MAIN_PATH),
        { QStringLiteral("--create-login"), mistyped, QStringLiteral("day_clerk"), QStringLiteral("--trusted") });
    ASSERT_TRUE(process.waitForStarted(kWaitCeilingMs));
    process.closeWriteChannel();
    ASSERT_TRUE(WaitUntilEnded(process));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAll()),
        QStringLiteral("Cannot add the log-in: The database file ") + mistyped + QStringLiteral(" does not exist.\n"));
    EXPECT_FALSE(QFileInfo::exists(mistyped));
}

// On a terminal the password prompt shows only once the terminal has stopped echoing: a clerk who
// types as soon as the prompt shows never has the password displayed. The test keeps the
// terminal's output full, so the program's first write to it waits; the echo must be off by then.
TEST(CreateLoginCommand, ThePromptShowsOnlyOnceTheEchoIsOff)
{
    TestDatabase database(Engine::SQLite);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QByteArray terminal(::ptsname(master));
    const int slave = ::open(terminal.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(slave, 0);
    termios settings {};
    ASSERT_EQ(::tcgetattr(slave, &settings), 0);
    ASSERT_TRUE(settings.c_lflag & ECHO);
    // Filled to the last byte: the terminal moves what it holds along on its own time, so the
    // filling goes on, in ever smaller pieces, until a pass a moment later finds no room at all.
    const QByteArray filler(4096, 'x');
    for (bool roomLeft = true; roomLeft;) {
        roomLeft = false;
        for (const size_t piece : { 4096u, 256u, 16u, 1u }) {
            while (::write(slave, filler.constData(), piece) > 0)
                roomLeft = true;
        }
        ::usleep(50000);
    }

    const QByteArray program(BRAMBLECOT_MAIN_PATH);
    const QByteArray file = QFile::encodeName(database.target().databaseName);
    const char* arguments[] = { program.constData(), "--create-login", file.constData(), "day_clerk", nullptr };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setsid();
        const int own = ::open(terminal.constData(), O_RDWR); // blocking, and the controlling terminal
        if (own < 0)
            ::_exit(127);
        ::dup2(own, 0);
        ::dup2(own, 1);
        ::dup2(own, 2);
        ::execv(arguments[0], const_cast<char* const*>(arguments));
        ::_exit(127);
    }
    bool echoOff = false;
    for (int waited = 0; waited < kWaitCeilingMs && !echoOff; waited += 20) {
        ::usleep(20000);
        echoOff = ::tcgetattr(slave, &settings) == 0 && !(settings.c_lflag & ECHO);
    }
    EXPECT_TRUE(echoOff) << "the program waits to show its prompt with the echo still on";

    // Let the prompt through, answer it with a password the rule refuses, and let the program end.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    QByteArray shown;
    for (int waited = 0; waited < kWaitCeilingMs && !shown.contains("Password: "); waited += 20) {
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0)
            shown.append(buffer, got);
        else
            ::usleep(20000);
    }
    EXPECT_TRUE(shown.contains("Password: "));
    const char answer[] = "ab\n";
    EXPECT_EQ(::write(master, answer, sizeof answer - 1), static_cast<ssize_t>(sizeof answer - 1));
    int status = 0;
    for (int waited = 0; waited < kWaitCeilingMs && ::waitpid(child, &status, WNOHANG) == 0; waited += 20) {
        char buffer[4096];
        while (::read(master, buffer, sizeof buffer) > 0) { }
        ::usleep(20000);
    }
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    ::close(slave);
    ::close(master);
}

// A database made before the flag existed: its log-ins without a password were made for the
// account, its password log-ins were not.
TEST(EmbeddedTrustedLogon, TheUpgradeFlagsTheLogInsMadeWithoutAPassword)
{
    TestDatabase database(Engine::SQLite);
    database.createLogin(OsUser + QStringLiteral("_clerk"), QStringLiteral("Secret1"));
    {
        auto connection = database.connect();
        connection->executeStatement(QStringLiteral("ALTER TABLE DB_Logins DROP COLUMN OS_Account"));
        // Later migrations stay applied: only the one that added the flag runs again.
        for (const QString& statement : SchemaStatements(*connection, QStringLiteral("0014_trusted_logins")))
            connection->executeStatement(statement);
    }

    EXPECT_EQ(logOn(database.target(), Credentials {}), QString());

    const Recordset rows = database.connect()->executeStatement(
        QStringLiteral("SELECT Login_Name, OS_Account FROM DB_Logins ORDER BY OS_Account DESC"));
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.valueAt(0, 0).toString(), OsUser);
    EXPECT_EQ(rows.valueAt(0, 1).toInt(), 1);
    EXPECT_EQ(rows.valueAt(1, 1).toInt(), 0);
}

// A name that is no log-in runs the same Argon2id verification as a wrong password, against a
// stand-in hash of the same parameters, so the answer's time does not tell which names exist.
TEST(EmbeddedPasswordLogon, AnUnknownNameCostsWhatAWrongPasswordCosts)
{
    TestDatabase database(Engine::SQLite);
    database.createLogin(QStringLiteral("clerk"), QStringLiteral("Secret1"));
    CreateEmbeddedLogin(database.target(), QStringLiteral("account_only"), std::nullopt);
    const ConnectionTarget& target = database.target();

    const struct {
        const char* name;
        Credentials credentials;
    } cases[] = {
        { "wrong password", { false, QStringLiteral("clerk"), QStringLiteral("Wrong1") } },
        { "unknown name", { false, QStringLiteral("nobody"), QStringLiteral("Wrong1") } },
        { "log-in without a password", { false, QStringLiteral("account_only"), QStringLiteral("Wrong1") } },
    };
    for (const auto& c : cases) {
        const quint64 before = PasswordVerificationCount();
        EXPECT_EQ(logOn(target, c.credentials), loginFailed(c.credentials.userName)) << c.name;
        EXPECT_EQ(PasswordVerificationCount() - before, 1u) << c.name;
    }

    // And the stand-in costs as much: the quickest of a few tries each, the two taken in turn so that
    // a machine's load weighs on both alike, with a wide margin (a stand-in of cheaper parameters, or
    // none, is a hundred times quicker).
    const auto timed = [&target](const Credentials& credentials) {
        QElapsedTimer clock;
        clock.start();
        logOn(target, credentials);
        return clock.nsecsElapsed();
    };
    qint64 quickestWrong = std::numeric_limits<qint64>::max();
    qint64 quickestUnknown = quickestWrong;
    for (int i = 0; i < 3; ++i) {
        quickestWrong = std::min(quickestWrong, timed(cases[0].credentials));
        quickestUnknown = std::min(quickestUnknown, timed(cases[1].credentials));
    }
    const double wrongPassword = static_cast<double>(quickestWrong);
    const double unknownName = static_cast<double>(quickestUnknown);
    EXPECT_GT(unknownName / wrongPassword, 0.25) << unknownName << " ns against " << wrongPassword << " ns";
}

// A user row is the log-in's access: deleting it deletes the log-in the file keeps for the log-on
// (an administrator with the Users window, or anyone with the file), nothing the clerk's session
// runs puts the row back, and --create-login makes both anew.
TEST(EmbeddedUsers, ADeletedUserIsOutUntilCreateLoginAddsThemBack)
{
    TestDatabase database(Engine::SQLite);
    const ConnectionTarget& target = database.target();
    CreateEmbeddedLogin(target, QStringLiteral("clerk"), QStringLiteral("Clerk1"));
    const Credentials clerk { false, QStringLiteral("clerk"), QStringLiteral("Clerk1") };
    const std::unique_ptr<DatabaseConnection> open = database.connect(clerk);
    const std::unique_ptr<DatabaseConnection> administrator = database.connect();
    const auto count = [&administrator](const char* sql) {
        return administrator->executeStatement(QString::fromLatin1(sql)).valueAt(0, 0).toInt();
    };

    administrator->executeStatement(QStringLiteral("DELETE FROM DB_Users WHERE DB_User_Name = 'CLERK'"));

    EXPECT_EQ(count("SELECT COUNT(*) FROM DB_Logins WHERE Login_Name = 'clerk'"), 0);
    EXPECT_EQ(logOn(target, clerk), loginFailed(QStringLiteral("clerk")));
    open->execute(QStringLiteral("EXEC usp_DB_Check_User_On_Start"));
    try {
        open->executeStatement(QStringLiteral("INSERT INTO DB_Users (DB_User_Name) VALUES ('clerk')"));
        ADD_FAILURE() << "the clerk's session put the row back";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("You are not permitted to Add <User>.")))
            << error.description().toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DB_Users WHERE DB_User_Name = 'clerk'"), 0);

    CreateEmbeddedLogin(target, QStringLiteral("clerk"), QStringLiteral("Again1"));
    EXPECT_EQ(logOn(target, Credentials { false, QStringLiteral("clerk"), QStringLiteral("Again1") }), QString());
    EXPECT_EQ(logOn(target, clerk), loginFailed(QStringLiteral("clerk")));
}

// A log-in whose user row went (renamed to another log-in) is refused in plain words, naming the
// log-in and the database; --create-login makes it anew.
TEST(EmbeddedUsers, ALogInWithoutAUserRowIsRefusedNamingItAndTheDatabase)
{
    TestDatabase database(Engine::SQLite);
    const ConnectionTarget& target = database.target();
    CreateEmbeddedLogin(target, QStringLiteral("clerk"), QStringLiteral("Clerk1"));
    database.connect()->executeStatement(
        QStringLiteral("UPDATE DB_Users SET DB_User_Name = 'casey' WHERE DB_User_Name = 'clerk'"));

    EXPECT_EQ(logOn(target, Credentials { false, QStringLiteral("clerk"), QStringLiteral("Clerk1") }),
        QStringLiteral(
            "The log-in clerk is not a user of the database %1. An administrator adds it with --create-login.")
            .arg(target.databaseName));

    CreateEmbeddedLogin(target, QStringLiteral("clerk"), QStringLiteral("Again1"));
    EXPECT_EQ(logOn(target, Credentials { false, QStringLiteral("clerk"), QStringLiteral("Again1") }), QString());
}

// An embedded room that lost its administrators (a room of an earlier release, whose last
// administrator unticked Sys Admin) gets one back as docs/ADMINISTRATION.md says: the account that
// owns the file names a log-in with --make-administrator, and that user logs on as an administrator.
// --create-login, which only an administrator may run, cannot; a name that is no log-in of the room
// is refused. The file's owner may make one whatever the room holds, another administrator
// included.
TEST(EmbeddedUsers, ARoomThatLostItsAdministratorsGetsOneBackThroughTheCommandLine)
{
    TestDatabase database(Engine::SQLite);
    const ConnectionTarget& target = database.target();
    CreateEmbeddedLogin(target, QStringLiteral("jsmith"), QStringLiteral("Smith'1"));
    {
        // As an earlier release let it happen: that release had no guard of the last one's flag.
        const std::unique_ptr<DatabaseConnection> earlier = database.connect();
        earlier->executeStatement(QStringLiteral("DROP TRIGGER DB_Users_keep_administrator_update"));
        earlier->executeStatement(QStringLiteral("DROP TRIGGER DB_Users_keep_administrator_login_update"));
        earlier->executeStatement(QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 0"));
    }
    const auto run = [&target](const QStringList& arguments, const QString& input = {}) {
        return RunProgram(QStringLiteral(BRAMBLECOT_MAIN_PATH),
            QStringList { arguments.first(), target.databaseName } + arguments.mid(1), input);
    };
    const QString me = DatabaseConnection::operatingSystemUser();
    const auto refuses = [&run](const QStringList& arguments, const QString& input, const QString& said) {
        const CommandRun refused = run(arguments, input);
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.output, said);
    };
    refuses({ QStringLiteral("--create-login"), QStringLiteral("newclerk") }, QStringLiteral("New'pass1\n"),
        QStringLiteral("Cannot add the log-in: Only a system administrator of the database can add log-ins; %1 is not "
                       "one.\n")
            .arg(me));
    refuses({ QStringLiteral("--make-administrator"), QStringLiteral("nobody") }, QString(),
        QStringLiteral("Cannot make the administrator: nobody is not a log-in of the database: name one of its "
                       "log-ins, or this operating-system account (%1).\n")
            .arg(me));

    const CommandRun made = run({ QStringLiteral("--make-administrator"), QStringLiteral("jsmith") });
    ASSERT_EQ(made.code, 0) << made.output.toStdString();
    EXPECT_EQ(made.output, QStringLiteral("jsmith is a system administrator of %1.\n").arg(target.databaseName));
    const std::unique_ptr<DatabaseConnection> smith
        = database.connect(Credentials { false, QStringLiteral("jsmith"), QStringLiteral("Smith'1") });
    EXPECT_EQ(smith->executeStatement(QStringLiteral("SELECT DB_Sys_Admin FROM DB_Users WHERE DB_User_Name = 'jsmith'"))
                  .valueAt(0, 0)
                  .toInt(),
        1);
    // The administrator's own work again: a log-in added, the operating-system account made one too.
    smith->executeStatement(QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 1 WHERE DB_User_Name = ?"), { me });
    EXPECT_EQ(
        run({ QStringLiteral("--create-login"), QStringLiteral("newclerk") }, QStringLiteral("New'pass1\n")).code, 0);

    const CommandRun another = run({ QStringLiteral("--make-administrator"), QStringLiteral("newclerk") });
    EXPECT_EQ(another.code, 0) << another.output.toStdString();
    EXPECT_EQ(
        smith->executeStatement(QStringLiteral("SELECT DB_Sys_Admin FROM DB_Users WHERE DB_User_Name = 'newclerk'"))
            .valueAt(0, 0)
            .toInt(),
        1);
}
