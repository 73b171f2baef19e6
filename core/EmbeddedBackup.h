#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Copies of an embedded (SQLite) database. A plain file copy taken while a clerk saves can be torn:
// the pages of an unfinished write, an action without its location, a file that fails its own
// integrity check. The backup copies the database page by page under one read transaction, so the
// copy holds one committed state whole and ends in a time set by the file's size, whatever the
// clerks save meanwhile; their saves wait for it no longer than half the program's own lock wait
// (docs/ADMINISTRATION.md, "Backing up and restoring").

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
// it and renamed into place once checked (ReplaceFileSafely: a copy that fails the check, cannot be
// made whole or is stopped leaves whatever was at the path, and nothing beside it). `stopped` is
// asked between pieces of the work; once it says so, the backup ends within a moment. Refuses a
// database that does not exist and a copy onto the database itself. The copy's check when it was
// made, else not sound with the sentence the user reads.
EmbeddedDatabaseCheck BackUpEmbeddedDatabase(
    const QString& database, const QString& copy, const std::function<bool()>& stopped = {});

// Puts a backup in the place of the database (EmbeddedDatabasePath), run by the account that owns
// the database file. The backup must pass CheckEmbeddedDatabase and must not be the database itself
// (the same path or the same file under another name); nothing may hold the database open (the
// program, another copy's backup, any process of the account: named in the refusal). The backup's
// pages are copied beside the database under ReplaceFileSafely's marked, locked name and checked
// there; only then is the database settled through the engine (a journal that a unit of work cut off
// left, a write-ahead log, rolled into the file they belong to, the old file locked and its journal
// mode made a rollback journal's), so nothing that lay beside the old file is ever rolled into the
// restored one, and the checked copy renamed into its place, owner-only. A database that does not
// exist yet is made so, and so is a file of no bytes. Whatever else is no database of this program
// is refused by what it is, and left as it was: a folder, a symbolic link (whatever it points to), a
// file that is not SQLite's, a SQLite database without the table DB_Schema_Version; a database of
// this program is replaced however damaged. Anything that fails, `stopped` answering true included, leaves the database
// as it was and nothing beside it. The restored database's check, else not sound with the sentence
// the user reads.
EmbeddedDatabaseCheck RestoreEmbeddedDatabase(
    const QString& backup, const QString& database, const std::function<bool()>& stopped = {});
