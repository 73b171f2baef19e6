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
    int messageBox(const QString& text, int, const QString&) override
    {
        last = text;
        return 1;
    }
    void beep() override { }
    QString last;
};
KeepingPrompt* gPrompt = nullptr;

struct Opening {
    QString window;
    QString how; // "new", "edit", "opened", or "report" (the report viewer)
    int identity = 0; // the record for edit; the item of the report
};

// The best time of each opening at each scale: (engine, window, how, session) -> scale -> ns.
using OpeningKey = std::tuple<std::string, QString, QString, QString>;
std::map<OpeningKey, std::map<double, double>> gBest;
std::vector<QString> gNotOpened;
std::set<QString> gSaid;

// Every registered window's openings on this room: a record window new and for edit of its table's
// newest row, any other as the menu opens it.
std::vector<Opening> RoomOpenings()
{
    std::vector<Opening> all;
    for (const QString& name : FormRegistry::names()) {
        // The web page viewer shows a page it is given, through a plugin of its own.
        if (name == QLatin1String("frmwebbrowser"))
            continue;
        // The report viewer shows a report it is given: the Chain of Custody of an item, as the
        // item windows' action opens it.
        if (name == QLatin1String("frmcrystal")) {
            const SqlValue item = GetSQLValue(QStringLiteral("SELECT MAX(Item_ID) FROM Items"));
            all.push_back({ name, QStringLiteral("report"), item.found() ? item.value().toInt() : 0 });
            continue;
        }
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
        if (newest > 0)
            all.push_back({ name, QStringLiteral("edit"), newest });
        else
            std::printf("  (%s: no record of %s to open for edit)\n", qPrintable(name), qPrintable(table));
    }
    return all;
}

void CloseAll()
{
    for (QWidget* window : LoadedWindows())
        UnloadWithoutQuestion(window);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window opened, shown and idle; null when it did not open.
DataWindow* Open(const Opening& opening)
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
        for (QWidget* window : LoadedWindows())
            if (window->objectName().compare(opening.window, Qt::CaseInsensitive) == 0)
                opened = AsDataWindow(window);
    } else if (opening.how != QLatin1String("report"))
        opened = ShowFormByName(opening.window);
    if (opened) {
        opened->show();
        QApplication::processEvents();
    }
    return opened;
}

// One timed opening, closed again untimed; false (and said once) when the window did not open.
bool TimeOpening(const Opening& opening, qint64& ns)
{
    gPrompt->last.clear();
    DataWindow* opened = nullptr;
    try {
        ns = TimeOnce([&] { opened = Open(opening); });
    } catch (const std::exception& error) {
        gPrompt->last = QString::fromLocal8Bit(error.what());
    }
    CloseAll();
    // A box while opening is a window that opened with a fault, or did not open.
    const QString said = gPrompt->last.isEmpty() ? QStringLiteral("(no message)") : gPrompt->last.simplified();
    if (opened && gPrompt->last.isEmpty())
        return true;
    if (opened) {
        const QString fault = QStringLiteral("%1 %2 opened, saying: %3").arg(opening.window, opening.how, said);
        if (gSaid.insert(fault).second)
            std::printf("  (%s)\n", qPrintable(fault));
        return true;
    }
    const QString failure = QStringLiteral("%1 %2: %3").arg(opening.window, opening.how, said);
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
    Platform::setPrompt(std::move(prompt));
    CloseAll();
    // A fresh program's session: its connection just opened, no list kept from an earlier window.
    const auto newSession = [](const WindowRoom& room) {
        SetDBConnection(DatabaseConnection::open(room.target, Credentials {}));
        SharedPickerLists::clear();
    };
    // Each room's openings (its own records for edit), in the order of the first room's.
    std::vector<std::map<std::pair<QString, QString>, Opening>> byRoom;
    std::vector<std::pair<QString, QString>> order;
    for (const WindowRoom& room : rooms) {
        newSession(room);
        auto& openings = byRoom.emplace_back();
        for (const Opening& opening : RoomOpenings()) {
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
                newSession(rooms[r]);
                // The second opening finds what the first kept.
                for (const bool kept : { false, true }) {
                    qint64 ns = 0;
                    if (!TimeOpening(found->second, ns))
                        break;
                    const auto key = std::make_tuple(i, r, kept);
                    const auto held = best.find(key);
                    best[key] = held == best.end() ? ns : std::min(held->second, ns);
                }
            }
        }
    }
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
    double first = 0;
    double last = 0;
    for (const auto& [key, byScale] : gBest) {
        first = first == 0 ? byScale.begin()->first : std::min(first, byScale.begin()->first);
        last = std::max(last, byScale.rbegin()->first);
    }
    std::printf("\nWindow openings, best time in ms at scale %g and %g (judged: <= %g ms at scale %g, <= %.1fx the "
                "time at scale %g)\n",
        first, last, limitMs, last, growthLimit, first);
    std::printf("%-10s %-22s %-6s %-5s %9s %9s %7s  %-6s %s\n", "engine", "window", "how", "lists", "first", "last",
        "growth", "limit", "growth");
    // Per engine: openings, over the limit, grown past the growth limit, the slowest at the last scale.
    struct Summary {
        int openings = 0;
        int slow = 0;
        int grown = 0;
        double slowestMs = 0;
        QString slowest;
        double mostGrowth = 0;
        QString mostGrown;
    };
    std::map<std::string, Summary> summaries;
    for (const auto& [key, byScale] : gBest) {
        const auto& [engine, window, how, session] = key;
        const auto a = byScale.find(first);
        const auto b = byScale.find(last);
        const double lastMs = b == byScale.end() ? -1 : b->second / 1e6;
        const bool growthKnown = a != byScale.end() && b != byScale.end() && first != last && a->second > 0;
        const double growth = growthKnown ? b->second / a->second : 0;
        const bool withinLimit = lastMs >= 0 && lastMs <= limitMs;
        const bool withinGrowth = !growthKnown || growth <= growthLimit;
        const QString name = window + QLatin1Char(' ') + how + QLatin1Char(' ') + session;
        Summary& summary = summaries[engine];
        ++summary.openings;
        summary.slow += withinLimit ? 0 : 1;
        summary.grown += withinGrowth ? 0 : 1;
        if (lastMs > summary.slowestMs) {
            summary.slowestMs = lastMs;
            summary.slowest = name;
        }
        if (growth > summary.mostGrowth) {
            summary.mostGrowth = growth;
            summary.mostGrown = name;
        }
        std::printf("%-10s %-22s %-6s %-5s %9.2f %9.2f %7s  %-6s %s\n", engine.c_str(), qPrintable(window),
            qPrintable(how), qPrintable(session), a == byScale.end() ? -1.0 : a->second / 1e6, lastMs,
            growthKnown ? qPrintable(QString::number(growth, 'f', 2)) : "-", withinLimit ? "met" : "missed",
            growthKnown ? (withinGrowth ? "met" : "missed") : "-");
    }
    for (const auto& [engine, summary] : summaries)
        std::printf("(%s: %d openings, %d over %g ms at scale %g, %d grown more than %.1fx; slowest %s, %.2f ms; most "
                    "grown %s, %.2fx)\n",
            engine.c_str(), summary.openings, summary.slow, limitMs, last, summary.grown, growthLimit,
            qPrintable(summary.slowest), summary.slowestMs, qPrintable(summary.mostGrown), summary.mostGrowth);
    std::printf("(%zu openings did not open)\n", gNotOpened.size());
}

const std::vector<QString>& WindowsNotOpened() { return gNotOpened; }
