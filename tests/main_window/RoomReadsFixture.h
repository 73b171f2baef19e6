#pragma once

// The room of the reads tests and how they measure a clerk's step in it: every table of a room's
// records holds several pages of rows, a picker's page is small, and each statement the program
// runs for the step is kept with the rows it gave (and on PostgreSQL the rows of each room table it
// read), so that a step reading a table whole is named with its statement and table.

#include "support/RoomReads.h"
#include "support/TestDatabase.h"
#include "support/WorkArea.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DataWindow;

// A page small enough that the room holds five pages of every table.
constexpr int kReadsPageRows = 5;

// One opening of one window: new, for edit of a stored record, or as the menu opens it.
struct Opening {
    QString window;
    QString how;
    int identity = 0; // the record for edit
};

// One statement the engine ran for a step: the command the window sent (an EXEC text) that ran it,
// its text, the rows it gave and, on PostgreSQL, the rows of each room table it read.
struct Statement {
    QString command;
    QString text;
    int rows = 0;
    TableRows read;
};

// What the program read for one step. `unseen` holds what statements that gave no rows (and so were
// not seen one by one) read.
struct Reads {
    std::vector<Statement> statements;
    TableRows unseen;
};

class RoomReadsTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the sample records until every room table holds at least 25 rows, gives the log-in
    // every right and, on PostgreSQL, sizes the tables as a room's in the server's catalogue.
    void fillRoom();

    static void closeAll();
    // Every registered window's openings: a record window new and, with `forEdit`, for edit of its
    // table's newest row; any other as the menu opens it.
    std::vector<Opening> openings(bool forEdit);
    // The window opened, shown and idle; null when it did not open.
    static DataWindow* open(const Opening& opening);

    // Runs the step and keeps each statement it ran with the rows it gave. On PostgreSQL the step
    // runs in one transaction of the server, whose counts of the rows each table gave are read
    // after every statement.
    Reads measure(const std::function<void()>& step);
    // The room tables the statement gave or read more rows of than `limit`, with those rows: on
    // SQLite by the rows it gave (the tables it reads named by the engine), on PostgreSQL by the
    // rows the server read, whatever it gave.
    TableRows overLimit(const Statement& statement, int limit) const;

private:
    void sizeServerTablesAsARoom();

    int m_pageRows = 0;
    // Windows open in a work area's frames, as in the program.
    std::unique_ptr<WorkArea> m_area;
};

// A statement as a failure shows it: one line, cut after `length` characters.
std::string Shortened(const QString& text, qsizetype length = 300);
