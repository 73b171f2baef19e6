#include "core/WriteOnce.h"

#include "core/AppInfo.h"
#include "core/ErrorNumbers.h"
#include "core/TransactionGuard.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUuid>

QString NewWriteKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

namespace {

// Whether the server's record of the unit's transaction says it is still in progress ("committed"
// and "aborted" end it; null once the server has forgotten a transaction that old, which then
// ended long ago).
bool inProgress(DatabaseConnection& connection, const DatabaseConnection::ServerUnit& unit)
{
    const Recordset state
        = connection.executeStatement(QStringLiteral("SELECT pg_xact_status(?::xid8)"), { unit.transaction });
    return state.recordCount() == 1 && state.valueAt(0, 0).toString() == QLatin1String("in progress");
}

} // namespace

void AwaitUnit(DatabaseConnection& connection, const std::optional<DatabaseConnection::ServerUnit>& unit)
{
    if (!unit || unit->transaction.isEmpty())
        return;
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer ending;
    for (;;) {
        if (!inProgress(connection, *unit))
            return;
        const ServerSession session = ServerSessionOf(connection, unit->process, unit->transaction);
        if (session == ServerSession::WaitsForClient && !ending.isValid()) {
            // The session waits for its client, which is gone: the unit was never told to commit,
            // and only waits to be ended. It is this log-in's own, which may end it; the server
            // ends the unit and the session goes.
            connection.executeStatement(
                QStringLiteral("SELECT pg_terminate_backend(pid, ?) FROM pg_stat_activity WHERE pid = ? "
                               "AND backend_xid = xid(?::xid8)"),
                { UnitEndMilliseconds, unit->process, unit->transaction });
            ending.start();
            continue;
        }
        // A session at work (a commit still being made: its deferred work, a disk that stalls, a
        // synchronous standby, a lock) is never ended: its commit is waited for, and the save stays
        // in doubt while it lasts.
        if (ending.isValid() ? ending.hasExpired(UnitEndMilliseconds) : waited.hasExpired(UnitWaitMilliseconds))
            break;
        QThread::msleep(200);
    }
    throw AppError(ErrSaveUnsettled,
        QStringLiteral("The database is still at work on the save: whether it was stored is not known yet."),
        ApplicationTitle());
}

namespace {

// The log's entries under the token; DB_Session_User is the log-in the server saw (the file's
// account on SQLite), which no client declares.
Recordset savedChanges(DatabaseConnection& connection, const QString& table, const QString& token,
    const QString& operation, const QString& limit)
{
    return connection.executeStatement(
        QStringLiteral("SELECT DB_PK FROM DB_Change_Log WHERE DB_Save_Token = ? AND DB_Operation = ? AND "
                       "lower(DB_Table_Name) = lower(?) AND DB_Session_User = SUSER_NAME() "
                       "ORDER BY DB_Change_Log_ID")
            + limit,
        { token, operation, table });
}

} // namespace

QVariant FindSavedChange(
    DatabaseConnection& connection, const QString& table, const QString& token, const QString& operation)
{
    // One entry of the log's index of tokens.
    const Recordset found = savedChanges(connection, table, token, operation, QStringLiteral(" LIMIT 1"));
    return found.recordCount() > 0 ? found.valueAt(0, 0) : QVariant();
}

QList<QVariant> FindSavedChanges(
    DatabaseConnection& connection, const QString& table, const QString& token, const QString& operation)
{
    const Recordset found = savedChanges(connection, table, token, operation, QString());
    QList<QVariant> records;
    for (int row = 0; row < found.recordCount(); ++row)
        records << found.valueAt(row, 0);
    return records;
}

QVariant FindWrittenRecord(
    DatabaseConnection& connection, const WriteKey& key, const std::optional<DatabaseConnection::ServerUnit>& unit)
{
    AwaitUnit(connection, unit);
    // The log's insert under the save's token, never the row that holds the key now: a row another
    // clerk stored under the key of a record of this save's that was deleted is hers.
    return FindSavedChange(connection, key.table, key.key, QStringLiteral("Insert"));
}

WriteOutcome WriteOnce(DatabaseConnection& connection, const QString& token, const std::function<QVariant()>& write,
    const std::function<QVariant()>& lookUp)
{
    WriteOutcome outcome;
    bool committing = false;
    for (int attempt = 0; attempt < 2 && !committing; ++attempt) {
        try {
            TransactionGuard unit(connection);
            connection.setSaveToken(token);
            const QVariant identity = write();
            committing = true;
            unit.commit();
            outcome.state = WriteOutcome::State::Stored;
            outcome.identity = identity;
            outcome.error.reset();
            return outcome;
        } catch (const AppError& error) {
            outcome.state = WriteOutcome::State::NotStored;
            outcome.error = error;
        }
        // On a working connection the failed unit was rolled back: nothing was stored.
        if (!connection.connectionLost())
            return outcome;
    }
    if (!committing)
        return outcome;
    // The server was told to commit, and its answer went: what the server did is known once its
    // record of the unit says the unit ended, then from the token.
    const std::optional<DatabaseConnection::ServerUnit> unit = connection.savedUnit();
    try {
        AwaitUnit(connection, unit);
        const QVariant identity = lookUp();
        if (!identity.isNull()) {
            outcome.state = WriteOutcome::State::Stored;
            outcome.identity = identity;
            outcome.error.reset();
        }
    } catch (const AppError& lookUpFailure) {
        outcome.state = WriteOutcome::State::Unknown;
        outcome.error = lookUpFailure;
        outcome.unit = unit;
    }
    return outcome;
}

WriteOutcome WriteOnce(DatabaseConnection& connection, const WriteKey& key, const std::function<QVariant()>& write)
{
    return WriteOnce(connection, key.key, write, [&connection, &key] { return FindWrittenRecord(connection, key); });
}

WriteOutcome WriteUnit(DatabaseConnection& connection, const std::function<QVariant()>& write)
{
    const QString token = NewWriteKey();
    std::optional<DatabaseConnection::ServerUnit> unit;
    return WriteOnce(
        connection, token,
        [&connection, &unit, &write] {
            // The unit that declared the token: the one the server's record is asked of.
            unit = connection.savedUnit();
            return write();
        },
        [&connection, &unit, &token]() -> QVariant {
            if (unit && !unit->transaction.isEmpty()) {
                const Recordset status = connection.executeStatement(
                    QStringLiteral("SELECT pg_xact_status(?::xid8)"), { unit->transaction });
                return status.recordCount() > 0 && status.valueAt(0, 0).toString() == QLatin1String("committed")
                    ? QVariant(true)
                    : QVariant();
            }
            const Recordset change = connection.executeStatement(
                QStringLiteral("SELECT 1 FROM DB_Change_Log WHERE DB_Save_Token = ? AND DB_Session_User = SUSER_NAME() "
                               "LIMIT 1"),
                { token });
            return change.recordCount() > 0 ? QVariant(true) : QVariant();
        });
}

AppError InDoubtFailure(const AppError& error, const QString& write, const QString& after)
{
    // A unit the server is still at work on lost nothing: its connection may be sound.
    return error.toldAs(
        (error.number() == ErrSaveUnsettled ? QStringLiteral("The ") + write
                    + QStringLiteral(" was sent to the database, and the database is still at work on it.")
                                            : QStringLiteral("The connection to the database was lost as the ") + write
                    + QStringLiteral(" was committed."))
        + after);
}
