/*
 * Remembers one row's stored values as text and turns them into the WHERE conditions and RETURNING
 * columns of a save that must find the row unchanged. read or take fills it and forgets any
 * earlier writes. applyWrite then records what a save stored. conditions compares each column with
 * its written value where there is one and with the read text otherwise, appending each bound
 * value in the order of its "?".
 */
#include "form_framework/LoadedRow.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/Recordset.h"

namespace {
const QString LineEnd = QStringLiteral("\r\n");
} // namespace

QString LoadedRow::storedValue(const QString& column) const
{
    // The engine's SQL pattern for a column's stored text, with the column name filled in by
    // QString::arg.
    return QString::fromLatin1(m_facts->storedValueSql).arg(column);
}

QVariant LoadedRow::textOf(const QString& column) const
{
    const qsizetype at = m_columns.indexOf(column);
    if (at < 0 || m_values.at(at).isNull())
        return QVariant();
    const QString stored = m_values.at(at).toString();
    // Engines that give the stored text as hex have it decoded back into UTF-8 text here.
    return m_facts->storedValueInHex ? QString::fromUtf8(QByteArray::fromHex(stored.toLatin1())) : stored;
}

void LoadedRow::read(const QString& tableName, const QString& identityField, int identity, const QStringList& columns)
{
    // Cleared first, so a row that is gone or an empty column list leaves nothing remembered.
    clear();
    if (columns.isEmpty())
        return;
    // Without a connection, the SQLite facts apply.
    m_facts = &FactsOf(DBConnection() ? DBConnection()->engine() : Engine::SQLite);
    QStringList texts;
    for (const QString& column : columns)
        texts << storedValue(column) + QStringLiteral(" AS ") + column;
    // The names are the window's own (its declaration), never read from the database.
    const Recordset row = RunStatement(QStringLiteral("SELECT ") + texts.join(QStringLiteral(", "))
            + QStringLiteral(" FROM ") + tableName + QStringLiteral(" WHERE ") + identityField + QStringLiteral(" = ?"),
        { identity });
    if (row.recordCount() > 0) {
        // The column list is kept only once a row came back, so isEmpty tells a missing row.
        m_columns = columns;
        take(row, 0);
    }
}

void LoadedRow::take(const Recordset& row, int firstColumn)
{
    m_values.clear();
    // A new read starts from what the database holds, so writes recorded since the previous read
    // no longer apply.
    m_written.clear();
    m_writtenTexts.clear();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const QVariant value = row.valueAt(0, firstColumn + static_cast<int>(i));
        // Non-null values are kept as text, matching the text that the stored-value SQL returned.
        m_values << (value.isNull() ? QVariant() : QVariant(value.toString()));
    }
}

void LoadedRow::clear()
{
    m_columns.clear();
    m_values.clear();
    m_written.clear();
    m_writtenTexts.clear();
}

void LoadedRow::applyWrite(const QHash<QString, QVariant>& written, const QSet<QString>& textColumns)
{
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // A column the row does not remember has no condition to change and is ignored.
        if (!m_columns.contains(it.key()))
            continue;
        m_written.insert(it.key(), it.value());
        if (textColumns.contains(it.key()))
            m_writtenTexts.insert(it.key());
        else
            m_writtenTexts.remove(it.key());
    }
}

QString LoadedRow::condition(qsizetype i, const EngineFacts& facts, std::vector<QVariant>& values) const
{
    const QString& column = m_columns.at(i);
    const QString exact = QString::fromLatin1(facts.exactCollation);
    const auto written = m_written.constFind(column);
    // An unwritten column is compared with the text it held when read, through the same
    // stored-value SQL and the engine's exact collation.
    if (written == m_written.cend()) {
        if (m_values.at(i).isNull())
            return column + QStringLiteral(" IS NULL");
        values.push_back(m_values.at(i).toString());
        return storedValue(column) + QStringLiteral(" = ?") + exact;
    }
    if (written->isNull())
        return column + QStringLiteral(" IS NULL");
    values.push_back(*written);
    // A written text is compared as the column cast to text with the exact collation, rather than
    // through the stored-value SQL.
    if (m_writtenTexts.contains(column))
        return QStringLiteral("CAST(") + column + QStringLiteral(" AS TEXT) = ?") + exact;
    // A number, date or flag: the value is turned into the column's type as the write's was, and
    // compares with what that stored.
    return column + QStringLiteral(" = ?");
}

QString LoadedRow::conditions(const EngineFacts& facts, std::vector<QVariant>& values) const
{
    return conditions(facts, m_columns, values);
}

QString LoadedRow::conditions(const EngineFacts& facts, const QStringList& columns, std::vector<QVariant>& values) const
{
    QString text;
    for (const QString& column : columns) {
        const qsizetype at = m_columns.indexOf(column);
        // Columns not remembered are skipped. For columns Name and Price, with Price read as NULL
        // and unwritten, the text is CR LF "AND <stored Name> = ?" plus the collation, then CR LF
        // "AND Price IS NULL", and one value is appended.
        if (at >= 0)
            text += LineEnd + QStringLiteral("AND ") + condition(at, facts, values);
    }
    return text;
}

QString LoadedRow::returnedColumns() const
{
    QString text;
    // Each entry starts with ", " so the result follows the columns the statement already returns.
    for (const QString& column : m_columns)
        text += QStringLiteral(", ") + storedValue(column) + QStringLiteral(" AS ") + column;
    return text;
}
