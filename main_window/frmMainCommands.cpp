// frmMain: command routing to the active child window, the menu-key dispatcher, the Window menu
// and the toolbar.
#include "main_window/frmMain.h"

#include "core/Actions.h"
#include "core/AppError.h"
#include "core/AppInfo.h"
#include "form_framework/ChildWindows.h"
#include "form_framework/DataWindow.h"
#include "core/Database.h"
#include "main_window/MainImages.h"
#include "main_window/MainMenuFile.h"
#include "core/MessageBoxes.h"
#include "core/Permissions.h"
#include "core/Platform.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {
// Which check RunMenuKey makes before opening a tool window: None opens it at once, Report and
// Action check the entry's code, and TableView checks View rights on the table named by the code.
enum class Permission { None, Report, Action, TableView };
// A tool entry: the menu key (matched without regard to case), the kind of check, the code that
// check is given, and the window name passed to ShowFormByName.
struct ToolKey {
    const char* key;
    Permission permission;
    const char* code;
    const char* window;
};
// Keys listed here open a tool window. RunMenuKey looks up any other key as a table name in
// DB_Tables, so a table whose name matches one of these keys opens the tool window instead.
constexpr ToolKey kToolKeys[] = {
    { "Barcodes", Permission::None, "", "frmBarcodes" },
    { "RepAllTables", Permission::Report, "AllTables", "frmRepAllTables" },
    { "Rep_DB_Changes", Permission::Report, "DB_Changes", "frmRepDBChanges" },
    { "SQL2Excel", Permission::Report, "RunSQLtoExcelReport", "frmSQL2Excel" },
    { "RenameFiles", Permission::Action, "RenameFiles", "frmRenameFiles" },
    { "ReplaceText", Permission::Action, "ReplaceText", "frmReplaceText" },
    { "CurrentActivity", Permission::TableView, "master..sysprocesses", "frmCurrentActivity" },
};

// The number at the end of a run-time item's name ("mnuDBName3" gives 3).
int itemIndex(const QString& name)
{
    // Compiled once. With no trailing digits the result is -1, so "mnuTimeout" gives -1 and
    // "mnuWindow10" gives 10; WindowCommand ignores -1 and the mnuForm branch rejects it.
    static const QRegularExpression trailing(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = trailing.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Compares without regard to case, so "MNUDBNAME2" still counts as a "mnuDBName" item.
bool startsWith(const QString& name, const char* prefix)
{
    return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// Opens a tool window (shown modeless and brought forward; an open one is reused).
void openToolWindow(const QString& windowName)
{
    ShowFormByName(windowName);
}
} // namespace

void frmMain::mnuPopulate_Click()
{
    // Passes false, so Enter in a search field with no active child window, or with no usable
    // Populate button, makes no sound.
    PressChildButton(QStringLiteral("btnPopulate"), false);
}

void frmMain::PressChildButton(const QString& buttonName, bool beepWhenMissing)
{
    QWidget* child = activeChildWindow();
    auto* button = child ? child->findChild<QAbstractButton*>(buttonName) : nullptr;
    // A button that is hidden, disabled or never takes the focus counts as missing, just like one
    // that does not exist.
    if (!button || !button->isVisible() || !button->isEnabled() || button->focusPolicy() == Qt::NoFocus) {
        if (beepWhenMissing)
            Platform::prompt().beep();
        return;
    }
    // The button takes the focus before the click, as a mouse press would give it, so the control
    // being edited loses the focus first.
    button->setFocus(Qt::OtherFocusReason);
    button->click();
}

void frmMain::EditCommand(int number)
{
    // Cut, copy and paste act on the control that has the focus, as the keystrokes would.
    static const char* const slots[] = { "", "cut", "copy", "paste" };
    QWidget* focus = QApplication::focusWidget();
    // Only 1 to 3 are used: slot 0 is an empty placeholder, so the number indexes the table
    // directly (1 cut, 2 copy, 3 paste). A focused widget without that slot ignores the call.
    if (!focus || number < 1 || number > 3)
        return;
    QMetaObject::invokeMethod(focus, slots[number]);
}

void frmMain::SendRecordCommand(QAction* item)
{
    QString caption = item ? item->text() : QString();
    // Mnemonic ampersands are removed, so "&New" matches "New". A null item gives an empty
    // caption, which ends in the beep.
    caption.remove(QLatin1Char('&'));
    int command = 0;
    if (caption.compare(QLatin1String("New"), Qt::CaseInsensitive) == 0)
        command = 5;
    else if (caption.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0)
        command = 6;
    else if (caption.compare(QLatin1String("Save"), Qt::CaseInsensitive) == 0)
        command = 7;
    if (command == 0) {
        Platform::prompt().beep();
        return;
    }
    SendCommandToActiveForm(command);
}

void frmMain::ToolbarButtonClick(const QString& key)
{
    // Keys are compared without regard to case, and an unknown key does nothing. New, Edit and
    // Save go through the Record menu items, so the item's caption decides the command sent.
    auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("New"))
        SendRecordCommand(menuItem(QStringLiteral("mnuRecord0")));
    else if (is("Edit"))
        SendRecordCommand(menuItem(QStringLiteral("mnuRecord1")));
    else if (is("Save"))
        SendRecordCommand(menuItem(QStringLiteral("mnuRecord2")));
    else if (is("Populate"))
        PressChildButton(QStringLiteral("btnPopulate"), true);
    else if (is("Find"))
        PressChildButton(QStringLiteral("btnFind"), true);
    else if (is("Delete"))
        SendCommandToActiveForm(8);
    else if (is("Cut"))
        EditCommand(1);
    else if (is("Copy"))
        EditCommand(2);
    else if (is("Paste"))
        EditCommand(3);
    else if (is("Print"))
        SendCommandToActiveForm(9);
    else if (is("Preview"))
        SendCommandToActiveForm(10);
    else if (is("Excel"))
        SendCommandToActiveForm(2);
    else if (is("Tab"))
        SendCommandToActiveForm(1);
    else if (is("Logoff"))
        Logoff();
    else if (is("Barcode"))
        RunMenuKey(QStringLiteral("Barcodes"));
    else if (is("Exit"))
        close();
}

void frmMain::RunMenuKey(const QString& key)
{
    // The busy pointer stays up for the whole call, including the permission check, the DB_Tables
    // look-up and the window opening.
    BusyPointer busy;
    // This key has no action and shows no message either.
    if (key.compare(QLatin1String("NotAvailable"), Qt::CaseInsensitive) == 0)
        return;
    for (const ToolKey& tool : kToolKeys) {
        if (key.compare(QLatin1String(tool.key), Qt::CaseInsensitive) != 0)
            continue;
        const QString code = QString::fromLatin1(tool.code);
        bool allowed = true;
        switch (tool.permission) {
        case Permission::None:
            break;
        case Permission::Report:
            allowed = CheckReportPermission(code, true);
            break;
        case Permission::Action:
            allowed = CheckActionPermission(code, true);
            break;
        case Permission::TableView:
            allowed = CheckTablePermission(QStringLiteral("View"), code, true);
            break;
        }
        // A refused check returns here without opening anything.
        if (!allowed)
            return;
        const QString window = QString::fromLatin1(tool.window);
        // The window opens inside an ActionScope whose description names it, the same way the
        // table branch below does it.
        ActionScope action(QStringLiteral("frmMain"), QStringLiteral("RunMenuKey"), QStringLiteral("Open ") + window);
        action.run([&] { openToolWindow(window); });
        return;
    }
    // Every other key names a table: DB_Tables is the one list of them, so a table added there
    // (with its search window) is on the menu without a change here.
    const RecordsetRead table = OpenRecordset(
        QStringLiteral("SELECT DB_Table_Name FROM DB_Tables WHERE DB_Table_Name = ") + SQLString(key.trimmed()));
    if (table.failed())
        return; // the failed look-up has been reported
    if (table->recordCount() > 0) {
        // The name comes from the row, so OpenTableForm gets the spelling stored in DB_Tables, not
        // the key as the menu gave it.
        const QString name = table->valueAt(0, 0).toString();
        ActionScope action(QStringLiteral("frmMain"), QStringLiteral("RunMenuKey"), QStringLiteral("Open ") + name);
        action.run([&] { OpenTableForm(name); });
        return;
    }
    // Reached when no tool key and no table matches; the key is shown quoted.
    ShowInfoMessage(QStringLiteral("No associated logic for menu key ") + AngleQuote(key) + QStringLiteral(" was found."));
}

void frmMain::runTreeNode(QTreeWidgetItem* node)
{
    // Only leaves run; greyed entries never reach the tree, but a node is checked all the same.
    if (!node || node->childCount() > 0 || node->data(0, kMenuKeyRole + 1).toBool())
        return;
    RunMenuKey(node->data(0, kMenuKeyRole).toString());
}

void frmMain::MenuItemClick(QAction* item)
{
    if (!item || item->isSeparator())
        return;
    const QString name = item->objectName();
    // Every Go To entry runs its key, at any depth: its menu is the Go To menu or a submenu of it.
    for (QObject* holder = item->parent(); holder; holder = holder->parent()) {
        if (holder == m_goTo) {
            RunMenuKey(name);
            return;
        }
    }
    // Other items are dispatched by name: mnuTimeout by exact name, the rest by prefix plus
    // trailing number, so "mnuDBName3" gives SwitchDatabase(3).
    if (name.compare(QLatin1String("mnuTimeout"), Qt::CaseInsensitive) == 0)
        SetQueryTimeout();
    else if (startsWith(name, "mnuDBName"))
        SwitchDatabase(itemIndex(name));
    else if (startsWith(name, "mnuWindow"))
        WindowCommand(itemIndex(name));
    else if (startsWith(name, "mnuForm")) {
        const QList<QWidget*> windows = LoadedWindows();
        const int position = itemIndex(name);
        // Positions follow BuildWindowMenu, which names items mnuForm<i> by their index in
        // LoadedWindows starting at 1. If windows were loaded or closed since the menu was built,
        // the number can point at another window or at none.
        if (position >= 1 && position < windows.size()) {
            if (DataWindow* window = AsDataWindow(windows.at(position)))
                window->bringToFront(true);
        }
    }
}

void frmMain::BuildWindowMenu()
{
    m_window->clear();
    // Each pair is a caption and an image name; an empty caption is a separator. The index is the
    // command number, so Cascade 0, Tile Horizontally 1, Tile Vertically 2, Arrange Icons 3,
    // Minimize All 5, Restore All 6 and Close All 7, matching WindowCommand's cases.
    const QList<QPair<QString, QString>> commands {
        { QStringLiteral("&Cascade"), QStringLiteral("Cascade") },       { QStringLiteral("Tile &Horizontally"), QStringLiteral("TileHorz") },
        { QStringLiteral("Tile &Vertically"), QStringLiteral("TileVert") }, { QStringLiteral("&Arrange Icons"), QString() },
        { QString(), QString() },                                        { QStringLiteral("&Minimize All"), QStringLiteral("Minimize") },
        { QStringLiteral("&Restore All"), QStringLiteral("Restore") },   { QStringLiteral("C&lose All"), QString() },
    };
    for (int i = 0; i < commands.size(); ++i) {
        const auto& [caption, image] = commands.at(i);
        if (caption.isEmpty()) {
            m_window->addSeparator();
            continue;
        }
        // The number counts the separator's slot too, which is why Close All becomes mnuWindow7.
        QAction* item = addItem(m_window, QStringLiteral("mnuWindow%1").arg(i), caption);
        item->setIcon(MainImage(image));
    }
    const QList<QWidget*> windows = LoadedWindows();
    // The separator appears only when LoadedWindows has an entry at index 1 or beyond, the ones
    // this menu can list.
    if (windows.size() > 1)
        m_window->addSeparator();
    QWidget* active = activeChildWindow();
    for (int i = 1; i < windows.size(); ++i) {
        // At most positions 1 to 9 are listed. Reaching position 10 adds a notice named
        // mnuWindow8, a number that WindowCommand leaves without action.
        if (i == 10) {
            m_window->addSeparator();
            addItem(m_window, QStringLiteral("mnuWindow8"), QStringLiteral("More than 9 windows are open"));
            break;
        }
        DataWindow* window = AsDataWindow(windows.at(i));
        // Windows that are not data windows, are not children of the main window, or have a hidden
        // frame are left out but keep their position, so the menu can show &1 and then &3.
        if (!window || !window->isChildOfMainWindow() || !window->frame()->isVisible())
            continue;
        QAction* item = addItem(m_window, QStringLiteral("mnuForm%1").arg(i),
                                QStringLiteral("&%1 ").arg(i) + window->frame()->windowTitle());
        item->setCheckable(true);
        // Only the active child window is checked.
        item->setChecked(window == active);
    }
}

void frmMain::WindowCommand(int number)
{
    switch (number) {
    case 0:
        m_area->cascadeSubWindows();
        break;
    case 1: {
        // Tiled one above the other, each the full width of the area.
        const QList<QMdiSubWindow*> subs = m_area->subWindowList();
        const QSize area = m_area->viewport()->size();
        int top = 0;
        // The area height is shared equally among the sub-windows. With a viewport 900 high and
        // three windows, each is 300 high at tops 0, 300 and 600; any remainder of the division
        // stays unused.
        const int height = subs.isEmpty() ? 0 : area.height() / static_cast<int>(subs.size());
        for (QMdiSubWindow* sub : subs) {
            if (sub->isMinimized())
                continue;
            sub->setGeometry(0, top, area.width(), height);
            top += height;
        }
        break;
    }
    case 2:
        // Tile Vertically uses Qt's own tiling.
        m_area->tileSubWindows();
        break;
    case 3: {
        // The minimized windows in a row along the bottom.
        const QSize area = m_area->viewport()->size();
        int left = 0;
        for (QMdiSubWindow* sub : m_area->subWindowList()) {
            if (!sub->isMinimized())
                continue;
            // Minimized windows go left to right along the bottom edge, each placed by its own
            // height and starting where the previous one ended.
            sub->move(left, area.height() - sub->height());
            left += sub->width();
        }
        break;
    }
    case 7:
        // Close All unloads every form.
        UnloadAllForms();
        break;
    default:
        break; // Minimize All and Restore All carry no action; 8 is the "more than 9" notice
    }
}
