/*
 * Times how long each registered window takes to open on rooms of different scales, and prints the
 * results judged against a time limit and a growth limit. For each room, TimeWindowOpenings builds
 * the openings with RoomOpenings, then times every opening twice per repeat: once on a fresh
 * session and once with what that session kept. The best nanoseconds per engine, window, way of
 * opening and session go into gBest under the room's scale. PrintWindowOpenings reads gBest and
 * the failures in gNotOpened, which build up over all calls. KeepingPrompt stands in for the
 * platform prompt, so any message a window shows while opening is captured rather than waiting on
 * a person.
 */
#include "WindowOpenings.h"

#include "BenchTiming.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Platform.h"
#include "form_framework/CrystalReport.h"
#include "form_framework/DataWindow.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zInfo.h"
#include "list_controls/SharedPickerLists.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

namespace {

// Answers every box as the bench's own prompt does, and keeps the last one's text: what a window
// that did not open said.
class KeepingPrompt final : public Prompt {
public:
    // Answers 1 without showing anything, and keeps only the latest text, so an opening that
    // raises several boxes reports only its last one.
    int messageBox(const QString& text, int, const QString&) override
    {
        last = text;
        return 1;
    }
    void beep() override { }
    QString last;
};
// Points at the prompt that Platform owns once TimeWindowOpenings has installed it; TimeOpening
// dereferences it, so it may only run after that call.
KeepingPrompt* gPrompt = nullptr;

// The best time of each opening at each scale: (engine, window, how, session) -> scale -> ns.
using OpeningKey = std::tuple<std::string, QString, QString, QString>;
// The inner map is ordered by scale, so its first and last entries are the smallest and largest
// scale, which OutermostScales relies on.
std::map<OpeningKey, std::map<double, double>> gBest;
// Failures are told once each across all runs: gNotOpened for windows that did not open, gSaid for
// windows that opened with a message.
std::vector<QString> gNotOpened;
std::set<QString> gSaid;

} // namespace

// Queries the program's current connection, so OpenSession must come first; each room therefore
// gets "edit" openings of its own newest records.
std::vector<WindowOpening> RoomOpenings()
{
    std::vector<WindowOpening> all;
    for (const QString& name : FormRegistry::names()) {
        // The web page viewer shows a page it is given, through a plugin of its own.
        if (name == QLatin1String("frmwebbrowser"))
            continue;
        // The report viewer shows a report it is given: the Chain of Custody of an item, as the
        // item windows' action opens it.
        if (name == QLatin1String("frmcrystal")) {
            // With no item found, the report opens for item 0.
            const SqlValue item = GetSQLValue(QStringLiteral("SELECT MAX(Item_ID) FROM Items"));
            all.push_back({ name, QStringLiteral("report"), item.found() ? item.value().toInt() : 0 });
            continue;
        }
        // Creates the window only to read its description, and deletes it again on leaving scope.
        std::unique_ptr<DataWindow> probe(FormRegistry::create(name));
        const zInfo* info = probe->info();
        if (info->FormType() != FormType::Record) {
            all.push_back({ name, QStringLiteral("opened") });
            continue;
        }
        all.push_back({ name, QStringLiteral("new") });
        const QString table = info->MainTableName();
        const QString identity = info->IdentityField();
        const int newest = table.isEmpty() || identity.isEmpty()
            ? 0
            : GetSQLValue(QStringLiteral("SELECT MAX(%1) FROM %2").arg(identity, table)).value().toInt();
        // A table with no identity field, no table name, or no positive newest id gets only the
        // "new" opening.
        if (newest > 0)
            all.push_back({ name, QStringLiteral("edit"), newest });
        else
            std::printf("  (%s: no record of %s to open for edit)\n", qPrintable(name), qPrintable(table));
    }
    return all;
}

void CloseWindows()
{
    // Windows that are not yet unloaded must not carry into the next opening's timing.
    for (QWidget* window : LoadedWindows())
        UnloadWithoutQuestion(window);
    QApplication::processEvents();
    // Carries out delete events posted during unloading now rather than at some later turn of the
    // event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

DataWindow* OpenWindow(const WindowOpening& opening)
{
    DataWindow* opened = nullptr;
    if (opening.how == QLatin1String("new"))
        opened = OpenFormWithParams(opening.window, 0, { QStringLiteral("Mode"), 1 });
    else if (opening.how == QLatin1String("edit"))
        opened = OpenFormWithParams(opening.window, opening.identity,
            { QStringLiteral("Mode"), 2, QStringLiteral("IdentityValue"), opening.identity });
    else if (opening.how == QLatin1String("report")
        && ShowCrystalReport(QStringLiteral("Chain of Custody.rpt"),
            QStringLiteral("EXEC usp_Evd_Rep_Item_Chain_Of_Custody @Item_ID = %1").arg(opening.identity))) {
        // Finds the viewer the report call loaded by its object name; if several match, the last
        // one wins.
        for (QWidget* window : LoadedWindows())
            if (window->objectName().compare(opening.window, Qt::CaseInsensitive) == 0)
                opened = AsDataWindow(window);
    } else if (opening.how != QLatin1String("report"))
        opened = ShowFormByName(opening.window);
    // Showing the window and running pending events puts its first layout and paint inside the
    // timed span.
    if (opened) {
        opened->show();
        QApplication::processEvents();
    }
    return opened;
}

void OpenSession(const WindowRoom& room)
{
    // Opening a new connection and clearing the shared picker lists makes the next opening the
    // first of a session.
    SetDBConnection(DatabaseConnection::open(room.target, room.credentials));
    SharedPickerLists::clear();
}

namespace {

// One timed opening, closed again untimed; false (and said once) when the window did not open.
bool TimeOpening(const WindowOpening& opening, qint64& ns)
{
    // Cleared so that a message left over from an earlier opening is not blamed on this one.
    gPrompt->last.clear();
    DataWindow* opened = nullptr;
    try {
        // If OpenWindow throws, `opened` stays null and `ns` keeps the value the caller passed in;
        // the exception's text becomes the message.
        ns = TimeOnce([&] { opened = OpenWindow(opening); });
    } catch (const std::exception& error) {
        gPrompt->last = QString::fromLocal8Bit(error.what());
    }
    // Closing happens outside the timing, before the message is judged.
    CloseWindows();
    // A box while opening is a window that opened with a fault, or did not open.
    const QString said = gPrompt->last.isEmpty() ? QStringLiteral("(no message)") : gPrompt->last.simplified();
    if (opened && gPrompt->last.isEmpty())
        return true;
    // A window that opened but showed a message still counts as timed; the fault is printed only
    // the first time it occurs.
    if (opened) {
        const QString fault = QStringLiteral("%1 %2 opened, saying: %3").arg(opening.window, opening.how, said);
        if (gSaid.insert(fault).second)
            std::printf("  (%s)\n", qPrintable(fault));
        return true;
    }
    const QString failure = QStringLiteral("%1 %2: %3").arg(opening.window, opening.how, said);
    // Searched linearly so that each failure is stored and printed once.
    if (std::find(gNotOpened.begin(), gNotOpened.end(), failure) == gNotOpened.end()) {
        gNotOpened.push_back(failure);
        std::printf("  (did not open: %s)\n", qPrintable(failure));
    }
    return false;
}

} // namespace

void TimeWindowOpenings(const char* engine, const std::vector<WindowRoom>& rooms, int repeats)
{
    auto prompt = std::make_unique<KeepingPrompt>();
    gPrompt = prompt.get();
    // Ownership of the prompt passes to Platform, and gPrompt keeps a plain pointer to it.
    Platform::setPrompt(std::move(prompt));
    CloseWindows();
    // Each room's openings (its own records for edit), in the order of the first room's.
    std::vector<std::map<std::pair<QString, QString>, WindowOpening>> byRoom;
    // The order comes from the first room only, so an opening that exists only in later rooms is
    // never timed.
    std::vector<std::pair<QString, QString>> order;
    for (const WindowRoom& room : rooms) {
        OpenSession(room);
        auto& openings = byRoom.emplace_back();
        for (const WindowOpening& opening : RoomOpenings()) {
            const auto key = std::make_pair(opening.window, opening.how);
            if (byRoom.size() == 1)
                order.push_back(key);
            openings[key] = opening;
        }
    }
    std::printf("\n%s: %zu openings of %lld windows in %zu rooms, each first of a session and with its lists kept, "
                "best of %d\n",
        engine, order.size(), static_cast<long long>(FormRegistry::names().size()), rooms.size(), repeats);
    // Every repeat opens every window once in turn, in each room right after the other, so that
    // what else the machine does falls alike on the rooms compared.
    std::map<std::tuple<size_t, size_t, bool>, qint64> best; // (opening, room, kept) -> ns
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (size_t i = 0; i < order.size(); ++i) {
            for (size_t r = 0; r < rooms.size(); ++r) {
                const auto found = byRoom[r].find(order[i]);
                if (found == byRoom[r].end())
                    continue;
                // Reopened for each opening in each room, so the "first" timing really is a
                // session's first.
                OpenSession(rooms[r]);
                // The second opening finds what the first kept.
                for (const bool kept : { false, true }) {
                    qint64 ns = 0;
                    // If the first opening fails, the kept opening is not tried.
                    if (!TimeOpening(found->second, ns))
                        break;
                    const auto key = std::make_tuple(i, r, kept);
                    const auto held = best.find(key);
                    best[key] = held == best.end() ? ns : std::min(held->second, ns);
                }
            }
        }
    }
    // The session's connection is closed only after every room and repeat has been timed.
    CloseConnection();
    for (const auto& [key, ns] : best) {
        const auto& [i, r, kept] = key;
        gBest[{ engine, order[i].first, order[i].second, kept ? QStringLiteral("kept") : QStringLiteral("first") }]
             [rooms[r].scale]
            = static_cast<double>(ns);
    }
}

void PrintWindowOpenings(double limitMs, double growthLimit)
{
    if (gBest.empty())
        return;
    // first is the smallest scale any opening was timed at, and last is the largest.
    const auto [first, last] = OutermostScales(
        gBest, [](const auto& byScale) -> const auto& { return byScale; });
    std::printf("\nWindow openings, best time in ms at scale %g and %g (judged: <= %g ms at scale %g, <= %.1fx the "
                "time at scale %g)\n",
        first, last, limitMs, last, growthLimit, first);
    std::printf("%-10s %-22s %-6s %-5s %9s %9s %7s  %-6s %s\n", "engine", "window", "how", "lists", "first", "last",
        "growth", "limit", "growth");
    std::map<std::string, JudgedTable> tables;
    for (const auto& [key, byScale] : gBest) {
        const auto& [engine, window, how, session] = key;
        const ScaleJudgement judged = JudgeAtScales(byScale, first, last, limitMs, growthLimit);
        tables[engine].add(window + QLatin1Char(' ') + how + QLatin1Char(' ') + session, judged);
        std::printf("%-10s %-22s %-6s %-5s %9.2f %9.2f %7s  %-6s %s\n", engine.c_str(), qPrintable(window),
            qPrintable(how), qPrintable(session), judged.firstMs, judged.lastMs,
            judged.growthKnown ? qPrintable(QString::number(judged.growth, 'f', 2)) : "-",
            judged.withinLimit ? "met" : "missed", judged.growthKnown ? (judged.withinGrowth ? "met" : "missed") : "-");
    }
    // Prints one summary line per engine after all the rows.
    for (const auto& [engine, table] : tables)
        table.print(engine, "openings", limitMs, last, growthLimit);
    std::printf("(%zu openings did not open)\n", gNotOpened.size());
}

const std::vector<QString>& WindowsNotOpened() { return gNotOpened; }

// Example: 20e6 ns at first and 50e6 ns at last gives 20 ms, 50 ms and growth 2.5; with a limit of
// 100 ms and a growth limit of 3, both are met. A scale with no timing gives -1, which fails the
// limit but leaves growth unknown and counted as met.
ScaleJudgement JudgeAtScales(
    const std::map<double, double>& nsByScale, double first, double last, double limitMs, double growthLimit)
{
    ScaleJudgement judged;
    const auto a = nsByScale.find(first);
    const auto b = nsByScale.find(last);
    judged.firstMs = a == nsByScale.end() ? -1 : a->second / 1e6;
    judged.lastMs = b == nsByScale.end() ? -1 : b->second / 1e6;
    // Growth is only known when both scales were timed, they differ, and the first time is above
    // zero, which keeps the division below defined.
    judged.growthKnown = a != nsByScale.end() && b != nsByScale.end() && first != last && a->second > 0;
    judged.growth = judged.growthKnown ? b->second / a->second : 0;
    judged.withinLimit = judged.lastMs >= 0 && judged.lastMs <= limitMs;
    judged.withinGrowth = !judged.growthKnown || judged.growth <= growthLimit;
    return judged;
}

void JudgedTable::add(const QString& name, const ScaleJudgement& judged)
{
    ++m_lines;
    // Each count goes up by one per line that misses its limit.
    m_slow += judged.withinLimit ? 0 : 1;
    m_grown += judged.withinGrowth ? 0 : 1;
    // Starting from 0, a table whose lines all lack a last-scale time keeps an empty slowest name.
    if (judged.lastMs > m_slowestMs) {
        m_slowestMs = judged.lastMs;
        m_slowest = name;
    }
    // Unknown growth is stored as 0, so such a line never becomes the most grown.
    if (judged.growth > m_mostGrowth) {
        m_mostGrowth = judged.growth;
        m_mostGrown = name;
    }
}

// Meant to be called once all lines have been added, since it reports the counts gathered by add.
void JudgedTable::print(
    const std::string& what, const char* lines, double limitMs, double last, double growthLimit) const
{
    std::printf("(%s: %d %s, %d over %g ms at scale %g, %d grown more than %.1fx; slowest %s, %.2f ms; most grown %s, "
                "%.2fx)\n",
        what.c_str(), m_lines, lines, m_slow, limitMs, last, m_grown, growthLimit, qPrintable(m_slowest), m_slowestMs,
        qPrintable(m_mostGrown), m_mostGrowth);
}
