// The item reports' procedures select an item's actions by index rather than through the view of
// every action in the room. Over the same generated room, bad rows included (an action whose batch
// was deleted, an item whose case is gone, a location whose parent is gone, a location cycle), each
// procedure must give exactly the rows and columns of the view-based form it replaced, in the same
// order, for every item; the weights and their units are the procedures' own new columns.

#include "core/Connection.h"
#include "core/Database.h"
#include "core/ProcedureCatalogue.h"
#include "core/Recordset.h"
#include "support/CaseRows.h"
#include "support/TestDatabase.h"
#include "support/ViewFormReports.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// NULL is shown as <null> so it never equals an empty string; other values compare by their text,
// so each cell matches only when both sides read alike.
QString cell(const Recordset& rows, int row, int column)
{
    return rows.isNullAt(row, column) ? QStringLiteral("<null>") : rows.valueAt(row, column).toString();
}

class CustodyReportRows : public DatabaseTest {
protected:
    // Values are bound to the statement's placeholders in the order given.
    Recordset run(const QString& sql, const std::vector<QVariant>& values = {})
    {
        return DBConnection()->executeStatement(sql, values);
    }
    // The first column of a single-row result, or 0 for any other row count, so it also reads one
    // value from a plain SELECT.
    int insert(const QString& sql, const std::vector<QVariant>& values = {})
    {
        const Recordset rows = run(sql, values);
        return rows.recordCount() == 1 ? rows.valueAt(0, 0).toInt() : 0;
    }
    // Foreign keys off while the bad rows are made, as an old import or a hand edit left them.
    void allowDanglingRows(bool allow)
    {
        if (GetParam() == Engine::SQLite)
            run(allow ? QStringLiteral("PRAGMA foreign_keys = OFF") : QStringLiteral("PRAGMA foreign_keys = ON"));
        else
            run(allow ? QStringLiteral("SET session_replication_role = replica")
                      : QStringLiteral("SET session_replication_role = DEFAULT"));
    }

    // A small room with every way an action can concern an item, and the bad rows.
    void generateRoom()
    {
        // A fixed seed draws the same room on every run, so a failure repeats.
        std::mt19937 random(20240308);
        const auto pick = [&random](const std::vector<int>& from) {
            // Draws a uniform index into a list that must not be empty.
            return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
        };
        const CaseClasses classes = InsertCaseClasses();
        std::vector<int> employees { classes.employee };
        for (int i = 2; i <= 5; ++i)
            employees.push_back(InsertEmployee(QStringLiteral("P-%1").arg(i)));
        // The weight unit type's identity; both units below are of that type, so transfers carry
        // weights in grams or pounds.
        const int weight = insert(QStringLiteral("SELECT Unit_Type_ID FROM Unit_Types WHERE Unit_Type_Code = 'W'"));
        const std::vector<int> units {
            insert(
                QStringLiteral(
                    "INSERT INTO Units (Unit_Type_ID, Unit_Name, Unit_Code) VALUES (?, 'Gram', 'g') RETURNING Unit_ID"),
                { weight }),
            insert(QStringLiteral("INSERT INTO Units (Unit_Type_ID, Unit_Name, Unit_Code) VALUES (?, 'Pound', 'lb') "
                                  "RETURNING Unit_ID"),
                { weight }),
        };
        // A tree three deep, a pair of locations that are each other's parent, and one whose
        // parent will be deleted.
        const auto location = [&](const QString& name, const QVariant& parent) {
            // The code is the first 20 characters of the name, so "Shelf 1 Narcotics Overflow"
            // gets the code "Shelf 1 Narcotics Ov".
            return insert(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                                         "VALUES (?, ?, ?) RETURNING Location_ID"),
                { name, name.left(20), parent });
        };
        // The room, three shelves and two bins per shelf give ten locations, indexed in creation
        // order.
        const int room = location(QStringLiteral("Evidence Room"), QVariant());
        std::vector<int> locations { room };
        for (int shelf = 1; shelf <= 3; ++shelf) {
            const int shelfID = location(QStringLiteral("Shelf %1 Narcotics Overflow").arg(shelf), room);
            locations.push_back(shelfID);
            for (int bin = 1; bin <= 2; ++bin)
                locations.push_back(location(QStringLiteral("Bin %1.%2").arg(shelf).arg(bin), shelfID));
        }
        const int looped = location(QStringLiteral("Loop A"), QVariant());
        const int loopedBack = location(QStringLiteral("Loop B"), looped);
        // Making Loop B the parent of Loop A closes a two-location cycle.
        StoreParentPastTheRefusal(*DBConnection(), looped, loopedBack);
        // Only Loop A and the Annex Cage join the drawable locations; Loop B and the Old Annex are
        // never drawn.
        locations.push_back(looped);
        const int orphanParent = location(QStringLiteral("Old Annex"), QVariant());
        const int orphan = location(QStringLiteral("Annex Cage"), orphanParent);
        locations.push_back(orphan);

        std::vector<int> cases;
        std::vector<int> items;
        // Six cases of three items each give 18 items, listed case by case.
        for (int c = 1; c <= 6; ++c) {
            cases.push_back(InsertCase(classes, QStringLiteral("CN-%1").arg(c)));
            for (int i = 1; i <= 3; ++i)
                items.push_back(InsertItem(cases.back(), QStringLiteral("IN-%1-%2").arg(c).arg(i)));
        }
        const int batchType = insert(QStringLiteral("SELECT MIN(Batch_Type_ID) FROM Batch_Types"));
        std::vector<int> batches;
        for (int b = 1; b <= 4; ++b)
            batches.push_back(
                insert(QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, "
                                      "Batch_Type_ID) VALUES (?, '2024-03-08 09:00:00', ?, ?) RETURNING Batch_ID"),
                    { QStringLiteral("BOX-%1").arg(b), classes.employee, batchType }));
        // Each batch holds two items and a case; an item can be in a batch both itself and
        // through its case.
        for (int batch : batches) {
            for (int k = 0; k < 2; ++k)
                insert(
                    QStringLiteral("INSERT INTO Batch_Items (Batch_ID, Item_ID) VALUES (?, ?) RETURNING Batch_Item_ID"),
                    { batch, pick(items) });
            insert(QStringLiteral("INSERT INTO Batch_Items (Batch_ID, Case_ID) VALUES (?, ?) RETURNING Batch_Item_ID"),
                { batch, pick(cases) });
        }
        // Present and past names are the same; the code is the first ten characters, so
        // Transferred gets Transferre.
        const auto actionType = [&](const QString& past, const QString& table) {
            return insert(
                QStringLiteral(
                    "INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
                    "Item_Action_Type_Code, Item_Action_Time_ID, Related_DB_Table_ID) "
                    "SELECT ?, ?, ?, (SELECT MIN(Item_Action_Time_ID) FROM Item_Action_Times), "
                    "(SELECT DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = ?) RETURNING Item_Action_Type_ID"),
                { past, past, past.left(10), table });
        };
        const int store = actionType(QStringLiteral("Stored"), QStringLiteral("Item_Locations"));
        const int transfer = actionType(QStringLiteral("Transferred"), QStringLiteral("Item_Transfers"));
        const int photograph = actionType(QStringLiteral("Photographed"), QString());
        std::uniform_int_distribution<int> subjectKind(0, 2);
        std::uniform_int_distribution<int> day(1, 9); // few days, so equal times are common
        // Each of the 150 actions names only one subject, an item, a case or a batch, by the drawn
        // kind; the others stay NULL.
        for (int n = 0; n < 150; ++n) {
            const int kind = subjectKind(random);
            const int type = pick({ store, transfer, photograph });
            // The hour is 10, 11 or 12 from n modulo 3, so n = 4 gives hour 11 on the drawn day.
            const QString when = QStringLiteral("2024-03-0%1 1%2:00:00").arg(day(random)).arg(n % 3);
            const int action
                = insert(QStringLiteral("INSERT INTO Item_Actions (Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID, "
                                        "Performed_By_Employee_ID, Item_Action_Date_Time, Item_Action_Description) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING Item_Action_ID"),
                    { kind == 0 ? QVariant(pick(items)) : QVariant(), kind == 1 ? QVariant(pick(cases)) : QVariant(),
                        kind == 2 ? QVariant(pick(batches)) : QVariant(), type, pick(employees), when,
                        QStringLiteral("action %1").arg(n) });
            // A few transfers also carry a stored location, as a hand edit could leave them.
            if (type == store || (type == transfer && n % 7 == 0))
                insert(QStringLiteral("INSERT INTO Item_Locations (Item_Action_ID, Location_ID) VALUES (?, ?) "
                                      "RETURNING Item_Location_ID"),
                    { action, pick(locations) });
            // The from-employee is NULL when n is a multiple of 5, and weights are left out when n
            // is a multiple of 4; otherwise weight in is weight out minus 0.25, each with its own
            // drawn unit.
            if (type == transfer) {
                const bool weighed = n % 4 != 0;
                insert(QStringLiteral("INSERT INTO Item_Transfers (Item_Action_ID, From_Location_ID, To_Location_ID, "
                                      "From_Employee_ID, "
                                      "To_Employee_ID, Item_Weight_Out, Item_Weight_Out_Unit_ID, Item_Weight_In, "
                                      "Item_Weight_In_Unit_ID) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING Item_Transfer_ID"),
                    { action, pick(locations), pick(locations), n % 5 == 0 ? QVariant() : QVariant(pick(employees)),
                        pick(employees), weighed ? QVariant(12.5 + n) : QVariant(),
                        weighed ? QVariant(pick(units)) : QVariant(), weighed ? QVariant(12.25 + n) : QVariant(),
                        weighed ? QVariant(pick(units)) : QVariant() });
            }
        }
        // The deletes below need the checks off; they are turned back on straight after.
        allowDanglingRows(true);
        // A batch deleted under its actions and memberships, a case deleted under its items, a
        // parent location deleted under its child, a bin deleted under the actions naming it.
        run(QStringLiteral("DELETE FROM Batches WHERE Batch_ID = ?"), { batches.front() });
        run(QStringLiteral("DELETE FROM Cases WHERE Case_ID = ?"), { cases.back() });
        run(QStringLiteral("DELETE FROM Locations WHERE Location_ID = ?"), { orphanParent });
        // Index 2 is Bin 1.1: the room is 0 and Shelf 1 is 1.
        run(QStringLiteral("DELETE FROM Locations WHERE Location_ID = ?"), { locations[2] }); // the first bin
        allowDanglingRows(false);
        m_items = items;
        // An identity past the last item, so the reports are also compared for an item that has no
        // row.
        m_items.push_back(items.back() + 1000); // no such item
        m_deletedBatch = batches.front();
    }

    std::vector<int> m_items;
    int m_deletedBatch = 0;
};

TEST_P(CustodyReportRows, TheProceduresGiveTheViewFormsRowsForEveryItem)
{
    // The room is built inside the test so a failed assertion in it stops the test below.
    generateRoom();
    ASSERT_FALSE(HasFailure());
    const int actionsOfTheDeletedBatch
        = run(QStringLiteral("SELECT COUNT(*) FROM Item_Actions WHERE Batch_ID = ?"), { m_deletedBatch })
              .valueAt(0, 0)
              .toInt();
    // Without an action on the deleted batch the room would not exercise that dangling case, since
    // the draws decide it.
    ASSERT_GT(actionsOfTheDeletedBatch, 0) << "the generated room lacks an action of a deleted batch";
    const struct {
        const char* procedure;
        const char* viewForm;
    } reports[] = {
        { "usp_Evd_Rep_Item_Chain_Of_Custody", kViewChainOfCustody },
        { "usp_Evd_Rep_Item_History", kViewItemHistory },
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.procedure);
        int rowsCompared = 0;
        int weighedRows = 0;
        for (int item : m_items) {
            SCOPED_TRACE(item);
            // The view-based form is the reference: its rows, columns and order are what the
            // procedure must reproduce.
            const Recordset expected = run(QString::fromLatin1(report.viewForm), { item });
            const Recordset actual = DBConnection()->execute(
                QStringLiteral("EXEC %1 @Item_ID = %2").arg(QLatin1String(report.procedure)).arg(item));
            // Rows are compared by position, so equal counts come first and a difference stops
            // that item's comparison.
            ASSERT_EQ(actual.recordCount(), expected.recordCount());
            for (int column = 0; column < expected.fieldCount(); ++column) {
                const QString name = expected.fieldName(column);
                // Each column of the reference must sit at the same position in the procedure's
                // result.
                ASSERT_EQ(actual.fieldName(column), name) << "the old columns keep their places";
                EXPECT_EQ(actual.fieldType(column), expected.fieldType(column)) << name.toStdString();
                for (int row = 0; row < expected.recordCount(); ++row)
                    ASSERT_EQ(cell(actual, row, column), cell(expected, row, column))
                        << name.toStdString() << " of row " << row;
            }
            // The new columns follow the old ones: each weight with its unit, or neither.
            const QStringList added { QStringLiteral("Weight_Out"), QStringLiteral("Weight_Out_Unit"),
                QStringLiteral("Weight_In"), QStringLiteral("Weight_In_Unit") };
            // Exactly four columns follow the reference ones, in the order named.
            ASSERT_EQ(actual.fieldCount(), expected.fieldCount() + added.size());
            for (int k = 0; k < added.size(); ++k)
                EXPECT_EQ(actual.fieldName(expected.fieldCount() + k), added.at(k));
            for (int row = 0; row < actual.recordCount(); ++row) {
                const int out = actual.fieldIndex(QStringLiteral("Weight_Out"));
                const int in = actual.fieldIndex(QStringLiteral("Weight_In"));
                // Each weight's unit is the next column, as the name check above fixes; weight and
                // unit are both NULL or both set.
                EXPECT_EQ(actual.isNullAt(row, out), actual.isNullAt(row, out + 1));
                EXPECT_EQ(actual.isNullAt(row, in), actual.isNullAt(row, in + 1));
                if (!actual.isNullAt(row, out)) {
                    ++weighedRows;
                    // Generation set weight in to weight out minus 0.25, so any other difference
                    // means the columns were mixed up.
                    EXPECT_DOUBLE_EQ(actual.valueAt(row, in).toDouble(), actual.valueAt(row, out).toDouble() - 0.25);
                    EXPECT_TRUE(QStringList({ QStringLiteral("g"), QStringLiteral("lb") })
                                    .contains(cell(actual, row, out + 1)));
                }
            }
            rowsCompared += expected.recordCount();
        }
        // The total for one report over every item must pass 150, enough rows to make the
        // comparison meaningful.
        EXPECT_GT(rowsCompared, 150) << "the generated room gives the reports too little to compare";
        EXPECT_GT(weighedRows, 0);
    }
}

// A1 has its own action, CASE-A's, and those of X, Y and Z; Z names it three times yet gives one
// row. A2 reaches Y and Z only through CASE-A.
TEST_P(CustodyReportRows, EveryWayAnActionConcernsAnItemIsReportedOnceAndNoOtherAction)
{
    // Cases A (items A1, A2) and B (item B1), item C1 of case C without actions; batch X holds A1,
    // Y holds case A, Z holds A1 twice and case A too, W holds B1.
    const CaseClasses classes = InsertCaseClasses();
    const int caseA = InsertCase(classes, QStringLiteral("CN-A"));
    const int caseB = InsertCase(classes, QStringLiteral("CN-B"));
    const int a1 = InsertItem(caseA, QStringLiteral("A1"));
    const int a2 = InsertItem(caseA, QStringLiteral("A2"));
    const int b1 = InsertItem(caseB, QStringLiteral("B1"));
    const int c1 = InsertItem(InsertCase(classes, QStringLiteral("CN-C")), QStringLiteral("C1"));
    const int batchType = insert(QStringLiteral("SELECT MIN(Batch_Type_ID) FROM Batch_Types"));
    std::map<char, int> batches;
    for (const char name : { 'X', 'Y', 'Z', 'W' })
        batches[name]
            = insert(QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, "
                                    "Batch_Type_ID) VALUES (?, '2024-03-08 09:00:00', ?, ?) RETURNING Batch_ID"),
                { QString(QLatin1Char(name)), classes.employee, batchType });
    const struct {
        char batch;
        const char* column;
        int member;
    } memberships[] = { { 'X', "Item_ID", a1 }, { 'Y', "Case_ID", caseA }, { 'Z', "Item_ID", a1 },
        { 'Z', "Item_ID", a1 }, { 'Z', "Case_ID", caseA }, { 'W', "Item_ID", b1 } };
    for (const auto& m : memberships)
        insert(QStringLiteral("INSERT INTO Batch_Items (Batch_ID, %1) VALUES (?, ?) RETURNING Batch_Item_ID")
                   .arg(QLatin1String(m.column)),
            { batches[m.batch], m.member });
    // The action type has no related table, so the actions carry no transfer or location rows.
    const int type = insert(
        QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
                       "Item_Action_Type_Code, Item_Action_Time_ID) SELECT 'Look', 'Looked at', 'LOOK', "
                       "MIN(Item_Action_Time_ID) FROM Item_Action_Times RETURNING Item_Action_Type_ID"));
    // One action on each subject, a day apart in this order.
    const struct {
        const char* column;
        int subject;
    } actions[] = { { "Item_ID", a1 }, { "Item_ID", a2 }, { "Item_ID", b1 }, { "Case_ID", caseA }, { "Case_ID", caseB },
        { "Batch_ID", batches['X'] }, { "Batch_ID", batches['Y'] }, { "Batch_ID", batches['Z'] },
        { "Batch_ID", batches['W'] } };
    // Days increase by one per action, padded to two digits, so the expected order of Applied_To
    // follows the order of this list.
    int day = 1;
    for (const auto& action : actions)
        insert(
            QStringLiteral(
                "INSERT INTO Item_Actions (%1, Item_Action_Type_ID, Performed_By_Employee_ID, Item_Action_Date_Time) "
                "VALUES (?, ?, ?, ?) RETURNING Item_Action_ID")
                .arg(QLatin1String(action.column)),
            { action.subject, type, classes.employee,
                QStringLiteral("2024-04-%1 10:00:00").arg(day++, 2, 10, QLatin1Char('0')) });

    const struct {
        const char* item;
        int id;
        QStringList appliedTo;
    } expected[] = {
        { "A1", a1,
            { QStringLiteral("Item"), QStringLiteral("Case"), QStringLiteral("Batch X"), QStringLiteral("Batch Y"),
                QStringLiteral("Batch Z") } },
        { "A2", a2,
            { QStringLiteral("Item"), QStringLiteral("Case"), QStringLiteral("Batch Y"), QStringLiteral("Batch Z") } },
        { "B1", b1, { QStringLiteral("Item"), QStringLiteral("Case"), QStringLiteral("Batch W") } },
        { "C1 (no actions: one row naming it)", c1, { QStringLiteral("<null>") } },
    };
    // Both reports must give the same rows for each item.
    for (const char* procedure : { "usp_Evd_Rep_Item_Chain_Of_Custody", "usp_Evd_Rep_Item_History" }) {
        for (const auto& item : expected) {
            SCOPED_TRACE(std::string(procedure) + " of " + item.item);
            const Recordset rows = DBConnection()->execute(
                QStringLiteral("EXEC %1 @Item_ID = %2").arg(QLatin1String(procedure)).arg(item.id));
            QStringList appliedTo;
            for (int row = 0; row < rows.recordCount(); ++row)
                appliedTo << cell(rows, row, rows.fieldIndex(QStringLiteral("Applied_To")));
            EXPECT_EQ(appliedTo, item.appliedTo);
        }
    }
}

TEST_P(CustodyReportRows, OnSQLiteTheReportsLookUpAnItemsActionsWhateverTheStatistics)
{
    // The statistics a full ANALYZE left in a room of 3,000,000 actions where 97 % name no batch
    // (and most batch memberships no case): with them the batch actions were found by a scan of
    // the whole batch index. Every action, membership, transfer and stored location must still be
    // looked up by its index (SEARCH), never scanned.
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "the server's plans follow its own statistics, which a test cannot set";
    generateRoom();
    ASSERT_FALSE(HasFailure());
    // ANALYZE fills sqlite_stat1 from the room; the rows for the listed indexes are then replaced.
    run(QStringLiteral("ANALYZE"));
    const struct {
        const char* index;
        const char* stat;
    } statistics[] = {
        { "Item_Actions_Batch_ID", "3000000 19868" },
        { "Item_Actions_Case_ID", "3000000 1500" },
        { "Item_Actions_Item_ID", "3000000 3" },
        { "Batch_Items_Item_ID", "50000 12" },
        { "Batch_Items_Case_ID", "50000 25000" },
    };
    for (const auto& statistic : statistics) {
        run(QStringLiteral("DELETE FROM sqlite_stat1 WHERE idx = ?"), { QLatin1String(statistic.index) });
        // The table is the first two underscore parts of the index name, so Item_Actions_Batch_ID
        // belongs to Item_Actions and Batch_Items_Case_ID to Batch_Items.
        run(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)"),
            { QString::fromLatin1(statistic.index).section(QLatin1Char('_'), 0, 1), QLatin1String(statistic.index),
                QLatin1String(statistic.stat) });
    }
    run(QStringLiteral("ANALYZE sqlite_master")); // the statistics read again
    for (const char* name : { "usp_Evd_Rep_Item_Chain_Of_Custody", "usp_Evd_Rep_Item_History" }) {
        SCOPED_TRACE(name);
        const Procedure* procedure = ProcedureCatalogue::instance().find(QLatin1String(name));
        ASSERT_NE(procedure, nullptr);
        const std::vector<QVariant> item { m_items.front() };
        // On SQLite the procedure must resolve to a single statement for one item.
        const std::vector<const ProcedureStatement*> statements = procedure->statementsFor(Engine::SQLite, item);
        ASSERT_EQ(statements.size(), 1u);
        // Every placeholder of that statement is bound to the same item identity.
        const std::vector<QVariant> values(statements.front()->parameterOrder.size(), item.front());
        // The last column of each plan row is the step's text, such as SEARCH or SCAN with its
        // table alias.
        const Recordset plan = run(QStringLiteral("EXPLAIN QUERY PLAN ") + statements.front()->sql, values);
        QStringList steps;
        for (int row = 0; row < plan.recordCount(); ++row)
            steps << plan.valueAt(row, plan.fieldCount() - 1).toString();
        // The aliases of the large tables in the views and the procedure.
        for (const char* table : { "a", "bi", "tr", "loc" }) {
            for (const QString& step : steps)
                EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN %1").arg(QLatin1String(table))))
                    << step.toStdString();
        }
        // The batch actions must be reached through the Batch_ID index of Item_Actions, the lookup
        // these statistics disturbed.
        EXPECT_TRUE(steps.contains(QStringLiteral("SEARCH a USING INDEX Item_Actions_Batch_ID (Batch_ID=?)")))
            << steps.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(CustodyReportRows, ProgramSessionsOnTheServerNeverCompileQueries)
{
    // Compiling a report's plan cost the server most of its time; a clerk's session runs without.
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine compiles nothing";
    // A separate password log-in is created so the setting is read in a session the program opens
    // for a clerk.
    m_database->createLogin(QStringLiteral("custody_clerk"), QStringLiteral("Clerk-Pass-1"));
    Credentials clerk;
    clerk.trusted = false;
    clerk.userName = QStringLiteral("custody_clerk");
    clerk.password = QStringLiteral("Clerk-Pass-1");
    const std::unique_ptr<DatabaseConnection> session = m_database->connect(clerk);
    // A null session means the log-in failed, and nothing below can be checked.
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->executeStatement(QStringLiteral("SELECT current_setting('jit')")).valueAt(0, 0).toString(),
        QStringLiteral("off"));
    // The fixture's own connection must have compilation off as well.
    EXPECT_EQ(run(QStringLiteral("SELECT current_setting('jit')")).valueAt(0, 0).toString(), QStringLiteral("off"));
}

// Each test runs once for each engine that TestEngines lists; the engine checks above skip the
// tests that apply to only one.
INSTANTIATE_TEST_SUITE_P(Engines, CustodyReportRows, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
