/*
 * Gives SQLite connections the text functions that typed-start searches call: FOLD, PREFIX_END,
 * FIRST_WORD and LIKE_PREFIX share one callback that picks its transformation from a TextStart
 * kind passed as the function's user data, and TEXT_BEFORE has its own two-argument callback. A
 * NULL argument always gives NULL. FoldedText reuses the same folding, so the program's own folded
 * texts match what FOLD stores in indexes.
 */
#include "core/TextStarts.h"

#include <QByteArray>

#include <sqlite3.h>


namespace {

// Each value is handed to SQLite as the user data of one registered function and read back in the
// callback.
enum class TextStart { Fold, End, FirstWord, LikePrefix };

QByteArray folded(const QByteArray& text)
{
    // Most of a room's texts are ASCII: folded in place, without a detour through UTF-16.
    QByteArray value = text;
    for (qsizetype at = 0; at < value.size(); ++at) {
        const auto byte = static_cast<unsigned char>(value.at(at));
        // On the first byte beyond ASCII the partial in-place result is dropped and the whole
        // original goes through Qt's case folding. For example, "ABC" stays on the fast path as
        // "abc", while "ÖLUND" takes the Qt path.
        if (byte >= 0x80)
            return QString::fromUtf8(text).toCaseFolded().toUtf8();
        if (byte >= 'A' && byte <= 'Z')
            value[at] = static_cast<char>(byte + ('a' - 'A'));
    }
    return value;
}

QByteArray likePrefix(const QByteArray& pattern)
{
    // The wildcards and the escape are ASCII, which never occurs inside a longer UTF-8 character:
    // the pattern is read byte by byte.
    QByteArray prefix;
    for (qsizetype at = 0; at < pattern.size(); ++at) {
        const char byte = pattern.at(at);
        if (byte == '%' || byte == '_')
            break;
        if (byte == '\\') {
            // A lone trailing backslash ends the prefix without adding anything.
            if (++at == pattern.size())
                break;
            prefix.append(pattern.at(at));
            continue;
        }
        prefix.append(byte);
    }
    return prefix;
}

QByteArray textStart(TextStart kind, const QByteArray& value)
{
    switch (kind) {
    case TextStart::Fold:
        return folded(value);
    case TextStart::End:
        // These four bytes are U+10FFFF in UTF-8, the largest valid sequence, so every text
        // starting with value sorts bytewise below the result.
        return value + QByteArrayLiteral("\xF4\x8F\xBF\xBF");
    case TextStart::FirstWord: {
        for (qsizetype at = 0; at < value.size(); ++at) {
            // For example, "Smith, John" gives "Smith"; a value with no blank or comma is returned
            // whole.
            if (value.at(at) == ' ' || value.at(at) == ',')
                return value.left(at);
        }
        return value;
    }
    case TextStart::LikePrefix:
        return likePrefix(value);
    }
    return value;
}

} // namespace

QString FoldedText(const QString& text) { return QString::fromUtf8(folded(text.toUtf8())); }

void RegisterTextStartFunctions(sqlite3* handle)
{
    struct TextFunction {
        const char* name;
        TextStart kind;
    };
    // Static, so the addresses of the kind fields stay valid after registration returns; the
    // const_cast only satisfies the void* parameter.
    static const TextFunction functions[] = { { "FOLD", TextStart::Fold }, { "PREFIX_END", TextStart::End },
        { "FIRST_WORD", TextStart::FirstWord }, { "LIKE_PREFIX", TextStart::LikePrefix } };
    for (const TextFunction& function : functions) {
        sqlite3_create_function_v2(
            handle, function.name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
            const_cast<TextStart*>(&function.kind),
            [](sqlite3_context* context, int, sqlite3_value** values) {
                if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
                    sqlite3_result_null(context);
                    return;
                }
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
                const QByteArray value = textStart(*static_cast<const TextStart*>(sqlite3_user_data(context)),
                    QByteArray(text, sqlite3_value_bytes(values[0])));
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because value is destroyed when
                // the callback returns.
                sqlite3_result_text(context, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            },
            nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(
        handle, "TEXT_BEFORE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
        [](sqlite3_context* context, int, sqlite3_value** values) {
            if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL) {
                sqlite3_result_null(context);
                return;
            }
            const QByteArray text(
                reinterpret_cast<const char*>(sqlite3_value_text(values[0])), sqlite3_value_bytes(values[0]));
            const QByteArray separator(
                reinterpret_cast<const char*>(sqlite3_value_text(values[1])), sqlite3_value_bytes(values[1]));
            // An empty separator returns the whole text. For example, ("a-b-c", "-") gives "a".
            const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
            const QByteArray before = at < 0 ? text : text.left(at);
            sqlite3_result_text(context, before.constData(), static_cast<int>(before.size()), SQLITE_TRANSIENT);
        },
        nullptr, nullptr, nullptr);
}
