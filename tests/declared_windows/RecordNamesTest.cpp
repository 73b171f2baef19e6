// A record another user changed while a clerk had it open is named to the clerk as the clerk knows
// it: a location by its name, a case by its number, a person by last and first name, and so on;
// never by an identity the clerk has never seen.

#include "../reference_tables/ReferenceFixture.h"

#include "cases/CaseWindows.h"
#include "cases/PeopleWindows.h"
#include "core/Connection.h"
#include "custody/CustodyWindows.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "form_framework/zInfo.h"
#include "support/CaseRows.h"
#include "support/PromptRecorder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Adds the people, case and custody windows to the registry, so each window named in the test
// below can be opened.
class RecordNames : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // Registration is skipped when the base setup skipped or failed, since the test body will
        // not run.
        if (IsSkipped() || HasFailure())
            return;
        RegisterPeopleForms();
        RegisterCaseWindows();
        RegisterCustodyWindows();
    }
};

TEST_P(RecordNames, ARecordChangedByAnotherUserIsNamedAsTheClerkKnowsIt)
{
    // The case classes give the case and batch rows what they need; the batch takes its creator
    // from classes.employee.
    const CaseClasses classes = InsertCaseClasses();
    const int person = insert(
        QStringLiteral("INSERT INTO People (First_Name, Last_Name) VALUES ('Ann', 'Lee') RETURNING Person_ID"));
    const int category = insert(QStringLiteral("INSERT INTO Employee_Categories (Employee_Category_Name, "
                                               "Employee_Category_Code) VALUES ('Officer', 'OF') "
                                               "RETURNING Employee_Category_ID"));
    // One entry per window: how to make its row, what another user changes meanwhile, which field
    // the clerk edits, and how the record must be named.
    const struct {
        const char* window;
        std::function<int()> row;
        const char* other; // what another user changes meanwhile (%1: the identity)
        const char* field; // what the clerk changes
        const char* named;
    } cases[] = {
        { "frmLocation",
            [&] {
                return insert(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Shelf', "
                                             "'S') RETURNING Location_ID"));
            },
            "UPDATE Locations SET Location_Name = 'Top Shelf' WHERE Location_ID = %1", "ztxtCode", "Location <Shelf>" },
        { "frmCase", [&] { return InsertCase(classes, QStringLiteral("2024-77")); },
            "UPDATE Cases SET Case_Number = '2024-78' WHERE Case_ID = %1", "ztxtCaseNumber", "Case <2024-77>" },
        { "frmPerson", [&] { return person; }, "UPDATE People SET Nickname = 'Annie' WHERE Person_ID = %1",
            "ztxtName(1)", "Person <Lee, Ann>" },
        { "frmEmployee",
            [&] {
                return insert(QStringLiteral("INSERT INTO Employees (Person_ID, Employee_Category_ID, Payroll_Number) "
                                             "VALUES (%1, %2, 'P-7') RETURNING Employee_ID")
                                  .arg(person)
                                  .arg(category));
            },
            "UPDATE Employees SET Title = 'Sergeant' WHERE Employee_ID = %1", "ztxtBadgeNumber", "Employee <P-7>" },
        { "frmBatch",
            [&] {
                return insert(QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, "
                                             "Created_By_Employee_ID, Batch_Type_ID) SELECT 'BOX-9', "
                                             "'2024-03-08 09:00:00', %1, Batch_Type_ID FROM Batch_Types "
                                             "WHERE Batch_Type_Code = 'BOX' RETURNING Batch_ID")
                                  .arg(classes.employee));
            },
            "UPDATE Batches SET Batch_Number = 'BOX-10' WHERE Batch_ID = %1", "ztxtBatchNumber", "Batch <BOX-9>" },
        { "frmUnit",
            [&] {
                return insert(QStringLiteral("INSERT INTO Units (Unit_Name, Unit_Code, Unit_Type_ID) SELECT 'Gram', "
                                             "'g', MIN(Unit_Type_ID) FROM Unit_Types RETURNING Unit_ID"));
            },
            "UPDATE Units SET Unit_Code = 'gr' WHERE Unit_ID = %1", "ztxtCode", "Unit <Gram>" },
    };
    // A second connection carries the concurrent updates while the windows use the fixture's own.
    std::unique_ptr<DatabaseConnection> other = m_database->connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // Rows are made inside the loop, under the trace of their window; the person row is made
        // once beforehand and serves both the person and the employee.
        const int id = c.row();
        ASSERT_GT(id, 0);
        DeclaredRecordWindow* window = openEdit(QString::fromLatin1(c.window), id);
        ASSERT_NE(window, nullptr);
        other->executeStatement(QString::fromLatin1(c.other).arg(id));
        // "X-1" gives the clerk a change to save, so the save meets the other user's change.
        type(field(window, c.field), QStringLiteral("X-1"));
        const QString message = save(window);
        // Only the start is compared, since the rest holds the other user and the time.
        EXPECT_TRUE(message.startsWith(QString::fromLatin1(c.named) + QStringLiteral(" was changed by ")))
            << message.toStdString();
        // Clearing the change flag lets the window unload with no unsaved edit pending.
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordNames, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
