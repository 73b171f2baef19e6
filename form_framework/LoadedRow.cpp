#include "form_framework/LoadedRow.h"

#include "core/Actions.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Recordset.h"
#include "core/TextUtilities.h"

#include <vector>

namespace {
const QString LineEnd = QStringLiteral("\r\n");

// The literal of a text exactly as given: the program's SQLString trims surrounding blanks, and a
// stored value that has them must still compare equal to itself.
QString exactLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}
} // namespace

QString LoadedRow::castToText(const QString& column)
{
    return QStringLiteral("CAST(") + column + QStringLiteral(" AS TEXT)");
}

QString LoadedRow::storedValue(const QString& column) const
{
    return QString::fromLatin1(m_facts->storedValueSql).arg(column);
}

QVariant LoadedRow::textOf(const QString& column) const
{
    const qsizetype at = m_columns.indexOf(column);
    if (at < 0 || m_values.at(at).isNull())
        return QVariant();
    const QString stored = m_values.at(at).toString();
    return m_facts->storedValueInHex ? QString::fromUtf8(QByteArray::fromHex(stored.toLatin1())) : stored;
}

bool LoadedRow::read(const QString& tableName, const QString& identityCondition, const QStringList& columns)
{
    clear();
    if (columns.isEmpty())
        return true;
    m_facts = &FactsOf(DBConnection() ? DBConnection()->engine() : Engine::SQLite);
    QStringList texts;
    for (const QString& column : columns)
        texts << storedValue(column) + QStringLiteral(" AS ") + column;
    std::unique_ptr<Recordset> row;
    if (!Act_OpenRecordset(row,
            QStringLiteral("SELECT ") + texts.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tableName
                + QStringLiteral(" WHERE ") + identityCondition))
        return false;
    if (!row->eof()) {
        m_columns = columns;
        take(*row, 0);
    }
    CloseRecordset(row);
    return true;
}

void LoadedRow::take(const Recordset& row, int firstColumn)
{
    m_values.clear();
    m_written.clear();
    m_writtenTexts.clear();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const QVariant value = row.value(firstColumn + static_cast<int>(i));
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

void LoadedRow::applyWrite(const PairDictionary& written, const QSet<QString>& textColumns)
{
    for (qsizetype i = 0; i < written.count(); ++i) {
        const QString& column = written.keys().at(i);
        if (!m_columns.contains(column))
            continue;
        const QString& literal = written.values().at(i);
        m_written.insert(column, literal);
        // Only a quoted literal is the text itself, as the write stored it.
        if (textColumns.contains(column) && literal.startsWith(QLatin1Char('\'')))
            m_writtenTexts.insert(column);
        else
            m_writtenTexts.remove(column);
    }
}

QString LoadedRow::condition(qsizetype i, const EngineFacts& facts) const
{
    const QString& column = m_columns.at(i);
    const auto written = m_written.constFind(column);
    if (written == m_written.cend()) {
        if (m_values.at(i).isNull())
            return column + QStringLiteral(" IS NULL");
        return storedValue(column) + QStringLiteral(" = ") + exactLiteral(m_values.at(i).toString())
            + QString::fromLatin1(facts.exactCollation);
    }
    if (written->compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return column + QStringLiteral(" IS NULL");
    if (m_writtenTexts.contains(column))
        return castToText(column) + QStringLiteral(" = ") + *written + QString::fromLatin1(facts.exactCollation);
    // A number, date or flag: the literal the write sent is turned into the column's type just as
    // it was then, and compares with what that stored.
    return column + QStringLiteral(" = ") + *written;
}

QString LoadedRow::conditions(const EngineFacts& facts) const { return conditions(facts, m_columns); }

QString LoadedRow::conditions(const EngineFacts& facts, const QStringList& columns) const
{
    QString text;
    for (const QString& column : columns) {
        const qsizetype at = m_columns.indexOf(column);
        if (at >= 0)
            text += LineEnd + QStringLiteral("AND ") + condition(at, facts);
    }
    return text;
}

QString LoadedRow::returnedColumns() const
{
    QString text;
    for (const QString& column : m_columns)
        text += QStringLiteral(", ") + storedValue(column) + QStringLiteral(" AS ") + column;
    return text;
}

QString LastChangeOfRecord(const QString& tableName, int identity)
{
    DatabaseConnection* connection = DBConnection();
    if (!connection)
        return {};
    // Only to name who changed the record: a log that cannot be read leaves the name out, and is
    // no failure of the save to report.
    try {
        const Recordset change = connection->executeStatement(
            QStringLiteral(
                "SELECT DB_Login_Name, DB_Change_Time FROM DB_Change_Log WHERE DB_Table_Name = ? AND DB_PK = ? "
                "ORDER BY DB_Change_Log_ID DESC LIMIT 1"),
            { tableName, identity });
        if (change.recordCount() == 0 || change.valueAt(0, 0).isNull())
            return {};
        return QStringLiteral("by ") + change.valueAt(0, 0).toString().trimmed() + QStringLiteral(" on ")
            + FormatDateTimeMinutesText(change.valueAt(0, 1));
    } catch (...) {
        connection->providerErrors().clear();
        return {};
    }
}

namespace {
// The first value the statement reads, with its values bound; nothing when the read failed, which
// is reported as the save's own reads are.
std::optional<QVariant> logValue(const QString& sql, const std::vector<QVariant>& values)
{
    DatabaseConnection* connection = DBConnection();
    std::optional<QVariant> value;
    RerunAfterReconnect rerun;
    ActionScope action(
        QStringLiteral("modActFunctions"), QStringLiteral("Act_OpenRecordset"), QStringLiteral("Open Recordset"));
    action.run([&] {
        if (!connection)
            RaiseToReport(QStringLiteral("The connection cannot be used to perform this operation. It is either "
                                         "closed or invalid in this context."));
        const Recordset rows = connection->executeStatement(sql, values);
        value = rows.recordCount() == 0 ? QVariant() : rows.valueAt(0, 0);
    });
    return value;
}

const QString OwnSession
    = QStringLiteral(" AND DB_Login_Name = SUSER_NAME() AND DB_Host_Name = HOST_NAME() AND DB_App_Name = APP_NAME()");
} // namespace

std::optional<qint64> ChangeLogMark(const QString& tableName, int identity)
{
    const std::optional<QVariant> mark = identity > 0
        ? logValue(
            QStringLiteral("SELECT MAX(DB_Change_Log_ID) FROM DB_Change_Log WHERE DB_Table_Name = ? AND DB_PK = ?"),
            { tableName, identity })
        : logValue(QStringLiteral("SELECT MAX(DB_Change_Log_ID) FROM DB_Change_Log"), {});
    if (!mark)
        return std::nullopt;
    return mark->isNull() ? 0 : mark->toLongLong();
}

std::optional<bool> OwnUpdateSince(const QString& tableName, int identity, qint64 mark)
{
    const std::optional<QVariant> found = logValue(
        QStringLiteral("SELECT DB_Change_Log_ID FROM DB_Change_Log WHERE DB_Table_Name = ? AND DB_PK = ? AND "
                       "DB_Change_Log_ID > ? AND DB_Operation = 'Update'")
            + OwnSession + QStringLiteral(" LIMIT 1"),
        { tableName, identity, mark });
    if (!found)
        return std::nullopt;
    return !found->isNull();
}

std::optional<int> OwnInsertSince(const QString& tableName, qint64 mark)
{
    const std::optional<QVariant> found = logValue(
        QStringLiteral("SELECT DB_PK FROM DB_Change_Log WHERE DB_Change_Log_ID > ? AND DB_Table_Name = ? AND "
                       "DB_Operation = 'Insert'")
            + OwnSession + QStringLiteral(" ORDER BY DB_Change_Log_ID LIMIT 1"),
        { mark, tableName });
    if (!found)
        return std::nullopt;
    return found->isNull() ? 0 : found->toInt();
}
