/*
 * Keeps a list of open windows, one entry per window, found again by a text key made from the
 * window's address; each call that names a window looks its entry up by that key and does nothing
 * when none matches. Mouse presses on the list's viewport are taken by the event filter and handed
 * to pressed(). pressed() selects the entry and brings its window forward, or brings forward the
 * window that a disabled data window is waiting on. A right press also pops up the menu, whose two
 * actions close the active child window or all forms.
 */
#include "list_controls/zOpenWindows.h"

#include "form_framework/ChildWindows.h"
#include "form_framework/DataWindow.h"
#include "form_framework/WindowList.h"
#include "form_framework/zInfo.h"
#include "list_controls/OpenWindowsModel.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

zOpenWindows::zOpenWindows(QWidget* parent)
    : QWidget(parent)
    , m_view(new QListView(this))
    , m_model(new OpenWindowsModel(this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("zowOpenWindows"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("lvwList"));
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own context menu is suppressed; the popup is shown by pressed() instead, after
    // the press has changed the selection.
    m_view->setContextMenuPolicy(Qt::PreventContextMenu);
    // Presses land on the viewport, not on the view itself, so the filter is installed there.
    m_view->viewport()->installEventFilter(this);

    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    QAction* closeOne = m_menu->addAction(QStringLiteral("Close &Window"));
    closeOne->setObjectName(QStringLiteral("mnuCloseWindow"));
    QAction* closeAll = m_menu->addAction(QStringLiteral("Close &All Windows"));
    closeAll->setObjectName(QStringLiteral("mnuCloseAllWindows"));
    // Acts on whichever child window is active when the action fires, not on the entry the menu
    // was opened over.
    connect(closeOne, &QAction::triggered, this, [] {
        if (MainWindow())
            UnloadWindow(MainWindow()->activeChildWindow());
    });
    connect(closeAll, &QAction::triggered, this, [] { UnloadAllForms(); });
}

// A window's address as a number, which is unique among live windows; an entry left behind for a
// destroyed window could make AddItem skip a new window given the same address.
QString zOpenWindows::KeyOf(const QWidget* window)
{
    return WindowNumberText(static_cast<long long>(reinterpret_cast<quintptr>(window)));
}

void zOpenWindows::AddItem(QWidget* window)
{
    // A null window, or one already listed, is ignored, so each window has at most one entry.
    if (!window || m_model->rowOfKey(KeyOf(window)) >= 0)
        return;
    m_model->append({ KeyOf(window), window, window->windowTitle(), true });
    m_view->scrollTo(m_model->index(m_model->count() - 1));
}

void zOpenWindows::RemoveItem(QWidget* window)
{
    const int row = m_model->rowOfKey(KeyOf(window));
    if (row >= 0)
        m_model->remove(row);
}

void zOpenWindows::ActivateItem(QWidget* window)
{
    const int row = m_model->rowOfKey(KeyOf(window));
    if (row >= 0)
        select(row);
}

void zOpenWindows::EnableItem(QWidget* window)
{
    const int row = m_model->rowOfKey(KeyOf(window));
    if (row >= 0)
        m_model->setEnabled(row, true);
}

void zOpenWindows::DisableItem(QWidget* window)
{
    const int row = m_model->rowOfKey(KeyOf(window));
    if (row >= 0)
        m_model->setEnabled(row, false);
}

void zOpenWindows::setCaption(QWidget* window, const QString& caption)
{
    const int row = m_model->rowOfKey(KeyOf(window));
    if (row >= 0)
        m_model->setText(row, caption);
}

int zOpenWindows::count() const { return m_model->count(); }

QString zOpenWindows::itemText(int row) const { return m_model->at(row).text; }

bool zOpenWindows::itemEnabled(int row) const { return m_model->at(row).enabled; }

int zOpenWindows::selectedRow() const
{
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void zOpenWindows::select(int row)
{
    m_view->selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
}

void zOpenWindows::pressed(int row, bool rightButton, const QPoint& globalPos)
{
    // Pressing the row already selected raises nothing; a right press there only opens the menu.
    if (row != selectedRow()) {
        const int before = selectedRow();
        select(row);
        // The window whose key the entry has, among the loaded ones (the main window aside).
        const QString key = m_model->at(row).key;
        QWidget* main = MainWindow() ? MainWindow()->mainWindow() : nullptr;
        QWidget* target = nullptr;
        for (QWidget* window : LoadedWindows()) {
            if (window != main && KeyOf(window) == key) {
                target = window;
                break;
            }
        }
        if (auto* dataWindow = AsDataWindow(target)) {
            // An enabled entry brings its own window forward. A disabled one with a child brings
            // the child forward and moves the selection to the child's entry, or back to the
            // previous row when the child is not listed.
            if (m_model->at(row).enabled) {
                dataWindow->bringToFront();
            } else if (DataWindow* child = dataWindow->info()->ChildForm()) {
                // A window waiting on one it opened: that one comes forward instead.
                child->bringToFront();
                const int childRow = m_model->rowOfKey(KeyOf(child));
                select(childRow >= 0 ? childRow : before);
            }
        } else if (target) {
            target->raise();
            target->activateWindow();
        }
    }
    if (rightButton)
        m_menu->popup(globalPos);
}

bool zOpenWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex hit = m_view->indexAt(mouse->position().toPoint());
        // Nothing under the pointer: no selection change and no menu.
        if (hit.isValid())
            pressed(hit.row(), mouse->button() == Qt::RightButton, mouse->globalPosition().toPoint());
        // Every press on the viewport is consumed, so the view's own mouse handling never changes
        // the selection.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
