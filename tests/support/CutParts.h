#pragma once

#include <QStringList>

class QWidget;

// Every visible caption, button or field inside `window` shown smaller than it needs, one line
// each ("<name> button "Receive" is 89 pixels, needs 90"): a caption or a button narrower than its
// text's advance in its font (its text elided or cut), a group box narrower than its title, a field
// smaller than its minimum size hint (a field that does not apply keeps the height of its box).
QStringList CutParts(QWidget* window);
