/*
 * Walks every child widget of a window and collects one line through describe() for each visible
 * caption, button, group box or bound field drawn smaller than it needs. Text widths come from the
 * widget's own font metrics over the text as shown, after shownText drops mnemonic ampersands. A
 * check box or radio button also needs the style's indicator width and label spacing. Bound fields
 * are held to their minimum size hint in width and height, so a widget that is both a button and a
 * bound field is checked twice.
 */
#include "support/CutParts.h"

#include "form_framework/BoundField.h"
#include "form_framework/zFieldBase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace {

// The text a caption shows: with a buddy, "&&" shows as "&" and a single "&" marks the key.
QString shownText(const QString& text, bool mnemonic)
{
    // Without a buddy a label shows every '&'. With one, each '&' is skipped and the character
    // after it kept: "Save && E&xit" shows as "Save & Exit". A lone '&' at the very end is kept.
    if (!mnemonic)
        return text;
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

// One report line: the object name, what was measured, then both widths, e.g. "okButton button
// "Receive" is 89 pixels, needs 90".
QString describe(const QWidget* widget, const QString& what, int has, int needs)
{
    return QStringLiteral("%1 %2 is %3 pixels, needs %4").arg(widget->objectName(), what).arg(has).arg(needs);
}

} // namespace

QStringList CutParts(QWidget* window)
{
    QStringList cut;
    for (QWidget* part : window->findChildren<QWidget*>()) {
        // isVisible is false also for a widget inside a hidden parent, so whole hidden pages are
        // skipped.
        if (!part->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(part)) {
            // horizontalAdvance measures one line of plain text, so wrapped and rich-text labels
            // are left out.
            if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
                continue;
            const int needs
                = label->fontMetrics().horizontalAdvance(shownText(label->text(), label->buddy() != nullptr));
            // A label is judged by its contents rectangle, inside its margins and frame; buttons
            // and boxes are judged by their full width.
            if (label->contentsRect().width() < needs)
                cut << describe(label, QStringLiteral("caption \"") + label->text() + QStringLiteral("\""),
                    label->contentsRect().width(), needs);
        } else if (auto* button = qobject_cast<QAbstractButton*>(part)) {
            if (button->text().isEmpty())
                continue;
            // A button always treats '&' as a mnemonic, buddy or not.
            int needs = button->fontMetrics().horizontalAdvance(shownText(button->text(), true));
            // For a push button only the text's advance counts.
            if (qobject_cast<QCheckBox*>(button))
                needs += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button)
                    + button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
            else if (qobject_cast<QRadioButton*>(button))
                needs += button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button)
                    + button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
            if (button->width() < needs)
                cut << describe(button, QStringLiteral("button \"") + button->text() + QStringLiteral("\""),
                    button->width(), needs);
        } else if (auto* box = qobject_cast<QGroupBox*>(part)) {
            // The title is measured with its ampersands as they stand.
            const int needs = box->fontMetrics().horizontalAdvance(box->title());
            if (box->width() < needs)
                cut << describe(box, QStringLiteral("box \"") + box->title() + QStringLiteral("\""), box->width(), needs);
        }
        if (dynamic_cast<BoundField*>(part)) {
            QSize least = part->minimumSizeHint();
            // A field that does not apply keeps the height of its box.
            if (auto* field = qobject_cast<zFieldBase*>(part); field && field->inputBox())
                least.setHeight(std::max(least.height(), field->inputBox()->minimumSizeHint().height()));
            // Width and height are judged apart, so a field too small both ways gives two lines.
            if (part->width() < least.width())
                cut << describe(part, QStringLiteral("field width"), part->width(), least.width());
            if (part->height() < least.height())
                cut << describe(part, QStringLiteral("field height"), part->height(), least.height());
        }
    }
    return cut;
}
