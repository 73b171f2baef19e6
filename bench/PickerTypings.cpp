#include "PickerTypings.h"

#include "BenchTiming.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/StatementRows.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/DataWindow.h"
#include "form_framework/zText.h"
#include "list_controls/zComboBoxText.h"
#include "tests/support/RoomReads.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

// A keystroke, the same at every scale: engine, log-on, window, picker, the text's place among the
// picker's texts and the keystroke's place in the text (one past its last: the field left).
using KeystrokeKey = std::tuple<std::string, std::string, QString, QString, size_t, qsizetype>;

struct KeystrokeFigures {
    QString typed; // the text up to this keystroke, as typed at the last scale timed
    std::map<double, double> best; // scale -> ns
    std::map<double, qint64> rows; // scale -> rows its statements gave
    std::map<double, qint64> read; // scale -> rows of the room's tables the server read
    std::map<double, qint64> statements; // scale -> the most statements it sent in any repeat
    std::set<double> stopped; // the scales where its text ended here, too slow to go on
};
std::map<KeystrokeKey, KeystrokeFigures> gKeystrokes;

// A keystroke slower than this ends its text in that room; a text with one slower than a second is
// typed once, not in every repeat.
constexpr qint64 kStopNs = 5'000'000'000;
constexpr qint64 kOnceNs = 1'000'000'000;

struct Keystroke {
    qint64 ns = 0;
    qint64 rows = 0;
    qint64 read = 0;
    qint64 statements = 0;
};

// One keystroke timed with the statements it sent and, when `counted`, the rows they gave; on
// PostgreSQL it then runs in a transaction of the server, whose counts of the rows each table gave
// are read around it (untimed), and which holds its own units' BEGIN and COMMIT: the statements
// are those of the repeat that sent the most.
Keystroke timeKeystroke(const std::function<void()>& key, bool counted)
{
    Keystroke stroke;
    const bool server = counted && DBConnection()->engine() == Engine::PostgreSQL;
    TableRows before;
    if (server) {
        DBBeginTrans();
        before = ServerTableRows();
    }
    SetStatementRowsObserver([&stroke](const QString&, int rows) {
        stroke.rows += rows;
        ++stroke.statements;
    });
    stroke.ns = TimeOnce(key);
    SetStatementRowsObserver({});
    if (server) {
        for (const auto& [table, rows] : GrownRows(before, ServerTableRows()))
            stroke.read += rows;
        DBRollbackTrans();
    }
    return stroke;
}

// Types the text into the picker as a clerk does, key by key (a pasted text in one keystroke), then
// leaves the field; each keystroke goes to `note` with its place in the text (the field left one
// past the last) and the text up to it. A keystroke slower than kStopNs ends the text there. The
// slowest keystroke's time.
qint64 typeText(zComboBoxText* picker, const PickerText& text, bool counted,
    const std::function<void(qsizetype, const QString&, const Keystroke&)>& note)
{
    qint64 slowest = 0;
    const auto noted = [&](qsizetype at, const QString& shown, const Keystroke& stroke) {
        note(at, shown, stroke);
        slowest = std::max(slowest, stroke.ns);
    };
    EnterPicker(picker);
    if (text.pasted) {
        noted(0, text.text.left(16) + QStringLiteral("... (pasted)"),
            timeKeystroke([&] { PasteInto(picker, text.text); }, counted));
    } else {
        for (qsizetype at = 0; at < text.text.size() && slowest <= kStopNs; ++at)
            noted(at, text.text.left(at + 1), timeKeystroke([&] { PressKey(picker, text.text.at(at)); }, counted));
    }
    noted(
        text.text.size(), text.text + QStringLiteral(" (left)"), timeKeystroke([&] { LeavePicker(picker); }, counted));
    return slowest;
}

} // namespace

void TimePickerTypings(const char* engine, const char* logOn, const std::vector<WindowRoom>& rooms, int repeats)
{
    if (rooms.empty())
        return;
    CloseWindows();
    // The windows with a picker over a room's records, as the first room shows them (record windows
    // new, the others as the menu opens them), and the texts each of their pickers is given, from
    // the first page of its list there: the same texts in every room, so a keystroke's growth is
    // that of the same text in a larger room.
    std::vector<WindowOpening> typed;
    std::vector<std::vector<std::vector<PickerText>>> textsOf; // window -> picker -> texts
    OpenSession(rooms.front());
    for (const WindowOpening& opening : RoomOpenings()) {
        if (opening.how != QLatin1String("new") && opening.how != QLatin1String("opened"))
            continue;
        DataWindow* window = OpenWindow(opening);
        const std::vector<zComboBoxText*> pickers = window ? RoomPickersOf(window) : std::vector<zComboBoxText*>();
        if (!pickers.empty()) {
            typed.push_back(opening);
            auto& texts = textsOf.emplace_back();
            for (zComboBoxText* picker : pickers) {
                EnterPicker(picker);
                texts.push_back(ClerkTexts(picker, false));
            }
        }
        CloseWindows();
    }
    std::printf("\n%s as the %s: typing into the room pickers of %zu windows in %zu rooms, best of %d\n", engine, logOn,
        typed.size(), rooms.size(), repeats);
    std::fflush(stdout);
    // (window, room, picker, text) too slow to type again.
    std::set<std::tuple<size_t, size_t, size_t, size_t>> once;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (size_t w = 0; w < typed.size(); ++w) {
            const QString windowName = typed[w].window + QLatin1Char(' ') + typed[w].how;
            // In each room right after the other, so what else the machine does falls alike on both.
            for (size_t r = 0; r < rooms.size(); ++r) {
                OpenSession(rooms[r]);
                DataWindow* window = OpenWindow(typed[w]);
                const std::vector<zComboBoxText*> pickers
                    = window ? RoomPickersOf(window) : std::vector<zComboBoxText*>();
                const double scale = rooms[r].scale;
                for (size_t p = 0; p < pickers.size() && p < textsOf[w].size(); ++p) {
                    zComboBoxText* picker = pickers[p];
                    const std::vector<PickerText>& texts = textsOf[w][p];
                    for (size_t t = 0; t < texts.size(); ++t) {
                        if (once.count({ w, r, p, t }))
                            continue;
                        const auto note = [&](qsizetype at, const QString& shown, const Keystroke& stroke) {
                            KeystrokeFigures& figures
                                = gKeystrokes[{ engine, logOn, windowName, picker->objectName(), t, at }];
                            figures.typed = shown;
                            const auto held = figures.best.find(scale);
                            figures.best[scale] = held == figures.best.end()
                                ? static_cast<double>(stroke.ns)
                                : std::min(held->second, static_cast<double>(stroke.ns));
                            if (repeat == 0) {
                                figures.rows[scale] = stroke.rows;
                                figures.read[scale] = stroke.read;
                            }
                            figures.statements[scale] = std::max(figures.statements[scale], stroke.statements);
                            if (stroke.ns > kStopNs)
                                figures.stopped.insert(scale);
                        };
                        const qint64 slowest = typeText(picker, texts[t], repeat == 0, note);
                        if (slowest > kOnceNs)
                            once.insert({ w, r, p, t });
                    }
                }
                CloseWindows();
            }
        }
    }
    CloseConnection();
}

void PrintPickerTypings(double limitMs, double growthLimit)
{
    if (gKeystrokes.empty())
        return;
    const auto [first, last] = OutermostScales(
        gKeystrokes, [](const KeystrokeFigures& figures) -> const auto& { return figures.best; });
    std::printf("\nKeystrokes in the room pickers, best time in ms at scale %g and %g, with the rows their statements "
                "gave and, on PostgreSQL, the rows of the room's tables the server read (judged: <= %g ms at scale %g, "
                "<= %.1fx the time at scale %g)\n",
        first, last, limitMs, last, growthLimit, first);
    std::printf("%-10s %-5s %-20s %-24s %-22s %9s %9s %7s %13s %17s %9s  %-6s %-6s %s\n", "engine", "as", "window",
        "picker", "typed", "first", "last", "growth", "rows", "read", "stmts", "limit", "growth", "stmts");
    const auto atScales = [first, last](const std::map<double, qint64>& counts) {
        const auto a = counts.find(first);
        const auto b = counts.find(last);
        return QStringLiteral("%1/%2")
            .arg(a == counts.end() ? QStringLiteral("-") : QString::number(a->second))
            .arg(b == counts.end() ? QStringLiteral("-") : QString::number(b->second));
    };
    std::map<std::string, JudgedTable> tables;
    // A keystroke whose statements gave more rows at the last scale than at the first (a page the
    // small room could not fill) does more work there; its growth is told apart from the others'.
    std::map<std::string, int> grownWithMoreRows;
    std::map<std::string, int> overBound;
    std::map<std::string, qint64> mostStatements;
    size_t stopped = 0;
    for (const auto& [key, figures] : gKeystrokes) {
        const auto& [engine, logOn, window, picker, text, at] = key;
        const ScaleJudgement judged = JudgeAtScales(figures.best, first, last, limitMs, growthLimit);
        const QString typed = QLatin1Char('"') + figures.typed + QLatin1Char('"');
        tables[engine + " as the " + logOn].add(window + QLatin1Char(' ') + picker + QLatin1Char(' ') + typed, judged);
        const auto rowsFirst = figures.rows.find(first);
        const auto rowsLast = figures.rows.find(last);
        if (!judged.withinGrowth && rowsFirst != figures.rows.end() && rowsLast != figures.rows.end()
            && rowsLast->second > rowsFirst->second)
            ++grownWithMoreRows[engine + " as the " + logOn];
        stopped += figures.stopped.empty() ? 0 : 1;
        const bool fewStatements = std::all_of(figures.statements.begin(), figures.statements.end(),
            [](const auto& sent) { return sent.second <= kStatementsBound; });
        overBound[engine + " as the " + logOn] += fewStatements ? 0 : 1;
        mostStatements[engine + " as the " + logOn] = std::max(mostStatements[engine + " as the " + logOn],
            figures.statements.empty() ? 0 : figures.statements.rbegin()->second);
        std::printf("%-10s %-5s %-20s %-24s %-22s %9.2f %9.2f %7s %13s %17s %9s  %-6s %-6s %s%s\n", engine.c_str(),
            logOn.c_str(), qPrintable(window), qPrintable(picker), qPrintable(typed), judged.firstMs, judged.lastMs,
            judged.growthKnown ? qPrintable(QString::number(judged.growth, 'f', 2)) : "-",
            qPrintable(atScales(figures.rows)), qPrintable(atScales(figures.read)),
            qPrintable(atScales(figures.statements)), judged.withinLimit ? "met" : "missed",
            judged.growthKnown ? (judged.withinGrowth ? "met" : "missed") : "-", fewStatements ? "met" : "missed",
            figures.stopped.empty() ? "" : " (the text ended here: too slow to type on)");
    }
    for (const auto& [what, table] : tables) {
        table.print(what, "keystrokes", limitMs, last, growthLimit);
        std::printf("(%s: of the keystrokes grown more than %.1fx, %d gave more rows at scale %g than at %g)\n",
            what.c_str(), growthLimit, grownWithMoreRows[what], last, first);
        std::printf("(%s: %d keystrokes sent more than %d statements; the most a keystroke sent: %lld)\n", what.c_str(),
            overBound[what], kStatementsBound, static_cast<long long>(mostStatements[what]));
    }
    std::printf("(%zu keystrokes ended their text, each slower than %lld s)\n", stopped,
        static_cast<long long>(kStopNs / 1'000'000'000));
}

namespace {

// A search's Populate, the same at every scale: engine, log-on, window.
using PopulateKey = std::tuple<std::string, std::string, QString>;
struct PopulateFigures {
    std::map<double, double> best; // scale -> ns
    std::map<double, qint64> rows; // scale -> rows its statements gave
    std::map<double, qint64> statements; // scale -> the most statements it sent
};
std::map<PopulateKey, PopulateFigures> gPopulates;

bool hasTextCriterion(const DeclaredSearchWindow* search)
{
    const QList<zFieldBase*>& criteria = search->criteria();
    return std::any_of(criteria.begin(), criteria.end(), [](zFieldBase* c) { return qobject_cast<zText*>(c); });
}

} // namespace

void TimeSearchPopulates(const char* engine, const char* logOn, const std::vector<WindowRoom>& rooms, int repeats)
{
    if (rooms.empty())
        return;
    CloseWindows();
    std::vector<WindowOpening> searches;
    OpenSession(rooms.front());
    for (const WindowOpening& opening : RoomOpenings()) {
        if (opening.how != QLatin1String("opened"))
            continue;
        const auto* search = qobject_cast<DeclaredSearchWindow*>(OpenWindow(opening));
        if (search && hasTextCriterion(search))
            searches.push_back(opening);
        CloseWindows();
    }
    const QString filling = SearchFillings().at(1);
    std::printf("\n%s as the %s: Populate of %zu search windows with %s in %zu rooms, best of %d\n", engine, logOn,
        searches.size(), qPrintable(filling), rooms.size(), repeats);
    std::fflush(stdout);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (const WindowOpening& opening : searches) {
            for (const WindowRoom& room : rooms) {
                OpenSession(room);
                auto* search = qobject_cast<DeclaredSearchWindow*>(OpenWindow(opening));
                if (!search) {
                    CloseWindows();
                    continue;
                }
                FillCriteria(search, filling);
                qint64 rows = 0;
                qint64 statements = 0;
                SetStatementRowsObserver([&](const QString&, int given) {
                    rows += given;
                    ++statements;
                });
                const qint64 ns = TimeOnce([&] { PressPopulate(search); });
                SetStatementRowsObserver({});
                PopulateFigures& figures = gPopulates[{ engine, logOn, opening.window }];
                const auto held = figures.best.find(room.scale);
                figures.best[room.scale] = held == figures.best.end() ? static_cast<double>(ns)
                                                                      : std::min(held->second, static_cast<double>(ns));
                figures.rows[room.scale] = rows;
                figures.statements[room.scale] = std::max(figures.statements[room.scale], statements);
                CloseWindows();
            }
        }
    }
    CloseConnection();
}

void PrintSearchPopulates(double limitMs, double growthLimit)
{
    if (gPopulates.empty())
        return;
    const auto [first, last] = OutermostScales(
        gPopulates, [](const PopulateFigures& figures) -> const auto& { return figures.best; });
    std::printf("\nSearch windows' Populate with one letter in each text criterion, best time in ms at scale %g and "
                "%g, with the rows their statements gave and the statements sent (judged: <= %g ms at scale %g, "
                "<= %.1fx the time at scale %g, <= %d statements)\n",
        first, last, limitMs, last, growthLimit, first, kStatementsBound);
    std::printf("%-10s %-5s %-26s %9s %9s %7s %15s %9s  %-6s %-6s %s\n", "engine", "as", "window", "first", "last",
        "growth", "rows", "stmts", "limit", "growth", "stmts");
    const auto atScales = [first, last](const std::map<double, qint64>& counts) {
        const auto a = counts.find(first);
        const auto b = counts.find(last);
        return QStringLiteral("%1/%2")
            .arg(a == counts.end() ? QStringLiteral("-") : QString::number(a->second))
            .arg(b == counts.end() ? QStringLiteral("-") : QString::number(b->second));
    };
    std::map<std::string, JudgedTable> tables;
    for (const auto& [key, figures] : gPopulates) {
        const auto& [engine, logOn, window] = key;
        const ScaleJudgement judged = JudgeAtScales(figures.best, first, last, limitMs, growthLimit);
        tables[engine + " as the " + logOn].add(window, judged);
        const bool fewStatements = std::all_of(figures.statements.begin(), figures.statements.end(),
            [](const auto& sent) { return sent.second <= kStatementsBound; });
        std::printf("%-10s %-5s %-26s %9.2f %9.2f %7s %15s %9s  %-6s %-6s %s\n", engine.c_str(), logOn.c_str(),
            qPrintable(window), judged.firstMs, judged.lastMs,
            judged.growthKnown ? qPrintable(QString::number(judged.growth, 'f', 2)) : "-",
            qPrintable(atScales(figures.rows)), qPrintable(atScales(figures.statements)),
            judged.withinLimit ? "met" : "missed", judged.growthKnown ? (judged.withinGrowth ? "met" : "missed") : "-",
            fewStatements ? "met" : "missed");
    }
    for (const auto& [what, table] : tables)
        table.print(what, "searches", limitMs, last, growthLimit);
}
