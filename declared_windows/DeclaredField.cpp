/*
 * Builds the widget for one declared field. CreateFieldWidget makes the money field and the row of
 * option buttons itself, and hands every other kind to CreateFieldEditor. CreateFieldEditor makes
 * the zFieldBase editor for the field's kind and sets that kind's own design properties. It then
 * sets the properties every editor shares: object name, column, name in messages, required,
 * unique, stored, setting, foreign key, locked and applicability. ApplyDateDesign sets a date
 * editor's format, typed characters and bounds, both here and for hand-built date editors; each
 * widget is created under the given parent.
 */
#include "declared_windows/DeclaredField.h"

#include "form_framework/zCheckBox.h"
#include "form_framework/zDate.h"
#include "form_framework/zMemo.h"
#include "form_framework/zMoney.h"
#include "form_framework/zNumeric.h"
#include "form_framework/zText.h"
#include "list_controls/zComboBoxText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

// The row of option buttons: one exclusive group, the first chosen, each named and captioned as
// declared (windows and the opener find them by name).
QWidget* createOptions(const DeclaredField& field, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The group is a child of the row, so it lives as long as the row does, and it makes the
    // buttons exclusive: choosing one unchooses the others.
    auto* group = new QButtonGroup(row);
    for (const DeclaredField::Button& declared : field.optionButtons) {
        auto* option = new QRadioButton(declared.caption, row);
        option->setObjectName(declared.name);
        // The accessible name drops the '&' mnemonic marker, so a caption "&Both" is read out as
        // "Both".
        option->setAccessibleName(QString(declared.caption).remove(QLatin1Char('&')));
        group->addButton(option);
        layout->addWidget(option);
    }
    layout->addStretch(1);
    // The first button starts chosen, so the window always finds one option chosen; a declaration
    // with no buttons leaves the row empty, with nothing chosen.
    if (!group->buttons().isEmpty())
        group->buttons().constFirst()->setChecked(true);
    return row;
}

zMoney* createMoney(const DeclaredField& field, QWidget* parent)
{
    auto* money = new zMoney(parent);
    if (!field.spendWord.isEmpty())
        money->setSpendWord(field.spendWord);
    if (!field.receiveWord.isEmpty())
        money->setReceiveWord(field.receiveWord);
    // The multiplier is the sign a "Spend" gives the stored amount; a declaration that never calls
    // directions() keeps DeclaredField's -1.
    money->setMultiplier(field.multiplier);
    money->amount()->setMin(field.min);
    money->amount()->setMax(field.max);
    money->amount()->setMinIncluded(field.minIncluded);
    money->amount()->setMaxIncluded(field.maxIncluded);
    money->setDBFieldName(field.column);
    money->setGoodName(field.goodName);
    money->setPartOfTheQuery(field.stored);
    // Locking covers the amount box and also disables every direction button among the money
    // field's children, so neither the number nor its sign can be changed.
    if (field.isLocked) {
        money->amount()->setLocked(true);
        for (QRadioButton* direction : money->findChildren<QRadioButton*>())
            direction->setEnabled(false);
    }
    // Only a field declared not applicable at start is changed; any other keeps the editor's own
    // applicability until the window sets it.
    if (!field.applicableAtStart)
        money->setApplicable(false);
    return money;
}

} // namespace

void ApplyDateDesign(zDate* date, const DeclaredField& field)
{
    date->setDataFormat(field.dataFormat);
    if (field.keyFilter)
        date->setKeyFilter(*field.keyFilter);
    // The ceiling first when it is lowered, so the floor is never refused as above it.
    if (field.dateMax.isValid())
        date->setMax(field.dateMax);
    if (field.dateMin.isValid())
        date->setMin(field.dateMin);
    date->setMinIncluded(field.minIncluded);
    date->setMaxIncluded(field.maxIncluded);
}

zFieldBase* CreateFieldEditor(const DeclaredField& field, QWidget* parent)
{
    zFieldBase* editor = nullptr;
    // Each case sets only its own kind's properties; the properties every editor shares are set
    // once after the switch.
    switch (field.editor) {
    case DeclaredField::Editor::Text: {
        auto* text = new zText(parent);
        text->setMaxLength(field.maxLength);
        text->setTextType(field.textType);
        if (field.keyFilter)
            text->setKeyFilter(*field.keyFilter);
        editor = text;
        break;
    }
    case DeclaredField::Editor::Numeric: {
        auto* number = new zNumeric(parent);
        number->setDecimalScale(field.decimalScale);
        number->setMin(field.min);
        number->setMax(field.max);
        number->setMinIncluded(field.minIncluded);
        number->setMaxIncluded(field.maxIncluded);
        editor = number;
        break;
    }
    case DeclaredField::Editor::Date: {
        auto* date = new zDate(parent);
        ApplyDateDesign(date, field);
        editor = date;
        break;
    }
    case DeclaredField::Editor::Memo: {
        auto* memo = new zMemo(parent);
        memo->setMaxLength(field.maxLength);
        editor = memo;
        break;
    }
    case DeclaredField::Editor::CheckBox: {
        auto* check = new zCheckBox(parent);
        check->setCaption(field.caption);
        check->setValue(field.checked);
        editor = check;
        break;
    }
    case DeclaredField::Editor::Picker: {
        auto* picker = new zComboBoxText(parent);
        picker->setPopulateSQL(field.populateSQL);
        picker->setDataChangedTableName(field.dataChangedTable);
        // Pickers always fill their list when the window starts; pickers marked as listing room
        // records instead fetch a page at a time as the clerk types.
        picker->setPopulateOnStart(true);
        picker->setRoomRecords(field.listsRoomRecords);
        if (!field.showButton)
            picker->setShowButton(false);
        if (field.hasGeneralItem)
            picker->setGeneralItem(true);
        // A null QChar means the picker takes no record codes; any other prefix lets a typed or
        // scanned code choose the record, and bare identities too when so declared.
        if (!field.codePrefix.isNull())
            picker->setRecordCodePrefix(field.codePrefix, field.acceptBareIdentity);
        // The window's own set-up runs last, after every declared property, so whatever it sets is
        // what the picker keeps.
        if (field.pickerSetUp)
            field.pickerSetUp(picker);
        editor = picker;
        break;
    }
    // These kinds are no zFieldBase, so they return before the shared set-up below, which would
    // dereference a null editor; CreateFieldWidget builds them instead.
    case DeclaredField::Editor::Money:
    case DeclaredField::Editor::Options:
        return nullptr;
    }
    editor->setObjectName(field.control);
    editor->setDBFieldName(field.column);
    editor->setGoodName(field.goodName);
    editor->setRequired(field.isRequired);
    editor->setUnique(field.isUnique);
    editor->setPartOfTheQuery(field.stored);
    editor->setSettingName(field.settingName);
    editor->setIsForeignKey(field.isForeignKey);
    if (field.isLocked)
        editor->setLocked(true);
    if (!field.applicableAtStart)
        editor->setApplicable(false);
    return editor;
}

QWidget* CreateFieldWidget(const DeclaredField& field, QWidget* parent)
{
    QWidget* widget = nullptr;
    if (field.editor == DeclaredField::Editor::Money)
        widget = createMoney(field, parent);
    else if (field.editor == DeclaredField::Editor::Options)
        widget = createOptions(field, parent);
    else
        return CreateFieldEditor(field, parent);
    // Only money fields and option rows are named here; every other kind comes back from
    // CreateFieldEditor already named and set up.
    widget->setObjectName(field.control);
    return widget;
}
