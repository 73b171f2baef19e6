/*
 * Keeps the program's single database connection in file-scope state and sends every read,
 * statement and procedure call through executeCommand, which shows each text to the observer and,
 * inside a RerunAfterReconnect scope, may run a command a second time after a broken connection.
 * openRecordset shows the error dialog itself and returns null, while the Act_ wrappers let
 * ActionScope report the failure and return false. OpenConnection or SetDBConnection must come
 * first: without a connection requireConnection throws ErrConnectionUnusable. Counters let callers
 * find out afterwards whether a read failed, a command was rerun or the connection was replaced.
 */
#include "core/Database.h"

#include "core/Actions.h"
#include "core/AppInfo.h"
#include "core/Connection.h"
#include "core/DatabaseList.h"
#include "core/EngineFacts.h"
#include "core/ErrorReport.h"
#include "core/Platform.h"
#include "core/ProcedureCall.h"
#include "core/RegistrySettings.h"
#include "core/Settings.h"
#include "core/TransactionGuard.h"
#include "core/WriteOnce.h"

namespace {
std::unique_ptr<DatabaseConnection> s_connection;
// Set by OpenConnection before it tries the log-on, so it keeps the requested mode even when the
// log-on fails; SetDBConnection leaves it as it is.
bool s_trusted = false;
QString s_userName;
QString s_hostName;

// The command timeout of every OpenRecordset, for long-running queries.
constexpr int kRecordsetTimeout = 480;

DatabaseConnection& requireConnection()
{
    if (!s_connection)
        throw AppError(ErrConnectionUnusable,
            QStringLiteral("The connection cannot be used to perform this operation. It is either "
                           "closed or invalid in this context."),
            ApplicationTitle());
    return *s_connection;
}

// Called with a command's text just before it is sent, and once more if that command is rerun.
std::function<void(const QString&)> s_observer;
// s_failedReads grows with each failed openRecordset or actOpenRecordset; s_rerunScopes counts the
// RerunAfterReconnect objects now alive; s_reruns counts every rerun ever made.
quint64 s_failedReads = 0;
int s_rerunScopes = 0;
int s_reruns = 0;

// What the routines below send: a command text, or a catalogue procedure called with typed
// values. Either is shown (error dialog, observer) as its text.
struct Command {
    QString text;
    const ProcedureArguments* arguments = nullptr; // a typed call of the procedure `name`
    QString name;
    const std::vector<QVariant>* values = nullptr; // the values of the statement's placeholders

    // Bound values take precedence over a typed call, and a plain text runs only when neither is
    // set.
    Recordset runOn(DatabaseConnection& connection) const
    {
        if (values)
            return connection.executeStatement(text, *values);
        return arguments ? connection.call(name, *arguments) : connection.execute(text);
    }
};

Command textCommand(const QString& sql) { return Command { sql, nullptr, QString() }; }

Command callCommand(const QString& procedure, const ProcedureArguments& arguments)
{
    // The generated text is only for display (observer, error dialog); the call itself uses the
    // arguments, which the caller must keep alive while the command is in use.
    return Command { ProcedureCallText(procedure, arguments), &arguments, procedure };
}

Command boundCommand(const QString& sql, const std::vector<QVariant>& values)
{
    return Command { sql, nullptr, QString(), &values };
}

// Outside any RerunAfterReconnect scope a failure simply propagates. Inside one, with depth 0 and
// a connection that was fine before: a command that finds it broken throws, connectionLost()
// becomes true, and the same command runs once more on the reopened connection. A second failure
// propagates.
Recordset executeCommand(const Command& command)
{
    DatabaseConnection& connection = requireConnection();
    if (s_observer)
        s_observer(command.text);
    if (s_rerunScopes == 0)
        return command.runOn(connection);
    // A command that itself had to open the connection again gets no second try.
    const bool lostBefore = connection.connectionLost();
    try {
        return command.runOn(connection);
    } catch (const AppError&) {
        // Only a break outside a unit is run again: a unit's earlier commands went with it.
        if (lostBefore || !connection.connectionLost() || connection.transactionDepth() > 0)
            throw;
    }
    // The break is not reported, so its entries must not reach the next error dialog.
    connection.providerErrors().clear();
    ++s_reruns;
    if (s_observer)
        s_observer(command.text);
    return command.runOn(connection);
}

// A closed recordset means the command produced no result set (the connection was not open), and
// it is raised as a failure.
std::unique_ptr<Recordset> run(const Command& command)
{
    auto recordset = std::make_unique<Recordset>(executeCommand(command));
    if (!recordset->isOpen())
        RaiseToReport(QStringLiteral("Recordset is closed"));
    return recordset;
}

// Returns null on any failure, after counting it and showing the dialog. The 480-second timeout is
// set on the connection and remains in force after the call.
std::unique_ptr<Recordset> openRecordset(const Command& command, bool useTransaction)
{
    BusyPointer busy;
    QString note;
    try {
        DatabaseConnection& connection = requireConnection();
        // Left by a failure, the unit is rolled back before the error dialog waits for the user.
        std::optional<TransactionGuard> unit;
        // Without useTransaction the command runs in whatever unit the caller has open, or in
        // none.
        if (useTransaction)
            unit.emplace(connection);
        connection.setCommandTimeout(kRecordsetTimeout);
        auto recordset = std::make_unique<Recordset>(executeCommand(command));
        if (!recordset->isOpen()) {
            note = QStringLiteral("Make sure you open stored procedures Forward Only.");
            RaiseToReport(QStringLiteral("Recordset is closed"));
        }
        if (unit)
            unit->commit();
        return recordset;
    } catch (...) {
        // Catches every exception type, not only AppError, so a read never throws to its caller.
        ++s_failedReads;
        SetPendingError(std::current_exception());
        ShowError(command.text, note, QStringLiteral("modFunction::OpenRecordset"));
        return nullptr;
    }
}

// The recordset is assigned only when run succeeds; on failure the caller's pointer keeps its
// previous value.
bool actOpenRecordset(std::unique_ptr<Recordset>& recordset, const Command& command)
{
    ActionScope action(
        QStringLiteral("modActFunctions"), QStringLiteral("Act_OpenRecordset"), QStringLiteral("Open Recordset"));
    if (action.run([&] { recordset = run(command); }))
        return true;
    ++s_failedReads;
    return false;
}

// Gives three outcomes: failure when the read failed, none when there is no row or no column, and
// otherwise the first column of the first row, with string values trimmed.
SqlValue firstValue(const Command& command)
{
    std::unique_ptr<Recordset> recordset;
    if (!actOpenRecordset(recordset, command) || !recordset)
        return SqlValue::failure();
    if (recordset->eof() || recordset->fieldCount() == 0)
        return SqlValue::none();
    QVariant value = recordset->value(0);
    if (value.typeId() == QMetaType::QString)
        value = value.toString().trimmed();
    return SqlValue::row(value);
}

bool actExecute(const Command& command)
{
    ActionScope action(
        QStringLiteral("modActFunctions"), QStringLiteral("Act_ExecuteSQL"), QStringLiteral("Execute SQL"));
    return action.run([&] { executeCommand(command); });
}

// At depth 0 it runs the command in a unit of its own through WriteUnit and turns a lost or
// unknown COMMIT into a message. At a deeper level the command is only one step of the caller's
// unit.
bool actExecuteInUnit(const Command& command)
{
    ActionScope action(QStringLiteral("modActFunctions"), QStringLiteral("Act_ExecuteSQLTrans"),
        QStringLiteral("Execute SQL With Transaction"));
    return action.run([&] {
        DatabaseConnection& connection = requireConnection();
        if (connection.transactionDepth() > 0) {
            // A part of the caller's unit, whose commit tells.
            TransactionScope unit;
            // actExecute has already reported the failure through its own ActionScope; raising
            // here skips unit.commit(), so the enclosing unit cannot be committed.
            if (!actExecute(command))
                RaiseSilent();
            unit.commit();
            return;
        }
        // A unit of its own: left by a failure, it is rolled back before the action shows the
        // message, so no lock is held while the failure waits for the user. A COMMIT whose answer
        // was lost is told as the server recorded the unit.
        const WriteOutcome outcome = WriteUnit(connection, [&command] {
            executeCommand(command);
            return QVariant(true);
        });
        // Unknown means the COMMIT was sent but the outcome could not be learned, so the clerk is
        // told the change may or may not have been stored.
        if (outcome.state == WriteOutcome::State::Unknown)
            throw InDoubtFailure(*outcome.error, QStringLiteral("change"),
                QStringLiteral("\r\nWhether it was stored could not be found out."));
        if (outcome.state == WriteOutcome::State::NotStored) {
            // The COMMIT never reached the server, or the server's record says the unit aborted.
            if (DatabaseFailureOf(*outcome.error, connection.engine()) == DatabaseFailure::ConnectionLost)
                throw outcome.error->toldAs(
                    QStringLiteral("The connection to the database was lost; nothing was saved."));
            throw *outcome.error;
        }
    });
}
} // namespace

DatabaseConnection* DBConnection() { return s_connection.get(); }

// Shows no error dialog and counts no failure: exceptions from the connection reach the caller.
Recordset RunStatement(const QString& sql, const std::vector<QVariant>& values)
{
    DatabaseConnection& connection = requireConnection();
    connection.setCommandTimeout(kRecordsetTimeout);
    return executeCommand(boundCommand(sql, values));
}

namespace {
// Incremented by each SetDBConnection and CloseConnection, so a caller that saved the value can
// tell whether its connection has been replaced since.
quint64 s_connectionSerial = 0;
}

quint64 DBConnectionSerial() { return s_connectionSerial; }

// The old connection is closed before it is replaced. The user and host names come from the new
// connection's log-on, not from a query.
void SetDBConnection(std::unique_ptr<DatabaseConnection> connection)
{
    ++s_connectionSerial;
    if (s_connection)
        s_connection->close();
    s_connection = std::move(connection);
    if (s_connection) {
        s_userName = s_connection->loginName();
        s_hostName = s_connection->hostName();
    }
}

bool InTransaction() { return s_connection && s_connection->transactionDepth() > 0; }

bool TrustedConnection() { return s_trusted; }

QString UserName() { return s_userName; }

QString HostName() { return s_hostName; }

// Returns an empty string on success and otherwise a message for the log-on dialog. On every
// failure path the half-made connection is closed.
QString OpenConnection(int databaseIndex, bool trusted, const QString& userName, const QString& password)
{
    try {
        CloseConnection();
        s_trusted = trusted;
        const DatabaseEntry* entry = DatabaseAt(databaseIndex);
        if (!entry)
            throw AppError(ErrSubscriptOutOfRange, QStringLiteral("Subscript out of range"), ApplicationTitle());
        ConnectionTarget target;
        if (!EngineFromName(entry->EngineName, target.engine))
            throw AppError(ErrProviderFailure, QStringLiteral("Unknown database engine '%1'.").arg(entry->EngineName),
                ApplicationTitle());
        target.server = entry->Server;
        target.databaseName = entry->DatabaseName;
        s_connection = DatabaseConnection::open(target, Credentials { trusted, userName, password });

        // Goes through OpenRecordset, so a failure here has already shown the error dialog before
        // the log-on is reported as failed.
        RecordsetRead identity = OpenRecordset(
            QStringLiteral("SELECT COALESCE(SUSER_NAME(), USER_NAME()) AS Name, HOST_NAME() AS Host"), false);
        if (identity.failed()) {
            CloseConnection();
            return QStringLiteral("Database Log-in Failed.");
        }
        // An identity query that returns no row or an empty name is treated as a log-on without a
        // user.
        if (identity->eof() || NullToString(identity->value(QStringLiteral("Name"))).isEmpty()) {
            CloseConnection();
            return QStringLiteral("Invalid User.");
        }
        s_userName = identity->value(QStringLiteral("Name")).toString();
        s_hostName = identity->value(QStringLiteral("Host")).toString();
        RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("LastUser"), s_userName);

        // Only text that parses as an integer is applied, for example " 60 " gives 60 seconds;
        // otherwise the connection keeps its current timeout.
        QVariant timeout;
        if (Act_GetSettingDB(QStringLiteral("DB_Query_Timeout"), timeout)) {
            bool ok = false;
            const int seconds = timeout.toString().trimmed().toInt(&ok);
            if (ok)
                s_connection->setCommandTimeout(seconds);
        }
        return {};
    } catch (const AppError& error) {
        CloseConnection();
        if (error.number() == ErrLogInRefused) {
            // The client library's words (which server, which port, which role) are for whoever
            // reads the error log; the clerk is told what to do about it.
            if (!trusted)
                WriteErrorLog(MsgBox::Yes,
                    QStringLiteral("Log-on refused for ") + userName.trimmed() + QStringLiteral(": ")
                        + error.description() + QStringLiteral("\r\n"));
            return QStringLiteral("Database Log-in Failed.\r\nThe log-in name or password is wrong.");
        }
        return QStringLiteral("Database Log-in Failed.\r\n") + error.description();
    } catch (const std::exception& error) {
        CloseConnection();
        return QStringLiteral("Database Log-in Failed.\r\n") + QString::fromLocal8Bit(error.what());
    }
}

// Increments the serial even when there is no connection, so every call counts as a change.
void CloseConnection()
{
    ++s_connectionSerial;
    if (s_connection) {
        s_connection->close();
        s_connection.reset();
    }
}

RecordsetRead OpenRecordset(const QString& sql, bool useTransaction)
{
    return RecordsetRead(openRecordset(textCommand(sql), useTransaction));
}

bool Act_OpenRecordset(std::unique_ptr<Recordset>& recordset, const QString& sql)
{
    return actOpenRecordset(recordset, textCommand(sql));
}

void CloseRecordset(std::unique_ptr<Recordset>& recordset) { recordset.reset(); }

SqlValue GetSQLValue(const QString& sql) { return firstValue(textCommand(sql)); }

// Null becomes an empty string; any other value is converted to text and trimmed.
QString NullToString(const QVariant& value)
{
    if (value.isNull())
        return {};
    return value.toString().trimmed();
}

// Null becomes a short 0. Strings are trimmed; other values are returned unchanged.
QVariant NullToZero(const QVariant& value)
{
    if (value.isNull())
        return QVariant(static_cast<short>(0));
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed();
    return value;
}

bool Act_ExecuteSQL(const QString& sql) { return actExecute(textCommand(sql)); }

bool Act_ExecuteSQLTrans(const QString& sql) { return actExecuteInUnit(textCommand(sql)); }

RecordsetRead CallProcedure(const QString& procedure, const ProcedureArguments& arguments)
{
    return RecordsetRead(openRecordset(callCommand(procedure, arguments), false));
}

bool Act_CallProcedure(
    std::unique_ptr<Recordset>& recordset, const QString& procedure, const ProcedureArguments& arguments)
{
    return actOpenRecordset(recordset, callCommand(procedure, arguments));
}

SqlValue GetProcedureValue(const QString& procedure, const ProcedureArguments& arguments)
{
    return firstValue(callCommand(procedure, arguments));
}

bool Act_CallProcedureTrans(const QString& procedure, const ProcedureArguments& arguments)
{
    return actExecuteInUnit(callCommand(procedure, arguments));
}

void SetCommandObserver(std::function<void(const QString&)> observer) { s_observer = std::move(observer); }

void DBBeginTrans() { requireConnection().beginTransaction(); }

// Unlike DBBeginTrans, which throws without a connection, commit and rollback do nothing when
// there is none.
void DBCommitTrans()
{
    if (s_connection)
        s_connection->commitTransaction();
}

void DBRollbackTrans()
{
    if (s_connection)
        s_connection->rollbackTransaction();
}

// Throws ErrConnectionUnusable when there is no connection; the unit begins as the guard is
// constructed.
TransactionScope::TransactionScope()
    : m_unit(std::make_unique<TransactionGuard>(requireConnection()))
{
}

TransactionScope::~TransactionScope() = default;

void TransactionScope::commit() { m_unit->commit(); }

// Takes a snapshot of the failure counter; failed() then reports any failed read since, including
// reads made by code it called.
ReadFailureWatch::ReadFailureWatch()
    : m_before(s_failedReads)
{
}

bool ReadFailureWatch::failed() const { return s_failedReads != m_before; }

// While any such scope is alive, executeCommand may rerun a command; reran() tells whether any
// rerun happened since this scope began, nested scopes included.
RerunAfterReconnect::RerunAfterReconnect()
    : m_rerunsBefore(s_reruns)
{
    ++s_rerunScopes;
}

bool RerunAfterReconnect::reran() const { return s_reruns != m_rerunsBefore; }

RerunAfterReconnect::~RerunAfterReconnect() { --s_rerunScopes; }
