#pragma once

#include <QString>

#include <vector>

class DatabaseConnection;

// A text value of a server database whose bytes are not UTF-8: where it lies and what it holds.
struct TextNotUtf8 {
    QString table;
    QString column;
    // The row, by its primary key ("item_id 7"; "db_change_log_id 1208").
    QString row;
    // The value, its bytes that are not UTF-8 written "\xe9" (a long one shown around the first).
    QString shown;
};

// Every text value of every table of the database (the change log included) that is not valid
// UTF-8, in table, column and row order. A SQL_ASCII database takes any bytes from any client and
// gives them on unchanged: moved into a UTF8 database by a dump and its restore they come along
// unchecked, and every later dump of that database then fails to restore. The values are read as
// their bytes whatever the database's encoding, and the check reads and changes nothing else.
// Throws AppError when a read fails.
std::vector<TextNotUtf8> TextsNotUtf8(DatabaseConnection& owner);

// The length of the UTF-8 sequence that starts at `at`, as PostgreSQL takes it (no overlong form,
// no surrogate, nothing beyond U+10FFFF, no NUL); 0 when none does.
int Utf8SequenceLength(const QByteArray& bytes, qsizetype at);
