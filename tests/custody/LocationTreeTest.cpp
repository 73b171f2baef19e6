// The location tree on both engines: full names through the parents for the pickers, and a cycle
// stored past the windows answered within the walk's depth limit instead of hanging a look-up.

#include "core/AppError.h"
#include "core/Database.h"
#include "core/Recordset.h"
#include "core/TextStarts.h"
#include "custody/LocationProcedures.h"
#include "support/CaseRows.h"
#include "support/TestDatabase.h"

#include <QMap>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

class LocationTree : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        RegisterLocationProcedures();
    }
    static Recordset run(const QString& sql, const std::vector<QVariant>& values = {})
    {
        return DBConnection()->executeStatement(sql, values);
    }
    static int location(const QString& name, const QVariant& parent = QVariant())
    {
        run(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) VALUES (?, ?, ?)"),
            { name, name.left(20), parent });
        return run(QStringLiteral("SELECT MAX(Location_ID) FROM Locations")).valueAt(0, 0).toInt();
    }
    void storeAsBeforeTheRefusal(int child, int parent) { StoreParentPastTheRefusal(owner(), child, parent); }
    // Identity to text, as the location picker lists them.
    static QMap<int, QString> pickerEntries()
    {
        RecordsetRead rows = OpenRecordset(QStringLiteral("EXEC usp_Evd_DropDown_Locations"), false);
        QMap<int, QString> entries;
        for (int row = 0; !rows.failed() && row < rows->recordCount(); ++row)
            entries.insert(rows->valueAt(row, 0).toInt(), rows->valueAt(row, 1).toString());
        return entries;
    }
};

TEST_P(LocationTree, PickerShowsEachLocationOnceThroughItsParents)
{
    if (IsSkipped())
        return;
    const int room = location(QStringLiteral("Room 1"));
    const int shelf = location(QStringLiteral("Shelf 2"), room);
    const int bin = location(QStringLiteral("Bin 3"), shelf);
    const int garage = location(QStringLiteral("Garage"));
    const QMap<int, QString> entries = pickerEntries();
    EXPECT_EQ(entries.value(room), QStringLiteral("Room 1"));
    EXPECT_EQ(entries.value(shelf), QStringLiteral("Room 1 / Shelf 2"));
    EXPECT_EQ(entries.value(bin), QStringLiteral("Room 1 / Shelf 2 / Bin 3"));
    EXPECT_EQ(entries.value(garage), QStringLiteral("Garage"));
    EXPECT_EQ(entries.size(), 4);
    EXPECT_EQ(
        GetSQLValue(QStringLiteral("SELECT Location_Name FROM Full_Name_Locations WHERE Location_ID = %1").arg(bin))
            .value()
            .toString(),
        QStringLiteral("Room 1 / Shelf 2 / Bin 3"));
}

TEST_P(LocationTree, StoredCycleEndsAtTheDepthLimit)
{
    if (IsSkipped())
        return;
    const int first = location(QStringLiteral("A"));
    const int second = location(QStringLiteral("B"), first);
    // A cycle the windows refuse, stored by a statement outside them before the database refused it.
    storeAsBeforeTheRefusal(first, second);
    const QMap<int, QString> entries = pickerEntries();
    ASSERT_EQ(entries.size(), 2);
    // 32 names joined: the walk stopped at its limit with one row per location.
    EXPECT_EQ(entries.value(first).count(QStringLiteral(" / ")), 31);
    EXPECT_TRUE(entries.value(first).endsWith(QStringLiteral("B / A")));
}

// The full names as the whole-tree walk gave them before a location's name was worked out from
// that location up; kept here to compare the two over the same rows (a statement of its own: a
// clerk creates nothing in the database).
const char* const kWholeTreeNames = R"(
WITH RECURSIVE Walk (Location_ID, Parent_Location_ID, Full_Name, Depth) AS (
    SELECT Location_ID, Parent_Location_ID, CAST(Location_Name AS TEXT), 1
    FROM Locations
    UNION ALL
    SELECT w.Location_ID, p.Parent_Location_ID, CAST(p.Location_Name AS TEXT) || ' / ' || w.Full_Name, w.Depth + 1
    FROM Walk w
    JOIN Locations p ON p.Location_ID = w.Parent_Location_ID
    WHERE w.Depth < 32
)
SELECT Location_ID AS Location_ID, Full_Name AS Location_Name
FROM Walk w
WHERE w.Parent_Location_ID IS NULL
   OR w.Depth = 32
   OR NOT EXISTS (SELECT 1 FROM Locations p WHERE p.Location_ID = w.Parent_Location_ID)
ORDER BY 1)";

TEST_P(LocationTree, FullNamesAreThoseOfTheWholeTreeWalk)
{
    if (IsSkipped())
        return;
    // Rooms, shelves and bins; a chain six deep; a cycle of two and a location its own parent, stored past the
    // windows; on SQLite (whose foreign keys a hand-made file may lack) a parent that is gone.
    QList<int> rooms;
    for (int r = 1; r <= 3; ++r) {
        const int room = location(QStringLiteral("Room %1").arg(r));
        rooms << room;
        for (int s = 1; s <= 3; ++s) {
            const int shelf = location(QStringLiteral("Shelf %1.%2").arg(r).arg(s), room);
            for (int b = 1; b <= 2; ++b)
                location(QStringLiteral("Bin %1.%2.%3").arg(r).arg(s).arg(b), shelf);
        }
    }
    // Deeper than a room, a shelf, a bin and what lies in it: named by the walk, not the joins.
    for (int depth = 1, above = 0; depth <= 6; ++depth)
        above = location(QStringLiteral("Deep %1").arg(depth), above > 0 ? QVariant(above) : QVariant());
    const int first = location(QStringLiteral("A"));
    const int second = location(QStringLiteral("B"), first);
    location(QStringLiteral("Under B"), second);
    storeAsBeforeTheRefusal(first, second);
    const int own = location(QStringLiteral("Own parent"));
    storeAsBeforeTheRefusal(own, own);
    if (GetParam() == Engine::SQLite) {
        run(QStringLiteral("PRAGMA foreign_keys = OFF"));
        location(QStringLiteral("Orphan"), 9999);
        run(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    auto rowsOf = [](const QString& sql) {
        const Recordset rows = run(sql);
        QStringList out;
        for (int row = 0; row < rows.recordCount(); ++row)
            out << rows.valueAt(row, 0).toString() + QLatin1Char('|') + rows.valueAt(row, 1).toString();
        return out;
    };
    const QStringList expected = rowsOf(QString::fromLatin1(kWholeTreeNames));
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT Location_ID, Location_Name FROM Full_Name_Locations ORDER BY 1")), expected);
    EXPECT_EQ(expected.size(), 3 * (1 + 3 * 3) + 6 + 4 + (GetParam() == Engine::SQLite ? 1 : 0));
    // One location at a time, as a scanned code or a picker's row reads it.
    for (const QString& row : expected) {
        const QString identity = row.section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(
            rowsOf(QStringLiteral("SELECT Location_ID, Location_Name FROM Full_Name_Locations WHERE Location_ID = ")
                + identity),
            QStringList { row });
    }
}

// The full names the list reads follow the tree as it changes: a location added under another, a
// room renamed (in its letters' case alone too) with everything under it, a shelf moved to another
// room with its bins; each time the list is the view's names. A move under its own bin is refused
// by the database, whoever sends it, and leaves the list as it was.
TEST_P(LocationTree, TheListFollowsRenamesAndMovesOfEveryLocationAbove)
{
    if (IsSkipped())
        return;
    const int room = location(QStringLiteral("Room 1"));
    const int other = location(QStringLiteral("Room 2"));
    const int shelf = location(QStringLiteral("Shelf 1"), room);
    const int bin = location(QStringLiteral("Bin 1"), shelf);
    const auto listed = [] {
        QStringList out;
        const Recordset rows = DBConnection()->execute(QStringLiteral("EXEC usp_Evd_DropDown_Locations"));
        for (int row = 0; row < rows.recordCount(); ++row)
            out << rows.valueAt(row, 0).toString() + QLatin1Char('|') + rows.valueAt(row, 1).toString();
        return out;
    };
    const auto viewed = [] {
        QStringList out;
        const Recordset rows = run(QStringLiteral("SELECT Location_ID, Location_Name FROM Full_Name_Locations"));
        for (int row = 0; row < rows.recordCount(); ++row)
            out << rows.valueAt(row, 0).toString() + QLatin1Char('|') + rows.valueAt(row, 1).toString();
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            return FoldedText(a.section(QLatin1Char('|'), 1)) < FoldedText(b.section(QLatin1Char('|'), 1));
        });
        return out;
    };
    const std::function<void()> changes[] = {
        [&] { location(QStringLiteral("Box 1"), bin); },
        [&] { run(QStringLiteral("UPDATE Locations SET Location_Name = 'Vault' WHERE Location_ID = ?"), { room }); },
        [&] { run(QStringLiteral("UPDATE Locations SET Location_Name = 'VAULT' WHERE Location_ID = ?"), { room }); },
        [&] {
            run(QStringLiteral("UPDATE Locations SET Parent_Location_ID = ? WHERE Location_ID = ?"), { other, shelf });
        },
        [&] {
            try {
                run(QStringLiteral("UPDATE Locations SET Parent_Location_ID = ? WHERE Location_ID = ?"),
                    { bin, other });
                ADD_FAILURE() << "a move under its own bin was stored";
            } catch (const AppError& error) {
                EXPECT_TRUE(error.description().contains(
                    QStringLiteral("Parent Location cannot be the location itself or one of its sublocations.")))
                    << error.description().toStdString();
            }
        },
    };
    for (size_t step = 0; step < std::size(changes); ++step) {
        SCOPED_TRACE(::testing::Message() << "change " << step + 1);
        changes[step]();
        EXPECT_EQ(listed(), viewed());
    }
    const QMap<int, QString> entries = pickerEntries();
    EXPECT_EQ(entries.value(room), QStringLiteral("VAULT"));
    EXPECT_EQ(entries.value(bin), QStringLiteral("Room 2 / Shelf 1 / Bin 1"));
    EXPECT_EQ(entries.size(), 5);
}

// The database refuses a parent that would close the tree on itself, whatever sends it: the
// location itself, a child, a grandchild; a move elsewhere in the tree is stored.
TEST_P(LocationTree, TheDatabaseRefusesAParentBelowTheLocation)
{
    if (IsSkipped())
        return;
    const int room = location(QStringLiteral("Room 1"));
    const int shelf = location(QStringLiteral("Shelf 1"), room);
    const int bin = location(QStringLiteral("Bin 1"), shelf);
    const int other = location(QStringLiteral("Room 2"));
    const struct {
        int location;
        int parent;
        bool refused;
    } moves[] = { { room, room, true }, { room, shelf, true }, { room, bin, true }, { shelf, bin, true },
        { room, other, false }, { other, bin, true } };
    for (const auto& move : moves) {
        SCOPED_TRACE(::testing::Message() << move.location << " under " << move.parent);
        QString refusal;
        try {
            run(QStringLiteral("UPDATE Locations SET Parent_Location_ID = ? WHERE Location_ID = ?"),
                { move.parent, move.location });
        } catch (const AppError& error) {
            refusal = error.description();
        }
        EXPECT_EQ(refusal.contains(
                      QStringLiteral("Parent Location cannot be the location itself or one of its sublocations.")),
            move.refused)
            << refusal.toStdString();
    }
    EXPECT_EQ(pickerEntries().value(bin), QStringLiteral("Room 2 / Room 1 / Shelf 1 / Bin 1"));
}

// A picker's page of locations walks the tree from the locations its typed text names, a page at a
// time: the same full names, in the same order, as those of the whole list that start with the text.
TEST_P(LocationTree, TypedStartsWalkTheTreeAPageAtATime)
{
    if (IsSkipped())
        return;
    for (int r = 1; r <= 2; ++r) {
        const int room = location(QStringLiteral("Room %1").arg(r));
        for (int s = 1; s <= 3; ++s) {
            const int shelf = location(QStringLiteral("Shelf %1.%2").arg(r).arg(s), room);
            for (int b = 1; b <= 2; ++b)
                location(QStringLiteral("Bin %1.%2.%3").arg(r).arg(s).arg(b), shelf);
        }
    }
    location(QStringLiteral("Room 1 Annex"));
    location(QStringLiteral("Bin 4,5"));
    const auto texts = [](const Recordset& rows) {
        QStringList out;
        for (int row = 0; row < rows.recordCount(); ++row)
            out << rows.valueAt(row, 1).toString();
        return out;
    };
    const QStringList all = texts(DBConnection()->execute(QStringLiteral("EXEC usp_Evd_DropDown_Locations")));
    ASSERT_EQ(all.size(), 2 * (1 + 3 * 3) + 2);
    const struct {
        const char* typed; // null: nothing typed
        bool whole;
    } lookups[]
        = { { nullptr, false }, { "R", false }, { "room 1", false }, { "Room 1 ", false }, { "Room 1 /", false },
              { "Room 1 / ", false }, { "ROOM 1 / SHELF 1.2", false }, { "Room 2 / Shelf 2.3 / Bin", false },
              { "Room 2 / Shelf 2.3 / Bin 2.3.1", true }, { "Room 2 / Shelf 2.3", true }, { "Room 2 / Shelf", true },
              { "Bin 4,", false }, { "Bin", false }, { "Room 9", false }, { "Room 1 / Nothing / Bin", false } };
    for (const auto& lookup : lookups) {
        const QString typed = lookup.typed ? QString::fromUtf8(lookup.typed) : QString();
        QStringList expected;
        for (const QString& name : all)
            if (!lookup.typed
                || (lookup.whole ? name.compare(typed, Qt::CaseInsensitive) == 0
                                 : name.startsWith(typed, Qt::CaseInsensitive)))
                expected << name;
        for (const int page : { 3, 50 }) {
            SCOPED_TRACE(::testing::Message() << (lookup.typed ? lookup.typed : "(nothing)") << " page " << page);
            QString call = QStringLiteral("EXEC usp_Evd_DropDown_Locations @Page_Rows = %1").arg(page);
            if (lookup.typed)
                call += QStringLiteral(", @Starts_With = '%1'").arg(typed);
            if (lookup.whole)
                call += QStringLiteral(", @Whole = 1");
            EXPECT_EQ(texts(DBConnection()->execute(call)), expected.mid(0, page));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LocationTree, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(LocationTree);

} // namespace
