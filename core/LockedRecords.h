#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Who holds the records a statement waited for in vain, as far as the engine can tell.
struct LockHolder {
    // A log-in of the server; on the embedded database, a program on this computer.
    QString name;
    // When the holder's unit of work began; invalid when nobody can tell.
    QDateTime since;
};

// What the clerk reads when a wait for a lock ran out: "The records are locked by <holder> since
// <time>; try again." (the time as "h:mm AP", with its date in front when it is not `today`),
// without " since <time>" when the holder's time is not known, and "The records are locked by
// another session; try again." when the holder is not known.
QString LockedRecordsText(const std::optional<LockHolder>& holder, const QDate& today = QDate::currentDate());

// The process that holds a lock on the database file at `path`, from the system's list of file
// locks (/proc/locks), a writer's lock before a reader's: "<program> (process <id>) on this
// computer", and since when, where that process marked when its unit of work began
// (MarkUnitStart). None when the list cannot be read or holds no lock of the file.
std::optional<LockHolder> FileLockHolder(const QString& path);

// The system's list of file locks tells who holds a lock, never since when. A unit of work of
// this program on the database file at `path` marks its start there: a shared lock on one byte
// far beyond the bytes SQLite locks, at an offset that is the second the unit began. It is taken on
// a descriptor this process already has open on the file (SQLite's own): opening and closing
// another would drop every lock the process holds on the file. Returns the second marked, 0 when
// no mark could be made (the text then names no time).
qint64 MarkUnitStart(const QString& path, qint64 secondsSinceEpoch);
// Removes the mark of the unit that began at that second.
void ClearUnitStart(const QString& path, qint64 secondsSinceEpoch);

// The name of a running process's program on this computer (its command name, as `ps` shows it);
// "" when it is gone or cannot be read.
QString ProgramOfProcess(qlonglong process);
