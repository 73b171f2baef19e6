/*
 * Helpers for tests that count the rows of the growing tables a step reads, and that drive pickers
 * and search windows as a clerk would. ServerTableRows takes a snapshot of PostgreSQL's
 * per-transaction scan statistics for the room tables, and GrownRows subtracts two snapshots, so a
 * caller takes one before and one after a step inside the same transaction. ClerkTexts and
 * OddTexts supply the texts; EnterPicker, PressKey, PasteInto and LeavePicker deliver them as key
 * events processed at once. FillCriteria and PressPopulate run a search window's query.
 */
#include "RoomReads.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/RecordCodes.h"
#include "core/Recordset.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/zText.h"
#include "list_controls/zComboBoxText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <utility>
#include <vector>

const QStringList& RoomTables()
{
    static const QStringList tables { QStringLiteral("Cases"), QStringLiteral("Items"), QStringLiteral("Item_Actions"),
        QStringLiteral("Item_Transfers"), QStringLiteral("Item_Locations"), QStringLiteral("People"),
        QStringLiteral("Employees"), QStringLiteral("Addresses"), QStringLiteral("Telephones"),
        QStringLiteral("Locations"), QStringLiteral("Batches"), QStringLiteral("Batch_Items"),
        QStringLiteral("Item_Models"), QStringLiteral("Case_People"), QStringLiteral("Item_Files"),
        QStringLiteral("Notifications"), QStringLiteral("DB_Change_Log"), QStringLiteral("Employee_Names"),
        QStringLiteral("Item_Action_Moments"), QStringLiteral("Location_Full_Names") };
    return tables;
}

// Case-insensitive, so "items" and "ITEMS" both count as the Items table.
bool IsRoomTable(const QString& name) { return RoomTables().contains(name, Qt::CaseInsensitive); }

TableRows ServerTableRows()
{
    // Asked after every statement of a step: only the room tables are looked at.
    static const QString names
        = QStringLiteral("'") + RoomTables().join(QStringLiteral("', '")).toLower() + QStringLiteral("'");
    TableRows rows;
    // Per ordinary table of the current schema: tuples returned by scans of the table plus entries
    // returned by each of its indexes; COALESCE turns the sum over a table without indexes, which
    // is null, into 0.
    const Recordset counts = DBConnection()->executeStatement(QStringLiteral(
        "SELECT c.relname, pg_stat_get_xact_tuples_returned(c.oid) + COALESCE((SELECT "
        "SUM(pg_stat_get_xact_tuples_returned(i.indexrelid)) FROM pg_index i WHERE i.indrelid = c.oid), 0) "
        "FROM pg_class c WHERE c.relkind = 'r' AND c.relnamespace = to_regnamespace(current_schema()) "
        "AND c.relname IN (%1)")
                                                                  .arg(names));
    for (int row = 0; row < counts.recordCount(); ++row)
        rows[counts.valueAt(row, 0).toString().toLower()] = counts.valueAt(row, 1).toLongLong();
    return rows;
}

TableRows GrownRows(const TableRows& before, const TableRows& after)
{
    TableRows read;
    // A table absent from before counts from zero, and only growth is kept: before {items 10},
    // after {items 25, cases 3} gives {items 15, cases 3}; a table with no growth is left out.
    for (const auto& [table, rows] : after)
        if (const qint64 more = rows - (before.count(table) ? before.at(table) : 0); more > 0)
            read[table] = more;
    return read;
}

std::vector<zComboBoxText*> RoomPickersOf(QWidget* window)
{
    std::vector<zComboBoxText*> pickers;
    for (zComboBoxText* picker : window->findChildren<zComboBoxText*>())
        if (picker->RoomRecords())
            pickers.push_back(picker);
    return pickers;
}

namespace {

// The records of the page the picker's list opens on ("<All>" is none).
std::vector<std::pair<QString, int>> FirstPage(zComboBoxText* picker)
{
    // Showing and hiding the popup once makes the picker fill its list, as opening it would for a
    // clerk.
    picker->combo()->showPopup();
    picker->combo()->hidePopup();
    std::vector<std::pair<QString, int>> page;
    // Rows whose identity is zero or less, such as "<All>", are not records.
    for (int row = 0; row < picker->ListCount(); ++row)
        if (picker->ListIdentity(row) > 0)
            page.emplace_back(picker->ListText(row), picker->ListIdentity(row));
    return page;
}

// The start of six characters that the most entries of the page share (the first such): the start
// of thousands of records in a room, where the first entry may be one of a few.
QString CommonStart(const std::vector<std::pair<QString, int>>& page)
{
    std::map<QString, int> shared;
    for (const auto& [text, identity] : page)
        ++shared[text.left(6)];
    QString common;
    // Strict comparison keeps the first of equally shared starts: "Item I-1", "Item I-2", "Other"
    // count "Item I" twice and "Other" once, giving "Item I". An empty page gives a null string.
    for (const auto& [text, identity] : page)
        if (common.isNull() || shared[text.left(6)] > shared[common])
            common = text.left(6);
    return common;
}

} // namespace

std::vector<PickerText> ClerkTexts(zComboBoxText* picker, bool entryWhole)
{
    std::vector<PickerText> texts;
    const std::vector<std::pair<QString, int>> page = FirstPage(picker);
    if (!page.empty())
        texts.push_back({ QStringLiteral("a common start"), CommonStart(page) });
    if (!page.empty() && entryWhole)
        texts.push_back({ QStringLiteral("an entry whole"), page.front().first });
    // The code of the first entry's record, or of identity 1 when the page is empty.
    if (!picker->RecordCodePrefix().isNull())
        texts.push_back({ QStringLiteral("a record code"),
            RecordCodeText(picker->RecordCodePrefix(), page.empty() ? 1 : page.front().second) });
    texts.push_back({ QStringLiteral("a number"), QStringLiteral("1000") });
    texts.push_back({ QStringLiteral("a name beyond ASCII"), QStringLiteral("Ölund") });
    // Both letter cases, since folding case beyond ASCII differs from ASCII.
    texts.push_back({ QStringLiteral("a name beyond ASCII"), QStringLiteral("ölund") });
    return texts;
}

std::vector<PickerText> OddTexts()
{
    return {
        { QStringLiteral("200 characters"), QStringLiteral("Item I-1 ").repeated(23).left(200), true },
        { QStringLiteral("blanks only"), QStringLiteral("   ") },
        { QStringLiteral("a percent sign"), QStringLiteral("%") },
        { QStringLiteral("an underscore"), QStringLiteral("_") },
        { QStringLiteral("a backslash"), QStringLiteral("\\") },
        { QStringLiteral("a quote"), QStringLiteral("'") },
        { QStringLiteral("many \" - \""), QStringLiteral("Item I-1 - a - b - c - ").repeated(100), true },
    };
}

namespace {

QLineEdit* LineOf(zComboBoxText* picker) { return picker->combo()->lineEdit(); }

void Key(QWidget* box, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Press and release go straight to the widget, and pending events are processed so the
    // picker's reaction to one key is done before the next.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(box, &release);
    QApplication::processEvents();
}

} // namespace

void EnterPicker(zComboBoxText* picker)
{
    // A picker its window shows only for another choice (the subject of an action, a batch
    // member's kind) reads its list as any other: it is shown for the clerk to type into.
    if (!picker->Applicable())
        picker->setApplicable(true);
    QLineEdit* line = LineOf(picker);
    // Focus reaches a box, and leaves it, only in the active window.
    QWidget* top = line->window();
    if (!top->isActiveWindow()) {
        top->activateWindow();
        QElapsedTimer waited;
        waited.start();
        // A minute at most, however loaded the machine: the wait ends once the window is active.
        while (!top->isActiveWindow() && waited.elapsed() < 60000)
            QApplication::processEvents();
    }
    line->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Selected last, after focus has arrived, so the next key or paste replaces the whole text.
    line->selectAll();
}

void PressKey(zComboBoxText* picker, QChar character)
{
    // An ASCII key's code is its upper-case character; a letter beyond ASCII has no key of its own.
    const char16_t code = character.unicode();
    // 'a' (0x61) becomes 'A', Qt::Key_A; 'Ö' (0xD6) gets Qt::Key_unknown, the event's text still
    // carrying the character.
    const int key = code < 0x80 ? static_cast<int>(QChar(code).toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
    Key(LineOf(picker), key, Qt::NoModifier, QString(character));
}

void PasteInto(zComboBoxText* picker, const QString& text)
{
    QApplication::clipboard()->setText(text);
    // The event carries no text: the paste reads the clipboard set just above.
    Key(LineOf(picker), Qt::Key_V, Qt::ControlModifier, QString());
}

void LeavePicker(zComboBoxText* picker)
{
    // Processing events after the focus leaves lets the picker act on leaving before the caller
    // goes on.
    LineOf(picker)->clearFocus();
    QApplication::processEvents();
}

QString PickerName(const zComboBoxText* picker)
{
    return picker->objectName() + QStringLiteral(" (") + picker->GoodName() + QLatin1Char(')');
}

const QStringList& AddedActionTypes()
{
    // Built once, on the first call, by the lambda invoked at once.
    static const QStringList statements = [] {
        QStringList all;
        const struct {
            const char* present;
            const char* past;
            const char* code;
            const char* table;
        } types[] = {
            { "Shelve", "Shelved", "SHELF", "Item_Locations" },
            { "Lock Up", "Locked Up", "LOCK", "Item_Locations" },
            { "Vault", "Vaulted", "VAULT", "Item_Locations" },
            { "Send to Lab", "Sent to Lab", "LAB", "Item_Transfers" },
            { "Release", "Released", "RELEASE", "Item_Transfers" },
            { "Return", "Returned", "RETURN", "Item_Transfers" },
        };
        for (const auto& type : types)
            all << QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, "
                                  "Item_Action_Type_Name_Past, Item_Action_Type_Code, Item_Action_Time_ID, "
                                  "Related_DB_Table_ID) SELECT '%1', '%2', '%3', (SELECT MIN(Item_Action_Time_ID) "
                                  "FROM Item_Action_Times), DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = '%4'")
                       .arg(QLatin1String(type.present), QLatin1String(type.past), QLatin1String(type.code),
                           QLatin1String(type.table));
        return all;
    }();
    return statements;
}

const QStringList& SearchFillings()
{
    static const QStringList fillings { QStringLiteral("every criterion empty"), QStringLiteral("one letter in each"),
        QStringLiteral("a wildcard in each") };
    return fillings;
}

namespace {

// The one letter most of a room's rows start with in the column a criterion asks about: the rooms
// name people "First n Last n", employees' payroll numbers "P...", bins "Bin n", models "Model n".
QString CommonLetter(const QString& column)
{
    static const std::map<QString, QString> letters {
        { QStringLiteral("first_name"), QStringLiteral("F") },
        { QStringLiteral("last_name"), QStringLiteral("L") },
        { QStringLiteral("payroll_number"), QStringLiteral("P") },
        { QStringLiteral("street_address_1"), QStringLiteral("1") },
        { QStringLiteral("street_address_2"), QStringLiteral("1") },
        { QStringLiteral("city"), QStringLiteral("C") },
        { QStringLiteral("item_model_name"), QStringLiteral("M") },
        { QStringLiteral("location_name"), QStringLiteral("B") },
        { QStringLiteral("telephone_number"), QStringLiteral("0") },
    };
    const auto found = letters.find(column.toLower());
    // Any column not in the map is filled with "D".
    return found == letters.end() ? QStringLiteral("D") : found->second;
}

} // namespace

void FillCriteria(DeclaredSearchWindow* window, const QString& filling)
{
    for (zFieldBase* criterion : window->criteria()) {
        // Only text criteria are filled; pickers and other criteria keep their values.
        if (!qobject_cast<zText*>(criterion))
            continue;
        // Matched by position in SearchFillings: the second entry puts one letter, the third a
        // wildcard, and anything else, the first included, empties the criterion.
        if (filling == SearchFillings().at(1))
            criterion->setValue(CommonLetter(criterion->DBFieldName()));
        else if (filling == SearchFillings().at(2))
            criterion->setValue(QStringLiteral("%"));
        else
            criterion->setValue(QString());
    }
}

void PressPopulate(DeclaredSearchWindow* window)
{
    window->populateButton()->click();
    // Events are processed so the work the click queues runs before the caller reads the grid.
    QApplication::processEvents();
}
