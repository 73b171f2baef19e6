#include "core/AppError.h"
#include "core/AppInfo.h"
#include "cases/CaseProcedures.h"
#include "cases/PeopleWindows.h"
#include "cases/CaseWindows.h"
#include "cases/NotificationWindows.h"
#include "custody/CustodyWindows.h"
#include "form_framework/FormFieldsToText.h"
#include "list_controls/ListProcedures.h"
#include "core/Connection.h"
#include "core/EmbeddedBackup.h"
#include "core/FirstPaint.h"
#include "core/LocalTimeZone.h"
#include "core/LoginAdministration.h"
#include "core/Logins.h"
#include "main_window/MainStartup.h"
#include "core/Platform.h"
#include "administration/Administration.h"
#include "reference_tables/ReferenceTables.h"
#include "core/Schema.h"
#include "core/TextsNotUtf8.h"
#include "main_window/ViewerWindows.h"
#include "main_window/frmMain.h"
#include "apps/ProgramWindows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include <termios.h>
#include <unistd.h>

// Brings a PostgreSQL database's schema up to date; run by the schema owner.
static int upgradeSchema(const QString& server, const QString& database)
{
    QTextStream out(stdout);
    try {
        ConnectionTarget target { Engine::PostgreSQL, server, database };
        auto connection = DatabaseConnection::openForUpgrade(target);
        const int before = SchemaVersion(*connection);
        const QStringList putBack = UpgradeSchema(*connection);
        if (before == 0)
            CreateFirstAdministrator(*connection, connection->loginName(), QString());
        out << "Schema of " << database << " is at version " << LatestSchemaVersion() << " (was " << before << ").\n";
        for (const QString& line : putBack)
            out << line << "\n";
        return 0;
    } catch (const std::exception& error) {
        QTextStream(stderr) << "Cannot upgrade the schema: " << error.what() << "\n";
        return 1;
    }
}

// Runs one command-line task: its failure is printed after the given text, and the task's
// success becomes the program's exit code.
static int runTask(const char* failure, const std::function<void()>& task)
{
    try {
        task();
        return 0;
    } catch (const AppError& error) {
        QTextStream(stderr) << failure << error.description() << "\n";
    } catch (const std::exception& error) {
        QTextStream(stderr) << failure << error.what() << "\n";
    }
    return 1;
}

// Finds the texts of a PostgreSQL database that are not UTF-8, whatever its encoding, before it
// moves to UTF8; run by the schema owner. Exit code 0 when there are none.
static int checkEncoding(const QString& server, const QString& database)
{
    bool clean = false;
    const int code = runTask("Cannot check the texts: ", [&] {
        auto connection = DatabaseConnection::openForEncodingCheck({ Engine::PostgreSQL, server, database });
        const std::vector<TextNotUtf8> found = TextsNotUtf8(*connection);
        QTextStream out(stdout);
        for (const TextNotUtf8& text : found)
            out << text.table << "." << text.column << ", " << text.row << ": \"" << text.shown << "\"\n";
        clean = found.empty();
        if (clean)
            out << "Every text of " << database << " is UTF-8.\n";
        else
            out << found.size() << (found.size() == 1 ? " text of " : " texts of ") << database
                << (found.size() == 1 ? " is" : " are")
                << " not UTF-8; nothing was changed. Mend each as docs/ADMINISTRATION.md, \"Moving a database to "
                   "UTF8\", says, then check again.\n";
    });
    return code == 0 && clean ? 0 : 1;
}

// Gives every text of a PostgreSQL database that is not UTF-8 the letters its bytes are in Latin-1,
// in one unit of work, before the move to UTF8 or after it; run by the schema owner. Each text
// mended is named with what it was and what it is now.
static int mendEncoding(const QString& server, const QString& database)
{
    return runTask("Cannot mend the texts: ", [&] {
        auto connection = DatabaseConnection::openForEncodingCheck({ Engine::PostgreSQL, server, database });
        const std::vector<MendedText> mended = MendTextsNotUtf8(*connection);
        QTextStream out(stdout);
        for (const MendedText& text : mended)
            out << text.found.table << "." << text.found.column << ", " << text.found.row << ": \"" << text.found.shown
                << "\" is now \"" << text.shown << "\"\n";
        if (mended.empty())
            out << "Every text of " << database << " is UTF-8; nothing was changed.\n";
        else
            out << mended.size() << (mended.size() == 1 ? " text of " : " texts of ") << database
                << (mended.size() == 1 ? " was" : " were")
                << QStringLiteral(" mended: each byte that was not UTF-8 is now the Latin-1 letter of its code (\\xe9 is é).\n");
    });
}

// Loads the reference rows and the sample records into an embedded database (created when it does
// not exist yet), for trying the program out.
static int loadSampleData(const QString& database)
{
    return runTask("Cannot load the sample data: ", [&database] {
        auto connection = DatabaseConnection::open({ Engine::SQLite, QStringLiteral("(local)"), database }, Credentials {});
        LoadSampleData(*connection);
        QTextStream(stdout) << "Reference rows and sample records loaded into " << database << ".\n";
    });
}

// Loads the reference rows a room's clerks pick from, and nothing else, into an embedded database
// (created when it does not exist yet) or, given a server, into a PostgreSQL database as its schema
// owner. A row the database has, of the same name or code, is kept as it is.
static int loadReferenceRows(const ConnectionTarget& target)
{
    return runTask("Cannot load the reference rows: ", [&target] {
        auto connection = DatabaseConnection::open(target, Credentials {});
        LoadReferenceRows(*connection);
        QTextStream(stdout) << "Reference rows loaded into " << target.databaseName
                            << "; the rows it had were kept as they were.\n";
    });
}

// The signal that asked a backup to stop (Ctrl-C, kill, a closed terminal), 0 while none has.
static volatile sig_atomic_t g_stopSignal = 0;

extern "C" void noteStopSignal(int signal) { g_stopSignal = signal; }

// Runs a task on an embedded database's file that a signal may stop (Ctrl-C, kill, a closed
// terminal): the task removes what it made beside the file and leaves the file as it was; the
// program then ends as the signal ends a program, so whoever sent it sees it did.
static int runStoppable(const std::function<EmbeddedDatabaseCheck(const std::function<bool()>& stopped)>& task)
{
    struct sigaction stop { };
    stop.sa_handler = noteStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaction(signal, &stop, nullptr);
    const int code = runTask("", [&] {
        const EmbeddedDatabaseCheck made = task([] { return g_stopSignal != 0; });
        if (!made.sound)
            throw AppError(ErrToReport, made.summary);
        QTextStream(stdout) << made.summary << "\n";
    });
    if (const int signal = g_stopSignal; signal != 0 && code != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return code;
}

// Copies an embedded database whole while the program may be saving to it, and checks the copy.
static int backUpDatabase(const QString& database, const QString& copy)
{
    return runStoppable(
        [&](const std::function<bool()>& stopped) { return BackUpEmbeddedDatabase(database, copy, stopped); });
}

// Puts a backup in the place of an embedded database that no program has open; run by the account
// that owns the file.
static int restoreDatabase(const QString& backup, const QString& database)
{
    return runStoppable(
        [&](const std::function<bool()>& stopped) { return RestoreEmbeddedDatabase(backup, database, stopped); });
}

// Checks a copy of an embedded database (or the database itself) without changing it: exit code 0
// when it is sound.
static int checkDatabase(const QString& file)
{
    const EmbeddedDatabaseCheck check = CheckEmbeddedDatabase(file);
    (check.sound ? QTextStream(stdout) : QTextStream(stderr)) << check.summary << "\n";
    return check.sound ? 0 : 1;
}

// One line from standard input, not echoed when it is a terminal. The prompt comes only once the
// echo is off: whatever is typed as soon as it shows is never displayed.
static QString readPassword(const char* prompt)
{
    const bool terminal = isatty(STDIN_FILENO) != 0;
    termios saved {};
    if (terminal) {
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::fprintf(stderr, "%s", prompt);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    return QString::fromStdString(line);
}

// A new password from standard input, typed twice on a terminal; nothing when the two differ or
// the password breaks the log-on window's rule (a log-in that could never log on).
static std::optional<QString> readNewPassword()
{
    const QString password = readPassword("Password: ");
    if (const QString rule = PasswordRuleMessage(password); !rule.isEmpty()) {
        QTextStream(stderr) << "Cannot add the log-in: " << rule << ".\n";
        return std::nullopt;
    }
    if (isatty(STDIN_FILENO) && readPassword("Verify password: ") != password) {
        QTextStream(stderr) << "The passwords differ; nothing was changed.\n";
        return std::nullopt;
    }
    return password;
}

// Adds a log-in to an embedded database; run by one of its system administrators. A trusted log-in
// has no password: it is the operating-system account of its name.
static int createLogin(const QString& database, const QString& login, bool trusted)
{
    std::optional<QString> password;
    if (!trusted) {
        password = readNewPassword();
        if (!password)
            return 1;
    }
    return runTask("Cannot add the log-in: ", [&] {
        CreateEmbeddedLogin(ConnectionTarget { Engine::SQLite, QStringLiteral("(local)"), database }, login, password);
        QTextStream(stdout) << "Log-in " << login.trimmed() << " added to " << database << ".\n";
    });
}

// Gives an embedded database a system administrator who can log on; run by the account
// that owns the file.
static int makeAdministrator(const QString& database, const QString& login)
{
    return runTask("Cannot make the administrator: ", [&] {
        RestoreEmbeddedAdministrator(ConnectionTarget { Engine::SQLite, QStringLiteral("(local)"), database }, login);
        QTextStream(stdout) << login.trimmed() << " is a system administrator of " << database << ".\n";
    });
}

// Adds a log-in to a PostgreSQL database; run by its schema owner. The password is read from
// standard input (twice on a terminal); a peer log-in has none.
static int addUser(const QString& server, const QString& database, const QString& login, bool admin, bool peer)
{
    std::optional<QString> password;
    if (!peer) {
        password = readNewPassword();
        if (!password)
            return 1;
    }
    return runTask("Cannot add the log-in: ", [&] {
        auto connection
            = DatabaseConnection::open(ConnectionTarget { Engine::PostgreSQL, server, database }, Credentials {});
        CreateServerLogin(*connection, login, password, admin);
        QTextStream(stdout) << "Log-in " << login.trimmed().toLower() << " added to " << database
                            << (admin ? " as an administrator" : "") << ".\n";
    });
}

// The administration commands run without a display: they never show a window.
static bool isAdministrationCommand(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--upgrade-schema" || argument == "--check-encoding" || argument == "--mend-encoding"
            || argument == "--create-login"
            || argument == "--add-user" || argument == "--make-administrator" || argument == "--load-sample-data"
            || argument == "--load-reference-rows" || argument == "--backup-database"
            || argument == "--restore-database" || argument == "--check-database" || argument == "--help"
            || argument == "-h")
            return true;
    }
    return false;
}

int main(int argc, char* argv[])
{
    ReadLocalTimeZoneOnce();
    const bool administration = isAdministrationCommand(argc, argv);
    if (!administration)
        PrepareWebEngine();
    std::unique_ptr<QCoreApplication> application(administration ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("Bramblecot_Main"));
    QCoreApplication::setOrganizationName(QStringLiteral("Bramblecot"));
    SetApplicationTitle(QStringLiteral("Bramblecot_Main"));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption upgrade(QStringLiteral("upgrade-schema"),
        QStringLiteral("Bring the schema of a PostgreSQL database up to date (run as its owner): SERVER DATABASE."));
    QCommandLineOption checkEncodingOption(QStringLiteral("check-encoding"),
        QStringLiteral("Name every text of a PostgreSQL database that is not UTF-8, whatever its encoding, before it "
                       "moves to UTF8 (run as its owner): SERVER DATABASE."));
    QCommandLineOption mendEncodingOption(QStringLiteral("mend-encoding"),
        QStringLiteral("Give every text of a PostgreSQL database that is not UTF-8 the Latin-1 letters of its bytes "
                       "that are not, in one unit of work, before or after its move to UTF8 (run as its owner): "
                       "SERVER DATABASE."));
    QCommandLineOption createLoginOption(QStringLiteral("create-login"),
                                         QStringLiteral("Add a password log-in to an embedded database (run by one of its "
                                                        "administrators): DATABASE LOGIN; the password is read from standard input."));
    QCommandLineOption makeAdministratorOption(QStringLiteral("make-administrator"),
        QStringLiteral("Make a log-in of an embedded database a system administrator, whatever administrators it "
                       "has (run by the account that owns its file): DATABASE LOGIN, a log-in of the database or "
                       "that account."));
    QCommandLineOption addUserOption(QStringLiteral("add-user"),
                                     QStringLiteral("Add a log-in to a PostgreSQL database (run by its schema owner): SERVER DATABASE "
                                                    "LOGIN; the password is read from standard input."));
    QCommandLineOption adminOption(QStringLiteral("admin"), QStringLiteral("With --add-user: the log-in is a system administrator."));
    QCommandLineOption peerOption(QStringLiteral("peer"),
                                  QStringLiteral("With --add-user: no password; the log-in logs on only as the operating-system user "
                                                 "of its name through the socket folder."));
    QCommandLineOption trustedOption(QStringLiteral("trusted"),
        QStringLiteral("With --create-login: no password; the log-in is the operating-system "
                       "account of that name and logs on only as that account."));
    QCommandLineOption sampleOption(QStringLiteral("load-sample-data"),
                                    QStringLiteral("Load the reference rows and sample records into an embedded database "
                                                   "(created when missing), for trying the program out: DATABASE."));
    QCommandLineOption referenceOption(QStringLiteral("load-reference-rows"),
        QStringLiteral("Load the reference rows clerks pick from (statuses, types, units...), and no sample record, "
                       "into an embedded database (created when missing): DATABASE; or into a PostgreSQL database "
                       "(run as its owner): SERVER DATABASE. Rows the database has are kept as they are."));
    QCommandLineOption backupOption(QStringLiteral("backup-database"),
        QStringLiteral("Copy an embedded database whole, also while it is in use, and check the copy: DATABASE "
                       "COPY (the copy owner-only, replacing a file of that name once it is sound)."));
    QCommandLineOption restoreOption(QStringLiteral("restore-database"),
        QStringLiteral("Put a backup in the place of an embedded database that no program has open (run by the "
                       "account that owns its file), once the backup and the restored file are checked: BACKUP "
                       "DATABASE."));
    QCommandLineOption checkOption(QStringLiteral("check-database"),
        QStringLiteral("Check a copy of an embedded database without changing it: FILE."));
    QCommandLineOption exitAfterFirstPaint(QStringLiteral("exit-after-first-paint"),
                                           QStringLiteral("End right after the main window's first paint (start-up timing)."));
    exitAfterFirstPaint.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(upgrade);
    parser.addOption(checkEncodingOption);
    parser.addOption(mendEncodingOption);
    parser.addOption(createLoginOption);
    parser.addOption(makeAdministratorOption);
    parser.addOption(addUserOption);
    parser.addOption(adminOption);
    parser.addOption(peerOption);
    parser.addOption(trustedOption);
    parser.addOption(sampleOption);
    parser.addOption(referenceOption);
    parser.addOption(backupOption);
    parser.addOption(restoreOption);
    parser.addOption(checkOption);
    parser.addOption(exitAfterFirstPaint);
    parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("The option's arguments."));
    parser.process(*application);
    // An administration command takes its own number of arguments; otherwise its usage is shown.
    const QStringList arguments = parser.positionalArguments();
    const auto taken = [&arguments](qsizetype count, const char* usage) {
        if (arguments.size() == count)
            return true;
        QTextStream(stderr) << "Usage: Bramblecot_Main " << usage << "\n";
        return false;
    };
    if (parser.isSet(upgrade))
        return taken(2, "--upgrade-schema SERVER DATABASE") ? upgradeSchema(arguments.at(0), arguments.at(1)) : 2;
    if (parser.isSet(checkEncodingOption))
        return taken(2, "--check-encoding SERVER DATABASE") ? checkEncoding(arguments.at(0), arguments.at(1)) : 2;
    if (parser.isSet(mendEncodingOption))
        return taken(2, "--mend-encoding SERVER DATABASE") ? mendEncoding(arguments.at(0), arguments.at(1)) : 2;
    if (parser.isSet(createLoginOption))
        return taken(2, "--create-login DATABASE LOGIN [--trusted]")
            ? createLogin(arguments.at(0), arguments.at(1), parser.isSet(trustedOption))
            : 2;
    if (parser.isSet(makeAdministratorOption))
        return taken(2, "--make-administrator DATABASE LOGIN") ? makeAdministrator(arguments.at(0), arguments.at(1))
                                                               : 2;
    if (parser.isSet(addUserOption)) {
        if (!taken(3, "--add-user SERVER DATABASE LOGIN [--admin] [--peer]"))
            return 2;
        return addUser(
            arguments.at(0), arguments.at(1), arguments.at(2), parser.isSet(adminOption), parser.isSet(peerOption));
    }
    if (parser.isSet(backupOption))
        return taken(2, "--backup-database DATABASE COPY") ? backUpDatabase(arguments.at(0), arguments.at(1)) : 2;
    if (parser.isSet(restoreOption))
        return taken(2, "--restore-database BACKUP DATABASE") ? restoreDatabase(arguments.at(0), arguments.at(1)) : 2;
    if (parser.isSet(checkOption))
        return taken(1, "--check-database FILE") ? checkDatabase(arguments.at(0)) : 2;
    if (parser.isSet(referenceOption)) {
        if (arguments.size() == 1)
            return loadReferenceRows({ Engine::SQLite, QStringLiteral("(local)"), arguments.at(0) });
        return taken(2, "--load-reference-rows DATABASE, or --load-reference-rows SERVER DATABASE")
            ? loadReferenceRows({ Engine::PostgreSQL, arguments.at(0), arguments.at(1) })
            : 2;
    }
    if (parser.isSet(sampleOption))
        return taken(1, "--load-sample-data DATABASE") ? loadSampleData(arguments.at(0)) : 2;

    DatabaseConnection::forgetLogOnEnvironment();
    Platform::installDesktop();
    RegisterProgramWindows();
    frmMain* main = Main();
    if (!main)
        return 0;
    if (parser.isSet(exitAfterFirstPaint))
        new QuitAfterFirstPaint(main);
    return QCoreApplication::exec();
}
