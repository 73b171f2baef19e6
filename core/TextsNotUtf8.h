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

// A text TextsNotUtf8 found, and what MendTextsNotUtf8 wrote in its place.
struct MendedText {
    TextNotUtf8 found;
    QString now;
    // What it is now, shown as `found.shown` shows it was.
    QString shown;
};

// Gives every text that is not UTF-8 (TextsNotUtf8) the value MendedAsLatin1 reads in its bytes, in
// one unit of work of the owner's, in a database of any encoding, moved to UTF8 or not: the room's
// tables first, whose change-log triggers log each mend as every change is logged, then the change
// log's own rows, those logs included, its trigger lifted within the unit; each row of the log
// mended gets a row of the log that holds its mended texts as they were (each byte beyond ASCII as
// \351) and as they are. Texts that are UTF-8 already are not touched, so a second run changes
// nothing. A row changed by someone else meanwhile stops it, and so does any failure: nothing is
// changed then. Throws AppError.
std::vector<MendedText> MendTextsNotUtf8(DatabaseConnection& owner);

// The text the bytes hold: each valid UTF-8 sequence as the letter it is, each other byte as the
// Latin-1 letter of that code (0xE9 as é): what a Latin-1 terminal meant by it, beside letters a
// client sent as UTF-8 into the same value.
QString MendedAsLatin1(const QByteArray& bytes);

// The length of the UTF-8 sequence that starts at `at`, as PostgreSQL takes it (no overlong form,
// no surrogate, nothing beyond U+10FFFF, no NUL); 0 when none does.
int Utf8SequenceLength(const QByteArray& bytes, qsizetype at);
