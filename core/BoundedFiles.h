#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The files a program reads at start (Settings.xml, menu.txt, the update lists, its modules) come
// from a folder anyone who keeps the station may change. Whatever stands there under the file's
// name, the program neither waits on it (a FIFO), nor reads it without end (a link to /dev/zero),
// nor maps it whole (a module of many gigabytes): only a regular file, after following a symbolic
// link, of a size no real one exceeds is taken.

// Far more than any real settings file, menu file or update list holds.
constexpr qint64 kMaxListFileBytes = qint64(1) << 20;
// Far more than any real program module holds; checked before the module is mapped.
constexpr qint64 kMaxModuleFileBytes = qint64(256) << 20;

// The size as a limit is named: "1 MB", "256 MB", or the bytes when it is no whole number of MB.
QString SizeLimitText(qint64 bytes);

enum class BoundedOpen {
    Opened = 0,
    // Not a regular file, or larger than the limit: `why` follows the file's name ("is not a
    // regular file", "is larger than 1 MB").
    Refused = 1,
    // The system's failure (missing, no permission): `why` is its words.
    Failed = 2,
};

// Opens the file for reading when it is a regular file of at most `limit` bytes. The path is
// looked at before it is opened (so no device or FIFO is ever opened), opened without blocking and
// looked at again through the opened descriptor, so nothing swapped in between is read.
BoundedOpen OpenBoundedFile(QFile& file, const QString& path, qint64 limit, QString& why);

// Reads such a file whole, never more than `limit` bytes and one (a file that grew past the limit
// since it was opened is refused as larger).
BoundedOpen ReadBoundedFile(const QString& path, qint64 limit, QByteArray& bytes, QString& why);
