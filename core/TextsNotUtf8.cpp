#include "core/TextsNotUtf8.h"

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/ErrorNumbers.h"
#include "core/NoCommandDeadline.h"
#include "core/Recordset.h"
#include "core/TransactionGuard.h"

#include <QMap>

#include <functional>

namespace {

// A value shown at most so long; a longer one around its first byte that is not UTF-8.
constexpr qsizetype kShownBytes = 80;

// The value, its bytes that are not UTF-8 written "\xe9", or, `mended`, as the Latin-1 letters
// the mend makes of them.
QString shownValue(const QByteArray& bytes, bool mended = false)
{
    qsizetype first = -1;
    for (qsizetype at = 0; at < bytes.size() && first < 0;) {
        const int length = Utf8SequenceLength(bytes, at);
        if (length == 0)
            first = at;
        at += length == 0 ? 1 : length;
    }
    qsizetype from = 0;
    qsizetype to = bytes.size();
    if (bytes.size() > kShownBytes) {
        from = qMax<qsizetype>(0, first - kShownBytes / 2);
        to = qMin(bytes.size(), from + kShownBytes);
    }
    // Back to the start of a sequence, so a cut never makes one of its own.
    while (from > 0 && (static_cast<unsigned char>(bytes.at(from)) & 0xc0) == 0x80)
        --from;
    QString shown = from > 0 ? QStringLiteral("...") : QString();
    for (qsizetype at = from; at < to;) {
        const int length = Utf8SequenceLength(bytes, at);
        if (length == 0 && mended)
            shown += QChar(static_cast<unsigned char>(bytes.at(at)));
        else if (length == 0)
            shown += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(bytes.at(at)), 2, 16, QLatin1Char('0'));
        else
            shown += QString::fromUtf8(bytes.mid(at, length));
        at += length == 0 ? 1 : length;
    }
    return to < bytes.size() ? shown + QStringLiteral("...") : shown;
}
bool isUtf8(const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = Utf8SequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// A text found, with what a mend needs to write it again: the table and column as the server
// quotes them, the row's place (its ctid), and the value's bytes.
struct Found {
    TextNotUtf8 text;
    QString quotedTable;
    QString quotedColumn;
    QString place;
    QByteArray bytes;
};

// Every text value that is not UTF-8 of the tables `wanted` takes (by the table's name in lower
// case), in table, column and row order.
std::vector<Found> scan(DatabaseConnection& owner, const std::function<bool(const QString&)>& wanted)
{
    // The values of a SQL_ASCII database (and of a UTF8 one, which should hold nothing else) reach
    // this session as the server holds them, bytes that must be UTF-8 already: a session of the
    // UTF8 client encoding would refuse those that are not. Those of another encoding (LATIN1)
    // reach it converted to UTF-8, as the restore into a UTF8 database converts them. What the
    // session sends, the server takes as UTF-8 and checks, whichever the client encoding.
    owner.executeStatement(QStringLiteral(
        "SELECT set_config('client_encoding', CASE WHEN current_setting('server_encoding') IN ('SQL_ASCII', "
        "'UTF8') THEN 'SQL_ASCII' ELSE 'UTF8' END, false)"));
    // Every column of a text type (text, varchar, char, citext, and domains over them) of every
    // table, and each table's primary key; the names quoted by the server.
    const Recordset columns = owner.executeStatement(QStringLiteral(
        "SELECT c.relname::text, a.attname::text, quote_ident(c.relname), quote_ident(a.attname), "
        "COALESCE((SELECT string_agg(quote_literal(k.attname || ' ') || ' || ' || quote_ident(k.attname) || '::text', "
        "' || '', '' || ' ORDER BY k.attnum) FROM pg_index i JOIN pg_attribute k ON k.attrelid = i.indrelid "
        "AND k.attnum = ANY (i.indkey) WHERE i.indrelid = c.oid AND i.indisprimary), '''row '' || ctid::text'), "
        "COALESCE((SELECT string_agg(quote_ident(k.attname), ', ' ORDER BY k.attnum) FROM pg_index i "
        "JOIN pg_attribute k ON k.attrelid = i.indrelid AND k.attnum = ANY (i.indkey) WHERE i.indrelid = c.oid "
        "AND i.indisprimary), 'ctid') "
        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid JOIN pg_type t ON t.oid = a.atttypid "
        "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
        "AND NOT a.attisdropped AND t.typcategory = 'S' ORDER BY c.relname, a.attnum"));
    struct Table {
        QString quoted;
        QString row;
        QString order;
        QStringList names;
        QStringList quotedColumns;
    };
    QMap<QString, Table> tables;
    for (int i = 0; i < columns.recordCount(); ++i) {
        if (!wanted(columns.valueAt(i, 0).toString()))
            continue;
        Table& table = tables[columns.valueAt(i, 0).toString()];
        table.quoted = columns.valueAt(i, 2).toString();
        table.row = columns.valueAt(i, 4).toString();
        table.order = columns.valueAt(i, 5).toString();
        table.names << columns.valueAt(i, 1).toString();
        table.quotedColumns << columns.valueAt(i, 3).toString();
    }
    std::vector<Found> found;
    for (auto table = tables.cbegin(); table != tables.cend(); ++table) {
        // One read of each table: the rows that have a byte beyond ASCII in any text, each text as
        // the hexadecimal digits of its bytes (ASCII, whatever they are). Whether such a text is
        // UTF-8 is decided here, exactly.
        QStringList values;
        QStringList beyondAscii;
        for (const QString& column : table->quotedColumns) {
            const QString hex = QStringLiteral("encode(textsend(%1::text), 'hex')").arg(column);
            values << hex;
            beyondAscii << hex + QStringLiteral(" !~ '^([0-7][0-9a-f])*$'");
        }
        const Recordset rows
            = owner.executeStatement(QStringLiteral("SELECT %1, ctid::text, %2 FROM %3 WHERE %4 ORDER BY %5")
                                         .arg(table->row, values.join(QStringLiteral(", ")), table->quoted,
                                             beyondAscii.join(QStringLiteral(" OR ")), table->order));
        for (int row = 0; row < rows.recordCount(); ++row) {
            for (int column = 0; column < table->names.size(); ++column) {
                const QByteArray bytes = QByteArray::fromHex(rows.valueAt(row, column + 2).toString().toLatin1());
                if (!isUtf8(bytes))
                    found.push_back(
                        { { table.key(), table->names.at(column), rows.valueAt(row, 0).toString(), shownValue(bytes) },
                            table->quoted, table->quotedColumns.at(column), rows.valueAt(row, 1).toString(), bytes });
            }
        }
    }
    return found;
}

// The bytes as PostgreSQL's escape format writes them: ASCII as it is, a backslash doubled, every
// other byte a backslash and three octal digits (é of Latin-1 as \351).
QString escaped(const QByteArray& bytes)
{
    QString text;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code == '\\')
            text += QStringLiteral("\\\\");
        else if (code >= 0x80)
            text += QStringLiteral("\\%1").arg(code, 3, 8, QLatin1Char('0'));
        else
            text += QLatin1Char(byte);
    }
    return text;
}

// Writes the mended values of the texts found, one statement a row (a row's texts together: its
// place changes with each write), in the order found. A row whose value is no longer what was read
// stops the whole unit: someone changed it meanwhile. Each row of the change log mended is recorded
// in the log itself: what its mended texts were, escaped, and what they are now.
void writeMended(
    DatabaseConnection& owner, const std::vector<Found>& found, bool changeLog, std::vector<MendedText>& mended)
{
    for (size_t first = 0; first < found.size();) {
        size_t end = first;
        while (end < found.size() && found[end].quotedTable == found[first].quotedTable
            && found[end].place == found[first].place)
            ++end;
        QStringList sets;
        QStringList asRead;
        std::vector<QVariant> values;
        std::vector<QVariant> readHex;
        QStringList were;
        QStringList now;
        for (size_t i = first; i < end; ++i) {
            const QString text = MendedAsLatin1(found[i].bytes);
            sets << found[i].quotedColumn + QStringLiteral(" = ?");
            values.emplace_back(text);
            asRead << QStringLiteral("encode(textsend(%1::text), 'hex') = ?").arg(found[i].quotedColumn);
            readHex.emplace_back(QString::fromLatin1(found[i].bytes.toHex()));
            were << escaped(found[i].bytes);
            now << text;
            mended.push_back({ found[i].text, text, shownValue(found[i].bytes, true) });
        }
        values.emplace_back(found[first].place);
        values.insert(values.end(), readHex.begin(), readHex.end());
        const Recordset written = owner.executeStatement(
            QStringLiteral("UPDATE %1 SET %2 WHERE ctid = CAST(? AS tid) AND %3 RETURNING 1")
                .arg(found[first].quotedTable, sets.join(QStringLiteral(", ")), asRead.join(QStringLiteral(" AND "))),
            values);
        if (written.recordCount() != 1)
            throw AppError(ErrToReport,
                QStringLiteral("%1, %2 was changed while it was mended; nothing was changed: run the mend again.")
                    .arg(found[first].text.table, found[first].text.row));
        if (changeLog)
            owner.executeStatement(
                QStringLiteral("INSERT INTO DB_Change_Log (DB_Table_Name, DB_PK, DB_Operation, DB_Login_Name, "
                               "DB_Host_Name, DB_App_Name, DB_Change_Time, DB_Old_Values, DB_New_Values, "
                               "DB_Session_User, DB_Client_Address) "
                               "VALUES ('DB_Change_Log', ?, 'Update', SUSER_NAME(), HOST_NAME(), APP_NAME(), "
                               "LOCALTIMESTAMP(3), ?, ?, session_user, COALESCE(host(inet_client_addr()), ''))"),
                { found[first].text.row.section(QLatin1Char(' '), -1).toLongLong(), were.join(QLatin1Char('\n')),
                    now.join(QLatin1Char('\n')) });
        first = end;
    }
}

} // namespace

int Utf8SequenceLength(const QByteArray& bytes, qsizetype at)
{
    const auto byte
        = [&bytes](qsizetype i) -> unsigned { return i < bytes.size() ? static_cast<unsigned char>(bytes.at(i)) : 0U; };
    const unsigned lead = byte(at);
    const auto continued = [&byte, at](int count) {
        for (int i = 1; i < count; ++i) {
            if ((byte(at + i) & 0xc0) != 0x80)
                return false;
        }
        return true;
    };
    if (lead == 0)
        return 0;
    if (lead < 0x80)
        return 1;
    const unsigned second = byte(at + 1);
    if (lead >= 0xc2 && lead <= 0xdf)
        return continued(2) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        // Not overlong (E0 80-9F), not a surrogate (ED A0-BF).
        if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f))
            return 0;
        return continued(3) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        // Not overlong (F0 80-8F), not beyond U+10FFFF (F4 90-BF).
        if ((lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
            return 0;
        return continued(4) ? 4 : 0;
    }
    return 0;
}

QString MendedAsLatin1(const QByteArray& bytes)
{
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = Utf8SequenceLength(bytes, at);
        if (length == 0)
            text += QChar(static_cast<unsigned char>(bytes.at(at)));
        else
            text += QString::fromUtf8(bytes.mid(at, length));
        at += length == 0 ? 1 : length;
    }
    return text;
}

std::vector<TextNotUtf8> TextsNotUtf8(DatabaseConnection& owner)
{
    // Every text of every table, the change log's millions of rows at a large room's size, is read:
    // no deadline of the program's own stops it midway.
    const NoCommandDeadline untimed(owner);
    std::vector<TextNotUtf8> texts;
    for (const Found& found : scan(owner, [](const QString&) { return true; }))
        texts.push_back(found.text);
    return texts;
}

std::vector<MendedText> MendTextsNotUtf8(DatabaseConnection& owner)
{
    const QString changeLog = QStringLiteral("db_change_log");
    std::vector<MendedText> mended;
    const NoCommandDeadline untimed(owner);
    TransactionGuard unit(owner);
    // The room's tables first: their change-log triggers log each mend with the text as it was, and
    // the change log's turn then mends those rows with the others.
    writeMended(owner, scan(owner, [&changeLog](const QString& table) { return table != changeLog; }), false, mended);
    const std::vector<Found> logged = scan(owner, [&changeLog](const QString& table) { return table == changeLog; });
    if (!logged.empty()) {
        // The log's rows are neither changed nor deleted while its trigger stands. Its owner lifts it
        // within this unit alone: a failure anywhere puts it back with everything else.
        // Waiting for the log, the mend would hold up every save queued behind it: a unit that
        // holds the log longer than the session's lock wait (a session left open in psql) stops the
        // mend instead.
        owner.executeStatement(QStringLiteral("ALTER TABLE DB_Change_Log DISABLE TRIGGER db_change_log_kept"));
        writeMended(owner, logged, true, mended);
        owner.executeStatement(QStringLiteral("ALTER TABLE DB_Change_Log ENABLE TRIGGER db_change_log_kept"));
    }
    unit.commit();
    return mended;
}
