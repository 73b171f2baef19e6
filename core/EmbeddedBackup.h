#pragma once

#include <QString>
#include <QStringList>

// Copies of an embedded (SQLite) database. A plain file copy taken while a clerk saves can be torn:
// the pages of an unfinished write, an action without its location, a file that fails its own
// integrity check. The engine's online backup copies the database page by page under its read
// lock, starting again when another connection writes meanwhile, so the copy holds one committed
// state whole while the program goes on working (docs/ADMINISTRATION.md, "Backing up and
// restoring").

// The file of an embedded database as the program names it: an absolute path, or a file name in
// the program folder's Data/.
QString EmbeddedDatabasePath(const QString& name);

// What a check of a database file found.
struct EmbeddedDatabaseCheck {
    bool sound = false;
    // Why it is not sound, or what it holds when it is ("schema version 37, 1,204 change-log rows,
    // the last change at 2026-12-13 10:42:07").
    QString summary;
};

// Reads the file without changing it: the engine's integrity and foreign-key checks, the schema
// version (not newer than this program's) and the change log.
EmbeddedDatabaseCheck CheckEmbeddedDatabase(const QString& path);

// Copies the database (EmbeddedDatabasePath) to the path as one sound file, owner-only, made beside
// it and renamed into place once checked (a copy that fails the check, or cannot be made whole,
// leaves whatever was at the path). Refuses a database that does not exist and a copy onto the
// database itself. "" on success, else the sentence the user reads.
QString BackUpEmbeddedDatabase(const QString& database, const QString& copy);
