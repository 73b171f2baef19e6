#pragma once

#include "core/EngineFacts.h"
#include "core/LockedRecords.h"
#include "core/Recordset.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class PostgresClient;
struct Procedure;
struct ProcedureArgument;
struct pg_conn;

// One error the engine reported, as the error dialog lists them.
struct ProviderError {
    QString number;
    QString description;
    QString source;
    QString sqlState;
};

// Where a database lies: the engine, the server text of Settings.xml and the database name.
struct ConnectionTarget {
    Engine engine = Engine::SQLite;
    QString server;
    QString databaseName;
};

struct Credentials {
    bool trusted = true;
    QString userName;
    QString password;
};

// What a unit of work will do. The transaction routines the program writes with begin write units;
// a procedure whose statements only read runs its own unit as a read unit.
enum class UnitKind { Write = 0, Read = 1 };

// The one connection of the program to one database: it runs command texts (procedure calls
// through the catalogue, or one plain statement), keeps the transaction depth, the command
// timeout and the engine's error list. Everything runs on the user-interface thread.
class DatabaseConnection {
public:
    // Opens the database and logs on. An embedded database that does not exist yet is created
    // with its starting data, the operating-system user as its first administrator; an older one
    // is brought up to date. Throws AppError with the engine's text when anything fails.
    static std::unique_ptr<DatabaseConnection> open(const ConnectionTarget& target, const Credentials& credentials);
    // Opens with the trusted log-on without refusing an out-of-date server schema, so its owner
    // can bring it up to date. An embedded database is opened so only by the operating-system
    // account that owns its file, logged on as itself whether or not it is a log-in of the file (to
    // give a room that lost its administrators one again); a file that does not exist is refused.
    static std::unique_ptr<DatabaseConnection> openForUpgrade(const ConnectionTarget& target);
    // Opens a server database as openForUpgrade does, whatever its encoding: for the check of its
    // texts before it moves to UTF8 (TextsNotUtf8), which reads and changes nothing else.
    static std::unique_ptr<DatabaseConnection> openForEncodingCheck(const ConnectionTarget& target);
    // The server's client takes a trusted log-on's log-in and password from the environment too
    // (PGUSER, PGPASSWORD, a service of PGSERVICE): the administration commands log on so, as the
    // schema owner. A program started for a clerk forgets them first, so its trusted log-on is the
    // operating-system account's, never the owner's taken from the shell it was started from.
    static void forgetLogOnEnvironment();
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    Engine engine() const { return m_target.engine; }
    const EngineFacts& facts() const { return FactsOf(m_target.engine); }
    const ConnectionTarget& target() const { return m_target; }
    QSqlDatabase database() const;
    bool isOpen() const;
    void close();

    // The log-in of the connection, the client host and the database's own name (DB_NAME()).
    QString loginName() const { return m_loginName; }
    QString hostName() const { return m_hostName; }
    QString databaseCode() const { return m_databaseCode; }

    // Runs a command text; the result holds every result set it gave (none: not open).
    Recordset execute(const QString& commandText);
    // Runs a catalogue procedure with named (or leading positional) arguments, the values of an
    // EXEC text once parsed: an unknown procedure or parameter is refused with the server's message,
    // omitted parameters are NULL, and the values are converted to the declared types and bound.
    Recordset call(const QString& procedureName, const std::vector<ProcedureArgument>& arguments);
    // Runs a catalogue procedure with its arguments in parameter order.
    Recordset callProcedure(const Procedure& procedure, const std::vector<QVariant>& arguments);
    // Runs one statement of the program's own, with positional "?" values bound.
    Recordset executeStatement(const QString& sql, const std::vector<QVariant>& values = {});
    // The same, the statement kept prepared on the connection for its next run: for the few
    // statements a procedure written in C++ runs many times a keystroke, whose planning would cost
    // more than their reading.
    Recordset executePrepared(const QString& sql, const std::vector<QVariant>& values);

    // Transactions nest by depth: only the outermost begin and commit reach the engine; a rollback
    // at any depth rolls the whole unit back, and the enclosing levels can then only roll back.
    // A failure that spoils the unit on the engine rolls it back at once, so no lock is held while
    // the failure is reported.
    void beginTransaction(UnitKind kind = UnitKind::Write);
    void commitTransaction();
    void rollbackTransaction();
    int transactionDepth() const { return m_depth; }
    // Declares the token of the save the open unit carries out: the change log keeps it with every
    // change the unit makes (the session function SAVE_TOKEN()), and forgets it as the unit ends.
    // After a lost answer the save is found by it, never by what the session did. Throws AppError
    // outside a unit or when the connection fails.
    void setSaveToken(const QString& token);
    // The server's own name of the unit that declared the last save token, read in the same round
    // trip: its transaction and the session's process. After a lost answer the server's record of
    // that transaction tells whether it committed, aborted or is still at work. None on SQLite,
    // whose commit is this process's own.
    struct ServerUnit {
        QString transaction; // pg_current_xact_id() as text
        int process = 0; // pg_backend_pid()
    };
    const std::optional<ServerUnit>& savedUnit() const { return m_savedUnit; }

    // Read-only scope: while it is open, nothing a command does can change the database. PostgreSQL
    // runs it as one read-only transaction, rolled back at the end (it begins only outside a
    // transaction); SQLite sets query_only for its duration and refuses pragmas and attached files.
    // A refused write fails with the engine's own message. ReadOnlyScope is the guard to use.
    void beginReadOnly();
    void endReadOnly();
    bool isReadOnly() const { return m_readOnly; }

    // How long a command waits for a lock another session holds (a table locked by hand, a long
    // unit of work) before it gives up (ErrLockWait) with "The records are locked by <holder>
    // since <time>; try again." (LockedRecords.h): long enough for another clerk's save to end,
    // short enough for a clerk to wait. The holder is looked up once the unit has been rolled
    // back, so the clerk's own session holds nothing while the failure is reported.
    static constexpr int LockWaitSeconds = 5;
    // What a workstation that went away leaves behind on the server ends within a bound that
    // docs/ADMINISTRATION.md states: a unit waiting for its client more than IdleUnitSeconds is
    // ended with its locks; a peer that answers no probe of KeepaliveProbes, sent
    // KeepaliveIdleSeconds after the last word and then every KeepaliveIntervalSeconds, or leaves
    // what was sent unacknowledged for DeadPeerSeconds, is taken for gone, by the server and by the
    // program alike.
    static constexpr int IdleUnitSeconds = 30;
    static constexpr int KeepaliveIdleSeconds = 10;
    static constexpr int KeepaliveIntervalSeconds = 5;
    static constexpr int KeepaliveProbes = 3;
    static constexpr int DeadPeerSeconds = 25;
    // How many commands of the program's connections have given up waiting for a lock: a window
    // that met one while it loaded does not show what it could not read.
    static int lockWaits();

    // Seconds; 0 waits for ever. On the server it is the statement timeout, and the program waits
    // AnswerGraceSeconds more for the server's answer before it takes the connection for lost.
    int commandTimeout() const { return m_timeout; }
    static constexpr int AnswerGraceSeconds = 5;
    // How long the program waits for the answer to a COMMIT on the server before it asks, on a
    // session of its own, whether the server still works at the commit; and how long in all it
    // waits for a commit the server still works at (docs/ADMINISTRATION.md states both).
    static constexpr int CommitAnswerSeconds = 10;
    static constexpr int CommitWorkSeconds = 45;
    void setCommandTimeout(int seconds);

    std::vector<ProviderError>& providerErrors() { return m_errors; }

    // A server connection that broke (the server restarted, the session was ended) is reported
    // once by the command that found it broken; the next command opens it again, once, with the
    // same log-on. Commands of a unit that was open then are refused: the server rolled it back.
    bool connectionLost() const { return m_lost; }

    // Operating-system user name of this process.
    static QString operatingSystemUser();

private:
    // Prepared procedure statements with the column descriptions of their results, which a
    // prepared statement cannot change. SQLite keeps a prepared query; PostgreSQL a statement
    // prepared on the server under its name.
    struct PreparedStatement {
        QSqlQuery query;
        std::optional<std::vector<Recordset::Column>> columns;
        QByteArray serverName;
    };

    DatabaseConnection(const ConnectionTarget& target);
    static std::unique_ptr<DatabaseConnection> openAsOwner(const ConnectionTarget& target, bool anyEncoding);
    void openEngine();
    void reopen();
    // Another session of the same log-on (the owner's, when this one is), to ask the server about
    // this one's while it waits for an answer.
    // A second session of the same log-on, made and answering within the seconds given.
    std::unique_ptr<DatabaseConnection> openSibling(int seconds) const;
    // A log-in is a user of a database while a user row names it: without one the log-on is
    // refused, naming the log-in, the database and how an administrator adds it.
    void requireUserRow();
    [[noreturn]] void refuseLogInWithoutUser() const;
    // A server database that is not UTF8 is refused at log-on and before an upgrade, in words
    // that give the move to UTF8.
    void refuseOtherEncodings(const QString& encoding) const;
    void applyTimeout();
    [[noreturn]] void fail(const QSqlError& error, const QString& sql);
    // Who holds what a command waited for in vain; the server's text of the failure names the
    // table and row where the wait was for a row.
    std::optional<LockHolder> lockHolder(const QString& serverText);
    PreparedStatement& preparedQuery(const QString& sql);
    void requireUsableTransaction();
    bool brokenByFailure(const QString& sqlState) const;
    void endEngineTransaction(bool commit);

    // SQLite (SqliteConnection.cpp): the database file, the session functions, the deadline of a
    // command, statistics, the read-only scope; statements run as Qt SQL queries.
    void openSqlite(const Credentials& credentials);
    void registerSqliteFunctions();
    void closeSqlite();
    void startSqliteDeadline();
    bool sqliteTimedOut() const;
    bool sqliteWrites(const QString& sql) const;
    void beginSqliteReadOnly();
    void endSqliteReadOnly();
    void runQuery(QSqlQuery& query, const QString& sql, Recordset& result, const Procedure* declared,
        std::optional<std::vector<Recordset::Column>>* columnCache = nullptr);
    void readResult(QSqlQuery& query, Recordset& result, const Procedure* declared,
        std::optional<std::vector<Recordset::Column>>* columnCache = nullptr);
    void readRows(QSqlQuery& query, Recordset& result, const std::vector<Recordset::Column>& columns);

    // PostgreSQL (PostgresConnection.cpp): every statement goes to the server on the driver's own
    // connection through the client library, one statement per call, its values as parameters.
    void openPostgres(const Credentials& credentials);
    // The settings every session of the program works with (after the log-on, and again after a
    // read-only scope has reset whatever its statement set).
    void setPostgresSession();
    // Ends what a read-only scope's statement may have left in the session beyond its unit.
    void resetPostgresSession();
    pg_conn* postgresConnection() const;
    void runPostgres(const QString& sql, const std::vector<QVariant>& values, Recordset& result,
        const Procedure* declared = nullptr, PreparedStatement* prepared = nullptr);
    void runPostgresCommand(const QString& sql);
    std::unique_ptr<PreparedStatement> preparePostgres(const QString& sql);
    void endPostgresTransaction(bool commit);
    void beginPostgresReadOnly();
    std::optional<LockHolder> postgresLockHolder(const QString& serverText);
    // Whether the session's log-in, not the schema owner, is no longer a member of the
    // database's users (an administrator removed it while the session was open). SQLite refuses
    // nothing by rights: never.
    bool logInRemoved();
    // Marks when a unit of work on the SQLite file began, or removes the mark once it ended, as
    // the engine's state says after a statement: a session that waits for its lock is told since
    // when it is held.
    void noteSqliteUnit();

    ConnectionTarget m_target;
    Credentials m_credentials;
    QString m_connectionName;
    QString m_loginName;
    QString m_hostName;
    QString m_databaseCode;
    bool m_upgrading = false;
    bool m_anyEncoding = false;
    int m_depth = 0;
    bool m_doomed = false;
    bool m_engineTransaction = false;
    bool m_lost = false;
    bool m_readOnly = false;
    int m_timeout = 30;
    // How long the server is given to accept a log-on.
    int m_connectSeconds = 30;
    int m_appliedTimeout = -1;
    std::optional<ServerUnit> m_savedUnit;
    std::vector<ProviderError> m_errors;
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>> m_prepared;
    QSqlDatabase m_db;
    PostgresClient* m_postgres = nullptr;

public:
    // State the SQLite session functions and progress handler read.
    struct SqliteSession;

private:
    std::unique_ptr<SqliteSession> m_sqlite;
};

// What the server's record says of a session of the connection's own log-in (its process), while
// it holds the transaction when one is given: working at a statement (a commit's deferred work, a
// disk that stalls, a synchronous standby, a lock), waiting for its client (idle in its unit, or
// reading from a client that sent no more: one the program no longer has is gone), or none that
// the log-in may see. Throws AppError when the server cannot be asked.
enum class ServerSession { None = 0, Working = 1, WaitsForClient = 2 };
ServerSession ServerSessionOf(DatabaseConnection& connection, int process, const QString& transaction = QString());

// Opens a read-only scope on the connection for its own lifetime.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(DatabaseConnection& connection)
        : m_connection(connection)
    {
        m_connection.beginReadOnly();
    }
    ~ReadOnlyScope() { m_connection.endReadOnly(); }
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

private:
    DatabaseConnection& m_connection;
};
