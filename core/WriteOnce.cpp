#include "core/WriteOnce.h"

#include "core/Connection.h"
#include "core/TransactionGuard.h"

#include <QUuid>

QString NewWriteKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QVariant FindSavedChange(
    DatabaseConnection& connection, const QString& table, const QString& token, const QString& operation)
{
    // One entry of the log's index of tokens. DB_Session_User is the log-in the server saw (the
    // file's account on SQLite), which no client declares.
    const Recordset found = connection.executeStatement(
        QStringLiteral("SELECT DB_PK FROM DB_Change_Log WHERE DB_Save_Token = ? AND DB_Operation = ? AND "
                       "lower(DB_Table_Name) = lower(?) AND DB_Session_User = SUSER_NAME() "
                       "ORDER BY DB_Change_Log_ID LIMIT 1"),
        { token, operation, table });
    return found.recordCount() > 0 ? found.valueAt(0, 0) : QVariant();
}

QVariant FindWrittenRecord(DatabaseConnection& connection, const WriteKey& key)
{
    if (!key.keyField.isEmpty()) {
        // The names are the program's own (the windows' declarations), never read from the database.
        const Recordset found = connection.executeStatement(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(key.identityField, key.table, key.keyField),
            { key.key });
        if (found.recordCount() > 0)
            return found.valueAt(0, 0);
    }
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
    try {
        const QVariant identity = lookUp();
        if (!identity.isNull()) {
            outcome.state = WriteOutcome::State::Stored;
            outcome.identity = identity;
            outcome.error.reset();
        }
    } catch (const AppError& lookUpFailure) {
        outcome.state = WriteOutcome::State::Unknown;
        outcome.error = lookUpFailure;
    }
    return outcome;
}

WriteOutcome WriteOnce(DatabaseConnection& connection, const WriteKey& key, const std::function<QVariant()>& write)
{
    return WriteOnce(connection, key.key, write, [&connection, &key] { return FindWrittenRecord(connection, key); });
}
