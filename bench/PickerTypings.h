#pragma once

// Every picker over a room's records, in every window that has one, typed into on a room as a clerk
// types: the texts of tests/support/RoomReads.h (ClerkTexts: one to six characters of a start the
// first page shows, a record code and so its prefix, a number, a name beyond ASCII in both cases),
// key by key, then the field left. Each keystroke is timed with the rows its statements gave (on
// PostgreSQL the rows of the room's tables the server read too). Part of large_room_bench, which
// builds the rooms.

#include "WindowOpenings.h"

#include <QString>

#include <vector>

// Times every keystroke in each room, the best of `repeats`: each repeat opens every window with a
// room picker once in turn, in each room right after the other, and types every text into each of
// its room pickers, the texts taken from the first room's first pages. `logOn` names who is logged on (the rooms' credentials) in the table. A
// keystroke slower than a few seconds ends its text in that room: the rest of it, and its repeats,
// would cost minutes and say no more.
void TimePickerTypings(const char* engine, const char* logOn, const std::vector<WindowRoom>& rooms, int repeats);

// The table of every keystroke at the first and last scale timed, with its growth and rows, judged
// against `limitMs` at the last scale and `growthLimit` times its time at the first.
void PrintPickerTypings(double limitMs, double growthLimit);

// Every search window with a text among its criteria, given one letter in each (the start most of
// the room's rows share) and Populate pressed, in each room as the keystrokes are: each timed, the
// best of `repeats`, with the rows its statements gave and the statements it sent.
void TimeSearchPopulates(const char* engine, const char* logOn, const std::vector<WindowRoom>& rooms, int repeats);
// Their table, judged as the keystrokes are, and by the bound of statements.
void PrintSearchPopulates(double limitMs, double growthLimit);
