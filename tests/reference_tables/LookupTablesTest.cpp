// Every text field of every lookup table: its limit, whether it is required, and whether its value
// must be unique in the table in any letter case. The expectations are the design sheets', written
// out here, not read back from the windows' declarations.

#include "ReferenceFixture.h"

#include "core/Database.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "core/SqlText.h"
#include "form_framework/WindowList.h"
#include "list_controls/zListView.h"
#include "support/PromptRecorder.h"
#include "form_framework/zCheckBox.h"
#include "list_controls/zComboBoxText.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "form_framework/zMemo.h"
#include "form_framework/zNumeric.h"
#include "form_framework/zText.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// One row of the design expectations. The window is opened by its registered name, and the control
// is looked up by name inside it; an index in parentheses, as in ztxtCode(1), is part of that
// name. goodName is the field's display name, which the save messages quote. maxLength is the
// typing limit, and required and unique are the two save rules checked for the field.
struct TextFieldCase {
    const char* window;
    const char* control;
    const char* goodName;
    int maxLength;
    bool required;
    bool unique;
};

// Rows that share a window run one after another in a single test. The rows saved while checking
// an earlier field of that window are not removed, so they are still in the table when the next
// field is checked.
const TextFieldCase kTextFields[] = {
    { "frmCasePersonType", "ztxtName", "Case Person Type Name", 30, true, true },
    { "frmCasePersonType", "ztxtCode", "Case Person Type Code", 10, true, true },
    { "frmCaseStatus", "ztxtName", "Case Status Name", 30, true, true },
    { "frmCaseStatus", "ztxtCode", "Case Status Code", 10, true, true },
    { "frmCrimeClass", "ztxtName", "Crime Class Name", 30, true, true },
    { "frmCrimeClass", "ztxtCode", "Crime Class Code", 10, true, true },
    { "frmFelonyClass", "ztxtName", "Felony Class Name", 30, true, true },
    { "frmFelonyClass", "ztxtCode", "Felony Class Code", 10, true, true },
    { "frmPropertyCategory", "ztxtName", "Property Category Name", 30, true, true },
    { "frmPropertyCategory", "ztxtCode", "Property Category Code", 10, true, true },
    { "frmPropertyType", "ztxtName", "Property Type Name", 30, true, true },
    { "frmPropertyType", "ztxtCode", "Property Type Code", 10, true, true },
    { "frmWarningType", "ztxtName", "Warning Type Name", 30, true, true },
    { "frmWarningType", "ztxtCode", "Warning Type Code", 10, true, true },
    { "frmItemStatus", "ztxtName", "Item Status Name", 30, true, true },
    { "frmItemStatus", "ztxtCode", "Item Status Code", 10, true, true },
    { "frmColor", "ztxtName", "Color Name", 30, true, true },
    { "frmCurrencyType", "ztxtName", "Currency Type Name", 50, true, true },
    { "frmCurrencyType", "ztxtCode", "Currency Type Code", 10, true, true },
    { "frmUnitType", "ztxtName", "Unit Type Name", 30, true, true },
    { "frmUnitType", "ztxtCode", "Unit Type Code", 10, true, true },
    { "frmUnit", "ztxtName", "Unit Name", 30, true, true },
    { "frmUnit", "ztxtCode", "Unit Code", 10, true, false },
    { "frmNotificationType", "ztxtName", "Notification Type Name", 50, true, true },
    { "frmNotificationType", "ztxtCode", "Notification Type Code", 10, true, true },
    { "frmNotificationType", "ztxtReport", "Report", 50, false, true },
    { "frmGender", "ztxtName", "Gender Name", 30, true, true },
    { "frmGender", "ztxtCode", "Gender Code", 10, true, true },
    { "frmRace", "ztxtName", "Race Name", 50, true, true },
    { "frmRace", "ztxtCode", "Race Code", 10, true, true },
    { "frmEmployeeCategory", "ztxtName", "Employee Category Name", 30, true, true },
    { "frmEmployeeCategory", "ztxtCode", "Employee Category Code", 10, true, true },
    { "frmRank", "ztxtName", "Rank Name", 30, true, true },
    { "frmRank", "ztxtCode", "Rank Code", 10, true, true },
    { "frmSuffix", "ztxtName", "Suffix Name", 30, true, true },
    { "frmSuffix", "ztxtCode", "Suffix Code", 10, true, true },
    { "frmSalutation", "ztxtName", "Salutation Name", 50, true, true },
    { "frmSalutation", "ztxtCode", "Salutation Code", 20, true, true },
    { "frmAddressType", "ztxtName", "Address Type Name", 30, true, true },
    { "frmAddressType", "ztxtCode", "Address Type Code", 10, true, true },
    { "frmTelephoneType", "ztxtName", "Telephone Type Name", 30, true, true },
    { "frmTelephoneType", "ztxtCode", "Telephone Type Code", 10, true, true },
    { "frmCountry", "ztxtName", "Country Name", 50, true, true },
    { "frmCountry", "ztxtCode(0)", "Country Code 2", 2, true, true },
    { "frmCountry", "ztxtCode(1)", "Country Code 3", 3, true, true },
    { "frmCountry", "ztxtCode(2)", "Telephone Prefix", 10, false, false },
    { "frmState", "ztxtName", "State Name", 30, true, true },
    { "frmState", "ztxtCode", "State Code", 10, true, false },
};

// Adds to the reference fixture one seeded country row and a counter. Every value the fixture
// generates for fields draws on that counter, so no two values in one test share the same counter
// step.
class LookupTables : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // Runs only after the base setup has the database ready. It is skipped when that setup
        // skipped or failed.
        seedReferencedRows();
    }

    // Rows that the tables' pickers point to.
    void seedReferencedRows()
    {
        // A failed insert is a fatal failure. After SetUp, that failure keeps the test body from
        // running.
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("INSERT INTO Countries (Country_Name, Country_Code_2, Country_Code_3, Country_Number_3) "
                                                  "VALUES ('Elbonia', 'EL', 'ELB', 901)")));
    }

    // A value no other field of this test has used, at most `length` characters long.
    QString freshText(int length)
    {
        // The counter is written in base 36 after a "v": step 1 gives "v1", step 35 gives "vz" and
        // step 36 gives "v10". right() trims from the left, so the changing digits survive; for
        // example, length 2 at step 36 gives "10". A length of 0 or less returns the whole text.
        const QString text = QStringLiteral("v") + QString::number(++m_counter, 36);
        return length > 0 ? text.right(length) : text;
    }

    // Fills every field of the window with a valid value of its own, except `skip`.
    void fillValid(DeclaredRecordWindow* window, const zFieldBase* skip)
    {
        // Only text, numeric and picker fields get a value. Any other kind, such as a check box or
        // memo, keeps what the window opened with.
        for (zFieldBase* field : window->fields()) {
            if (field == skip)
                continue;
            if (auto* text = qobject_cast<zText*>(field))
                text->setValue(freshText(text->MaxLength()));
            else if (auto* number = qobject_cast<zNumeric*>(field))
                number->setValue(number->Min() + (++m_counter % qMax(1, static_cast<int>(qMin(1000.0, number->Max() - number->Min())))));
            else if (auto* picker = qobject_cast<zComboBoxText*>(field); picker && picker->ListCount() > 0)
                picker->setValue(picker->ListIdentity(0));
        }
    }

    // Flips every cased letter, so "Abxx" becomes "aBXX". Digits and other characters without a
    // case come back unchanged, because toUpper leaves them as they are.
    static QString swapCase(const QString& text)
    {
        QString swapped;
        for (QChar c : text)
            swapped += c.isUpper() ? c.toLower() : c.toUpper();
        return swapped;
    }

    // Incremented before each use, so the first generated text is "v1". A new fixture, and with it
    // a zeroed counter, exists for each test.
    int m_counter = 0;
};

// For each row, three windows run in order. The first saves the longest allowed value. The second
// saves that value in the other letter case, and depends on the first row being stored. The third
// leaves the field empty.
TEST_P(LookupTables, TextFieldsKeepTheirLimitsAndTheirRequiredAndUniqueRules)
{
    for (const TextFieldCase& c : kTextFields) {
        SCOPED_TRACE(std::string(c.window) + "." + c.control);
        DeclaredRecordWindow* window = openNew(QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr);
        auto* field = qobject_cast<zFieldBase*>(window->field(QString::fromLatin1(c.control)));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GoodName(), QString::fromLatin1(c.goodName));
        const QString table = window->info()->MainTableName();
        const QString column = field->DBFieldName();
        const QString caption = window->info()->FormCaption();

        // Typing stops at the limit; the longest value saves.
        const QString longest = QStringLiteral("Ab") + QString(c.maxLength, QLatin1Char('x'));
        // The value typed is "Ab" followed by maxLength x's, two characters over the limit. With a
        // limit of 10, twelve characters are typed and "Abxxxxxxxx" should remain. The mixed-case
        // start gives swapCase something to change.
        type(field, longest);
        // ASSERT here ends the whole test, not just this row, so the remaining rows go unchecked.
        ASSERT_EQ(field->Text(), longest.left(c.maxLength));
        // The field under test is passed as the one to skip, so the typed value is not
        // overwritten.
        fillValid(window, field);
        // An empty result means no message box came up during the save.
        ASSERT_EQ(save(window), QString());
        const int first = window->identity()->Value();
        ASSERT_GT(first, 0);
        // The window's Identity() text serves as the whole WHERE condition, so this reads the
        // column of the row just saved.
        const QString saved
            = GetSQLValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, window->info()->Identity()))
                  .value()
                  .toString();
        EXPECT_EQ(saved, longest.left(c.maxLength));
        UnloadWindow(window);

        // The same value in another letter case.
        const int rows = count(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        // The row count was taken before this save. A unique field must leave it unchanged, and a
        // non-unique field must add exactly one row.
        DeclaredRecordWindow* second = openNew(QString::fromLatin1(c.window));
        fillValid(second, nullptr);
        // This is set after fillValid, so it replaces the fresh value. The value comes from the
        // database rather than from what was typed.
        second->field(QString::fromLatin1(c.control))->setValue(swapCase(saved));
        const QString message = save(second);
        // For a unique field, the expected refusal reads as the window caption, "with", the
        // display name, the quoted swapped value, and "already exists in the database."
        if (c.unique) {
            EXPECT_EQ(message, caption + QStringLiteral(" with ") + QString::fromLatin1(c.goodName) + QStringLiteral(" ")
                          + AngleQuote(swapCase(saved)) + QStringLiteral(" already exists in the database."));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), rows) << "nothing saved";
        } else {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), rows + 1);
        }
        UnloadWindow(second);

        // Left empty.
        DeclaredRecordWindow* third = openNew(QString::fromLatin1(c.window));
        // Skipping the field under test leaves it as the new window opened it, which is empty.
        fillValid(third, third->field(QString::fromLatin1(c.control)));
        const QString emptyMessage = save(third);
        if (c.required)
            EXPECT_EQ(emptyMessage, QString::fromLatin1(c.goodName) + QStringLiteral(" is a required field."));
        else
            EXPECT_EQ(emptyMessage, QString());
        // The unsaved window is marked unchanged before it is unloaded, in the same way the
        // fixture's teardown treats each window.
        third->info()->setDataChanged(false);
        UnloadWindow(third);
        // Lets the unload's queued events run before the next row opens its window.
        QApplication::processEvents();
    }
}

// Opening a search window must fill its grid without any user action. The check is that the SQL
// the grid last ran equals the window's own search SQL.
TEST_P(LookupTables, EverySearchWindowListsItsRowsOnOpening)
{
    for (const char* window : { "frmCasePersonTypes", "frmCaseStatuses", "frmCrimeClasses", "frmFelonyClasses", "frmPropertyCategories",
                               "frmPropertyTypes", "frmWarningTypes", "frmItemStatuses", "frmColors", "frmCurrencyTypes",
                               "frmUnitTypes", "frmUnits", "frmNotificationTypes", "frmGenders", "frmRaces",
                               "frmEmployeeCategories", "frmRanks", "frmSuffixes", "frmSalutations", "frmAddressTypes",
                               "frmTelephoneTypes", "frmCountries", "frmStates" }) {
        SCOPED_TRACE(window);
        DeclaredSearchWindow* list = openSearch(QString::fromLatin1(window));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->grid()->PopulateSQL(), list->info()->SearchSQL()) << "filled without a click on Populate";
    }
}

// Each test runs once per engine that TestEngines() lists, and EngineTestName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, LookupTables, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(LookupTables);

} // namespace
