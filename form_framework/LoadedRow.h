#pragma once

#include "core/EngineFacts.h"
#include "core/OrderedDictionary.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class Recordset;

// What the row of a record window held when the window loaded it or last saved it: every column
// the window writes, as the database itself gives the stored value as text (EngineFacts::
// storedValueSql). A save then asks the database to write only while the row still holds exactly
// that, so a change made by anyone else since is never overwritten. Texts compare exactly (a
// change of letter case is a change, in case-insensitive columns too, and a text another program
// stored with a NUL or bytes that are not UTF-8 still equals itself); money, real numbers and
// dates compare as stored, without a round trip through the program's own types; NULL compares
// with IS NULL.
class LoadedRow {
public:
    // Reads the columns of the row ("T_ID = 15") of the table; false when the read failed, which
    // has been reported. A row that is gone leaves nothing remembered.
    bool read(const QString& tableName, const QString& identityCondition, const QStringList& columns);
    // Takes the row from a result whose columns from the given one on are returnedColumns().
    void take(const Recordset& row, int firstColumn);
    void clear();
    bool isEmpty() const { return m_columns.isEmpty(); }
    // The text a remembered column held as read; null when it held NULL or is not remembered.
    QVariant textOf(const QString& column) const;

    // The row as a write of the given values (column to the literal the write sent) onto the
    // remembered row leaves it: every other column as remembered, each written one holding its
    // value, until the row is read or taken again. The columns named in textColumns hold texts and
    // compare exactly; the others compare as the engine compares the literal with the column's type.
    void applyWrite(const PairDictionary& written, const QSet<QString>& textColumns);

    // CR LF "AND <column> ..." for every remembered column: the save's WHERE clause goes on so.
    QString conditions(const EngineFacts& facts) const;
    // The same for the given columns only.
    QString conditions(const EngineFacts& facts, const QStringList& columns) const;
    // ", <stored value of column> AS <column>" for every remembered column, to end a RETURNING list.
    QString returnedColumns() const;

private:
    static QString castToText(const QString& column);
    QString storedValue(const QString& column) const;
    QString condition(qsizetype index, const EngineFacts& facts) const;

    const EngineFacts* m_facts = &FactsOf(Engine::SQLite);
    QStringList m_columns;
    QList<QVariant> m_values;
    // Column to the literal a write stored there since the row was read (applyWrite).
    QHash<QString, QString> m_written;
    QSet<QString> m_writtenTexts;
};

// "by <log-in> on <date and time>" of the last change the change log holds of the record, or
// nothing when it holds none (or cannot be read).
QString LastChangeOfRecord(const QString& tableName, int identity);

// The change log is the server's own account of what it stored, written in the same unit as the
// change: after an answer was lost it tells what happened. A change is the session's own when the
// log-in, computer and program the log holds are this session's.

// The newest entry of the log, of the record when identity > 0, else of the whole log (0 when there
// is none); nothing when the log cannot be read, which has been reported.
std::optional<qint64> ChangeLogMark(const QString& tableName, int identity);
// Whether the log holds, after the mark, an update of the record made by this session's log-in;
// nothing when it cannot be read (reported).
std::optional<bool> OwnUpdateSince(const QString& tableName, int identity, qint64 mark);
// The record that an insert of this session's log-in into the table stored after the mark, 0 when
// none; nothing when the log cannot be read (reported).
std::optional<int> OwnInsertSince(const QString& tableName, qint64 mark);
