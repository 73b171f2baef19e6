/*
 * Each connection gets its own Qt connection name and opens its engine at once; open and
 * openAsOwner close it again if opening throws. Every command goes through
 * requireUsableTransaction first, which reopens a lost connection or refuses when a unit of work
 * can no longer finish. Text commands are parsed into a catalogued procedure call or a plain
 * statement. Procedure calls map their arguments onto declared parameters and may open their own
 * unit. m_depth counts nested units: only the outermost sends BEGIN and COMMIT, while m_doomed and
 * m_lost carry a failure forward to the commands that follow it. fail turns every engine error
 * into an AppError with the program's number and words.
 */
#include "core/Connection.h"

#include "core/AppError.h"
#include "core/CommandParser.h"
#include "core/PostgresClient.h"
#include "core/ProcedureArguments.h"
#include "core/ProcedureCatalogue.h"
#include "core/SqliteSession.h"
#include "core/StatementRows.h"

#include <QFileInfo>
#include <QSqlError>

#include <pwd.h>
#include <unistd.h>

#include <atomic>

// The connection itself, whatever the engine: command texts and procedure calls, the transaction
// depth, the read-only scope, failures and reconnection. The engines' own halves are
// SqliteConnection.cpp and PostgresConnection.cpp.

namespace {

// Shared by all connections and pre-incremented, so the first connection's name ends in 1, the
// next in 2, and no two live connections share a Qt connection name.
std::atomic<int> s_connectionSerial { 0 };
// Counts lock-wait failures across all connections; fail increments it and lockWaits reads it.
std::atomic<int> s_lockWaits { 0 };
// Empty until SetStatementRowsObserver is called; NoteStatementRows does nothing while it is
// empty.
std::function<void(const QString&, int)> s_statementRows;

// simplified() collapses runs of whitespace and toUpper() ignores case, so "set   nocount on"
// matches too; execute returns an empty recordset for these without reaching the engine.
bool isNoOpStatement(const QString& statement)
{
    const QString s = statement.simplified().toUpper();
    return s == QLatin1String("SET NOCOUNT ON") || s == QLatin1String("SET NOCOUNT OFF")
        || s == QLatin1String("SET ANSI_DEFAULTS ON") || s == QLatin1String("SET ANSI_DEFAULTS OFF");
}

} // namespace

void SetStatementRowsObserver(std::function<void(const QString& statement, int rows)> observer)
{
    s_statementRows = std::move(observer);
}

void NoteStatementRows(const QString& statement, int rows)
{
    if (s_statementRows)
        s_statementRows(statement, rows);
}

// Only names the connection; nothing is opened until openEngine.
DatabaseConnection::DatabaseConnection(const ConnectionTarget& target)
    : m_target(target)
    , m_connectionName(QStringLiteral("bramblecot-%1").arg(++s_connectionSerial))
{
}

DatabaseConnection::~DatabaseConnection() { close(); }

int DatabaseConnection::lockWaits() { return s_lockWaits; }

// Takes the effective user's name from the password database and falls back to the USER variable
// when getpwuid finds no entry.
QString DatabaseConnection::operatingSystemUser()
{
    if (const passwd* entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// Closing before rethrowing removes the half-opened Qt connection by name before the failure
// leaves here.
std::unique_ptr<DatabaseConnection> DatabaseConnection::open(
    const ConnectionTarget& target, const Credentials& credentials)
{
    std::unique_ptr<DatabaseConnection> connection(new DatabaseConnection(target));
    connection->m_credentials = credentials;
    try {
        connection->openEngine();
    } catch (...) {
        connection->close();
        throw;
    }
    return connection;
}

std::unique_ptr<DatabaseConnection> DatabaseConnection::openForUpgrade(const ConnectionTarget& target)
{
    return openAsOwner(target, false);
}

std::unique_ptr<DatabaseConnection> DatabaseConnection::openForEncodingCheck(const ConnectionTarget& target)
{
    return openAsOwner(target, true);
}

// Sets no credentials; only the upgrading and encoding flags differ from open.
std::unique_ptr<DatabaseConnection> DatabaseConnection::openAsOwner(const ConnectionTarget& target, bool anyEncoding)
{
    std::unique_ptr<DatabaseConnection> connection(new DatabaseConnection(target));
    connection->m_upgrading = true;
    connection->m_anyEncoding = anyEncoding;
    try {
        connection->openEngine();
    } catch (...) {
        connection->close();
        throw;
    }
    return connection;
}

void DatabaseConnection::openEngine()
{
    if (m_target.engine == Engine::PostgreSQL)
        openPostgres(m_credentials);
    else
        openSqlite(m_credentials);
}

// Any count of zero refuses the log-in with ErrProviderFailure, naming the option an administrator
// uses to add it.
void DatabaseConnection::requireUserRow()
{
    const Recordset row
        = executeStatement(QStringLiteral("SELECT COUNT(*) FROM DB_Users WHERE DB_User_Name = ?"), { m_loginName });
    if (row.valueAt(0, 0).toInt() == 0)
        refuseLogInWithoutUser();
}

void DatabaseConnection::refuseLogInWithoutUser() const
{
    RefuseCommand(m_target.engine,
        QStringLiteral("The log-in %1 is not a user of the database %2. An administrator adds it with %3.")
            .arg(m_loginName, m_target.databaseName.trimmed(), QString::fromLatin1(facts().addLoginOption)),
        ErrProviderFailure);
}

// close resets m_lost along with the depth and the doomed flag, so m_lost is set again after each
// failed attempt; otherwise the next command would not try to reopen.
void DatabaseConnection::reopen()
{
    close();
    try {
        openEngine();
    } catch (const AppError& error) {
        close();
        // Still lost: the next command tries once more. What the program itself refused (a log-in
        // no longer a user) is said; the client library's words go to the error log alone.
        m_lost = true;
        // A failure with a detail came from the client library, so the box shows only the fixed
        // sentence; the program's own refusal is appended after a line break.
        const bool library = !error.detail().isEmpty();
        throw AppError(ErrProviderFailure,
            QStringLiteral("The connection to the database was lost and could not be opened again.")
                + (library ? QString() : QStringLiteral("\r\n") + error.description()),
            error.source(), error.engineCode(), error.detail());
    } catch (...) {
        close();
        m_lost = true;
        throw;
    }
}

QSqlDatabase DatabaseConnection::database() const { return m_db; }

bool DatabaseConnection::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

// Cached prepared queries are dropped before the database closes. The handle is released before
// removeDatabase, because Qt warns when a connection that is still referenced is removed. Every
// unit and scope flag is reset, and m_appliedTimeout becomes -1, so the next applyTimeout sends
// the timeout again.
void DatabaseConnection::close()
{
    m_prepared.clear();
    closeSqlite();
    if (m_db.isValid() && m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    m_depth = 0;
    m_doomed = false;
    m_readOnly = false;
    m_engineTransaction = false;
    m_lost = false;
    m_appliedTimeout = -1;
}

// A negative value is clamped to 0, which applyTimeout sends as no time limit.
void DatabaseConnection::setCommandTimeout(int seconds) { m_timeout = seconds < 0 ? 0 : seconds; }

// SQLite restarts its deadline on every call. PostgreSQL is told only when the value changed: a
// timeout of 30 seconds sends statement_timeout 30000 and waits (30 + AnswerGraceSeconds) * 1000
// ms for an answer. The multiplication is done in 64 bits.
void DatabaseConnection::applyTimeout()
{
    if (m_sqlite) {
        startSqliteDeadline();
        return;
    }
    if (m_appliedTimeout == m_timeout)
        return;
    // The server gives up a statement at the command timeout and says so at once; an answer that
    // has not come a little after that will not come: the connection is gone.
    if (pg_conn* connection = postgresConnection())
        m_postgres->setAnswerWait(connection, m_timeout > 0 ? (m_timeout + AnswerGraceSeconds) * 1000 : 0);
    runPostgresCommand(QStringLiteral("SET statement_timeout = %1").arg(static_cast<qint64>(m_timeout) * 1000));
    m_appliedTimeout = m_timeout;
}

// Read-only scopes do not nest: a second begin is refused before anything reaches the engine.
void DatabaseConnection::beginReadOnly()
{
    if (m_readOnly)
        RefuseCommand(m_target.engine, QStringLiteral("A read-only scope is already open."));
    if (m_sqlite)
        beginSqliteReadOnly();
    else
        beginPostgresReadOnly();
}

void DatabaseConnection::endReadOnly()
{
    if (!m_readOnly)
        return;
    // The flag is cleared first, so a failure while ending the scope does not leave the connection
    // marked as read-only.
    m_readOnly = false;
    if (m_sqlite) {
        endSqliteReadOnly();
        return;
    }
    // Whatever ran inside is thrown away with the unit, also a unit the statement spoiled.
    while (m_depth > 0)
        rollbackTransaction();
    m_doomed = false;
    if (!m_lost && isOpen())
        resetPostgresSession();
}

// The server's own text is preferred and the driver's is the fallback. A trailing "()" is cut off,
// so "server closed the connection ()" becomes "server closed the connection". The number is
// chosen in order: timeout, then lock wait, then a lost connection (broken, a connection error or
// SQLSTATE class 08), and otherwise ErrProviderCommand.
void DatabaseConnection::fail(const QSqlError& error, const QString& sql)
{
    Q_UNUSED(sql);
    const Engine engine = m_target.engine;
    QString description = error.databaseText().trimmed();
    const QString driverText = error.driverText().trimmed();
    if (m_sqlite && driverText == QLatin1String("Unable to execute multiple statements at a time")) {
        // The driver refuses a second statement itself; the engine's own text is then "not an error".
        description = QStringLiteral("Only one statement can be sent at a time.");
    } else if (description.isEmpty() || (m_sqlite && description == QLatin1String("not an error"))) {
        description = driverText;
    }
    // The PostgreSQL driver ends the server's text with its SQLSTATE in parentheses, which are
    // empty when the connection broke before the server could say why.
    if (description.endsWith(QLatin1String("()")))
        description = description.chopped(2).trimmed();
    const QString native = error.nativeErrorCode();
    const bool broken = brokenByFailure(native);
    qint32 number = ErrProviderCommand;
    if (sqliteTimedOut() || (engine == Engine::PostgreSQL && native == QLatin1String("57014"))) {
        number = ErrQueryTimeout;
        description = QStringLiteral("Query timeout expired");
    } else if (native == QLatin1String(facts().lockTimeoutCode)) {
        // The lock wait ran out (lock_timeout; SQLite's busy timeout): the engine's words name
        // locks and relations a clerk does not know. Who holds the lock is told below.
        number = ErrLockWait;
    } else if (broken || error.type() == QSqlError::ConnectionError || native.startsWith(QLatin1String("08"))) {
        number = ErrProviderFailure;
    }
    // The client library's account of a broken connection (a socket, a server's address and port)
    // is nothing a clerk can act on: it goes to the error log, and the box says what happened.
    QString detail;
    // Clearing m_engineTransaction here makes the rollback below skip the dead connection.
    // m_doomed makes the unit's remaining commands refuse rather than run on the new connection.
    if (broken) {
        const bool unitWasOpen = m_engineTransaction || m_depth > 0;
        m_lost = true;
        m_engineTransaction = false;
        if (m_depth > 0)
            m_doomed = true;
        detail = description;
        description = QStringLiteral("The connection to the database was lost; the next command opens it again.");
        if (unitWasOpen)
            description += QStringLiteral(" The open transaction has been rolled back.");
    }
    const QString source = QString::fromLatin1(FactsOf(engine).errorSource);
    // endEngineTransaction clears m_engineTransaction before it rolls back, so a failure inside it
    // cannot bring control back here a second time.
    if (m_engineTransaction) {
        // A failed command spoils the unit (PostgreSQL refuses everything after it, and the
        // engines should not differ): it can only roll back now, so it does at once and holds no
        // lock while the failure is reported.
        m_doomed = true;
        endEngineTransaction(false);
    }
    if (number == ErrLockWait) {
        ++s_lockWaits;
        description = LockedRecordsText(lockHolder(description));
    } else if (native == QLatin1String(facts().permissionDeniedCode) && logInRemoved()) {
        // The server names a table the clerk never chose; what changed is her log-in.
        number = ErrLogInRemoved;
        description
            = QStringLiteral("The log-in %1 is no longer a user of the database %2. An administrator adds it back "
                             "with %3.")
                  .arg(m_loginName, m_target.databaseName.trimmed(), QString::fromLatin1(facts().addLoginOption));
    }
    // The fourth field carries the SQLSTATE for PostgreSQL only; for SQLite it stays empty.
    m_errors.push_back({ native, description, source, engine == Engine::PostgreSQL ? native : QString() });
    throw AppError(number, description, source, native, detail);
}

// SQLite locks the whole file, so its holder is looked up by the file's absolute path;
// PostgreSQL's holder is found from the server's text.
std::optional<LockHolder> DatabaseConnection::lockHolder(const QString& serverText)
{
    if (m_sqlite)
        return FileLockHolder(QFileInfo(m_db.databaseName()).absoluteFilePath());
    return postgresLockHolder(serverText);
}

// Checks run in order. A connection lost inside a unit dooms the unit and refuses without
// reconnecting. A connection lost outside a unit is reopened. A closed connection is refused, and
// so is a doomed unit, until commit or rollback brings m_depth back to 0.
void DatabaseConnection::requireUsableTransaction()
{
    if (m_lost) {
        if (m_depth > 0) {
            // The server rolled the unit back with the connection; its later commands never run
            // on a new connection, where they would no longer be part of it.
            m_doomed = true;
            RefuseCommand(m_target.engine,
                QStringLiteral("The connection to the database was lost and the open transaction has been rolled back; "
                               "its remaining commands were not run."),
                ErrProviderFailure);
        }
        reopen();
    }
    if (!isOpen())
        RefuseCommand(m_target.engine, QStringLiteral("The connection is closed."), ErrProviderFailure);
    if (m_doomed)
        RefuseCommand(m_target.engine,
            QStringLiteral("The transaction has been rolled back; its remaining commands were not run."));
}

// A NUL is refused before requireUsableTransaction, so such a command never causes a reconnect.
Recordset DatabaseConnection::execute(const QString& commandText)
{
    const ProcedureCatalogue& catalogue = ProcedureCatalogue::instance();
    const ParsedCommand command
        = ParseCommandText(commandText, [&catalogue](const QString& name) { return catalogue.contains(name); });
    if (command.kind == ParsedCommand::Kind::Call)
        return call(command.procedureName, command.arguments);
    Recordset result;
    if (isNoOpStatement(command.statement))
        return result;
    if (command.statement.contains(QChar(0)))
        RefuseCommand(m_target.engine,
            QStringLiteral(
                "The command text contains a NUL character, which the database cannot store; nothing was run."));
    requireUsableTransaction();
    if (!m_sqlite) {
        runPostgres(command.statement, {}, result);
        return result;
    }
    applyTimeout();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    const bool ran = query.exec(command.statement);
    // Called before fail so the attempt is noted even when the statement fails, since fail always
    // throws.
    noteSqliteUnit();
    if (!ran)
        fail(query.lastError(), command.statement);
    readResult(query, result, nullptr);
    return result;
}

// Positional arguments count only among themselves. For parameters (a, b, c) and the arguments 1
// and @c = 3, a gets 1, c gets 3, and b stays an empty QVariant. Naming the same parameter twice
// is refused.
Recordset DatabaseConnection::call(const QString& procedureName, const std::vector<ProcedureArgument>& arguments)
{
    const Procedure* procedure = ProcedureCatalogue::instance().find(procedureName);
    if (!procedure)
        RefuseCommand(m_target.engine, QStringLiteral("Could not find stored procedure '%1'.").arg(procedureName));
    std::vector<QVariant> values(procedure->parameters.size());
    std::vector<bool> given(procedure->parameters.size(), false);
    size_t position = 0;
    for (const ProcedureArgument& argument : arguments) {
        // Positional values (the parser leaves them unnamed) take the parameters in declared order.
        int index = 0;
        if (argument.name.isEmpty()) {
            if (position >= procedure->parameters.size())
                RefuseCommand(m_target.engine,
                    QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(procedure->name));
            index = static_cast<int>(position++);
        } else {
            index = procedure->parameterIndex(argument.name);
            if (index < 0)
                RefuseCommand(m_target.engine,
                    QStringLiteral("@%1 is not a parameter for procedure %2.").arg(argument.name, procedure->name));
            if (given[static_cast<size_t>(index)])
                RefuseCommand(
                    m_target.engine, QStringLiteral("Parameter '@%1' was supplied multiple times.").arg(argument.name));
        }
        given[static_cast<size_t>(index)] = true;
        values[static_cast<size_t>(index)] = argument.value;
    }
    return callProcedure(*procedure, values);
}

// The loop stops at the shorter of the two lists, so a parameter without an argument stays an
// empty QVariant. Arguments are converted and checked before requireUsableTransaction, so a bad
// argument is refused without reconnecting. Native procedures run directly, without a unit of
// their own.
Recordset DatabaseConnection::callProcedure(const Procedure& procedure, const std::vector<QVariant>& arguments)
{
    std::vector<QVariant> converted(procedure.parameters.size());
    for (size_t i = 0; i < procedure.parameters.size() && i < arguments.size(); ++i) {
        const ProcedureParameter& parameter = procedure.parameters[i];
        converted[i] = ConvertArgument(m_target.engine, parameter.name, arguments[i], parameter.type);
        RefuseNulCharacter(m_target.engine, converted[i], parameter.name);
    }
    requireUsableTransaction();
    if (procedure.native)
        return procedure.native(*this, converted);

    const std::vector<const ProcedureStatement*> statements = procedure.statementsFor(m_target.engine, converted);
    // A procedure of several statements is one unit of work; a read unit when none of them writes.
    const bool ownTransaction = statements.size() > 1 && m_depth == 0;
    if (ownTransaction) {
        bool writes = !m_sqlite;
        for (const ProcedureStatement* statement : statements)
            writes = writes || sqliteWrites(statement->sql);
        beginTransaction(writes ? UnitKind::Write : UnitKind::Read);
    }
    Recordset result;
    try {
        for (const ProcedureStatement* planned : statements) {
            const ProcedureStatement& statement = *planned;
            PreparedStatement& prepared = preparedQuery(statement.sql);
            if (!m_sqlite) {
                // Placeholder i takes parameter parameterOrder[i]: with the order {2, 0}, the
                // first placeholder gets the third parameter and the second gets the first.
                std::vector<QVariant> values(statement.parameterOrder.size());
                for (size_t i = 0; i < values.size(); ++i)
                    values[i] = converted[static_cast<size_t>(statement.parameterOrder[i])];
                runPostgres(statement.sql, values, result, &procedure, &prepared);
                continue;
            }
            for (size_t i = 0; i < statement.parameterOrder.size(); ++i)
                prepared.query.bindValue(
                    static_cast<int>(i), converted[static_cast<size_t>(statement.parameterOrder[i])]);
            runQuery(prepared.query, statement.sql, result, &procedure, &prepared.columns);
        }
        if (ownTransaction)
            commitTransaction();
    } catch (...) {
        if (ownTransaction)
            rollbackTransaction();
        throw;
    }
    return result;
}

// Each value is checked for NUL before the connection is checked or reopened.
Recordset DatabaseConnection::executeStatement(const QString& sql, const std::vector<QVariant>& values)
{
    for (const QVariant& value : values)
        RefuseNulCharacter(m_target.engine, value, QString());
    requireUsableTransaction();
    Recordset result;
    if (!m_sqlite) {
        runPostgres(sql, values, result);
        return result;
    }
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Only this branch calls applyTimeout itself before exec.
    if (values.empty()) {
        // Statements without values run as they are.
        applyTimeout();
        const bool ran = query.exec(sql);
        noteSqliteUnit();
        if (!ran)
            fail(query.lastError(), sql);
        readResult(query, result, nullptr);
        return result;
    }
    if (!query.prepare(sql))
        fail(query.lastError(), sql);
    for (size_t i = 0; i < values.size(); ++i)
        query.bindValue(static_cast<int>(i), values[i]);
    runQuery(query, sql, result, nullptr);
    noteSqliteUnit();
    return result;
}

// The statement comes from the cache keyed by its text; binding index i replaces whatever an
// earlier call bound there.
Recordset DatabaseConnection::executePrepared(const QString& sql, const std::vector<QVariant>& values)
{
    for (const QVariant& value : values)
        RefuseNulCharacter(m_target.engine, value, QString());
    requireUsableTransaction();
    Recordset result;
    PreparedStatement& prepared = preparedQuery(sql);
    if (!m_sqlite) {
        runPostgres(sql, values, result, nullptr, &prepared);
        return result;
    }
    for (size_t i = 0; i < values.size(); ++i)
        prepared.query.bindValue(static_cast<int>(i), values[i]);
    runQuery(prepared.query, sql, result, nullptr, &prepared.columns);
    noteSqliteUnit();
    return result;
}

// Entries are unique_ptrs, so references returned earlier stay valid as the map grows. A failed
// prepare throws through fail before emplace, so it is never cached. close empties the cache.
DatabaseConnection::PreparedStatement& DatabaseConnection::preparedQuery(const QString& sql)
{
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end())
        return *it->second;
    if (!m_sqlite)
        return *m_prepared.emplace(sql, preparePostgres(sql)).first->second;
    auto prepared = std::make_unique<PreparedStatement>(PreparedStatement { QSqlQuery(m_db), std::nullopt, {} });
    prepared->query.setForwardOnly(true);
    if (!prepared->query.prepare(sql))
        fail(prepared->query.lastError(), sql);
    return *m_prepared.emplace(sql, std::move(prepared)).first->second;
}

// Only the outermost call sends BEGIN; a nested call only raises m_depth, and its kind is ignored.
// Two begins give m_depth 2 and one BEGIN. m_doomed is cleared before the check so an earlier
// unit's doom does not refuse the new one.
void DatabaseConnection::beginTransaction(UnitKind kind)
{
    if (m_depth == 0) {
        m_doomed = false;
        requireUsableTransaction();
        const QString begin
            = QString::fromLatin1(kind == UnitKind::Write ? facts().beginWriteSql : facts().beginReadSql);
        applyTimeout();
        if (m_sqlite) {
            QSqlQuery query(m_db);
            const bool began = query.exec(begin);
            noteSqliteUnit();
            if (!began)
                fail(query.lastError(), begin);
            NoteStatementRows(begin, 0);
        } else {
            runPostgresCommand(begin);
        }
        m_engineTransaction = true;
        m_doomed = false;
    }
    ++m_depth;
}

// On SQLite the token is kept on the session and cleared by endEngineTransaction. On PostgreSQL
// set_config's third argument true limits the setting to the current transaction. m_savedUnit is
// set only when exactly one row comes back.
void DatabaseConnection::setSaveToken(const QString& token)
{
    if (m_depth == 0)
        RefuseCommand(m_target.engine, QStringLiteral("A save's token is declared inside its unit of work."));
    m_savedUnit.reset();
    if (m_sqlite) {
        m_sqlite->saveToken = token.toUtf8();
        return;
    }
    // For the unit alone: the server forgets it as the unit ends, whichever way it ends. The unit's
    // transaction is given its number now (the save writes anyway), so that whatever becomes of
    // the answer to its COMMIT, the server can be asked what became of it.
    const Recordset unit = executeStatement(
        QStringLiteral("SELECT set_config('bramblecot.save_token', ?, true), pg_current_xact_id()::text, "
                       "pg_backend_pid()"),
        { token });
    if (unit.recordCount() == 1)
        m_savedUnit = ServerUnit { unit.valueAt(0, 1).toString(), unit.valueAt(0, 2).toInt() };
}

// The SQLite token is cleared even when no engine transaction is open. The flag is cleared before
// the engine is told, so fail, reached on a failed commit, does not try to end the transaction
// again.
void DatabaseConnection::endEngineTransaction(bool commit)
{
    if (m_sqlite)
        m_sqlite->saveToken.clear();
    if (!m_engineTransaction)
        return;
    m_engineTransaction = false;
    NoteStatementRows(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), 0);
    if (!m_sqlite) {
        endPostgresTransaction(commit);
        return;
    }
    QSqlDatabase db = database();
    if (!db.isOpen())
        return;
    if (!commit) {
        db.rollback();
        noteSqliteUnit();
        return;
    }
    // A failed commit is rolled back before fail reports it, so no lock is held while it is
    // reported.
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        noteSqliteUnit();
        fail(error, QStringLiteral("COMMIT"));
    }
    noteSqliteUnit();
}

// A doomed unit refuses at every level. With m_depth 2, the first commit goes down to 1 and
// throws; the second goes down to 0, rolls back and throws. Without doom, depth 2 goes down to 1
// with no engine work, and depth 1 sends COMMIT.
void DatabaseConnection::commitTransaction()
{
    if (m_depth == 0)
        return;
    if (m_doomed) {
        if (--m_depth == 0) {
            endEngineTransaction(false);
            m_doomed = false;
        }
        RefuseCommand(m_target.engine, QStringLiteral("The transaction has been rolled back; nothing was committed."));
    }
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    m_depth = 0;
    endEngineTransaction(true);
}

// Any rollback ends the whole engine transaction. Outer levels left open are doomed: from depth 2,
// a rollback leaves depth 1 with m_doomed set, so the outer commit refuses.
void DatabaseConnection::rollbackTransaction()
{
    if (m_depth == 0)
        return;
    endEngineTransaction(false);
    --m_depth;
    m_doomed = m_depth > 0;
}
