#pragma once

// What the reads tests (tests/main_window) and large_room_bench share: the tables that grow with a
// room and the rows the server says a step read of them, and a clerk's typing into the pickers over
// a room's records, key by key, with the texts both type. No test library: the bench links it too.

#include <QChar>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class DeclaredSearchWindow;
class QWidget;
class zComboBoxText;

// The tables that grow with a room: what the clerks record, and the log of it. Reference tables,
// users and the program's own tables stay short and are read whole by design.
const QStringList& RoomTables();
bool IsRoomTable(const QString& name);

// The most statements one keystroke in a picker, or one Populate of a search window, may send: a
// page in one statement and a look-up or two (the exact text, a name's shown suffix), whatever the
// room's reference rows, the text typed and the rows' shape.
constexpr int kStatementsBound = 4;

// Rows of each room table, by table name in lower case.
using TableRows = std::map<QString, qint64>;

// The rows each room table has given in the server's current transaction (PostgreSQL): read by a
// scan of the table, and index entries returned by scans of its indexes (an index-only scan reads
// no row of the table itself). Within one transaction these counts only grow.
TableRows ServerTableRows();
// What `after` counts beyond `before`.
TableRows GrownRows(const TableRows& before, const TableRows& after);

// Every picker of the window that lists a room's records (zComboBoxText::RoomRecords), in the
// window's order, whatever declared it.
std::vector<zComboBoxText*> RoomPickersOf(QWidget* window);

// A text a clerk types into a picker: what it stands for and the text. A pasted text comes in one
// keystroke (the paste); any other key by key, each prefix one keystroke.
struct PickerText {
    QString what;
    QString text;
    bool pasted = false;
};

// The texts typed into every room picker at any size: the start of six characters that the most
// entries of the first page share (typed key by key: one to six characters of a start thousands of
// records share in a room), where the picker takes record codes the code of the first entry's
// record (its prefix on the way), a number thousands of records share, and a name beyond ASCII in
// both letter cases; with `entryWhole` the first entry whole too (the exact look-up of a typed
// text). Opens the picker's list once to see the first page.
std::vector<PickerText> ClerkTexts(zComboBoxText* picker, bool entryWhole);

// What no typing may make unbounded however odd: 200 characters, blanks only, LIKE's and SQL's
// own characters, and a text of many " - " (the action lists split a text there).
std::vector<PickerText> OddTexts();

// The clerk's hands. The picker is entered with its text selected (what comes next replaces it;
// a picker its window shows only for another choice is shown first),
// a key pressed and released (letters beyond ASCII as the key event a keyboard layout gives them),
// a text pasted (Ctrl+V), and the field left (where a typed record code is resolved).
void EnterPicker(zComboBoxText* picker);
void PressKey(zComboBoxText* picker, QChar character);
void PasteInto(zComboBoxText* picker, const QString& text);
void LeavePicker(zComboBoxText* picker);

// A picker as failures and figures name it: "zcbtCase (Case Number)".
QString PickerName(const zComboBoxText* picker);

// The item action types an administrator adds beside a room's shipped ones, none used yet: three
// more whose details are kept in Item_Locations and three in Item_Transfers, so that each list of
// actions has four types of its kind. Statements for the room's owner.
const QStringList& AddedActionTypes();

// How a clerk fills a search window's criteria before Populate: every criterion empty, one letter
// in each text criterion (the start that most of a room's rows share: "F" for a first name, "L" for
// a last name), or a wildcard in each. Pickers among the criteria stay as they are.
const QStringList& SearchFillings();
void FillCriteria(DeclaredSearchWindow* window, const QString& filling);
// The Populate button clicked, the grid filled.
void PressPopulate(DeclaredSearchWindow* window);
