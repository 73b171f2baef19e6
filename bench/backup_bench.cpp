// The embedded backup of a busy room: a room of 217 MB (made with the program's migrations and
// sample records, its change log filled to size) backed up while another program stores an item
// twenty times a second, as a clerk's saves do (the action and its location in one unit of work).
// Measured against what the same machine does with nothing else going on:
//   (a) the backup's time, against reading and writing the file's bytes once (a plain copy);
//   (b) the longest a save took while the backup ran, against the longest with no backup.
// The saves that failed and whether the copy is sound are printed with them. "--smoke" runs a room
// of the starting rows alone once; "--megabytes N" sets the room's size. The program reports, it
// never fails on a missed target.
//
//   backup_bench [--smoke] [--megabytes N]
//   backup_bench --save FILE      the saving program: saves until its standard input closes, then
//                                 prints "<saves> <failed> <longest milliseconds>"

#include "BenchTiming.h"

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/EmbeddedBackup.h"
#include "core/Schema.h"
#include "core/TransactionGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kSavesPerSecond = 20;

ConnectionTarget roomAt(const QString& file) { return { Engine::SQLite, QStringLiteral("(local)"), file }; }

// The saving program: a clerk's Store action with its location, twenty a second, until standard
// input closes.
int saveUntilToldToStop(const QString& file)
{
    auto connection = DatabaseConnection::open(roomAt(file), Credentials {});
    const int item
        = connection->executeStatement(QStringLiteral("SELECT MIN(Item_ID) FROM Items")).valueAt(0, 0).toInt();
    std::atomic<bool> stop { false };
    std::thread watcher([&stop] {
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) > 0) { }
        stop = true;
    });
    int saves = 0;
    int failed = 0;
    qint64 longest = 0;
    auto next = std::chrono::steady_clock::now();
    while (!stop) {
        QElapsedTimer took;
        took.start();
        try {
            TransactionGuard unit(*connection);
            const int action
                = connection
                      ->executeStatement(
                          QStringLiteral(
                              "INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, Performed_By_Employee_ID, "
                              "Item_Action_Date_Time, Item_Action_Description)\r\n"
                              "SELECT ?, MIN(Item_Action_Type_ID), (SELECT MIN(Employee_ID) FROM Employees), "
                              "'2026-12-13 10:00:00', 'Stored during the backup' FROM Item_Action_Types\r\n"
                              "RETURNING Item_Action_ID"),
                          { item })
                      .valueAt(0, 0)
                      .toInt();
            connection->executeStatement(QStringLiteral("INSERT INTO Item_Locations (Item_Action_ID, Location_ID)\r\n"
                                                        "SELECT ?, MIN(Location_ID) FROM Locations"),
                { action });
            unit.commit();
            ++saves;
        } catch (const AppError&) {
            ++failed;
        }
        longest = std::max(longest, took.elapsed());
        next += std::chrono::microseconds(1000000 / kSavesPerSecond);
        std::this_thread::sleep_until(next);
    }
    watcher.join();
    std::printf("%d %d %lld\n", saves, failed, static_cast<long long>(longest));
    return 0;
}

// What the saving program reported.
struct Saves {
    int saved = 0;
    int failed = 0;
    qint64 longestMs = 0;
};

// Runs the saving program while `during` runs, with `pauseMs` of saves before and after it.
template <class F> Saves savingWhile(const QString& file, unsigned long pauseMs, F&& during)
{
    QProcess saver;
    saver.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--save"), file });
    saver.waitForStarted();
    QThread::msleep(pauseMs);
    during();
    QThread::msleep(pauseMs);
    saver.closeWriteChannel();
    saver.waitForFinished(60000);
    Saves saves;
    long long longest = 0;
    std::sscanf(saver.readAllStandardOutput().constData(), "%d %d %lld", &saves.saved, &saves.failed, &longest);
    saves.longestMs = longest;
    return saves;
}

// The room: the program's schema, its starting rows and sample records, and change-log rows (the
// largest table of a room in use) until the file has the size asked for.
void makeRoom(const QString& file, qint64 megabytes)
{
    auto connection = DatabaseConnection::open(roomAt(file), Credentials {});
    LoadSampleData(*connection);
    while (QFileInfo(file).size() < megabytes * 1000 * 1000) {
        connection->executeStatement(QStringLiteral(
            "INSERT INTO DB_Change_Log (DB_Table_Name, DB_PK, DB_Operation, DB_Login_Name, DB_Host_Name, "
            "DB_App_Name, DB_Change_Time, DB_Old_Values, DB_New_Values)\r\n"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)\r\n"
            "SELECT 'Item_Actions', i, 'Update', 'mjones', 'desk-3', 'Bramblecot_Main', "
            "'2026-11-' || printf('%02d', 1 + i % 28) || ' 10:00:00', printf('%.200c', 'o'), printf('%.200c', 'n') "
            "FROM n"));
    }
}

void plainCopy(const QString& from, const QString& to)
{
    QFile source(from);
    QFile copy(to);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray buffer;
    while (!(buffer = source.read(1 << 20)).isEmpty())
        copy.write(buffer);
    copy.flush();
    ::fsync(copy.handle());
}

qint64 megabytesArgument(int argc, char** argv, qint64 fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--megabytes") == 0)
            return std::max<qint64>(1, QByteArray(argv[i + 1]).toLongLong());
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--save") == 0)
        return saveUntilToldToStop(QString::fromLocal8Bit(argv[2]));
    const bool smoke = IsSmokeRun(argc, argv);
    const qint64 megabytes = smoke ? 0 : megabytesArgument(argc, argv, 217);
    const int repeats = smoke ? 1 : 3;
    const unsigned long pauseMs = smoke ? 100 : 1000;

    QTemporaryDir folder;
    const QString room = folder.filePath(QStringLiteral("Bramblecot.db"));
    const QString copy = folder.filePath(QStringLiteral("Bramblecot-copy.db"));
    try {
        makeRoom(room, megabytes);
    } catch (const AppError& error) {
        std::printf("Cannot make the room: %s\n", error.description().toUtf8().constData());
        return 1;
    }
    std::printf("Embedded backup of a room of %.0f MB while another program saves %d times a second\n",
        static_cast<double>(QFileInfo(room).size()) / 1e6, kSavesPerSecond);

    PairedTimes times;
    PairedTimes waits;
    int failed = 0;
    bool sound = true;
    for (int r = 0; r < repeats; ++r) {
        times.baseline.push_back(TimeOnce([&] { plainCopy(room, copy); }));
        QFile::remove(copy);
        const Saves alone = savingWhile(room, pauseMs, [] {});
        qint64 took = 0;
        const Saves during = savingWhile(room, pauseMs, [&] {
            took = TimeOnce([&] {
                const EmbeddedDatabaseCheck made = BackUpEmbeddedDatabase(room, copy);
                if (!made.sound)
                    std::printf("%s\n", made.summary.toUtf8().constData());
                sound = made.sound && sound;
            });
        });
        times.measured.push_back(took);
        waits.baseline.push_back(std::max<qint64>(1, alone.longestMs) * 1000000);
        waits.measured.push_back(std::max<qint64>(1, during.longestMs) * 1000000);
        failed += during.failed + alone.failed;
    }
    PrintRatioHeader("ms");
    PrintRatioLine("(a) backup / plain copy of the file", times, 1000, 0);
    PrintRatioLine("(b) longest save: during / without", waits, 1000, 0);
    std::printf("saves failed: %d; copies sound: %s; the program's lock wait: %d s\n", failed, sound ? "yes" : "no",
        DatabaseConnection::LockWaitSeconds);
    return 0;
}
