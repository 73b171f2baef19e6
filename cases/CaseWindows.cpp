/*
 * Declares the case and case-person tables: their fields, search criteria and barcode codes. It
 * registers a record window and a search window built from each declaration. CasesTable and
 * CasePeopleTable return DeclaredTable values, which RegisterCaseWindows copies into FormRegistry
 * factories and CaseDeclarations collects with the people and notification tables. Once a record
 * window is built, its extendRecordWindow hook (extendCaseWindow or extendCasePersonWindow) wires
 * buttons, lost-focus handlers, validations and the Actions menu. It finds the controls through
 * DeclaredControl handles, whose control names must match the ones declared in the field lists.
 * Every menu entry goes through asAction, so a failing entry is reported and the window stays
 * usable.
 */
#include "cases/CaseWindows.h"

#include "cases/NotificationWindows.h"
#include "cases/PeopleWindows.h"
#include "core/Actions.h"
#include "core/Database.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "core/Viewers.h"
#include "declared_windows/DeclaredControl.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "declared_windows/DeclaredTable.h"
#include "exports/MailMerge.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/RecordChecks.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zDate.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "list_controls/zComboBoxText.h"
#include "list_controls/zListView.h"

#include <QDateTime>
#include <QPushButton>

namespace {

// Builds a record date field that also carries a time, for the case's own date and its
// items-collected date.
DeclaredField caseDate(const QString& control, const QString& column, const QString& goodName)
{
    return DeclaredField::recordDate(control, column, goodName).withTime();
}

// The date range and case criteria that both search windows start with.
std::vector<DeclaredField> caseCriteria(bool typedCodes)
{
    // The two ends of the date range use indexed control names, zdatDate(0) and zdatDate(1), and
    // their own Case_Date_From and Case_Date_To columns.
    auto from = DeclaredField::recordDate(
        QStringLiteral("zdatDate(0)"), QStringLiteral("Case_Date_From"), QStringLiteral("Case Date From"));
    auto to = DeclaredField::recordDate(
        QStringLiteral("zdatDate(1)"), QStringLiteral("Case_Date_To"), QStringLiteral("Case Date To"))
                  .labelled(QStringLiteral("To:"));
    auto caseNumber = DeclaredField::roomPickerOf(QStringLiteral("zcbtCase"), QStringLiteral("Case_ID"),
        QStringLiteral("Case Number"), QStringLiteral("usp_Evd_DropDown_Cases"), QStringLiteral("Cases"));
    // CasePeopleTable passes true, so its case picker also takes typed 'C' codes. CasesTable
    // passes false and sets its code through codePrefix.
    if (typedCodes)
        caseNumber.recordCodes(QLatin1Char('C'), true);
    return { from, to, caseNumber };
}

// An entry run as an action of its own: a failure (a window not available) is reported as
// "Unable to <entry>" and the window stays usable.
WindowActions::Run asAction(const QString& caption, WindowActions::Run run)
{
    // Strips the mnemonic marker, so "Print Ca&se Barcode" is described as "Print Case Barcode" in
    // the action's report.
    QString description = caption;
    description.remove(QLatin1Char('&'));
    // Captures the description and run by value, because the returned Run outlives this call and
    // is stored in the window's menu.
    return [description, run](int id) {
        ActionScope action(QStringLiteral("CaseWindows"), QStringLiteral("ActionClick"), description);
        action.run([&] { run(id); });
    };
}

// The case's Actions menu, shared by the record window (the shown case) and the search window
// (the selected row).
template <typename Window> void addCaseActions(Window& window)
{
    // Gives, for a label template and a report procedure, a Run that prints that report for the
    // given case identity.
    const auto report = [](const QString& templateName, const QString& procedure) {
        return [templateName, procedure](int id) {
            // Printed pages are named after the labels and the case ("Barcode Labels - Cases - 2024-77").
            const auto number
                = GetSQLValue(QStringLiteral("SELECT Case_Number FROM Cases WHERE Case_ID = ") + QString::number(id));
            // For case 17 the data query is "EXEC usp_Evd_Rep_Barcode_Label_Cases @Case_ID = 17".
            // The case number is passed only when a non-null one was found, and otherwise as an
            // empty string.
            WordReport(templateName,
                QStringLiteral("EXEC ") + procedure + QStringLiteral(" @Case_ID = ") + QString::number(id),
                templateName, true, number.found() && !number.value().isNull() ? number.value().toString() : QString());
        };
    };
    // Gives a Run that opens a related window for the case. In add mode it is a new record with
    // Case_ID preset; otherwise it is the window filtered by Case_ID.
    const auto open = [](const QString& windowName, bool addMode) {
        return [windowName, addMode](int id) {
            if (addMode)
                OpenNewRecord(windowName, { { QStringLiteral("Case_ID"), id } });
            else
                OpenFormWithParams(windowName, 0, { QStringLiteral("Case_ID"), id });
        };
    };
    // Entries run on the shown case in the record window or on the selected row in the search
    // window; the id comes from the window.
    window.addAction(QStringLiteral("Print Ca&se Barcode"),
        asAction(QStringLiteral("Print Ca&se Barcode"),
            report(QStringLiteral("Barcode Labels - Cases"), QStringLiteral("usp_Evd_Rep_Barcode_Label_Cases"))));
    window.addAction(QStringLiteral("Print Item &Barcodes for Case"),
        asAction(QStringLiteral("Print Item &Barcodes for Case"),
            report(QStringLiteral("Barcode Labels - Items"), QStringLiteral("usp_Evd_Rep_Barcode_Label_Items"))));
    // A "-" caption with an empty Run adds a separator between the groups of entries.
    window.addAction(QStringLiteral("-"), {});
    window.addAction(QStringLiteral("View Case &Items"),
        asAction(QStringLiteral("View Case &Items"), open(QStringLiteral("frmItems"), false)));
    window.addAction(QStringLiteral("A&dd Item to the Case"),
        asAction(QStringLiteral("A&dd Item to the Case"), open(QStringLiteral("frmItem"), true)));
    window.addAction(QStringLiteral("-"), {});
    window.addAction(QStringLiteral("View Case &People"),
        asAction(QStringLiteral("View Case &People"), open(QStringLiteral("frmCasePeople"), false)));
    window.addAction(QStringLiteral("Add Person to the Case"),
        asAction(QStringLiteral("Add Person to the Case"), open(QStringLiteral("frmCasePerson"), true)));
    window.addAction(QStringLiteral("-"), {});
    window.addAction(QStringLiteral("View Related Batches"),
        asAction(QStringLiteral("View Related Batches"), open(QStringLiteral("frmBatchItems"), false)));
    window.addAction(QStringLiteral("Add Case to Batch"),
        asAction(QStringLiteral("Add Case to Batch"), open(QStringLiteral("frmBatchItem"), true)));
    window.addAction(QStringLiteral("-"), {});
    window.addAction(QStringLiteral("View Actions"),
        asAction(QStringLiteral("View Actions"), open(QStringLiteral("frmItemActions"), false)));
    window.addAction(QStringLiteral("Take Action"),
        asAction(QStringLiteral("Take Action"), open(QStringLiteral("frmItemAction"), true)));
}

// The case person's Actions menu. A link or address that is gone opens nothing.
template <typename Window> void addCasePersonActions(Window& window)
{
    // Captures the window by reference; this is only used while this function runs, and the Run it
    // stores does not hold the window.
    const auto add = [&window](const QString& caption, WindowActions::Run run) {
        window.addAction(caption, asAction(caption, std::move(run)));
    };
    // Looks up the case behind the case-person row and opens it for edit.
    add(QStringLiteral("View Ca&se"), [](int id) {
        const auto caseId = GetSQLValue(
            QStringLiteral("SELECT Case_ID FROM Case_People WHERE Case_Person_ID = ") + QString::number(id));
        // A failed read has already been reported by GetSQLValue, so nothing more is shown.
        if (caseId.failed())
            return; // reported
        const int identity = caseId.value().toInt();
        // A missing row, a NULL case or an identity of 0 or less means the linked case is gone,
        // and the clerk is told so instead of an empty window opening.
        if (caseId.noRow() || caseId.value().isNull() || identity <= 0)
            return ShowRelatedRecordGone();
        OpenRecordForEdit(QStringLiteral("frmCase"), identity);
    });
    window.addAction(QStringLiteral("-"), {});
    // Gives a Run that asks the procedure for a map link for the case person. The link is shown in
    // a web page titled with the caption.
    const auto map = [](const QString& procedure, const QString& caption) {
        return [procedure, caption](int id) {
            const auto url = GetProcedureValue(procedure, { { QStringLiteral("Case_Person_ID"), id } });
            if (url.failed())
                return; // reported
            // A missing row, a NULL or an empty string counts as no link, so no blank page opens.
            if (url.noRow() || url.value().isNull() || url.value().toString().isEmpty())
                return ShowRelatedRecordGone();
            ShowWebPage(url.value().toString(), caption);
        };
    };
    add(QStringLiteral("View Map (Yahoo)"), map(QStringLiteral("usp_Evd_URL_Map_Yahoo"), QStringLiteral("Yahoo Map")));
    add(QStringLiteral("View Map (MapQuest)"),
        map(QStringLiteral("usp_Evd_URL_Map_MapQuest"), QStringLiteral("MapQuest Map")));
}

// The controls the case windows' hooks use.
const DeclaredControl<zFieldBase> CaseNumber { { "frmCase" }, "ztxtCaseNumber" };
// Each handle names the window and the control; in(window) looks the control up in a built window
// of that name.
const DeclaredControl<zFieldBase> CaseDate { { "frmCase" }, "zdatCaseDateTime" };
const DeclaredControl<zFieldBase> CollectedDate { { "frmCase" }, "zdatCollectedDateTime" };
// These button names must match the withButton names declared on the two date fields in
// CasesTable.
const DeclaredControl<QPushButton> CaseDateNow { { "frmCase" }, "btnNow" };
const DeclaredControl<QPushButton> CollectedDateNow { { "frmCase" }, "btnNow2" };
// These names must match control names in CasesTable's fields, or the hooks cannot find their
// controls.
const DeclaredControl<zComboBoxText> ConnectUpCase { { "frmCase" }, "zcbtConnectUpCase" };
const DeclaredControl<zComboBoxText> CollectingEmployee { { "frmCase" }, "zcbtCollectingEmployee" };
const DeclaredControl<zComboBoxText> SubmittingEmployee { { "frmCase" }, "zcbtSubmittingEmployee" };
// The case-person handles match the control names declared in CasePeopleTable's fields.
const DeclaredControl<zComboBoxText> CasePersonPerson { { "frmCasePerson" }, "zcbtPerson" };
const DeclaredControl<zComboBoxText> CasePersonAddressType { { "frmCasePerson" }, "zcbtAddressType" };
const DeclaredControl<zComboBoxText> CasePersonAddress { { "frmCasePerson" }, "zcbtAddress" };
const DeclaredControl<zComboBoxText> CasePersonTelephoneType { { "frmCasePerson" }, "zcbtTelephoneType" };
const DeclaredControl<zComboBoxText> CasePersonTelephone { { "frmCasePerson" }, "zcbtTelephone" };

// A picker counts as empty when its text is blank or its value is 0 or less. A value that is not a
// number gives toInt() 0, so it also counts as empty.
bool pickerEmpty(zComboBoxText* picker) { return picker->Text().isEmpty() || picker->Value().toInt() <= 0; }

// Fills an empty type-and-value pair from the person's look-up; the first row only.
void fillPair(zComboBoxText* type, zComboBoxText* value, const QString& procedure, const QVariant& personId,
    const QString& typeColumn, const QString& valueColumn)
{
    // Only an empty value picker is filled, so an address or telephone the clerk already chose is
    // not replaced.
    if (!pickerEmpty(value))
        return;
    // The lookup procedure takes the person's database argument as Person_ID.
    auto row = CallProcedure(procedure, { { QStringLiteral("Person_ID"), personId } });
    // A read that failed has been reported; the fields stay for the clerk to fill.
    if (row.failed() || row->recordCount() == 0)
        return;
    // Type and value come from the same row, so the pair stays consistent. The type is overwritten
    // even if one was chosen.
    type->setValue(row->value(typeColumn));
    value->setValue(row->value(valueColumn));
}

void extendCaseWindow(DeclaredRecordWindow& window)
{
    auto* caseDateField = CaseDate.in(window);
    auto* collected = CollectedDate.in(window);
    // The case-date Now button stamps the current date and time, then proposes a case number from
    // it.
    QObject::connect(CaseDateNow.in(window), &QPushButton::clicked, &window, [&window, caseDateField] {
        caseDateField->setValue(QDateTime::currentDateTime());
        SetDefaultCaseNumber(window);
    });
    QObject::connect(CollectedDateNow.in(window), &QPushButton::clicked, &window,
        [collected] { collected->setValue(QDateTime::currentDateTime()); });
    // Leaving the case date also proposes a number, so a date typed by hand gives one too.
    QObject::connect(caseDateField, &zFieldBase::LostFocus, &window, [&window] { SetDefaultCaseNumber(window); });

    auto* connectUp = ConnectUpCase.in(window);
    // Runs when the clerk leaves the connect-up picker. For case 42, choosing 42 returns the
    // message and an empty picker passes. The returned text is the error, and an empty string
    // means valid.
    connectUp->setOnLostFocusValidation([&window, connectUp]() -> QString {
        const int chosen = connectUp->Value().toInt();
        if (chosen > 0 && chosen == window.identity()->Value())
            return QStringLiteral("The case cannot connect to itself");
        return {};
    });
    // Both employee pickers resolve the chosen employee when their drop-down loses focus.
    for (const DeclaredControl<zComboBoxText>* handle : { &CollectingEmployee, &SubmittingEmployee }) {
        auto* employee = handle->in(window);
        QObject::connect(
            employee, &zComboBoxText::DropDownLostFocus, &window, [employee] { ResolveEmployee(employee); });
    }
    // The Actions menu is added after the hooks, using the same entries as the case search window.
    addCaseActions(window);
}

void extendCasePersonWindow(DeclaredRecordWindow& window)
{
    auto* person = CasePersonPerson.in(window);
    auto* addressType = CasePersonAddressType.in(window);
    auto* address = CasePersonAddress.in(window);
    auto* telephoneType = CasePersonTelephoneType.in(window);
    auto* telephone = CasePersonTelephone.in(window);
    // Copies the picker pointers by value. In Edit mode, or with no person chosen, nothing is
    // filled, so an existing record's address and telephone are left alone.
    QObject::connect(person, &zComboBoxText::DropDownLostFocus, &window, [=, &window] {
        if (window.info()->Mode() == FormMode::Edit || person->Value().toInt() <= 0)
            return;
        // Each pair is filled on its own; a failed or empty address lookup does not stop the
        // telephone lookup.
        fillPair(addressType, address, QStringLiteral("usp_Evd_Get_Address_For_Person"), person->DBArgument(),
            QStringLiteral("Address_Type_ID"), QStringLiteral("Address_ID"));
        fillPair(telephoneType, telephone, QStringLiteral("usp_Evd_Get_Telephone_For_Person"), person->DBArgument(),
            QStringLiteral("Telephone_Type_ID"), QStringLiteral("Telephone_ID"));
    });
    // A type needs its value; a value without a type is accepted.
    const auto needsValue = [](zComboBoxText* type, zComboBoxText* value) {
        // For example, an Address Type chosen with no Address gives "Address Type cannot be
        // populated if Address is empty". An Address with no type gives no message.
        return [type, value]() -> QString {
            if (!pickerEmpty(type) && pickerEmpty(value))
                return type->GoodName() + QStringLiteral(" cannot be populated if ") + value->GoodName()
                    + QStringLiteral(" is empty");
            return {};
        };
    };
    // The rule is attached to the type picker as its final validation, so it is checked on the
    // whole record and not on leaving the field.
    addressType->setFinalValidation(needsValue(addressType, address));
    telephoneType->setFinalValidation(needsValue(telephoneType, telephone));
    addCasePersonActions(window);
}

} // namespace

// Proposes a case number from the case date as yyyyMMdd, so 7 March 2024 at 14:30 gives
// "20240307". Both the Now button and leaving the date field call it.
void SetDefaultCaseNumber(DeclaredRecordWindow& window)
{
    zFieldBase* number = CaseNumber.in(window);
    zFieldBase* caseDate = CaseDate.in(window);
    // Does nothing when a number is already there, so a typed or earlier number is never replaced,
    // or when there is no date to build one from.
    if (!number->IsMissing() || caseDate->IsMissing())
        return;
    const QDateTime when = caseDate->Value().toDateTime();
    // A date the field cannot turn into a valid date and time leaves the number blank.
    if (!when.isValid())
        return;
    // Two cases on the same day get the same proposal, since only the date is used.
    number->setValue(when.date().toString(QStringLiteral("yyyyMMdd")));
}

DeclaredTable CasesTable()
{
    // The arguments are the table, its key column, the record window, the search window, and the
    // singular and plural captions. The window names are the ones RegisterCaseWindows registers.
    DeclaredTable cases = DeclaredTable::of(QStringLiteral("Cases"), QStringLiteral("Case_ID"),
        QStringLiteral("frmCase"), QStringLiteral("frmCases"), QStringLiteral("Case"), QStringLiteral("Cases"));
    // The case number is the column that names a case record.
    cases.recordName = { QStringLiteral("Case_Number") };
    // The two strings are group captions. Fields placed with inGroup under the same caption share
    // that group and its frame name.
    const QString collected = QStringLiteral("Items Collected ");
    const QString defaults = QStringLiteral("Default Values for Items - Can Be Changed for Each Item Later ");
    cases.fields = {
        caseDate(
            QStringLiteral("zdatCaseDateTime"), QStringLiteral("Case_Date_Time"), QStringLiteral("Case Date & Time"))
            .required()
            .labelled(QStringLiteral("Case Date && Time:"))
            .withButton(QStringLiteral("btnNow"), QStringLiteral("<= Now")),
        DeclaredField::text(
            QStringLiteral("ztxtCaseNumber"), QStringLiteral("Case_Number"), QStringLiteral("Case Number"))
            .required()
            .unique()
            .length(30),
        DeclaredField::pickerOf(QStringLiteral("zcbtCaseStatus"), QStringLiteral("Case_Status_ID"),
            QStringLiteral("Case Status"), QStringLiteral("usp_Evd_DropDown_Case_Statuses"),
            QStringLiteral("Case_Statuses")),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtConnectUpCase"), QStringLiteral("Connect_Up_Case_ID"),
            QStringLiteral("Connect Up Case"), QStringLiteral("usp_Evd_DropDown_Cases"), QStringLiteral("Cases"))
            .recordCodes(QLatin1Char('C'), true),
        DeclaredField::text(
            QStringLiteral("ztxtInvoice"), QStringLiteral("Invoice_Number"), QStringLiteral("Invoice Number"))
            .length(10),
        DeclaredField::pickerOf(QStringLiteral("zcbtCrimeClass"), QStringLiteral("Crime_Class_ID"),
            QStringLiteral("Crime Class"), QStringLiteral("usp_Evd_DropDown_Crime_Classes"),
            QStringLiteral("Crime_Classes"))
            .required(),
        DeclaredField::pickerOf(QStringLiteral("zcbtFelonyClass"), QStringLiteral("Felony_Class_ID"),
            QStringLiteral("Felony Class"), QStringLiteral("usp_Evd_DropDown_Felony_Classes"),
            QStringLiteral("Felony_Classes"))
            .required(),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtIncidentAddress"),
            QStringLiteral("Original_Incident_Address_ID"), QStringLiteral("Incident Address"),
            QStringLiteral("usp_Evd_DropDown_Addresses"), QStringLiteral("Addresses")),
        DeclaredField::text(QStringLiteral("ztxtIncidentLocation"), QStringLiteral("Original_Incident_Location"),
            QStringLiteral("Incident Location"))
            .length(50),
        caseDate(QStringLiteral("zdatCollectedDateTime"), QStringLiteral("Obtained_Date_Time"),
            QStringLiteral("Items Collected Date & Time"))
            .labelled(QStringLiteral("Date && Time:"))
            .withButton(QStringLiteral("btnNow2"), QStringLiteral("<= Now"))
            .inGroup(collected, QStringLiteral("Frame2"))
            .inSecondColumn(),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtCollectedAddress"), QStringLiteral("Obtained_Address_ID"),
            QStringLiteral("Collected From Address"), QStringLiteral("usp_Evd_DropDown_Addresses"),
            QStringLiteral("Addresses"))
            .labelled(QStringLiteral("From Address:"))
            .inGroup(collected, QStringLiteral("Frame2")),
        DeclaredField::text(QStringLiteral("ztxtCollectedLocation"), QStringLiteral("Obtained_Location"),
            QStringLiteral("Collected From Location"))
            .length(50)
            .labelled(QStringLiteral("From Location:"))
            .inGroup(collected, QStringLiteral("Frame2")),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtCollectingEmployee"), QStringLiteral("Collecting_Employee_ID"),
            QStringLiteral("Collecting Employee"), QStringLiteral("usp_Evd_DropDown_Employees"),
            QStringLiteral("Employees"))
            .inGroup(collected, QStringLiteral("Frame2")),
        DeclaredField::pickerOf(QStringLiteral("zcbtPropertyCategory"), QStringLiteral("Default_Property_Category_ID"),
            QStringLiteral("Default Property Category"), QStringLiteral("usp_Evd_DropDown_Property_Categories"),
            QStringLiteral("Property_Categories"))
            .required()
            .labelled(QStringLiteral("Property Category:"))
            .inGroup(defaults, QStringLiteral("Frame1")),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtSubmittingEmployee"),
            QStringLiteral("Default_Submitting_Employee_ID"), QStringLiteral("Default Submitting Employee"),
            QStringLiteral("usp_Evd_DropDown_Employees"), QStringLiteral("Employees"))
            .required()
            .labelled(QStringLiteral("Submitting Employee:"))
            .inGroup(defaults, QStringLiteral("Frame1")),
        DeclaredField::memo(QStringLiteral("zmemNotes"), QStringLiteral("Case_Notes"), QStringLiteral("Notes"))
            .length(200),
    };
    // The cases search gets the date range and case picker without typed codes; the case barcode
    // goes through codePrefix below.
    cases.criteria = caseCriteria(false);
    // Case barcodes use the 'C' prefix, as do the case pickers declared with recordCodes('C',
    // true).
    cases.codePrefix = QLatin1Char('C');
    cases.codeCaption = QStringLiteral("Case Barcode:");
    // The case number field is the default-value target; CasePeopleTable clears its own.
    cases.defaultValueTarget = QStringLiteral("ztxtCaseNumber");
    cases.populateOnStart = false;
    // The record window gets the Now buttons, number default, connect-up check, employee lookups
    // and menu; the search window gets only the menu.
    cases.extendRecordWindow = extendCaseWindow;
    cases.extendSearchWindow = [](DeclaredSearchWindow& window) { addCaseActions(window); };
    return cases;
}

DeclaredTable CasePeopleTable()
{
    DeclaredTable people = DeclaredTable::of(QStringLiteral("Case_People"), QStringLiteral("Case_Person_ID"),
        QStringLiteral("frmCasePerson"), QStringLiteral("frmCasePeople"), QStringLiteral("Case Person"),
        QStringLiteral("Case People"));
    // The control names here are the ones the frmCasePerson handles above look up.
    people.fields = {
        DeclaredField::roomPickerOf(QStringLiteral("zcbtCase"), QStringLiteral("Case_ID"),
            QStringLiteral("Case Number"), QStringLiteral("usp_Evd_DropDown_Cases"), QStringLiteral("Cases"))
            .required()
            .recordCodes(QLatin1Char('C'), true),
        DeclaredField::pickerOf(QStringLiteral("zcbtCasePersonType"), QStringLiteral("Case_Person_Type_ID"),
            QStringLiteral("Case Person Type"), QStringLiteral("usp_Evd_DropDown_Case_Person_Types"),
            QStringLiteral("Case_Person_Types"))
            .required()
            .labelled(QStringLiteral("Person Type:")),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtPerson"), QStringLiteral("Person_ID"), QStringLiteral("Person"),
            QStringLiteral("usp_Evd_DropDown_People"), QStringLiteral("People"))
            .required(),
        DeclaredField::pickerOf(QStringLiteral("zcbtAddressType"), QStringLiteral("Address_Type_ID"),
            QStringLiteral("Address Type"), QStringLiteral("usp_Evd_DropDown_Address_Types"),
            QStringLiteral("Address_Types")),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtAddress"), QStringLiteral("Address_ID"),
            QStringLiteral("Address"), QStringLiteral("usp_Evd_DropDown_Addresses"), QStringLiteral("Addresses")),
        DeclaredField::pickerOf(QStringLiteral("zcbtTelephoneType"), QStringLiteral("Telephone_Type_ID"),
            QStringLiteral("Telephone Type"), QStringLiteral("usp_Evd_DropDown_Telephone_Types"),
            QStringLiteral("Telephone_Types")),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtTelephone"), QStringLiteral("Telephone_ID"),
            QStringLiteral("Telephone"), QStringLiteral("usp_Evd_DropDown_Telephones"), QStringLiteral("Telephones")),
    };
    // The criteria are the date range and a case picker that takes 'C' codes, then a person-type
    // picker appended after them.
    people.criteria = caseCriteria(true);
    people.criteria.push_back(DeclaredField::pickerOf(QStringLiteral("zcbtCasePersonType"),
        QStringLiteral("Case_Person_Type_ID"), QStringLiteral("Case_Person Type"),
        QStringLiteral("usp_Evd_DropDown_Case_Person_Types"), QStringLiteral("Case_Person_Types"))
                                  .labelled(QStringLiteral("Person Type:")));
    // An opener's default value has no effect here.
    people.defaultValueTarget.clear();
    people.populateOnStart = false;
    // Adds the address and telephone filling, the type-needs-value checks and the case-person
    // menu.
    people.extendRecordWindow = extendCasePersonWindow;
    people.extendSearchWindow = [](DeclaredSearchWindow& window) { addCasePersonActions(window); };
    return people;
}

void RegisterCaseWindows()
{
    // Each declaration is built once and copied into both factory lambdas, so every window created
    // gets its own copy.
    const DeclaredTable cases = CasesTable();
    FormRegistry::registerForm(cases.recordWindow, [cases] { return new DeclaredRecordWindow(cases); });
    FormRegistry::registerForm(cases.searchWindow, [cases] { return new DeclaredSearchWindow(cases); });
    const DeclaredTable people = CasePeopleTable();
    FormRegistry::registerForm(people.recordWindow, [people] { return new DeclaredRecordWindow(people); });
    FormRegistry::registerForm(people.searchWindow, [people] { return new DeclaredSearchWindow(people); });
}

std::vector<DeclaredTable> CaseDeclarations()
{
    // The people tables come first, followed by cases, case people and notifications.
    std::vector<DeclaredTable> tables = PeopleTables();
    tables.push_back(CasesTable());
    tables.push_back(CasePeopleTable());
    tables.push_back(NotificationsTable());
    return tables;
}
