/*
 * Places a FIFO, a link to /dev/zero, a directory or an oversized sparse file at a path for the
 * scope of a test, so the program under test can be seen refusing it. The constructor clears the
 * path and creates the requested kind. Only the FIFO kind starts the watch thread. The test thread
 * and the watchdog share m_mutex, m_stop and m_stopping, and m_waitedOn is atomic so the test can
 * read it while the watchdog may still set it. The destructor signals the watchdog to stop, joins
 * it, and then clears the path.
 */
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const std::vector<SpecialFileCase>& SpecialFileCases()
{
    // A function-local static, so the table is built once, on first use.
    static const std::vector<SpecialFileCase> cases = {
        { "Fifo", SpecialFile::Fifo, "is not a regular file" },
        { "LinkToDevZero", SpecialFile::LinkToDevZero, "is not a regular file" },
        { "Directory", SpecialFile::Directory, "is not a regular file" },
        { "OneByteOverTheLimit", SpecialFile::OverLimit, "is larger than" },
    };
    return cases;
}

PlacedSpecialFile::PlacedSpecialFile(const QString& path, SpecialFile kind, qint64 limitBytes, int graceMs)
    : m_path(path)
{
    // Both removals are needed: QFile::remove clears a file or link, while removeRecursively
    // clears a directory left at the path.
    QFile::remove(path);
    QDir(path).removeRecursively();
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case SpecialFile::Fifo:
        EXPECT_EQ(::mkfifo(native.constData(), 0600), 0) << native.constData();
        // Started after mkfifo, so the watchdog always finds the FIFO in place.
        m_watchdog = std::thread(&PlacedSpecialFile::watch, this, graceMs);
        break;
    case SpecialFile::LinkToDevZero:
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case SpecialFile::Directory:
        EXPECT_TRUE(QDir().mkpath(path));
        break;
    case SpecialFile::OverLimit: {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing to the limit plus one gives, for a limit of 1024, a file of 1025 bytes, one
        // byte over.
        EXPECT_TRUE(file.resize(limitBytes + 1));
        break;
    }
    }
}

PlacedSpecialFile::~PlacedSpecialFile()
{
    // Only the FIFO case has a watchdog to join.
    if (m_watchdog.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // m_stopping is set under the mutex, so the watchdog cannot check its predicate
            // between the store and the notification and then sleep through the notification.
            m_stopping = true;
        }
        m_stop.notify_all();
        m_watchdog.join();
    }
    QFile::remove(m_path);
    QDir(m_path).removeRecursively();
}

void PlacedSpecialFile::watch(int graceMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // During the grace period a stop request ends the watch before it ever touches the FIFO.
    if (m_stop.wait_for(lock, std::chrono::milliseconds(graceMs), [this] { return m_stopping; }))
        return;
    const QByteArray native = QFile::encodeName(m_path);
    // Opening the writing end without blocking succeeds only while a reader has the FIFO open
    // (or waits to): that reader is released with an end of file when it is closed again.
    while (!m_stop.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stopping; })) {
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // The loop keeps polling every 50 ms until stopped, so a reader that opens the FIFO
            // later is released as well.
            m_waitedOn = true;
            ::close(fd);
        }
    }
}
