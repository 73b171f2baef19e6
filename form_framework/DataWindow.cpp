/*
 * Wraps a form widget that may sit inside an MDI sub-window, so moves, sizes, enabling and raising
 * act on that outer frame when there is one and on the widget itself otherwise. Positions come and
 * go in twips, converted at the frame. Loading fills the bound zFieldBase children from the one
 * row that the zInfo's search SQL plus the identity selects. A result list is refilled from the
 * search SQL and a snapshot of the window, but only once every field checks out.
 */
#include "form_framework/DataWindow.h"

#include "core/Actions.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "core/TextUtilities.h"
#include "core/Twips.h"
#include "form_framework/FormSnapshot.h"
#include "form_framework/ResultList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zCheckBox.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

DataWindow::DataWindow(const QString& className, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(className);
    // Closing the window deletes the widget rather than just hiding it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_info = new zInfo(this);
}

QWidget* DataWindow::frame()
{
    // Inside the main window's MDI area the parent is the QMdiSubWindow, which carries the title
    // bar and border; a top-level window is its own frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

bool DataWindow::isChildOfMainWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
}

int DataWindow::LeftTwips()
{
    return PixelsToTwips(frame()->x());
}

int DataWindow::TopTwips()
{
    return PixelsToTwips(frame()->y());
}

void DataWindow::moveTwips(int left, int top)
{
    frame()->move(TwipsToPixels(left), TwipsToPixels(top));
    // Marks the position as the opener's choice, so a later placing step can tell this window
    // apart from one still to be placed.
    m_placedByOpener = true;
}

void DataWindow::resizeTwips(int width, int height)
{
    frame()->resize(TwipsToPixels(width), TwipsToPixels(height));
}

void DataWindow::fitFrameTo(const QSize& size)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(frame());
    // Only a sub-window has a frame around its contents. An empty size (a side of zero or less)
    // would shrink the frame to nothing, so nothing changes.
    if (!sub || size.isEmpty())
        return;
    sub->resize(frameSizeFor(size));
}

QSize DataWindow::frameSizeFor(const QSize& size)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(frame());
    if (!sub)
        return size;
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    // The border goes on both sides and at the bottom, and the title bar on top: contents of 400
    // by 300, with a border of 4 and a title of 22, need a frame of 408 by 326.
    return { size.width() + 2 * border, size.height() + title + border };
}

QSize DataWindow::contentsMinimumSize() const
{
    QSize least = minimumSize();
    // Without a layout the size hint has nothing to add, so only the minimum set on the widget
    // counts.
    if (layout())
        least = least.expandedTo(minimumSizeHint());
    return least;
}

void DataWindow::setWindowEnabled(bool enabled)
{
    setEnabled(enabled);
    // The sub-window is disabled too, so its title bar and buttons stop along with the contents.
    if (QWidget* f = frame(); f != this)
        f->setEnabled(enabled);
}

void DataWindow::bringToFront(bool restoreMinimized)
{
    QWidget* f = frame();
    if (restoreMinimized && f->isMinimized())
        f->showNormal();
    f->raise();
    // In the MDI area, activation goes through the area, which marks the sub-window active; a
    // top-level window asks the window system instead.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        f->activateWindow();
}

QWidget* DataWindow::member(const QString& name) const
{
    return findChild<QWidget*>(name);
}

bool DataWindow::Act_LoadForm()
{
    // A window with no registered load parameters has nothing to load and counts as loaded.
    if (!FormParams::contains(objectName()))
        return true;
    const bool loaded = Act_StandardProcessOnLoadMessage(this);
    // Filling the fields is no change of the user's; a record a picker chose itself is one.
    m_info->settleLoadedChanges();
    return loaded;
}

bool DataWindow::CheckFieldsProcedure()
{
    const QList<zFieldBase*> fields = findChildren<zFieldBase*>();
    for (zFieldBase* field : fields) {
        // The first invalid field ends the check; a window with no fields passes.
        if (!field->IsValid())
            return false;
    }
    return true;
}

bool DataWindow::ActPopulateFormEditProcedure()
{
    // An action of its own, so a failure reaches the load as a recorded error and never as an
    // exception through the controller.
    ActionScope action(objectName(), QStringLiteral("ActPopulateFormEditProcedure"), QStringLiteral("Populate Form"));
    return action.run([this] {
        std::unique_ptr<Recordset> row;
        // The search SQL is completed by the identity text appended to it.
        if (!Act_OpenRecordset(row, m_info->SearchSQL() + m_info->Identity()))
            RaiseSilent();
        // An empty result closes the recordset and ends the action with a report naming the
        // window's caption and the record's identity text.
        if (row->eof()) {
            CloseRecordset(row);
            RaiseToReport(m_info->FormCaption() + QStringLiteral(" ")
                + AngleQuote(m_info->zID() ? m_info->zID()->Text() : QString())
                + QStringLiteral(" no longer exists in the database."));
        }
        const QList<zFieldBase*> fields = findChildren<zFieldBase*>();
        for (zFieldBase* field : fields) {
            // A field that no column feeds (a computed or window-only field) keeps its value.
            const int column = field->DBFieldName().isEmpty() ? -1 : row->fieldIndex(field->DBFieldName());
            if (column < 0)
                continue;
            const QVariant value = row->value(column);
            // A check box shows NULL as unchecked: it takes false unless the column holds a true
            // value.
            if (qobject_cast<zCheckBox*>(field))
                field->setValue(!value.isNull() && value.toBool());
            else
                field->setValue(value);
        }
        CloseRecordset(row);
    });
}

void DataWindow::PopulateData()
{
    ResultList* rows = m_info->resultList();
    // Nothing is fetched when the window has no result list, or while any field fails its check.
    if (!rows || !m_info->CheckFields())
        return;
    rows->setPopulateSQL(BuildExecSQL(m_info->SearchSQL(), GetFormSnapshot(this)));
    rows->Populate();
}
