#include "core/EmbeddedBackup.h"

#include "core/AppInfo.h"
#include "core/Connection.h"
#include "core/LockedRecords.h"
#include "core/SafeFiles.h"
#include "core/Schema.h"
#include "core/TextStarts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// How long the copy may keep a clerk's save waiting: half of what the program's own statements wait
// for a lock, so a save that waited for the copy still has time for its own steps.
constexpr qint64 kHoldMilliseconds = DatabaseConnection::LockWaitSeconds * 1000 / 2;
// A copy that had to let saves in is started again, at most so many times in all.
constexpr int kAttempts = 3;
// Pages copied between two looks at whether to stop (1 MB at the program's page size).
constexpr int kPagesPerStep = 256;
// In rollback-journal mode a unit of work that commits takes a write lock on this byte of SQLite's
// lock range and keeps it while it waits for the readers to go: whoever holds it so is waiting for
// the copy to end (a reader only passes through it with a read lock).
constexpr off_t kPendingByte = 0x40000000;

bool isStopped(const std::function<bool()>& stopped) { return stopped && stopped(); }

// The database file as this process reads it beside SQLite, open from before SQLite opens it until
// after SQLite has closed it: closing a descriptor of a file drops every lock the process holds on
// it, SQLite's too.
class SourceFile {
public:
    explicit SourceFile(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC))
    {
    }
    ~SourceFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Reads the whole file once, before any lock is taken, so that the copy under the lock reads
    // memory rather than the disk. False when stopped meanwhile.
    bool readAhead(const std::function<bool()>& stopped) const
    {
        std::vector<char> buffer(1 << 20);
        ssize_t read = 0;
        while ((read = ::read(m_fd, buffer.data(), buffer.size())) > 0 || (read < 0 && errno == EINTR)) {
            if (isStopped(stopped))
                return false;
        }
        return true;
    }

    // Whether another process's unit of work waits to commit, and so waits for the copy.
    bool writerWaits() const
    {
        struct flock probe { };
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = kPendingByte;
        probe.l_len = 1;
        return ::fcntl(m_fd, F_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
    }

private:
    int m_fd = -1;
};

// The source's wait for a unit of work that holds the whole file: as long as the program's own
// statements wait, and not once the backup is stopped.
struct LockWait {
    const std::function<bool()>* stopped = nullptr;
    QElapsedTimer waited;
};

int waitForLock(void* data, int count)
{
    auto* wait = static_cast<LockWait*>(data);
    if (count == 0)
        wait->waited.start();
    if (isStopped(*wait->stopped) || wait->waited.elapsed() > DatabaseConnection::LockWaitSeconds * 1000)
        return 0;
    sqlite3_sleep(10);
    return 1;
}

int stopWhenAsked(void* data) { return isStopped(*static_cast<LockWait*>(data)->stopped) ? 1 : 0; }

// The copy's file, open for the engine's pages. It needs neither a journal nor syncing: a copy cut
// short is removed, never used, and a whole one reaches the disk before it takes the copy's name
// (ReplaceFileSafely), without keeping the source locked meanwhile.
Handle openCopy(const QString& temporary, QString& why)
{
    Handle copy = openFile(temporary, SQLITE_OPEN_READWRITE, why);
    if (copy
        && sqlite3_exec(copy.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(copy.get())) + QLatin1Char('.');
        return nullptr;
    }
    return copy;
}

// Copies every page of the source into the file at `temporary`, all under one read transaction:
// stepped in pieces without one, the engine starts the copy again whenever another connection
// writes, so that under a clerk's steady saves it never ends. In rollback-journal mode (the
// program's) a save waits while the transaction lasts; once that has reached kHoldMilliseconds
// and a save is waiting, the copy lets it in and starts again, kAttempts times at most. In WAL mode
// nobody waits. Returns the copy's connection, or none with `why` set.
Handle copyPages(sqlite3* source, const SourceFile& file, const QString& temporary,
    const std::function<bool()>& stopped, QString& why)
{
    const QStringList mode = column(source, "PRAGMA journal_mode", why);
    if (!why.isEmpty())
        return nullptr;
    const bool writersWait = mode != QStringList { QStringLiteral("wal") };
    for (int attempt = 1;; ++attempt) {
        Handle copy = openCopy(temporary, why);
        if (!copy)
            return nullptr;
        // The transaction holds the file from its first read to its end: one committed state.
        if (sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            why = QString::fromUtf8(sqlite3_errmsg(source)) + QLatin1Char('.');
            return nullptr;
        }
        column(source, "SELECT COUNT(*) FROM sqlite_schema", why);
        if (sqlite3_errcode(source) == SQLITE_BUSY)
            why = QStringLiteral("the database stayed locked for %1 seconds; try again")
                      .arg(DatabaseConnection::LockWaitSeconds);
        QElapsedTimer held;
        held.start();
        sqlite3_backup* backup = why.isEmpty() ? sqlite3_backup_init(copy.get(), "main", source, "main") : nullptr;
        if (!backup && why.isEmpty())
            why = QString::fromUtf8(sqlite3_errmsg(copy.get()));
        int stepped = SQLITE_ERROR;
        bool yielded = false;
        if (backup) {
            while ((stepped = sqlite3_backup_step(backup, kPagesPerStep)) == SQLITE_OK && !isStopped(stopped)) {
                yielded = writersWait && held.elapsed() > kHoldMilliseconds && file.writerWaits();
                if (yielded)
                    break;
            }
            sqlite3_backup_finish(backup);
        }
        sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
        if (stepped == SQLITE_DONE)
            return copy;
        if (isStopped(stopped)) {
            why = QStringLiteral("stopped.");
            return nullptr;
        }
        if (!why.isEmpty()) {
            why += QLatin1Char('.');
            return nullptr;
        }
        if (!yielded) {
            why = QString::fromUtf8(sqlite3_errstr(stepped)) + QLatin1Char('.');
            return nullptr;
        }
        if (attempt == kAttempts) {
            why = QStringLiteral("clerks kept saving, and copying it whole keeps a save waiting longer than %1 "
                                 "seconds; run it when fewer clerks save.")
                      .arg(kHoldMilliseconds / 1000.0);
            return nullptr;
        }
        // Started again on an empty file.
        copy.reset();
        if (::truncate(QFile::encodeName(temporary).constData(), 0) != 0) {
            why = QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
            return nullptr;
        }
    }
}

// Copies the database file at `source` into `temporary` (copyPages) and checks the copy there,
// reporting it under `named`, the name it is to take. "" when the copy is whole and sound (`made`
// then holds its check), else the sentence the user reads: a copy that failed in the words of
// `failed` ("Cannot back up %1: %2", given the source and what the engine said).
QString copyAndCheck(const QString& source, const QString& temporary, const QString& named,
    const std::function<bool()>& stopped, bool readAhead, const QString& failed, EmbeddedDatabaseCheck& made)
{
    const SourceFile file(source);
    if (!file.isOpen())
        return QStringLiteral("Cannot open %1: %2.").arg(source, QString::fromLocal8Bit(std::strerror(errno)));
    if (readAhead && !file.readAhead(stopped))
        return QStringLiteral("Stopped.");
    QString why;
    const Handle opened = openFile(source, SQLITE_OPEN_READONLY, why);
    if (!opened)
        return why;
    LockWait wait { &stopped, {} };
    sqlite3_busy_handler(opened.get(), &waitForLock, &wait);
    const Handle copied = copyPages(opened.get(), file, temporary, stopped, why);
    if (!copied)
        return failed.arg(source, why);
    // The check reads the copy alone: the clerks save meanwhile.
    sqlite3_progress_handler(copied.get(), 1000, &stopWhenAsked, &wait);
    made = checkOpened(copied.get(), named);
    return made.sound ? QString() : made.summary;
}

// The other processes of this computer that hold the file open, "Bramblecot_Main (process 4321)":
// the program keeps its database open from log-on to its end, whether or not it is saving. Only the
// account's own processes can be seen, and only they can open a file that is the account's alone.
QStringList processesHolding(const QString& path)
{
    struct stat file { };
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return {};
    QStringList holders;
    const pid_t self = ::getpid();
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return holders;
    while (const dirent* process = ::readdir(processes)) {
        char* end = nullptr;
        const long id = std::strtol(process->d_name, &end, 10);
        if (id <= 0 || *end != '\0' || id == self)
            continue;
        const QByteArray descriptors = QByteArrayLiteral("/proc/") + process->d_name + "/fd";
        DIR* open = ::opendir(descriptors.constData());
        if (!open)
            continue;
        while (const dirent* descriptor = ::readdir(open)) {
            struct stat held { };
            if (descriptor->d_name[0] != '.' && ::stat((descriptors + '/' + descriptor->d_name).constData(), &held) == 0
                && held.st_dev == file.st_dev && held.st_ino == file.st_ino) {
                const QString program = ProgramOfProcess(id);
                holders << QStringLiteral("%1 (process %2)")
                               .arg(program.isEmpty() ? QStringLiteral("a program") : program)
                               .arg(id);
                break;
            }
        }
        ::closedir(open);
    }
    ::closedir(processes);
    return holders;
}

// The database as its engine leaves it for the next connection, locked against every other one
// until the handle closes: the journal of a unit of work that was cut off (a program killed while
// it saved) rolled back into this file, the file it belongs to, and a write-ahead log checkpointed
// into it and removed (its journal mode made a rollback journal's). Nothing is written. None, with
// `why` and `code` set, when the engine cannot.
Handle settled(const QString& path, LockWait& wait, QString& why, int& code)
{
    Handle room = openFile(path, SQLITE_OPEN_READWRITE, why);
    if (!room) {
        code = SQLITE_CANTOPEN;
        return nullptr;
    }
    sqlite3_busy_handler(room.get(), &waitForLock, &wait);
    for (const char* step : { "PRAGMA journal_mode = DELETE", "BEGIN EXCLUSIVE" }) {
        if (sqlite3_exec(room.get(), step, nullptr, nullptr, nullptr) != SQLITE_OK) {
            code = sqlite3_errcode(room.get());
            why = QString::fromUtf8(sqlite3_errmsg(room.get()));
            return nullptr;
        }
    }
    return room;
}

// What lies beside a database file for its engine: the rollback journal, the write-ahead log and
// its index.
QStringList sideFiles(const QString& path)
{
    return { path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm") };
}

// Whether the bytes of the file hold the text: read a piece at a time, each piece overlapping the
// last by the text's length so that no place is missed.
bool fileHolds(const QString& path, const QByteArray& text)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray piece;
    std::vector<char> buffer(1 << 20);
    bool found = false;
    ssize_t read = 0;
    while (!found && ((read = ::read(fd, buffer.data(), buffer.size())) > 0 || (read < 0 && errno == EINTR))) {
        if (read < 0)
            continue;
        piece = piece.right(text.size() - 1) + QByteArray(buffer.data(), read);
        found = piece.contains(text);
    }
    ::close(fd);
    return found;
}

// What lies at the path a restore would replace, when that is no database of this program: "" for
// a database file of this program, sound or not, which only a restore gives back whole. A file of
// no bytes holds nothing to lose: the engine takes it for a database that has no table yet, as the
// program's first start leaves one that was cut off before its first write, and a database file cut
// to nothing is what a restore is for; it is replaced. A symbolic link is refused whatever it points
// to: the restore would replace the link, or through it another file, and either way not the file
// the name seemed to give. The schema is read from the file alone (no journal rolled back, nothing
// written); where the engine cannot read it, a room damaged there still holds its schema table's
// text, in the file or in the write-ahead log beside it.
QString notARoom(const QString& path, const struct stat& found)
{
    if (S_ISLNK(found.st_mode))
        return QStringLiteral("it is a symbolic link to %1; name the database file itself")
            .arg(QFile::symLinkTarget(path));
    if (S_ISDIR(found.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(found.st_mode))
        return QStringLiteral("it is not a regular file");
    if (found.st_size == 0)
        return {};
    const QString noSqlite = QStringLiteral("it is a file of %1 bytes that is no SQLite database")
                                 .arg(QLocale::c().toString(static_cast<qint64>(found.st_size)));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("it cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    static const QByteArray kHeader("SQLite format 3", 16);
    QByteArray header(kHeader.size(), '\0');
    const ssize_t read = ::read(fd, header.data(), header.size());
    ::close(fd);
    if (read != header.size() || header != kHeader)
        return noSqlite;
    QString why;
    const QString uri = QStringLiteral("file:%1?immutable=1")
                            .arg(QString::fromLatin1(QFile::encodeName(path).toPercentEncoding("/")));
    const Handle file = openFile(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
    const QStringList tables = file
        ? column(file.get(),
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'DB_Schema_Version' COLLATE NOCASE", why)
        : QStringList();
    if (!tables.isEmpty())
        return {};
    // The file itself is searched only where the engine could not read its tables (a damaged room):
    // a database the engine read whole is not read again for the text. Its write-ahead log, which
    // an immutable reading leaves aside, may hold the schema of a room whose first start was cut.
    static const QByteArray kSchemaTable("CREATE TABLE DB_Schema_Version");
    if ((!why.isEmpty() && fileHolds(path, kSchemaTable)) || fileHolds(path + QStringLiteral("-wal"), kSchemaTable))
        return {};
    return why.isEmpty()
        ? QStringLiteral("it is a SQLite database without the table DB_Schema_Version of every database of this "
                         "program")
        : QStringLiteral("it is a SQLite file whose tables cannot be read (%1) and that names no table "
                         "DB_Schema_Version of this program")
              .arg(why);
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

EmbeddedDatabaseCheck BackUpEmbeddedDatabase(
    const QString& database, const QString& copy, const std::function<bool()>& stopped)
{
    const QString path = EmbeddedDatabasePath(database);
    if (!QFileInfo(path).isFile())
        return { false, QStringLiteral("Cannot back up %1: the database file does not exist.").arg(path) };
    if (QFileInfo(copy).exists() && QFileInfo(copy).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
        return { false, QStringLiteral("Cannot back up %1 onto itself.").arg(path) };
    EmbeddedDatabaseCheck made;
    const QString failure = ReplaceFileSafely(copy, [&](const QString& temporary) -> QString {
        return copyAndCheck(path, temporary, copy, stopped, true, QStringLiteral("Cannot back up %1: %2"), made);
    });
    if (failure.isEmpty())
        return made;
    if (isStopped(stopped))
        return { false,
            QStringLiteral("The backup of %1 was stopped before its copy was whole; %2 was not changed.")
                .arg(path, copy) };
    return { false, failure };
}

EmbeddedDatabaseCheck RestoreEmbeddedDatabase(
    const QString& backup, const QString& database, const std::function<bool()>& stopped)
{
    const QString path = EmbeddedDatabasePath(database);
    const QString unchanged = QStringLiteral(" %1 was not changed.").arg(path);
    struct stat room { };
    const bool exists = ::lstat(QFile::encodeName(path).constData(), &room) == 0;
    if (exists && S_ISREG(room.st_mode) && room.st_uid != ::geteuid())
        return { false,
            QStringLiteral("Only the account that owns the database file \"%1\" may restore it.").arg(path) };
    if (const QString found = exists ? notARoom(path, room) : QString(); !found.isEmpty())
        return { false, QStringLiteral("Cannot restore onto %1: %2.%3").arg(path, found, unchanged) };
    struct stat copy { };
    const bool itself = QFileInfo(backup).absoluteFilePath() == QFileInfo(path).absoluteFilePath()
        || (exists && ::stat(QFile::encodeName(backup).constData(), &copy) == 0 && copy.st_dev == room.st_dev
            && copy.st_ino == room.st_ino);
    if (itself)
        return { false, QStringLiteral("Cannot restore %1 onto itself.").arg(path) };
    if (const EmbeddedDatabaseCheck checked = CheckEmbeddedDatabase(backup); !checked.sound)
        return { false, checked.summary + unchanged };
    const auto openElsewhere = [&path, &unchanged](const QStringList& holders) {
        return QStringLiteral("%1 is open in %2: close it there, then restore.%3")
            .arg(path, holders.join(QStringLiteral(", ")), unchanged);
    };
    if (const QStringList holders = processesHolding(path); !holders.isEmpty())
        return { false, openElsewhere(holders) };

    EmbeddedDatabaseCheck made;
    LockWait wait { &stopped, {} };
    Handle old;
    const QString failure = ReplaceFileSafely(path, [&](const QString& temporary) -> QString {
        if (const QString why
            = copyAndCheck(backup, temporary, path, stopped, false, QStringLiteral("Cannot restore from %1: %2"), made);
            !why.isEmpty())
            return why;
        if (exists) {
            QString why;
            int code = SQLITE_OK;
            old = settled(path, wait, why, code);
            // A file the engine does not take for a database has nothing of its own to roll back.
            if (!old && code != SQLITE_NOTADB && code != SQLITE_CORRUPT)
                return isStopped(stopped) ? QStringLiteral("Stopped.")
                                          : QStringLiteral("Cannot restore %1: %2.%3").arg(path, why, unchanged);
        }
        // Nobody else has the old file open, nor can until it has been replaced: a program that
        // opens it meanwhile waits for its lock, then finds the restored file in its place.
        if (const QStringList holders = processesHolding(path); !holders.isEmpty())
            return openElsewhere(holders);
        // Settled, the old file has nothing beside it; what a file the engine could not read left
        // there would otherwise be rolled into the restored one.
        for (const QString& side : sideFiles(path))
            QFile::remove(side);
        return isStopped(stopped) ? QStringLiteral("Stopped.") : QString();
    });
    old.reset();
    if (failure.isEmpty()) {
        made.summary = QStringLiteral("%1 was restored from %2: %3")
                           .arg(path, backup, made.summary.mid(path.size() + QStringLiteral(" is sound: ").size()));
        return made;
    }
    if (isStopped(stopped))
        return { false, QStringLiteral("The restore of %1 was stopped before it was whole;%2").arg(path, unchanged) };
    return { false, failure };
}
