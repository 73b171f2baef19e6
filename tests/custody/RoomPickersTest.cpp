// Pickers over a room's records, driven as a clerk drives them, with a page of three entries over
// eight cases: nothing is read before the list opens, the list shows a page and says that typing
// narrows it, a typed number, code or name finds its record wherever it stands in the list, and the
// record a window opens with shows at once.

#include "cases/CaseWindows.h"
#include "cases/PeopleWindows.h"
#include "core/Database.h"
#include "core/RecordCodes.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "custody/CustodyWindows.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "list_controls/zListView.h"
#include "form_framework/WindowList.h"
#include "form_framework/zInfo.h"
#include "list_controls/zComboBoxText.h"
#include "reference_tables/ReferenceFixture.h"
#include "support/CaseRows.h"
#include "support/PromptRecorder.h"

#include <QAbstractItemModel>
#include <QTest>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

class RoomPickers : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        RegisterPeopleForms();
        RegisterCaseWindows();
        RegisterCustodyWindows();
        zComboBoxText::setPageRows(3);
        classes = InsertCaseClasses();
        // N-001 is the oldest case: the newest come first in the list.
        for (int n = 1; n <= 8; ++n)
            cases << InsertCase(classes, QStringLiteral("N-%1").arg(n, 3, 10, QLatin1Char('0')),
                QStringLiteral("2024-03-%1 10:00:00").arg(n, 2, 10, QLatin1Char('0')));
        item = InsertItem(cases.front(), QStringLiteral("I-1"));
    }
    void TearDown() override
    {
        zComboBoxText::setPageRows(50);
        ReferenceTest::TearDown();
    }

    // The texts of the open list as the clerk sees it, the note after a full page included.
    static QStringList opened(zComboBoxText* picker)
    {
        picker->combo()->showPopup();
        QStringList shown;
        const QAbstractItemModel* model = picker->combo()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 0).data().toString();
        picker->combo()->hidePopup();
        return shown;
    }

    int person(const QString& last, const QString& first)
    {
        return insert(
            QStringLiteral("INSERT INTO People (Last_Name, First_Name) VALUES ('%1', '%2') RETURNING Person_ID")
                .arg(last, first));
    }

    CaseClasses classes;
    QList<int> cases;
    int item = 0;
};

const QString kNote = QStringLiteral("Only the first 3 are shown: type to narrow the list.");

TEST_P(RoomPickers, ReadNothingUntilTheListOpensThenAPageThatSaysTypingNarrowsIt)
{
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItem"));
    ASSERT_NE(window, nullptr);
    auto* theCase = field<zComboBoxText>(window, "zcbtCase");
    EXPECT_EQ(theCase->ListCount(), 0);
    EXPECT_EQ(theCase->Value().toInt(), -1) << "a required choice among many is the clerk's";
    EXPECT_EQ(opened(theCase),
        (QStringList { QStringLiteral("N-008"), QStringLiteral("N-007"), QStringLiteral("N-006"), kNote }));
    // The note is not an entry: it cannot be chosen.
    EXPECT_FALSE(theCase->combo()->model()->flags(theCase->combo()->model()->index(3, 0)) & Qt::ItemIsEnabled);
    window->info()->setDataChanged(false);
}

// What the clerk types is looked up on the server: the entries that start with it, a page at most,
// and the record whose number it is, wherever it stands in the list.
TEST_P(RoomPickers, TypedNumbersAndCodesFindTheirRecordWhereverItStands)
{
    const struct {
        const char* typed;
        const char* chosen; // the case number chosen, or null
        QStringList listed;
    } typings[] = {
        // Once typed, the cases that start so in the order of their numbers (the order of the index
        // that finds them); before, the newest first.
        { "n-00", nullptr, { QStringLiteral("N-001"), QStringLiteral("N-002"), QStringLiteral("N-003"), kNote } },
        // Chosen, the list opens on the first page with the choice before it.
        { "N-001", "N-001",
            { QStringLiteral("N-001"), QStringLiteral("N-008"), QStringLiteral("N-007"), QStringLiteral("N-006"),
                kNote } },
        { "n-002", "N-002",
            { QStringLiteral("N-002"), QStringLiteral("N-008"), QStringLiteral("N-007"), QStringLiteral("N-006"),
                kNote } },
        { "N-0019", nullptr, {} },
    };
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItem"));
    ASSERT_NE(window, nullptr);
    auto* theCase = field<zComboBoxText>(window, "zcbtCase");
    for (const auto& typing : typings) {
        SCOPED_TRACE(typing.typed);
        type(theCase, QString::fromLatin1(typing.typed));
        EXPECT_EQ(theCase->Text(), QString::fromLatin1(typing.typed)) << "what was typed stays as typed";
        if (typing.chosen)
            EXPECT_EQ(theCase->Value().toInt(), cases.at(QString::fromLatin1(typing.chosen).right(3).toInt() - 1));
        else
            EXPECT_EQ(theCase->Value().toInt(), -1);
        EXPECT_EQ(opened(theCase), typing.listed);
    }
    // A scanned code of a case outside every page shown so far.
    type(theCase, RecordCodeText(QLatin1Char('C'), cases.at(3)));
    EXPECT_EQ(theCase->Value().toInt(), cases.at(3));
    EXPECT_EQ(theCase->Text(), QStringLiteral("N-004"));
    // A number that starts three later ones' (a full page of them, newest first) is still its own.
    const int first = InsertCase(classes, QStringLiteral("A-1"), QStringLiteral("2023-01-01 10:00:00"));
    for (const char* later : { "A-10", "A-11", "A-12" })
        InsertCase(classes, QString::fromLatin1(later), QStringLiteral("2023-02-01 10:00:00"));
    type(theCase, QStringLiteral("a-1"));
    EXPECT_EQ(theCase->Value().toInt(), first);
    // A case another user deleted since is found no more.
    insert(QStringLiteral("DELETE FROM Cases WHERE Case_ID = %1 RETURNING Case_ID").arg(cases.at(6)));
    type(theCase, QStringLiteral("N-007"));
    EXPECT_EQ(theCase->Value().toInt(), -1);
    // A text that names nothing is the field's error, with the question to add it.
    type(theCase, QStringLiteral("N-0019"));
    Prompts().clear();
    Prompts().answer(MsgBox::No);
    EXPECT_FALSE(theCase->IsValid());
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes.front().text.startsWith(QStringLiteral("Cannot find Case Number <N-0019>.")));
    window->info()->setDataChanged(false);
}

// The record a window opens with shows at once, however far down the list it stands, and its list
// holds nothing more until it opens.
TEST_P(RoomPickers, TheRecordAWindowOpensWithShowsAtOnce)
{
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItem"), item);
    ASSERT_NE(window, nullptr);
    auto* theCase = field<zComboBoxText>(window, "zcbtCase");
    EXPECT_EQ(theCase->Value().toInt(), cases.front());
    EXPECT_EQ(theCase->Text(), QStringLiteral("N-001"));
    EXPECT_EQ(theCase->ListCount(), 1);
    // Opened, the list keeps the choice before the first page.
    EXPECT_EQ(opened(theCase),
        (QStringList { QStringLiteral("N-001"), QStringLiteral("N-008"), QStringLiteral("N-007"),
            QStringLiteral("N-006"), kNote }));
    EXPECT_EQ(theCase->Value().toInt(), cases.front());
    window->info()->setDataChanged(false);
}

// Typed names name the listed record whatever the blanks around the comma, and a name that is one
// listed entry but for the suffix the list shows (an employee's payroll number) chooses it; a name
// two entries share chooses neither.
TEST_P(RoomPickers, TypedNamesNameTheListedRecord)
{
    const int john = person(QStringLiteral("Smith"), QStringLiteral("John"));
    person(QStringLiteral("Smith"), QStringLiteral("Johnny"));
    const int jane = person(QStringLiteral("Doe"), QStringLiteral("Jane"));
    const int ann = person(QStringLiteral("Roe"), QStringLiteral("Ann"));
    const int ann2 = person(QStringLiteral("Roe"), QStringLiteral("Ann"));
    const int janeEmployee = insert(
        QStringLiteral("INSERT INTO Employees (Payroll_Number, Person_ID) VALUES ('P-0001', %1) RETURNING Employee_ID")
            .arg(jane));
    insert(
        QStringLiteral("INSERT INTO Employees (Payroll_Number, Person_ID) VALUES ('P-0002', %1) RETURNING Employee_ID")
            .arg(ann));
    insert(
        QStringLiteral("INSERT INTO Employees (Payroll_Number, Person_ID) VALUES ('P-0003', %1) RETURNING Employee_ID")
            .arg(ann2));

    DeclaredRecordWindow* casePerson = openNew(QStringLiteral("frmCasePerson"));
    ASSERT_NE(casePerson, nullptr);
    auto* who = field<zComboBoxText>(casePerson, "zcbtPerson");
    for (const char* typed : { "Smith,John", "smith ,  john", "SMITH, JOHN" }) {
        SCOPED_TRACE(typed);
        type(who, QString::fromLatin1(typed));
        EXPECT_EQ(who->Value().toInt(), john);
    }
    casePerson->info()->setDataChanged(false);

    DeclaredRecordWindow* action = openNew(QStringLiteral("frmItemAction"));
    ASSERT_NE(action, nullptr);
    auto* performer = field<zComboBoxText>(action, "zcbtEmployee");
    type(performer, QStringLiteral("Doe,Jane"));
    EXPECT_EQ(performer->Value().toInt(), janeEmployee);
    type(performer, QStringLiteral("Roe, Ann"));
    EXPECT_EQ(performer->Value().toInt(), -1) << "two employees are Ann Roe";
    action->info()->setDataChanged(false);
}

// The line after a full page cannot be chosen: a click on it leaves the list open and the choice as
// it was, never the entry above it.
TEST_P(RoomPickers, TheLineAfterAPageChoosesNothing)
{
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItem"));
    ASSERT_NE(window, nullptr);
    auto* theCase = field<zComboBoxText>(window, "zcbtCase");
    QComboBox* box = theCase->combo();
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    const QModelIndex note = box->model()->index(3, 0);
    ASSERT_EQ(note.data().toString(), kNote);
    // The entry above is highlighted, as the pointer passing over it leaves it.
    list->setCurrentIndex(box->model()->index(2, 0));
    const QPoint onNote = list->visualRect(note).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onNote);
    QApplication::processEvents();
    EXPECT_EQ(theCase->Value().toInt(), -1) << "a case nobody chose";
    EXPECT_TRUE(list->isVisible());
    // An entry is chosen as ever.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(box->model()->index(0, 0)).center());
    QApplication::processEvents();
    EXPECT_EQ(theCase->Value().toInt(), cases.at(7));
    window->info()->setDataChanged(false);
}

// A required picker over a room's records chooses the room's only record as its window opens (a
// room starts with one employee), told from two rows at most; of two records it chooses neither.
TEST_P(RoomPickers, ARequiredPickerChoosesTheOnlyRecord)
{
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Employees")), 1);
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemAction"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(field<zComboBoxText>(window, "zcbtEmployee")->Value().toInt(), classes.employee);
    window->info()->setDataChanged(false);
    UnloadWindow(window);
    insert(QStringLiteral("INSERT INTO Employees (Payroll_Number, Person_ID) VALUES ('P-2', %1) RETURNING Employee_ID")
               .arg(person(QStringLiteral("Ames"), QStringLiteral("Al"))));
    window = openNew(QStringLiteral("frmItemAction"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(field<zComboBoxText>(window, "zcbtEmployee")->Value().toInt(), -1);
    window->info()->setDataChanged(false);
}

// The list of employees follows its people and employees as they change, whoever changes them: a
// person renamed, an employee given another payroll number or person, one removed.
TEST_P(RoomPickers, TheEmployeesListFollowsItsPeopleAndEmployees)
{
    const int ann = person(QStringLiteral("Roe"), QStringLiteral("Ann"));
    const int employee = insert(
        QStringLiteral("INSERT INTO Employees (Payroll_Number, Person_ID) VALUES ('P-7', %1) RETURNING Employee_ID")
            .arg(ann));
    const auto listed = [](const QString& start) {
        const Recordset rows = DBConnection()->execute(
            QStringLiteral("EXEC usp_Evd_DropDown_Employees @Starts_With = %1, @Page_Rows = 5").arg(SQLString(start)));
        QStringList texts;
        for (int row = 0; row < rows.recordCount(); ++row)
            texts << rows.valueAt(row, 1).toString();
        return texts;
    };
    EXPECT_EQ(listed(QStringLiteral("roe, a")), QStringList { QStringLiteral("Roe, Ann (P-7)") });
    insert(QStringLiteral("UPDATE People SET Last_Name = 'Ölund' WHERE Person_ID = %1 RETURNING Person_ID").arg(ann));
    EXPECT_EQ(listed(QStringLiteral("roe")), QStringList());
    EXPECT_EQ(listed(QStringLiteral("ölund, ann (p-7")), QStringList { QStringLiteral("Ölund, Ann (P-7)") });
    insert(QStringLiteral("UPDATE Employees SET Payroll_Number = 'P-8' WHERE Employee_ID = %1 RETURNING Employee_ID")
               .arg(employee));
    EXPECT_EQ(listed(QStringLiteral("ÖLUND")), QStringList { QStringLiteral("Ölund, Ann (P-8)") });
    const int bob = person(QStringLiteral("Ames"), QStringLiteral("Bob"));
    insert(QStringLiteral("UPDATE Employees SET Person_ID = %1 WHERE Employee_ID = %2 RETURNING Employee_ID")
               .arg(bob)
               .arg(employee));
    EXPECT_EQ(listed(QStringLiteral("ölund")), QStringList());
    EXPECT_EQ(listed(QStringLiteral("ames, b")), QStringList { QStringLiteral("Ames, Bob (P-8)") });
    insert(QStringLiteral("DELETE FROM Employees WHERE Employee_ID = %1 RETURNING Employee_ID").arg(employee));
    EXPECT_EQ(listed(QStringLiteral("ames")), QStringList());
}

// Only names of people are matched with the blanks around their comma as the list writes them: a
// location's name with a comma starts as typed.
TEST_P(RoomPickers, OnlyNamesOfPeopleAreReadWithABlankAfterTheirComma)
{
    const int bin = insert(QStringLiteral(
        "INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Bin 4,5', 'B45') RETURNING Location_ID"));
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemLocation"));
    ASSERT_NE(window, nullptr);
    auto* place = field<zComboBoxText>(window, "zcbtLocation");
    type(place, QStringLiteral("Bin 4,"));
    EXPECT_TRUE(opened(place).contains(QStringLiteral("Bin 4,5")));
    type(place, QStringLiteral("bin 4,5"));
    EXPECT_EQ(place->Value().toInt(), bin);
    window->info()->setDataChanged(false);
}

// Names with letters beyond ASCII are kept as typed and found by their start in either letter
// case, on SQLite and on a server whose character type folds ASCII alone (the test cluster's C
// locale): in the person and employee pickers and in the searches.
TEST_P(RoomPickers, NamesBeyondAsciiAreFoundByTheirStartInEitherCase)
{
    const struct {
        const char* last;
        const char* first;
        const char* start; // typed into the picker: the entries that start with it are listed
        const char* whole; // typed whole in another case: the person is chosen
    } names[] = {
        { "Müller", "Hans", "mü", "MÜLLER, HANS" },
        { "Øyvindsen", "Øyvind", "øyvindsen, ø", "ØYVINDSEN, ØYVIND" },
        { "Łukaszewski", "Łukasz", "ŁUKASZ", "łukaszewski, łukasz" },
        { "Παπαδοπούλου", "Ελένη", "ΠΑΠΑΔΟΠΟΎΛΟΥ, Ε", "παπαδοπούλου, ελένη" },
        { "Иванов", "Иван", "иванов", "ИВАНОВ, ИВАН" },
        // A final sigma typed as the last letter is the start of a word that goes on.
        { "Σίσυφος", "Νίκος", "ΣΊΣ", "σίσυφοσ, νίκοσ" },
    };
    QList<int> people;
    for (const auto& name : names)
        people << person(QString::fromUtf8(name.last), QString::fromUtf8(name.first));
    DeclaredRecordWindow* casePerson = openNew(QStringLiteral("frmCasePerson"));
    ASSERT_NE(casePerson, nullptr);
    auto* who = field<zComboBoxText>(casePerson, "zcbtPerson");
    for (qsizetype at = 0; at < people.size(); ++at) {
        const auto& name = names[at];
        const QString shown = QString::fromUtf8(name.last) + QStringLiteral(", ") + QString::fromUtf8(name.first);
        SCOPED_TRACE(shown.toStdString());
        type(who, QString::fromUtf8(name.start));
        EXPECT_EQ(opened(who), QStringList { shown });
        type(who, QString::fromUtf8(name.whole));
        EXPECT_EQ(who->Value().toInt(), people.at(at));
        EXPECT_TRUE(opened(who).contains(shown)) << "the list shows the name as it was stored";
    }
    casePerson->info()->setDataChanged(false);

    // The searches find them by a start in the other case; LIKE's escape makes "_" a letter.
    person(QStringLiteral("Tr_ent"), QStringLiteral("Una"));
    person(QStringLiteral("Trxent"), QStringLiteral("Una"));
    DeclaredSearchWindow* search = openSearch(QStringLiteral("frmPeople"));
    ASSERT_NE(search, nullptr);
    const struct {
        const char* lastName;
        int found;
    } searches[] = { { "MÜL", 1 }, { "øyv", 1 }, { "ИВ", 1 }, { "σίσ", 1 }, { "tr_", 2 }, { "tr\\_", 1 },
        { "TR\\_E", 1 }, { "%ов", 1 } };
    for (const auto& criterion : searches) {
        SCOPED_TRACE(criterion.lastName);
        type(search->criteria().at(1), QString::fromUtf8(criterion.lastName));
        click(search, "btnPopulate");
        EXPECT_EQ(search->grid()->CountItems(), criterion.found);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RoomPickers, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(RoomPickers);

} // namespace
