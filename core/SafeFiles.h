#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

// Files the program writes for its user (exports, mail-merge data files, the error log, installed
// updates) are never written through a symbolic link planted where the file should be, and new
// ones are readable by their owner only: the data of an evidence room leaves no copy for others.

// True when the path itself is a symbolic link (dangling or not).
bool IsSymbolicLink(const QString& path);

// Writes the bytes to the path as one atomic replacement, with the given permissions (owner
// read/write by default): a new file is made exclusively beside the target (never through a link,
// owner-only until it is complete), written, flushed to the disk and renamed over the target, so
// a link swapped in at any moment is replaced, never written through, and a failed write (a full
// disk) leaves the old file as it was and no temporary file behind. Refuses a path that is a
// symbolic link when called. Returns an empty text on success, otherwise the sentence the user
// reads, naming the file and saying what the system said ("Cannot write <path>: No space left on
// device.").
QString WriteFileSafely(const QString& path, const QByteArray& bytes,
                        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

// Replaces the file at the path with one that `write` makes: it is given the name of a new, empty,
// owner-only file beside the target (made as WriteFileSafely makes it, named "." + the target's
// name + ".bramblecot-partial." + ten letters or digits, and locked (flock) until it has the
// target's name or is gone) to fill by any means, and returns "" when the file is whole, else the
// sentence the user reads; only then is the file flushed to the disk and renamed over the target,
// else removed. What replacements cut off earlier left in the target's folder goes first
// (RemoveReplacementLeftovers). Returns "" on success, otherwise that sentence or what the system
// said.
QString ReplaceFileSafely(const QString& path, const std::function<QString(const QString& temporary)>& write);

// Removes the file when it can only be what a writer cut off left: a regular file of the current
// user, not a link, that no running process holds locked (flock), still under the name it was found
// by. True when it was removed.
bool RemoveUnheldFile(const QString& path);

// Removes from the folder what replacements cut off (the program killed, the machine down) left: a
// file under ReplaceFileSafely's temporary name for any target, regular, of the current user, and
// not locked by a replacement still under way. Nothing else is touched. Returns the paths removed.
QStringList RemoveReplacementLeftovers(const QString& folder);

// Opens the file for appending without following a symbolic link in its place, creating it with
// the given permissions (POSIX mode bits) when missing. False, with `why` set, when it cannot.
bool OpenForAppendNoFollow(QFile& file, const QString& path, int mode, QString& why);
