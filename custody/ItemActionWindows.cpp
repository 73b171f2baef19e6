/*
 * Describes the windows for item action types, item actions, item locations and item transfers as
 * DeclaredTable values (fields, search criteria and hooks) and registers each record and search
 * window with FormRegistry. The hooks find their controls through the DeclaredControl constants,
 * whose window and control names must match the names the fields declare. An item action window
 * switches between an item, case or batch picker through option buttons, shows the chosen type's
 * details and opens the action's detail record (a location or a transfer) through openDetails. A
 * transfer window turns its From and To employees on or off by the action's chain position and can
 * fill an empty From location and employee. RegisterItemActionWindows registers the stored
 * procedures first, then every window pair, with frmItemActions as the search window of item
 * actions.
 */
#include "custody/CustodyWindows.h"
#include "custody/ItemActionProcedures.h"
#include "custody/LocationProcedures.h"

#include "core/Actions.h"
#include "core/Database.h"
#include "core/MessageBoxes.h"
#include "core/Recordset.h"
#include "declared_windows/DeclaredControl.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "declared_windows/DeclaredTable.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/InsertOnce.h"
#include "form_framework/RecordChecks.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "form_framework/zLabel.h"
#include "list_controls/zComboBoxText.h"
#include "reference_tables/TableNames.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPushButton>

// frmItemActionType(s), frmItemAction(s), frmItemLocation(s) and frmItemTransfer(s): what was
// done to property in custody, and the detail records (a transfer, an item location) that some
// actions carry.

namespace {

// The two dates of a search window: "<what> From" and "To", the "To" day included.
std::vector<DeclaredField> dateRange(const QString& what)
{
    // The copy is needed because replace changes the string in place. "Action" gives the columns
    // Action_Date_From and Action_Date_To and the captions "Action Date From" and "Action Date
    // To".
    const QString column = QString(what).replace(QLatin1Char(' '), QLatin1Char('_'));
    // Index 0 is the From date (zdatDate(0)) and index 1 the To date (zdatDate(1)); only the To
    // field gets its own short caption.
    return {
        DeclaredField::recordDate(
            QStringLiteral("zdatDate(0)"), column + QStringLiteral("_Date_From"), what + QStringLiteral(" Date From")),
        DeclaredField::recordDate(
            QStringLiteral("zdatDate(1)"), column + QStringLiteral("_Date_To"), what + QStringLiteral(" Date To"))
            .labelled(QStringLiteral("To:")),
    };
}

// The controls the item action, item location and item transfer windows' hooks use.
const DeclaredControl<zFieldBase> ActionTypeNames[]
    = { { { "frmItemActionType" }, "ztxtName(0)" }, { { "frmItemActionType" }, "ztxtName(1)" } };
// Item, case and batch: the subject's option buttons, pickers and captions.
const DeclaredControl<QAbstractButton> SubjectOptions[] = { { { "frmItemAction" }, "optItemCase_0" },
    { { "frmItemAction" }, "optItemCase_1" }, { { "frmItemAction" }, "optItemCase_2" } };
// Each DeclaredControl pairs a window name with a control name. In SubjectOptions, SubjectPickers
// and SubjectCaptions, index 0 is the item, 1 the case and 2 the batch; applySubject and
// restoreSubject pair the arrays by index, so the three orders must stay the same.
const DeclaredControl<zComboBoxText> SubjectPickers[] = { { { "frmItemAction" }, "zcbtItem" },
    { { "frmItemAction" }, "zcbtCase" }, { { "frmItemAction" }, "zcbtBatch" } };
// The zlblICB(%1) names come from subjectPickers, which labels picker i with caption zlblICB(i).
const DeclaredControl<zLabel> SubjectCaptions[] = { { { "frmItemAction" }, "zlblICB(0)" },
    { { "frmItemAction" }, "zlblICB(1)" }, { { "frmItemAction" }, "zlblICB(2)" } };
// Each Change of this type picker refills the Type Details memo through showTypeDetails.
const DeclaredControl<zComboBoxText> ActionType { { "frmItemAction" }, "zcbtAction" };
// The memo declared last in itemActions: not stored, locked, and written only by showTypeDetails.
const DeclaredControl<zFieldBase> ActionTypeDetails { { "frmItemAction" }, "ztxtMemo" };
const DeclaredControl<QPushButton> ActionNow { { "frmItemAction" }, "btnNow" };
const DeclaredControl<zFieldBase> ActionDate { { "frmItemAction" }, "zdatDateTime" };
const DeclaredControl<QPushButton> ActionDetails { { "frmItemAction" }, "btnDetails" };
const DeclaredControl<zComboBoxText> ActionEmployee { { "frmItemAction" }, "zcbtEmployee" };
// Used only by the item location window, for the name lookup on leaving the picker.
const DeclaredControl<zComboBoxText> LocationOfItem { { "frmItemLocation" }, "zcbtLocation" };
// Changing it re-checks the chain position; leaving its drop-down may fill the From location and
// employee.
const DeclaredControl<zComboBoxText> TransferAction { { "frmItemTransfer" }, "zcbtItemAction" };
// From and To.
const DeclaredControl<zComboBoxText> TransferLocations[]
    = { { { "frmItemTransfer" }, "zcbtLocation(0)" }, { { "frmItemTransfer" }, "zcbtLocation(1)" } };
// Index 0 is From and 1 is To, as in the zcbtEmployee(%1) names that itemTransfers builds from its
// "From"/"To" list.
const DeclaredControl<zComboBoxText> TransferEmployees[]
    = { { { "frmItemTransfer" }, "zcbtEmployee(0)" }, { { "frmItemTransfer" }, "zcbtEmployee(1)" } };
// Turned on or off together with the employee picker of the same index by applyChainPosition.
const DeclaredControl<zLabel> TransferEmployeeCaptions[]
    = { { { "frmItemTransfer" }, "zlblEmployee(0)" }, { { "frmItemTransfer" }, "zlblEmployee(1)" } };
// Out and In.
const DeclaredControl<zComboBoxText> TransferUnits[]
    = { { { "frmItemTransfer" }, "zcbtUnit(0)" }, { { "frmItemTransfer" }, "zcbtUnit(1)" } };
// Weight i pairs with unit i (0 Out, 1 In) for the check in requireWeightPair.
const DeclaredControl<zFieldBase> TransferWeights[]
    = { { { "frmItemTransfer" }, "znumWeight(0)" }, { { "frmItemTransfer" }, "znumWeight(1)" } };

// Typed text that has not been resolved to a record leaves a value of 0, so it counts as empty
// just like a blank picker.
bool pickerEmpty(const zComboBoxText* picker) { return picker->Text().isEmpty() || picker->Value().toInt() <= 0; }

// An entry run as an action of its own: a failure is reported as "Unable to <entry>" and the
// window stays usable.
WindowActions::Run asAction(const QString& caption, WindowActions::Run run)
{
    // The description keeps the caption's words without the mnemonic marker: "&View Details"
    // becomes "View Details".
    QString description = caption;
    description.remove(QLatin1Char('&'));
    // The lambda holds its own copies of description and run, so it stays usable after asAction
    // returns; id is the identity of the record the entry is run for.
    return [description, run](int id) {
        ActionScope action(QStringLiteral("ItemActionWindows"), QStringLiteral("ActionClick"), description);
        // All of the entry's work runs inside the ActionScope, which is what turns a failure into
        // the "Unable to ..." report.
        action.run([&] { run(id); });
    };
}

// Every record opened for editing in this file goes through here.
void openForEdit(const QString& windowName, int identity) { OpenRecordForEdit(windowName, identity); }

// Opens the item, case or batch of the query's first row: the first of the three columns that is
// filled decides. No row, or none filled, opens nothing.
void openSubject(const QString& query)
{
    // The query is expected to return the Item_ID, Case_ID and Batch_ID columns.
    RecordsetRead row = OpenRecordset(query);
    if (row.failed() || row->recordCount() == 0)
        return; // a failure has been reported
    // The list order sets the precedence: with Item_ID NULL and Case_ID 12, frmCase opens on
    // record 12 and Batch_ID is never read.
    const struct {
        const char* column;
        const char* window;
    } subjects[] = { { "Item_ID", "frmItem" }, { "Case_ID", "frmCase" }, { "Batch_ID", "frmBatch" } };
    for (const auto& subject : subjects) {
        const QVariant value = row->value(QString::fromLatin1(subject.column));
        // Only NULL is passed over here; the first non-null value is used as it stands, unlike
        // restoreSubject, which also passes over 0.
        if (!value.isNull()) {
            const int identity = value.toInt();
            openForEdit(QString::fromLatin1(subject.window), identity);
            return;
        }
    }
}

// "View Action" of a detail record: the item action it belongs to.
WindowActions::Run viewAction(const QString& detailTable, const QString& identity)
{
    // For an item location of identity 7 the query reads "SELECT Item_Action_ID FROM
    // Item_Locations WHERE Item_Location_ID = 7".
    return [detailTable, identity](int id) {
        const auto action = GetSQLValue(QStringLiteral("SELECT Item_Action_ID FROM ") + detailTable
            + QStringLiteral(" WHERE ") + identity + QStringLiteral(" = ") + QString::number(id));
        // No row, a NULL or an identity of 0 or less opens no window.
        if (!action.found() || action.value().isNull() || action.value().toInt() <= 0)
            return; // a failure has been reported
        openForEdit(QStringLiteral("frmItemAction"), action.value().toInt());
    };
}

// "View Item / Case / Batch" of a detail record, through its item action.
WindowActions::Run viewDetailSubject(const QString& detailTable, const QString& alias, const QString& identity)
{
    // The detail table gets an alias because it and Item_Actions both have an Item_Action_ID
    // column; for transfer 5 the query joins "Item_Transfers it" on it.Item_Action_ID and filters
    // "WHERE Item_Transfer_ID = 5".
    return [=](int id) {
        openSubject(QStringLiteral("SELECT Item_ID, Case_ID, Batch_ID\r\nFROM ") + detailTable + QLatin1Char(' ')
            + alias + QStringLiteral("\r\nJOIN Item_Actions ia ON ia.Item_Action_ID = ") + alias
            + QStringLiteral(".Item_Action_ID\r\nWHERE ") + identity + QStringLiteral(" = ") + QString::number(id));
    };
}

// A template, so the same entries can be added to a record window and a search window.
template <typename Window>
void addDetailActions(Window& window, const QString& table, const QString& alias, const QString& identity)
{
    // The entries are added in this order: View Action, a "-" entry with no run, then View Item /
    // Case / Batch.
    window.addAction(
        QStringLiteral("View Action"), asAction(QStringLiteral("View Action"), viewAction(table, identity)));
    window.addAction(QStringLiteral("-"), {});
    window.addAction(QStringLiteral("View Item / Case / Batch"),
        asAction(QStringLiteral("View Item / Case / Batch"), viewDetailSubject(table, alias, identity)));
}

// A location picker takes a typed "L-" code or number (the picker's own rule), then a name.
void resolveLocationNames(DeclaredRecordWindow& window, zComboBoxText* location)
{
    // The window is the connection's context, so the connection ends when the window is destroyed.
    QObject::connect(location, &zComboBoxText::DropDownLostFocus, &window, [location] {
        ResolveTypedName(
            location, QStringLiteral("Locations"), QStringLiteral("Location_ID"), QStringLiteral("Location_Name"));
    });
}

// ---- Item action types ---------------------------------------------------------------------

DeclaredTable itemActionTypes()
{
    // Positional: the table, its key column, the record and search window names, then the singular
    // and plural titles.
    DeclaredTable types = DeclaredTable::of(QStringLiteral("Item_Action_Types"), QStringLiteral("Item_Action_Type_ID"),
        QStringLiteral("frmItemActionType"), QStringLiteral("frmItemActionTypes"), QStringLiteral("Item Action Type"),
        QStringLiteral("Item Action Types"));
    // All four tables in this file clear this and turn populateOnStart off.
    types.defaultValueTarget.clear();
    types.populateOnStart = false;
    // Records of this table are named by their present-tense name.
    types.recordName = { QStringLiteral("Item_Action_Type_Name_Present") };
    // ztxtName(0) and ztxtName(1) are the two controls ActionTypeNames looks up, so these names
    // must stay as they are.
    types.fields = {
        DeclaredField::text(QStringLiteral("ztxtName(0)"), QStringLiteral("Item_Action_Type_Name_Present"),
            QStringLiteral("Item Action Type Name - Present Tense"))
            .required()
            .length(50)
            .labelled(QStringLiteral("Action - Present:")),
        DeclaredField::text(QStringLiteral("ztxtName(1)"), QStringLiteral("Item_Action_Type_Name_Past"),
            QStringLiteral("Item Action Type Name - Past Tense"))
            .required()
            .length(50)
            .labelled(QStringLiteral("Action - Past Tense:")),
        DeclaredField::text(QStringLiteral("ztxtCode"), QStringLiteral("Item_Action_Type_Code"),
            QStringLiteral("Item Action Type Code"))
            .required()
            .length(10)
            .labelled(QStringLiteral("Action Type Code:")),
        DeclaredField::text(QStringLiteral("ztxtDatePreposition"), QStringLiteral("Item_Action_Date_Preposition"),
            QStringLiteral("Date Preposition"))
            .length(10),
        DeclaredField::pickerOf(QStringLiteral("zcbtChain"), QStringLiteral("Item_Action_Time_ID"),
            QStringLiteral("Chain Position"), QStringLiteral("usp_Evd_DropDown_Item_Action_Times"),
            QStringLiteral("Item_Action_Times"))
            .required()
            .withoutButton(),
        DeclaredField::number(
            QStringLiteral("znumSortOrder"), QStringLiteral("Item_Action_Type_Order"), QStringLiteral("Sort Order"))
            .range(1, 30000),
        DeclaredField::pickerOf(QStringLiteral("zcbtTable"), QStringLiteral("Related_DB_Table_ID"),
            QStringLiteral("Related Table"), QStringLiteral("usp_DB_Combo_DB_Tables"), QStringLiteral("DB_Tables"))
            .withoutButton()
            .withPickerSetUp(ResolveTypedTableNames),
        DeclaredField::text(QStringLiteral("ztxtComments"), QStringLiteral("Comments"), QStringLiteral("Comments"))
            .length(50),
    };
    // The search has a single criterion, on the type name.
    types.criteria = {
        DeclaredField::text(QStringLiteral("ztxtName"), QStringLiteral("Item_Action_Type_Name"),
            QStringLiteral("Action Type Name Like"))
            .length(50),
    };
    // A type typed into a picker and added from there: the text is both of its names.
    types.defaultValueHandler = [](DeclaredRecordWindow& window, const QString& text) {
        // Typing "Seal" into a picker and adding it from there gives "Seal" as both the
        // present-tense and past-tense name, until the clerk edits one.
        ActionTypeNames[0].in(window)->setValue(text);
        ActionTypeNames[1].in(window)->setValue(text);
    };
    return types;
}

// ---- Item actions --------------------------------------------------------------------------

const QString kSaveFirst = QStringLiteral("Please save the record before creating details.");
// Shown both for a type with no detail table and for a table that no detail window here handles.
const QString kNoDetails = QStringLiteral("No details logic associated with this type of action.");

// Opens the detail record of an action: the existing one for editing, or a new one with the
// action filled in. The action's type names the table that keeps its details.
void openDetails(int actionId)
{
    // An identity of 0 or less stands for no stored action, so no procedure is called.
    if (actionId <= 0) {
        ShowInfoMessage(kSaveFirst);
        return;
    }
    // The answer is read by position: column 0 names the table that keeps the details, column 1
    // the identity of the detail record, if one exists.
    RecordsetRead row = CallProcedure(
        QStringLiteral("usp_Evd_Get_Item_Action_Details"), { { QStringLiteral("Item_Action_ID"), actionId } });
    if (row.failed())
        return;
    // An empty answer leaves both values NULL, which ends in the "No details logic" message.
    const QVariant table = row->recordCount() > 0 ? row->value(0) : QVariant();
    const QVariant detail = row->recordCount() > 0 ? row->value(1) : QVariant();
    if (table.isNull()) {
        ShowInfoMessage(kNoDetails);
        return;
    }
    QString window;
    // The comparison ignores case, so "item_transfers" also matches; any other table name leaves
    // window empty.
    if (table.toString().compare(QLatin1String("Item_Transfers"), Qt::CaseInsensitive) == 0)
        window = QStringLiteral("frmItemTransfer");
    else if (table.toString().compare(QLatin1String("Item_Locations"), Qt::CaseInsensitive) == 0)
        window = QStringLiteral("frmItemLocation");
    if (window.isEmpty()) {
        ShowInfoMessage(kNoDetails);
        return;
    }
    // A detail identity above 0 opens that record. Otherwise, for action 42 whose details are kept
    // in Item_Locations, a new frmItemLocation opens with Item_Action_ID preset to 42.
    if (!detail.isNull() && detail.toInt() > 0)
        openForEdit(window, detail.toInt());
    else
        OpenNewRecord(window, { { QStringLiteral("Item_Action_ID"), actionId } });
}

// Window is deduced as the concrete class, so inside frmItemActions's constructor this calls
// frmItemActions::addAction, which sets which entries need a selected record.
template <typename Window> void addItemActionActions(Window& window, WindowActions::Run details)
{
    // Both the record window and frmItemActions pass openDetails as the run.
    window.addAction(QStringLiteral("&View Details"), asAction(QStringLiteral("&View Details"), std::move(details)));
    window.addAction(QStringLiteral("-"), {});
    window.addAction(
        QStringLiteral("View Item / Case / Batch"), asAction(QStringLiteral("View Item / Case / Batch"), [](int id) {
            // Unlike the detail windows, the action's own row already holds the three subject
            // columns, so no join is needed.
            openSubject(QStringLiteral("SELECT Item_ID, Case_ID, Batch_ID FROM Item_Actions WHERE Item_Action_ID = ")
                + QString::number(id));
        }));
}

// The number of entries in each of SubjectOptions, SubjectPickers and SubjectCaptions.
constexpr int kSubjects = 3;

// The chosen subject option makes its picker (and caption) the one in use; the other two keep no
// value, are not checked and save NULL.
void applySubject(DeclaredRecordWindow& window)
{
    // With the Case option checked, only zcbtCase and its caption zlblICB(1) stay in use; the item
    // and batch pickers and captions do not.
    for (int i = 0; i < kSubjects; ++i)
        SubjectPickers[i].in(window)->setApplicable(SubjectOptions[i].in(window)->isChecked());
    for (int i = 0; i < kSubjects; ++i)
        SubjectCaptions[i].in(window)->setApplicable(SubjectOptions[i].in(window)->isChecked());
}

// The type details memo follows every change of the action picker.
void showTypeDetails(DeclaredRecordWindow& window)
{
    // A type below 1 means no type is chosen, so the memo is blanked and no procedure is called.
    const int type = ActionType.in(window)->Value().toInt();
    zFieldBase* memo = ActionTypeDetails.in(window);
    if (type < 1) {
        memo->setValue(QString());
        return;
    }
    const auto details = GetProcedureValue(
        QStringLiteral("usp_Evd_Get_Item_Action_Type_Details"), { { QStringLiteral("Item_Action_Type_ID"), type } });
    // A read that failed (reported) leaves the details shown as they were.
    if (details.failed())
        return;
    // A NULL or missing answer blanks the memo; text is trimmed before it is shown.
    memo->setValue(details.found() && !details.value().isNull() ? details.value().toString().trimmed() : QString());
}

void extendItemActionWindow(DeclaredRecordWindow& window)
{
    // toggled fires for the button being unchecked and for the one being checked; since
    // applySubject recomputes all three, the result does not depend on which signal comes first.
    for (const auto& option : SubjectOptions)
        QObject::connect(option.in(window), &QAbstractButton::toggled, &window, [&window] { applySubject(window); });
    // Run once here so the pickers match whichever option is checked when the window opens.
    applySubject(window);
    auto* action = ActionType.in(window);
    QObject::connect(action, &zFieldBase::Change, &window, [&window] { showTypeDetails(window); });
    zFieldBase* date = ActionDate.in(window);
    QObject::connect(
        ActionNow.in(window), &QPushButton::clicked, &window, [date] { date->setValue(QDateTime::currentDateTime()); });
    QObject::connect(ActionDetails.in(window), &QPushButton::clicked, &window,
        [&window] { openDetails(window.identity()->Value()); });
    auto* employee = ActionEmployee.in(window);
    QObject::connect(employee, &zComboBoxText::DropDownLostFocus, &window, [employee] { ResolveEmployee(employee); });
    // The record window gets the same View Details and View Item / Case / Batch entries as the
    // search window.
    addItemActionActions(window, openDetails);
    // Ties this window's inserts to Item_Action_Key, the key through which
    // usp_Evd_Insert_Item_Action returns an action that is already stored instead of inserting it
    // again.
    InsertOnce(*window.info(), QStringLiteral("Item_Action_Key"));
}

// A stored action's subject is chosen before the fields are filled, so its picker is in use when
// it receives its value. Rows written past the window may name more than one: the last filled of
// item, case and batch wins.
void restoreSubject(DeclaredRecordWindow& window, Recordset& row)
{
    // -1 stands for no subject found in the row.
    int chosen = -1;
    for (int i = 0; i < kSubjects; ++i) {
        const QVariant value = row.value(SubjectPickers[i].in(window)->DBFieldName());
        // The loop keeps going, so a later subject overwrites an earlier one: with Item_ID 5 and
        // Batch_ID 9, chosen ends at 2 (the batch). A 0 counts as empty here.
        if (!value.isNull() && value.toInt() != 0)
            chosen = i;
    }
    // With no subject filled, the options stay as they were.
    if (chosen < 0)
        return;
    // setChecked emits toggled only when the state changes, so applySubject is also called
    // directly to cover an option that was already checked.
    SubjectOptions[chosen].in(window)->setChecked(true);
    applySubject(window);
}

// true builds the record window's pickers; false builds the search criteria, where all three stay
// optional and in use.
std::vector<DeclaredField> subjectPickers(bool recordWindow)
{
    std::vector<DeclaredField> pickers = {
        DeclaredField::roomPickerOf(QStringLiteral("zcbtItem"), QStringLiteral("Item_ID"),
            QStringLiteral("Item Number"), QStringLiteral("usp_Evd_DropDown_Items"), QStringLiteral("Items"))
            .recordCodes(QLatin1Char('I'), true),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtCase"), QStringLiteral("Case_ID"),
            QStringLiteral("Case Number"), QStringLiteral("usp_Evd_DropDown_Cases"), QStringLiteral("Cases"))
            .recordCodes(QLatin1Char('C'), true),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtBatch"), QStringLiteral("Batch_ID"),
            QStringLiteral("Batch Number"), QStringLiteral("usp_Evd_DropDown_Batches"), QStringLiteral("Batches"))
            .recordCodes(QLatin1Char('B'), true),
    };
    if (recordWindow) {
        for (size_t i = 0; i < pickers.size(); ++i) {
            // Each picker is required and captioned by zlblICB(i); applySubject switches off the
            // ones not chosen, so only the chosen subject is checked.
            pickers[i].required().labelled(pickers[i].label, QStringLiteral("zlblICB(%1)").arg(i));
            // Only the item picker is in use at the start, matching the item as the starting
            // subject.
            if (i > 0)
                pickers[i].notApplicableAtStart();
        }
    }
    return pickers;
}

DeclaredTable itemActions()
{
    DeclaredTable actions = DeclaredTable::of(QStringLiteral("Item_Actions"), QStringLiteral("Item_Action_ID"),
        QStringLiteral("frmItemAction"), QStringLiteral("frmItemActions"), QStringLiteral("Item Action"),
        QStringLiteral("Item Actions"));
    actions.defaultValueTarget.clear();
    actions.populateOnStart = false;
    // Opened for a new action with an item, a case or a batch, the action starts on that subject.
    actions.presetOptions = { { QStringLiteral("Item_ID"), &SubjectOptions[0] },
        { QStringLiteral("Case_ID"), &SubjectOptions[1] }, { QStringLiteral("Batch_ID"), &SubjectOptions[2] } };
    // No column is given, so the option group itself stores nothing; its buttons follow the same
    // item, case, batch order as SubjectOptions.
    actions.fields.push_back(DeclaredField::options(QStringLiteral("fraItemCase"), QString(),
        { { QStringLiteral("optItemCase_0"), QStringLiteral("Item") },
            { QStringLiteral("optItemCase_1"), QStringLiteral("All Items in Case") },
            { QStringLiteral("optItemCase_2"), QStringLiteral("All Items in Batch") } }));
    for (const DeclaredField& picker : subjectPickers(true))
        actions.fields.push_back(picker);
    // The Details button declared here (btnDetails) is the one ActionDetails connects to
    // openDetails.
    actions.fields.push_back(DeclaredField::pickerOf(QStringLiteral("zcbtAction"),
        QStringLiteral("Item_Action_Type_ID"), QStringLiteral("Action"),
        QStringLiteral("usp_Evd_DropDown_Item_Action_Types"), QStringLiteral("Item_Action_Types"))
                                 .required()
                                 .withButton(QStringLiteral("btnDetails"), QStringLiteral("&Details")));
    actions.fields.push_back(
        DeclaredField::roomPickerOf(QStringLiteral("zcbtEmployee"), QStringLiteral("Performed_By_Employee_ID"),
            QStringLiteral("Performed By"), QStringLiteral("usp_Evd_DropDown_Employees"), QStringLiteral("Employees"))
            .required());
    // The "&&" in the caption shows a single "&"; btnNow is the button ActionNow fills with the
    // current time.
    actions.fields.push_back(DeclaredField::recordDate(
        QStringLiteral("zdatDateTime"), QStringLiteral("Item_Action_Date_Time"), QStringLiteral("Action Date & Time"))
                                 .required()
                                 .withTime()
                                 .labelled(QStringLiteral("Action Date && Time:"))
                                 .withButton(QStringLiteral("btnNow"), QStringLiteral("<= Now")));
    actions.fields.push_back(DeclaredField::memo(
        QStringLiteral("zmemDescription"), QStringLiteral("Item_Action_Description"), QStringLiteral("Description"))
                                 .length(200));
    // Captioned, so the clerk sees what the read-only box shows; a box of lines that wrap, as the
    // summary (names, code, chain, details table and comments) is longer than a line.
    actions.fields.push_back(DeclaredField::memo(QStringLiteral("ztxtMemo"), QString(), QStringLiteral("Type Details"))
                                 .notStored()
                                 .locked());
    // The search filters on Action_Date_From/To and on any of the three subjects.
    actions.criteria = dateRange(QStringLiteral("Action"));
    for (const DeclaredField& picker : subjectPickers(false))
        actions.criteria.push_back(picker);
    actions.extendRecordWindow = extendItemActionWindow;
    // restoreSubject runs with each loaded row, so the chosen subject follows the stored columns.
    actions.rowLoaded = restoreSubject;
    return actions;
}

// The item action search window; unlike the other tables, its search class adds its entries in its
// own constructor.
class frmItemActions : public DeclaredSearchWindow {
public:
    frmItemActions()
        : DeclaredSearchWindow(itemActions())
    {
        // Called from the constructor, so the entries are in place as soon as the window is built.
        addItemActionActions(*this, openDetails);
    }

    // Details keep their message with no row selected: there is no saved action to detail.
    void addAction(const QString& caption, WindowActions::Run run)
    {
        const bool details = caption == QLatin1String("&View Details");
        // Every other entry needs a selected record before it runs.
        DeclaredSearchWindow::addAction(
            caption, std::move(run), details ? WindowActions::Needs::Nothing : WindowActions::Needs::Record);
    }
};

// ---- Item locations ------------------------------------------------------------------------

DeclaredTable itemLocations()
{
    DeclaredTable locations = DeclaredTable::of(QStringLiteral("Item_Locations"), QStringLiteral("Item_Location_ID"),
        QStringLiteral("frmItemLocation"), QStringLiteral("frmItemLocations"), QStringLiteral("Item Location"),
        QStringLiteral("Item Locations"));
    locations.defaultValueTarget.clear();
    locations.populateOnStart = false;
    // unique allows at most one item location per item action; the drop-down lists only the
    // actions whose type keeps its details in Item_Locations.
    locations.fields = {
        DeclaredField::roomPickerOf(QStringLiteral("zcbtItemAction"), QStringLiteral("Item_Action_ID"),
            QStringLiteral("Item Action"), QStringLiteral("usp_Evd_DropDown_Item_Actions_Locations"),
            QStringLiteral("Item_Actions"))
            .required()
            .unique(),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtLocation"), QStringLiteral("Location_ID"),
            QStringLiteral("Location"), QStringLiteral("usp_Evd_DropDown_Locations"), QStringLiteral("Locations"))
            .required()
            .recordCodes(QLatin1Char('L'), true),
    };
    // Searched by the action's date, through the columns Action_Date_From and Action_Date_To.
    locations.criteria = dateRange(QStringLiteral("Action"));
    locations.extendRecordWindow = [](DeclaredRecordWindow& window) {
        // Inserts of this window are keyed by Item_Location_Key, as actions are by
        // Item_Action_Key.
        InsertOnce(*window.info(), QStringLiteral("Item_Location_Key"));
        resolveLocationNames(window, LocationOfItem.in(window));
        // The same View Action and View Item / Case / Batch entries go on both windows of the
        // table.
        addDetailActions(
            window, QStringLiteral("Item_Locations"), QStringLiteral("il"), QStringLiteral("Item_Location_ID"));
    };
    locations.extendSearchWindow = [](DeclaredSearchWindow& window) {
        addDetailActions(
            window, QStringLiteral("Item_Locations"), QStringLiteral("il"), QStringLiteral("Item_Location_ID"));
    };
    return locations;
}

// ---- Item transfers ------------------------------------------------------------------------

// The chain position of the chosen action decides which employees take part; an unknown answer
// (or none) leaves them as the last known answer set them.
void applyChainPosition(DeclaredRecordWindow& window)
{
    // Without a chosen action, the employee pickers keep their current state.
    const int action = TransferAction.in(window)->Value().toInt();
    if (action <= 0)
        return;
    const auto answer = GetProcedureValue(
        QStringLiteral("usp_Evd_Get_Chain_Position_From_Action"), { { QStringLiteral("Item_Action_ID"), action } });
    if (!answer.found() || answer.value().isNull())
        return; // a failure has been reported
    const QString code = answer.value().toString().trimmed();
    // The trimmed code is compared without regard to case: BC leaves only To in use, EC only From,
    // MC both.
    const bool beginning = code.compare(QLatin1String("BC"), Qt::CaseInsensitive) == 0;
    const bool middle = code.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0;
    const bool end = code.compare(QLatin1String("EC"), Qt::CaseInsensitive) == 0;
    // Any other code leaves the employees as the last recognised code set them.
    if (!beginning && !middle && !end)
        return;
    const bool from = !beginning;
    const bool to = !end;
    TransferEmployees[0].in(window)->setApplicable(from);
    TransferEmployeeCaptions[0].in(window)->setApplicable(from);
    TransferEmployees[1].in(window)->setApplicable(to);
    TransferEmployeeCaptions[1].in(window)->setApplicable(to);
}

// A new transfer starts from where its subject was last put: the empty From fields take that
// location and employee. A From field already chosen is never overwritten; a stored transfer
// keeps its From fields.
void fillFromLastLocation(DeclaredRecordWindow& window)
{
    // A stored transfer is opened in Edit mode, and its From fields are left as stored.
    if (window.info()->Mode() == FormMode::Edit)
        return;
    const int action = TransferAction.in(window)->Value().toInt();
    if (action <= 0)
        return;
    zComboBoxText* location = TransferLocations[0].in(window);
    zComboBoxText* employee = TransferEmployees[0].in(window);
    // When both From pickers are already filled, the procedure is not called.
    if (!pickerEmpty(location) && !pickerEmpty(employee))
        return;
    RecordsetRead row = CallProcedure(
        QStringLiteral("usp_Evd_Get_Last_Location_For_Action"), { { QStringLiteral("Item_Action_ID"), action } });
    if (row.failed())
        return;
    if (row->recordCount() > 0) {
        const QVariant lastLocation = row->value(QStringLiteral("Location_ID"));
        const QVariant lastEmployee = row->value(QStringLiteral("Employee_ID"));
        // Each picker is filled only when it is empty and the answer has a value: with the
        // location chosen and the employee empty, only the employee is set.
        if (pickerEmpty(location) && !lastLocation.isNull())
            location->setValue(lastLocation);
        if (pickerEmpty(employee) && !lastEmployee.isNull())
            employee->setValue(lastEmployee);
    }
}

// A weight and its unit come together; the message stands on the unit.
void requireWeightPair(zComboBoxText* unit, zFieldBase* weight)
{
    // The check returns a message, or an empty string when the pair is acceptable.
    unit->setFinalValidation([unit, weight]() -> QString {
        const bool unitEmpty = pickerEmpty(unit);
        const bool weightEmpty = weight->IsMissing();
        // A unit without a weight gives "<unit> cannot be populated if <weight> is empty"; a
        // weight without a unit gives "<unit> is required if <weight> is populated". Both empty or
        // both filled pass.
        if (!unitEmpty && weightEmpty)
            return unit->GoodName() + QStringLiteral(" cannot be populated if ") + weight->GoodName()
                + QStringLiteral(" is empty");
        if (unitEmpty && !weightEmpty)
            return unit->GoodName() + QStringLiteral(" is required if ") + weight->GoodName()
                + QStringLiteral(" is populated");
        return {};
    });
}

void extendItemTransferWindow(DeclaredRecordWindow& window)
{
    // Inserts of this window are keyed by Item_Transfer_Key.
    InsertOnce(*window.info(), QStringLiteral("Item_Transfer_Key"));
    auto* action = TransferAction.in(window);
    // Change re-checks the chain position, while leaving the drop-down may fill the From fields;
    // the two are separate signals.
    QObject::connect(action, &zFieldBase::Change, &window, [&window] { applyChainPosition(window); });
    QObject::connect(action, &zComboBoxText::DropDownLostFocus, &window, [&window] { fillFromLastLocation(window); });
    // Index 0 is From and 1 is To for locations and employees, and Out and In for weights and
    // units.
    for (int i = 0; i < 2; ++i) {
        resolveLocationNames(window, TransferLocations[i].in(window));
        auto* employee = TransferEmployees[i].in(window);
        QObject::connect(
            employee, &zComboBoxText::DropDownLostFocus, &window, [employee] { ResolveEmployee(employee); });
        requireWeightPair(TransferUnits[i].in(window), TransferWeights[i].in(window));
    }
    addDetailActions(
        window, QStringLiteral("Item_Transfers"), QStringLiteral("it"), QStringLiteral("Item_Transfer_ID"));
}

DeclaredTable itemTransfers()
{
    DeclaredTable transfers = DeclaredTable::of(QStringLiteral("Item_Transfers"), QStringLiteral("Item_Transfer_ID"),
        QStringLiteral("frmItemTransfer"), QStringLiteral("frmItemTransfers"), QStringLiteral("Item Transfer"),
        QStringLiteral("Item Transfers"));
    transfers.defaultValueTarget.clear();
    transfers.populateOnStart = false;
    // unique allows at most one transfer per item action; the drop-down lists only the actions
    // whose type keeps its details in Item_Transfers.
    transfers.fields = {
        DeclaredField::roomPickerOf(QStringLiteral("zcbtItemAction"), QStringLiteral("Item_Action_ID"),
            QStringLiteral("Item Action"), QStringLiteral("usp_Evd_DropDown_Item_Actions_Transfers"),
            QStringLiteral("Item_Actions"))
            .required()
            .unique(),
    };
    // "From" and "To" give the columns From_Location_ID and To_Location_ID (and From_Employee_ID
    // and To_Employee_ID below) for the controls of index 0 and 1.
    const char* ends[] = { "From", "To" };
    for (int i = 0; i < 2; ++i) {
        const QString end = QString::fromLatin1(ends[i]);
        transfers.fields.push_back(DeclaredField::roomPickerOf(QStringLiteral("zcbtLocation(%1)").arg(i),
            end + QStringLiteral("_Location_ID"), end + QStringLiteral(" Location"),
            QStringLiteral("usp_Evd_DropDown_Locations"), QStringLiteral("Locations"))
                                       .required()
                                       .recordCodes(QLatin1Char('L'), true));
    }
    for (int i = 0; i < 2; ++i) {
        const QString end = QString::fromLatin1(ends[i]);
        transfers.fields.push_back(
            DeclaredField::roomPickerOf(QStringLiteral("zcbtEmployee(%1)").arg(i), end + QStringLiteral("_Employee_ID"),
                end + QStringLiteral(" Employee"), QStringLiteral("usp_Evd_DropDown_Employees"),
                QStringLiteral("Employees"))
                .required()
                .labelled(end + QStringLiteral(" Employee:"), QStringLiteral("zlblEmployee(%1)").arg(i)));
    }
    const char* directions[] = { "Out", "In" };
    for (int i = 0; i < 2; ++i) {
        const QString direction = QString::fromLatin1(directions[i]);
        // "Out" gives the column Item_Weight_Out and the caption "Weight Out:"; the value takes up
        // to three decimals.
        transfers.fields.push_back(DeclaredField::number(QStringLiteral("znumWeight(%1)").arg(i),
            QStringLiteral("Item_Weight_") + direction, QStringLiteral("Item Weight ") + direction)
                                       .range(0, 100000)
                                       .minExcluded()
                                       .maxExcluded()
                                       .decimals(3)
                                       .labelled(QStringLiteral("Weight ") + direction + QStringLiteral(":")));
        // The unit picker stores Item_Weight_Out_Unit_ID or Item_Weight_In_Unit_ID, lists only
        // units of type code 'W', and sits beside its weight with no caption of its own.
        transfers.fields.push_back(DeclaredField::pickerOf(QStringLiteral("zcbtUnit(%1)").arg(i),
            QStringLiteral("Item_Weight_") + direction + QStringLiteral("_Unit_ID"),
            QStringLiteral("Weight ") + direction + QStringLiteral(" Unit"),
            QStringLiteral("usp_Evd_DropDown_Units @Unit_Type_Code = 'W'"), QStringLiteral("Units"))
                                       .labelled(QString())
                                       .besideThePrevious());
    }
    // Transfers are searched by Transfer_Date_From and Transfer_Date_To.
    transfers.criteria = dateRange(QStringLiteral("Transfer"));
    transfers.extendRecordWindow = extendItemTransferWindow;
    transfers.extendSearchWindow = [](DeclaredSearchWindow& window) {
        addDetailActions(
            window, QStringLiteral("Item_Transfers"), QStringLiteral("it"), QStringLiteral("Item_Transfer_ID"));
    };
    return transfers;
}

// The table is captured by value, so every window the registry creates is built from its own copy
// of the description.
template <typename Search = DeclaredSearchWindow> void registerPair(const DeclaredTable& table)
{
    FormRegistry::registerForm(table.recordWindow, [table] { return new DeclaredRecordWindow(table); });
    FormRegistry::registerForm(table.searchWindow, [table] { return new Search(table); });
}

} // namespace

std::vector<DeclaredTable> ItemActionTables()
{
    // Each call builds fresh descriptions of all four tables.
    return { itemActionTypes(), itemActions(), itemLocations(), itemTransfers() };
}

void RegisterItemActionWindows()
{
    // The procedures are registered before any window that calls them; the header states that
    // registering them again is harmless.
    RegisterItemActionProcedures();
    RegisterLocationProcedures();
    registerPair(itemActionTypes());
    registerPair(itemLocations());
    registerPair(itemTransfers());
    // Item actions are registered by hand because frmItemActions builds its own description and
    // takes no table.
    const DeclaredTable actions = itemActions();
    FormRegistry::registerForm(actions.recordWindow, [actions] { return new DeclaredRecordWindow(actions); });
    FormRegistry::registerForm(actions.searchWindow, [] { return new frmItemActions; });
}
