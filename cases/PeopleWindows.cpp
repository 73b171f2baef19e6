/*
 * Declares the People, Employees, Addresses and Telephones tables for the declarative window
 * framework and registers a record and a search window for each. Hooks reach controls through
 * DeclaredControl handles, each naming its forms and its control. Actions menu entries read a
 * related identity and open the related window. New address and telephone windows take their
 * country, state, city and area code from the default geography procedure. An address window keeps
 * the city it filled in as a window property, so a later country change can clear that city while
 * it is untouched. Person windows split an opener's full name into parts and check each
 * measurement against its unit.
 */
#include "cases/PeopleWindows.h"

#include "cases/PersonText.h"
#include "core/Database.h"
#include "core/MessageBoxes.h"
#include "core/Recordset.h"
#include "core/Viewers.h"
#include "declared_windows/DeclaredControl.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zInfo.h"
#include "list_controls/zComboBoxText.h"
#include "reference_tables/GeographyCodes.h"

#include <QDateTime>

#include <optional>

namespace {

// Converts the char literals used throughout this file to QString, reading them as UTF-8.
QString S(const char* text) { return QString::fromUtf8(text); }

// The notification actions also show this message through ShowRelatedRecordGone.
const QString kGone = QStringLiteral("The related record no longer exists.");

// Midnight at the start of the given day.
QDateTime Day(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(0, 0)); }

DeclaredField DateField(const char* control, const char* column, const char* goodName)
{
    // Birth dates reach further back than the record date's floor.
    return DeclaredField::recordDate(S(control), S(column), S(goodName)).dates(Day(1850, 12, 31), Day(2050, 1, 1));
}

// The same length is given to a column's field and to its criterion, for example 50 for the name
// columns.
DeclaredField Text(const char* control, const char* column, const char* goodName, int length)
{
    return DeclaredField::text(S(control), S(column), S(goodName)).length(length);
}

// A picker missing its value: no text, or a text that names no entry.
bool PickerMissing(zFieldBase* picker) { return picker->IsMissing() || picker->Value().toInt() <= 0; }

// One column of the default geography's first row: the user's defaults or the database's; null
// when neither exists.
QVariant DefaultGeography(const QString& column)
{
    // A read that failed has been reported: the field is left without its default.
    RecordsetRead rows = OpenRecordset(QStringLiteral("EXEC usp_Evd_Get_Default_Geography"), false);
    // The value stays null when no row comes back or the row lacks the column. For example, a
    // geography row without Area_Code gives a null value.
    QVariant value;
    if (rows.found()) {
        const int index = rows->fieldIndex(column);
        if (index >= 0)
            value = rows->value(index);
    }
    return value;
}

// The procedure queries the geography again on each call. Each field that runs SetDefault
// therefore runs its own query.
void DefaultFromGeography(zFieldBase* field, const QString& column, bool identity)
{
    field->setDefaultProcedure([column, identity]() -> QVariant {
        const QVariant value = DefaultGeography(column);
        // For identity columns a null becomes 0, and for text columns it becomes an empty string,
        // so a missing default never leaves a null value in the field.
        if (identity)
            return value.isNull() ? 0 : value.toInt();
        return value.isNull() ? QString() : value.toString();
    });
}

// The controls the people windows' hooks use.
const DeclaredControl<zComboBoxText> Country { { "frmAddress", "frmTelephone" }, "zcbtCountry" };
// The indices are first, middle and last name, in the order defaultValueHandler writes to them.
const DeclaredControl<zFieldBase> PersonNames[]
    = { { { "frmPerson" }, "ztxtName(0)" }, { { "frmPerson" }, "ztxtName(1)" }, { { "frmPerson" }, "ztxtName(2)" } };
// Unit 0 pairs with height and unit 1 with weight in extendRecordWindow.
const DeclaredControl<zFieldBase> PersonUnits[]
    = { { { "frmPerson" }, "zcbtUnit(0)" }, { { "frmPerson" }, "zcbtUnit(1)" } };
const DeclaredControl<zFieldBase> PersonHeight { { "frmPerson" }, "znumHeight" };
const DeclaredControl<zFieldBase> PersonWeight { { "frmPerson" }, "znumWeight" };
const DeclaredControl<zComboBoxText> AddressState { { "frmAddress" }, "zcbtState" };
const DeclaredControl<zFieldBase> AddressCity { { "frmAddress" }, "ztxtCity" };
const DeclaredControl<zFieldBase> AddressStreet { { "frmAddress" }, "ztxtStreetAddress(0)" };
const DeclaredControl<zFieldBase> AddressOtherState { { "frmAddress" }, "ztxtOtherState" };
const DeclaredControl<zFieldBase> AddressZip { { "frmAddress" }, "ztxtZIP" };
// On the record window ztxtTelephone(0) holds the area code, while the search criteria put the
// number in that control.
const DeclaredControl<zFieldBase> AreaCode { { "frmTelephone" }, "ztxtTelephone(0)" };

// The city a new address window filled in from the default geography, kept with the window while
// the field still holds it as filled: it came with the default state, and goes with it.
const char* const kFilledCity = "filledCity";

void RememberFilledCity(DeclaredRecordWindow& window)
{
    // Stores the city as it reads just after SetDefault. An empty default stores an empty string,
    // which ClearFilledCity treats as nothing filled.
    window.setProperty(kFilledCity, AddressCity.in(window)->Text());
}

void ForgetFilledCity(DeclaredRecordWindow& window) { window.setProperty(kFilledCity, QVariant()); }

// A state cleared because the country changed takes the city the window filled in with it, unless
// the clerk has typed over it.
void ClearFilledCity(DeclaredRecordWindow& window)
{
    zFieldBase* city = AddressCity.in(window);
    const QString filled = window.property(kFilledCity).toString();
    // Clears the city only in Add mode, only when a city was remembered, and only while the field
    // still equals it. For example, a remembered "Springfield" with the field still "Springfield"
    // is cleared, but a field retyped to "Shelbyville" stays.
    if (window.info()->Mode() == FormMode::Add && !filled.isEmpty() && city->Text() == filled)
        city->setValue(QString());
    // The memory is dropped whether or not the city was cleared, so only the first country change
    // after the fill can clear it.
    ForgetFilledCity(window);
}

// Address and telephone windows both resolve the country code when focus leaves the country
// drop-down.
void ResolveCountryOnLeaving(DeclaredRecordWindow& window)
{
    auto* country = Country.in(window);
    QObject::connect(country, &zComboBoxText::DropDownLostFocus, &window, [country] { ResolveCountryCode(country); });
}

void OpenRecord(const QString& window, int identity) { OpenRecordForEdit(window, identity); }

// The new employee window opens with Person_ID preset to the given person, without checking for an
// existing employee.
void OpenNewEmployee(int person)
{
    OpenNewRecord(QStringLiteral("frmEmployee"), { { QStringLiteral("Person_ID"), person } });
}

// The person's employee record, 0 when there is none.
// The person's employee, 0 when none; nothing when the read failed (reported).
std::optional<int> EmployeeOf(int person)
{
    RecordsetRead rows = OpenRecordset(
        QStringLiteral("SELECT Employee_ID FROM Employees WHERE Person_ID = ") + QString::number(person), false);
    if (rows.failed())
        return std::nullopt;
    // Only the first row is read, and a row with a null Employee_ID also counts as none.
    return rows.found() && !rows->value(0).isNull() ? rows->value(0).toInt() : 0;
}

void ViewEmployeeRecord(int person)
{
    const std::optional<int> found = EmployeeOf(person);
    // A failed read was already reported, so nothing more is shown.
    if (!found)
        return;
    const int employee = *found;
    if (employee == 0)
        ShowInfoMessage(QStringLiteral("No Employee record exists for this person."));
    else
        OpenRecord(QStringLiteral("frmEmployee"), employee);
}

// The search window asks first; the record window leaves the refusal to the employee window's
// unique Person field.
void AddEmployeeAfterAsking(int person)
{
    const std::optional<int> found = EmployeeOf(person);
    if (!found)
        return;
    const int employee = *found;
    // With no employee yet, a new employee window opens for the person.
    if (employee == 0) {
        OpenNewEmployee(person);
        return;
    }
    // An existing employee is shown after the message instead of a second one being added.
    ShowInfoMessage(QStringLiteral("Employee record for this person is already in the database."));
    OpenRecord(QStringLiteral("frmEmployee"), employee);
}

void ViewPerson(int employee)
{
    const SqlValue person = GetSQLValue(
        QStringLiteral("SELECT Person_ID FROM Employees WHERE Employee_ID = ") + QString::number(employee));
    if (person.failed())
        return; // reported
    // No row, a null Person_ID or a non-positive Person_ID all mean the person is gone.
    if (person.noRow() || person.value().isNull() || person.value().toInt() <= 0) {
        ShowRelatedRecordGone();
        return;
    }
    OpenRecord(QStringLiteral("frmPerson"), person.value().toInt());
}

void ViewMap(const char* procedure, const char* caption, int address)
{
    const SqlValue url = GetProcedureValue(S(procedure), { { QStringLiteral("Address_ID"), address } });
    if (url.failed())
        return; // reported
    // The procedure gives the page address for the Address_ID. A missing or empty address is shown
    // as a gone record.
    if (url.noRow() || url.value().isNull() || url.value().toString().isEmpty()) {
        ShowRelatedRecordGone();
        return;
    }
    ShowWebPage(url.value().toString(), S(caption));
}

// Both address windows get the same two map entries, and each entry passes the address identity to
// its own procedure.
template <typename Window> void AddMapActions(Window& window)
{
    window.addAction(
        QStringLiteral("View Map (Yahoo)"), [](int id) { ViewMap("usp_Evd_URL_Map_Yahoo", "Yahoo Map", id); });
    window.addAction(
        QStringLiteral("View Map (MapQuest)"), [](int id) { ViewMap("usp_Evd_URL_Map_MapQuest", "MapQuest Map", id); });
}

DeclaredTable People()
{
    DeclaredTable people = DeclaredTable::of(QStringLiteral("People"), QStringLiteral("Person_ID"),
        QStringLiteral("frmPerson"), QStringLiteral("frmPeople"), QStringLiteral("Person"), QStringLiteral("People"));
    // "Person <Lee, Ann>", as a list of names writes one.
    people.recordName = { QStringLiteral("Last_Name"), QStringLiteral("First_Name") };
    // Height must lie strictly between 0 and 250 and weight strictly between 0 and 600, each with
    // three decimals. Each unit picker sits unlabelled beside its measurement, and its drop-down
    // is filtered by unit type code 'L' or 'W'.
    people.fields = {
        DeclaredField::pickerOf(
            "zcbtSalutation", "Salutation_ID", "Salutation", "usp_Evd_DropDown_Salutations", "Salutations"),
        Text("ztxtName(0)", "First_Name", "First Name", 50).required(),
        Text("ztxtName(1)", "Middle_Name", "Middle Name", 50),
        Text("ztxtName(2)", "Last_Name", "Last Name", 50).required(),
        DeclaredField::pickerOf("zcbtSuffix", "Suffix_ID", "Suffix", "usp_Evd_DropDown_Suffixes", "Suffixes"),
        Text("ztxtName(3)", "Nickname", "Nickname", 50),
        DateField("zdatDate(0)", "Date_Of_Birth", "Date of Birth"),
        DateField("zdatDate(1)", "Date_Of_Death", "Date of Death"),
        DeclaredField::pickerOf("zcbtGender", "Gender_ID", "Gender", "usp_Evd_DropDown_Genders", "Genders"),
        DeclaredField::number(S("znumHeight"), S("Person_Height"), S("Height"))
            .decimals(3)
            .range(0, 250)
            .minExcluded()
            .maxExcluded(),
        DeclaredField::pickerOf("zcbtUnit(0)", "Person_Height_Unit_ID", "Height Unit",
            "usp_Evd_DropDown_Units @Unit_Type_Code = 'L'", "Units")
            .labelled(QString())
            .besideThePrevious(),
        DeclaredField::number(S("znumWeight"), S("Person_Weight"), S("Weight"))
            .decimals(3)
            .range(0, 600)
            .minExcluded()
            .maxExcluded(),
        DeclaredField::pickerOf("zcbtUnit(1)", "Person_Weight_Unit_ID", "Weight Unit",
            "usp_Evd_DropDown_Units @Unit_Type_Code = 'W'", "Units")
            .labelled(QString())
            .besideThePrevious(),
        DeclaredField::pickerOf("zcbtColor(0)", "Eye_Color_ID", "Eye Color", "usp_Evd_DropDown_Colors_Eyes", "Colors"),
        DeclaredField::pickerOf(
            "zcbtColor(1)", "Hair_Color_ID", "Hair Color", "usp_Evd_DropDown_Colors_Hair", "Colors"),
        DeclaredField::pickerOf("zcbtRace", "Race_ID", "Race", "usp_Evd_DropDown_Races", "Races"),
        Text("ztxtSSN", "SSN", "SSN", 9),
    };
    // The criteria reuse ztxtName(0) and ztxtName(1) for first and last name, although ztxtName(1)
    // is the middle name on the record window.
    people.criteria = {
        Text("ztxtName(0)", "First_Name", "First Name Like", 50),
        Text("ztxtName(1)", "Last_Name", "Last Name Like", 50),
    };
    people.populateOnStart = false;
    // SplitFullName splits the opener's text, and each of its three parts overwrites its name
    // field, even when a part is empty.
    people.defaultValueHandler = [](DeclaredRecordWindow& window, const QString& text) {
        const PersonName name = SplitFullName(text);
        PersonNames[0].in(window)->setValue(name.firstName);
        PersonNames[1].in(window)->setValue(name.middleName);
        PersonNames[2].in(window)->setValue(name.lastName);
    };
    people.extendRecordWindow = [](DeclaredRecordWindow& window) {
        // Each unit's final validation compares it with its own measurement through
        // MeasurementUnitMessage.
        for (const auto& [unit, measurement] :
            { std::pair { &PersonUnits[0], &PersonHeight }, { &PersonUnits[1], &PersonWeight } }) {
            zFieldBase* unitField = unit->in(window);
            zFieldBase* measurementField = measurement->in(window);
            unitField->setFinalValidation(
                [unitField, measurementField] { return MeasurementUnitMessage(unitField, measurementField); });
        }
        window.addAction(QStringLiteral("View Employee Record"), ViewEmployeeRecord);
        window.addAction(QStringLiteral("Add Employee"), OpenNewEmployee);
    };
    people.extendSearchWindow = [](DeclaredSearchWindow& window) {
        window.addAction(QStringLiteral("View Employee Record"), ViewEmployeeRecord);
        window.addAction(QStringLiteral("Add Employee"), AddEmployeeAfterAsking);
    };
    return people;
}

DeclaredTable Employees()
{
    DeclaredTable employees
        = DeclaredTable::of(QStringLiteral("Employees"), QStringLiteral("Employee_ID"), QStringLiteral("frmEmployee"),
            QStringLiteral("frmEmployees"), QStringLiteral("Employee"), QStringLiteral("Employees"));
    // Employees are named in messages by payroll number and get barcodes with the prefix 'E'.
    employees.recordName = { QStringLiteral("Payroll_Number") };
    employees.codePrefix = QLatin1Char('E');
    employees.codeCaption = QStringLiteral("Employee Barcode:");
    // Person and Payroll Number are both required and unique. The record window's Add Employee
    // relies on the Person field's uniqueness.
    employees.fields = {
        DeclaredField::roomPickerOf("zcbtPerson", "Person_ID", "Person", "usp_Evd_DropDown_People", "People")
            .required()
            .unique(),
        DeclaredField::pickerOf("zcbtCategory", "Employee_Category_ID", "Employee Category",
            "usp_Evd_DropDown_Employee_Categories", "Employee_Categories")
            .required(),
        Text("ztxtPayrollNumber", "Payroll_Number", "Payroll Number", 30).required().unique(),
        Text("ztxtTitle", "Title", "Title / Position", 30),
        DeclaredField::pickerOf("zcbtRank", "Rank_ID", "Rank", "usp_Evd_DropDown_Ranks", "Ranks"),
        Text("ztxtBadgeNumber", "Badge_Number", "Badge Number", 30),
        Text("ztxtBadgeBarCode", "Badge_Bar_Code", "Badge Bar Code", 30),
        DateField("zdatDate", "Employed_Since", "Employed Since"),
    };
    employees.criteria = {
        Text("ztxtName(0)", "First_Name", "First Name Like", 50),
        Text("ztxtName(1)", "Last_Name", "Last Name Like", 50),
        Text("ztxtPayrollNumber", "Payroll_Number", "Payroll Number Like", 30),
    };
    employees.populateOnStart = false;
    // A text typed into another window's employee picker says nothing about the new employee.
    employees.defaultValueTarget.clear();
    employees.extendRecordWindow
        = [](DeclaredRecordWindow& window) { window.addAction(QStringLiteral("View Person"), ViewPerson); };
    employees.extendSearchWindow
        = [](DeclaredSearchWindow& window) { window.addAction(QStringLiteral("View Person"), ViewPerson); };
    return employees;
}

DeclaredTable Addresses()
{
    DeclaredTable addresses
        = DeclaredTable::of(QStringLiteral("Addresses"), QStringLiteral("Address_ID"), QStringLiteral("frmAddress"),
            QStringLiteral("frmAddresses"), QStringLiteral("Address"), QStringLiteral("Addresses"));
    addresses.recordName = { QStringLiteral("Street_Address_1"), QStringLiteral("City") };
    // Country, first street line and city are required. The state picker and the free-text other
    // state are both optional.
    addresses.fields = {
        DeclaredField::pickerOf("zcbtCountry", "Country_ID", "Country", "usp_Evd_DropDown_Countries", "Countries")
            .required(),
        Text("ztxtStreetAddress(0)", "Street_Address_1", "Street Address 1", 50).required(),
        Text("ztxtStreetAddress(1)", "Street_Address_2", "Street Address 2", 50),
        Text("ztxtCity", "City", "City", 50).required(),
        DeclaredField::pickerOf("zcbtState", "State_ID", "State", "usp_Evd_DropDown_States", "States"),
        Text("ztxtOtherState", "State_Other", "Other State", 50),
        Text("ztxtZIP", "ZIP", "ZIP", 10),
    };
    addresses.criteria = {
        Text("ztxtStreetAddress(0)", "Street_Address_1", "Street Address 1 Like", 50),
        Text("ztxtStreetAddress(1)", "Street_Address_2", "Street Address 2 Like", 50),
        Text("ztxtCity", "City", "City Like", 50),
    };
    addresses.populateOnStart = false;
    addresses.setDefaults = [](DeclaredRecordWindow& window) {
        // SetDefault runs for country, then state, then city, and the city is remembered only
        // after all three. The static_casts give the initializer list a single element type.
        for (zFieldBase* field : { static_cast<zFieldBase*>(Country.in(window)),
                 static_cast<zFieldBase*>(AddressState.in(window)), AddressCity.in(window) })
            field->SetDefault();
        RememberFilledCity(window);
    };
    addresses.defaultValueHandler = [](DeclaredRecordWindow& window, const QString& text) {
        zFieldBase* country = Country.in(window);
        // States in the text are matched only within the country the window holds now, for example
        // the default country.
        const int countryID = country->Value().toInt();
        const AddressFields parts = SplitAddressText(
            text, [countryID](const QString& state) { return FindStateByNameOrCode(state, countryID); });
        AddressStreet.in(window)->setValue(parts.street);
        // A city from the text replaces any filled one, and the memory is dropped so a later
        // country change keeps it.
        if (parts.city) {
            AddressCity.in(window)->setValue(*parts.city);
            ForgetFilledCity(window);
        }
        // Parts the text does not give leave their fields as they were.
        if (parts.stateID)
            AddressState.in(window)->setValue(*parts.stateID);
        if (parts.otherState)
            AddressOtherState.in(window)->setValue(*parts.otherState);
        if (parts.zip)
            AddressZip.in(window)->setValue(*parts.zip);
    };
    addresses.extendRecordWindow = [](DeclaredRecordWindow& window) {
        // These default procedures are what the SetDefault calls in setDefaults read.
        DefaultFromGeography(Country.in(window), QStringLiteral("Country_ID"), true);
        DefaultFromGeography(AddressState.in(window), QStringLiteral("State_ID"), true);
        DefaultFromGeography(AddressCity.in(window), QStringLiteral("City"), false);
        ResolveCountryOnLeaving(window);
        // When the country changes, the states follow it and the callback may clear a filled city.
        // The callback refers to the window by reference, so it must not outlive the window.
        StatesFollowCountry(AddressState.in(window), Country.in(window), [&window] { ClearFilledCity(window); });
        AddMapActions(window);
    };
    addresses.extendSearchWindow = [](DeclaredSearchWindow& window) { AddMapActions(window); };
    return addresses;
}

DeclaredTable Telephones()
{
    DeclaredTable telephones = DeclaredTable::of(QStringLiteral("Telephones"), QStringLiteral("Telephone_ID"),
        QStringLiteral("frmTelephone"), QStringLiteral("frmTelephones"), QStringLiteral("Telephone"),
        QStringLiteral("Telephones"));
    telephones.recordName = { QStringLiteral("Telephone_Number") };
    // Country, area code and number are required, and the extension is capped at 5 characters.
    telephones.fields = {
        DeclaredField::pickerOf("zcbtCountry", "Country_ID", "Country", "usp_Evd_DropDown_Countries", "Countries")
            .required(),
        Text("ztxtTelephone(0)", "Telephone_Area_Code", "Area Code", 10).required(),
        Text("ztxtTelephone(1)", "Telephone_Number", "Telephone Number", 10).required(),
        Text("ztxtTelephone(2)", "Telephone_Extention", "Extention", 5),
    };
    // On the search window the number comes first, and the names in messages carry no "Like".
    telephones.criteria = {
        Text("ztxtTelephone(0)", "Telephone_Number", "Telephone Number", 10)
            .labelled(QStringLiteral("Telephone Number Like:")),
        Text("ztxtTelephone(1)", "Telephone_Area_Code", "Area Code", 10).labelled(QStringLiteral("Area Code Like:")),
    };
    telephones.populateOnStart = false;
    // An opener's text goes into the number field, while the area code comes from the geography
    // default.
    telephones.defaultValueTarget = QStringLiteral("ztxtTelephone(1)");
    // Only the country and the area code take defaults here, and no value is remembered the way an
    // address window remembers its city.
    telephones.setDefaults = [](DeclaredRecordWindow& window) {
        Country.in(window)->SetDefault();
        AreaCode.in(window)->SetDefault();
    };
    telephones.extendRecordWindow = [](DeclaredRecordWindow& window) {
        DefaultFromGeography(Country.in(window), QStringLiteral("Country_ID"), true);
        DefaultFromGeography(AreaCode.in(window), QStringLiteral("Area_Code"), false);
        ResolveCountryOnLeaving(window);
    };
    return telephones;
}

} // namespace

// Returns an empty string when both values are set or both are empty, otherwise the message. For
// example, a Height Unit chosen with Height empty gives "Height Unit cannot be populated if Height
// is empty". A unit whose value is 0 or less counts as missing.
QString MeasurementUnitMessage(zFieldBase* unit, zFieldBase* measurement)
{
    const bool unitMissing = PickerMissing(unit);
    const bool measurementMissing = measurement->IsMissing();
    if (!unitMissing && measurementMissing)
        return unit->GoodName() + QStringLiteral(" cannot be populated if ") + measurement->GoodName()
            + QStringLiteral(" is empty");
    if (unitMissing && !measurementMissing)
        return unit->GoodName() + QStringLiteral(" is required if ") + measurement->GoodName()
            + QStringLiteral(" is populated");
    return QString();
}

// Each call builds four fresh declarations.
std::vector<DeclaredTable> PeopleTables() { return { People(), Employees(), Addresses(), Telephones() }; }

void RegisterPeopleForms()
{
    for (const DeclaredTable& table : PeopleTables()) {
        // Each table is copied into both factory lambdas, so its record and search windows share
        // one declaration.
        FormRegistry::registerForm(table.recordWindow, [table] { return new DeclaredRecordWindow(table); });
        FormRegistry::registerForm(table.searchWindow, [table] { return new DeclaredSearchWindow(table); });
    }
}

void ShowRelatedRecordGone() { ShowInfoMessage(kGone); }
