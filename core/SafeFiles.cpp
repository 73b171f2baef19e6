#include "core/SafeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kUniqueLength = 10;
// The mark in the name of a replacement under way: a file of that name beside the target that no
// running replacement holds is what one cut off left (the program killed, the machine down).
const QByteArray kReplacementMark = QByteArrayLiteral(".bramblecot-partial.");

QString linkRefused(const QString& path)
{
    return QStringLiteral("The file ") + path + QStringLiteral(" is a symbolic link; it is not written through.");
}

// What the system said, naming the file: "Cannot write /x/y.txt: No space left on device."
QString cannotWrite(const QString& path, int error)
{
    return QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))
        + QLatin1Char('.');
}

mode_t modeBits(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        { QFileDevice::ReadOwner, S_IRUSR }, { QFileDevice::WriteOwner, S_IWUSR }, { QFileDevice::ExeOwner, S_IXUSR },
        { QFileDevice::ReadGroup, S_IRGRP }, { QFileDevice::WriteGroup, S_IWGRP }, { QFileDevice::ExeGroup, S_IXGRP },
        { QFileDevice::ReadOther, S_IROTH }, { QFileDevice::WriteOther, S_IWOTH }, { QFileDevice::ExeOther, S_IXOTH },
    };
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// A new, empty file beside the target under a name nobody else holds: created exclusively and
// without following a link (so nothing planted under that name is ever opened), owner-only. The
// name is "." + the target's name + `mark` + ten letters or digits.
int createTemporaryBeside(const QString& path, const QByteArray& mark, QByteArray& temporary)
{
    const QFileInfo target(path);
    // The hidden name tells whose file a leftover was; it stays within the file system's 255 bytes.
    const QByteArray base
        = QFile::encodeName(target.absolutePath()) + "/." + QFile::encodeName(target.fileName()).left(200) + mark;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = base;
        for (int i = 0; i < kUniqueLength; ++i)
            name += kLetters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof kLetters - 1))];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            temporary = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// The new file that takes the target's place, beside it: -1, with the sentence to show, when the
// target is a symbolic link (refused, so the user hears of it) or the file cannot be made.
int replacementBeside(const QString& path, const QByteArray& mark, QByteArray& temporary, QString& refusal)
{
    if (QFileInfo(path).isSymLink()) {
        refusal = linkRefused(path);
        return -1;
    }
    const int fd = createTemporaryBeside(path, mark, temporary);
    if (fd < 0)
        refusal = cannotWrite(path, errno);
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

bool IsSymbolicLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

QString WriteFileSafely(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    // A link already there is refused so the user hears of it; one that appears later is still
    // never written through: nothing below opens the target's name, the new file is renamed over it.
    QByteArray temporary;
    QString refusal;
    const int fd = replacementBeside(path, ".", temporary, refusal);
    if (fd < 0)
        return refusal;
    // Every byte reaches the disk before the name changes hands: a full disk or a crash leaves the
    // old file whole, never a part of the new one under the target's name.
    bool written = writeAll(fd, bytes) && ::fchmod(fd, modeBits(permissions)) == 0 && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0)
        return {};
    if (written)
        error = errno;
    ::unlink(temporary.constData());
    return cannotWrite(path, error);
}

QString ReplaceFileSafely(const QString& path, const std::function<QString(const QString& temporary)>& write)
{
    RemoveReplacementLeftovers(QFileInfo(path).absolutePath());
    QByteArray temporary;
    QString failure;
    int fd = -1;
    // Locked from the moment it exists, so another run never takes it for a leftover: a name that
    // such a run removed before the lock was taken is given up for another.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        fd = replacementBeside(path, kReplacementMark, temporary, failure);
        if (fd < 0)
            return failure;
        if (::flock(fd, LOCK_EX) != 0) {
            const int error = errno;
            ::unlink(temporary.constData());
            ::close(fd);
            return cannotWrite(path, error);
        }
        struct stat opened { };
        struct stat named { };
        if (::fstat(fd, &opened) != 0 || ::lstat(temporary.constData(), &named) != 0 || opened.st_dev != named.st_dev
            || opened.st_ino != named.st_ino) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return cannotWrite(path, EEXIST);
    failure = write(QFile::decodeName(temporary));
    // Every byte reaches the disk before the name changes hands; the file stays locked until it has
    // its name or is gone.
    if (failure.isEmpty()) {
        if (::fsync(fd) == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0) {
            ::close(fd);
            return {};
        }
        failure = cannotWrite(path, errno);
    }
    ::unlink(temporary.constData());
    ::close(fd);
    return failure;
}

bool RemoveUnheldFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat named { };
    if (::lstat(native.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat opened { };
    bool removed = false;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::lstat(native.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        removed = ::unlink(native.constData()) == 0;
    ::close(fd);
    return removed;
}

QStringList RemoveReplacementLeftovers(const QString& folder)
{
    QStringList removed;
    static const QRegularExpression leftover(QStringLiteral("^\\..+%1[A-Za-z0-9]{%2}$")
                                                 .arg(QRegularExpression::escape(QString::fromLatin1(kReplacementMark)))
                                                 .arg(kUniqueLength));
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (!leftover.match(entry).hasMatch())
            continue;
        const QString path = dir.filePath(entry);
        if (RemoveUnheldFile(path))
            removed << path;
    }
    return removed;
}

bool OpenForAppendNoFollow(QFile& file, const QString& path, int mode, QString& why)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        why = errno == ELOOP ? linkRefused(path) : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        why = file.errorString();
        return false;
    }
    return true;
}
