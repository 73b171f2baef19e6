#pragma once

// Every registered window of the program opened on a room as a clerk opens it: a record window new
// and for edit of a record of the room, any other as the menu opens it; each as the first opening
// of a session (a program connection opened anew, no list kept) and again with what that opening
// kept. Part of large_room_bench, which builds the rooms; the typing into the room pickers
// (PickerTypings.h) opens its windows and judges its keystrokes the same way.

#include "core/Connection.h"

#include <QString>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

class DataWindow;

// A room the windows are opened on: its scale, where it lies and who logs on to it (the account
// running the bench when no name is given).
struct WindowRoom {
    double scale = 1.0;
    ConnectionTarget target;
    Credentials credentials;
};

// One opening of one window: "new", "edit" (of the record `identity`), "opened" as the menu opens
// it, or "report" (the report viewer on the Chain of Custody of the item `identity`).
struct WindowOpening {
    QString window;
    QString how;
    int identity = 0;
};

// Every registered window's openings on the room of the program's connection: a record window new
// and for edit of its table's newest row, any other as the menu opens it.
std::vector<WindowOpening> RoomOpenings();
// A fresh program's session on the room: its connection just opened, no list kept.
void OpenSession(const WindowRoom& room);
// The window opened, shown and idle; null when it did not open.
DataWindow* OpenWindow(const WindowOpening& opening);
void CloseWindows();

// A time at the first and the last scale, judged as the bench judges a clerk's step: at most a
// limit at the last scale, and at most a factor of its time at the first.
struct ScaleJudgement {
    double firstMs = -1; // -1: not timed at that scale
    double lastMs = -1;
    bool growthKnown = false;
    double growth = 0;
    bool withinLimit = false;
    bool withinGrowth = true;
};
ScaleJudgement JudgeAtScales(
    const std::map<double, double>& nsByScale, double first, double last, double limitMs, double growthLimit);

// The first and the last scale any measurement was timed at; `times` gives a measurement's best
// time at each scale.
template <class Measurements, class Times>
std::pair<double, double> OutermostScales(const Measurements& all, Times times)
{
    double first = 0;
    double last = 0;
    for (const auto& [key, measured] : all) {
        const std::map<double, double>& byScale = times(measured);
        first = first == 0 ? byScale.begin()->first : std::min(first, byScale.begin()->first);
        last = std::max(last, byScale.rbegin()->first);
    }
    return { first, last };
}

// The judgements of one table, counted for its closing line: how many, over the limit, grown past
// the factor, the slowest at the last scale and the most grown.
class JudgedTable {
public:
    void add(const QString& name, const ScaleJudgement& judged);
    // "(<what>: N <lines>, N over L ms at scale S, N grown more than Gx; slowest ..., most grown ...)"
    void print(const std::string& what, const char* lines, double limitMs, double last, double growthLimit) const;

private:
    int m_lines = 0;
    int m_slow = 0;
    int m_grown = 0;
    double m_slowestMs = 0;
    QString m_slowest;
    double m_mostGrowth = 0;
    QString m_mostGrown;
};

// Times every opening in each room, the best of `repeats`: each repeat opens every window once in
// turn, in each room right after the other, so a disturbance of the machine falls on one repeat of
// a window in every room rather than on every repeat of one room. A window that does not open is
// printed with the message it gave.
void TimeWindowOpenings(const char* engine, const std::vector<WindowRoom>& rooms, int repeats);

// The table of every opening at the first and last scale timed, with its growth, judged against
// `limitMs` at the last scale and `growthLimit` times its time at the first.
void PrintWindowOpenings(double limitMs, double growthLimit);

// The windows that did not open, in any run so far ("frmX new: <message>").
const std::vector<QString>& WindowsNotOpened();
