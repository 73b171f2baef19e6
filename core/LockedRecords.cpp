#include "core/LockedRecords.h"

#include "core/TextUtilities.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

QString LockedRecordsText(const std::optional<LockHolder>& holder, const QDate& today)
{
    if (!holder || holder->name.trimmed().isEmpty())
        return QStringLiteral("The records are locked by another session; try again.");
    QString text = QStringLiteral("The records are locked by ") + holder->name.trimmed();
    if (holder->since.isValid()) {
        // A lock held since another day says which.
        text += QStringLiteral(" since ")
            + (holder->since.date() == today ? QLocale::c().toString(holder->since.time(), QStringLiteral("h:mm AP"))
                                             : FormatDateTimeMinutesText(holder->since));
    }
    return text + QStringLiteral("; try again.");
}

namespace {

// SQLite's locks on a database file in rollback-journal mode: the pending byte, the reserved
// byte and the shared range, 512 bytes from the first byte past 1 GiB.
constexpr qulonglong kFirstLockByte = 0x40000000ULL;
constexpr qulonglong kLastLockByte = kFirstLockByte + 511;
// Where the marks of the program's units begin (1 TiB): no database file reaches it, and SQLite
// never locks there.
constexpr qulonglong kUnitMarkBase = 0x10000000000ULL;

// A descriptor this process has open on the file, found among its open descriptors; -1 when none.
int openDescriptorOf(const QString& path)
{
    struct stat file { };
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return -1;
    const QStringList entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& entry : entries) {
        bool number = false;
        const int descriptor = entry.toInt(&number);
        struct stat open { };
        if (number && ::fstat(descriptor, &open) == 0 && S_ISREG(open.st_mode) && open.st_dev == file.st_dev
            && open.st_ino == file.st_ino)
            return descriptor;
    }
    return -1;
}

bool setMark(const QString& path, qint64 second, short type)
{
    const int descriptor = openDescriptorOf(path);
    if (descriptor < 0 || second <= 0)
        return false;
    struct flock mark { };
    mark.l_type = type;
    mark.l_whence = SEEK_SET;
    mark.l_start = static_cast<off_t>(kUnitMarkBase + static_cast<qulonglong>(second));
    mark.l_len = 1;
    return ::fcntl(descriptor, F_SETLK, &mark) == 0;
}

} // namespace

QString ProgramOfProcess(qlonglong process)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(process));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.read(64)).trimmed();
}

qint64 MarkUnitStart(const QString& path, qint64 secondsSinceEpoch)
{
    return setMark(path, secondsSinceEpoch, F_RDLCK) ? secondsSinceEpoch : 0;
}

void ClearUnitStart(const QString& path, qint64 secondsSinceEpoch) { setMark(path, secondsSinceEpoch, F_UNLCK); }

std::optional<LockHolder> FileLockHolder(const QString& path)
{
    // Read, never opened: closing any descriptor of the database file would drop the locks this
    // process holds on it through SQLite.
    struct stat file { };
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return std::nullopt;
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "1: POSIX  ADVISORY  WRITE 4321 08:01:131090 1073741824 1073741825"; a waiting request
    // has "->" after its number and holds nothing.
    static const QRegularExpression line(QStringLiteral("^\\d+:\\s+POSIX\\s+\\S+\\s+(READ|WRITE)\\s+(-?\\d+)\\s+([0-9a-"
                                                        "f]+):([0-9a-f]+):(\\d+)\\s+(\\d+)\\s+(\\d+|EOF)$"));
    std::optional<qlonglong> writer;
    std::optional<qlonglong> reader;
    // Each process's earliest mark of a unit's start.
    QHash<qlonglong, qulonglong> marks;
    // Read whole: the file reports no size, so it is never "at its end" before it is read.
    const QList<QByteArray> lines = list.readAll().split('\n');
    for (const QByteArray& text : lines) {
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(text).trimmed());
        if (!match.hasMatch())
            continue;
        const qlonglong process = match.captured(2).toLongLong();
        const bool sameFile = match.captured(3).toUInt(nullptr, 16) == major(file.st_dev)
            && match.captured(4).toUInt(nullptr, 16) == minor(file.st_dev)
            && match.captured(5).toULongLong() == static_cast<qulonglong>(file.st_ino);
        const qulonglong start = match.captured(6).toULongLong();
        if (process > 0 && sameFile && start > kUnitMarkBase) {
            const qulonglong second = start - kUnitMarkBase;
            if (!marks.contains(process) || marks.value(process) > second)
                marks.insert(process, second);
            continue;
        }
        const bool toEnd = match.captured(7) == QLatin1String("EOF");
        const qulonglong end = toEnd ? kLastLockByte : match.captured(7).toULongLong();
        if (process <= 0 || !sameFile || end < kFirstLockByte || start > kLastLockByte)
            continue;
        std::optional<qlonglong>& found = match.captured(1) == QLatin1String("WRITE") ? writer : reader;
        if (!found)
            found = process;
    }
    const std::optional<qlonglong> holder = writer ? writer : reader;
    if (!holder)
        return std::nullopt;
    const QString program = ProgramOfProcess(*holder);
    return LockHolder { (program.isEmpty() ? QStringLiteral("a program") : program)
            + QStringLiteral(" (process %1) on this computer").arg(*holder),
        marks.contains(*holder) ? QDateTime::fromSecsSinceEpoch(static_cast<qint64>(marks.value(*holder)))
                                : QDateTime() };
}
