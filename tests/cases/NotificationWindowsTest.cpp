// The notification windows over a fresh database on both engines: the record code, the fields'
// rules, typed item codes, the letter and its barcode, the item preset by an opener, the actions
// with their related rows present and gone, and the search window.

#include "../reference_tables/ReferenceFixture.h"

#include "cases/CaseProcedures.h"
#include "cases/CaseWindows.h"
#include "cases/NotificationWindows.h"
#include "core/AppInfo.h"
#include "core/Database.h"
#include "core/SqlText.h"
#include "exports/MailMerge.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zExtendedLabel.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "list_controls/zComboBoxText.h"
#include "list_controls/zListView.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "support/CaseRows.h"
#include "support/MergedDocuments.h"
#include "support/PromptRecorder.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>

namespace {

// Fixture over a fresh reference database: it registers the case and notification windows, adds a
// case with two items, two notification types, two people and two addresses, and keeps the ids
// that the tests reuse in its fields.
class NotificationWindows : public ReferenceTest {
protected:
    // Registration comes before any window opens, because the tests open frmNotification,
    // frmNotifications, frmItem and frmCasePeople by name through the registry.
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // When the base fixture skipped the test or already failed, there is no usable database
        // for the rows below, so set-up stops here.
        if (IsSkipped() || HasFailure())
            return;
        RegisterCaseProcedures();
        RegisterCaseWindows();
        RegisterNotificationWindows();
        // The item windows come with their own work; a plain record window over Items stands in.
        DeclaredTable items;
        items.table = QStringLiteral("Items");
        items.identityField = QStringLiteral("Item_ID");
        items.recordWindow = QStringLiteral("frmItem");
        items.searchWindow = QStringLiteral("frmItems");
        items.caption = QStringLiteral("Item");
        items.pluralCaption = QStringLiteral("Items");
        // The lambda captures the declaration by value, because items is local to SetUp and gone
        // once it returns; each opening of frmItem then builds a window over that copy.
        FormRegistry::registerForm(items.recordWindow, [items] { return new DeclaredRecordWindow(items); });
        // The recorder stays installed from here until TearDown. The letter tests read the
        // documents it collects from RecordingPresenter::documents instead of any shown output.
        m_presenter.emplace();
        QDir().mkpath(GetMainPath() + QStringLiteral("Reports"));
        // QFile::copy does not overwrite an existing file, so the template is removed first;
        // otherwise a stale copy from an earlier run would stay and the copy would fail.
        QFile::remove(TemplatePath(QStringLiteral("Notification")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/program_files/Reports/Notification.html"),
            TemplatePath(QStringLiteral("Notification"))));

        CaseClassNames names;
        names.crime = QStringLiteral("Theft");
        names.crimeCode = QStringLiteral("TH");
        names.felony = QStringLiteral("Class B");
        names.felonyCode = QStringLiteral("FB");
        names.category = QStringLiteral("Found");
        names.categoryCode = QStringLiteral("FO");
        names.payroll = QStringLiteral("P-7");
        // The returned classes carry the employee who is later recorded as Printed_By on every
        // notification that addNotification inserts.
        const CaseClasses classes = InsertCaseClasses(names);
        employee = classes.employee;
        theCase = InsertCase(classes, QStringLiteral("2024-77"));
        item = addItem(QStringLiteral("BIKE-1"));
        otherItem = addItem(QStringLiteral("BIKE-2"));
        // Only this first type is kept. Its Notification_Text is the sentence that the letter test
        // expects beside the type name 'Release'.
        type = insert(QStringLiteral("INSERT INTO Notification_Types (Notification_Type_Name, Notification_Type_Code, "
                                     "Notification_Text) VALUES ('Release', 'RL', 'Your property may be collected.') "
                                     "RETURNING Notification_Type_ID"));
        // The second type, person and address are not kept. Every test uses the first of each
        // through type, person and address.
        insert(QStringLiteral("INSERT INTO Notification_Types (Notification_Type_Name, Notification_Type_Code) "
                              "VALUES ('Disposal', 'DI') RETURNING Notification_Type_ID"));
        person = insert(
            QStringLiteral("INSERT INTO People (First_Name, Last_Name) VALUES ('Ann', 'Lee') RETURNING Person_ID"));
        insert(QStringLiteral("INSERT INTO People (First_Name, Last_Name) VALUES ('Bo', 'Ray') RETURNING Person_ID"));
        // count() reads one integer from a query; here it picks the lowest country id so the
        // address has a valid country. TheLetterPrintsTheAddressAsItReads later switches it to the
        // US.
        const int country = count(QStringLiteral("SELECT MIN(Country_ID) FROM Countries"));
        address = insert(QStringLiteral("INSERT INTO Addresses (Country_ID, Street_Address_1, City, ZIP) "
                                        "VALUES (%1, '1 Main St', 'Springfield', '62701') RETURNING Address_ID")
                             .arg(country));
        insert(QStringLiteral("INSERT INTO Addresses (Country_ID, Street_Address_1, City) "
                              "VALUES (%1, '9 Side St', 'Shelbyville') RETURNING Address_ID")
                   .arg(country));
    }
    // The recorder is removed before the base tear-down, the reverse of the order SetUp used.
    void TearDown() override
    {
        m_presenter.reset();
        ReferenceTest::TearDown();
    }

    // Each item belongs to the fixture's case and has the description 'Grey bicycle'; the letter
    // test expects that description together with the case number 2024-77. SQLString quotes the
    // item number as an SQL literal.
    int addItem(const QString& number)
    {
        return insert(QStringLiteral("INSERT INTO Items (Case_ID, Item_Number, Item_Description) "
                                     "VALUES (%1, %2, 'Grey bicycle') RETURNING Item_ID")
                          .arg(theCase)
                          .arg(SQLString(number)));
    }
    // The row uses the fixture's type, person, address and employee. printed is a date or
    // date-time text, passed through SQLString so that it reaches the database as a quoted
    // literal.
    int addNotification(int itemId, const QString& printed)
    {
        return insert(QStringLiteral("INSERT INTO Notifications (Item_ID, Notification_Type_ID, Send_To_Person_ID, "
                                     "Send_To_Address_ID, Printed_On_Date, Printed_By_Employee_ID) "
                                     "VALUES (%1, %2, %3, %4, %5, %6) RETURNING Notification_ID")
                          .arg(itemId)
                          .arg(type)
                          .arg(person)
                          .arg(address)
                          .arg(SQLString(printed))
                          .arg(employee));
    }
    // Type, person and address of a new notification.
    void fillRequired(DeclaredRecordWindow* window)
    {
        // These are the three fields that RequiredFieldsDatesAndTypedItemCodes empties one at a
        // time to see the save refused.
        window->field(QStringLiteral("zcbtType"))->setValue(type);
        window->field(QStringLiteral("zcbtPerson"))->setValue(person);
        window->field(QStringLiteral("zcbtAddress"))->setValue(address);
    }
    // The changed flag is cleared first, so that unloading does not meet a window that still holds
    // unsaved edits from a refused save.
    static void discard(DeclaredRecordWindow* window)
    {
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }

    // All of these stay 0 until SetUp fills them with the ids returned by the inserts.
    int employee = 0;
    int theCase = 0;
    int item = 0;
    int otherItem = 0;
    int type = 0;
    int person = 0;
    int address = 0;

private:
    // Held in an optional so that it can be built after the base set-up succeeds and dropped
    // before the base tear-down.
    std::optional<RecordingPresenter::Installed> m_presenter;
};

// Opening in mode 1 with an Item_ID presets the item picker. The code labels show a placeholder
// until the first save, and then the code built from the new identity: id 7 gives N-0000000007
// and, on the barcode label, *N-0000000007*, with asterisks as the Code 39 start and stop
// characters.
TEST_P(NotificationWindows, OpenedForAnItemAndGivenItsCodeOnTheFirstSave)
{
    auto* window = qobject_cast<DeclaredRecordWindow*>(OpenFormWithParams(
        QStringLiteral("frmNotification"), 0, { QStringLiteral("Mode"), 1, QStringLiteral("Item_ID"), otherItem }));
    ASSERT_NE(window, nullptr);
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(field(window, "zcbtItem")->Value().toInt(), otherItem);
    EXPECT_EQ(window->codeLabel(1)->Value(), QStringLiteral("No Bar Code Yet"));
    EXPECT_EQ(window->codeLabel(0)->Value(), QString());
    EXPECT_EQ(window->codeLabel(1)->Font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(window->codeLabel(1)->Font().pointSizeF(), 8.25);

    fillRequired(window);
    ASSERT_EQ(save(window), QString());
    const int id = window->identity()->Value();
    ASSERT_GT(id, 0);
    const QString code = QStringLiteral("N-%1").arg(id, 10, 10, QLatin1Char('0'));
    EXPECT_EQ(window->codeLabel(1)->Value(), code);
    EXPECT_EQ(window->codeLabel(0)->Value(), QLatin1Char('*') + code + QLatin1Char('*'));
    // count() reads back the saved row's Item_ID, which must be the preset otherItem and not item.
    EXPECT_EQ(count(QStringLiteral("SELECT Item_ID FROM Notifications WHERE Notification_ID = %1").arg(id)), otherItem);
}

// Each case starts from a valid notification for item. It then empties one required field or types
// one text and saves. savedItem is the Item_ID left in Notifications afterwards: 0 when the save
// was refused, otherItem when a typed code replaced the item.
TEST_P(NotificationWindows, RequiredFieldsDatesAndTypedItemCodes)
{
    const struct {
        const char* what;
        const char* control; // the field given the text ("" none)
        QString text;
        const char* cleared; // a required field emptied ("" none)
        QString message; // part of the save's message, "" for a save
        int savedItem;
    } cases[] = {
        { "no type", "", {}, "zcbtType", QStringLiteral("Notification Type"), 0 },
        { "no person", "", {}, "zcbtPerson", QStringLiteral("Send to Person"), 0 },
        { "no address", "", {}, "zcbtAddress", QStringLiteral("Send to Address"), 0 },
        { "printed before the floor", "zdatDate(0)", QStringLiteral("12/30/1950"), "", QStringLiteral("Printed Date"),
            0 },
        { "returned after the ceiling", "zdatDate(2)", QStringLiteral("01/02/2050"), "",
            QStringLiteral("Returned Date"), 0 },
        { "padded code, small letter", "zcbtItem", QStringLiteral("i-%1").arg(otherItem, 10, 10, QLatin1Char('0')), "",
            {}, otherItem },
        { "bare number", "zcbtItem", QString::number(otherItem), "", {}, otherItem },
        { "code beyond any identity", "zcbtItem", QStringLiteral("I-99999999999"), "", QStringLiteral("Item Number"),
            0 },
        { "code of no item", "zcbtItem", QStringLiteral("i-0"), "", QStringLiteral("Item Number"), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is cleared before each case, so MAX(Item_ID) sees only this case's save, and
        // COALESCE turns an empty table into 0.
        Act_ExecuteSQL(QStringLiteral("DELETE FROM Notifications"));
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmNotification"));
        ASSERT_NE(window, nullptr);
        field(window, "zcbtItem")->setValue(item);
        fillRequired(window);
        // An empty C string begins with its terminator, so *c.cleared is false when no field is
        // named.
        if (*c.cleared)
            field(window, c.cleared)->setValue(QVariant());
        if (*c.control)
            ReferenceTest::type(field(window, c.control), c.text);
        const QString message = save(window);
        if (c.message.isEmpty())
            EXPECT_EQ(message, QString());
        else
            EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        // With otherItem 2, "i-0000000002" and "2" both save the row with Item_ID 2. 99999999999
        // is larger than a 32-bit int can hold, and "i-0" names no item; both are refused with
        // Item Number in the message.
        EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(MAX(Item_ID), 0) FROM Notifications")), c.savedItem);
        discard(window);
    }
}

// The three btnNow buttons are paired by index with zdatDate(0..2). A click sets today's date only
// in its own field, leaves the other two missing, and the button keeps the caption "<= Today".
TEST_P(NotificationWindows, EachTodayButtonFillsOnlyItsOwnDate)
{
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmNotification"));
        ASSERT_NE(window, nullptr);
        click(window, QStringLiteral("btnNow(%1)").arg(index).toLatin1().constData());
        for (int other = 0; other < 3; ++other) {
            zFieldBase* date = window->field(QStringLiteral("zdatDate(%1)").arg(other));
            if (other == index)
                EXPECT_EQ(date->Value().toDateTime().date(), QDate::currentDate());
            else
                EXPECT_TRUE(date->IsMissing()) << other;
        }
        EXPECT_EQ(window->button(QStringLiteral("btnNow(%1)").arg(index))->text(), QStringLiteral("<= Today"));
        discard(window);
    }
}

// The letter through the window's action: the data file holds the procedure's row, and the
// barcode printed on the letter decodes to the notification's code.
TEST_P(NotificationWindows, LetterCarriesTheRowAndABarcodeThatDecodes)
{
    // The stored date-time has a time of day, so this letter prints the long date form.
    const int id = addNotification(item, QStringLiteral("2024-06-10 09:30:00"));
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmNotification"), id);
    ASSERT_NE(window, nullptr);
    // The data file is removed first, so a successful open below proves that this action wrote it.
    // If it cannot be opened, the last prompt shown is printed to explain why.
    QFile::remove(MergeDataPath(QStringLiteral("Notification")));
    window->runAction(QStringLiteral("Print Notification"));
    QFile data(MergeDataPath(QStringLiteral("Notification")));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly))
        << (Prompts().boxes.empty() ? std::string() : Prompts().boxes.back().text.toStdString());
    const QString text = QString::fromUtf8(data.readAll());
    const QString code = QStringLiteral("N-%1").arg(id, 10, 10, QLatin1Char('0'));
    // The first line of the data file is the tab-separated header that names the fields, ending in
    // CRLF.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Notification_Barcode\tNotification_Type\tNotification_Text\t"
                                               "Send_To_Name\tStreet_Address_1\tStreet_Address_2\tCity\tState\tZIP\t"
                                               "City_State_ZIP\tCountry\tItem_Number\tItem_Description\tCase_Number\t"
                                               "Printed_On_Date\tPrinted_By\r\n")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(code + QStringLiteral("\tRelease\tYour property may be collected.\tAnn Lee\t1 Main St\t")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\tBIKE-1\tGrey bicycle\t2024-77\t"))) << text.toStdString();

    // Exactly one document was presented, and its rendered barcode, decoded, must be the Code 39
    // reading of the notification's code and nothing else.
    ASSERT_EQ(RecordingPresenter::documents.size(), 1u);
    QTextDocument* document = RecordingPresenter::documents.front().get();
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("Ann Lee")));
    QTemporaryDir folder;
    EXPECT_EQ(DecodedBarcodes(document, folder.filePath(QStringLiteral("letter.png")), 800),
        QStringList { QStringLiteral("CODE-39:") + code });
}

// A printed date without a time of day prints on the letter as a date; one with a time keeps it.
TEST_P(NotificationWindows, TheLetterPrintsADateOnlyValueAsADate)
{
    // A stored value with no time, such as 2026-12-11, prints as 12/11/2026. The date-time
    // 2024-06-10 09:30:00 prints as 06/10/2024 09:30:00 AM.
    const struct {
        const char* stored;
        const char* printed;
    } cases[] = {
        { "2026-12-11", "Printed 12/11/2026 by " },
        { "2024-06-10 09:30:00", "Printed 06/10/2024 09:30:00 AM by " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const int id = addNotification(item, QString::fromLatin1(c.stored));
        DeclaredRecordWindow* window = openEdit(QStringLiteral("frmNotification"), id);
        ASSERT_NE(window, nullptr);
        // The recorded documents are cleared before each print, so front() is this case's letter
        // and not one from an earlier case.
        RecordingPresenter::documents.clear();
        window->runAction(QStringLiteral("Print Notification"));
        ASSERT_EQ(RecordingPresenter::documents.size(), 1u);
        const QString letter = RecordingPresenter::documents.front()->toPlainText();
        EXPECT_TRUE(letter.contains(QString::fromLatin1(c.printed))) << letter.toStdString();
        UnloadWindow(window);
    }
}

// The letter's address reads as a US address does: no gap for a missing second street line, and
// the city, a comma, the state and the postal code on one line, each part only when there is one.
TEST_P(NotificationWindows, TheLetterPrintsTheAddressAsItReads)
{
    // count() is used again to read single ids, here the US country and Illinois within it.
    const int us = count(QStringLiteral("SELECT Country_ID FROM Countries WHERE Country_Code_2 = 'US'"));
    const int illinois = count(
        QStringLiteral("SELECT State_ID FROM States WHERE State_Name = 'Illinois' AND Country_ID = %1").arg(us));
    // Each case rewrites the same address and reprints the notification. A state picked from the
    // table prints as IL after a comma, a typed State_Other prints after the comma as typed, and
    // with no state there is no comma before the ZIP.
    const struct {
        const char* name;
        QString street2;
        int state;
        QString otherState;
        QString zip;
        QString printed;
    } cases[] = {
        { "no second street line", {}, illinois, {}, QStringLiteral("62701"),
            QStringLiteral("Ann Lee\n1 Main St\nSpringfield, IL 62701\nUnited States\n") },
        { "a second street line", QStringLiteral("Apt 4"), illinois, {}, QStringLiteral("62701"),
            QStringLiteral("Ann Lee\n1 Main St\nApt 4\nSpringfield, IL 62701\nUnited States\n") },
        { "a state typed, no postal code", {}, 0, QStringLiteral("Ontario"), {},
            QStringLiteral("Ann Lee\n1 Main St\nSpringfield, Ontario\nUnited States\n") },
        { "no state", {}, 0, {}, QStringLiteral("62701"),
            QStringLiteral("Ann Lee\n1 Main St\nSpringfield 62701\nUnited States\n") },
    };
    const int id = addNotification(item, QStringLiteral("2024-06-10 09:30:00"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The four-argument arg() fills %2 to %5 in one pass, so text already put in is not
        // scanned again for markers; empty values become NULL rather than ''.
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("UPDATE Addresses SET Country_ID = %1, Street_Address_2 = %2, "
                                                  "State_ID = %3, State_Other = %4, ZIP = %5 WHERE Address_ID = %6")
                                       .arg(us)
                                       .arg(c.street2.isEmpty() ? QStringLiteral("NULL") : SQLString(c.street2),
                                           c.state ? QString::number(c.state) : QStringLiteral("NULL"),
                                           c.otherState.isEmpty() ? QStringLiteral("NULL") : SQLString(c.otherState),
                                           c.zip.isEmpty() ? QStringLiteral("NULL") : SQLString(c.zip))
                                       .arg(address)));
        DeclaredRecordWindow* window = openEdit(QStringLiteral("frmNotification"), id);
        ASSERT_NE(window, nullptr);
        RecordingPresenter::documents.clear();
        window->runAction(QStringLiteral("Print Notification"));
        ASSERT_EQ(RecordingPresenter::documents.size(), 1u);
        const QString letter
            = RecordingPresenter::documents.front()->toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
        EXPECT_TRUE(letter.contains(c.printed)) << letter.toStdString();
        UnloadWindow(window);
    }
}

// The Owner role ties the person to the case, so the case people list has exactly one row. The
// action is run once as "view case people" and later as "View Case People", and both spellings are
// expected to run it.
TEST_P(NotificationWindows, ViewItemAndCasePeopleFollowTheLinksOrSayTheyAreGone)
{
    const int id = addNotification(otherItem, QStringLiteral("2024-06-10 09:30:00"));
    const int role
        = insert(QStringLiteral("INSERT INTO Case_Person_Types (Case_Person_Type_Name, "
                                "Case_Person_Type_Code) VALUES ('Owner', 'OW') RETURNING Case_Person_Type_ID"));
    insert(QStringLiteral("INSERT INTO Case_People (Case_ID, Case_Person_Type_ID, Person_ID) VALUES (%1, %2, %3) "
                          "RETURNING Case_Person_ID")
               .arg(theCase)
               .arg(role)
               .arg(person));
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmNotification"), id);
    ASSERT_NE(window, nullptr);
    window->runAction(QStringLiteral("View Item"));
    auto* itemWindow = loaded<DeclaredRecordWindow>("frmItem");
    ASSERT_NE(itemWindow, nullptr);
    EXPECT_EQ(itemWindow->identity()->Value(), otherItem);
    UnloadWindow(itemWindow);
    window->runAction(QStringLiteral("view case people"));
    auto* people = loaded<DeclaredSearchWindow>("frmCasePeople");
    ASSERT_NE(people, nullptr);
    EXPECT_EQ(people->grid()->CountItems(), 1);
    UnloadWindow(people);

    // The notification deleted meanwhile: neither entry opens anything.
    Act_ExecuteSQL(QStringLiteral("DELETE FROM Notifications WHERE Notification_ID = %1").arg(id));
    for (const char* action : { "View Item", "View Case People" }) {
        SCOPED_TRACE(action);
        Prompts().clear();
        window->runAction(QString::fromLatin1(action));
        ASSERT_FALSE(Prompts().boxes.empty());
        EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("The related record no longer exists."));
    }
    EXPECT_EQ(loaded<DeclaredRecordWindow>("frmItem"), nullptr);
    EXPECT_EQ(loaded<DeclaredSearchWindow>("frmCasePeople"), nullptr);
}

// View Item opens the item for editing: a user refused Edit on items is told so before the window
// opens, from the record window and from the search window alike, as the grid tells them.
TEST_P(NotificationWindows, ViewItemRefusesBeforeOpeningAUserWhoMayNotEditItems)
{
    const int id = addNotification(item, QStringLiteral("2024-06-10 09:30:00"));
    // The permission row has value 0 for the current user, Items and the Edit action. The user
    // name is compared in lower case on both sides.
    TakeSysAdmin(owner());
    owner().executeStatement(
        QStringLiteral("INSERT INTO DB_Table_Permissions (DB_User_ID, DB_Table_ID, DB_Table_Action_ID, DB_Permission) "
                       "SELECT u.DB_User_ID, t.DB_Table_ID, a.DB_Table_Action_ID, 0 "
                       "FROM DB_Users u, DB_Tables t, DB_Table_Actions a WHERE LOWER(u.DB_User_Name) = LOWER(?) "
                       "AND t.DB_Table_Name = 'Items' AND a.DB_Table_Action_Name = 'Edit'"),
        { UserName() });
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmNotification"), id);
    ASSERT_NE(window, nullptr);
    Prompts().clear();
    // The refusal must be the only prompt, and frmItem must not be loaded, so the check comes
    // before the window is built.
    window->runAction(QStringLiteral("View Item"));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes.front().text.startsWith(QStringLiteral("You are not permitted to Edit <Item>.")))
        << Prompts().boxes.front().text.toStdString();
    EXPECT_EQ(loaded<DeclaredRecordWindow>("frmItem"), nullptr);
    UnloadWindow(window);

    DeclaredSearchWindow* search = openSearch(QStringLiteral("frmNotifications"));
    ASSERT_NE(search, nullptr);
    search->PopulateData();
    QApplication::processEvents();
    ASSERT_EQ(search->grid()->CountItems(), 1);
    search->grid()->listView()->selectRow(0);
    Prompts().clear();
    search->runAction(QStringLiteral("View Item"));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes.front().text.startsWith(QStringLiteral("You are not permitted to Edit <Item>.")));
    EXPECT_EQ(loaded<DeclaredRecordWindow>("frmItem"), nullptr);
}

// The three printed times lie at 16:00 on 01/05, 08:00 on 02/05 and 10:00 on 01/20, so a date
// range decides which ones show, whatever the time of day.
TEST_P(NotificationWindows, SearchByDatesAndItem)
{
    const int early = addNotification(item, QStringLiteral("2024-01-05 16:00:00"));
    const int late = addNotification(item, QStringLiteral("2024-02-05 08:00:00"));
    const int others = addNotification(otherItem, QStringLiteral("2024-01-20 10:00:00"));

    // Opened for an item, it lists that item's notifications at once.
    auto* listed = qobject_cast<DeclaredSearchWindow*>(
        OpenFormWithParams(QStringLiteral("frmNotifications"), 0, { QStringLiteral("Item_ID"), otherItem }));
    ASSERT_NE(listed, nullptr);
    // The window opened with an item id lists that item's notifications as it opens, without a
    // populate click.
    ASSERT_EQ(listed->grid()->CountItems(), 1);
    EXPECT_EQ(listed->grid()->SelectedItemID(), others);
    UnloadWindow(listed);

    DeclaredSearchWindow* search = openSearch(QStringLiteral("frmNotifications"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->grid()->CountItems(), 0);
    const struct {
        QString from;
        QString to;
        std::vector<int> expected;
    } cases[] = {
        { {}, {}, { late, others, early } },
        // A "To" date takes in its whole day.
        { QStringLiteral("01/05/2024"), QStringLiteral("01/20/2024"), { others, early } },
        { QStringLiteral("01/06/2024"), {}, { late, others } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from + QStringLiteral(" - ") + c.to).toStdString());
        // Criteria 0 and 1 are the From and To dates. An empty text clears the criterion, so a
        // value from the previous case does not carry over.
        for (int index : { 0, 1 }) {
            const QString& text = index == 0 ? c.from : c.to;
            if (text.isEmpty())
                search->criteria().at(index)->setValue(QVariant());
            else
                ReferenceTest::type(search->criteria().at(index), text);
        }
        QTest::mouseClick(search->populateButton(), Qt::LeftButton);
        QApplication::processEvents();
        // Every row is selected, and the comma-separated ids are read back. Both lists are sorted
        // because only the set of rows shown is compared, not the grid's order.
        search->grid()->SelectAll();
        int selected = 0;
        std::vector<int> shown;
        for (const QString& id : search->grid()->GetSelectedItems(selected).split(QLatin1Char(','), Qt::SkipEmptyParts))
            shown.push_back(id.trimmed().toInt());
        std::sort(shown.begin(), shown.end());
        std::vector<int> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
    }
    // The search's item picker takes no typed codes.
    EXPECT_TRUE(qobject_cast<zComboBoxText*>(search->criteria().at(2))->RecordCodePrefix().isNull());
}

// Each test runs once for each engine that TestEngines lists, and EngineTestName names the
// instances.
INSTANTIATE_TEST_SUITE_P(Engines, NotificationWindows, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(NotificationWindows);

} // namespace
