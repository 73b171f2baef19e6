#include "core/Connection.h"

#include "core/AppError.h"
#include "core/AppInfo.h"
#include "core/PostgresClient.h"
#include "core/ProcedureArguments.h"
#include "core/ProcedureCatalogue.h"
#include "core/Schema.h"
#include "core/StatementRows.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSysInfo>

#include <algorithm>
#include <atomic>

// The server's half of DatabaseConnection: the log-on through the Qt driver, then every statement
// on the driver's own connection through the client library (PostgresClient, loaded with the
// first connection), one statement per call, its values as parameters.

namespace {
std::atomic<int> s_statementSerial { 0 };
}

void DatabaseConnection::openPostgres(const Credentials& credentials)
{
    // The client library comes with the first PostgreSQL connection.
    m_postgres = &RequirePostgresClient();
    QString host = m_target.server.trimmed();
    int port = -1;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const int parsed = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            port = parsed;
            host = host.left(colon);
        }
    }
    m_db = QSqlDatabase::addDatabase(QString::fromLatin1(FactsOf(Engine::PostgreSQL).driver), m_connectionName);
    QSqlDatabase& db = m_db;
    if (!host.isEmpty() && host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) != 0)
        db.setHostName(host);
    if (port > 0)
        db.setPort(port);
    db.setDatabaseName(m_target.databaseName.trimmed());
    if (!credentials.trusted) {
        // Log-in names are folded to lower case, as the roles are created.
        db.setUserName(credentials.userName.trimmed().toLower());
        db.setPassword(credentials.password);
    }
    // The program's statements are small and indexed; JIT compiling their plans cost far more than
    // running them, so its sessions never compile. A server or network that goes without a word
    // (no FIN, no RST) is noticed by the operating system's probes within DeadPeerSeconds, rather
    // than the two hours its defaults take.
    db.setConnectOptions(QStringLiteral("connect_timeout=%6;application_name=%1;options='-c jit=off';keepalives=1;"
                                        "keepalives_idle=%2;keepalives_interval=%3;keepalives_count=%4;"
                                        "tcp_user_timeout=%5")
                             .arg(ApplicationTitle())
                             .arg(KeepaliveIdleSeconds)
                             .arg(KeepaliveIntervalSeconds)
                             .arg(KeepaliveProbes)
                             .arg(DeadPeerSeconds * 1000)
                             .arg(m_connectSeconds));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const QString text
            = error.databaseText().trimmed().isEmpty() ? error.text().trimmed() : error.databaseText().trimmed();
        // The server answers a wrong password and an unknown role alike; the client library then
        // has no SQLSTATE to give, only its text. The log-on words it for the clerk; a connection
        // opened again in the middle of work keeps it for the error log (the detail says whose
        // words they are).
        throw AppError(text.contains(QLatin1String("authentication failed")) ? ErrLogInRefused : ErrProviderFailure,
            text, QString::fromLatin1(FactsOf(Engine::PostgreSQL).errorSource), QString(), text);
    }
    m_hostName = QSysInfo::machineHostName();
    setPostgresSession();
    // Whether the log-in owns the schema (or is a superuser), who may log on without a user row,
    // and whether it is a member of the database's users, which every log-in with a row is: one
    // that is not may read no table, so it is refused before the first read. Both are read from the
    // catalogue, which every log-in may read, and hold for a database of any schema version.
    Recordset facts = executeStatement(QStringLiteral(
        "SELECT session_user, current_database(), "
        "COALESCE(pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = to_regclass('db_users')), "
        "'MEMBER'), true), "
        "COALESCE(pg_has_role(session_user, to_regrole(quote_ident(current_database() || '_users'))::oid, 'MEMBER'), "
        "false), current_setting('server_encoding')"));
    m_loginName = facts.valueAt(0, 0).toString();
    m_databaseCode = facts.valueAt(0, 1).toString();
    if (!m_anyEncoding)
        refuseOtherEncodings(facts.valueAt(0, 4).toString());
    const bool schemaOwner = facts.valueAt(0, 2).toBool();
    if (!schemaOwner && !facts.valueAt(0, 3).toBool())
        refuseLogInWithoutUser();
    const int version = SchemaVersion(*this);
    // A program older than the database cannot be helped by an upgrade of the database.
    if (version > LatestSchemaVersion())
        RefuseCommand(Engine::PostgreSQL,
            QStringLiteral("The database %1 has schema version %2; this program is older and knows version %3. "
                           "This workstation needs the program that upgraded the database (its update, or a copy of "
                           "that program folder).")
                .arg(m_databaseCode)
                .arg(version)
                .arg(LatestSchemaVersion()),
            ErrProviderFailure);
    if (version != LatestSchemaVersion() && !(m_upgrading && version < LatestSchemaVersion()))
        RefuseCommand(Engine::PostgreSQL,
            QStringLiteral("The database %1 has schema version %2; this program needs version %3. "
                           "The schema owner brings it up to date with: Bramblecot_Main --upgrade-schema")
                .arg(m_databaseCode)
                .arg(version)
                .arg(LatestSchemaVersion()),
            ErrProviderFailure);
    if (!schemaOwner)
        requireUserRow();
}

void DatabaseConnection::refuseOtherEncodings(const QString& encoding) const
{
    // A database in another encoding cannot hold every name a clerk types (LATIN1 has no Greek or
    // Cyrillic letters) or does not know letters at all (SQL_ASCII: lengths count bytes, nothing
    // folds letter case, nothing is checked). It is refused before anything reads or changes it,
    // the upgrade included, with the way to a UTF8 copy that loses nothing.
    if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0)
        return;
    RefuseCommand(Engine::PostgreSQL,
        QStringLiteral("The database %1 is in the %2 encoding; the program needs a UTF8 database, which holds "
                       "every letter of every name. The schema owner moves it to UTF8 as docs/ADMINISTRATION.md, "
                       "\"Moving a database to UTF8\", says: mend the texts Bramblecot_Main --check-encoding names, "
                       "dump it, make a new database with createdb -E UTF8 -T template0, restore the dump into it "
                       "and run Bramblecot_Main --upgrade-schema.")
            .arg(m_databaseCode, encoding),
        ErrProviderFailure);
}

void DatabaseConnection::forgetLogOnEnvironment()
{
    for (const char* variable : { "PGUSER", "PGPASSWORD", "PGSERVICE" })
        qunsetenv(variable);
}

void DatabaseConnection::setPostgresSession()
{
    m_appliedTimeout = -1;
    // Notices ("... does not exist, skipping") are the server talking to itself.
    executeStatement(QStringLiteral("SET client_min_messages = warning"));
    executeStatement(QStringLiteral("SELECT set_config('bramblecot.host', ?, false)"), { m_hostName });
    // A table locked by another session (by hand, through psql) must not hold a clerk's step for
    // as long as the command timeout allows: the wait ends and is reported in plain words. The
    // command timeout stays the statement_timeout (applyTimeout).
    executeStatement(QStringLiteral("SET lock_timeout = '%1s'").arg(LockWaitSeconds));
    // What this session holds must not outlive the workstation: a unit left waiting for its client
    // longer than IdleUnitSeconds (the program sends its statements back to back) is ended with
    // its locks, and a client that went without a word is noticed by the server's probes within
    // DeadPeerSeconds, between statements and while one runs.
    executeStatement(QStringLiteral("SELECT set_config('idle_in_transaction_session_timeout', ?, false), "
                                    "set_config('tcp_keepalives_idle', ?, false), "
                                    "set_config('tcp_keepalives_interval', ?, false), "
                                    "set_config('tcp_keepalives_count', ?, false), "
                                    "set_config('tcp_user_timeout', ?, false), "
                                    "set_config('client_connection_check_interval', ?, false)"),
        { QStringLiteral("%1s").arg(IdleUnitSeconds), QString::number(KeepaliveIdleSeconds),
            QString::number(KeepaliveIntervalSeconds), QString::number(KeepaliveProbes),
            QString::number(DeadPeerSeconds * 1000), QStringLiteral("%1s").arg(KeepaliveIntervalSeconds) });
}

void DatabaseConnection::resetPostgresSession()
{
    // The unit was rolled back, which undoes the settings it made; advisory locks taken for the
    // session outlive it, and RESET ALL leaves no setting of the statement's whatever the way it
    // was made. The session's own settings then come back.
    try {
        runPostgresCommand(QStringLiteral("SELECT pg_advisory_unlock_all()"));
        runPostgresCommand(QStringLiteral("RESET ALL"));
        setPostgresSession();
    } catch (const AppError&) {
        // A session that could not be cleaned is not used again: the next command opens another.
        m_errors.clear();
        close();
        m_lost = true;
    }
}

pg_conn* DatabaseConnection::postgresConnection() const
{
    if (!isOpen() || !m_postgres)
        return nullptr;
    return PostgresHandle(m_db.driver()->handle());
}

void DatabaseConnection::runPostgresCommand(const QString& sql)
{
    pg_conn* connection = postgresConnection();
    if (!connection)
        RefuseCommand(m_target.engine, QStringLiteral("The connection is closed."), ErrProviderFailure);
    Recordset ignored;
    const QSqlError error = m_postgres->run(connection, sql, {}, {}, nullptr, nullptr, ignored);
    if (error.isValid())
        fail(error, sql);
    NoteStatementRows(sql, 0);
}

void DatabaseConnection::runPostgres(const QString& sql, const std::vector<QVariant>& values, Recordset& result,
    const Procedure* declared, PreparedStatement* prepared)
{
    pg_conn* connection = postgresConnection();
    if (!connection)
        RefuseCommand(m_target.engine, QStringLiteral("The connection is closed."), ErrProviderFailure);
    applyTimeout();
    // A text of more than one statement is refused by the server itself: the extended protocol
    // takes exactly one.
    const int resultSet = result.resultSetCount();
    const QSqlError error = m_postgres->run(connection, sql, values, prepared ? prepared->serverName : QByteArray(),
        declared && !declared->columnTypes.isEmpty() ? &declared->columnTypes : nullptr,
        prepared ? &prepared->columns : nullptr, result);
    if (error.isValid())
        fail(error, sql);
    NoteStatementRows(sql, result.resultSetCount() > resultSet ? result.recordCountOf(resultSet) : 0);
}

std::unique_ptr<DatabaseConnection::PreparedStatement> DatabaseConnection::preparePostgres(const QString& sql)
{
    pg_conn* connection = postgresConnection();
    if (!connection)
        RefuseCommand(m_target.engine, QStringLiteral("The connection is closed."), ErrProviderFailure);
    auto prepared = std::make_unique<PreparedStatement>();
    prepared->serverName = QByteArrayLiteral("bramblecot_") + QByteArray::number(++s_statementSerial);
    const QSqlError error = m_postgres->prepare(connection, prepared->serverName, sql);
    if (error.isValid())
        fail(error, sql);
    return prepared;
}

void DatabaseConnection::endPostgresTransaction(bool commit)
{
    pg_conn* connection = postgresConnection();
    if (!connection)
        return;
    if (!commit) {
        m_postgres->endTransaction(connection, false, 0);
        return;
    }
    // A commit the server is still doing is waited for, never ended by the program: the command
    // timeout, which would cancel the commit's deferred work or its wait for a synchronous
    // standby (leaving the unit on the primary alone), does not bind it.
    if (m_timeout > 0) {
        Recordset ignored;
        const QSqlError lifted = m_postgres->run(
            connection, QStringLiteral("SET LOCAL statement_timeout = 0"), {}, {}, nullptr, nullptr, ignored);
        if (lifted.isValid()) {
            // The COMMIT is never sent: the unit is ended here, not left open with its locks.
            m_postgres->endTransaction(connection, false, 0);
            fail(lifted, QStringLiteral("COMMIT"));
        }
    }
    // A commit is answered at once by a server that is there. One that has no answer after
    // CommitAnswerSeconds is asked about on a session of its own: while the server's record says
    // the session works at the commit (its deferred work, a disk that stalls, a synchronous
    // standby, a lock), its answer is waited for, up to CommitWorkSeconds in all. Shutting the
    // connection sooner would make the server end that work as a client gone. An answer still
    // missing then, or a session that does not work at it (the COMMIT never reached it), takes the
    // connection for lost, and what became of the unit is asked of the server's record
    // (AwaitUnit).
    const int process = m_postgres->serverProcess(connection);
    QElapsedTimer committing;
    committing.start();
    std::unique_ptr<DatabaseConnection> observer;
    const auto stillAtWork = [this, process, &committing, &observer] {
        // Another wait for the answer must end within CommitWorkSeconds, and so must the probe's
        // own log-on and statement.
        const qint64 left = qint64(CommitWorkSeconds - CommitAnswerSeconds) * 1000 - committing.elapsed();
        if (process == 0 || left <= 0)
            return false;
        try {
            if (!observer)
                observer = openSibling(static_cast<int>(std::max<qint64>(1, left / 1000)));
            return ServerSessionOf(*observer, process) == ServerSession::Working;
        } catch (const AppError&) {
            return false;
        }
    };
    const QSqlError error = m_postgres->endTransaction(connection, true, CommitAnswerSeconds * 1000, stillAtWork);
    observer.reset();
    if (error.isValid())
        fail(error, QStringLiteral("COMMIT"));
}

std::unique_ptr<DatabaseConnection> DatabaseConnection::openSibling(int seconds) const
{
    std::unique_ptr<DatabaseConnection> sibling(new DatabaseConnection(m_target));
    sibling->m_timeout = seconds;
    sibling->m_connectSeconds = seconds;
    sibling->m_credentials = m_credentials;
    sibling->m_upgrading = m_upgrading;
    sibling->m_anyEncoding = m_anyEncoding;
    try {
        sibling->openEngine();
    } catch (...) {
        sibling->close();
        throw;
    }
    return sibling;
}

ServerSession ServerSessionOf(DatabaseConnection& connection, int process, const QString& transaction)
{
    // A log-in sees the state of its own sessions, and the one asked about is the same log-in's: a
    // clerk's as much as the owner's. A process number is given to other sessions once the session
    // has gone: with a transaction, only while the session holds it.
    const Recordset session = connection.executeStatement(
        QStringLiteral("SELECT CASE WHEN state LIKE 'idle in transaction%' OR wait_event = 'ClientRead' THEN 2 "
                       "WHEN state = 'active' THEN 1 ELSE 0 END FROM pg_stat_activity WHERE pid = ? "
                       "AND (?::text IS NULL OR backend_xid = xid(?::text::xid8))"),
        { process, transaction.isEmpty() ? QVariant() : QVariant(transaction),
            transaction.isEmpty() ? QVariant() : QVariant(transaction) });
    if (session.recordCount() == 0)
        return ServerSession::None;
    return static_cast<ServerSession>(session.valueAt(0, 0).toInt());
}

void DatabaseConnection::beginPostgresReadOnly()
{
    // A unit of work already open could not be made read-only after its first statement.
    if (m_depth > 0)
        RefuseCommand(m_target.engine, QStringLiteral("A read-only scope cannot begin inside a transaction."));
    beginTransaction(UnitKind::Read);
    m_readOnly = true;
    try {
        runPostgresCommand(QStringLiteral("SET TRANSACTION READ ONLY"));
        // The first query takes the unit's snapshot; after it the server refuses to switch the
        // unit back to read-write, so a typed "SET TRANSACTION READ WRITE" cannot lift the scope.
        runPostgresCommand(QStringLiteral("SELECT 1"));
    } catch (...) {
        endReadOnly();
        throw;
    }
}

std::optional<LockHolder> DatabaseConnection::postgresLockHolder(const QString& serverText)
{
    pg_conn* connection = postgresConnection();
    if (!connection || m_engineTransaction)
        return std::nullopt;
    // A wait for a row ends with "while updating tuple (0,5) in relation "items"" (or locking,
    // deleting...): the row tells whose transaction holds it. A wait for a table names nothing.
    static const QRegularExpression rowWait(QStringLiteral("tuple (\\(\\d+,\\d+\\)) in relation \"([^\"]+)\""));
    const QRegularExpressionMatch row = rowWait.match(serverText);
    const std::vector<QVariant> values = row.hasMatch() ? std::vector<QVariant> { row.captured(2), row.captured(1) }
                                                        : std::vector<QVariant> { QVariant(), QVariant() };
    Recordset holder;
    const QSqlError error = m_postgres->run(connection,
        QStringLiteral(
            "SELECT holder_login, held_since FROM bramblecot_lock_holder(to_regclass(quote_ident(?)), ?::tid)"),
        values, {}, nullptr, nullptr, holder);
    // Only to name the holder: when that cannot be found out, the plain message stays.
    if (error.isValid() || holder.recordCount() == 0 || holder.valueAt(0, 1).isNull())
        return std::nullopt;
    return LockHolder { holder.valueAt(0, 0).toString(), holder.valueAt(0, 1).toDateTime() };
}

bool DatabaseConnection::logInRemoved()
{
    pg_conn* connection = m_sqlite ? nullptr : postgresConnection();
    if (!connection || m_engineTransaction)
        return false;
    // The catalogue, which every log-in may read, as the log-on reads it.
    Recordset member;
    const QSqlError error = m_postgres->run(connection,
        QStringLiteral("SELECT COALESCE(pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = "
                       "to_regclass('db_users')), 'MEMBER'), true) OR COALESCE(pg_has_role(session_user, "
                       "to_regrole(quote_ident(current_database() || '_users'))::oid, 'MEMBER'), false)"),
        {}, {}, nullptr, nullptr, member);
    return !error.isValid() && member.recordCount() == 1 && !member.valueAt(0, 0).toBool();
}

bool DatabaseConnection::brokenByFailure(const QString& sqlState) const
{
    if (!facts().serverConnection)
        return false;
    // Class 08 is a broken connection; 57P* the server ending the session (shut down, restarted,
    // terminated by an administrator, database dropped).
    if (sqlState.startsWith(QLatin1String("08")) || sqlState.startsWith(QLatin1String("57P")))
        return true;
    if (!m_db.isValid() || !m_db.isOpen())
        return true;
    pg_conn* connection = postgresConnection();
    if (!connection)
        return false;
    // A failure without an SQLSTATE did not come from the server. When the server went without a
    // word (an immediate restart) the client first fails to send and says so, while the
    // connection still counts as good until it reads the end of the stream: the client reads it
    // now, so the command that found the connection broken is the one that says so.
    return m_postgres->isBroken(connection, sqlState.isEmpty());
}
