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

bool connectionLost() { return DBConnection() && DBConnection()->connectionLost(); }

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

// The change log is the server's own account of what it stored, written in the same unit as the
// change: after an answer was lost it tells what happened. A change is the session's own when the
// log-in, computer and program the log holds are this session's.
const QString OwnSession
    = QStringLiteral(" AND DB_Login_Name = SUSER_NAME() AND DB_Host_Name = HOST_NAME() AND DB_App_Name = APP_NAME()");

// The newest entry of the log, of the record when identity > 0, else of the whole log (0 when
// there is none).
qint64 changeLogMark(const QString& table, int identity)
{
    const QVariant mark = identity > 0
        ? firstValue(
            QStringLiteral("SELECT MAX(DB_Change_Log_ID) FROM DB_Change_Log WHERE DB_Table_Name = ? AND DB_PK = ?"),
            { table, identity })
        : firstValue(QStringLiteral("SELECT MAX(DB_Change_Log_ID) FROM DB_Change_Log"), {});
    return mark.isNull() ? 0 : mark.toLongLong();
}

// Whether the log holds, after the mark, an update of the record made by this session.
bool ownUpdateSince(const QString& table, int identity, qint64 mark)
{
    return !firstValue(QStringLiteral("SELECT DB_Change_Log_ID FROM DB_Change_Log WHERE DB_Table_Name = ? AND "
                                      "DB_PK = ? AND DB_Change_Log_ID > ? AND DB_Operation = 'Update'")
            + OwnSession + QStringLiteral(" LIMIT 1"),
        { table, identity, mark })
                .isNull();
}

// The record that an insert of this session into the table stored after the mark, 0 when none.
// Only the entries after the mark are read, a range of the log's primary key.
int ownInsertSince(const QString& table, qint64 mark)
{
    const QVariant found = firstValue(
        QStringLiteral("SELECT DB_PK FROM DB_Change_Log WHERE DB_Change_Log_ID > ? AND lower(DB_Table_Name) = "
                       "lower(?) AND DB_Operation = 'Insert'")
            + OwnSession + QStringLiteral(" ORDER BY DB_Change_Log_ID LIMIT 1"),
        { mark, table });
    return found.isNull() ? 0 : found.toInt();
}

bool rowExists(const QString& table, const QString& identityField, int identity)
{
    return !firstValue(
        QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + identityField + QStringLiteral(" = ?"),
        { identity })
                .isNull();
}

// "by <log-in> on <date and time>" of the last change the log holds of the record; empty when it
// holds none. Only names who changed the record: a log that cannot be read leaves the name out,
// and is no failure of the save.
QString lastChange(const QString& table, int identity)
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

} // namespace

QString SavedOnceText()
{
    return QStringLiteral("\r\nWhether it was stored could not be found out; saving it again stores it once, and never "
                          "over another user's change.");
}

void RecordWriter::setTable(const QString& tableName, const QString& identityField)
{
    m_table = tableName;
    m_identityField = identityField;
}

void RecordWriter::forgetInsertInDoubt()
{
    m_insertMark.reset();
    m_insertSent = PairDictionary();
    m_insertKey.clear();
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

bool RecordWriter::insertInDoubt() const
{
    return m_keyField.isEmpty() ? m_insertMark.has_value() : !m_insertKey.isEmpty();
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
            outcome.by = lastChange(m_table, -found);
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
    SaveOutcome written;
    if (inserting)
        written = m_keyField.isEmpty() ? insert(changes) : insertUnderKey(changes);
    else
        written = update(changes, window.textColumns);
    written.takenOn = outcome.takenOn;
    return written;
}

int RecordWriter::findInsertInDoubt()
{
    if (!m_keyField.isEmpty()) {
        DatabaseConnection& connection = requireConnection();
        const WriteKey key { m_table, m_identityField, m_keyField, m_insertKey };
        const QVariant stored = FindWrittenRecord(connection, key);
        if (!stored.isNull())
            return stored.toInt();
        const QVariant deleted = FindDeletedRecord(connection, key, m_insertMark.value_or(0));
        return deleted.isNull() ? 0 : -deleted.toInt();
    }
    const int stored = ownInsertSince(m_table, m_insertMark.value_or(0));
    if (stored <= 0)
        return 0;
    return rowExists(m_table, m_identityField, stored) ? stored : -stored;
}

SaveOutcome RecordWriter::insert(const PairDictionary& values)
{
    // One statement, which returns the identity it made.
    const QString sql = BuildInsertSQL(m_table, values) + LineEnd + QStringLiteral("RETURNING ") + m_identityField;
    qint64 mark = 0;
    try {
        mark = changeLogMark(m_table, 0);
        const Recordset row = RunStatement(sql);
        m_identity = row.recordCount() > 0 ? row.valueAt(0, 0).toInt() : 0;
    } catch (const AppError& error) {
        if (!connectionLost())
            return failed(error);
        // The answer went with the connection: the server may have stored the record. The change
        // log, read on the connection opened again, tells; while it cannot be read, the next save
        // asks it before inserting anything.
        m_insertMark = mark;
        m_insertSent = values;
        int stored = 0;
        try {
            stored = ownInsertSince(m_table, mark);
        } catch (const AppError&) {
            return failed(error, true);
        }
        forgetInsertInDoubt();
        if (stored <= 0)
            return failed(error);
        m_identity = stored;
        SaveOutcome found;
        found.kind = SaveOutcome::Kind::StoredEarlier;
        found.wrote = true;
        return found;
    }
    SaveOutcome stored;
    stored.wrote = true;
    return stored;
}

SaveOutcome RecordWriter::insertUnderKey(const PairDictionary& values)
{
    DatabaseConnection* connection = DBConnection();
    if (!connection) {
        try {
            requireConnection();
        } catch (const AppError& error) {
            return failed(error);
        }
    }
    // A key kept from an earlier save was looked up just before: nothing is stored under it, and
    // this insert may use it again. A new key's mark is the log's newest entry before its first
    // write, after which a deletion of its record would be logged.
    WriteKey key { m_table, m_identityField, m_keyField, m_insertKey };
    if (key.key.isEmpty()) {
        key.key = NewWriteKey();
        try {
            m_insertMark = changeLogMark(m_table, 0);
        } catch (const AppError& error) {
            return failed(error);
        }
    }
    PairDictionary row = values;
    row.set(m_keyField, SQLString(key.key));
    const QString sql = BuildInsertSQL(m_table, row) + LineEnd + QStringLiteral("RETURNING ") + m_identityField;
    const WriteOutcome outcome = WriteOnce(*connection, key, [&sql] { return RunStatement(sql).valueAt(0, 0); });
    if (outcome.state == WriteOutcome::State::Stored) {
        m_identity = outcome.identity.toInt();
        forgetInsertInDoubt();
        SaveOutcome stored;
        stored.wrote = true;
        return stored;
    }
    // Until a save of this record is known to be stored, its key stays: a commit whose answer was
    // lost, even one the look-up did not find yet, is found by the next save.
    m_insertKey = key.key;
    m_insertSent = values;
    return failed(*outcome.error, outcome.state == WriteOutcome::State::Unknown);
}

SaveOutcome RecordWriter::update(const PairDictionary& changes, const QSet<QString>& texts, int depth)
{
    // One statement: it writes only while the row holds what the window loaded, and proves it did
    // by returning the row, as it now is, to compare the next save with.
    std::vector<QVariant> values;
    qint64 mark = 0;
    Recordset row;
    {
        // Its conditions make a second run harmless: on a connection opened again it still
        // compares, and writes nothing over a change made meanwhile.
        RerunAfterReconnect rerun;
        try {
            // Should the answer be lost, the change log's entries after this one tell whether the
            // server stored the update.
            mark = changeLogMark(m_table, m_identity);
            // The statement keeps the shape the error dialog shows ("WHERE T_ID = 15"); the values
            // the row must hold are bound.
            const QString sql = BuildUpdateSQL(m_table, changes) + LineEnd + QStringLiteral("WHERE ") + m_identityField
                + QStringLiteral(" = ") + QString::number(m_identity)
                + m_loaded.conditions(requireConnection().facts(), values) + LineEnd
                + QStringLiteral("RETURNING 0 AS Error") + m_loaded.returnedColumns();
            const bool reranBefore = rerun.reran();
            try {
                row = RunStatement(sql, values);
            } catch (const AppError& error) {
                if (!connectionLost() && rerun.reran() == reranBefore)
                    return failed(error);
                // A run's answer went with the connection: the server may have made the change.
                m_updatesInDoubt << UpdateInDoubt { changes, mark };
                return failed(error, true);
            }
            if (rerun.reran() != reranBefore)
                m_updatesInDoubt << UpdateInDoubt { changes, mark };
        } catch (const AppError& error) {
            return failed(error);
        }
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
        own = findUpdateInDoubt(texts);
    } catch (const AppError& error) {
        return failed(error);
    }
    if (!own)
        return notUpdated(SaveOutcome::Own::Nothing);
    // The row holds this window's own save: that save is done, and what the clerk has changed
    // since it goes onto the row as it left it, unless someone has changed the row since.
    SaveOutcome taken = takeOnOwnSave(*own, SaveOutcome::Own::Changes, texts);
    if (!taken.succeeded())
        return taken;
    taken.wrote = true;
    if ((own->keys() == changes.keys() && own->values() == changes.values()) || depth > 0) {
        taken.kind = SaveOutcome::Kind::StoredEarlier;
        return taken;
    }
    SaveOutcome rest = update(changes, texts, depth + 1);
    rest.ownStored = *own;
    rest.wrote = rest.wrote || rest.succeeded();
    return rest;
}

std::optional<PairDictionary> RecordWriter::findUpdateInDoubt(const QSet<QString>& texts)
{
    if (m_updatesInDoubt.isEmpty())
        return std::nullopt;
    const EngineFacts& facts = requireConnection().facts();
    for (qsizetype i = m_updatesInDoubt.size() - 1; i >= 0; --i) {
        const PairDictionary written = m_updatesInDoubt.at(i).changes;
        // Only the columns it wrote: a change another user made since to any other column does
        // not make the clerk's stored change any less stored.
        LoadedRow after = m_loaded;
        after.applyWrite(valuesOf(written), texts);
        std::vector<QVariant> values { m_identity };
        const QString conditions = after.conditions(facts, written.keys(), values);
        if (!firstValue(QStringLiteral("SELECT 0 AS Error FROM ") + m_table + LineEnd + QStringLiteral("WHERE ")
                    + m_identityField + QStringLiteral(" = ?") + conditions,
                values)
                 .isNull())
            return written;
    }
    // The row no longer holds any of them: someone changed those columns since. The change log
    // still tells whether the server stored one first (the clerk's change was stored, then
    // changed), so that it is never reported as not saved.
    for (qsizetype i = m_updatesInDoubt.size() - 1; i >= 0; --i) {
        if (ownUpdateSince(m_table, m_identity, m_updatesInDoubt.at(i).logMark))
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
    outcome.by = lastChange(m_table, m_identity);
    return outcome;
}
