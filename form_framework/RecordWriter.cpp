#include "form_framework/RecordWriter.h"

#include "core/AppInfo.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/ErrorNumbers.h"
#include "core/Permissions.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "core/TextUtilities.h"
#include "core/WriteOnce.h"
#include "form_framework/FormSnapshot.h"

namespace {

const QString LineEnd = QStringLiteral("\r\n");

DatabaseConnection& requireConnection()
{
    if (!DBConnection())
        throw AppError(ErrConnectionUnusable,
            QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in "
                           "this context."),
            ApplicationTitle());
    return *DBConnection();
}

// The value an SQL literal of the program's own (SQLString, a field's DBValue) stands for: NULL,
// a quoted text or date, a number or flag.
QVariant literalValue(const QString& literal)
{
    if (literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\'')))
        return literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    bool whole = false;
    const qlonglong number = literal.toLongLong(&whole);
    if (whole)
        return number;
    bool real = false;
    const double value = literal.toDouble(&real);
    return real ? QVariant(value) : QVariant(literal);
}

// The first value the statement reads (a null QVariant for no row). Throws AppError.
QVariant firstValue(const QString& sql, const std::vector<QVariant>& values)
{
    RerunAfterReconnect rerun;
    const Recordset rows = RunStatement(sql, values);
    return rows.recordCount() == 0 ? QVariant() : rows.valueAt(0, 0);
}

bool rowExists(const QString& table, const QString& identityField, int identity)
{
    return !firstValue(
        QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + identityField + QStringLiteral(" = ?"),
        { identity })
                .isNull();
}

} // namespace

QString SavedOnceText()
{
    return QStringLiteral("\r\nWhether it was stored could not be found out; saving it again stores it once, and never "
                          "over another user's change.");
}

// Only names who changed the record: a log that cannot be read leaves the name out, and is no
// failure of the write.
QString LastChangeText(const QString& table, int identity)
{
    DatabaseConnection* connection = DBConnection();
    if (!connection)
        return {};
    try {
        const Recordset change = connection->executeStatement(
            QStringLiteral(
                "SELECT DB_Login_Name, DB_Change_Time FROM DB_Change_Log WHERE DB_Table_Name = ? AND DB_PK = ? "
                "ORDER BY DB_Change_Log_ID DESC LIMIT 1"),
            { table, identity });
        if (change.recordCount() == 0 || change.valueAt(0, 0).isNull())
            return {};
        return QStringLiteral("by ") + change.valueAt(0, 0).toString().trimmed() + QStringLiteral(" on ")
            + FormatDateTimeMinutesText(change.valueAt(0, 1));
    } catch (const AppError&) {
        connection->providerErrors().clear();
        return {};
    }
}

void RecordWriter::setTable(const QString& tableName, const QString& identityField)
{
    m_table = tableName;
    m_identityField = identityField;
}

void RecordWriter::forgetInsertInDoubt()
{
    m_insertSent = PairDictionary();
    m_insertToken.clear();
    m_insertUnit.reset();
}

void RecordWriter::load(int identity, const QStringList& columns)
{
    m_identity = identity;
    m_columns = columns;
    m_updatesInDoubt.clear();
    m_loaded.clear();
    if (m_table.isEmpty() || m_identityField.isEmpty())
        return;
    RerunAfterReconnect rerun;
    m_loaded.read(m_table, m_identityField, identity, columns);
}

QHash<QString, QVariant> RecordWriter::valuesOf(const PairDictionary& literals)
{
    QHash<QString, QVariant> values;
    for (qsizetype i = 0; i < literals.count(); ++i)
        values.insert(literals.keys().at(i), literalValue(literals.values().at(i)));
    return values;
}

SaveOutcome RecordWriter::failed(const AppError& error, bool inDoubt) const
{
    SaveOutcome outcome;
    outcome.kind = inDoubt ? SaveOutcome::Kind::InDoubt : SaveOutcome::Kind::Failed;
    outcome.error = error;
    outcome.failure = DatabaseFailureOf(error, DBConnection() ? DBConnection()->engine() : Engine::SQLite);
    return outcome;
}

SaveOutcome RecordWriter::notStored(const AppError& error, const Window& window) const
{
    const Engine engine = DBConnection() ? DBConnection()->engine() : Engine::SQLite;
    const DatabaseFailure failure = DatabaseFailureOf(error, engine);
    // The connection went before the COMMIT was sent, or the COMMIT's answer went and the change
    // log shows it stored nothing: the server kept nothing of the unit.
    if (failure == DatabaseFailure::ConnectionLost)
        return failed(error.toldAs(QStringLiteral("The connection to the database was lost; nothing was saved. Save "
                                                  "again once the database can be reached.")));
    if (failure != DatabaseFailure::Other || !window.chosen)
        return failed(error);
    // Whatever words the engine chose for it (a foreign key's, a trigger's), a record the window
    // refers to that is gone is what the clerk can act on: each chosen record is looked up, in the
    // window's order, and the first one missing is named.
    try {
        for (const ChosenRecord& chosen : window.chosen()) {
            if (chosen.identity <= 0 || chosen.table.isEmpty())
                continue;
            const Recordset described = RunStatement(
                QStringLiteral("SELECT DB_ID_Field, DB_Record_Good_Name FROM DB_Tables WHERE lower(DB_Table_Name) = "
                               "lower(?)"),
                { chosen.table });
            if (described.recordCount() == 0 || described.valueAt(0, 0).isNull())
                continue;
            const QString identityField
                = RequirePlainIdentifier(described.valueAt(0, 0).toString(), QStringLiteral("identity column"));
            const QString table = RequirePlainIdentifier(chosen.table, QStringLiteral("table"));
            if (rowExists(table, identityField, chosen.identity))
                continue;
            const QString record = described.valueAt(0, 1).toString().trimmed() + QStringLiteral(" ")
                + AngleQuote(chosen.text.trimmed());
            const QString by = LastChangeText(chosen.table, chosen.identity);
            const QString text = by.isEmpty()
                ? record + QStringLiteral(" no longer exists in the database; choose another. Nothing was saved.")
                : record + QStringLiteral(" was deleted ") + by
                    + QStringLiteral(" since you chose it; choose another. Nothing was saved.");
            return failed(error.toldAs(text));
        }
    } catch (const AppError&) {
        // Only to name the record: the refusal itself stands.
        if (DBConnection())
            DBConnection()->providerErrors().clear();
    }
    return failed(error);
}

SaveOutcome RecordWriter::save(
    const Window& window, bool adding, int identity, const PairDictionary& saved, bool storeAgain)
{
    SaveOutcome outcome;
    bool inserting = adding;
    PairDictionary baseline = saved;
    if (adding) {
        m_identity = 0;
    } else if (identity != m_identity) {
        // A record the window shows without having loaded it through the writer: compared with
        // nothing but its identity.
        m_identity = identity;
        m_loaded.clear();
        m_updatesInDoubt.clear();
    }
    if (!adding && !m_updatesInDoubt.isEmpty()) {
        // An earlier update whose answer was lost may still be at work on the server, holding the
        // row: it is waited for before anything reads or writes the row.
        try {
            awaitUpdatesInDoubt();
        } catch (const AppError& error) {
            return failed(error, true);
        }
    }
    if (adding && insertInDoubt()) {
        // An earlier save of this record whose answer was lost may have stored it: the checks and
        // the save are then those of an edit of that record, never of a second one.
        int found = 0;
        try {
            found = findInsertInDoubt();
        } catch (const AppError& error) {
            return failed(error, true);
        }
        if (found < 0 && !storeAgain) {
            // Stored, then deleted by someone: not stored again unless the clerk asks for it.
            outcome.kind = SaveOutcome::Kind::DeletedByAnother;
            outcome.own = SaveOutcome::Own::Record;
            outcome.record = -found;
            outcome.by = LastChangeText(m_table, -found);
            return outcome;
        }
        if (found > 0) {
            const PairDictionary sent = m_insertSent;
            forgetInsertInDoubt();
            inserting = false;
            baseline = sent;
            try {
                QStringList columns = m_columns;
                if (columns.isEmpty()) {
                    for (const QString& column : sent.keys()) {
                        if (!column.isEmpty())
                            columns << column;
                    }
                }
                load(found, columns);
            } catch (const AppError& error) {
                m_identity = found;
                window.takeOn(found, sent);
                SaveOutcome failure = failed(error);
                failure.takenOn = found;
                return failure;
            }
            window.takeOn(found, sent);
            // The stored row is compared with what the save sent, not taken as it is now.
            outcome = takeOnOwnSave(sent, SaveOutcome::Own::Record, window.textColumns);
            outcome.takenOn = found;
            outcome.ownStored = PairDictionary();
            if (!outcome.succeeded())
                return outcome;
            outcome.kind = SaveOutcome::Kind::StoredEarlier;
        } else {
            forgetInsertInDoubt();
        }
    }
    PairDictionary changes;
    {
        // A server that restarted since the window loaded has dropped the connection: the checks
        // only read, so the first of them that finds it broken runs again on a new one.
        RerunAfterReconnect rerun;
        // A check whose read failed has told the clerk why (one box): the save stops there, even
        // when the check itself let the record through, and writes nothing.
        ReadFailureWatch reads;
        const bool passed = window.checks();
        if (reads.failed() || !passed) {
            outcome.kind = reads.failed() ? SaveOutcome::Kind::Failed : SaveOutcome::Kind::Refused;
            return outcome;
        }
        const PairDictionary current = window.values();
        changes = inserting ? current : GetChangedValues(baseline, current);
        // The save asks for the permission of what it does: a user who may add but not edit cannot
        // go on editing the record they have just added. Every user may fill in their own user
        // record's names and defaults.
        if (!changes.isEmpty()) {
            const std::optional<bool> own
                = inserting ? std::optional<bool>(false) : IsOwnUserRecordChange(m_table, m_identity, changes.keys());
            const bool permitted = own
                && (*own
                    || CheckTablePermission(inserting ? QStringLiteral("Add") : QStringLiteral("Edit"), m_table, true));
            if (!permitted) {
                outcome.kind = reads.failed() ? SaveOutcome::Kind::Failed : SaveOutcome::Kind::Refused;
                return outcome;
            }
        }
    }
    if (changes.isEmpty())
        return outcome;
    SaveOutcome written = inserting ? insert(changes, window) : update(changes, window);
    written.takenOn = outcome.takenOn;
    return written;
}

int RecordWriter::findInsertInDoubt()
{
    DatabaseConnection& connection = requireConnection();
    const QVariant stored = FindWrittenRecord(connection, { m_table, m_insertToken }, m_insertUnit);
    if (stored.isNull())
        return 0;
    // The record is this save's while its number holds the row that save inserted: a number given
    // to another row since (the schema owner may) holds another clerk's record, and this one was
    // deleted.
    const QVariant lastInsert
        = firstValue(QStringLiteral("SELECT DB_Save_Token FROM DB_Change_Log WHERE DB_PK = ? AND DB_Table_Name = ? AND "
                                    "DB_Operation = 'Insert' ORDER BY DB_Change_Log_ID DESC LIMIT 1"),
            { stored, m_table });
    const bool ours = lastInsert.toString() == m_insertToken;
    return ours && rowExists(m_table, m_identityField, stored.toInt()) ? stored.toInt() : -stored.toInt();
}

SaveOutcome RecordWriter::insert(const PairDictionary& values, const Window& window)
{
    DatabaseConnection* connection = DBConnection();
    if (!connection) {
        try {
            requireConnection();
        } catch (const AppError& error) {
            return failed(error);
        }
    }
    // A token of this insert's own (a keyed window's write key too): an earlier save's, looked up
    // just before and found to have stored nothing, is never carried again.
    const WriteKey key { m_table, NewWriteKey() };
    PairDictionary row = values;
    if (!m_keyField.isEmpty())
        row.set(m_keyField, SQLString(key.key));
    // One statement, which returns the identity it made.
    const QString sql = BuildInsertSQL(m_table, row) + LineEnd + QStringLiteral("RETURNING ") + m_identityField;
    const WriteOutcome outcome = WriteOnce(*connection, key, [&sql] { return RunStatement(sql).valueAt(0, 0); });
    if (outcome.state == WriteOutcome::State::Stored) {
        m_identity = outcome.identity.toInt();
        forgetInsertInDoubt();
        SaveOutcome stored;
        stored.wrote = true;
        return stored;
    }
    if (outcome.state == WriteOutcome::State::NotStored) {
        forgetInsertInDoubt();
        return notStored(*outcome.error, window);
    }
    // Until this record's save is known to be stored or not, its token stays: the next save asks
    // for it before anything else.
    m_insertToken = key.key;
    m_insertSent = values;
    m_insertUnit = outcome.unit;
    return failed(*outcome.error, true);
}

SaveOutcome RecordWriter::update(const PairDictionary& changes, const Window& window, int depth)
{
    DatabaseConnection* connection = nullptr;
    std::vector<QVariant> values;
    QString sql;
    try {
        connection = &requireConnection();
        // One statement: it writes only while the row holds what the window loaded, and proves it
        // did by returning the row, as it now is, to compare the next save with. It keeps the
        // shape the error dialog shows ("WHERE T_ID = 15"); the values the row must hold are bound.
        sql = BuildUpdateSQL(m_table, changes) + LineEnd + QStringLiteral("WHERE ") + m_identityField
            + QStringLiteral(" = ") + QString::number(m_identity) + m_loaded.conditions(connection->facts(), values)
            + LineEnd + QStringLiteral("RETURNING 0 AS Error") + m_loaded.returnedColumns();
    } catch (const AppError& error) {
        return failed(error);
    }
    const QString token = NewWriteKey();
    Recordset row;
    const WriteOutcome outcome = WriteOnce(
        *connection, token,
        [&] {
            row = RunStatement(sql, values);
            return QVariant(row.recordCount());
        },
        [&] {
            const QVariant logged = FindSavedChange(*connection, m_table, token, QStringLiteral("Update"));
            return logged.isNull() || logged.toInt() != m_identity ? QVariant() : logged;
        });
    if (outcome.state == WriteOutcome::State::NotStored)
        return notStored(*outcome.error, window);
    if (outcome.state == WriteOutcome::State::Unknown) {
        // The server may have made the change: the next save asks for this token first.
        m_updatesInDoubt << UpdateInDoubt { changes, token, outcome.unit };
        return failed(*outcome.error, true);
    }
    if (row.recordCount() > 0) {
        m_loaded.take(row, 1);
        m_updatesInDoubt.clear();
        SaveOutcome stored;
        stored.wrote = true;
        return stored;
    }
    std::optional<PairDictionary> own;
    try {
        own = findUpdateInDoubt();
    } catch (const AppError& error) {
        return failed(error);
    }
    if (!own)
        return notUpdated(SaveOutcome::Own::Nothing);
    // The row holds this window's own save: that save is done, and what the clerk has changed
    // since it goes onto the row as it left it, unless someone has changed the row since.
    SaveOutcome taken = takeOnOwnSave(*own, SaveOutcome::Own::Changes, window.textColumns);
    if (!taken.succeeded())
        return taken;
    taken.wrote = true;
    if ((own->keys() == changes.keys() && own->values() == changes.values()) || depth > 0) {
        taken.kind = SaveOutcome::Kind::StoredEarlier;
        return taken;
    }
    SaveOutcome rest = update(changes, window, depth + 1);
    rest.ownStored = *own;
    rest.wrote = rest.wrote || rest.succeeded();
    return rest;
}

void RecordWriter::awaitUpdatesInDoubt()
{
    DatabaseConnection& connection = requireConnection();
    for (const UpdateInDoubt& update : m_updatesInDoubt)
        AwaitUnit(connection, update.unit);
}

std::optional<PairDictionary> RecordWriter::findUpdateInDoubt()
{
    // The change log kept each stored update with its own token: only this window's saves answer,
    // however the row reads now and whatever this log-in changed elsewhere.
    awaitUpdatesInDoubt();
    DatabaseConnection& connection = requireConnection();
    for (qsizetype i = m_updatesInDoubt.size() - 1; i >= 0; --i) {
        const QVariant logged
            = FindSavedChange(connection, m_table, m_updatesInDoubt.at(i).token, QStringLiteral("Update"));
        if (!logged.isNull() && logged.toInt() == m_identity)
            return m_updatesInDoubt.at(i).changes;
    }
    return std::nullopt;
}

SaveOutcome RecordWriter::takeOnOwnSave(const PairDictionary& written, SaveOutcome::Own own, const QSet<QString>& texts)
{
    // The window goes on from the row as that save left it, and so does the next save's
    // comparison: whatever differs from it is somebody else's change, never written over.
    m_loaded.applyWrite(valuesOf(written), texts);
    m_updatesInDoubt.clear();
    Recordset row;
    try {
        std::vector<QVariant> values { m_identity };
        const QString conditions = m_loaded.conditions(requireConnection().facts(), values);
        RerunAfterReconnect rerun;
        row = RunStatement(QStringLiteral("SELECT 0 AS Error") + m_loaded.returnedColumns() + QStringLiteral(" FROM ")
                + m_table + LineEnd + QStringLiteral("WHERE ") + m_identityField + QStringLiteral(" = ?") + conditions,
            values);
    } catch (const AppError& error) {
        SaveOutcome failure = failed(error);
        failure.ownStored = written;
        return failure;
    }
    if (row.recordCount() == 0) {
        SaveOutcome changed = notUpdated(own);
        changed.ownStored = written;
        return changed;
    }
    m_loaded.take(row, 1);
    SaveOutcome stored;
    stored.ownStored = written;
    return stored;
}

SaveOutcome RecordWriter::notUpdated(SaveOutcome::Own own)
{
    bool exists = false;
    try {
        exists = rowExists(m_table, m_identityField, m_identity);
    } catch (const AppError& error) {
        return failed(error);
    }
    SaveOutcome outcome;
    outcome.kind = exists ? SaveOutcome::Kind::ChangedByAnother : SaveOutcome::Kind::DeletedByAnother;
    outcome.own = own;
    outcome.record = m_identity;
    outcome.by = LastChangeText(m_table, m_identity);
    return outcome;
}
