#pragma once

#include "core/AppError.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class DatabaseConnection;

// A save that must be told as it happened, and a record that must never be written twice. Each
// save runs as one unit of its own that declares a token of the save's own making (a random UUID),
// which the change log keeps with every change of the unit (DatabaseConnection::setSaveToken).
// When the answer to the commit is lost (the server stopped, the network broke), the token, looked
// up on the reopened connection, tells whether the server stored it: never what else this log-in
// stored meanwhile, in another window or under another key. A record of a custody table (an item
// action and its details) also carries its token in a unique column, its write key, which no clerk
// can change once it is set: a second attempt under the same key finds the first one's record
// rather than writing another.

// Where the key of a once-written record is kept, and the key itself (the save's token). A table
// without a key column (keyField empty) is looked up in the change log alone.
struct WriteKey {
    QString table;
    QString identityField;
    QString keyField;
    QString key;
};

// A new key or token: a random UUID as text (36 characters).
QString NewWriteKey();

struct WriteOutcome {
    enum class State { Stored = 0, NotStored = 1, Unknown = 2 };
    State state = State::NotStored;
    // Stored: what the write returned (the new identity), or what the look-up found.
    QVariant identity;
    // NotStored and Unknown: what failed (for Unknown, why the look-up could not be made).
    std::optional<AppError> error;
};

// Runs write (which returns the new identity, or anything not null, or throws AppError) as one unit
// of its own carrying the token, on the connection, which must have no unit open. Shows nothing.
// - A failure on a working connection rolled the unit back: NotStored.
// - A failure before the commit was sent, on a connection that broke, stored nothing either: the
//   server drops a unit it was never told to commit. The unit runs once more on the connection
//   opened again; when that cannot be opened, NotStored with its failure.
// - A commit whose answer went with the connection: lookUp, run on the connection opened again,
//   tells (a value: Stored with it; null: NotStored). A look-up that fails too leaves the outcome
//   Unknown, and the caller keeps the token to look up before its next attempt.
WriteOutcome WriteOnce(DatabaseConnection& connection, const QString& token, const std::function<QVariant()>& write,
    const std::function<QVariant()>& lookUp);

// A new record written under its key: the key is the save's token, and FindWrittenRecord the look-up.
WriteOutcome WriteOnce(DatabaseConnection& connection, const WriteKey& key, const std::function<QVariant()>& write);

// The identity of the record a save under the key stored: the row that holds the key, or (a table
// without a key column, or a key the schema owner changed since) the record whose insert the change
// log kept under that token for this log-in, which may have been deleted since. A null QVariant
// when neither. Throws AppError when the database cannot be asked.
QVariant FindWrittenRecord(DatabaseConnection& connection, const WriteKey& key);

// The record of the table whose change of the operation ("Insert", "Update", "Delete") the change
// log kept under the token for this log-in; a null QVariant when there is none. The log-in the
// server saw is asked for too: a token copied by another log-in finds nothing. Throws AppError when
// the database cannot be asked.
QVariant FindSavedChange(
    DatabaseConnection& connection, const QString& table, const QString& token, const QString& operation);
