/*
 * Describes the administration tables (permissions, schema tables, actions, reports, users, the
 * user's own options, database options and file updates) as DeclaredTable values, from which the
 * form framework builds record and search windows. Small builders supply each table's fields,
 * search criteria and unique combinations. Hooks on some tables (extendRecordWindow,
 * beforeStartParameters, rowLoaded) reach the built windows' controls through DeclaredControl
 * values, which pair a window name with a control name. Those control names must match the ones
 * the field builders give. AdministrationTables gathers the list, RegisterAdministrationTableForms
 * registers a factory for each window name, and AdministrationDeclarations adds the
 * current-activity declaration.
 */
#include "administration/AdministrationWindows.h"

#include "administration/frmCurrentActivity.h"
#include "core/Database.h"
#include "core/MessageBoxes.h"
#include "core/Permissions.h"
#include "core/Recordset.h"
#include "core/RemoteLocation.h"
#include "core/SqlText.h"
#include "core/Startup.h"
#include "core/TextUtilities.h"
#include "declared_windows/DeclaredControl.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zCheckBox.h"
#include "form_framework/zDate.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zNumeric.h"
#include "form_framework/zText.h"
#include "list_controls/zComboBoxText.h"
#include "reference_tables/ColourSwatch.h"
#include "reference_tables/GeographyCodes.h"
#include "reference_tables/TableNames.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Every const char* literal in the declarations below is read as UTF-8 through this helper.
QString S(const char* text) { return QString::fromUtf8(text); }

// Common defaults for every table here: searches go through the "EXEC usp_DB_Search_" procedures,
// nothing is populated on start, and there is no default value target. Callers that want different
// values overwrite them after the call, as tablesTable, usersTable and the reports table do.
DeclaredTable frameworkTable(const char* table, const char* identity, const char* recordWindow,
    const char* searchWindow, const char* caption, const char* pluralCaption)
{
    DeclaredTable declared
        = DeclaredTable::of(S(table), S(identity), S(recordWindow), S(searchWindow), S(caption), S(pluralCaption));
    declared.searchPrefix = QStringLiteral("EXEC usp_DB_Search_");
    declared.populateOnStart = false;
    declared.defaultValueTarget.clear();
    return declared;
}

// Each call returns a fresh field. The permission tables can then mark one copy required for the
// record window and keep another, unrequired, for the search criteria.
DeclaredField userPicker()
{
    return DeclaredField::pickerOf(QStringLiteral("zcbtUser"), QStringLiteral("DB_User_ID"), QStringLiteral("User"),
        QStringLiteral("usp_DB_Combo_DB_Users"), QStringLiteral("DB_Users"));
}

// Passes an empty table name and no button, unlike the user picker.
DeclaredField tableActionPicker()
{
    return DeclaredField::pickerOf(QStringLiteral("zcbtTableAction"), QStringLiteral("DB_Table_Action_ID"),
        QStringLiteral("Table Action"), QStringLiteral("usp_DB_Combo_DB_Table_Actions"), QString())
        .withoutButton();
}

// A permission pair: the user, the object (and the table action), the flag ticked for new rows.
DeclaredTable permissionTable(const char* kind, const char* objectColumn, const char* objectTable, bool withTableAction)
{
    const QString word = S(kind);
    const QString table = QStringLiteral("DB_%1_Permissions").arg(word);
    // Built from empty names, which are then filled from the kind word. For "Action" this gives
    // table DB_Action_Permissions, identity DB_Action_Permission_ID, windows frmActionPermission
    // and frmActionPermissions, and captions "Action Permission" and "Action Permissions".
    DeclaredTable declared = frameworkTable("", "", "", "", "", "");
    declared.table = table;
    declared.identityField = QStringLiteral("DB_%1_Permission_ID").arg(word);
    declared.recordWindow = QStringLiteral("frm%1Permission").arg(word);
    declared.searchWindow = QStringLiteral("frm%1Permissions").arg(word);
    declared.caption = word + QStringLiteral(" Permission");
    declared.pluralCaption = word + QStringLiteral(" Permissions");
    // For "Table" the control is zcbtTable and the list comes from usp_DB_Combo_DB_Tables. The
    // control name also goes into the unique combination below.
    DeclaredField object = DeclaredField::pickerOf(QStringLiteral("zcbt") + word, S(objectColumn), word,
        QStringLiteral("usp_DB_Combo_") + S(objectTable), S(objectTable));
    // Tables are the schema's: the picker offers none to add, and takes the internal name typed.
    const bool tables = word == QLatin1String("Table");
    if (tables)
        object.withoutButton().withPickerSetUp(ResolveTypedTableNames);
    // Copies are made required here, so the user and object pickers pushed into the criteria stay
    // unrequired.
    declared.fields = { DeclaredField(userPicker()).required(), DeclaredField(object).required() };
    declared.criteria = { userPicker(), object };
    // A user may hold one row per object, or one per object and table action for table
    // permissions. The combination is made of control names, not column names.
    declared.uniqueCombination = { QStringLiteral("zcbtUser"), object.control };
    // Only table permissions take the action picker. It goes after user and object and before the
    // permission check box, so the field order is user, object, action, flag.
    if (withTableAction) {
        declared.fields.push_back(DeclaredField(tableActionPicker()).required());
        declared.criteria.push_back(tableActionPicker());
        declared.uniqueCombination.push_back(QStringLiteral("zcbtTableAction"));
    }
    declared.fields.push_back(DeclaredField::checkBox(QStringLiteral("zchkPermission"), QStringLiteral("DB_Permission"),
        QStringLiteral("Permission"), QStringLiteral("Permission"), true));
    return declared;
}

DeclaredField text(const char* control, const char* column, const char* goodName, int length)
{
    return DeclaredField::text(S(control), S(column), S(goodName)).length(length);
}

// The index picks the control of an array. Index 1 gives "zcbtForm(1)". Both form pickers share
// the DB_App_Forms drop-down.
DeclaredField formPicker(int index, const char* column, const char* goodName)
{
    return DeclaredField::pickerOf(QStringLiteral("zcbtForm(%1)").arg(index), S(column), S(goodName),
        QStringLiteral("usp_DB_DropDown_DB_App_Forms"), QStringLiteral("DB_App_Forms"));
}

DeclaredTable tablesTable()
{
    DeclaredTable tables = frameworkTable("DB_Tables", "DB_Table_ID", "frmTable", "frmTables", "Table", "Tables");
    // Unlike the other framework tables, this one names a default value target: the table name
    // box.
    tables.defaultValueTarget = QStringLiteral("ztxtTableName");
    tables.recordName = { QStringLiteral("DB_Table_Name") };
    tables.fields = {
        text("ztxtTableName", "DB_Table_Name", "Table Name", 50).required().unique(),
        text("ztxtTableGoodName", "DB_Table_Good_Name", "Table Good Name", 50).required(),
        text("ztxtRecordGoodName", "DB_Record_Good_Name", "Record Good Name", 50).required(),
        text("ztxtTableAlias", "DB_Table_Alias", "Table Alias", 10),
        text("ztxtIDField", "DB_ID_Field", "ID Field", 50),
        DeclaredField::checkBox(QStringLiteral("zchkSaveChanges"), QStringLiteral("DB_Save_Changes"),
            QStringLiteral("Save Changes"), QStringLiteral("Save Changes"), false),
        DeclaredField::checkBox(QStringLiteral("zchkDefaultPermission"), QStringLiteral("DB_Default_Permission"),
            QStringLiteral("Default Permission"), QStringLiteral("Default Permission"), false),
        formPicker(0, "Single_Record_DB_App_Form_ID", "Single Record Form"),
        formPicker(1, "Multiple_Records_DB_App_Form_ID", "Multiple Records Form"),
        DeclaredField::memo(QStringLiteral("zmemComments(0)"), QStringLiteral("DB_Comments_For_Developer"),
            QStringLiteral("Comments For Developer"))
            .length(200),
        DeclaredField::memo(QStringLiteral("zmemComments(1)"), QStringLiteral("DB_Comments_For_User"),
            QStringLiteral("Comments For User"))
            .length(200),
        DeclaredField::checkBox(QStringLiteral("zchkTDAA"), QStringLiteral("DB_Treat_Delete_As_Archive"),
            QStringLiteral("Cells Archived"), QStringLiteral("Treat Delete As Archive (used with DB changes logic)"),
            false)
            .locked(),
    };
    // The criteria keep the field's control name but have their own label and are not required or
    // unique.
    tables.criteria = { text("ztxtTableName", "DB_Table_Name", "Table Name Like", 50) };
    return tables;
}

// Actions and reports: a unique name and code, the default permission ticked for new rows.
DeclaredTable definitionTable(const char* word, const char* recordWindow, const char* searchWindow, const char* plural)
{
    // The kind word gives all the names. "Report" gives DB_Reports, DB_Report_ID, DB_Report_Name
    // and DB_Report_Code. The plural caption is passed in, not derived.
    const QString kind = S(word);
    // The empty table and identity names are overwritten on the next two lines.
    DeclaredTable declared = frameworkTable("", "", recordWindow, searchWindow, word, plural);
    declared.table = QStringLiteral("DB_%1s").arg(kind);
    declared.identityField = QStringLiteral("DB_%1_ID").arg(kind);
    // Both the name and the code must be unique, so two actions cannot share either one.
    declared.fields = {
        DeclaredField::text(
            QStringLiteral("ztxtName"), QStringLiteral("DB_%1_Name").arg(kind), kind + QStringLiteral(" Name"))
            .length(50)
            .required()
            .unique(),
        DeclaredField::text(
            QStringLiteral("ztxtCode"), QStringLiteral("DB_%1_Code").arg(kind), kind + QStringLiteral(" Code"))
            .length(20)
            .required()
            .unique(),
        DeclaredField::checkBox(QStringLiteral("zchkDefault"), QStringLiteral("DB_Default_Permission"),
            QStringLiteral("Default Permission"), QStringLiteral("Default Permission"), true),
    };
    return declared;
}

DeclaredField employeePicker()
{
    // Unlike the other pickers, this one is built with roomPickerOf and reads its list through an
    // Evd procedure.
    return DeclaredField::roomPickerOf(QStringLiteral("zcbtEmployee"), QStringLiteral("Employee_ID"),
        QStringLiteral("Employee"), QStringLiteral("usp_Evd_DropDown_Employees"), QStringLiteral("Employees"));
}

// Lookups of the user window's Sys Admin box and system name box, used by the final validation
// below.
const DeclaredControl<zCheckBox> SysAdmin { { "frmUser" }, "zchkSysAdmin" };
const DeclaredControl<zText> SysName { { "frmUser" }, "ztxtSysName" };

DeclaredTable usersTable()
{
    DeclaredTable users = frameworkTable("DB_Users", "DB_User_ID", "frmUser", "frmUsers", "User", "Users");
    users.defaultValueTarget = QStringLiteral("ztxtSysName");
    users.recordName = { QStringLiteral("DB_User_Name") };
    users.fields = {
        text("ztxtSysName", "DB_User_Name", "System Name", 50).required().unique(),
        text("ztxtLastName", "DB_Last_Name", "Last Name", 30).required(),
        text("ztxtFirstName", "DB_First_Name", "First Name", 30).required(),
        employeePicker(),
        DeclaredField::checkBox(QStringLiteral("zchkSysAdmin"), QStringLiteral("DB_Sys_Admin"),
            QStringLiteral("Sys Admin"), QStringLiteral("Sys Admin"), false),
    };
    // The search box is named ztxtUserName but searches the same DB_User_Name column as the
    // record's ztxtSysName.
    users.criteria = { text("ztxtUserName", "DB_User_Name", "User Name Like", 50) };
    // A room keeps a system administrator who can log on: the last one's Sys Admin is not
    // unticked nor her row renamed away from her log-in, as that row is not deleted, and the
    // window says so before anything is written.
    users.extendRecordWindow = [](DeclaredRecordWindow& window) {
        zCheckBox* admin = SysAdmin.in(window);
        zText* name = SysName.in(window);
        // The check hangs on the Sys Admin box and captures the window by reference and both
        // controls by pointer, so it reads their values at save time, not at set-up time.
        admin->setFinalValidation([&window, admin, name]() -> QString {
            // An identity of zero or less is a row not saved yet. No procedure is called for it
            // and no refusal text comes back.
            if (window.identity()->Value() <= 0)
                return {};
            // The procedure gets the row's id, the name as it stands in the box, and the flag as 1
            // or 0. Whatever text it returns is passed back as the refusal message.
            const SqlValue refusal = GetProcedureValue(QStringLiteral("usp_DB_Sys_Admin_Refusal"),
                { { QStringLiteral("DB_User_ID"), window.identity()->Value() },
                    { QStringLiteral("DB_User_Name"), name->Value() },
                    { QStringLiteral("DB_Sys_Admin"), admin->Value().toBool() ? 1 : 0 } });
            // A read that failed has been reported, and the save stops on it (ReadFailureWatch).
            return refusal.found() ? NullToString(refusal.value()) : QString();
        });
    };
    return users;
}

// The country and state pickers of the options windows, which also take typed codes.
std::vector<DeclaredField> geographyFields(
    const char* countryColumn, const char* stateColumn, const char* cityColumn, const char* areaCodeColumn)
{
    // Two pickers followed by two text boxes. Both options tables append them in this order after
    // their own fields.
    return {
        DeclaredField::pickerOf(QStringLiteral("zcbtCountry"), S(countryColumn), QStringLiteral("Default Country"),
            QStringLiteral("usp_Evd_DropDown_Countries"), QStringLiteral("Countries")),
        DeclaredField::pickerOf(QStringLiteral("zcbtState"), S(stateColumn), QStringLiteral("Default State"),
            QStringLiteral("usp_Evd_DropDown_States"), QStringLiteral("States")),
        text("ztxtCity", cityColumn, "Default City", 50),
        text("ztxtAreaCode", areaCodeColumn, "Default Area Code", 10),
    };
}

// The controls the framework tables' hooks use.
const DeclaredControl<zComboBoxText> DefaultCountry { { "frmUserInfo", "frmDBOptions" }, "zcbtCountry" };
// Shared by the user options and database options windows, so resolveTypedCodes can serve both.
const DeclaredControl<zComboBoxText> DefaultState { { "frmUserInfo", "frmDBOptions" }, "zcbtState" };
const DeclaredControl<zNumeric> BackgroundColour { { "frmDBOptions" }, "znumRGB" };
const DeclaredControl<zComboBoxText> OwnEmployee { { "frmUserInfo" }, "zcbtEmployee" };
// Why the user's own options opened by themselves after a log-on.
const DeclaredControl<QLabel> StartCheckReason { { "frmUserInfo" }, "lblStartCheck" };
// Server and client.
const DeclaredControl<zText> UpdateFolders[]
    = { { { "frmFileUpdate" }, "ztxtFolder(0)" }, { { "frmFileUpdate" }, "ztxtFolder(1)" } };
// Indexed like UpdateFolders: 0 is the server folder's Browse button, 1 is the client folder's.
// folderField gives both arrays their control names.
const DeclaredControl<QPushButton> UpdateFolderBrowse[]
    = { { { "frmFileUpdate" }, "btnBrowse(0)" }, { { "frmFileUpdate" }, "btnBrowse(1)" } };
// Held as zFieldBase, since getFromFile only reads their text or sets their value.
const DeclaredControl<zFieldBase> UpdateFile { { "frmFileUpdate" }, "zcbtFile" };
const DeclaredControl<zFieldBase> UpdateFileVersion { { "frmFileUpdate" }, "ztxtFileVersion" };
const DeclaredControl<zFieldBase> UpdateFileDate { { "frmFileUpdate" }, "zdatDateTime" };
const DeclaredControl<QPushButton> UpdateGetFromFile { { "frmFileUpdate" }, "btnGet" };

// Used by both options windows. The country connection has the window as its context object, so Qt
// drops the connection when the window is destroyed.
void resolveTypedCodes(DeclaredRecordWindow& window)
{
    auto* country = DefaultCountry.in(window);
    auto* state = DefaultState.in(window);
    QObject::connect(country, &zComboBoxText::DropDownLostFocus, &window, [country] { ResolveCountryCode(country); });
    // A state code is looked up within the country chosen beside it, so a code that several
    // countries share still chooses one state; the list shows that country's states.
    StatesFollowCountry(state, country);
}

// The line that says why the options opened after a log-on: the names the user row lacks, or,
// when the database asks for something else, that the options want a look.
QString startCheckReason(const Recordset& row)
{
    // Names are trimmed first, so a name of only spaces counts as missing. A last name of "  "
    // with first name "Ann" gives the last-name message.
    const bool lastMissing = NullToString(row.value(QStringLiteral("DB_Last_Name"))).trimmed().isEmpty();
    const bool firstMissing = NullToString(row.value(QStringLiteral("DB_First_Name"))).trimmed().isEmpty();
    if (lastMissing && firstMissing)
        return QStringLiteral("Your first and last names are missing: please fill them in.");
    if (lastMissing)
        return QStringLiteral("Your last name is missing: please fill it in.");
    if (firstMissing)
        return QStringLiteral("Your first name is missing: please fill it in.");
    // Reached only when both names are present, that is, when the start-up check asked for the
    // window for some other reason.
    return QStringLiteral("Please check your user options and save them.");
}

void addStartCheckReason(DeclaredRecordWindow& window)
{
    // The object name matches StartCheckReason's control name, which is how the two later hooks
    // find this label. It starts hidden and shows only when the start-up check opened the window.
    auto* reason = new QLabel(&window);
    reason->setObjectName(QStringLiteral("lblStartCheck"));
    // Plain text, so a name typed into the row is never taken as markup.
    reason->setTextFormat(Qt::PlainText);
    reason->setWordWrap(true);
    QFont font = reason->font();
    font.setBold(true);
    reason->setFont(font);
    // A little apart from the fields below it.
    reason->setContentsMargins(0, 0, 0, 4);
    reason->hide();
    // The label is put at the top only when the window's layout is a box layout. Otherwise it
    // stays a child of the window without a layout slot.
    if (auto* layout = qobject_cast<QBoxLayout*>(window.layout()))
        layout->insertWidget(0, reason);
}

// The current user's own row: never a new one, never another user's.
DeclaredTable userOptionsTable()
{
    // The empty search window name means RegisterAdministrationTableForms registers only a record
    // window for this table.
    DeclaredTable options = frameworkTable("DB_Users", "DB_User_ID", "frmUserInfo", "", "User Options", "User Options");
    options.allowNew = false;
    options.allowMove = false;
    options.recordName = { QStringLiteral("DB_User_Name") };
    // Locked: users see their log-in name but cannot change it here.
    DeclaredField systemName = text("ztxtSysName", "DB_User_Name", "System Name", 50).locked();
    options.fields = {
        systemName,
        text("ztxtLastName", "DB_Last_Name", "Last Name", 30).required(),
        text("ztxtFirstName", "DB_First_Name", "First Name", 30).required(),
        employeePicker(),
    };
    for (DeclaredField& field : geographyFields("DB_User_Default_Country_ID", "DB_User_Default_State_ID",
             "DB_User_Default_City", "DB_User_Default_Area_Code"))
        options.fields.push_back(field);
    options.fields.push_back(
        DeclaredField::checkBox(QStringLiteral("zchkPromptDatabaseSwitch"), QStringLiteral("DB_Prompt_Database_Switch"),
            QStringLiteral("Prompt On Database Switch"), QStringLiteral("Prompt On Database Switch"), false));
    // addStartCheckReason runs last and creates the label that beforeStartParameters and rowLoaded
    // look up, so those hooks depend on this one having run.
    options.extendRecordWindow = [](DeclaredRecordWindow& window) {
        resolveTypedCodes(window);
        // Every user fills in their own names and defaults; the employee a user is, like the
        // administrator flag, is set by those who may edit users.
        if (!CheckTablePermission(QStringLiteral("Edit"), QStringLiteral("DB_Users"), false))
            OwnEmployee.in(window)->setLocked(true);
        addStartCheckReason(window);
    };
    // Opened by the start-up check after a log-on, the window says why, from the row it shows.
    options.beforeStartParameters = [](DeclaredRecordWindow& window) {
        // The window's form parameters are found under its object name. The label shows only when
        // that entry exists and its kAskedByStartCheck value is true. Any other opening hides it.
        const QString name = window.objectName();
        const QString asked = QString::fromLatin1(kAskedByStartCheck);
        const bool byCheck = FormParams::contains(name) && FormParams::entry(name).value(asked).toBool();
        StartCheckReason.in(window)->setVisible(byCheck);
    };
    // The text is set only while the label is visible, so a window not opened by the check never
    // builds a reason. Each row loaded refreshes the text from that row's names.
    options.rowLoaded = [](DeclaredRecordWindow& window, Recordset& row) {
        QLabel* reason = StartCheckReason.in(window);
        if (!reason->isHidden())
            reason->setText(startCheckReason(row));
    };
    return options;
}

DeclaredTable databaseOptionsTable()
{
    // A single row of options: no new rows, no moving between rows and no search window.
    DeclaredTable options = frameworkTable(
        "DB_App_Options", "DB_App_Option_ID", "frmDBOptions", "", "Database Options", "Database Options");
    options.recordName = { QStringLiteral("DB_Database_Name") };
    options.allowNew = false;
    options.allowMove = false;
    options.fields = {
        text("ztxtCode", "DB_Database_Code", "Database Code", 30).required().locked(),
        text("ztxtName(0)", "DB_Database_Name", "Database Name", 50).required(),
        text("ztxtName(1)", "DB_Company_Name", "Company Name", 50).required(),
        DeclaredField::number(
            QStringLiteral("znumRGB"), QStringLiteral("DB_Background_Color"), QStringLiteral("RGB Background Color"))
            .range(0, 16777215)
            .required(),
    };
    for (DeclaredField& field :
        geographyFields("DB_Default_Country_ID", "DB_Default_State_ID", "DB_Default_City", "DB_Default_Area_Code"))
        options.fields.push_back(field);
    options.extendRecordWindow = [](DeclaredRecordWindow& window) {
        auto* swatch = new QLabel(&window);
        swatch->setObjectName(QStringLiteral("lblColor"));
        swatch->setMinimumSize(48, 20);
        // The swatch sits in column 2 of the field grid, on the same row as znumRGB, found by that
        // control's name.
        window.fieldGrid()->addWidget(swatch, window.rowOf(BackgroundColour.name()), 2);
        FollowColorNumber(BackgroundColour.in(window), swatch, OutOfRangeColour::Unchanged);
        resolveTypedCodes(window);
    };
    return options;
}

// The index gives "ztxtFolder(0)" with "btnBrowse(0)" for the server folder and index 1 for the
// client folder. These names must match UpdateFolders and UpdateFolderBrowse.
DeclaredField folderField(int index, const char* column, const char* goodName)
{
    return DeclaredField::text(QStringLiteral("ztxtFolder(%1)").arg(index), S(column), S(goodName))
        .length(200)
        .required()
        // Plain text, not a folder path: a server folder may be a web address and a client folder
        // one that only the clients have, so neither is checked or rewritten here.
        .foreignKey(QStringLiteral("EXEC usp_DB_Get_Folder_From_ID @DB_Folder_ID = "),
            QStringLiteral("EXEC usp_DB_Get_DB_Folder_ID @DB_Folder_Name = "))
        .withButton(QStringLiteral("btnBrowse(%1)").arg(index), QStringLiteral("..."));
}

// "<= Get From File": the version and date of the file in the server folder.
void getFromFile(DeclaredRecordWindow& window)
{
    // Built from the server folder box (index 0), passed through AddBackslash, followed by the
    // file picker's text.
    const QString path = AddBackslash(UpdateFolders[0].in(window)->Text()) + UpdateFile.in(window)->Text();
    // Only a scheme makes a location remote: a local folder may well be called "httpdocs".
    if (IsRemoteLocation(path)) {
        ShowInfoMessage(QStringLiteral("Not supported. Cannot get file info from the Internet."));
        return;
    }
    // Each failure shows a message and returns before any field is touched, so the version and
    // date keep their old values.
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    if (!stamp) {
        ShowErrorMessage(QStringLiteral("File ") + AngleQuote(path) + QStringLiteral(" does not exists."));
        return;
    }
    // ReadFileStamp below always gives an empty version, so this sets the version box to empty.
    // Only the date carries a read value.
    UpdateFileVersion.in(window)->setValue(stamp->version);
    UpdateFileDate.in(window)->setValue(stamp->dateTime);
}

DeclaredTable fileUpdatesTable()
{
    DeclaredTable updates = frameworkTable(
        "DB_File_Updates", "DB_File_Update_ID", "frmFileUpdate", "frmFileUpdates", "File Update", "File Updates");
    updates.fields = {
        DeclaredField::pickerOf(QStringLiteral("zcbtFile"), QStringLiteral("DB_File_Name_ID"),
            QStringLiteral("File Name"), QStringLiteral("usp_DB_DropDown_DB_File_Names_Program"),
            QStringLiteral("DB_File_Names"))
            .required()
            .withoutButton(),
        DeclaredField::checkBox(QStringLiteral("zchkDeleteOnly"), QStringLiteral("Delete_Only"),
            QStringLiteral("Delete Only"), QStringLiteral("Delete Only"), false),
        DeclaredField::checkBox(QStringLiteral("zchkUpdateOnStart"), QStringLiteral("Update_On_Start"),
            QStringLiteral("Update On Start"), QStringLiteral("Update On Start"), true),
        text("ztxtFileVersion", "File_Version", "File Version", 20)
            .withButton(QStringLiteral("btnGet"), QStringLiteral("<= Get From File")),
        DeclaredField::recordDate(
            QStringLiteral("zdatDateTime"), QStringLiteral("File_Date_Time"), QStringLiteral("File Date & Time"))
            .withTime()
            .labelled(QStringLiteral("File Date && Time:")),
        folderField(0, "Server_DB_Folder_ID", "Server Folder"),
        folderField(1, "Client_DB_Folder_ID", "Client Folder"),
        DeclaredField::memo(
            QStringLiteral("zmemDesc"), QStringLiteral("Update_Description"), QStringLiteral("Description"))
            .length(200),
    };
    // The search is by file name text, while the record window picks the file by id.
    updates.criteria = { text("ztxtFileName", "DB_File_Name", "File Name Like", 50) };
    updates.extendRecordWindow = [](DeclaredRecordWindow& window) {
        // Each Browse button is wired to the folder box of the same index. The box is the context
        // object, so the connection ends with it.
        for (int index : { 0, 1 }) {
            auto* folder = UpdateFolders[index].in(window);
            QObject::connect(UpdateFolderBrowse[index].in(window), &QPushButton::clicked, folder,
                [folder] { folder->BrowseFolder(); });
        }
        // The window is captured by reference. Using it as the context object ends the connection
        // before the window is gone.
        QObject::connect(
            UpdateGetFromFile.in(window), &QPushButton::clicked, &window, [&window] { getFromFile(window); });
    };
    return updates;
}

} // namespace

// Returns nothing for a path that does not exist or that names a folder rather than a file.
std::optional<FileStamp> ReadFileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    // Version resources are a property of another platform's executables; files here carry none.
    const QDateTime born = info.birthTime();
    // QFileInfo gives an invalid birth time where the file system records none. The last-modified
    // time is used in that case.
    return FileStamp { QString(), born.isValid() ? born : info.lastModified() };
}

// Builds fresh declarations on every call. The order of the returned list is the order in which
// forms are registered.
std::vector<DeclaredTable> AdministrationTables()
{
    DeclaredTable actionPermissions = permissionTable("Action", "DB_Action_ID", "DB_Actions", false);
    DeclaredTable reportPermissions = permissionTable("Report", "DB_Report_ID", "DB_Reports", false);
    DeclaredTable tablePermissions = permissionTable("Table", "DB_Table_ID", "DB_Tables", true);
    DeclaredTable actions = definitionTable("Action", "frmDBAction", "frmDBActions", "Actions");
    // Actions get a name search. Reports get no criteria here, since definitionTable sets none.
    actions.criteria = { text("ztxtActionDesc", "DB_Action_Name", "Action Name Like", 50) };
    DeclaredTable reports = definitionTable("Report", "frmReport", "frmReports", "Reports");
    reports.defaultValueTarget = QStringLiteral("ztxtName");
    // Overrides the false that frameworkTable set, for reports only.
    reports.populateOnStart = true;
    return { actionPermissions, reportPermissions, tablePermissions, tablesTable(), actions, reports, usersTable(),
        userOptionsTable(), databaseOptionsTable(), fileUpdatesTable() };
}

void RegisterAdministrationTableForms()
{
    for (const DeclaredTable& table : AdministrationTables()) {
        // Each factory captures its own copy of the declaration, so every window built gets the
        // table as it was at registration.
        FormRegistry::registerForm(table.recordWindow, [table] { return new DeclaredRecordWindow(table); });
        // The two options tables have no search window name, so only their record windows are
        // registered.
        if (!table.searchWindow.isEmpty())
            FormRegistry::registerForm(table.searchWindow, [table] { return new DeclaredSearchWindow(table); });
    }
}

std::vector<DeclaredTable> AdministrationDeclarations()
{
    std::vector<DeclaredTable> tables = AdministrationTables();
    // The current-activity declaration is added only here. RegisterAdministrationTableForms does
    // not register it.
    tables.push_back(CurrentActivityDeclaration());
    return tables;
}
