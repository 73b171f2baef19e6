#include "core/WriteOnce.h"

#include "core/AppInfo.h"
#include "core/ErrorNumbers.h"
#include "core/TransactionGuard.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUuid>

QString NewWriteKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

namespace {

// The server's record of the unit's transaction ("committed", "aborted" or "in progress"; null once
// the server has forgotten a transaction that old, which then ended long ago), and while it is in
// progress whether its session waits for its client, which is gone: the unit was never told to
// commit, and only waits to be ended.
struct UnitState {
    bool inProgress = false;
    bool waitsForClient = false;
};

UnitState unitState(DatabaseConnection& connection, const DatabaseConnection::ServerUnit& unit)
{
    const Recordset state = connection.executeStatement(
        QStringLiteral("SELECT pg_xact_status(?::xid8), (SELECT state FROM pg_stat_activity WHERE pid = ? AND "
                       "backend_xid = xid(?::xid8))"),
        { unit.transaction, unit.process, unit.transaction });
    if (state.recordCount() == 0 || state.valueAt(0, 0).toString() != QLatin1String("in progress"))
        return {};
    return { true, state.valueAt(0, 1).toString().startsWith(QLatin1String("idle in transaction")) };
}

} // namespace

void AwaitUnit(DatabaseConnection& connection, const std::optional<DatabaseConnection::ServerUnit>& unit)
{
    if (!unit || unit->transaction.isEmpty())
        return;
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    for (;;) {
        const UnitState state = unitState(connection, *unit);
        if (!state.inProgress)
            return;
        if (!state.waitsForClient && waited.elapsed() < UnitWaitMilliseconds) {
            QThread::msleep(100);
            continue;
        }
        if (ended)
            break;
        // The session that made the unit has lost its client and waits for it, or still works at
        // the unit: it is this log-in's own, which may end it. Only while it is that unit's: a
        // process number is given to other sessions once the session has gone. The server ends the
        // unit (a commit already being written excepted) and waits for the session to go.
        connection.executeStatement(
            QStringLiteral("SELECT pg_terminate_backend(pid, ?) FROM pg_stat_activity WHERE pid = ? "
                           "AND backend_xid = xid(?::xid8)"),
            { UnitEndMilliseconds, unit->process, unit->transaction });
        ended = true;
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
    return error.toldAs(QStringLiteral("The connection to the database was lost as the ") + write
        + (error.number() == ErrSaveUnsettled
                ? QStringLiteral(" was committed, and the database is still at work on it.")
                : QStringLiteral(" was committed."))
        + after);
}
