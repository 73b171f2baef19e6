#pragma once

#include <QString>

#include <functional>

// Sees every statement the program's connections run, once its rows are read, on either engine:
// the statement as the engine ran it (each statement of a procedure, and the reads of a procedure
// written in C++ too) and how many rows it gave. What the command observer (core/Database.h) sees
// is the command a window sent; this is what the engine did for it. Set by the tests and benches
// that hold a window's opening to reading no more rows than it shows; the program sets none.
void SetStatementRowsObserver(std::function<void(const QString& statement, int rows)> observer);

// Called by the engines' halves of the connection for each statement whose rows were read.
void NoteStatementRows(const QString& statement, int rows);
