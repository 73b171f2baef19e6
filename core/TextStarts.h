#pragma once

#include <QString>

struct sqlite3;

// Finding records by the start of what a clerk types, with one SQL text on both engines (see
// migrations 0035_text_starts and 0039_folded_texts). The server has these functions from the
// migrations; an SQLite connection gets them from the program:
//   FOLD(t)         t with its letter case folded, letters beyond ASCII included ("ÖLUND" and
//                   "ölund" fold alike), whatever the database's character type;
//   PREFIX_END(t)   t followed by the highest character: a text starts with t exactly when, byte
//                   by byte, it lies at or after t and before PREFIX_END(t);
//   FIRST_WORD(t)   t up to its first blank or comma;
//   LIKE_PREFIX(t)  the text a LIKE pattern (escape "\") starts with: up to its first wildcard,
//                   with its escapes taken out ("12\_3%" starts with "12_3");
//   TEXT_BEFORE(t, s) t up to the first s in it, or t when s is not in it.
// Every index of a typed start is on FOLD of its column, so a file whose indexes hold folded texts
// is written and checked only by a connection that has FOLD.

// FOLD as the program computes it on SQLite.
QString FoldedText(const QString& text);

// Registers the five functions on an SQLite connection (deterministic and innocuous, so an index
// and the schema may use them).
void RegisterTextStartFunctions(sqlite3* handle);
