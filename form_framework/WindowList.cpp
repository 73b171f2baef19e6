/*
 * Keeps one process-wide list of loaded windows and closes windows either through their own close
 * request or after dropping their unsaved state. Entries are guarded pointers, so a destroyed
 * window leaves a null entry that is pruned the next time the list is read.
 */
#include "form_framework/WindowList.h"

#include "form_framework/DataWindow.h"
#include "form_framework/zInfo.h"

#include <algorithm>

namespace {
QList<QPointer<QWidget>>& windows()
{
    // A function-local static, so the list exists from its first use and is shared by every
    // caller.
    static QList<QPointer<QWidget>> list;
    return list;
}
} // namespace

QList<QWidget*> LoadedWindows()
{
    QList<QWidget*> result;
    auto& list = windows();
    // Null guarded pointers of destroyed windows are erased first, so the result holds only live
    // windows, still in the order they were added.
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }), list.end());
    for (const QPointer<QWidget>& window : list)
        result << window.data();
    return result;
}

void AddLoadedWindow(QWidget* window)
{
    if (window && !windows().contains(window))
        windows().append(window);
}

void RemoveLoadedWindow(QWidget* window)
{
    windows().removeAll(window);
}

DataWindow* AsDataWindow(QWidget* window)
{
    return qobject_cast<DataWindow*>(window);
}

bool UnloadWindow(QWidget* window)
{
    if (!window)
        return true;
    // A data window held in a separate frame closes that frame, so the whole framed window goes
    // and not only its content.
    if (auto* data = AsDataWindow(window); data && data->frame() != data)
        return data->frame()->close();
    return window->close();
}

bool UnloadWithoutQuestion(QWidget* window)
{
    if (DataWindow* data = AsDataWindow(window)) {
        data->info()->setRefreshScreen(false);
        data->info()->setDataChanged(false);
    }
    return UnloadWindow(window);
}
