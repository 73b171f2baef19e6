#pragma once

#include "core/EngineFacts.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class Recordset;

// What the row of a record window held when the window loaded it or last saved it: every column
// the window writes, as the database itself gives the stored value as text (EngineFacts::
// storedValueSql). A save then asks the database to write only while the row still holds exactly
// that, so a change made by anyone else since is never overwritten. Every comparison binds its
// value: texts compare exactly (a change of letter case is a change, in case-insensitive columns
// too, and a text another program stored with a NUL or bytes that are not UTF-8 still equals
// itself); money, real numbers and dates compare as stored, without a round trip through the
// program's own types; NULL compares with IS NULL.
class LoadedRow {
public:
    // Reads the columns of the table's row whose identity field holds the identity. A row that is
    // gone leaves nothing remembered. Throws AppError when the read failed.
    void read(const QString& tableName, const QString& identityField, int identity, const QStringList& columns);
    // Takes the row from a result whose columns from the given one on are returnedColumns().
    void take(const Recordset& row, int firstColumn);
    void clear();
    bool isEmpty() const { return m_columns.isEmpty(); }
    // The text a remembered column held as read; null when it held NULL or is not remembered.
    QVariant textOf(const QString& column) const;

    // The row as a write of the given values (column to the value it stored, a null QVariant for
    // NULL) leaves it: every other column as remembered, each written one holding its value, until
    // the row is read or taken again. The columns named in textColumns hold texts and compare
    // exactly; the others compare as the engine compares the value with the column's type.
    void applyWrite(const QHash<QString, QVariant>& written, const QSet<QString>& textColumns);

    // CR LF "AND <column> ..." for every remembered column, each with a "?" whose value is
    // appended to values: the save's WHERE clause goes on so.
    QString conditions(const EngineFacts& facts, std::vector<QVariant>& values) const;
    // The same for the given columns only.
    QString conditions(const EngineFacts& facts, const QStringList& columns, std::vector<QVariant>& values) const;
    // ", <stored value of column> AS <column>" for every remembered column, to end a RETURNING list.
    QString returnedColumns() const;

private:
    QString storedValue(const QString& column) const;
    QString condition(qsizetype index, const EngineFacts& facts, std::vector<QVariant>& values) const;

    const EngineFacts* m_facts = &FactsOf(Engine::SQLite);
    QStringList m_columns;
    QList<QVariant> m_values;
    // Column to the value a write stored there since the row was read (applyWrite).
    QHash<QString, QVariant> m_written;
    QSet<QString> m_writtenTexts;
};
