// The batch and batch-item windows over a fresh database on both engines, driven as a clerk
// drives them: the membership checks and their order, the case pair check, the item-or-case
// option on loading and from an opener, the searches by item and by case, the batch's record
// code, and the actions with the exact calls they send.

#include "../reference_tables/ReferenceFixture.h"

#include "cases/CaseWindows.h"
#include "core/Database.h"
#include "core/SqlText.h"
#include "custody/CustodyWindows.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zExtendedLabel.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "list_controls/zComboBoxText.h"
#include "list_controls/zListView.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "support/CaseRows.h"
#include "support/PromptRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test begins with the same rows: cases CASE-A (items A-1, A-2) and CASE-B (item B-1), boxes
// BOX-1 and BOX-2 and court list COURT-1, with A-1 in BOX-1 by item, CASE-B in BOX-2 by case and
// CASE-A in COURT-1 by case.
class BatchWindows : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // When the base fixture skipped or failed there is no usable database, so nothing is
        // registered or inserted.
        if (IsSkipped() || HasFailure())
            return;
        // The window classes must be registered before any test opens frmBatchItem, frmBatch or
        // frmCase by name.
        RegisterCaseWindows();
        RegisterBatchWindows();
        // The employee from these classes is recorded as the creator of every batch added below.
        classes = InsertCaseClasses();
        employee = classes.employee;
        // The query yields one value, the identity of the batch type with code BOX, which is kept
        // rather than a row count.
        boxType = count(QStringLiteral("SELECT Batch_Type_ID FROM Batch_Types WHERE Batch_Type_Code = 'BOX'"));
        courtType = count(QStringLiteral("SELECT Batch_Type_ID FROM Batch_Types WHERE Batch_Type_Code = 'COURT'"));

        // Case A with items, case B with item B-1; two boxes and a court list.
        caseA = addCase(QStringLiteral("CASE-A"));
        caseB = addCase(QStringLiteral("CASE-B"));
        itemA1 = addItem(caseA, QStringLiteral("A-1"));
        itemA2 = addItem(caseA, QStringLiteral("A-2"));
        itemB1 = addItem(caseB, QStringLiteral("B-1"));
        box1 = addBatch(QStringLiteral("BOX-1"), boxType);
        box2 = addBatch(QStringLiteral("BOX-2"), boxType);
        court = addBatch(QStringLiteral("COURT-1"), courtType);
        // Only this membership's identity is kept, because tests reopen it for editing; the other
        // two are reached through their batch and case.
        a1InBox1 = addMembership(box1, QStringLiteral("Item_ID"), itemA1);
        addMembership(box2, QStringLiteral("Case_ID"), caseB);
        addMembership(court, QStringLiteral("Case_ID"), caseA);
    }
    void TearDown() override
    {
        // The command observer captures this fixture, so it is cleared before teardown to keep
        // later commands from reaching a destroyed object.
        SetCommandObserver({});
        ReferenceTest::TearDown();
    }

    // Every case gets the same incident time; only its number differs between CASE-A and CASE-B.
    int addCase(const QString& number) { return InsertCase(classes, number, QStringLiteral("2004-03-07 21:15:00")); }
    int addItem(int caseId, const QString& number) { return InsertItem(caseId, number); }
    int addBatch(const QString& number, int type)
    {
        // The number is quoted with SQLString while employee and type go in as plain integers;
        // RETURNING makes the new Batch_ID the value insert gives back.
        return insert(QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, "
                                     "Batch_Type_ID) VALUES (%1, '2024-05-01 10:00:00', %2, %3) RETURNING Batch_ID")
                          .arg(SQLString(number))
                          .arg(employee)
                          .arg(type));
    }
    int addMembership(int batch, const QString& column, int member)
    {
        // The column name is spliced into the text, so callers pass only Item_ID or Case_ID; the
        // other column stays NULL, which makes the row an item membership or a case membership.
        return insert(QStringLiteral("INSERT INTO Batch_Items (Batch_ID, %1) VALUES (%2, %3) RETURNING Batch_Item_ID")
                          .arg(column)
                          .arg(batch)
                          .arg(member));
    }
    // Read before and after a save, the difference shows whether that save inserted a membership
    // row.
    int memberships() { return count(QStringLiteral("SELECT COUNT(*) FROM Batch_Items")); }

    static QAbstractButton* option(QWidget* window, int index)
    {
        // Index 0 is the item option and index 1 the case option, as the tests click them; a
        // missing button gives null.
        return window->findChild<QAbstractButton*>(QStringLiteral("optItemCase_%1").arg(index));
    }
    // Every command text sent from now on that contains the fragment.
    void watch(const QString& fragment)
    {
        // Clearing first means a test sees only the commands sent after this call, and each call
        // replaces the previous observer.
        sent.clear();
        SetCommandObserver([this, fragment](const QString& sql) {
            if (sql.contains(fragment))
                sent << sql;
        });
    }
    DeclaredSearchWindow* searchWith(const QString& name, const QString& column, int identity)
    {
        // The opener passes one name and value, such as Case_ID and a case identity; the cast
        // gives null when the window opened is not a search window.
        auto* window = qobject_cast<DeclaredSearchWindow*>(OpenFormWithParams(name, 0, { column, identity }));
        // Queued events run here so the grid has its rows before the caller reads them.
        QApplication::processEvents();
        return window;
    }

    CaseClasses classes;
    int employee = 0, boxType = 0, courtType = 0;
    int caseA = 0, caseB = 0, itemA1 = 0, itemA2 = 0, itemB1 = 0;
    int box1 = 0, box2 = 0, court = 0, a1InBox1 = 0;
    QStringList sent;
};

// The second space-separated word, so "EXEC usp_Evd_Check_Item_In_Batch @Batch_Item_ID = ..."
// gives the procedure name alone.
QString checkName(const QString& sql) { return sql.section(QLatin1Char(' '), 1, 1); }

// The physical-batch check follows the plain check only when the plain check passes: B-1 into
// BOX-1 passes the first check, then the second finds its case in BOX-2 and refuses, so two names
// are sent.
TEST_P(BatchWindows, MembershipChecksRunInOrderAndStopTheSave)
{
    const QString item = QStringLiteral("usp_Evd_Check_Item_In_Batch");
    const QString itemPhysical = QStringLiteral("usp_Evd_Check_Item_In_Single_Physical_Batch");
    const QString theCase = QStringLiteral("usp_Evd_Check_Case_In_Batch");
    const QString casePhysical = QStringLiteral("usp_Evd_Check_Case_In_Single_Physical_Batch");
    const struct {
        const char* what;
        int batch;
        bool wholeCase;
        int member;
        QString message; // "" saves
        QStringList checks; // the procedures sent, in order
    } cases[] = {
        { "item already in the batch", box1, false, itemA1,
            QStringLiteral("Item <A-1> is already in the Batch <BOX-1>."), { item } },
        { "case whose item is in the batch", box1, true, caseA,
            QStringLiteral("Case <CASE-A> is already in the Batch <BOX-1>."), { theCase } },
        { "case already in the court list", court, true, caseA,
            QStringLiteral("Case <CASE-A> is already in the Batch <COURT-1>."), { theCase } },
        { "item whose case is in the batch", court, false, itemA2,
            QStringLiteral("Item <A-2> is already in the Batch <COURT-1>."), { item } },
        { "item whose case is in another box", box1, false, itemB1,
            QStringLiteral("Item <B-1> is in another Physical Batch <BOX-2>."), { item, itemPhysical } },
        { "case in another box", box1, true, caseB,
            QStringLiteral("Case <CASE-B> is in another Physical Batch <BOX-2>."), { theCase, casePhysical } },
        { "case one of whose items is in another box", box2, true, caseA,
            QStringLiteral("Case <CASE-A> is in another Physical Batch <BOX-1>."), { theCase, casePhysical } },
        { "a box held elsewhere is free for a court list", court, false, itemB1, QString(), { item, itemPhysical } },
        { "another item of a boxed case", box2, false, itemA2, QString(), { item, itemPhysical } },
    };
    // A fresh window per row keeps one row's picker choices and errors from reaching the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = memberships();
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmBatchItem"));
        ASSERT_NE(window, nullptr);
        field(window, "zcbtBatch")->setValue(c.batch);
        // The case option is chosen before the member is set, so the value lands in the case
        // picker and the item picker no longer applies.
        if (c.wholeCase)
            QTest::mouseClick(option(window, 1), Qt::LeftButton);
        field(window, c.wholeCase ? "zcbtCase" : "zcbtItem")->setValue(c.member);
        // Set after the fields are filled, the observer records only the checks the save sends.
        watch(QStringLiteral("usp_Evd_Check_"));
        EXPECT_EQ(save(window), c.message);
        QStringList names;
        for (const QString& sql : sent)
            names << checkName(sql);
        EXPECT_EQ(names, c.checks);
        // A refused save must leave the table as it was; an accepted one adds exactly one row.
        EXPECT_EQ(memberships(), before + (c.message.isEmpty() ? 1 : 0));
        if (!c.message.isEmpty()) {
            // The field's own error lacks the closing full stop that the save's message carries,
            // hence the appended period.
            EXPECT_EQ(
                field<zFieldBase>(window, c.wholeCase ? "zcbtCase" : "zcbtItem")->FieldError() + QStringLiteral("."), c.message);
        }
        // Clearing the changed flag lets the window unload without an unsaved record pending,
        // whichever way the save went.
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

// A new row passes NULL as its own identity, while an edited row passes its identity so the check
// does not count the row against itself.
TEST_P(BatchWindows, ChecksSendNullForANewMembershipAndItsOwnIdentityWhenEdited)
{
    DeclaredRecordWindow* added = openNew(QStringLiteral("frmBatchItem"));
    ASSERT_NE(added, nullptr);
    field(added, "zcbtBatch")->setValue(box2);
    field(added, "zcbtItem")->setValue(itemA2);
    // This fragment does not occur in the name of the physical-batch check, so only the first
    // check is caught and exactly one call is expected.
    watch(QStringLiteral("usp_Evd_Check_Item_In_Batch"));
    ASSERT_EQ(save(added), QString());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front(),
        QStringLiteral("EXEC usp_Evd_Check_Item_In_Batch @Batch_Item_ID = NULL, @Batch_ID = %1, @Item_ID = %2")
            .arg(box2)
            .arg(itemA2));

    // Saved again unchanged, the membership does not find itself.
    DeclaredRecordWindow* edited = openEdit(QStringLiteral("frmBatchItem"), a1InBox1);
    ASSERT_NE(edited, nullptr);
    // A-1 is edited in BOX-1, a box, so the plain check passes by excluding itself and the
    // physical check follows; both must carry the row's identity.
    watch(QStringLiteral("usp_Evd_Check_"));
    // Marking the record changed makes the unchanged row go through the full save and its checks.
    edited->info()->setDataChanged(true);
    EXPECT_EQ(save(edited), QString());
    ASSERT_EQ(sent.size(), 2);
    for (const QString& sql : sent)
        EXPECT_TRUE(sql.contains(QStringLiteral("@Batch_Item_ID = %1, ").arg(a1InBox1))) << sql.toStdString();

    // No batch chosen: the batch's own required check fails first and nothing is asked.
    DeclaredRecordWindow* empty = openNew(QStringLiteral("frmBatchItem"));
    field(empty, "zcbtItem")->setValue(itemB1);
    watch(QStringLiteral("usp_Evd_Check_"));
    // The required-field message names the batch picker's caption, and the membership checks are
    // never reached.
    EXPECT_TRUE(save(empty).startsWith(QStringLiteral("Batch Number")));
    EXPECT_TRUE(sent.isEmpty());
    empty->info()->setDataChanged(false);
}

// Item memberships of one batch leave Case_ID NULL in every row, so several may share a batch,
// while a case may appear in a batch only once.
TEST_P(BatchWindows, PairCheckHoldsForCasesOnlyAndNothingIsHalfSaved)
{
    // Several item memberships of one batch: the case column is NULL in each, which is no pair.
    const int list = addBatch(QStringLiteral("LIST-X"), courtType);
    const int before = memberships();
    for (int item : { itemA2, itemB1 }) {
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmBatchItem"));
        field(window, "zcbtBatch")->setValue(list);
        field(window, "zcbtItem")->setValue(item);
        EXPECT_EQ(save(window), QString());
        UnloadWindow(window);
    }
    EXPECT_EQ(memberships(), before + 2);

    // The same case twice in one batch is refused, and only one row stands.
    const int other = addBatch(QStringLiteral("LIST-Y"), courtType);
    // The first attempt saves; the second, same case and batch, must be refused by the check with
    // the batch's number in the message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmBatchItem"));
        field(window, "zcbtBatch")->setValue(other);
        QTest::mouseClick(option(window, 1), Qt::LeftButton);
        field(window, "zcbtCase")->setValue(caseB);
        const QString message = save(window);
        if (attempt == 0)
            EXPECT_EQ(message, QString());
        else
            EXPECT_EQ(message, QStringLiteral("Case <CASE-B> is already in the Batch <LIST-Y>."));
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
    // The refused second attempt left no row behind, so the batch holds only the first.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Batch_Items WHERE Batch_ID = %1").arg(other)), 1);

    // The advanced window checks no membership: what the plain one refuses is saved.
    DeclaredRecordWindow* advanced = openNew(QStringLiteral("frmBatchItemAdv"));
    ASSERT_NE(advanced, nullptr);
    field(advanced, "zcbtBatch")->setValue(box1);
    field(advanced, "zcbtAction")
        ->setValue(count(QStringLiteral("SELECT MIN(Batch_Item_Action_ID) FROM Batch_Item_Actions")));
    field(advanced, "zcbtItem")->setValue(itemA1);
    // A typed action time far ahead is refused with a message naming the date-and-time field;
    // btnNow then fills in the current time and the save passes.
    type(field(advanced, "zdatDateTime"), QStringLiteral("01/02/2050 1:00 PM"));
    EXPECT_TRUE(save(advanced).startsWith(QStringLiteral("Action Date & Time")));
    QTest::mouseClick(advanced->button(QStringLiteral("btnNow")), Qt::LeftButton);
    EXPECT_EQ(save(advanced), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Batch_Items WHERE Batch_ID = %1 AND Item_ID = %2")
                        .arg(box1)
                        .arg(itemA1)),
        2);
}

TEST_P(BatchWindows, TheOptionFollowsTheRowAndTheOpener)
{
    // The single value returned is the identity of CASE-A's membership in COURT-1 from the setup.
    const int caseRow
        = count(QStringLiteral("SELECT Batch_Item_ID FROM Batch_Items WHERE Batch_ID = %1 AND Case_ID = %2")
                    .arg(court)
                    .arg(caseA));
    {
        SCOPED_TRACE("a case membership loads with the case option");
        DeclaredRecordWindow* window = openEdit(QStringLiteral("frmBatchItem"), caseRow);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(option(window, 1)->isChecked());
        // Only the picker of the chosen option applies; the other stays out of the record.
        EXPECT_TRUE(field(window, "zcbtCase")->Applicable());
        EXPECT_FALSE(field(window, "zcbtItem")->Applicable());
        EXPECT_EQ(field(window, "zcbtCase")->Value().toInt(), caseA);
        UnloadWindow(window);
    }
    {
        SCOPED_TRACE("an item membership loads with the item option");
        DeclaredRecordWindow* window = openEdit(QStringLiteral("frmBatchItem"), a1InBox1);
        EXPECT_TRUE(option(window, 0)->isChecked());
        EXPECT_EQ(field(window, "zcbtItem")->Value().toInt(), itemA1);
        EXPECT_FALSE(field(window, "zcbtCase")->Applicable());
        UnloadWindow(window);
    }
    {
        SCOPED_TRACE("an opener's Case_ID chooses the case option and fills the case");
        // The opener's Case_ID both selects the case option and fills the case picker before the
        // clerk touches anything.
        auto* window = qobject_cast<DeclaredRecordWindow*>(OpenFormWithParams(
            QStringLiteral("frmBatchItem"), 0, { QStringLiteral("Mode"), 1, QStringLiteral("Case_ID"), caseB }));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(option(window, 1)->isChecked());
        EXPECT_EQ(field(window, "zcbtCase")->Value().toInt(), caseB);

        // Switching to the item after choosing a case saves the item and no case.
        field(window, "zcbtBatch")->setValue(court);
        // Switching to the item option after a case was chosen must save Item_ID with Case_ID left
        // NULL, which the count below checks.
        QTest::mouseClick(option(window, 0), Qt::LeftButton);
        field(window, "zcbtItem")->setValue(itemB1);
        EXPECT_EQ(save(window), QString());
        const int saved = window->identity()->Value();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Batch_Items WHERE Batch_Item_ID = %1 AND Item_ID = %2 "
                                       "AND Case_ID IS NULL")
                            .arg(saved)
                            .arg(itemB1)),
            1);
        // The case's selection comes back with its option.
        QTest::mouseClick(option(window, 1), Qt::LeftButton);
        EXPECT_EQ(field(window, "zcbtCase")->Value().toInt(), caseB);
        window->info()->setDataChanged(false);
    }
    {
        SCOPED_TRACE("typed codes in the three pickers");
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmBatchItem"));
        // The batch code is typed in lower case and still resolves; the item code is the identity
        // padded to ten digits, so item 7 would be typed as I-0000000007.
        type(field(window, "zcbtBatch"), QStringLiteral("b-%1").arg(court));
        type(field(window, "zcbtItem"), QStringLiteral("I-%1").arg(itemA2, 10, 10, QLatin1Char('0')));
        EXPECT_EQ(field(window, "zcbtBatch")->Value().toInt(), court);
        EXPECT_EQ(field(window, "zcbtItem")->Value().toInt(), itemA2);
        // A code that matches no item leaves the item picker unresolved, and the save reports the
        // item number field.
        type(field(window, "zcbtItem"), QStringLiteral("I-12X"));
        EXPECT_TRUE(save(window).contains(QStringLiteral("Item Number"))) << Prompts().boxes.back().text.toStdString();
        window->info()->setDataChanged(false);
    }
}

// Searching by an item also lists the batches holding that item's case, and searching by a case
// also lists the batches holding one of its items.
TEST_P(BatchWindows, SearchesByItemAndByCaseTakeInTheMembershipsThroughTheCase)
{
    const struct {
        const char* column;
        int identity;
        // A-1 appears under BOX-1 through its own row and under COURT-1 through CASE-A; A-2 has no
        // row of its own, so only COURT-1.
        QStringList batches; // the batch numbers of the rows, in the grid's order
    } cases[] = {
        { "Case_ID", caseA, { QStringLiteral("BOX-1"), QStringLiteral("COURT-1") } },
        { "Case_ID", caseB, { QStringLiteral("BOX-2") } },
        { "Item_ID", itemA1, { QStringLiteral("BOX-1"), QStringLiteral("COURT-1") } },
        { "Item_ID", itemA2, { QStringLiteral("COURT-1") } },
        { "Batch_ID", box2, { QStringLiteral("BOX-2") } },
    };
    // The plain and the advanced search windows must give the same rows in the same order for
    // every filter.
    for (const char* window : { "frmBatchItems", "frmBatchItemsAdv" }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(window) + " " + c.column + " " + std::to_string(c.identity));
            DeclaredSearchWindow* search
                = searchWith(QString::fromLatin1(window), QString::fromLatin1(c.column), c.identity);
            ASSERT_NE(search, nullptr);
            QStringList batches;
            for (int row = 0; row < search->grid()->CountItems(); ++row)
                batches << search->grid()->listView()->model()->index(row, 0).data().toString();
            EXPECT_EQ(batches, c.batches);
            UnloadWindow(search);
        }
    }
}

TEST_P(BatchWindows, BatchShowsItsRecordCodeAfterTheFirstSave)
{
    // The second argument pre-fills the batch number of the new window.
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmBatch"), QStringLiteral("BOX-9"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(field(window, "ztxtBatchNumber")->Text(), QStringLiteral("BOX-9"));
    // Before the record has an identity, the code label shows this placeholder text.
    EXPECT_EQ(window->codeLabel(1)->Value(), QStringLiteral("No Bar Code Yet"));
    QTest::mouseClick(window->button(QStringLiteral("btnNow")), Qt::LeftButton);
    // The employee is chosen by typing the E- code built from its identity.
    type(field(window, "zcbtEmployee"), QStringLiteral("E-%1").arg(employee));
    field(window, "zcbtBatchType")->setValue(boxType);
    field(window, "zmemDescription")->setValue(QStringLiteral("Mary O'Brien's box"));
    // BOX-1 already exists, so the lower-case box-1 is refused: the duplicate check ignores letter
    // case.
    type(field(window, "ztxtBatchNumber"), QStringLiteral("box-1"));
    EXPECT_EQ(save(window), QStringLiteral("Batch with Batch Number <box-1> already exists in the database."));
    type(field(window, "ztxtBatchNumber"), QStringLiteral("BOX-9"));
    ASSERT_EQ(save(window), QString());
    const int id = window->identity()->Value();
    ASSERT_GT(id, 0);
    // The record code is B- and the identity padded to ten digits, so identity 42 gives
    // B-0000000042; label 0 shows it between asterisks.
    const QString code = QStringLiteral("B-%1").arg(id, 10, 10, QLatin1Char('0'));
    EXPECT_EQ(window->codeLabel(1)->Value(), code);
    EXPECT_EQ(window->codeLabel(0)->Value(), QLatin1Char('*') + code + QLatin1Char('*'));
    // The description with apostrophes must come back from the database exactly as typed.
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT Batch_Description FROM Batches WHERE Batch_ID = %1").arg(id))
                  .value()
                  .toString(),
        QStringLiteral("Mary O'Brien's box"));
    // Once saved, the batch type picker hides its button.
    EXPECT_FALSE(field<zComboBoxText>(window, "zcbtBatchType")->ShowButton());
}

TEST_P(BatchWindows, ActionsSendTheirCallsAndOpenTheirWindows)
{
    // BOX-1 holds one membership, A-1 by item, which the View Batch Items step below relies on.
    DeclaredRecordWindow* batch = openEdit(QStringLiteral("frmBatch"), box1);
    ASSERT_NE(batch, nullptr);
    const struct {
        const char* action;
        QString call;
    } labels[] = {
        { "print batch barcode", QStringLiteral("EXEC usp_Evd_Rep_Barcode_Label_Batches @Batch_ID = %1").arg(box1) },
        { "Print Case Barcodes for Batch",
            QStringLiteral("EXEC usp_Evd_Rep_Barcode_Label_Cases @Batch_ID = %1").arg(box1) },
        { "Print Item Barcodes for Batch",
            QStringLiteral("EXEC usp_Evd_Rep_Barcode_Label_Items @Batch_ID = %1").arg(box1) },
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.action);
        watch(QStringLiteral("usp_Evd_Rep_"));
        Prompts().clear();
        // Action names are matched without regard to case: this label is given in lower case and
        // still sends its call.
        batch->runAction(QString::fromLatin1(l.action));
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.front(), l.call);
        // The label procedures come with the label work; until then the call's own failure shows.
        EXPECT_FALSE(Prompts().boxes.empty());
    }

    // Adding from a batch opens a new membership already pointing at that batch, with the item
    // option chosen.
    batch->runAction(QStringLiteral("Add Item to the Batch"));
    auto* added = loaded<DeclaredRecordWindow>("frmBatchItem");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->info()->Mode(), FormMode::Add);
    EXPECT_EQ(added->field(QStringLiteral("zcbtBatch"))->Value().toInt(), box1);
    EXPECT_TRUE(option(added, 0)->isChecked());
    added->info()->setDataChanged(false);
    UnloadWindow(added);

    batch->runAction(QStringLiteral("View Batch Items"));
    auto* items = loaded<DeclaredSearchWindow>("frmBatchItems");
    ASSERT_NE(items, nullptr);
    // Only A-1's membership belongs to BOX-1, so the list opened from it has one row.
    EXPECT_EQ(items->grid()->CountItems(), 1);
    Prompts().clear();
    batch->runAction(QStringLiteral("Nothing Such"));
    ASSERT_FALSE(Prompts().boxes.empty());
    EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("Unknown Action <Nothing Such>."));

    // From the batch item: its batch, and its case whatever else the row holds.
    const int caseRow
        = count(QStringLiteral("SELECT Batch_Item_ID FROM Batch_Items WHERE Batch_ID = %1 AND Case_ID = %2")
                    .arg(court)
                    .arg(caseA));
    // This row is CASE-A in COURT-1, so its batch is COURT-1 and its subject is the case.
    DeclaredRecordWindow* link = openEdit(QStringLiteral("frmBatchItem"), caseRow);
    ASSERT_NE(link, nullptr);
    link->runAction(QStringLiteral("View Batch"));
    bool courtShown = false;
    // BOX-1's batch window is also open, so the loop looks for a frmBatch whose identity is
    // COURT-1 rather than any frmBatch.
    for (QWidget* window : LoadedWindows())
        if (auto* record = qobject_cast<DeclaredRecordWindow*>(window))
            courtShown = courtShown
                || (record->objectName() == QLatin1String("frmBatch") && record->identity()->Value() == court);
    EXPECT_TRUE(courtShown);
    link->runAction(QStringLiteral("View Item / Case"));
    auto* shownCase = loaded<DeclaredRecordWindow>("frmCase");
    ASSERT_NE(shownCase, nullptr);
    EXPECT_EQ(shownCase->identity()->Value(), caseA);

    // An item row opens the item window on its item.
    RegisterItemWindows();
    DeclaredRecordWindow* itemLink = openEdit(QStringLiteral("frmBatchItem"), a1InBox1);
    Prompts().clear();
    itemLink->runAction(QStringLiteral("view item / case"));
    // No prompt may appear; the stream text is read only when the expectation fails.
    EXPECT_TRUE(Prompts().boxes.empty()) << Prompts().boxes.back().text.toStdString();
    auto* shownItem = loaded<DeclaredRecordWindow>("frmItem");
    ASSERT_NE(shownItem, nullptr);
    EXPECT_EQ(shownItem->identity()->Value(), itemA1);

    // The search window acts on the selected row only.
    DeclaredSearchWindow* search = searchWith(QStringLiteral("frmBatchItems"), QStringLiteral("Case_ID"), caseB);
    ASSERT_NE(search, nullptr);
    // With no row selected the action opens nothing, so the count of loaded windows stays the
    // same.
    search->grid()->listView()->clearSelection();
    const int openBefore = static_cast<int>(LoadedWindows().size());
    search->runAction(QStringLiteral("View Batch"));
    EXPECT_EQ(static_cast<int>(LoadedWindows().size()), openBefore);
    // CASE-B has one membership, in BOX-2, so row 0 leads to that batch.
    search->grid()->listView()->selectRow(0);
    search->runAction(QStringLiteral("View Batch"));
    bool box2Shown = false;
    for (QWidget* window : LoadedWindows())
        if (auto* record = qobject_cast<DeclaredRecordWindow*>(window))
            box2Shown = box2Shown
                || (record->objectName() == QLatin1String("frmBatch") && record->identity()->Value() == box2);
    EXPECT_TRUE(box2Shown);
}

// The suite runs once for each engine that TestEngines lists, each named by EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, BatchWindows, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(BatchWindows);

} // namespace
