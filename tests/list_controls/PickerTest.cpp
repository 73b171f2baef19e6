/*
 * Runs the picker tests once for each test engine. Every test opens one or two picker host windows
 * through the fixture and drives zComboBoxText the way a user would: by filling it, typing and
 * leaving, setting values, asking for validation, using the button's menu and sending data-changed
 * broadcasts. Message boxes are not shown but recorded in Prompts(), where answers can be queued
 * before the box appears and texts read back afterwards. The last test calls the ID-limiting
 * procedure directly and checks which calls it refuses.
 */
#include "ListFixtures.h"

#include "core/Database.h"
#include "core/RecordCodes.h"
#include "form_framework/FormSnapshot.h"
#include "support/PromptRecorder.h"
#include "form_framework/WindowList.h"
#include "list_controls/zComboBoxText.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "form_framework/zText.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PickerTest : public ListTest {
protected:
    frmPickerHost* openHost(bool search = false)
    {
        // The two registered names give the record variant and the search variant of the same
        // window.
        return open<frmPickerHost>(search ? QStringLiteral("frmPickerSearch") : QStringLiteral("frmPickerHost"));
    }
    // The user types into the picker and leaves it.
    static void type(zComboBoxText* picker, const QString& text)
    {
        // Focus has to arrive first, as with a real tab, so the picker sees an entry before any
        // keys.
        picker->combo()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Clears the old text, so the new keys don't land after it.
        picker->combo()->lineEdit()->clear();
        QTest::keyClicks(picker->combo(), text);
        // Moving focus to the other field is the "leaving" that makes the picker match or refuse
        // its text; the events are processed so that this happens before the caller checks
        // anything.
        picker->window()->findChild<zText*>(QStringLiteral("ztxtElsewhere"))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    static QStringList texts(const zComboBoxText* picker)
    {
        QStringList list;
        // Lists the rows in display order, including <All> where the window offers it.
        for (int row = 0; row < picker->ListCount(); ++row)
            list << picker->ListText(row);
        return list;
    }
};

// The open list's rows hold a capital with a mark above whole: the mark is drawn within its own
// row, not cut at the line of the font.
TEST_P(PickerTest, TheOpenListShowsMarksAboveCapitalsWhole)
{
    addThing(QStringLiteral("Öberg"));
    addThing(QStringLiteral("Åberg"));
    frmPickerHost* pickerHost = openHost();
    ASSERT_NE(pickerHost, nullptr);
    QComboBox* box = pickerHost->picker->combo();
    // Opens the popup so the view's rows get real geometry to measure.
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = box->view();
    ASSERT_GE(view->model()->rowCount(), 2);
    const QFontMetrics metrics(view->font());
    // The top of a tight bounding rectangle lies above the baseline and is therefore negative,
    // giving the tallest mark on either capital.
    const QRect glyphs = metrics.tightBoundingRect(QStringLiteral("ÖÅ"));
    for (int row = 0; row < 2; ++row) {
        const int height = view->visualRect(view->model()->index(row, box->modelColumn())).height();
        // The text is centred in its row: its baseline lies this far below the row's top.
        const int baseline = (height - metrics.height()) / 2 + metrics.ascent();
        // Passes when the glyph's top is at or below the row's top. For example, with a row height
        // of 20, a font height of 16 and an ascent of 13, the baseline is (20-16)/2+13 = 15, so a
        // glyph top of -15 passes and -16 fails.
        EXPECT_GE(baseline + glyphs.top(), 0) << "row " << row << " of height " << height;
    }
    box->hidePopup();
}

// A list of one row is chosen for the user only where the field is required: an optional field
// left empty stays empty, however few rows its table holds. Two rows are never chosen between.
TEST_P(PickerTest, ARequiredPickerChoosesItsOnlyRowAnOptionalOneNever)
{
    const int widget = addThing(QStringLiteral("Widget"));
    frmPickerHost* pickerHost = openHost();
    ASSERT_NE(pickerHost, nullptr);
    zComboBoxText* picker = pickerHost->picker;
    EXPECT_FALSE(picker->Required());
    // -1 is the value of a picker with no choice.
    EXPECT_EQ(picker->Value().toInt(), -1) << "the optional picker as the window opened";
    EXPECT_TRUE(picker->Text().isEmpty());
    EXPECT_FALSE(picker->GeneralItem()) << "no <All> on a record window";

    const struct {
        bool required;
        int chosen;
        const char* text;
    } cases[] = { { true, widget, "Widget" }, { false, -1, "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.required ? "required" : "optional");
        picker->setRequired(c.required);
        picker->Populate();
        EXPECT_EQ(picker->Value().toInt(), c.chosen) << "after a fill";
        EXPECT_EQ(picker->Text(), QLatin1String(c.text));
        // Clears the value, then turns applicability off and on again, to check that becoming
        // applicable applies the same rule as a fill.
        picker->setValue(QVariant());
        picker->setApplicable(false);
        picker->setApplicable(true);
        EXPECT_EQ(picker->Value().toInt(), c.chosen) << "made applicable again";
    }
    // The optional pass ran last and chose nothing, so the database value is the text NULL.
    EXPECT_EQ(picker->DBValue(), QStringLiteral("NULL"));

    picker->setRequired(true);
    // With two rows, a required picker still chooses nothing; the rows come back ordered by name.
    addThing(QStringLiteral("Anvil"));
    pickerHost->picker->Populate();
    EXPECT_EQ(texts(pickerHost->picker), (QStringList { QStringLiteral("Anvil"), QStringLiteral("Widget") }));
    EXPECT_EQ(pickerHost->picker->Value().toInt(), -1);
    EXPECT_EQ(pickerHost->picker->DBValue(), QStringLiteral("NULL"));

    pickerHost->picker->setValue(widget);
    EXPECT_EQ(pickerHost->picker->Text(), QStringLiteral("Widget"));
    pickerHost->picker->setValue(QVariant());
    EXPECT_EQ(pickerHost->picker->Value().toInt(), -1);
    // An identity the list doesn't hold leaves no choice and empty text.
    pickerHost->picker->setValue(9999);
    EXPECT_EQ(pickerHost->picker->Value().toInt(), -1);
    EXPECT_TRUE(pickerHost->picker->Text().isEmpty());
}

TEST_P(PickerTest, ASearchWindowOffersAllFirstAndChoosesIt)
{
    frmPickerHost* pickerHost = openHost(true);
    ASSERT_NE(pickerHost, nullptr);
    // With an empty table the search picker holds <All> alone; <All> has value 0 and is sent to
    // the database as NULL.
    EXPECT_EQ(texts(pickerHost->picker), QStringList { QStringLiteral("<All>") });
    EXPECT_EQ(pickerHost->picker->Value().toInt(), 0);
    EXPECT_EQ(pickerHost->picker->DBValue(), QStringLiteral("NULL"));

    const int anvil = addThing(QStringLiteral("Anvil"));
    addThing(QStringLiteral("Bolt"));
    pickerHost->picker->Populate();
    EXPECT_EQ(texts(pickerHost->picker), (QStringList { QStringLiteral("<All>"), QStringLiteral("Anvil"), QStringLiteral("Bolt") }));
    // A fill with real rows keeps <All> chosen.
    EXPECT_EQ(pickerHost->picker->Text(), QStringLiteral("<All>"));
    pickerHost->picker->setValue(anvil);
    pickerHost->picker->setValue(QVariant());
    EXPECT_EQ(pickerHost->picker->Value().toInt(), 0) << "Null chooses <All> on a search window";
    // A criterion takes part in the search only with a real choice.
    EXPECT_FALSE(GetFormSnapshot(pickerHost).contains(QStringLiteral("Thing_ID")));
    pickerHost->picker->setValue(anvil);
    EXPECT_EQ(GetFormSnapshot(pickerHost).value(QStringLiteral("Thing_ID")), QString::number(anvil));

    // Removing the general item drops <All> from the list but keeps the real choice.
    pickerHost->picker->setGeneralItem(false);
    EXPECT_EQ(texts(pickerHost->picker), (QStringList { QStringLiteral("Anvil"), QStringLiteral("Bolt") }));
    EXPECT_EQ(pickerHost->picker->Value().toInt(), anvil);
}

TEST_P(PickerTest, TypedTextChoosesItsEntryOrIsRefusedOnLeaving)
{
    const int widget = addThing(QStringLiteral("Widget"));
    addThing(QStringLiteral("Anvil"));
    frmPickerHost* pickerHost = openHost();
    ASSERT_NE(pickerHost, nullptr);

    // Typed text matches an entry regardless of case.
    type(pickerHost->picker, QStringLiteral("wIDGET"));
    EXPECT_EQ(pickerHost->picker->Value().toInt(), widget);
    EXPECT_TRUE(pickerHost->picker->FieldError().isEmpty());

    type(pickerHost->picker, QStringLiteral("Sprocket "));
    EXPECT_EQ(pickerHost->picker->Text(), QStringLiteral("Sprocket")) << "trimmed on leaving";
    EXPECT_EQ(pickerHost->picker->Value().toInt(), -1);
    // Unmatched text is an error rather than a missing value, and it is shown in red.
    EXPECT_FALSE(pickerHost->picker->IsMissing());
    EXPECT_EQ(pickerHost->picker->FieldError(), QStringLiteral("Thing should match an item in the list"));
    EXPECT_EQ(pickerHost->picker->combo()->palette().color(QPalette::Text), QColor(255, 0, 0));

    // Without a button the check's message is shown; with one the user is offered to add it.
    pickerHost->picker->setShowButton(false);
    // Validation reports through a message box, whose text adds a full stop to the field error.
    EXPECT_FALSE(pickerHost->picker->IsValid());
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("Thing should match an item in the list."));
    EXPECT_EQ(Prompts().boxes.back().title, QStringLiteral("Fields Validation"));

    pickerHost->picker->setShowButton(true);
    // The No is queued before the check, so the offer to add the unknown entry is declined.
    Prompts().answer(MsgBox::No);
    EXPECT_FALSE(pickerHost->picker->IsValid());
    EXPECT_EQ(Prompts().boxes.back().text,
              QStringLiteral("Cannot find Thing <Sprocket>.\r\n\r\nWould you like to add it to the database?"));

    // Once the text is gone and the field is required, the required message replaces the no-match
    // one.
    pickerHost->picker->combo()->lineEdit()->clear();
    pickerHost->picker->setRequired(true);
    EXPECT_FALSE(pickerHost->picker->IsValid());
    EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("Thing is a required field."));
}

TEST_P(PickerTest, APickerHoldingWhiteSpaceAloneIsMissing)
{
    frmPickerHost* pickerHost = openHost();
    ASSERT_NE(pickerHost, nullptr);
    pickerHost->picker->setRequired(true);
    // Spaces, a tab with a space and a lone no-break space all count as blank.
    for (const QString& blank : { QStringLiteral(" "), QStringLiteral("\t "), QString(QChar(0x00A0)) }) {
        SCOPED_TRACE(blank.toStdString());
        pickerHost->picker->combo()->lineEdit()->setText(blank);
        EXPECT_TRUE(pickerHost->picker->IsMissing());
        EXPECT_FALSE(pickerHost->picker->IsValid());
        EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("Thing is a required field."));
    }
}

TEST_P(PickerTest, AnEntryArrivingAfterItsTextWasTypedIsChosen)
{
    frmPickerHost* pickerHost = openHost();
    ASSERT_NE(pickerHost, nullptr);
    type(pickerHost->picker, QStringLiteral("gizmo"));
    EXPECT_EQ(pickerHost->picker->Value().toInt(), -1);
    const int gizmo = addThing(QStringLiteral("Gizmo"));
    // The picker kept the unmatched text "gizmo", and the broadcast of the added row lets it match
    // that text against the new entry "Gizmo".
    BroadcastDataChanged(DataChangedAction::Added, QStringLiteral("Things"), QString::number(gizmo));
    EXPECT_EQ(pickerHost->picker->Value().toInt(), gizmo);
}

// One scanned input: typed may hold %1 for the widget's identity, and an empty typed stands for
// the well-formed code built in the test.
struct ScannedCase {
    const char* typed;
    int expected; // -2: the thing's own identity
    const char* error;
};

TEST_P(PickerTest, ScannedRecordCodesChooseOnlyWellFormedCodesOfTheirTable)
{
    addThing(QStringLiteral("Anvil"));
    const int widget = addThing(QStringLiteral("Widget"));
    frmPickerHost* pickerHost = openHost();
    ASSERT_NE(pickerHost, nullptr);
    pickerHost->picker->setRecordCodePrefix(QLatin1Char('T'));
    // The well-formed code for the widget, built with the same prefix as the picker's.
    const QString wellFormed = RecordCodeText(QLatin1Char('T'), widget);
    // A lower-case prefix is still accepted; codes with letters, too many digits or no digits
    // after the prefix are not valid codes, while a wrong prefix, an identity not in the list or a
    // bare number only fail to match.
    const ScannedCase cases[] = {
        { "", -2, "" }, // the ten-digit form, filled in below
        { "t-%1", -2, "" },
        { "T-12X", -1, "Thing <T-12X> is not a valid record code" },
        { "T-99999999999", -1, "Thing <T-99999999999> is not a valid record code" },
        { "T-", -1, "Thing <T-> is not a valid record code" },
        { "X-%1", -1, "Thing should match an item in the list" },
        { "T-0000009999", -1, "Thing should match an item in the list" },
        { "%1", -1, "Thing should match an item in the list" },
    };
    for (const ScannedCase& scanned : cases) {
        // Chooses the text to type: for example, if the widget's identity is 2, "t-%1" becomes
        // "t-2" and "%1" becomes "2".
        const QString typed = QString::fromLatin1(scanned.typed).isEmpty() ? wellFormed : QString::fromLatin1(scanned.typed).replace(QStringLiteral("%1"), QString::number(widget));
        SCOPED_TRACE(typed.toStdString());
        type(pickerHost->picker, typed);
        EXPECT_EQ(pickerHost->picker->Value().toInt(), scanned.expected == -2 ? widget : scanned.expected);
        EXPECT_EQ(pickerHost->picker->FieldError(), QString::fromLatin1(scanned.error));
    }
    // The second argument lets a bare identity through, which the last case above refused.
    pickerHost->picker->setRecordCodePrefix(QLatin1Char('T'), true);
    type(pickerHost->picker, QString::number(widget));
    EXPECT_EQ(pickerHost->picker->Value().toInt(), widget) << "a bare identity where the window accepts one";
}

TEST_P(PickerTest, NewOpensTheRecordWindowAndTheSavedRecordComesBackToThePicker)
{
    // Both rows are given Kind 'W', so the kind picker lists Anvil.
    addThing(QStringLiteral("Anvil"), QStringLiteral("Kind|'W'"));
    frmPickerHost* pickerHost = openHost();
    // A second host, to see whether a save made from one window reaches the pickers of another.
    frmPickerHost* other = openHost();
    ASSERT_TRUE(pickerHost && other);
    type(pickerHost->picker, QStringLiteral("Sprocket"));

    QTest::mouseClick(pickerHost->picker->button(), Qt::LeftButton);
    // Edit and Delete are disabled because the typed Sprocket matched nothing, so no row is
    // chosen.
    EXPECT_FALSE(pickerHost->picker->popupMenu()->findChild<QAction*>(QStringLiteral("mnuEdit"))->isEnabled());
    EXPECT_FALSE(pickerHost->picker->popupMenu()->findChild<QAction*>(QStringLiteral("mnuDelete"))->isEnabled());
    pickerHost->picker->popupMenu()->hide();
    // The menu is hidden and New is then triggered directly on its action.
    pickerHost->picker->popupMenu()->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
    QApplication::processEvents();

    frmThing* record = nullptr;
    // Finds the record window that New opened among the loaded windows.
    for (QWidget* window : LoadedWindows()) {
        if (auto* thing = qobject_cast<frmThing*>(window))
            record = thing;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->info()->Mode(), FormMode::Add);
    EXPECT_EQ(record->name->Text(), QStringLiteral("Sprocket")) << "the typed text is the default";
    EXPECT_FALSE(pickerHost->isEnabled()) << "the picker's window waits for the record window";

    // Saving the record comes back to the waiting picker, which takes the new identity and text.
    ASSERT_TRUE(record->info()->SaveData(true));
    const int sprocket = record->id->Value();
    ASSERT_GT(sprocket, 0);
    EXPECT_EQ(pickerHost->picker->Value().toInt(), sprocket);
    EXPECT_EQ(pickerHost->picker->Text(), QStringLiteral("Sprocket"));
    EXPECT_TRUE(texts(other->picker).contains(QStringLiteral("Sprocket"))) << "every picker of the table hears of it";
    // Besides the limiting rule, Sprocket was saved with no Kind, so a full fill of this picker
    // would not list it either.
    EXPECT_EQ(texts(other->kindPicker), QStringList { QStringLiteral("Anvil") }) << "a procedure with parameters cannot be limited";
    UnloadWindow(record);
    QApplication::processEvents();
    EXPECT_TRUE(pickerHost->isEnabled());
}

TEST_P(PickerTest, RenamesAndDeletesFollowTheDataChangedMessages)
{
    const int anvil = addThing(QStringLiteral("Anvil"), QStringLiteral("Kind|'W'"));
    const int bolt = addThing(QStringLiteral("Bolt"), QStringLiteral("Kind|'W'"));
    frmPickerHost* pickerHost = openHost();
    ASSERT_NE(pickerHost, nullptr);
    pickerHost->picker->setValue(bolt);
    // Both pickers choose Bolt, so the update and the delete can be checked on each of them.
    pickerHost->kindPicker->setValue(bolt);

    ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("UPDATE Things SET Thing_Name = 'Big Bolt' WHERE Thing_ID = %1").arg(bolt)));
    // The table name is sent in lower case, and the picker still takes the new name and keeps its
    // choice.
    BroadcastDataChanged(DataChangedAction::Updated, QStringLiteral("things"), QString::number(bolt));
    EXPECT_EQ(texts(pickerHost->picker), (QStringList { QStringLiteral("Anvil"), QStringLiteral("Big Bolt") }));
    EXPECT_EQ(pickerHost->picker->Text(), QStringLiteral("Big Bolt"));
    // The kind picker keeps the old name Bolt.
    EXPECT_EQ(texts(pickerHost->kindPicker), (QStringList { QStringLiteral("Anvil"), QStringLiteral("Bolt") }));

    // Delete through the button's menu: both pickers that had chosen it are left empty.
    QTest::mouseClick(pickerHost->picker->button(), Qt::LeftButton);
    pickerHost->picker->popupMenu()->hide();
    // Delete is enabled because a row is chosen.
    EXPECT_TRUE(pickerHost->picker->popupMenu()->findChild<QAction*>(QStringLiteral("mnuDelete"))->isEnabled());
    // Yes is queued before the action, so the confirmation is accepted and the row is deleted.
    Prompts().answer(MsgBox::Yes);
    pickerHost->picker->popupMenu()->findChild<QAction*>(QStringLiteral("mnuDelete"))->trigger();
    EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("Are you sure you want to delete Thing <Big Bolt>?"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Things WHERE Thing_ID = %1").arg(bolt)), 0);
    EXPECT_EQ(texts(pickerHost->picker), QStringList { QStringLiteral("Anvil") });
    EXPECT_EQ(pickerHost->picker->Value().toInt(), -1);
    // The delete also reaches the kind picker, which loses the row and its choice.
    EXPECT_EQ(texts(pickerHost->kindPicker), QStringList { QStringLiteral("Anvil") });
    EXPECT_EQ(pickerHost->kindPicker->Value().toInt(), -1);

    pickerHost->picker->setValue(anvil);
    // The removal is given identities the list doesn't hold, so the chosen Anvil must stay.
    pickerHost->picker->RemoveItemsByID(QStringLiteral("999, 3"));
    EXPECT_EQ(pickerHost->picker->Value().toInt(), anvil) << "identities the list does not hold change nothing";
}

TEST_P(PickerTest, ATableWithoutWindowsAnswersNotAvailable)
{
    frmPickerHost* pickerHost = openHost();
    ASSERT_NE(pickerHost, nullptr);
    pickerHost->picker->setDataChangedTableName(QStringLiteral("Orphans"));
    // Pressing the button shows no box of its own, so the two recorded boxes come from New and
    // Search.
    pickerHost->picker->PressButton();
    pickerHost->picker->popupMenu()->hide();
    pickerHost->picker->ClickNew();
    pickerHost->picker->ClickSearch();
    ASSERT_EQ(Prompts().boxes.size(), 2u);
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("Not Available."));
    EXPECT_EQ(Prompts().boxes[1].text, QStringLiteral("Not Available."));
}

TEST_P(PickerTest, TheLimitingProcedureTakesOnlyCatalogueProceduresAndIdentities)
{
    const int anvil = addThing(QStringLiteral("Anvil"));
    const int bolt = addThing(QStringLiteral("Bolt"));
    addThing(QStringLiteral("Cog"));
    // The identities are passed Bolt first, yet the rows come back in the procedure's order by
    // name; column 1 is Thing_Name.
    RecordsetRead rows = OpenRecordset(
        QStringLiteral("EXEC usp_DB_Limit_SP_To_IDs @SP_Name = 'usp_Test_DropDown_Things', @ID_List = '%1, %2'")
            .arg(bolt)
            .arg(anvil));
    ASSERT_FALSE(rows.failed());
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->valueAt(0, 1).toString(), QStringLiteral("Anvil"));
    EXPECT_EQ(rows->valueAt(1, 1).toString(), QStringLiteral("Bolt"));

    // Refused: a name that is a table and not a catalogue procedure, an ID list holding more than
    // identities, and the limiting procedure naming itself.
    const char* refused[] = {
        "EXEC usp_DB_Limit_SP_To_IDs @SP_Name = 'Things', @ID_List = '1'",
        "EXEC usp_DB_Limit_SP_To_IDs @SP_Name = 'usp_Test_DropDown_Things', @ID_List = '1) OR (1=1'",
        "EXEC usp_DB_Limit_SP_To_IDs @SP_Name = 'usp_DB_Limit_SP_To_IDs', @ID_List = '1'",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        std::unique_ptr<Recordset> none;
        EXPECT_FALSE(Act_OpenRecordset(none, QString::fromLatin1(sql)));
    }
}

// Each test runs once for every engine in TestEngines, named by EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, PickerTest, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
