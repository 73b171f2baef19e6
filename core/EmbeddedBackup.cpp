#include "core/EmbeddedBackup.h"

#include "core/AppInfo.h"
#include "core/SafeFiles.h"
#include "core/Schema.h"
#include "core/TextStarts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

#include <memory>

namespace {

struct CloseDatabase {
    void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
};
using Handle = std::unique_ptr<sqlite3, CloseDatabase>;

// Opens the file with the engine and the functions its indexes are built on (FOLD, which the
// integrity check computes again): no session function is needed to read or copy pages, and none of
// the program's triggers runs. Never creates the file, never through a symbolic link.
Handle openFile(const QString& path, int flags, QString& why)
{
    sqlite3* handle = nullptr;
    const int opened
        = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    Handle owned(handle);
    if (opened != SQLITE_OK) {
        why = QStringLiteral("Cannot open %1: %2.").arg(path, QString::fromUtf8(sqlite3_errstr(opened)));
        return nullptr;
    }
    RegisterTextStartFunctions(handle);
    // A clerk's save holds the file for a moment; the checks and the copy wait for it as the
    // program's own statements do.
    sqlite3_busy_timeout(handle, 5000);
    return owned;
}

// The first column of every row of the statement; `why` says what the engine said when it failed.
QStringList column(sqlite3* handle, const char* sql, QString& why)
{
    QStringList values;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(handle));
        return values;
    }
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    if (stepped != SQLITE_DONE)
        why = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    return values;
}

EmbeddedDatabaseCheck checkOpened(sqlite3* handle, const QString& path)
{
    const auto unsound = [&path](const QString& why) {
        return EmbeddedDatabaseCheck { false, QStringLiteral("%1 is not sound: %2").arg(path, why) };
    };
    QString why;
    const QStringList integrity = column(handle, "PRAGMA integrity_check", why);
    if (!why.isEmpty())
        return unsound(why + QLatin1Char('.'));
    if (integrity != QStringList { QStringLiteral("ok") })
        return unsound(integrity.mid(0, 5).join(QStringLiteral("; ")) + QLatin1Char('.'));
    const QStringList orphans = column(handle, "PRAGMA foreign_key_check", why);
    if (!why.isEmpty() || !orphans.isEmpty())
        return unsound(why.isEmpty() ? QStringLiteral("rows of %1 name rows that are missing.").arg(orphans.first())
                                     : why + QLatin1Char('.'));
    const QStringList version = column(handle, "SELECT MAX(Version) FROM DB_Schema_Version", why);
    if (!why.isEmpty() || version.isEmpty() || version.first().toInt() <= 0)
        return unsound(QStringLiteral("it is no database of this program (%1).")
                           .arg(why.isEmpty() ? QStringLiteral("no schema version") : why));
    if (version.first().toInt() > LatestSchemaVersion())
        return unsound(QStringLiteral("its schema version %1 is newer than this program's %2.")
                           .arg(version.first())
                           .arg(LatestSchemaVersion()));
    const QStringList log
        = column(handle, "SELECT COUNT(*) || char(9) || COALESCE(MAX(DB_Change_Time), '') FROM DB_Change_Log", why);
    if (!why.isEmpty() || log.isEmpty())
        return unsound(why + QLatin1Char('.'));
    const QString last = log.first().section(QLatin1Char('\t'), 1);
    return { true,
        QStringLiteral("%1 is sound: schema version %2, %3 change-log rows%4.")
            .arg(path, version.first(),
                QLocale::c().toString(log.first().section(QLatin1Char('\t'), 0, 0).toLongLong()),
                last.isEmpty() ? QString() : QStringLiteral(", the last change at ") + last.left(19)) };
}

// Copies every page of the source into the destination's file. The engine takes the source's read
// lock for each step and lets the program's writes in between; a write by another connection makes
// the copy start again, so what it ends with is one committed state.
QString copyPages(sqlite3* source, sqlite3* destination)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        return QString::fromUtf8(sqlite3_errmsg(destination));
    QElapsedTimer waiting;
    int stepped = SQLITE_OK;
    while ((stepped = sqlite3_backup_step(backup, 1024)) != SQLITE_DONE) {
        if (stepped == SQLITE_OK) {
            waiting.invalidate();
            continue;
        }
        if (stepped != SQLITE_BUSY && stepped != SQLITE_LOCKED)
            break;
        // A unit of work holding the whole file: wait for it, as a clerk's step would, but not for ever.
        if (!waiting.isValid())
            waiting.start();
        if (waiting.elapsed() > 60000)
            break;
        sqlite3_sleep(20);
    }
    sqlite3_backup_finish(backup);
    if (stepped == SQLITE_DONE)
        return {};
    if (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED)
        return QStringLiteral("the database stayed locked for a minute; try again.");
    return QString::fromUtf8(sqlite3_errstr(stepped)) + QLatin1Char('.');
}

} // namespace

QString EmbeddedDatabasePath(const QString& name)
{
    const QString trimmed = name.trimmed();
    return QDir::isAbsolutePath(trimmed) ? QDir::cleanPath(trimmed) : GetMainPath() + QStringLiteral("Data/") + trimmed;
}

EmbeddedDatabaseCheck CheckEmbeddedDatabase(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return { false, QStringLiteral("%1 is not sound: there is no such file.").arg(path) };
    QString why;
    const Handle handle = openFile(path, SQLITE_OPEN_READONLY, why);
    if (!handle)
        return { false, why };
    return checkOpened(handle.get(), path);
}

QString BackUpEmbeddedDatabase(const QString& database, const QString& copy)
{
    const QString path = EmbeddedDatabasePath(database);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Cannot back up %1: the database file does not exist.").arg(path);
    if (QFileInfo(copy).exists() && QFileInfo(copy).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
        return QStringLiteral("Cannot back up %1 onto itself.").arg(path);
    QString why;
    const Handle source = openFile(path, SQLITE_OPEN_READONLY, why);
    if (!source)
        return why;
    return ReplaceFileSafely(copy, [&](const QString& temporary) -> QString {
        QString opened;
        Handle destination = openFile(temporary, SQLITE_OPEN_READWRITE, opened);
        if (!destination)
            return opened;
        if (const QString failed = copyPages(source.get(), destination.get()); !failed.isEmpty())
            return QStringLiteral("Cannot back up %1: %2").arg(path, failed);
        const EmbeddedDatabaseCheck check = checkOpened(destination.get(), copy);
        return check.sound ? QString() : check.summary;
    });
}
