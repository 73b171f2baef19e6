#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// What a test puts where the program expects one of its files, to see the program refuse it.
enum class SpecialFile {
    Fifo = 0, // a named pipe nobody writes to
    LinkToDevZero = 1, // a symbolic link to a device without end
    Directory = 2,
    OverLimit = 3, // a regular file one byte longer than the limit (sparse: no disk taken)
};

struct SpecialFileCase {
    const char* name;
    SpecialFile kind;
    // What the refusal says after the file's name, without the limit: "is not a regular file" or
    // "is larger than".
    const char* fault;
};

// Every kind, for a table of cases.
const std::vector<SpecialFileCase>& SpecialFileCases();

// The special file at the path (whatever was there is removed first) for the scope's lifetime.
// For a FIFO a watchdog stands by: when something still waits on the FIFO after `graceMs`, it
// opens the writing end once so the waiting reader gets an end of file, and the test, instead of
// hanging, fails on waitedOn().
class PlacedSpecialFile {
public:
    PlacedSpecialFile(const QString& path, SpecialFile kind, qint64 limitBytes, int graceMs = 10000);
    ~PlacedSpecialFile();
    PlacedSpecialFile(const PlacedSpecialFile&) = delete;
    PlacedSpecialFile& operator=(const PlacedSpecialFile&) = delete;

    // True when the program under test waited on the FIFO and had to be released.
    bool waitedOn() const { return m_waitedOn; }

private:
    void watch(int graceMs);

    QString m_path;
    std::thread m_watchdog;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::atomic<bool> m_waitedOn { false };
};
