// Two clerks changing the location tree at once leave no kept full name stale: after each pair of
// overlapping units, every name the location list reads (Location_Full_Names) is the one its rows
// compose (Full_Name_Locations), and a move that would close the tree on itself is refused. On the
// server the second unit starts while the first is still open, in read committed and in repeatable
// read (where it has read the tree before the first unit's change); on the embedded engine the
// second clerk cannot write while the first one's unit is open, and writes after it.

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/Recordset.h"
#include "support/ServerSessions.h"
#include "support/TestDatabase.h"

#include <QMap>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("Pass1word");
const QString kCycleRefused
    = QStringLiteral("Parent Location cannot be the location itself or one of its sublocations.");

// The tree each case starts from: a room with a shelf and its bin, another room with its shelf.
struct Tree {
    int room = 0;
    int shelf = 0;
    int bin = 0;
    int other = 0;
    int otherShelf = 0;
};

// Two changes made at once: the first clerk's, then the second's while the first is still in its
// unit. `refused` is what the second is told in read committed ("" when its change is stored).
struct Overlap {
    const char* name;
    std::function<QString(const Tree&)> first;
    std::function<QString(const Tree&)> second;
    QString refused;
};

QString setParent(int location, int parent)
{
    return QStringLiteral("UPDATE Locations SET Parent_Location_ID = %1 WHERE Location_ID = %2")
        .arg(parent)
        .arg(location);
}

QString rename(int location, const QString& name)
{
    return QStringLiteral("UPDATE Locations SET Location_Name = '%1' WHERE Location_ID = %2").arg(name).arg(location);
}

const std::vector<Overlap>& overlaps()
{
    static const std::vector<Overlap> cases {
        { "RenameParentWhileAChildIsAdded", [](const Tree& t) { return rename(t.room, QStringLiteral("RoomR-new")); },
            [](const Tree& t) {
                return QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                                      "VALUES ('Shelf', 'S9', %1)")
                    .arg(t.room);
            },
            QString() },
        { "RenameParentWhileASubtreeMovesUnderIt",
            [](const Tree& t) { return rename(t.room, QStringLiteral("RoomR-new")); },
            [](const Tree& t) { return setParent(t.otherShelf, t.room); }, QString() },
        { "RenameParentAndChildAtOnce", [](const Tree& t) { return rename(t.room, QStringLiteral("RoomR-new")); },
            [](const Tree& t) { return rename(t.shelf, QStringLiteral("Shelf-new")); }, QString() },
        { "MoveEachUnderTheOther", [](const Tree& t) { return setParent(t.room, t.otherShelf); },
            [](const Tree& t) { return setParent(t.other, t.bin); }, kCycleRefused },
    };
    return cases;
}

class LocationNamesRace : public DatabaseTest {
protected:
    Tree makeTree()
    {
        Tree tree;
        tree.room = location(QStringLiteral("RoomR-old"), 0);
        tree.shelf = location(QStringLiteral("Shelf 1"), tree.room);
        tree.bin = location(QStringLiteral("Bin 1"), tree.shelf);
        tree.other = location(QStringLiteral("Room 2"), 0);
        tree.otherShelf = location(QStringLiteral("Shelf 2"), tree.other);
        location(QStringLiteral("Bin 2"), tree.otherShelf);
        return tree;
    }

    int location(const QString& name, int parent)
    {
        owner().executeStatement(
            QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) VALUES (?, ?, ?)"),
            { name, name.left(20), parent > 0 ? QVariant(parent) : QVariant() });
        return owner().executeStatement(QStringLiteral("SELECT MAX(Location_ID) FROM Locations")).valueAt(0, 0).toInt();
    }

    // Each kept name beside its composition from the rows, where they differ; a location without a
    // kept name shows as "(none)".
    QStringList staleNames()
    {
        const auto names = [this](const QString& sql) {
            QMap<int, QString> out;
            const Recordset rows = owner().executeStatement(sql);
            for (int row = 0; row < rows.recordCount(); ++row)
                out.insert(rows.valueAt(row, 0).toInt(), rows.valueAt(row, 1).toString());
            return out;
        };
        const QMap<int, QString> kept
            = names(QStringLiteral("SELECT Location_ID, Location_Name FROM Location_Full_Names"));
        const QMap<int, QString> composed
            = names(QStringLiteral("SELECT Location_ID, Location_Name FROM Full_Name_Locations"));
        QStringList stale;
        for (auto it = composed.cbegin(); it != composed.cend(); ++it)
            if (kept.value(it.key(), QStringLiteral("(none)")) != it.value())
                stale << QStringLiteral("%1 kept as \"%2\", composed \"%3\"")
                             .arg(it.key())
                             .arg(kept.value(it.key(), QStringLiteral("(none)")), it.value());
        return stale;
    }

    // Whether walking up from every location ends at a root.
    bool treeHasNoCycle()
    {
        const Recordset rows
            = owner().executeStatement(QStringLiteral("SELECT Location_ID, Parent_Location_ID FROM Locations"));
        QMap<int, int> parents;
        for (int row = 0; row < rows.recordCount(); ++row)
            parents.insert(rows.valueAt(row, 0).toInt(), rows.valueAt(row, 1).toInt());
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            int current = it.key();
            for (int steps = 0; current > 0; ++steps, current = parents.value(current)) {
                if (steps > parents.size())
                    return false;
            }
        }
        return true;
    }

    // Two clerks' log-ins of their own (made as --add-user makes them) on the server.
    QString clerk(const char* suffix)
    {
        const QString name = m_database->target().databaseName + QLatin1String(suffix);
        m_database->createLogin(name, kPassword);
        return name.toLower();
    }

    void onTheServer();
    void onTheEmbeddedEngine();
};

// The second clerk's unit, in a thread of its own so that it may wait for the first's: it begins
// at the isolation level given, reads the tree (a repeatable-read unit's snapshot is taken there),
// makes its change and ends. What the server said of the change is its outcome.
class SecondUnit {
public:
    SecondUnit(const QString& database, const QString& role, const QString& isolation, const QString& change)
        : m_thread([this, database, role, isolation, change] {
            const PsqlSession session(database, role, kPassword);
            m_pid = session.value(QStringLiteral("SELECT pg_backend_pid()")).toInt();
            session.run(QStringLiteral("BEGIN ISOLATION LEVEL ") + isolation);
            session.value(QStringLiteral("SELECT COUNT(*) FROM Location_Full_Names"));
            m_read = true;
            while (!m_go)
                QThread::msleep(10);
            m_outcome = session.run(change);
            session.run(m_outcome.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
            m_done = true;
        })
    {
    }
    ~SecondUnit()
    {
        m_go = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    SecondUnit(const SecondUnit&) = delete;
    SecondUnit& operator=(const SecondUnit&) = delete;

    bool hasRead() const { return m_read; }
    void go() { m_go = true; }
    int pid() const { return m_pid; }
    bool done() const { return m_done; }
    QString outcome()
    {
        m_thread.join();
        return m_outcome;
    }

private:
    std::atomic<int> m_pid { 0 };
    std::atomic<bool> m_read { false };
    std::atomic<bool> m_go { false };
    std::atomic<bool> m_done { false };
    QString m_outcome;
    std::thread m_thread;
};

void LocationNamesRace::onTheServer()
{
    const QString database = m_database->target().databaseName;
    const QString first = clerk("_first");
    const QString second = clerk("_second");
    const QString serializationFailure = QStringLiteral("could not serialize access due to concurrent update");
    for (const QString& isolation : { QStringLiteral("READ COMMITTED"), QStringLiteral("REPEATABLE READ") }) {
        for (const Overlap& overlap : overlaps()) {
            SCOPED_TRACE(::testing::Message() << overlap.name << " in " << isolation.toStdString());
            owner().executeStatement(QStringLiteral("DELETE FROM Locations"));
            const Tree tree = makeTree();
            // Made before the first clerk's session, the second's unit is ended after it: a failure
            // that leaves the first unit open closes it before the second is waited for.
            SecondUnit secondClerk(database, second, isolation, overlap.second(tree));
            const PsqlSession firstClerk(database, first, kPassword);
            ASSERT_EQ(firstClerk.failure(), QString());
            while (!secondClerk.hasRead())
                QThread::msleep(10);
            ASSERT_EQ(firstClerk.run(QStringLiteral("BEGIN")), QString());
            ASSERT_EQ(firstClerk.run(overlap.first(tree)), QString());
            secondClerk.go();
            // The second change waits for the first unit, or (as before the guard) does not.
            const QString waiting
                = QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND pid = %1").arg(secondClerk.pid());
            for (int polls = 0; !secondClerk.done() && firstClerk.value(waiting) == QLatin1String("0") && polls < 12000;
                 ++polls)
                QThread::msleep(10);
            ASSERT_EQ(firstClerk.run(QStringLiteral("COMMIT")), QString());
            const QString outcome = secondClerk.outcome();
            if (isolation == QLatin1String("READ COMMITTED"))
                EXPECT_EQ(outcome, overlap.refused);
            else
                EXPECT_EQ(outcome, serializationFailure);
            EXPECT_EQ(staleNames(), QStringList());
            EXPECT_TRUE(treeHasNoCycle());
        }
    }
}

// The embedded engine: while the first clerk's unit is open the second cannot write at all; once
// it has ended, the second's change (made on a connection opened, and the tree read, before the
// first change) names from the tree as the first left it.
void LocationNamesRace::onTheEmbeddedEngine()
{
    for (const Overlap& overlap : overlaps()) {
        SCOPED_TRACE(overlap.name);
        owner().executeStatement(QStringLiteral("DELETE FROM Locations"));
        const Tree tree = makeTree();
        auto firstClerk = m_database->connect();
        auto secondClerk = m_database->connect();
        secondClerk->executeStatement(QStringLiteral("SELECT COUNT(*) FROM Location_Full_Names"));
        firstClerk->beginTransaction();
        firstClerk->executeStatement(overlap.first(tree));
        if (&overlap == &overlaps().front()) {
            // The wait for the first unit runs out: nothing of the second's is written meanwhile.
            EXPECT_THROW(secondClerk->executeStatement(overlap.second(tree)), AppError);
        }
        firstClerk->commitTransaction();
        QString outcome;
        try {
            secondClerk->executeStatement(overlap.second(tree));
        } catch (const AppError& error) {
            outcome = error.description();
        }
        EXPECT_TRUE(overlap.refused.isEmpty() ? outcome.isEmpty() : outcome.contains(overlap.refused))
            << outcome.toStdString();
        EXPECT_EQ(staleNames(), QStringList());
        EXPECT_TRUE(treeHasNoCycle());
    }
}

TEST_P(LocationNamesRace, NoKeptNameIsStaleAfterTwoOverlappingChanges)
{
    if (IsSkipped())
        return;
    if (GetParam() == Engine::PostgreSQL)
        onTheServer();
    else
        onTheEmbeddedEngine();
}

INSTANTIATE_TEST_SUITE_P(Engines, LocationNamesRace, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
