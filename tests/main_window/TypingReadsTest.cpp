// Every picker over a room's records, in every window that has one, typed into as a clerk types
// (key by key, each prefix one keystroke; a long text pasted), over the room of the opening test:
// no keystroke may give or read more rows of a room table than a page and the one row more that
// tells a full page. At a room's size a keystroke that reads the matches of a common start whole
// reads hundreds of thousands of rows, and the clerk waits seconds for each key. The pickers are
// found as the windows hold them, so a picker declared later is held here without a word added.

#include "RoomReadsFixture.h"

#include "core/Database.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/DataWindow.h"
#include "list_controls/zComboBoxText.h"
#include "support/PromptRecorder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class TypingReads : public RoomReadsTest { };

// What a statement gave or read past the limit: on SQLite the rows it gave and the room tables it
// reads, on PostgreSQL the rows it read of each.
std::string rowsSaid(const TableRows& over)
{
    std::string said;
    for (const auto& [table, rows] : over) {
        if (DBConnection()->engine() == Engine::SQLite)
            said += (said.empty() ? "gave " + std::to_string(rows) + " rows, reading " : ", ") + table.toStdString();
        else
            said += (said.empty() ? "read " : ", ") + std::to_string(rows) + " rows of " + table.toStdString();
    }
    return said;
}

// The statements a step sent, one line each, shortened.
std::string statementsSaid(const Reads& reads)
{
    std::string said;
    for (const Statement& statement : reads.statements)
        said += "\n  " + Shortened(statement.text, 160);
    return said;
}

// The first keystroke of a typed text that read past the page, and how many did.
struct Overread {
    std::string first;
    int keystrokes = 0;
};

TEST_P(TypingReads, NoKeystrokeInARoomPickerReadsMoreThanAPageOfAnyRoomTable)
{
    ASSERT_TRUE(DBConnection());
    fillRoom();
    if (HasFailure())
        return;
    const int limit = kReadsPageRows + 1;
    size_t pickersTyped = 0;
    for (const Opening& opening : openings(false)) {
        Prompts().clear();
        DataWindow* window = open(opening);
        // A window that does not open is the opening test's failure.
        if (!window) {
            closeAll();
            continue;
        }
        const QString windowName = opening.window + QLatin1Char(' ') + opening.how;
        for (zComboBoxText* picker : RoomPickersOf(window)) {
            const std::string where = (windowName + QStringLiteral(", ") + PickerName(picker)).toStdString();
            EnterPicker(picker);
            std::vector<PickerText> texts = ClerkTexts(picker, true);
            const std::vector<PickerText> odd = OddTexts();
            texts.insert(texts.end(), odd.begin(), odd.end());
            size_t statementsSeen = 0;
            for (const PickerText& typed : texts) {
                Prompts().clear();
                std::optional<Overread> over;
                const auto judge = [&](const QString& keystroke, const Reads& reads) {
                    statementsSeen += reads.statements.size();
                    std::optional<std::string> found;
                    for (const Statement& statement : reads.statements) {
                        const TableRows read = overLimit(statement, limit);
                        if (!read.empty() && !found)
                            found = "\"" + Shortened(keystroke, 40) + "\" " + rowsSaid(read) + " for "
                                + Shortened(statement.command, 160) + " with: " + Shortened(statement.text, 200);
                    }
                    for (const auto& [table, rows] : reads.unseen)
                        if (rows > limit && !found)
                            found = "\"" + Shortened(keystroke, 40) + "\" read " + std::to_string(rows) + " rows of "
                                + table.toStdString() + " with statements that gave no rows";
                    if (!found && static_cast<int>(reads.statements.size()) > kStatementsBound)
                        found = "\"" + Shortened(keystroke, 40) + "\" sent " + std::to_string(reads.statements.size())
                            + " statements (the bound is " + std::to_string(kStatementsBound)
                            + "): " + statementsSaid(reads);
                    if (!found)
                        return;
                    if (!over)
                        over = Overread { *found, 0 };
                    ++over->keystrokes;
                };
                EnterPicker(picker);
                if (typed.pasted) {
                    judge(QStringLiteral("(pasted)"), measure([&] { PasteInto(picker, typed.text); }));
                } else {
                    for (qsizetype typedKeys = 1; typedKeys <= typed.text.size(); ++typedKeys)
                        judge(typed.text.left(typedKeys),
                            measure([&] { PressKey(picker, typed.text.at(typedKeys - 1)); }));
                }
                judge(QStringLiteral("(leaving the field)"), measure([&] { LeavePicker(picker); }));
                const std::string text = typed.what.toStdString() + " \"" + Shortened(typed.text, 40) + "\"";
                if (over)
                    ADD_FAILURE() << where << ", typing " << text << ": " << over->first << " (the page is "
                                  << kReadsPageRows << "; " << over->keystrokes << " keystroke"
                                  << (over->keystrokes == 1 ? "" : "s") << " of this text read or sent more)";
                if (!Prompts().boxes.empty())
                    ADD_FAILURE() << where << ", typing " << text
                                  << ": a box showed: " << Shortened(Prompts().boxes.front().text, 200);
            }
            // Nothing read would mean the keys never reached the picker, and nothing above could fail.
            EXPECT_GT(statementsSeen, 0u) << where << " read nothing as it was typed into";
            ++pickersTyped;
        }
        closeAll();
    }
    EXPECT_GT(pickersTyped, 0u) << "no window has a picker over a room's records";
}

// Every search window's Populate, its criteria empty, one letter in each text criterion and a
// wildcard in each, sends a few statements (on PostgreSQL within the measure's own transaction):
// the grid's rows in one statement, and the columns' kept widths the first time.
TEST_P(TypingReads, EverySearchPopulatesInAFewStatements)
{
    ASSERT_TRUE(DBConnection());
    fillRoom();
    if (HasFailure())
        return;
    size_t searched = 0;
    for (const Opening& opening : openings(false)) {
        if (opening.how != QLatin1String("opened"))
            continue;
        auto* search = qobject_cast<DeclaredSearchWindow*>(open(opening));
        if (!search) {
            closeAll();
            continue;
        }
        for (const QString& filling : SearchFillings()) {
            Prompts().clear();
            FillCriteria(search, filling);
            const Reads reads = measure([&] { PressPopulate(search); });
            EXPECT_GE(reads.statements.size(), 1u) << opening.window.toStdString() << ", " << filling.toStdString();
            EXPECT_LE(static_cast<int>(reads.statements.size()), kStatementsBound)
                << opening.window.toStdString() << ", " << filling.toStdString() << ":" << statementsSaid(reads);
            if (!Prompts().boxes.empty())
                ADD_FAILURE() << opening.window.toStdString() << ", " << filling.toStdString()
                              << ": a box showed: " << Shortened(Prompts().boxes.front().text, 200);
            ++searched;
        }
        closeAll();
    }
    EXPECT_GT(searched, 0u) << "no search window was populated";
}

INSTANTIATE_TEST_SUITE_P(Engines, TypingReads, ::testing::Values(Engine::SQLite), EngineTestName);
INSTANTIATE_CLERK_SUITE(TypingReads);

} // namespace
