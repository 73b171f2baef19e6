/*
 * Declares the Notifications table for the declarative window framework and registers its record
 * and search windows. NotificationsTable builds the field list, the search criteria, the barcode
 * settings and two hooks. The record-window hook wires the three "<= Today" buttons and the two
 * employee pickers, and both hooks add the same Actions menu. Each menu action takes the
 * notification's identity and reads the related item or case through a one-value query. It then
 * opens the related window, shows a message when the link is gone, or stops without a second
 * message when the read failed and was reported.
 */
#include "cases/NotificationWindows.h"

#include "cases/PeopleWindows.h"
#include "core/Actions.h"
#include "core/Database.h"
#include "core/Permissions.h"
#include "core/RecordCodes.h"
#include "declared_windows/DeclaredControl.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "exports/MailMerge.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/RecordChecks.h"
#include "form_framework/WindowOpening.h"
#include "list_controls/zComboBoxText.h"

#include <QDateTime>
#include <QPushButton>

#include <optional>

namespace {

// The control name carries the index, so index 0 gives "zdatDate(0)". The record fields and the
// search criteria both use this helper, and they give indices 0 and 1 different columns.
DeclaredField notificationDate(int index, const QString& column, const QString& goodName)
{
    return DeclaredField::recordDate(QStringLiteral("zdatDate(%1)").arg(index), column, goodName);
}

// The Item field and the item criterion both use this, so they share the same control, column and
// drop-down procedure.
DeclaredField itemPicker()
{
    return DeclaredField::roomPickerOf(QStringLiteral("zcbtItem"), QStringLiteral("Item_ID"),
        QStringLiteral("Item Number"), QStringLiteral("usp_Evd_DropDown_Items"), QStringLiteral("Items"));
}

// The identity a one-value look-up gives, or 0 when the row (or its link) is gone.
// The identity the query reads, 0 when it finds none; nothing when the read failed (reported).
std::optional<int> lookUpIdentity(const QString& sql)
{
    const SqlValue value = GetSQLValue(sql);
    if (value.failed())
        return std::nullopt;
    // A found row whose column is null also gives 0. A notification with a null Item_ID therefore
    // reads as a gone link, not as a failed read.
    return value.found() && !value.value().isNull() ? value.value().toInt() : 0;
}

// Wraps an action so its body runs inside an ActionScope named for these windows and the given
// description. The description and the action are captured by value.
WindowActions::Run asAction(const QString& description, WindowActions::Run run)
{
    return [description, run](int id) {
        ActionScope action(QStringLiteral("NotificationWindows"), QStringLiteral("ActionClick"), description);
        action.run([&] { run(id); });
    };
}

// The Actions menu of both windows: the record window's shown notification, the search window's
// selected row. A related row that is gone opens nothing.
template <typename Window> void addNotificationActions(Window& window)
{
    // The report's record code is built from 'N' and the identity, the same prefix the table's
    // codePrefix uses.
    window.addAction(QStringLiteral("Print &Notification"), asAction(QStringLiteral("Print Notification"), [](int id) {
        WordReport(QStringLiteral("Notification"),
            QStringLiteral("EXEC usp_Evd_Rep_Notification @Notification_ID = ") + QString::number(id),
            QStringLiteral("Notification"), true, RecordCodeText(QLatin1Char('N'), id));
    }));
    // Each "-" entry has an empty action and stands between groups of actions.
    window.addAction(QStringLiteral("-"), {});
    window.addAction(QStringLiteral("View Item"), asAction(QStringLiteral("View Item"), [](int id) {
        const std::optional<int> item = lookUpIdentity(
            QStringLiteral("SELECT Item_ID FROM Notifications WHERE Notification_ID = ") + QString::number(id));
        // No value means the read failed and was already reported, so the action ends through
        // RaiseSilent and shows nothing more.
        if (!item)
            return RaiseSilent();
        const int itemId = *item;
        // 0 covers both a notification that no longer exists and one with a null Item_ID.
        if (itemId <= 0)
            return ShowRelatedRecordGone();
        // The item window opens for editing: a user refused that is told now, as the grid tells
        // them, not after changing the item and pressing Save.
        if (!CheckTablePermission(QStringLiteral("Edit"), QStringLiteral("Items"), true))
            return;
        OpenRecordForEdit(QStringLiteral("frmItem"), itemId);
    }));
    window.addAction(QStringLiteral("-"), {});
    window.addAction(QStringLiteral("View Case People"), asAction(QStringLiteral("View Case People"), [](int id) {
        // The case is reached through the item with an inner join. If the item row is gone, the
        // query finds no row and the result is 0.
        const std::optional<int> theCase = lookUpIdentity(QStringLiteral("SELECT i.Case_ID FROM Notifications n JOIN "
                                                                         "Items i ON i.Item_ID = n.Item_ID WHERE "
                                                                         "n.Notification_ID = ")
            + QString::number(id));
        if (!theCase)
            return RaiseSilent();
        const int caseId = *theCase;
        if (caseId <= 0)
            return ShowRelatedRecordGone();
        // The case-people window gets Case_ID as a parameter instead of going through
        // OpenRecordForEdit. No edit-permission check is made here, unlike for the item.
        OpenFormWithParams(QStringLiteral("frmCasePeople"), 0, { QStringLiteral("Case_ID"), caseId });
    }));
}

// The three dates with their "<= Today" buttons, and the two employees.
const DeclaredControl<zFieldBase> NotificationDates[] = { { { "frmNotification" }, "zdatDate(0)" },
    { { "frmNotification" }, "zdatDate(1)" }, { { "frmNotification" }, "zdatDate(2)" } };
// Index i here pairs with index i of NotificationDates. The loop in extendNotificationWindow needs
// both arrays to hold three entries.
const DeclaredControl<QPushButton> NotificationToday[] = { { { "frmNotification" }, "btnNow(0)" },
    { { "frmNotification" }, "btnNow(1)" }, { { "frmNotification" }, "btnNow(2)" } };
const DeclaredControl<zComboBoxText> NotificationEmployees[]
    = { { { "frmNotification" }, "zcbtEmployee(0)" }, { { "frmNotification" }, "zcbtEmployee(1)" } };

void extendNotificationWindow(DeclaredRecordWindow& window)
{
    // The bound 3 matches both arrays' lengths. Each lambda captures its own date field, so
    // btnNow(1) sets only zdatDate(1), and it sets it to the current date and time.
    for (int index = 0; index < 3; ++index) {
        zFieldBase* date = NotificationDates[index].in(window);
        QObject::connect(NotificationToday[index].in(window), &QPushButton::clicked, &window,
            [date] { date->setValue(QDateTime::currentDateTime()); });
    }
    for (const auto& handle : NotificationEmployees) {
        auto* employee = handle.in(window);
        // When focus leaves an employee drop-down, ResolveEmployee runs on that picker alone.
        QObject::connect(
            employee, &zComboBoxText::DropDownLostFocus, &window, [employee] { ResolveEmployee(employee); });
    }
    addNotificationActions(window);
}

} // namespace

// Each call builds a fresh declaration, so every caller gets its own copy.
DeclaredTable NotificationsTable()
{
    DeclaredTable notifications = DeclaredTable::of(QStringLiteral("Notifications"), QStringLiteral("Notification_ID"),
        QStringLiteral("frmNotification"), QStringLiteral("frmNotifications"), QStringLiteral("Notification"),
        QStringLiteral("Notifications"));
    const QString today = QStringLiteral("<= Today");
    // Item, type, person and address are required. The printed, sent and returned dates each pair
    // with a btnNow(n) button whose index matches the date control's index. Both memos are capped
    // at 200 characters.
    notifications.fields = {
        itemPicker().required().recordCodes(QLatin1Char('I'), true),
        DeclaredField::pickerOf(QStringLiteral("zcbtType"), QStringLiteral("Notification_Type_ID"),
            QStringLiteral("Notification Type"), QStringLiteral("usp_Evd_DropDown_Notification_Types"),
            QStringLiteral("Notification_Types"))
            .required(),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtPerson"), QStringLiteral("Send_To_Person_ID"),
            QStringLiteral("Send to Person"), QStringLiteral("usp_Evd_DropDown_People"), QStringLiteral("People"))
            .required(),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtAddress"), QStringLiteral("Send_To_Address_ID"),
            QStringLiteral("Send to Address"), QStringLiteral("usp_Evd_DropDown_Addresses"),
            QStringLiteral("Addresses"))
            .required(),
        notificationDate(0, QStringLiteral("Printed_On_Date"), QStringLiteral("Printed Date"))
            .withButton(QStringLiteral("btnNow(0)"), today),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtEmployee(0)"), QStringLiteral("Printed_By_Employee_ID"),
            QStringLiteral("Printed By"), QStringLiteral("usp_Evd_DropDown_Employees"), QStringLiteral("Employees")),
        notificationDate(1, QStringLiteral("Sent_On_Date"), QStringLiteral("Sent Date"))
            .withButton(QStringLiteral("btnNow(1)"), today),
        DeclaredField::roomPickerOf(QStringLiteral("zcbtEmployee(1)"), QStringLiteral("Sent_By_Employee_ID"),
            QStringLiteral("Sent By"), QStringLiteral("usp_Evd_DropDown_Employees"), QStringLiteral("Employees")),
        DeclaredField::memo(QStringLiteral("zmemNotes(0)"), QStringLiteral("Notification_Comments"),
            QStringLiteral("Notification Comments"))
            .length(200),
        notificationDate(2, QStringLiteral("Returned_On_Date"), QStringLiteral("Returned Date"))
            .withButton(QStringLiteral("btnNow(2)"), today),
        DeclaredField::memo(QStringLiteral("zmemNotes(1)"), QStringLiteral("Returned_Notification_Comments"),
            QStringLiteral("Returned Notification Comments"))
            .length(200),
    };
    // The criteria reuse zdatDate(0) and zdatDate(1) as a From/To range, with the item picker as a
    // third criterion.
    notifications.criteria = {
        notificationDate(0, QStringLiteral("Notification_Date_From"), QStringLiteral("Notification Date From")),
        notificationDate(1, QStringLiteral("Notification_Date_To"), QStringLiteral("Notification Date To"))
            .labelled(QStringLiteral("To:")),
        itemPicker(),
    };
    notifications.codePrefix = QLatin1Char('N');
    notifications.codeCaption = QStringLiteral("Notification Barcode:");
    notifications.codeFontFamily = QStringLiteral("Tahoma");
    notifications.codeFontPoints = 8.25;
    // An opener's default value has no field here.
    notifications.defaultValueTarget.clear();
    notifications.populateOnStart = false;
    notifications.extendRecordWindow = extendNotificationWindow;
    // The search window gets only the Actions menu. The Today buttons and the employee hooks exist
    // only on the record window.
    notifications.extendSearchWindow = [](DeclaredSearchWindow& window) { addNotificationActions(window); };
    return notifications;
}

void RegisterNotificationWindows()
{
    // One declaration is built and copied into both factory lambdas, so every window opened later
    // is built from the same declaration.
    const DeclaredTable notifications = NotificationsTable();
    FormRegistry::registerForm(
        notifications.recordWindow, [notifications] { return new DeclaredRecordWindow(notifications); });
    FormRegistry::registerForm(
        notifications.searchWindow, [notifications] { return new DeclaredSearchWindow(notifications); });
}
