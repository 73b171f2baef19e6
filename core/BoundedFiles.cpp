#include "core/BoundedFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why a file of this status is not taken; empty when it is.
QString refusal(const struct stat& status, qint64 limit)
{
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("is not a regular file");
    if (status.st_size > limit)
        return QStringLiteral("is larger than ") + SizeLimitText(limit);
    return {};
}

} // namespace

QString SizeLimitText(qint64 bytes)
{
    constexpr qint64 megabyte = qint64(1) << 20;
    if (bytes > 0 && bytes % megabyte == 0)
        return QString::number(bytes / megabyte) + QStringLiteral(" MB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

BoundedOpen OpenBoundedFile(QFile& file, const QString& path, qint64 limit, QString& why)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status { };
    // stat, not lstat: a link to a regular file is that file.
    if (::stat(native.constData(), &status) != 0) {
        why = systemWords(errno);
        return BoundedOpen::Failed;
    }
    if (why = refusal(status, limit); !why.isEmpty())
        return BoundedOpen::Refused;
    // O_NONBLOCK: a FIFO put in the file's place after the look above opens at once, instead of
    // waiting for a writer that never comes, and is refused below.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = systemWords(errno);
        return BoundedOpen::Failed;
    }
    if (::fstat(fd, &status) != 0) {
        why = systemWords(errno);
        ::close(fd);
        return BoundedOpen::Failed;
    }
    if (why = refusal(status, limit); !why.isEmpty()) {
        ::close(fd);
        return BoundedOpen::Refused;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        why = file.errorString();
        ::close(fd);
        return BoundedOpen::Failed;
    }
    return BoundedOpen::Opened;
}

BoundedOpen ReadBoundedFile(const QString& path, qint64 limit, QByteArray& bytes, QString& why)
{
    bytes.clear();
    QFile file;
    if (const BoundedOpen opened = OpenBoundedFile(file, path, limit, why); opened != BoundedOpen::Opened)
        return opened;
    bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        bytes.clear();
        return BoundedOpen::Failed;
    }
    if (bytes.size() > limit) {
        why = QStringLiteral("is larger than ") + SizeLimitText(limit);
        bytes.clear();
        return BoundedOpen::Refused;
    }
    return BoundedOpen::Opened;
}
