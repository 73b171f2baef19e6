// Every window of the program opened as the first of a session, new and for a stored record, over a
// room whose every table of records holds several pages of rows: no opening may read more rows of
// such a table than one page of a picker. At a room's size those tables hold hundreds of thousands
// of rows, so a picker (or anything else a window does when it opens) that reads one of them whole
// fails here, named with the window, the statement and the table.

#include "RoomReadsFixture.h"

#include "core/Database.h"
#include "form_framework/DataWindow.h"
#include "list_controls/SharedPickerLists.h"
#include "support/PromptRecorder.h"

#include <gtest/gtest.h>

namespace {

class OpeningReads : public RoomReadsTest { };

// A window that reads a whole list of a room's records at its opening (a picker declared over a
// short list where it lists cases, items or people) reads all 25 rows here; the page is 5.
TEST_P(OpeningReads, NoWindowOpeningReadsMoreThanAPageOfAnyRoomTable)
{
    ASSERT_TRUE(DBConnection());
    fillRoom();
    if (HasFailure())
        return;
    const std::vector<Opening> all = openings(true);
    // What was seen: statements that gave rows, and on PostgreSQL tables read. None would mean the
    // reads are no longer seen, and nothing above could fail.
    size_t roomReads = 0;
    for (const Opening& opening : all) {
        const std::string what = (opening.window + QLatin1Char(' ') + opening.how).toStdString();
        SCOPED_TRACE(what);
        Prompts().clear();
        DataWindow* opened = nullptr;
        // The first opening of a session: no list kept from an earlier one.
        SharedPickerLists::clear();
        const Reads reads = measure([&] { opened = open(opening); });
        if (!opened) {
            const QString box = Prompts().boxes.empty() ? QStringLiteral("(no message)") : Prompts().boxes.back().text;
            ADD_FAILURE() << what << " did not open: " << box.toStdString();
            closeAll();
            continue;
        }
        for (const Statement& statement : reads.statements) {
            // A statement that gave more than a page of rows of a room table; on PostgreSQL, one
            // that read more than a page of one, whatever it gave.
            const TableRows over = overLimit(statement, kReadsPageRows);
            for (const auto& [table, rows] : over) {
                ADD_FAILURE() << what << " read " << rows << " rows of " << table.toStdString() << " (the page is "
                              << kReadsPageRows << ") for " << statement.command.simplified().toStdString()
                              << " with: " << statement.text.simplified().toStdString();
            }
            roomReads += statement.read.size() + (statement.rows > 0 ? 1 : 0);
        }
        for (const auto& [table, rows] : reads.unseen)
            EXPECT_LE(rows, kReadsPageRows) << what << " read " << rows << " rows of " << table.toStdString()
                                            << " with statements that gave no rows";
        closeAll();
    }
    EXPECT_GT(roomReads, all.size());
}

INSTANTIATE_TEST_SUITE_P(Engines, OpeningReads, ::testing::Values(Engine::SQLite), EngineTestName);
INSTANTIATE_CLERK_SUITE(OpeningReads);

} // namespace
