#pragma once

#include <QString>

#include <functional>

// Sees every statement the program's connections run, once it ran, on either engine: the statement
// as the engine ran it (each statement of a procedure, the reads of a procedure written in C++, a
// unit's BEGIN and COMMIT, a setting made on the server) and how many rows it gave (0 for one that
// gives none). A statement prepared on the server before its first run is seen once, as it runs. What the command
// observer (core/Database.h) sees is the command a window sent; this is what the engine did for it. Set by the tests
// and benches that hold a window's opening to reading no more rows than it shows, and a keystroke or a search to a few
// statements; the program sets none.
void SetStatementRowsObserver(std::function<void(const QString& statement, int rows)> observer);

// Called by the engines' halves of the connection for each statement run.
void NoteStatementRows(const QString& statement, int rows);
