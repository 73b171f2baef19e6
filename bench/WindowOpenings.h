#pragma once

// Every registered window of the program opened on a room as a clerk opens it: a record window new
// and for edit of a record of the room, any other as the menu opens it; each as the first opening
// of a session (a program connection opened anew, no list kept) and again with what that opening
// kept. Part of large_room_bench, which builds the rooms.

#include "core/Connection.h"

#include <QString>

#include <vector>

// A room the windows are opened on: its scale and where it lies.
struct WindowRoom {
    double scale = 1.0;
    ConnectionTarget target;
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
