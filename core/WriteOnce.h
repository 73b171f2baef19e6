#pragma once

#include "core/AppError.h"
#include "core/Connection.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// A save that must be told as it happened, and a record that must never be written twice. Each
// save runs as one unit of its own that declares a token of the save's own making (a random UUID),
// which the change log keeps with every change of the unit (DatabaseConnection::setSaveToken).
// When the answer to the commit is lost (the server stopped, the network broke), the token, looked
// up on the reopened connection, tells whether the server stored it: never what else this log-in
// stored meanwhile, in another window or under another key. A server may still be committing the
// unit when the answer goes (a disk that stalls, a trigger at work): the look-up is made only once
// the server's own record of the unit's transaction says it committed or aborted (AwaitUnit). A
// record of a custody table (an item action and its details) also carries its token in a unique
// column, its write key, which no clerk can change once it is set: a second attempt under the same
// key is refused by the table itself (the procedure then answers the first one's record) rather
// than writing another.

// The table of a once-written record and the key its save wrote it under (the save's token). The
// record is found by the change log's entry of that save, whether or not the table keeps the key
// in a column of its own: the row holding the key now may be another clerk's.
struct WriteKey {
    QString table;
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
    // Unknown: the server's unit of the write, to be awaited before the next look-up or attempt.
    std::optional<DatabaseConnection::ServerUnit> unit;
};

// How long a look-up waits for a unit the server still works at (a commit still being made) before
// it leaves the save in doubt, and how long for a unit whose session it ended to go.
constexpr int UnitWaitMilliseconds = DatabaseConnection::CommitWorkSeconds * 1000;
constexpr int UnitEndMilliseconds = 5000;

// Waits until the server's record of the unit (pg_xact_status) says it committed or aborted, so
// that a look-up made next sees the unit's changes or none of them. A unit whose session waits for
// its client (the COMMIT never reached it; the client is gone) is ended at once (the log-in may end
// its own sessions). A unit whose session works (at its commit: deferred work, the disk, a
// synchronous standby, a lock) is never ended: it is waited for up to UnitWaitMilliseconds, and
// then the outcome stays in doubt, asked again by the next look-up. Nothing to wait for without a
// unit (SQLite, whose commits are this process's own). Throws AppError: ErrSaveUnsettled while the
// unit is still at work, the connection's failure when the server cannot be asked.
void AwaitUnit(DatabaseConnection& connection, const std::optional<DatabaseConnection::ServerUnit>& unit);

// Runs write (which returns the new identity, or anything not null, or throws AppError) as one unit
// of its own carrying the token, on the connection, which must have no unit open. Shows nothing.
// - A failure on a working connection rolled the unit back: NotStored.
// - A failure before the commit was sent, on a connection that broke, stored nothing either: the
//   server drops a unit it was never told to commit. The unit runs once more on the connection
//   opened again; when that cannot be opened, NotStored with its failure.
// - A commit whose answer went with the connection: once the server's record of the unit says it
//   ended (AwaitUnit), lookUp, run on the connection opened again, tells (a value: Stored with it;
//   null: NotStored). A unit still at work, or a look-up that fails too, leaves the outcome
//   Unknown with the unit, and the caller keeps the token and the unit to await and look up
//   before its next attempt.
WriteOutcome WriteOnce(DatabaseConnection& connection, const QString& token, const std::function<QVariant()>& write,
    const std::function<QVariant()>& lookUp);

// A unit of the program's own that no record is written once under (a statement or procedure run
// in a unit, a setting, a tool's rows), run as WriteOnce runs it, carrying a token of its own. After
// a lost COMMIT answer it is known by the server's own record of its transaction once that says the
// unit ended (committed: Stored), or on SQLite by a change the log kept under its token.
WriteOutcome WriteUnit(DatabaseConnection& connection, const std::function<QVariant()>& write);

// A write whose COMMIT's answer went with the connection and whose outcome could not be told yet
// (the unit still at work, or the server out of reach): the failure as the clerk reads it, naming
// the write ("save", "delete", "change"), then what the writer adds. The words of the connection's
// client go to the error log.
AppError InDoubtFailure(const AppError& error, const QString& write, const QString& after);

// A new record written under its key: the key is the save's token, and FindWrittenRecord the look-up.
WriteOutcome WriteOnce(DatabaseConnection& connection, const WriteKey& key, const std::function<QVariant()>& write);

// The identity of the record a save under the key stored: the record whose insert the change log
// kept under that token for this log-in, which may have been deleted since, whatever row holds the
// key now (another clerk may have stored a row of her own under it once that record was deleted).
// A null QVariant when there is none. The unit of an earlier attempt whose answer was lost is
// awaited first. Throws AppError when the database cannot be asked or the unit is still at work.
QVariant FindWrittenRecord(DatabaseConnection& connection, const WriteKey& key,
    const std::optional<DatabaseConnection::ServerUnit>& unit = std::nullopt);

// The record of the table whose change of the operation ("Insert", "Update", "Delete") the change
// log kept under the token for this log-in; a null QVariant when there is none. The log-in the
// server saw is asked for too: a token copied by another log-in finds nothing. Throws AppError when
// the database cannot be asked.
QVariant FindSavedChange(
    DatabaseConnection& connection, const QString& table, const QString& token, const QString& operation);
// Every record of the table whose change of the operation the change log kept under the token for
// this log-in, in the order they were made (a delete of several rows is one unit under one token).
// Throws AppError when the database cannot be asked.
QList<QVariant> FindSavedChanges(
    DatabaseConnection& connection, const QString& table, const QString& token, const QString& operation);
