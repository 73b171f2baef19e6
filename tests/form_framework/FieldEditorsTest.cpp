/*
 * Drives each field editor (text, number, date, memo, money and check box) in a FieldHost window
 * without a database. Boxes are typed into, pasted into, entered and left as a user would, and the
 * tests read back the value, SQL literal, shown text, error and beep count. The parameterised
 * suites push one typed string per case through the same assertions. The TEST_F cases cover what
 * the editors share: applicability, locking, focus colours, required checks, Change signals and
 * the window's DataChanged flag. Prompts() records message boxes and beeps, and the fixture clears
 * it around every test so counts start from zero.
 */
#include "FieldHost.h"
#include "core/AppError.h"
#include "core/AppInfo.h"
#include "core/InputRoutines.h"
#include "form_framework/zCheckBox.h"
#include "form_framework/zDate.h"
#include "form_framework/zMemo.h"
#include "form_framework/zMoney.h"
#include "form_framework/zNumeric.h"
#include "form_framework/zText.h"
#include "support/CutParts.h"
#include "support/PromptRecorder.h"
#include "support/TestNames.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets its own FieldHost window, and the recorded prompts are cleared on both sides of
// the test.
class Fields : public ::testing::Test {
protected:
    void SetUp() override { Prompts().clear(); }
    void TearDown() override { Prompts().clear(); }

    // How often Change was raised, and whether the window was marked changed.
    int watchChanges(zFieldBase* field)
    {
        changes = 0;
        QObject::connect(field, &zFieldBase::Change, field, [this] { ++changes; });
        return 0;
    }
    // Gives the text of the most recent recorded message box, or an empty string when none was
    // shown.
    QString lastBox() const { return Prompts().boxes.empty() ? QString() : Prompts().boxes.back().text; }

    FieldHost host;
    int changes = 0;
};

// --- Text field -------------------------------------------------------------------------------

struct TextCase {
    // Becomes the gtest case name through the instantiation's name generator.
    const char* name;
    std::function<void(zText&)> setup;
    QString typed;
    // QVariant() stands for a null value.
    QVariant value;
    // The SQL literal the field writes, with its quotes, or NULL.
    QString dbValue;
    QString shown; // the box after the user left it
    QString error;
    // The number of keystrokes the field refused.
    int beeps;
};

class TextTyping : public Fields, public ::testing::WithParamInterface<TextCase> { };

TEST_P(TextTyping, TypedTextBecomesValueLiteralAndCheck)
{
    const TextCase& c = GetParam();
    auto* field = host.make<zText>();
    field->setGoodName(QStringLiteral("Name"));
    if (c.setup)
        c.setup(*field);
    // Types the text into the box and leaves it, so the lost-focus checks and tidying run before
    // the reads below.
    host.type(field->box(), c.typed);
    EXPECT_EQ(field->box()->text(), c.shown);
    EXPECT_EQ(field->Value(), c.value);
    EXPECT_EQ(field->DBValue(), c.dbValue);
    // Text() must match the value, and be empty when the value is null.
    EXPECT_EQ(field->Text(), c.value.isNull() ? QString() : c.value.toString());
    EXPECT_EQ(field->FieldError(), c.error);
    // Red text must appear exactly when there is an error, and never without one.
    EXPECT_EQ(field->box()->palette().color(QPalette::Text) == QColor(255, 0, 0), !c.error.isEmpty())
        << "red text exactly on error";
    EXPECT_EQ(Prompts().beeps, c.beeps);
}

// The empty string used as the error column of cases that expect no error.
const QString Null;

// Each case is traced through typing. For example, in MaxLengthStopsTyping, a limit of 5 lets
// "abcde" in and refuses f and g, which gives two beeps.
INSTANTIATE_TEST_SUITE_P(Cases, TextTyping,
    ::testing::Values(TextCase { "Trimmed", nullptr, QStringLiteral("  Smith  "), QStringLiteral("Smith"),
                          QStringLiteral("'Smith'"), QStringLiteral("Smith"), Null, 0 },
        TextCase { "ApostropheDoubled", nullptr, QStringLiteral("O'Brien"), QStringLiteral("O'Brien"),
            QStringLiteral("'O''Brien'"), QStringLiteral("O'Brien"), Null, 0 },
        TextCase {
            "BlanksAreNull", nullptr, QStringLiteral("   "), QVariant(), QStringLiteral("NULL"), QString(), Null, 0 },
        TextCase { "RequiredBlanks", [](zText& f) { f.setRequired(true); }, QStringLiteral("   "), QVariant(),
            QStringLiteral("NULL"), QString(), QStringLiteral("Name is a required field"), 0 },
        TextCase { "CapitalsThroughFilter",
            [](zText& f) {
                // Capitalising turns "abdc" into "ABDC". The filter then refuses D with one beep,
                // which leaves ABC.
                f.setCapitalize(true);
                f.setKeyFilter(QStringLiteral("ABC"));
            },
            QStringLiteral("abdc"), QStringLiteral("ABC"), QStringLiteral("'ABC'"), QStringLiteral("ABC"), Null, 1 },
        TextCase { "PasswordRefusesBlanks", [](zText& f) { f.setIsPassword(true); }, QStringLiteral("a b"),
            QStringLiteral("ab"), QStringLiteral("'ab'"), QStringLiteral("ab"),
            QStringLiteral("Name should be at least 4 characters long"), 1 },
        TextCase { "EmptyPasswordIsTooShort", [](zText& f) { f.setIsPassword(true); }, QString(), QVariant(),
            QStringLiteral("NULL"), QString(), QStringLiteral("Name should be at least 4 characters long"), 0 },
        TextCase { "RequiredPasswordSaysRequired",
            [](zText& f) {
                // When a password is also required and left empty, the required message wins over
                // the length message.
                f.setIsPassword(true);
                f.setRequired(true);
            },
            QString(), QVariant(), QStringLiteral("NULL"), QString(), QStringLiteral("Name is a required field"), 0 },
        TextCase { "MaxLengthStopsTyping", [](zText& f) { f.setMaxLength(5); }, QStringLiteral("abcdefg"),
            QStringLiteral("abcde"), QStringLiteral("'abcde'"), QStringLiteral("abcde"), Null, 2 },
        TextCase { "MissingFolder", [](zText& f) { f.setTextType(zText::FolderPath); },
            QStringLiteral("/no/such/folder/"), QStringLiteral("/no/such/folder"), QStringLiteral("'/no/such/folder'"),
            QStringLiteral("/no/such/folder"), QStringLiteral("Folder doesn't exist"), 0 },
        TextCase { "FilePathCleaned", [](zText& f) { f.setTextType(zText::FilePath); },
            QStringLiteral("/data//cases/./a/../b.txt"), QStringLiteral("/data/cases/b.txt"),
            QStringLiteral("'/data/cases/b.txt'"), QStringLiteral("/data/cases/b.txt"), Null, 0 }),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(Fields, AFolderFieldTakesForwardSlashesAndStoresTheCleanAbsolutePath)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Evidence Photos"));
    auto* field = host.make<zText>();
    field->setTextType(zText::FolderPath);
    // The doubled slash, the "./" and the trailing slash are all removed from the stored path, and
    // the existing folder raises no error.
    host.type(field->box(), folder.path() + QStringLiteral("//Evidence Photos/./"));
    EXPECT_EQ(field->FieldError(), QString());
    EXPECT_EQ(field->Value().toString(), folder.path() + QStringLiteral("/Evidence Photos"));

    // A relative path is taken from the program folder.
    QDir(GetMainPath()).mkpath(QStringLiteral("Reports"));
    field->setValue(QStringLiteral("Reports/"));
    EXPECT_EQ(field->Value().toString(), QDir::cleanPath(GetMainPath() + QStringLiteral("Reports")));
    EXPECT_TRUE(field->IsValid());
}

TEST_F(Fields, PastedTextThatBreaksTheTextRulesStaysForCorrection)
{
    auto* field = host.make<zText>();
    field->setGoodName(QStringLiteral("Code"));
    field->setMaxLength(4);
    host.enter(field->box());
    field->box()->insert(QStringLiteral("ABCDEF")); // a paste: no key filter sees it
    // On leaving, the over-long paste stays in the box for the user to correct, and only the error
    // reports it.
    host.leave();
    EXPECT_EQ(field->box()->text(), QStringLiteral("ABCDEF"));
    EXPECT_EQ(field->FieldError(), QStringLiteral("Code should be at most 4 characters long"));

    field->setMaxLength(0);
    field->setKeyFilter(QStringLiteral("0123456789"));
    // A value set in code also skips the key filter. IsValid then names the first refused
    // character in its message box.
    field->setValue(QStringLiteral("12x4"));
    EXPECT_FALSE(field->IsValid());
    EXPECT_EQ(lastBox(), QStringLiteral("Code may not hold the character <x>."));
    EXPECT_EQ(field->box()->text(), QStringLiteral("12x4"));
}

TEST_F(Fields, AssigningTextAlwaysMarksTheWindowChangedButApplicableOnlyRedraws)
{
    auto* field = host.make<zText>();
    watchChanges(field);
    // Both assignments trim to "Same", yet each raises Change and sets DataChanged. Text
    // assignment does not compare with the old value.
    field->setValue(QStringLiteral("  Same  "));
    host.info()->setDataChanged(false);
    field->setValue(QStringLiteral("Same"));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(host.info()->DataChanged());
    EXPECT_EQ(field->box()->text(), QStringLiteral("Same"));
    // Changing applicability only redraws the field and raises no Change.
    field->setApplicable(false);
    EXPECT_EQ(changes, 2);
}

TEST_F(Fields, BrowsingAFolderTakesTheChoiceAndACancelChangesNothing)
{
    auto* field = host.make<zText>();
    field->setTextType(zText::FolderPath);
    field->setValue(QStringLiteral("/tmp"));
    host.info()->setDataChanged(false);
    QString startedAt;
    QString answer;
    // Replaces the browse dialog through a static hook. The first answer is an empty string, and
    // the value and DataChanged stay untouched.
    zText::setBrowser([&](const QString& start, bool folder) {
        startedAt = start;
        EXPECT_TRUE(folder);
        return answer;
    });
    field->BrowseFolder();
    EXPECT_EQ(startedAt, QStringLiteral("/tmp"));
    EXPECT_EQ(field->Value().toString(), QStringLiteral("/tmp"));
    EXPECT_FALSE(host.info()->DataChanged());
    answer = QStringLiteral("/var");
    field->BrowseFolder();
    EXPECT_EQ(field->Value().toString(), QStringLiteral("/var"));
    EXPECT_TRUE(host.info()->DataChanged());
    // Clears the static hook so later tests never call into this test's captured locals.
    zText::setBrowser(nullptr);
}

// --- Protocol shared by the editors -----------------------------------------------------------

TEST_F(Fields, AFieldThatDoesNotApplyReadsEmptyAndPassesEveryCheck)
{
    auto* text = host.make<zText>();
    auto* number = host.make<zNumeric>();
    auto* memo = host.make<zMemo>();
    // Only a foreign-key field keeps an identity, so the text field is made one before its
    // identity is set to 7.
    text->setIsForeignKey(true);
    text->setValue(QStringLiteral("Blue"));
    text->setFKValue(7);
    number->setValue(5);
    memo->setValue(QStringLiteral("Notes"));
    for (zFieldBase* field : std::initializer_list<zFieldBase*> { text, number, memo }) {
        SCOPED_TRACE(field->metaObject()->className());
        field->setRequired(true);
        // A non-applicable field reads as null and missing, writes NULL and is valid even while
        // required. Its input box is hidden and a box frame is drawn.
        field->setApplicable(false);
        EXPECT_TRUE(field->Value().isNull());
        EXPECT_EQ(field->FKValue(), 0);
        EXPECT_TRUE(field->IsMissing());
        EXPECT_EQ(field->DBValue(), QStringLiteral("NULL"));
        EXPECT_EQ(field->ResultDBValue(), QStringLiteral("NULL"));
        EXPECT_EQ(field->Text(), QString());
        EXPECT_TRUE(field->IsValid());
        EXPECT_TRUE(field->inputBox()->isHidden());
        EXPECT_EQ(field->frameShape(), QFrame::Box);
    }
    EXPECT_FALSE(text->isEnabled());
    EXPECT_TRUE(memo->isEnabled()) << "a memo is disabled by Locked alone";
    text->setApplicable(true);
    // The identity 7 comes back once the field applies again, so hiding it earlier did not discard
    // it.
    EXPECT_EQ(text->FKValue(), 7);
    EXPECT_TRUE(text->isEnabled());
    EXPECT_EQ(text->frameShape(), QFrame::NoFrame);
}

// White space alone is no text for any editor: it is missing, writes NULL and fails the
// required rule, also while the focus is still in the box (Save without leaving the field).
TEST_F(Fields, TextOfWhiteSpaceAloneIsMissingForEveryRequiredEditor)
{
    // Plain, line-break and tab blanks, plus the no-break space and the ideographic space, must
    // all count as white space.
    const QString blanks[] = {
        QStringLiteral(" "),
        QStringLiteral(" \n"),
        QStringLiteral("\r\n"),
        QStringLiteral("\t"),
        QStringLiteral("\n \n\t "),
        QString(QChar(0x00A0)),
        QStringLiteral(" ") + QChar(0x3000) + QStringLiteral("\r\n"),
    };
    struct Editor {
        const char* name;
        std::function<std::pair<BoundField*, QWidget*>(FieldHost&)> make;
    };
    // Gives each editor the same name and required flag, and returns the field with the box that
    // is typed into.
    const auto field = [](auto* f) -> std::pair<BoundField*, QWidget*> {
        f->setGoodName(QStringLiteral("Notes"));
        f->setRequired(true);
        return { f, f->box() };
    };
    const Editor editors[] = {
        { "zText", [&](FieldHost& h) { return field(h.make<zText>()); } },
        { "zNumeric", [&](FieldHost& h) { return field(h.make<zNumeric>()); } },
        { "zDate", [&](FieldHost& h) { return field(h.make<zDate>()); } },
        { "zMemo", [&](FieldHost& h) { return field(h.make<zMemo>()); } },
        { "zMoney",
            [](FieldHost& h) -> std::pair<BoundField*, QWidget*> {
                // A money field is not marked required here, yet the test expects it to fail when
                // empty, as the later money test also shows. Its box is the amount sub-field's.
                auto* money = h.make<zMoney>();
                money->setGoodName(QStringLiteral("Notes"));
                return { money, money->amount()->box() };
            } },
    };
    for (const Editor& editor : editors) {
        for (const QString& blank : blanks) {
            SCOPED_TRACE(std::string(editor.name) + " <" + blank.toStdString() + ">");
            const auto [bound, box] = editor.make(host);
            // The blank is inserted while the focus stays in the box, so IsMissing and IsValid see
            // unconfirmed text as on a Save.
            host.enter(box);
            if (auto* line = qobject_cast<QLineEdit*>(box))
                line->insert(blank);
            else
                qobject_cast<QPlainTextEdit*>(box)->insertPlainText(blank);
            // Clears the prompts so lastBox reads only the message from IsValid.
            Prompts().clear();
            EXPECT_TRUE(bound->IsMissing());
            EXPECT_EQ(bound->DBValue(), QStringLiteral("NULL"));
            EXPECT_FALSE(bound->IsValid());
            EXPECT_EQ(lastBox(), QStringLiteral("Notes is a required field."));
            // The field is deleted as a QWidget, so every pass starts with a fresh field.
            delete dynamic_cast<QWidget*>(bound);
        }
    }
}

TEST_F(Fields, ALockedFieldTakesNoInputAndShowsTheButtonFace)
{
    auto* text = host.make<zText>();
    auto* date = host.make<zDate>();
    for (zFieldBase* field : std::initializer_list<zFieldBase*> { text, date }) {
        field->setLocked(true);
        EXPECT_FALSE(field->isEnabled());
        // A locked input box takes the application's button colour as its base. Unlocking restores
        // the normal field colour.
        EXPECT_EQ(field->inputBox()->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
        field->setLocked(false);
        EXPECT_TRUE(field->isEnabled());
        EXPECT_EQ(field->inputBox()->palette().color(QPalette::Base), NormalFieldColor());
    }
    // Unlike the text field, a date that does not apply stays enabled.
    date->setApplicable(false);
    EXPECT_TRUE(date->isEnabled()) << "a date that does not apply stays enabled";
}

TEST_F(Fields, FocusHighlightsAndSelectsAndLeavingRestoresTheColour)
{
    auto* field = host.make<zText>();
    field->setValue(QStringLiteral("Radio"));
    host.enter(field->box());
    // Entering paints the focus colour and selects the whole text.
    EXPECT_EQ(field->box()->palette().color(QPalette::Base), FocusColor());
    EXPECT_EQ(field->box()->selectedText(), QStringLiteral("Radio"));
    host.leave();
    EXPECT_EQ(field->box()->palette().color(QPalette::Base), NormalFieldColor());
}

TEST_F(Fields, IsValidShowsTheErrorWithAFullStopAndPutsTheFocusInTheField)
{
    auto* field = host.make<zText>();
    field->setGoodName(QStringLiteral("Case Number"));
    field->setRequired(true);
    // Moves the focus away first, so the focus check below proves that IsValid put it back.
    host.leave();
    EXPECT_FALSE(field->IsValid());
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    // The message box adds a full stop that FieldError lacks.
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("Case Number is a required field."));
    EXPECT_EQ(Prompts().boxes[0].title, QStringLiteral("Fields Validation"));
    EXPECT_TRUE(field->box()->hasFocus());
    EXPECT_EQ(field->FieldError(), QStringLiteral("Case Number is a required field"));
    // The text is not red while the focus is in the box.
    EXPECT_NE(field->box()->palette().color(QPalette::Text), QColor(255, 0, 0)) << "red only after the focus leaves";
}

TEST_F(Fields, EnterMovesOnInARecordWindowAndSearchesInASearchWindow)
{
    auto* first = host.make<zText>();
    // The second field exists so that Enter in the first has a field to move on to.
    auto* second = host.make<zNumeric>();
    host.enter(first->box());
    QTest::keyClick(first->box(), Qt::Key_Return);
    // In a record window, Enter moves the focus on like Tab and inserts nothing into the box.
    EXPECT_TRUE(host.window->focusWidget() != first->box()) << "Enter acts as Tab";
    EXPECT_EQ(first->box()->text(), QString());

    FieldHost search(FormType::Search);
    auto* criterion = search.make<zDate>();
    int searches = 0;
    // Counts the calls to the search hook, which is cleared right after the key press.
    SetSearchCommand([&searches] { ++searches; });
    search.enter(criterion->box());
    QTest::keyClick(criterion->box(), Qt::Key_Return);
    SetSearchCommand(nullptr);
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(criterion->box()->hasFocus());
    EXPECT_EQ(criterion->box()->text(), QString());
    (void)second;
}

TEST_F(Fields, AFieldOutsideTheRecordRaisesChangeButLeavesTheWindowUnchanged)
{
    auto* field = host.make<zText>();
    // A field outside the query raises Change but leaves DataChanged alone.
    field->setPartOfTheQuery(false);
    watchChanges(field);
    host.type(field->box(), QStringLiteral("x"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(host.info()->DataChanged());
}

TEST_F(Fields, AForeignKeyFieldLooksItsIdentityUpAndReportsAnUnknownValue)
{
    auto* field = host.make<zText>();
    field->setGoodName(QStringLiteral("Kind"));
    field->setIsForeignKey(true);
    int lookUps = 0;
    int shows = 0;
    // The look-up yields identity 4 only for the exact text "Camera", and 0 for anything else.
    field->setGetFKFromValue([&] {
        ++lookUps;
        return field->Text() == QLatin1String("Camera") ? 4 : 0;
    });
    field->setGetValueFromFK([&] {
        ++shows;
        // The trailing space shows that the shown text is taken as given, without trimming.
        return QVariant(QStringLiteral("Camera "));
    });
    field->setFKValue(4);
    EXPECT_EQ(field->box()->text(), QStringLiteral("Camera ")) << "shown as the window gave it";
    EXPECT_EQ(field->ResultDBValue(), QStringLiteral("4"));
    host.info()->setDataChanged(false);
    // Setting the same identity again skips the look-up of the text and leaves DataChanged unset.
    field->setFKValue(4);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(host.info()->DataChanged());

    // The look-up gives 0 for "x", which is reported as unknown and writes NULL.
    host.type(field->box(), QStringLiteral("x"));
    EXPECT_EQ(field->FieldError(), QStringLiteral("Cannot find Kind <x>"));
    EXPECT_EQ(field->FKValue(), 0);
    EXPECT_EQ(field->ResultDBValue(), QStringLiteral("NULL"));
    field->setValue(QStringLiteral("Camera"));
    EXPECT_EQ(field->FKValue(), 4);
    EXPECT_TRUE(field->IsValid());
    // Only a lower bound is asserted, because the field may look the identity up on any change.
    EXPECT_GE(lookUps, 3);

    auto* plain = host.make<zText>();
    plain->setFKValue(9);
    // A plain text field ignores a given identity and keeps 0.
    EXPECT_EQ(plain->FKValue(), 0) << "only foreign-key fields take an identity";
}

TEST_F(Fields, WindowChecksAndDefaultsReachTheField)
{
    auto* field = host.make<zText>();
    field->setGoodName(QStringLiteral("Serial"));
    field->setOnLostFocusValidation([] { return QStringLiteral("Serial is taken"); });
    field->setDefaultProcedure([] { return QVariant(QStringLiteral("S-1")); });
    field->SetDefault();
    EXPECT_EQ(field->Value().toString(), QStringLiteral("S-1"));
    // Validate(false) runs the window's lost-focus check and stores its message as the field
    // error.
    EXPECT_FALSE(field->Validate(false));
    EXPECT_EQ(field->FieldError(), QStringLiteral("Serial is taken"));
    // Compute has no handler here, so the value is cleared.
    field->Compute(); // no handler: the field empties
    EXPECT_TRUE(field->Value().isNull());

    auto* memo = host.make<zMemo>();
    bool finalAsked = false;
    memo->setFinalValidation([&] {
        finalAsked = true;
        return QString();
    });
    // Validate(false) does not run the final validation. Only IsValid does.
    EXPECT_TRUE(memo->Validate(false));
    EXPECT_FALSE(finalAsked);
    EXPECT_TRUE(memo->IsValid());
    EXPECT_TRUE(finalAsked);
}

// --- Number field -----------------------------------------------------------------------------

struct NumberCase {
    const char* name;
    std::function<void(zNumeric&)> setup;
    QString typed;
    QVariant value;
    QString dbValue;
    QString shown;
    QString error;
    int beeps;
};

class NumberTyping : public Fields, public ::testing::WithParamInterface<NumberCase> { };

TEST_P(NumberTyping, TypedTextBecomesValueLiteralAndCheck)
{
    const NumberCase& c = GetParam();
    auto* field = host.make<zNumeric>();
    field->setGoodName(QStringLiteral("Weight"));
    if (c.setup)
        c.setup(*field);
    host.type(field->box(), c.typed);
    EXPECT_EQ(field->box()->text(), c.shown);
    EXPECT_EQ(field->Value(), c.value);
    EXPECT_EQ(field->DBValue(), c.dbValue);
    // For numbers, Text() must give back what the box shows.
    EXPECT_EQ(field->Text(), c.shown);
    EXPECT_EQ(field->FieldError(), c.error);
    EXPECT_EQ(Prompts().beeps, c.beeps);
}

// With the default two decimals, "1.2.3" loses its second point with a beep and becomes 1.23.
// "1.234" is kept but flagged. A minus inside the number passes the keys but is not numeric.
INSTANTIATE_TEST_SUITE_P(Cases, NumberTyping,
    ::testing::Values(NumberCase { "LeadingZeros", nullptr, QStringLiteral("007"), 7.0, QStringLiteral("7"),
                          QStringLiteral("7"), Null, 0 },
        NumberCase {
            "BarePoint", nullptr, QStringLiteral(".5"), 0.5, QStringLiteral("0.5"), QStringLiteral("0.5"), Null, 0 },
        NumberCase { "TrailingZeroDropped", nullptr, QStringLiteral("1.50"), 1.5, QStringLiteral("1.5"),
            QStringLiteral("1.5"), Null, 0 },
        NumberCase { "TooManyDecimals", nullptr, QStringLiteral("1.234"), 1.234, QStringLiteral("1.234"),
            QStringLiteral("1.234"), QStringLiteral("Only 2 digits after decimal point allowed"), 0 },
        NumberCase { "SecondPointBeeps", nullptr, QStringLiteral("1.2.3"), 1.23, QStringLiteral("1.23"),
            QStringLiteral("1.23"), Null, 1 },
        NumberCase { "MinusInside", nullptr, QStringLiteral("5-5"), QVariant(), QStringLiteral("NULL"),
            QStringLiteral("5-5"), QStringLiteral("Weight should be numeric"), 0 },
        NumberCase { "NegativeAllowed", nullptr, QStringLiteral("-12"), -12.0, QStringLiteral("-12"),
            QStringLiteral("-12"), Null, 0 },
        NumberCase {
            "LettersBeep", nullptr, QStringLiteral("1a2"), 12.0, QStringLiteral("12"), QStringLiteral("12"), Null, 1 },
        NumberCase { "MinusRefusedAboveZero", [](zNumeric& f) { f.setMin(0); }, QStringLiteral("-3"), 3.0,
            QStringLiteral("3"), QStringLiteral("3"), Null, 1 },
        NumberCase { "PointRefusedForWholeNumbers", [](zNumeric& f) { f.setDecimalScale(0); }, QStringLiteral("1.5"),
            15.0, QStringLiteral("15"), QStringLiteral("15"), Null, 1 },
        NumberCase { "LowerBoundExcluded",
            [](zNumeric& f) {
                // The bound 0 is excluded, so typing 0 fails with a ">" message instead of ">=".
                f.setMin(0);
                f.setMinIncluded(false);
            },
            QStringLiteral("0"), 0.0, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Weight should be > 0"),
            0 },
        NumberCase { "UpperBoundIncluded", [](zNumeric& f) { f.setMax(100); }, QStringLiteral("100"), 100.0,
            QStringLiteral("100"), QStringLiteral("100"), Null, 0 },
        NumberCase { "AboveUpperBound", [](zNumeric& f) { f.setMax(100); }, QStringLiteral("100.5"), 100.5,
            QStringLiteral("100.5"), QStringLiteral("100.5"), QStringLiteral("Weight should be <= 100"), 0 },
        NumberCase { "EmptyIsNull", nullptr, QString(), QVariant(), QStringLiteral("NULL"), QString(), Null, 0 },
        NumberCase { "RequiredEmpty", [](zNumeric& f) { f.setRequired(true); }, QString(), QVariant(),
            QStringLiteral("NULL"), QString(), QStringLiteral("Weight is a required field"), 0 }),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(Fields, PastedNumbersAreCheckedOnLeaving)
{
    auto* field = host.make<zNumeric>();
    field->setGoodName(QStringLiteral("Count"));
    field->setDecimalScale(0);
    // None of these pasted texts is numeric, including "1,000" with a grouping comma. Each stays
    // in the box and writes NULL.
    for (const QString& pasted : { QStringLiteral("12x"), QStringLiteral("nan"), QStringLiteral("1,000") }) {
        field->box()->clear();
        host.enter(field->box());
        field->box()->insert(pasted);
        host.leave();
        EXPECT_EQ(field->FieldError(), QStringLiteral("Count should be numeric")) << pasted.toStdString();
        EXPECT_EQ(field->box()->text(), pasted);
        EXPECT_EQ(field->DBValue(), QStringLiteral("NULL"));
    }
}

TEST_F(Fields, ANumberChangesOnlyWhenItDiffers)
{
    auto* field = host.make<zNumeric>();
    watchChanges(field);
    // Writing null into an empty number field still raises Change.
    field->setValue(QVariant());
    EXPECT_EQ(changes, 1) << "null to an empty field still counts";
    field->setValue(12.5);
    // The text "12.5" equals the number 12.5 already held, so only the first of these two writes
    // counts.
    field->setValue(QStringLiteral("12.5"));
    EXPECT_EQ(changes, 2);
    // Unlike a text field, a number field raises Change when its applicability changes.
    field->setApplicable(false);
    EXPECT_EQ(changes, 3) << "a number field's applicability is a change";
    field->setApplicable(true);
    // Compute with no handler leaves 0, not null.
    field->Compute(); // no handler: 0
    EXPECT_EQ(field->Value(), QVariant(0.0));
}

TEST_F(Fields, NumbersAreWrittenInTheirGeneralForm)
{
    // The general form shows the sign and a two-digit exponent, and rounds away the binary error
    // in 0.1 + 0.2.
    EXPECT_EQ(zNumeric::GeneralText(1e300), QStringLiteral("1E+300"));
    EXPECT_EQ(zNumeric::GeneralText(-1e300), QStringLiteral("-1E+300"));
    EXPECT_EQ(zNumeric::GeneralText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(zNumeric::GeneralText(1234567.25), QStringLiteral("1234567.25"));
    EXPECT_EQ(zNumeric::GeneralText(1.5e-7), QStringLiteral("1.5E-07"));
}

TEST_F(Fields, BoundsOutsideTheLimitsAreRefusedWithTheirMessage)
{
    auto* field = host.make<zNumeric>();
    // A bound outside ±1E+300 is refused with an Error box, and the minimum stays at Floor.
    field->setMin(-2e300);
    EXPECT_EQ(lastBox(), QStringLiteral("Min value should be >= -1E+300"));
    EXPECT_EQ(Prompts().boxes.back().title, QStringLiteral("Error"));
    EXPECT_EQ(field->Min(), zNumeric::Floor);
    field->setMax(10);
    // 11 is above the maximum of 10 and is refused.
    field->setMin(11);
    EXPECT_EQ(lastBox(), QStringLiteral("Min value should be <= Max value"));
    field->setMax(2e300);
    EXPECT_EQ(lastBox(), QStringLiteral("Max value should be <= 1E+300"));
    field->setMin(5);
    // 4 is below the minimum of 5 and is refused, so the maximum stays 10.
    field->setMax(4);
    EXPECT_EQ(lastBox(), QStringLiteral("Max value should be >= Min value"));
    EXPECT_EQ(field->Max(), 10.0);
}

// --- Date field -------------------------------------------------------------------------------

struct DateCase {
    const char* name;
    std::function<void(zDate&)> setup;
    QString typed;
    QString dbValue;
    QString shown;
    QString error;
    int beeps;
};

class DateTyping : public Fields, public ::testing::WithParamInterface<DateCase> { };

TEST_P(DateTyping, TypedTextBecomesValueLiteralAndCheck)
{
    const DateCase& c = GetParam();
    auto* field = host.make<zDate>();
    field->setGoodName(QStringLiteral("Case Date"));
    // Every case reads dates as month first, unless its setup changes the format.
    field->setDataFormat(QStringLiteral("mm/dd/yyyy"));
    if (c.setup)
        c.setup(*field);
    host.type(field->box(), c.typed);
    EXPECT_EQ(field->box()->text(), c.shown);
    EXPECT_EQ(field->DBValue(), c.dbValue);
    // Value is null exactly when the literal is NULL, so out-of-bound dates still hold a value.
    EXPECT_EQ(field->Value().isNull(), c.dbValue == QLatin1String("NULL"));
    EXPECT_EQ(field->FieldError(), c.error);
    EXPECT_EQ(Prompts().beeps, c.beeps);
}

// Adds a time in the 12-hour clock. The lower-case "pm" of the DateAndTime case passes with no
// beep and is shown as PM.
const auto WithTime = [](zDate& f) {
    f.setDataFormat(QStringLiteral("mm/dd/yyyy h:mm AMPM"));
    f.setKeyFilter(QStringLiteral("/0123456789: AMPM"));
};

// "3/5/24" is padded to 03/05/2024. "31/02/2024" is no valid month-first date, so it is kept as
// typed and writes NULL. The allowed range runs from 01/01/1753 to 12/31/2050.
INSTANTIATE_TEST_SUITE_P(Cases, DateTyping,
    ::testing::Values(DateCase { "ShortYearPadded", nullptr, QStringLiteral("3/5/24"), QStringLiteral("'2024-03-05'"),
                          QStringLiteral("03/05/2024"), Null, 0 },
        DateCase { "NoSuchDay", nullptr, QStringLiteral("31/02/2024"), QStringLiteral("NULL"),
            QStringLiteral("31/02/2024"), QStringLiteral("Case Date should be in date format"), 0 },
        DateCase { "LettersBeep", nullptr, QStringLiteral("3x/5/2024"), QStringLiteral("'2024-03-05'"),
            QStringLiteral("03/05/2024"), Null, 1 },
        DateCase { "BeforeTheFloor", nullptr, QStringLiteral("12/31/1752"), QStringLiteral("'1752-12-31'"),
            QStringLiteral("12/31/1752"), QStringLiteral("Case Date should be >= 01/01/1753"), 0 },
        DateCase { "AfterTheCeiling", nullptr, QStringLiteral("1/1/2051"), QStringLiteral("'2051-01-01'"),
            QStringLiteral("01/01/2051"), QStringLiteral("Case Date should be <= 12/31/2050"), 0 },
        DateCase { "MinItselfExcluded",
            [](zDate& f) {
                f.setMin(QDateTime(QDate(1950, 12, 31), QTime(0, 0)));
                f.setMinIncluded(false);
            },
            QStringLiteral("12/31/1950"), QStringLiteral("'1950-12-31'"), QStringLiteral("12/31/1950"),
            QStringLiteral("Case Date should be > 12/31/1950"), 0 },
        DateCase { "MinItselfIncluded", [](zDate& f) { f.setMin(QDateTime(QDate(1950, 12, 31), QTime(0, 0))); },
            QStringLiteral("12/31/1950"), QStringLiteral("'1950-12-31'"), QStringLiteral("12/31/1950"), Null, 0 },
        DateCase { "DateAndTime", WithTime, QStringLiteral("3/5/2024 2:07 pm"), QStringLiteral("'2024-03-05 14:07:00'"),
            QStringLiteral("03/05/2024 2:07 PM"), Null, 0 },
        DateCase { "MidnightIsTheDateAlone", WithTime, QStringLiteral("3/5/2024 12:00 am"),
            QStringLiteral("'2024-03-05'"), QStringLiteral("03/05/2024 12:00 AM"), Null, 0 },
        DateCase { "Required", [](zDate& f) { f.setRequired(true); }, QString(), QStringLiteral("NULL"), QString(),
            QStringLiteral("Case Date is a required field"), 0 }),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(Fields, LeavingADateQuietlyTidiesItAndWritingOneRunsChangeProcessing)
{
    auto* field = host.make<zDate>();
    field->setDataFormat(QStringLiteral("mm/dd/yyyy"));
    field->box()->setText(QStringLiteral(" 3/5/2024 "));
    int checks = 0;
    field->setOnLostFocusValidation([&] {
        ++checks;
        return QString();
    });
    watchChanges(field);
    host.enter(field->box());
    // Leaving pads " 3/5/2024 " to 03/05/2024 without raising Change, and runs the window check
    // once.
    host.leave();
    EXPECT_EQ(field->box()->text(), QStringLiteral("03/05/2024"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(checks, 1);

    field->setValue(QDate(2024, 3, 5));
    EXPECT_EQ(changes, 0) << "the same text is no change";
    // An ISO date string is accepted and shown in the field's own format, and it counts as a
    // change.
    field->setValue(QStringLiteral("2024-03-06"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(host.info()->DataChanged());
    EXPECT_EQ(field->box()->text(), QStringLiteral("03/06/2024"));
    // Unreadable text throws AppError and leaves the shown date as it was.
    EXPECT_THROW(field->setValue(QStringLiteral("soon")), AppError);
    EXPECT_EQ(field->box()->text(), QStringLiteral("03/06/2024"));

    field->SetDefault(); // no handler: the box empties
    EXPECT_EQ(field->box()->text(), QString());
    host.enter(field->box());
    host.leave();
    // An empty date is never handed to the window's lost-focus check.
    EXPECT_EQ(checks, 1) << "an empty date is not handed to the window's check";
}

TEST_F(Fields, ADateThatDoesNotApplyKeepsItsTextButReadsEmpty)
{
    auto* field = host.make<zDate>();
    field->setRequired(true);
    field->box()->setText(QStringLiteral("31/02/2024"));
    // A date that does not apply keeps its invalid text on screen but reads null, writes NULL and
    // passes even while required.
    field->setApplicable(false);
    EXPECT_TRUE(field->Value().isNull());
    EXPECT_EQ(field->DBValue(), QStringLiteral("NULL"));
    EXPECT_EQ(field->Text(), QStringLiteral("31/02/2024"));
    EXPECT_TRUE(field->IsValid());
}

TEST_F(Fields, DateBoundsOutsideTheLimitsAreRefused)
{
    auto* field = host.make<zDate>();
    field->setMin(QDateTime(QDate(1700, 1, 1), QTime(0, 0)));
    EXPECT_EQ(lastBox(), QStringLiteral("Min value should be >= 01/01/1753"));
    field->setMax(QDateTime(QDate(2051, 1, 1), QTime(0, 0)));
    EXPECT_EQ(lastBox(), QStringLiteral("Max value should be <= 12/31/2050"));
    // After the refused bounds, Min and Max stay at Floor and Ceiling.
    EXPECT_EQ(field->Min(), zDate::Floor());
    EXPECT_EQ(field->Max(), zDate::Ceiling());
}

TEST_F(Fields, ADayFirstDesktopReadsAndWritesTheSameDatesAndNumbers)
{
    const QLocale before;
    // The date and number must parse the same under a day-first locale with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // dd.MM.yyyy and a decimal comma
    auto* date = host.make<zDate>();
    auto* number = host.make<zNumeric>();
    host.type(date->box(), QStringLiteral("03/05/2024"));
    host.type(number->box(), QStringLiteral("1234.5"));
    const QString dateLiteral = date->DBValue();
    const QString numberLiteral = number->DBValue();
    const QString shownDate = date->box()->text();
    const QString numberError = number->FieldError();
    // The results were read into locals, and the default locale is restored straight after those
    // reads.
    QLocale::setDefault(before);
    EXPECT_EQ(dateLiteral, QStringLiteral("'2024-03-05'"));
    EXPECT_EQ(shownDate, QStringLiteral("03/05/2024"));
    EXPECT_EQ(numberLiteral, QStringLiteral("1234.5"));
    EXPECT_EQ(numberError, QString());
}

// --- Memo -------------------------------------------------------------------------------------

TEST_F(Fields, LeavingAMemoTrimsBlanksAndLeadingLineBreaksAsAnEdit)
{
    auto* memo = host.make<zMemo>();
    memo->setGoodName(QStringLiteral("Notes"));
    memo->setRequired(true);
    memo->box()->setPlainText(QStringLiteral("  \n\n  "));
    watchChanges(memo);
    host.enter(memo->box());
    // Leaving trims the blanks and line breaks down to empty. That trimming raises one Change and
    // fails the required rule.
    host.leave();
    EXPECT_EQ(memo->box()->toPlainText(), QString());
    EXPECT_EQ(memo->FieldError(), QStringLiteral("Notes is a required field"));
    EXPECT_EQ(changes, 1) << "the memo's own trimming counts as an edit";

    memo->box()->setPlainText(QStringLiteral(" \nSeized at the scene\n "));
    host.enter(memo->box());
    host.leave();
    // Leading blanks and line breaks and trailing spaces are removed, but the final line break is
    // kept.
    EXPECT_EQ(memo->Value().toString(), QStringLiteral("Seized at the scene\n"));
}

TEST_F(Fields, AMemoReadsEmptyAsTextAndSkipsWritesThatDifferInCaseAlone)
{
    auto* memo = host.make<zMemo>();
    // An empty memo reads as an empty string, not null, yet it is missing and writes NULL.
    EXPECT_EQ(memo->Value(), QVariant(QString()));
    EXPECT_FALSE(memo->Value().isNull());
    EXPECT_TRUE(memo->IsMissing());
    EXPECT_EQ(memo->DBValue(), QStringLiteral("NULL"));
    memo->setValue(QStringLiteral("O'Brien"));
    EXPECT_EQ(memo->DBValue(), QStringLiteral("'O''Brien'"));
    watchChanges(memo);
    // A write that differs only in letter case is skipped. No Change is raised and the old text is
    // kept.
    memo->setValue(QStringLiteral("O'BRIEN"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(memo->Text(), QStringLiteral("O'Brien"));
    memo->setApplicable(false);
    // A memo that does not apply reads null and shows empty text.
    EXPECT_TRUE(memo->Value().isNull());
    EXPECT_EQ(memo->Text(), QString());
}

TEST_F(Fields, AMemoTakesEnterAsANewLineAndKeepsToItsLength)
{
    auto* memo = host.make<zMemo>();
    memo->setGoodName(QStringLiteral("Notes"));
    memo->setMaxLength(5);
    host.enter(memo->box());
    QTest::keyClicks(memo->box(), QStringLiteral("ab"));
    QTest::keyClick(memo->box(), Qt::Key_Return);
    QTest::keyClicks(memo->box(), QStringLiteral("cdef"));
    // Return inserts a line break, which counts toward the limit: "ab\ncd" is five characters, so
    // e and f are refused.
    EXPECT_EQ(memo->box()->toPlainText(), QStringLiteral("ab\ncd"));
    // Pasted text is not cut to the limit and is only reported on leaving.
    memo->box()->insertPlainText(QStringLiteral("pasted")); // beyond the limit
    host.leave();
    EXPECT_EQ(memo->FieldError(), QStringLiteral("Notes should be at most 5 characters long"));
    EXPECT_EQ(memo->box()->toPlainText(), QStringLiteral("ab\ncdpasted"));
}

// --- Money ------------------------------------------------------------------------------------

struct MoneyCase {
    // Only the sign of the multiplier matters. With -1, negative values are spends. The field
    // accepts only -1 and 1.
    int multiplier;
    double written;
    bool spend;
    // The amount box shows the value without its sign.
    QString amount;
    QString dbValue;
};

class MoneyWriting : public Fields, public ::testing::WithParamInterface<MoneyCase> { };

TEST_P(MoneyWriting, TheSignChoosesTheDirectionAndReadsBack)
{
    const MoneyCase& c = GetParam();
    auto* money = host.make<zMoney>();
    money->setMultiplier(c.multiplier);
    money->setValue(c.written);
    // Spend, button 0, is checked when the value has the multiplier's sign, and for zero. The
    // literal keeps the signed value.
    EXPECT_EQ(money->findChild<QRadioButton*>(QStringLiteral("optSpendReceive_0"))->isChecked(), c.spend);
    EXPECT_EQ(money->findChild<QRadioButton*>(QStringLiteral("optSpendReceive_1"))->isChecked(), !c.spend);
    EXPECT_EQ(money->amount()->Text(), c.amount);
    EXPECT_EQ(money->Value(), QVariant(c.written));
    EXPECT_EQ(money->DBValue(), c.dbValue);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyWriting,
    ::testing::Values(MoneyCase { -1, -25, true, QStringLiteral("25"), QStringLiteral("-25") },
        MoneyCase { -1, 40, false, QStringLiteral("40"), QStringLiteral("40") },
        MoneyCase { 1, 40, true, QStringLiteral("40"), QStringLiteral("40") },
        MoneyCase { 1, -40.5, false, QStringLiteral("40.5"), QStringLiteral("-40.5") },
        MoneyCase { -1, 0, true, QStringLiteral("0"), QStringLiteral("0") }),
    [](const ::testing::TestParamInfo<MoneyCase>& caseInfo) {
        // The multiplier's direction, then the value written: "SpendMinus25", "ReceiveMinus40_5".
        const double value = caseInfo.param.written;
        // TestNameFromText turns the number into a valid name part, as in 40_5.
        return std::string(caseInfo.param.multiplier < 0 ? "Spend" : "Receive") + (value < 0 ? "Minus" : "")
            + TestNameFromText(QByteArray::number(value < 0 ? -value : value).toStdString());
    });

TEST_F(Fields, AMoneyFieldNeedsAnAmountAndMarksTheWindowOnEitherPart)
{
    auto* money = host.make<zMoney>();
    money->setGoodName(QStringLiteral("Amount"));
    money->setDBFieldName(QStringLiteral("Amount"));
    EXPECT_TRUE(money->Value().isNull());
    EXPECT_TRUE(money->IsMissing());
    EXPECT_EQ(money->DBValue(), QStringLiteral("NULL"));
    // An empty money field fails IsValid even without setRequired.
    EXPECT_FALSE(money->IsValid());
    EXPECT_EQ(lastBox(), QStringLiteral("Amount is a required field."));

    int changeCount = 0;
    QObject::connect(money, &zMoney::Change, money, [&changeCount] { ++changeCount; });
    // With the default multiplier of -1, a typed 12 is a spend and reads as -12.
    host.type(money->amount()->box(), QStringLiteral("12"));
    EXPECT_TRUE(host.info()->DataChanged());
    EXPECT_EQ(money->Value(), QVariant(-12.0));
    host.info()->setDataChanged(false);
    // Switching to receive flips the sign and marks the window changed.
    money->findChild<QRadioButton*>(QStringLiteral("optSpendReceive_1"))->click();
    EXPECT_TRUE(host.info()->DataChanged());
    EXPECT_EQ(money->Value(), QVariant(12.0));
    // Each typed digit raised Change, and so did the one switch of direction.
    EXPECT_EQ(changeCount, 3) << "two typed digits and one switch of direction";

    money->setSpendWord(QStringLiteral("Out"));
    money->setValue(-3);
    EXPECT_EQ(money->findChild<QRadioButton*>(QStringLiteral("optSpendReceive_0"))->text(), QStringLiteral("Out"));
    EXPECT_EQ(money->Value(), QVariant(-3.0));
    money->setValue(QVariant());
    EXPECT_TRUE(money->Value().isNull());
    money->setApplicable(false);
    EXPECT_TRUE(money->IsValid());
    // A multiplier other than ±1 is refused, and the earlier -1 stays.
    money->setMultiplier(3);
    EXPECT_EQ(money->Multiplier(), -1);
}

// The money field squeezed to the least its window allows still shows each direction's word and
// the whole amount box, every part inside the field, whatever words the directions take.
struct MoneyWords {
    const char* name;
    const char* spend; // "": the field's own word
    const char* receive;
};

class MoneySize : public Fields, public ::testing::WithParamInterface<MoneyWords> { };

TEST_P(MoneySize, AtItsLeastSizeEveryPartIsWholeAndInsideTheField)
{
    const MoneyWords& c = GetParam();
    auto* money = host.make<zMoney>();
    if (*c.spend)
        money->setSpendWord(QString::fromUtf8(c.spend));
    if (*c.receive)
        money->setReceiveWord(QString::fromUtf8(c.receive));
    money->setValue(-1234567.89);
    // The window is squeezed to its minimum size hint, and pending layout events are run before
    // measuring.
    host.window->resize(host.window->minimumSizeHint());
    QApplication::processEvents();

    // An empty list from CutParts is the expected result.
    EXPECT_EQ(CutParts(money), QStringList());
    // Checks every direct child of the money field, not only the two buttons and the amount.
    for (const QWidget* part : money->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(money->rect().contains(part->geometry()))
            << part->objectName().toStdString() << " reaches beyond the field";
    const auto* spend = money->findChild<QRadioButton*>(QStringLiteral("optSpendReceive_0"));
    const auto* receive = money->findChild<QRadioButton*>(QStringLiteral("optSpendReceive_1"));
    EXPECT_FALSE(spend->geometry().intersects(receive->geometry())) << "the two directions overlap";
    EXPECT_GE(money->amount()->y(), spend->geometry().bottom()) << "the amount sits under the directions";
}

INSTANTIATE_TEST_SUITE_P(Words, MoneySize,
    ::testing::Values(MoneyWords { "OwnWords", "", "" },
        MoneyWords { "LongWords", "Paid out on the owner's behalf", "Received back from the court registry" }),
    [](const ::testing::TestParamInfo<MoneyWords>& caseInfo) { return std::string(caseInfo.param.name); });

// --- Check box --------------------------------------------------------------------------------

TEST_F(Fields, ACheckBoxThatDoesNotApplyReadsNoButKeepsItsLiteral)
{
    auto* check = host.make<zCheckBox>();
    check->setCaption(QStringLiteral("Working"));
    check->setValue(true);
    check->setApplicable(false);
    EXPECT_EQ(check->Value(), QVariant(false));
    // A check box that does not apply reads false and shows No, yet its literal stays 1 and its
    // cover frame is shown.
    EXPECT_EQ(check->Text(), QStringLiteral("No"));
    EXPECT_EQ(check->DBValue(), QStringLiteral("1"));
    EXPECT_FALSE(check->findChild<QFrame*>(QStringLiteral("fraCover"))->isHidden());
    EXPECT_FALSE(check->box()->isEnabled());
    EXPECT_TRUE(check->IsValid());
    check->setApplicable(true);
    EXPECT_EQ(check->Text(), QStringLiteral("Yes"));
    EXPECT_TRUE(check->findChild<QFrame*>(QStringLiteral("fraCover"))->isHidden());
}

TEST_F(Fields, AnEnablerCheckBoxMarksTheWindowEvenOutsideTheRecord)
{
    auto* check = host.make<zCheckBox>();
    // Outside the query, a click raises Change but leaves DataChanged unset, until the box is made
    // an enabler.
    check->setPartOfTheQuery(false);
    watchChanges(check);
    check->box()->click();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(host.info()->DataChanged());
    check->setIsEnabler(true);
    check->box()->click();
    EXPECT_TRUE(host.info()->DataChanged());

    // SetDefault with no handler clears the box.
    check->SetDefault(); // no handler: cleared
    EXPECT_EQ(check->DBValue(), QStringLiteral("0"));
    // A default procedure that returns -1 checks the box, which then writes 1.
    check->setDefaultProcedure([] { return QVariant(-1); });
    check->SetDefault();
    EXPECT_EQ(check->DBValue(), QStringLiteral("1"));
    // Compute with no handler clears the box.
    check->Compute(); // no handler: cleared
    EXPECT_EQ(check->DBValue(), QStringLiteral("0"));
}

} // namespace
