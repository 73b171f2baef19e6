#include "WriteSide.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "core/Recordset.h"
#include "core/Schema.h"
#include "core/StatementRows.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// One write as timed: wall time of the statement and its commit, the statements the program sent
// for it, the rows the engine wrote for it (its triggers' too), and why it failed ("" when stored).
struct Written {
    double ms = 0;
    int statements = 0;
    qint64 rows = 0;
    QString failure;
};

// A line of the table: the best and the median of the timings, with the statements and rows of the
// first, and a failure if any timing failed.
struct Line {
    std::string engine;
    double scale = 0;
    std::string step;
    std::vector<double> ms;
    int statements = 0;
    qint64 rows = 0;
    QString failure;
    QString note;
};

std::vector<Line>& lines()
{
    static std::vector<Line> kept;
    return kept;
}

// The statements the program's connection on this thread sent: a clerk's connection of its own
// runs beside it on another thread while a type is renamed.
std::atomic<int> gStatements { 0 };
std::thread::id gMain;

void countStatements()
{
    gMain = std::this_thread::get_id();
    SetStatementRowsObserver([](const QString&, int) {
        if (std::this_thread::get_id() == gMain)
            ++gStatements;
    });
}

// Rows the engine wrote so far (triggers' writes included): on the server those of the unit (and of
// earlier units whose counts it has not yet sent to its statistics), on the embedded engine every
// row the connection wrote since it opened.
qint64 rowsWritten(DatabaseConnection& db)
{
    const QString sql = db.engine() == Engine::PostgreSQL
        ? QStringLiteral("SELECT COALESCE(SUM(n_tup_ins + n_tup_upd + n_tup_del), 0) FROM pg_stat_xact_user_tables")
        : QStringLiteral("SELECT total_changes()");
    return db.executeStatement(sql).valueAt(0, 0).toLongLong();
}

Written write(DatabaseConnection& db, const QString& sql)
{
    Written written;
    QElapsedTimer clock;
    qint64 sent = 0;
    try {
        db.beginTransaction();
        // The server's counts of the unit hold what earlier units left unsent to its statistics too.
        const qint64 before = rowsWritten(db);
        const int statements = gStatements;
        clock.start();
        db.executeStatement(sql);
        sent = clock.nsecsElapsed();
        written.statements = gStatements - statements;
        written.rows = rowsWritten(db) - before;
        clock.restart();
        db.commitTransaction();
        written.ms = static_cast<double>(sent + clock.nsecsElapsed()) / 1e6;
    } catch (const AppError& error) {
        written.ms = static_cast<double>(sent + clock.nsecsElapsed()) / 1e6;
        written.failure = error.description().section(QLatin1Char('\n'), 0, 0);
        db.rollbackTransaction();
    }
    return written;
}

// The record writer's update of one column of one record.
QString update(const QString& table, const QString& column, const QString& value, const QString& key, int id)
{
    return QStringLiteral("UPDATE %1\r\nSET %2 = %3\r\nWHERE %4 = %5\r\nRETURNING 0 AS Error")
        .arg(table, column, value, key)
        .arg(id);
}

QString text(const QString& value) { return QLatin1Char('\'') + value + QLatin1Char('\''); }

QString scalar(DatabaseConnection& db, const QString& sql) { return db.executeStatement(sql).valueAt(0, 0).toString(); }

void keep(const char* engine, double scale, const std::string& step, const std::vector<Written>& runs,
    const QString& note = {})
{
    Line line { engine, scale, step, {}, runs.empty() ? 0 : runs.front().statements,
        runs.empty() ? 0 : runs.front().rows, {}, note };
    for (const Written& run : runs) {
        line.ms.push_back(run.ms);
        if (!run.failure.isEmpty() && line.failure.isEmpty())
            line.failure = run.failure;
    }
    // Said at once too: a large room's writes take minutes.
    std::printf("  %s %g %s: %.1f ms%s\n", engine, scale, step.c_str(), line.ms.empty() ? 0.0 : line.ms.front(),
        line.failure.isEmpty() ? "" : " (failed)");
    std::fflush(stdout);
    lines().push_back(std::move(line));
}

// A write made and undone `repeats` times: each way is a line of its own.
void timeThereAndBack(const char* engine, double scale, const std::string& step, DatabaseConnection& db,
    const QString& there, const QString& back, int repeats)
{
    std::vector<Written> forth;
    std::vector<Written> again;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        forth.push_back(write(db, there));
        again.push_back(write(db, back));
    }
    keep(engine, scale, step, forth);
    keep(engine, scale, step + " (back)", again);
}

// A clerk's save of an old action of the type, on a connection of its own, begun while the type's
// rename runs: how long the clerk waits, and what he is told.
class ClerkSave {
public:
    ClerkSave(const ConnectionTarget& target, int action)
        : m_thread([this, target, action] {
            try {
                auto clerk = DatabaseConnection::open(target, Credentials {});
                const QString time = scalar(*clerk,
                    QStringLiteral("SELECT Item_Action_Date_Time FROM Item_Actions WHERE Item_Action_ID = %1")
                        .arg(action));
                m_ready = true;
                while (!m_go)
                    QThread::msleep(5);
                // The rename is under way: its statement was sent before this clerk began.
                QThread::msleep(500);
                m_overlapped = !m_renameEnded;
                QElapsedTimer clock;
                clock.start();
                try {
                    clerk->beginTransaction();
                    clerk->executeStatement(
                        update(QStringLiteral("Item_Actions"), QStringLiteral("Item_Action_Date_Time"),
                            text(time.left(19).replace(QLatin1Char('T'), QLatin1Char(' '))),
                            QStringLiteral("Item_Action_ID"), action));
                    clerk->commitTransaction();
                } catch (const AppError& error) {
                    m_outcome = error.description().section(QLatin1Char('\n'), 0, 0);
                    clerk->rollbackTransaction();
                }
                m_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            } catch (const std::exception& error) {
                m_outcome = QString::fromUtf8(error.what());
                m_ready = true;
            }
        })
    {
        while (!m_ready)
            QThread::msleep(5);
    }
    ~ClerkSave()
    {
        m_go = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    ClerkSave(const ClerkSave&) = delete;
    ClerkSave& operator=(const ClerkSave&) = delete;

    void go() { m_go = true; }
    void renameEnded() { m_renameEnded = true; }
    Written result()
    {
        m_thread.join();
        Written written;
        written.ms = m_ms;
        written.failure = m_outcome;
        return written;
    }
    bool overlapped() const { return m_overlapped; }

private:
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_go { false };
    std::atomic<bool> m_renameEnded { false };
    std::atomic<bool> m_overlapped { false };
    double m_ms = 0;
    QString m_outcome;
    std::thread m_thread;
};

} // namespace

void TimeWriteSide(const char* engine, const WriteSideRoom& room, const ConnectionTarget& target, int repeats)
{
    DatabaseConnection& db = *DBConnection();
    countStatements();
    const double scale = room.scale;
    // An administrator renames the type its actions' texts name, and back; a clerk saves an old action
    // of it meanwhile.
    {
        const QString type = QStringLiteral("Item_Action_Types");
        const QString column = QStringLiteral("Item_Action_Type_Name_Past");
        const QString key = QStringLiteral("Item_Action_Type_ID");
        const QString actions = scalar(db,
            QStringLiteral("SELECT COUNT(*) FROM Item_Actions WHERE Item_Action_Type_ID = %1").arg(room.storedType));
        ClerkSave clerk(target, room.storedAction);
        clerk.go();
        const Written renamed = write(db, update(type, column, text(QStringLiteral("Stored9")), key, room.storedType));
        clerk.renameEnded();
        const Written saved = clerk.result();
        keep(engine, scale, "type \"Stored\" renamed", { renamed },
            QStringLiteral("%1 actions of the type").arg(actions));
        keep(engine, scale, "  a clerk's save of a Stored action meanwhile", { saved },
            clerk.overlapped() ? QStringLiteral("begun 0.5 s into the rename")
                               : QStringLiteral("begun after the rename ended"));
        keep(engine, scale, "type \"Stored\" renamed (back)",
            { write(db, update(type, column, text(QStringLiteral("Stored")), key, room.storedType)) });
        keep(engine, scale, "type \"Stored\" renamed in letter case",
            { write(db, update(type, column, text(QStringLiteral("STORED")), key, room.storedType)),
                write(db, update(type, column, text(QStringLiteral("Stored")), key, room.storedType)) });
        keep(engine, scale, "type \"Stored\" renamed to the same name",
            { write(db, update(type, column, text(QStringLiteral("Stored")), key, room.storedType)) });
    }
    // A subject's number: a batch with no, 1,000 and 10,000 actions, a case, an item with 150.
    const auto renumber = [&](const std::string& step, const QString& table, const QString& column, const QString& key,
                              int id) {
        const QString number
            = scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(column, table, key).arg(id));
        timeThereAndBack(engine, scale, step, db, update(table, column, text(number + QStringLiteral("R")), key, id),
            update(table, column, text(number), key, id), repeats);
    };
    renumber("batch renumbered, no action", QStringLiteral("Batches"), QStringLiteral("Batch_Number"),
        QStringLiteral("Batch_ID"), room.batchNone);
    renumber("batch renumbered, " + std::to_string(room.actionsSmall) + " actions", QStringLiteral("Batches"),
        QStringLiteral("Batch_Number"), QStringLiteral("Batch_ID"), room.batchThousand);
    renumber("batch renumbered, " + std::to_string(room.actionsLarge) + " actions", QStringLiteral("Batches"),
        QStringLiteral("Batch_Number"), QStringLiteral("Batch_ID"), room.batchTenThousand);
    renumber("case renumbered", QStringLiteral("Cases"), QStringLiteral("Case_Number"), QStringLiteral("Case_ID"),
        room.caseId);
    renumber("item renumbered (150 actions)", QStringLiteral("Items"), QStringLiteral("Item_Number"),
        QStringLiteral("Item_ID"), room.itemId);
    // Locations of the room's tree and one with 5,000 below it, renamed and moved.
    const auto below = [&](int location) {
        return scalar(db,
            QStringLiteral("SELECT COUNT(*) FROM Location_Full_Names WHERE Name_Key LIKE (SELECT Name_Key FROM "
                           "Location_Full_Names WHERE Location_ID = %1) || ' / %%'")
                .arg(location));
    };
    const auto location = [&](const std::string& what, int id, int movedUnder) {
        const QString name
            = scalar(db, QStringLiteral("SELECT Location_Name FROM Locations WHERE Location_ID = %1").arg(id));
        const QString parent
            = scalar(db, QStringLiteral("SELECT Parent_Location_ID FROM Locations WHERE Location_ID = %1").arg(id));
        const std::string step = what + " (" + below(id).toStdString() + " below)";
        timeThereAndBack(engine, scale, step + " renamed", db,
            update(QStringLiteral("Locations"), QStringLiteral("Location_Name"), text(name + QStringLiteral("R")),
                QStringLiteral("Location_ID"), id),
            update(QStringLiteral("Locations"), QStringLiteral("Location_Name"), text(name),
                QStringLiteral("Location_ID"), id),
            repeats);
        timeThereAndBack(engine, scale, step + " moved", db,
            update(QStringLiteral("Locations"), QStringLiteral("Parent_Location_ID"), QString::number(movedUnder),
                QStringLiteral("Location_ID"), id),
            update(QStringLiteral("Locations"), QStringLiteral("Parent_Location_ID"),
                parent.isEmpty() ? QStringLiteral("NULL") : parent, QStringLiteral("Location_ID"), id),
            repeats);
    };
    location("room", room.room, room.otherRoom);
    location("shelf", room.shelf, room.otherRoom);
    location("bin", room.bin, room.otherShelf);
    location("depot", room.depot, room.otherRoom);
    SetStatementRowsObserver({});
}

void TimeUpgrade(const char* engine, double scale, const ConnectionTarget& target)
{
    countStatements();
    Written upgraded;
    QElapsedTimer clock;
    int from = 0;
    try {
        if (target.engine == Engine::PostgreSQL) {
            // As Bramblecot_Main --upgrade-schema runs it.
            auto owner = DatabaseConnection::openForUpgrade(target);
            from = SchemaVersion(*owner);
            const qint64 before = scalar(*owner,
                QStringLiteral("SELECT COALESCE(SUM(n_tup_ins + n_tup_upd + n_tup_del), 0) FROM pg_stat_user_tables"))
                                      .toLongLong();
            const int statements = gStatements;
            clock.start();
            UpgradeSchema(*owner);
            upgraded.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            upgraded.statements = gStatements - statements;
            owner.reset();
            // The server's statistics of the session are written as it ends.
            QThread::msleep(1000);
            auto reader = DatabaseConnection::openForUpgrade(target);
            upgraded.rows
                = scalar(*reader,
                      QStringLiteral(
                          "SELECT COALESCE(SUM(n_tup_ins + n_tup_upd + n_tup_del), 0) FROM pg_stat_user_tables"))
                      .toLongLong()
                - before;
        } else {
            // As the program opens an older file: upgraded, then its statistics made afresh.
            from = -1;
            const int statements = gStatements;
            clock.start();
            auto opened = DatabaseConnection::open(target, Credentials {});
            upgraded.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            upgraded.statements = gStatements - statements;
            upgraded.rows = rowsWritten(*opened);
        }
    } catch (const AppError& error) {
        upgraded.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        upgraded.failure = error.description().section(QLatin1Char('\n'), 0, 0);
    }
    SetStatementRowsObserver({});
    keep(engine, scale, "upgrade from the previous release (schema 41)", { upgraded },
        from > 0 ? QStringLiteral("from version %1 to %2").arg(from).arg(LatestSchemaVersion())
                 : QStringLiteral("to version %1, at the file's opening").arg(LatestSchemaVersion()));
}

void PrintWriteSide()
{
    if (lines().empty())
        return;
    std::printf("\nThe write side: each write as the record writer sends it, in a unit of its own (ms: best and "
                "median; statements sent; rows the engine wrote, its triggers' writes included)\n");
    std::printf("%-11s %6s %-58s %10s %10s %5s %9s  %s\n", "engine", "scale", "write", "best ms", "median ms", "stmts",
        "rows", "note");
    for (Line line : lines()) {
        std::sort(line.ms.begin(), line.ms.end());
        const double best = line.ms.empty() ? 0 : line.ms.front();
        const double median = line.ms.empty() ? 0 : line.ms[line.ms.size() / 2];
        QString note = line.note;
        if (!line.failure.isEmpty())
            note = (note.isEmpty() ? QString() : note + QStringLiteral("; ")) + QStringLiteral("FAILED: ")
                + line.failure;
        std::printf("%-11s %6g %-58s %10.1f %10.1f %5d %9lld  %s\n", line.engine.c_str(), line.scale, line.step.c_str(),
            best, median, line.statements, static_cast<long long>(line.rows), qPrintable(note));
    }
    std::fflush(stdout);
}
