/*
 * Opens data windows by name and hands them start parameters through a table keyed by the trimmed,
 * lower-cased window name. A caller queues a parameter set, held in a QueuedFormParams value while
 * the window loads, and the window's load runs one of the two load-message handlers, which consume
 * entries and then remove the set. Record windows receive a mode, an identity or preset field
 * values. Search windows receive a mode, an optional link to the field they pick for, and preset
 * criteria appended to their search SQL. Each load adds the window to the loaded-window list, and
 * a failed load takes it and its queued set out again.
 */
#include "form_framework/WindowOpening.h"

#include "core/Actions.h"
#include "core/AppError.h"
#include "core/AppInfo.h"
#include "form_framework/BoundField.h"
#include "form_framework/ChildWindows.h"
#include "form_framework/DataWindow.h"
#include "core/Database.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/FormSnapshot.h"
#include "form_framework/MainWindowServices.h"
#include "core/Permissions.h"
#include "form_framework/PickerField.h"
#include "form_framework/QueuedFormParams.h"
#include "form_framework/ResultList.h"
#include "core/SqlText.h"
#include "form_framework/WindowList.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"

#include <QHash>

namespace {

QHash<QString, FormParamDict>& queued()
{
    // Function-local static: one table for the whole process, created on first use.
    static QHash<QString, FormParamDict> params;
    return params;
}

QString keyOf(const QString& windowName)
{
    // "  Orders " and "orders" both map to the key "orders", so they share one entry.
    return windowName.trimmed().toLower();
}

bool sameName(const QWidget* window, const QString& name)
{
    // Only the requested name is trimmed; the window's object name is compared as it stands,
    // ignoring case.
    return window && window->objectName().compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

// The window that holds a field control.
DataWindow* windowOf(QWidget* control)
{
    // The walk starts at the control itself and goes up through its parents; a null control, or
    // one outside any data window, gives null.
    for (QWidget* w = control; w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<DataWindow*>(w))
            return window;
    }
    return nullptr;
}

// The window serves a field of another window: each knows the other until one of them closes.
void linkToParent(DataWindow* window, QWidget* control)
{
    // The child's side is always set; the parent's side only when the control sits inside a data
    // window.
    DataWindow* parent = windowOf(control);
    window->info()->setParentControl(control);
    window->info()->setParentForm(parent);
    if (parent)
        parent->info()->setChildForm(window);
}

// Moves a preset field out of the first place of the focus order, so the focus starts on a field
// the user still has to fill.
void moveOutOfFirstFocus(DataWindow* window, QWidget* field)
{
    // Finds the first widget in the focus chain that takes Tab focus; the loop stops if the chain
    // wraps back to the window.
    QWidget* first = window->nextInFocusChain();
    while (first && first != window && !(first->focusPolicy() & Qt::TabFocus))
        first = first->nextInFocusChain();
    // When the first stop is neither the preset field nor inside it, the focus order is left as it
    // is.
    if (first != field && !field->isAncestorOf(first))
        return;
    // The field goes after the last widget in the chain, so Tab reaches it last; nothing moves
    // when the field is already last.
    QWidget* last = window->previousInFocusChain();
    if (last && last != field && !field->isAncestorOf(last))
        QWidget::setTabOrder(last, field);
}

} // namespace

namespace FormParams {

bool contains(const QString& windowName)
{
    return queued().contains(keyOf(windowName));
}

FormParamDict& entry(const QString& windowName)
{
    // Throws ErrInternal when nothing is queued. The reference it returns lets the handlers remove
    // entries from the queued set itself.
    auto it = queued().find(keyOf(windowName));
    if (it == queued().end())
        throw AppError(ErrInternal, QStringLiteral("No start parameters are queued for the window ") + AngleQuote(windowName.trimmed()) + QStringLiteral("."),
                       ApplicationTitle());
    return it.value();
}

void queue(const QString& windowName, const FormParamDict& parameters)
{
    // A later queue for the same name replaces the earlier set.
    queued().insert(keyOf(windowName), parameters);
}

void remove(const QString& windowName)
{
    queued().remove(keyOf(windowName));
}

} // namespace FormParams

QVariant ControlParameter(QWidget* control)
{
    // Stored as a QObject pointer so it fits in a QVariant; ControlFromParameter gives null when
    // the variant holds anything other than a widget.
    return QVariant::fromValue(static_cast<QObject*>(control));
}

QWidget* ControlFromParameter(const QVariant& value)
{
    return qobject_cast<QWidget*>(qvariant_cast<QObject*>(value));
}

DataWindow* OpenFormWithParams(const QString& windowName, int identity, const QVariantList& childFormArgs)
{
    BusyPointer busy;
    // The arguments are name/value pairs. An odd count, such as {"Mode", 1, "Name"}, raises the
    // subscript error before anything is queued.
    if (childFormArgs.size() % 2 != 0)
        throw AppError(ErrSubscriptOutOfRange, QStringLiteral("Subscript out of range"), ApplicationTitle());
    FormParamDict parameters;
    for (qsizetype i = 0; i + 1 < childFormArgs.size(); i += 2) {
        // A name given twice makes add return false, which raises the duplicate-key error.
        if (!parameters.add(childFormArgs.at(i).toString(), childFormArgs.at(i + 1)))
            throw AppError(ErrKeyAlreadyAssociated, QStringLiteral("This key is already associated with an element of this collection"), ApplicationTitle());
    }
    const QueuedFormParams queued(windowName, parameters);
    // A non-zero identity goes through ShowRecordForm, which may raise a window already showing
    // that record instead of loading a new one.
    return identity != 0 ? ShowRecordForm(windowName, identity) : LoadFormByName(windowName);
}

namespace {
QVariantList withMode(FormMode mode, const StartParameters& parameters)
{
    // "Mode" is always the first pair, so a caller's parameter also named "Mode" raises the
    // duplicate-key error in OpenFormWithParams.
    QVariantList list { QStringLiteral("Mode"), static_cast<int>(mode) };
    for (const auto& [name, value] : parameters)
        list << name << value;
    return list;
}
} // namespace

DataWindow* OpenRecordForEdit(const QString& windowName, int identity, const StartParameters& more)
{
    // IdentityValue comes before the caller's extras; an extra named IdentityValue is likewise a
    // duplicate and throws.
    StartParameters parameters { { QStringLiteral("IdentityValue"), identity } };
    parameters.insert(parameters.end(), more.begin(), more.end());
    return OpenFormWithParams(windowName, identity, withMode(FormMode::Edit, parameters));
}

DataWindow* OpenNewRecord(const QString& windowName, const StartParameters& presets)
{
    // Identity 0 means a fresh load every time, never a reuse of an open window.
    return OpenFormWithParams(windowName, 0, withMode(FormMode::Add, presets));
}

DataWindow* OpenPickerForm(QWidget* control, const QString& windowName)
{
    FormParamDict parameters;
    parameters.add(QStringLiteral("Mode"), static_cast<int>(FormMode::Pick));
    parameters.add(QStringLiteral("Control"), ControlParameter(control));
    DataWindow* picker = nullptr;
    {
        const QueuedFormParams queued(windowName, parameters);
        picker = LoadFormByName(windowName);
    }
    // The window that holds the field is disabled, both itself and in the main window's
    // open-windows list. Nothing here enables it again.
    if (DataWindow* parent = windowOf(control)) {
        parent->setWindowEnabled(false);
        if (MainWindowLoaded() && MainWindow()->openWindows())
            MainWindow()->openWindows()->DisableItem(parent);
    }
    return picker;
}

DataWindow* ShowRecordForm(const QString& windowName, int identity)
{
    const QList<QWidget*> windows = LoadedWindows();
    for (QWidget* w : windows) {
        DataWindow* window = AsDataWindow(w);
        // Windows of another name, and windows without an identity control, are skipped.
        if (!window || !sameName(window, windowName) || !window->info()->zID())
            continue;
        if (window->info()->zID()->Value() == identity) {
            window->bringToFront();
            // No load will read the queued set when an existing window is reused, so it is removed
            // here.
            FormParams::remove(windowName);
            return window;
        }
    }
    // With no window showing that record, a new one loads, even when a same-named window shows
    // another record.
    return LoadFormByName(windowName);
}

DataWindow* ShowFormByName(const QString& windowName)
{
    const QList<QWidget*> windows = LoadedWindows();
    for (QWidget* w : windows) {
        // Unlike ShowRecordForm, the first window of that name is reused whatever record it shows.
        if (DataWindow* window = AsDataWindow(w); window && sameName(window, windowName)) {
            window->bringToFront(true);
            return window;
        }
    }
    return LoadFormByName(windowName);
}

DataWindow* LoadFormByName(const QString& windowName)
{
    DataWindow* window = FormRegistry::create(windowName);
    // The size is read before the window goes into the main window, so the frame is fitted to the
    // window's designed size.
    const QSize designSize = window->size();
    if (MainWindowLoaded()) {
        MainWindow()->addChildWindow(window);
        window->fitFrameTo(designSize);
    }
    AddLoadedWindow(window);
    // On any exception the window leaves the list, its frame is deleted and its queued set is
    // dropped before the exception is rethrown.
    try {
        window->info()->Load();
    } catch (...) {
        RemoveLoadedWindow(window);
        delete window->frame();
        FormParams::remove(windowName);
        throw;
    }
    zInfo* info = window->info();
    if (info->FormType() == FormType::Record && info->zID() && info->zID()->Value() == -1) {
        // The load failed and has been reported: the window goes again without a question, and
        // its start parameters with it (a load stopped by a lock wait never read them).
        UnloadWithoutQuestion(window);
        FormParams::remove(windowName);
        return nullptr;
    }
    // Only a window that loaded successfully is shown.
    window->frame()->show();
    return window;
}

void OpenTableForm(const QString& tableName)
{
    // A refused view permission ends the call quietly.
    if (!CheckTablePermission(QStringLiteral("View"), tableName, true))
        return;
    // A stored procedure gives the name of the search window registered for the trimmed table
    // name.
    const auto name = GetProcedureValue(
        QStringLiteral("usp_DB_Multiple_Records_Form_For_Table"), { { QStringLiteral("DB_Table_Name"), trimBlanks(tableName) } });
    // A failed read raises silently. No row, a null value or an empty name is reported as an
    // error.
    if (name.failed())
        RaiseSilent();
    if (name.noRow() || name.value().isNull() || name.value().toString().isEmpty())
        throw AppError(ErrToReport, QStringLiteral("No search window is registered for the table ") + AngleQuote(tableName.trimmed()) + QStringLiteral("."),
                       ApplicationTitle());
    // An open search window of that name is brought forward rather than loaded again.
    ShowFormByName(name.value().toString());
}

// Load handler for record windows. Its queued set must exist, or entry throws inside the action.
// The handler consumes PositionX/PositionY, DefaultValue, Mode (required) and Control in that
// order, and reads what remains as preset values keyed by database field name.
bool Act_StandardProcessOnLoadMessage(DataWindow* window)
{
    const QString name = window->objectName();
    ActionScope action(QStringLiteral("modActFunctions"), QStringLiteral("Act_StandardProcessOnLoadMessage"),
                       QStringLiteral("Process On Load Message (Standard A&E) for form ") + AngleQuote(name));
    const bool result = action.run([&] {
        FormParamDict& parameters = FormParams::entry(name);
        zInfo* info = window->info();
        if (parameters.contains(QStringLiteral("PositionX"))) {
            // PositionY is read only when PositionX is present; a missing PositionY converts to 0.
            window->moveTwips(parameters.value(QStringLiteral("PositionX")).toInt(), parameters.value(QStringLiteral("PositionY")).toInt());
            parameters.remove(QStringLiteral("PositionX"));
            parameters.remove(QStringLiteral("PositionY"));
        }
        if (parameters.contains(QStringLiteral("DefaultValue"))) {
            info->setDefaultValue(parameters.value(QStringLiteral("DefaultValue")).toString());
            parameters.remove(QStringLiteral("DefaultValue"));
        }
        if (!parameters.contains(QStringLiteral("Mode")))
            throw AppError(ErrInternal, QStringLiteral("The start parameter Mode is missing."), ApplicationTitle());
        info->setMode(static_cast<FormMode>(parameters.value(QStringLiteral("Mode")).toInt()));
        parameters.remove(QStringLiteral("Mode"));
        if (parameters.contains(QStringLiteral("Control"))) {
            // Control links the window to its field only in Add mode; in other modes the entry is
            // simply discarded.
            if (info->Mode() == FormMode::Add) {
                linkToParent(window, ControlFromParameter(parameters.value(QStringLiteral("Control"))));
            }
            parameters.remove(QStringLiteral("Control"));
        }
        if (info->Mode() == FormMode::Add) {
            // Defaults are set first and BeforeApplyPresets may change the set, so presets then
            // overwrite defaults. Names that match no applicable field are ignored.
            info->SetDefaults();
            window->BeforeApplyPresets(parameters);
            if (!parameters.isEmpty()) {
                for (BoundField* field : FieldsOf(window)) {
                    if (!field->Applicable() || !parameters.contains(field->DBFieldName()))
                        continue;
                    field->setValue(parameters.value(field->DBFieldName()));
                    moveOutOfFirstFocus(window, dynamic_cast<QWidget*>(field));
                }
            }
        } else if (info->Mode() == FormMode::Edit) {
            if (info->zID())
                info->zID()->setValue(parameters.value(QStringLiteral("IdentityValue")).toInt());
            if (!info->Act_PopulateFormEdit())
                RaiseSilent();
            info->setMode(info->Mode());
            // The snapshot is taken after the record is read and the mode set again, so it holds
            // the loaded values.
            info->setSnapShot(GetFormSnapshot(window));
        }
    });
    // Runs once run returns, whether the action succeeded or not.
    FormParams::remove(name);
    return result;
}

// Load handler for search windows. A window opened without a queued set is not an error: nothing
// is applied and nothing is removed. The mode defaults to SearchList when none was queued.
bool Act_StandardProcessOnLoadMessageSS(DataWindow* window)
{
    const QString name = window->objectName();
    ActionScope action(QStringLiteral("modActFunctions"), QStringLiteral("Act_StandardProcessOnLoadMessageSS"),
                       QStringLiteral("Process On Load Message (Standard S&S) for form ") + AngleQuote(name));
    bool hadEntry = false;
    const bool result = action.run([&] {
        if (!FormParams::contains(name))
            return;
        hadEntry = true;
        FormParamDict& parameters = FormParams::entry(name);
        zInfo* info = window->info();
        if (parameters.contains(QStringLiteral("Mode"))) {
            info->setMode(static_cast<FormMode>(parameters.value(QStringLiteral("Mode")).toInt()));
            parameters.remove(QStringLiteral("Mode"));
        } else {
            info->setMode(FormMode::SearchList);
        }
        if (info->Mode() == FormMode::Pick) {
            QWidget* control = ControlFromParameter(parameters.value(QStringLiteral("Control")));
            linkToParent(window, control);
            // A field that already holds a value shows that one row first.
            auto* field = dynamic_cast<BoundField*>(control);
            // A text field counts as holding a value through its foreign-key identity, and a text
            // combo box through its value. Both must be above 0.
            const bool chosen = field
                && ((field->fieldKind() == FieldKind::Text && field->FKValue() > 0)
                    || (field->fieldKind() == FieldKind::ComboBoxText && field->Value().toInt() > 0));
            if (chosen && info->resultList()) {
                // For example "EXEC p" with identity field ID and value 42 becomes "EXEC p @ID =
                // 42", giving the one row. Populate on start is then switched off, so the list is
                // not filled again.
                info->resultList()->AddListViewItems(info->SearchSQLOne() + QStringLiteral(" @") + info->IdentityField()
                                                     + QStringLiteral(" = ") + field->ResultDBValue());
                info->setPopulateOnStart(false);
            }
            SetCaption(window, QStringLiteral("Select ") + info->FormCaption());
            parameters.remove(QStringLiteral("Control"));
        }
        if (!parameters.isEmpty()) {
            // Preset criteria enter the search as the fields' own SQL literals.
            QString text = info->SearchSQL();
            // A search text whose first four characters are EXEC, in any case, is a procedure call
            // and takes named arguments.
            const bool procedure = text.left(4).compare(QLatin1String("EXEC"), Qt::CaseInsensitive) == 0;
            bool first = true;
            for (BoundField* field : FieldsOf(window)) {
                if (!field->Applicable() || !parameters.contains(field->DBFieldName()))
                    continue;
                field->setValue(parameters.value(field->DBFieldName()));
                const QString literal = SnapshotLiteral(*field);
                // Fields A=1 and B='x' append " @A = 1, @B = 'x'" to a procedure and " A = 1 AND B
                // = 'x'" to anything else, straight after SearchSQL.
                if (procedure)
                    text += (first ? QStringLiteral(" @") : QStringLiteral(", @")) + field->DBFieldName() + QStringLiteral(" = ") + literal;
                else
                    text += (first ? QStringLiteral(" ") : QStringLiteral(" AND ")) + field->DBFieldName() + QStringLiteral(" = ") + literal;
                first = false;
            }
            // The list is filled from the new text even when no field matched, which leaves the
            // text equal to SearchSQL.
            if (info->resultList()) {
                info->resultList()->setPopulateSQL(text);
                info->resultList()->Populate();
            }
            info->setPopulateOnStart(false);
        }
    });
    // Only a set that existed is removed.
    if (hadEntry)
        FormParams::remove(name);
    return result;
}
