#include "core/TextsNotUtf8.h"

#include "core/Connection.h"
#include "core/Recordset.h"

#include <QMap>

namespace {

// A value shown at most so long; a longer one around its first byte that is not UTF-8.
constexpr qsizetype kShownBytes = 80;

QString shownValue(const QByteArray& bytes)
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
        if (length == 0)
            shown += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(bytes.at(at)), 2, 16, QLatin1Char('0'));
        else
            shown += QString::fromUtf8(bytes.mid(at, length));
        at += length == 0 ? 1 : length;
    }
    return to < bytes.size() ? shown + QStringLiteral("...") : shown;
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

std::vector<TextNotUtf8> TextsNotUtf8(DatabaseConnection& owner)
{
    // The values of a SQL_ASCII database (and of a UTF8 one, which should hold nothing else) reach
    // this session as the server holds them, bytes that must be UTF-8 already: a session of the
    // UTF8 client encoding would refuse those that are not. Those of another encoding (LATIN1)
    // reach it converted to UTF-8, as the restore into a UTF8 database converts them.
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
        Table& table = tables[columns.valueAt(i, 0).toString()];
        table.quoted = columns.valueAt(i, 2).toString();
        table.row = columns.valueAt(i, 4).toString();
        table.order = columns.valueAt(i, 5).toString();
        table.names << columns.valueAt(i, 1).toString();
        table.quotedColumns << columns.valueAt(i, 3).toString();
    }
    std::vector<TextNotUtf8> found;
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
            = owner.executeStatement(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %5")
                                         .arg(table->row, values.join(QStringLiteral(", ")), table->quoted,
                                             beyondAscii.join(QStringLiteral(" OR ")), table->order));
        for (int row = 0; row < rows.recordCount(); ++row) {
            for (int column = 0; column < table->names.size(); ++column) {
                const QByteArray bytes = QByteArray::fromHex(rows.valueAt(row, column + 1).toString().toLatin1());
                bool valid = true;
                for (qsizetype at = 0; at < bytes.size() && valid;) {
                    const int length = Utf8SequenceLength(bytes, at);
                    valid = length > 0;
                    at += length;
                }
                if (!valid)
                    found.push_back(
                        { table.key(), table->names.at(column), rows.valueAt(row, 0).toString(), shownValue(bytes) });
            }
        }
    }
    return found;
}
