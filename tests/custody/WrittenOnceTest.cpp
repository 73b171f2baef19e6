// A custody record is written once: an action (bulk or single), a transfer or an item location
// whose commit's answer is lost is found by its key before anything is reported, and never stored
// a second time. On PostgreSQL with real faults: a relay that loses the answer to a commit the
// server has made, and the server ending the session in the middle of a commit.

#include "WrittenOnceFixture.h"

#include "declared_windows/DeclaredSearchWindow.h"
#include "list_controls/zListView.h"

#include <QTableView>

namespace {

using namespace written_once;

// Called again with the key of an action it has stored, the procedure answers that action and
// writes nothing, its item location included; another key is another action.
TEST_P(WrittenOnce, TheInsertProcedureWritesAnActionOnceUnderItsKey)
{
    const auto call = [&](const char* key) {
        RecordsetRead result = OpenRecordset(
            QStringLiteral("EXEC usp_Evd_Insert_Item_Action @Item_ID = %1, @Performed_By_Employee_ID = %2, "
                           "@Item_Action_Type_ID = %3, @Item_Action_Date_Time = '2026-04-03 14:05', "
                           "@Location_ID = %4, @Item_Action_Key = %5")
                .arg(items[0])
                .arg(employee)
                .arg(store)
                .arg(shelf)
                .arg(key ? SQLString(QString::fromLatin1(key)) : QStringLiteral("NULL")));
        const int identity = !result.failed() && result->recordCount() == 1 ? result->valueAt(0, 0).toInt() : 0;
        return identity;
    };
    const int first = call("7b0e5a52-1d1f-4c43-a0a1-4d0ab5e7d001");
    ASSERT_GT(first, 0);
    EXPECT_EQ(call("7b0e5a52-1d1f-4c43-a0a1-4d0ab5e7d001"), first);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Locations")), 1);
    const int second = call("7b0e5a52-1d1f-4c43-a0a1-4d0ab5e7d002");
    EXPECT_GT(second, first);
    // Calls without a key (older callers, rows typed by hand) are each an action of their own.
    EXPECT_GT(call(nullptr), second);
    EXPECT_GT(call(nullptr), second);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Locations")), 4);
    for (const PromptRecorder::Box& box : Prompts().boxes)
        ADD_FAILURE() << box.text.toStdString();
}

// A write key, once set, stays, for any client: on the server a clerk's own session (as psql opens
// one) is refused; on the embedded file so is any connection of the program.
TEST_P(WrittenOnce, AWriteKeyOnceSetStays)
{
    const int keyed = insert(QStringLiteral(
        "INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, Performed_By_Employee_ID, Item_Action_Date_Time, "
        "Item_Action_Key) VALUES (%1, %2, %3, '2026-04-03 14:05', '7b0e5a52-1d1f-4c43-a0a1-4d0ab5e7d003') "
        "RETURNING Item_Action_ID")
                                 .arg(items[0])
                                 .arg(note)
                                 .arg(employee));
    const int unkeyed = insert(
        QStringLiteral("INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, Performed_By_Employee_ID, "
                       "Item_Action_Date_Time) VALUES (%1, %2, %3, '2026-04-03 14:05') RETURNING Item_Action_ID")
            .arg(items[1])
            .arg(note)
            .arg(employee));
    ASSERT_GT(keyed, 0);
    ASSERT_GT(unkeyed, 0);
    std::function<QString(const QString&)> clerkWrites;
    std::unique_ptr<PsqlSession> psql;
    if (GetParam() == Engine::PostgreSQL) {
        const QString clerk = QStringLiteral("Keys_Clerk_%1").arg(QCoreApplication::applicationPid());
        m_database->createLogin(clerk, QStringLiteral("Clerk'3"));
        psql = std::make_unique<PsqlSession>(
            m_database->target().databaseName, clerk.toLower(), QStringLiteral("Clerk'3"));
        ASSERT_EQ(psql->failure(), QString());
        clerkWrites = [&psql](const QString& sql) { return psql->run(sql); };
    } else {
        clerkWrites = [](const QString& sql) {
            try {
                DBConnection()->executeStatement(sql);
                return QString();
            } catch (const AppError& error) {
                return error.description();
            }
        };
    }
    // The server refuses the clerk the column itself; the embedded file's trigger says why.
    const QString refusal = GetParam() == Engine::PostgreSQL
        ? QStringLiteral("permission denied for table item_actions")
        : QStringLiteral("The key of a stored item action cannot be changed: it is how a save whose answer was lost "
                         "finds its record.");
    for (const QString& change : { QStringLiteral("NULL"), QStringLiteral("'another key'") }) {
        EXPECT_TRUE(clerkWrites(QStringLiteral("UPDATE Item_Actions SET Item_Action_Key = %1 WHERE Item_Action_ID = %2")
                                    .arg(change)
                                    .arg(keyed))
                        .contains(refusal));
    }
    // Nor is a row written without a key (by hand, by an earlier release) given one: it is found by
    // its change log's entry, as every record is.
    EXPECT_TRUE(clerkWrites(QStringLiteral("UPDATE Item_Actions SET Item_Action_Key = "
                                           "'7b0e5a52-1d1f-4c43-a0a1-4d0ab5e7d004' WHERE Item_Action_ID = %1")
                                .arg(unkeyed))
                    .contains(refusal));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions WHERE Item_Action_Key = "
                                   "'7b0e5a52-1d1f-4c43-a0a1-4d0ab5e7d003'")),
        1);
    // The rest of the row is the clerk's to change.
    EXPECT_EQ(clerkWrites(QStringLiteral("UPDATE Item_Actions SET Item_Action_Description = 'Weighed' "
                                         "WHERE Item_Action_ID = %1")
                              .arg(keyed)),
        QString());
    for (const PromptRecorder::Box& box : Prompts().boxes)
        ADD_FAILURE() << box.text.toStdString();
}

// A record chosen in a picker and deleted by another user before the save (a new action, an edit
// of one): the save names the record, who deleted it and when, in place of the engine's words on a
// foreign key; nothing is written, and the error log keeps what the engine said.
TEST_P(WrittenOnce, ARecordChosenAndDeletedMeanwhileIsNamedWithWhoAndWhen)
{
    RegisterItemActionWindows();
    const int action = insert(
        QStringLiteral("INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, Performed_By_Employee_ID, "
                       "Item_Action_Date_Time) VALUES (%1, %2, %3, '2026-04-03 14:05') RETURNING Item_Action_ID")
            .arg(items[0])
            .arg(note)
            .arg(employee));
    for (const bool adding : { true, false }) {
        SCOPED_TRACE(adding ? "a new action" : "an edit");
        const int doomed = owner()
                               .executeStatement(QStringLiteral("INSERT INTO Employees (Payroll_Number) VALUES "
                                                                "('P-%1') RETURNING Employee_ID")
                                                     .arg(adding ? 7 : 8))
                               .valueAt(0, 0)
                               .toInt();
        DeclaredRecordWindow* window
            = adding ? openNew(QStringLiteral("frmItemAction")) : openEdit(QStringLiteral("frmItemAction"), action);
        ASSERT_NE(window, nullptr);
        if (adding) {
            window->field(QStringLiteral("zcbtItem"))->setValue(items[2]);
            window->field(QStringLiteral("zcbtAction"))->setValue(note);
            window->field(QStringLiteral("zdatDateTime"))->setValue(QDateTime(QDate(2026, 4, 3), QTime(14, 5)));
        }
        window->field(QStringLiteral("zcbtEmployee"))->setValue(doomed);
        window->info()->setDataChanged(true);
        const QString shown = window->field(QStringLiteral("zcbtEmployee"))->Text().trimmed();
        const int actions = count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions"));
        owner().executeStatement(QStringLiteral("DELETE FROM Employees WHERE Employee_ID = %1").arg(doomed));
        const QVariant deletedAt
            = owner()
                  .executeStatement(QStringLiteral("SELECT DB_Change_Time FROM DB_Change_Log WHERE DB_Table_Name = "
                                                   "'Employees' AND DB_PK = %1 AND DB_Operation = 'Delete'")
                                        .arg(doomed))
                  .valueAt(0, 0);
        ASSERT_FALSE(deletedAt.isNull());
        Prompts().clear();
        const QString said = save(window);
        EXPECT_EQ(said,
            QStringLiteral("Unable to Open Recordset\r\n\r\nEmployee <%1> was deleted by %2 on %3 since you chose it; "
                           "choose another. Nothing was saved.")
                .arg(shown, owner().loginName(), FormatDateTimeMinutesText(deletedAt)));
        EXPECT_EQ(EngineWordsIn(said), QString());
        EXPECT_EQ(Prompts().boxes.size(), 1u);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Actions")), actions);
        EXPECT_EQ(count(QStringLiteral("SELECT Performed_By_Employee_ID FROM Item_Actions WHERE Item_Action_ID = %1")
                            .arg(action)),
            employee);
        EXPECT_TRUE(window->info()->DataChanged());
        QFile log(ErrorLogFile());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll())
                        .contains(GetParam() == Engine::SQLite ? QStringLiteral("FOREIGN KEY constraint failed")
                                                               : QStringLiteral("violates foreign key constraint")));
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

// A grid's Delete whose records another user deleted while the clerk was asked: what is gone is
// told as deleted by that user, never as a failure of the connection, the call succeeds and the
// records still there are deleted. Rows: one record gone, two of three gone, none gone.
TEST_P(WrittenOnce, ADeleteOfRecordsAnotherUserDeletedIsToldSo)
{
    permitLogin({ QStringLiteral("Locations") });
    struct Cell {
        const char* name;
        int selected;
        int goneMeanwhile;
    };
    const Cell cells[] = { { "one record gone", 1, 1 }, { "two of three gone", 3, 2 }, { "none gone", 2, 0 } };
    for (int c = 0; c < 3; ++c) {
        const Cell& cell = cells[c];
        SCOPED_TRACE(cell.name);
        const QString prefix = QStringLiteral("Cage %1-").arg(c);
        QStringList ids;
        for (int i = 0; i < cell.selected; ++i)
            ids << QString::number(insert(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) VALUES "
                                                         "('%1%2', 'C%3%2') RETURNING Location_ID")
                                              .arg(prefix)
                                              .arg(i)
                                              .arg(c)));
        DeclaredSearchWindow* search = openSearch(QStringLiteral("frmLocations"));
        ASSERT_NE(search, nullptr);
        click(search, "btnPopulate");
        QTableView* view = search->grid()->listView();
        view->clearSelection();
        for (int row = 0; row < search->grid()->CountItems(); ++row) {
            if (view->model()->index(row, 0).data().toString().contains(prefix))
                view->selectionModel()->select(
                    view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        ASSERT_EQ(search->grid()->CountSelectedItems(), cell.selected);
        const QStringList gone = ids.mid(0, cell.goneMeanwhile);
        // Another user deletes them while the clerk is asked.
        Prompts().clear();
        Prompts().answer(MsgBox::Yes);
        Prompts().whileShown = [&](const PromptRecorder::Box&) {
            Prompts().whileShown = nullptr;
            if (!gone.isEmpty())
                owner().executeStatement(
                    QStringLiteral("DELETE FROM Locations WHERE Location_ID IN (%1)").arg(gone.join(QLatin1Char(','))));
        };
        EXPECT_TRUE(search->grid()->Act_Delete());
        Prompts().whileShown = nullptr;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE Location_ID IN (%1)")
                            .arg(ids.join(QLatin1Char(',')))),
            0);
        QStringList shown;
        for (const PromptRecorder::Box& box : Prompts().boxes)
            shown << box.text;
        ASSERT_FALSE(shown.isEmpty());
        shown.removeFirst(); // the question
        if (cell.goneMeanwhile == 0) {
            EXPECT_EQ(shown, QStringList());
        } else if (cell.selected == 1) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(
                QStringLiteral("Location <%1> no longer exists in the database: it was deleted by %2 on ")
                    .arg(prefix + QLatin1Char('0'), owner().loginName())))
                << shown[0].toStdString();
        } else {
            EXPECT_EQ(shown,
                QStringList { QStringLiteral(
                    "2 of the 3 Location Records no longer existed in the database: another user had deleted them.") });
        }
        EXPECT_EQ(EngineWordsIn(shown.join(QLatin1Char('\n'))), QString());
        UnloadWindow(search);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WrittenOnce, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(WrittenOnce);

// The bulk run over five items, with a fault at the third item's commit: its action is recognised
// as stored when it was, the run ends with one box, and a second Proceed writes only what is
// missing.
TEST_P(LostCommitAnswers, ABulkRunWritesEveryActionOnceWhateverBecameOfACommit)
{
    auto* window = qobject_cast<frmBarcodes*>(ShowFormByName(QStringLiteral("frmBarcodes")));
    ASSERT_NE(window, nullptr);
    const QString E = RecordCodeText(QLatin1Char('E'), employee);
    struct Fault {
        const char* name;
        std::function<void()> arm;
        QList<int> stored; // actions per item after the first run
        QStringList left; // the list after the first run
        QString message; // the first run's one box
        bool secondRun;
    };
    std::unique_ptr<QProcess> killer;
    const std::vector<Fault> faults = {
        { "the answer is lost and the server answers again",
            [&] { relay->loseCommitAnswerAfter("INSERT INTO Item_Actions", 3); }, { 1, 1, 1, 1, 1 }, { E },
            QStringLiteral("Done"), false },
        { "the answer is lost and the server stays away",
            [&] { relay->loseCommitAnswerAfter("INSERT INTO Item_Actions", 3, true); }, { 1, 1, 1, 0, 0 },
            { E, itemCode(2), itemCode(3), itemCode(4) },
            QStringLiteral("2 item actions were stored; 3 rows remain in the list for another Proceed: %1, %2, %3.\r\n"
                           "The database could not be reached. Proceed again once it can: no action is stored "
                           "twice.\r\n\r\n%1: the database could not be reached to find out whether its action was "
                           "stored.")
                .arg(itemCode(2), itemCode(3), itemCode(4)),
            true },
        { "the server ends the session during the commit", [&] { killer = endSessionDuringCommitOf(items[2]); },
            { 1, 1, 0, 1, 1 }, { E, itemCode(2) },
            QStringLiteral("4 item actions were stored; 1 row remains in the list for another Proceed: %1.\r\n\r\n"
                           "%1: the connection to the database was lost; its action was not stored.")
                .arg(itemCode(2)),
            true },
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        m_owner->executeStatement(QStringLiteral("DELETE FROM Item_Locations"));
        m_owner->executeStatement(QStringLiteral("DELETE FROM Item_Actions"));
        window->lvwBarcodes->clear();
        for (const QString& code : QStringList { E, itemCode(0), itemCode(1), itemCode(2), itemCode(3), itemCode(4) })
            (new QTreeWidgetItem(window->lvwBarcodes))->setText(frmBarcodes::BarcodeColumn, code);
        window->ResolveBarcodes();
        BulkItemAction bulk = countedNote(QTime(14, 5));
        Prompts().clear();
        fault.arm();
        window->ProcessAll(bulk);
        if (killer) {
            // The run paints its window between rows, which may have seen psql end already.
            const bool ended = WaitUntilEnded(*killer);
            EXPECT_TRUE(ended && killer->exitCode() == 0) << "psql ended no session";
        }
        killer.reset();
        releaseCommits();
        EXPECT_EQ(actionsPerItem(), fault.stored);
        QStringList left;
        for (int row = 0; row < window->lvwBarcodes->topLevelItemCount(); ++row)
            left << window->lvwBarcodes->topLevelItem(row)->text(frmBarcodes::BarcodeColumn);
        EXPECT_EQ(left, fault.left);
        ASSERT_EQ(Prompts().boxes.size(), 1u) << boxTexts().join(QStringLiteral("\n----\n")).toStdString();
        EXPECT_EQ(Prompts().boxes[0].text, fault.message);
        if (!fault.secondRun)
            continue;

        // The clerk proceeds again, at a later "Now": the row whose action was stored is done, not
        // written again with the new time.
        relay->setRefusing(false);
        bulk.ActionDateTime = QDateTime(QDate(2026, 4, 3), QTime(14, 12));
        Prompts().clear();
        window->ProcessAll(bulk);
        EXPECT_EQ(boxTexts(), QStringList { QStringLiteral("Done") });
        EXPECT_EQ(actionsPerItem(), (QList<int> { 1, 1, 1, 1, 1 })) << "no action is written twice";
    }
    EXPECT_EQ(relay->answersLost(), 2);
}

// A bulk run of 1,000 codes cut off midway: the 500th row's COMMIT answer is lost and the server
// stays away. Each row tells what became of it: the rows before stored (and gone from the list), the
// 500th in doubt, the rest not tried; the box counts them. Proceeding again once the server is
// back stores each item's action once, the one in doubt included.
TEST_P(LostCommitAnswers, ABulkRunCutOffMidwayTellsEachRowAndStoresNothingTwice)
{
    constexpr int total = 1000;
    constexpr int cut = 500;
    const int caseId = ownerCount(QStringLiteral("SELECT Case_ID FROM Items WHERE Item_ID = %1").arg(items[0]));
    QStringList codes { RecordCodeText(QLatin1Char('E'), employee) };
    QList<int> run;
    // Written by the owner directly, in one statement: the relay is for the clerk's run.
    m_owner->executeStatement(QStringLiteral("INSERT INTO Items (Case_ID, Item_Number) SELECT %1, 'BULK-' || n "
                                             "FROM generate_series(1, %2) n")
                                  .arg(caseId)
                                  .arg(total));
    const Recordset made = m_owner->executeStatement(QStringLiteral(
        "SELECT Item_ID FROM Items WHERE Item_Number LIKE 'BULK-%' ORDER BY CAST(substr(Item_Number, 6) AS integer)"));
    ASSERT_EQ(made.recordCount(), total);
    for (int i = 0; i < total; ++i) {
        run << made.valueAt(i, 0).toInt();
        codes << RecordCodeText(QLatin1Char('I'), run.back());
    }
    auto* window = qobject_cast<frmBarcodes*>(ShowFormByName(QStringLiteral("frmBarcodes")));
    ASSERT_NE(window, nullptr);
    for (const QString& code : codes)
        (new QTreeWidgetItem(window->lvwBarcodes))->setText(frmBarcodes::BarcodeColumn, code);
    window->ResolveBarcodes();
    BulkItemAction bulk = countedNote(QTime(14, 5));
    const QString actionsOfRun
        = QStringLiteral("SELECT COUNT(*) FROM Item_Actions a JOIN Items i ON i.Item_ID = a.Item_ID "
                         "WHERE i.Item_Number LIKE 'BULK-%' %1");
    relay->loseCommitAnswerAfter("INSERT INTO Item_Actions", cut, true);
    Prompts().clear();
    window->ProcessAll(bulk);
    relay->setRefusing(false);
    // The server stored the rows up to the cut, the one in doubt included.
    EXPECT_EQ(ownerCount(actionsOfRun.arg(QString())), cut);
    ASSERT_EQ(Prompts().boxes.size(), 1u) << boxTexts().join(QStringLiteral("\n----\n")).toStdString();
    const QString inDoubt = codes[cut];
    EXPECT_TRUE(Prompts().boxes[0].text.startsWith(
        QStringLiteral("%1 item actions were stored; %2 rows remain in the list for another Proceed: %3, ")
            .arg(cut - 1)
            .arg(total - cut + 1)
            .arg(inDoubt)))
        << Prompts().boxes[0].text.toStdString();
    EXPECT_TRUE(Prompts().boxes[0].text.contains(
        inDoubt + QStringLiteral(": the database could not be reached to find out whether its action was stored.")))
        << Prompts().boxes[0].text.toStdString();
    // The list keeps the performer and the rows from the cut on, each saying why.
    ASSERT_EQ(window->lvwBarcodes->topLevelItemCount(), total - cut + 2);
    const auto rowOf = [window](int index) { return window->lvwBarcodes->topLevelItem(index); };
    EXPECT_EQ(rowOf(1)->text(frmBarcodes::BarcodeColumn), inDoubt);
    EXPECT_EQ(rowOf(1)->text(frmBarcodes::ResultColumn),
        QStringLiteral("The database could not be reached to find out whether its action was stored"));
    for (int index = 2; index < window->lvwBarcodes->topLevelItemCount(); ++index) {
        EXPECT_EQ(rowOf(index)->text(frmBarcodes::BarcodeColumn), codes[cut + index - 1]);
        EXPECT_EQ(rowOf(index)->text(frmBarcodes::ResultColumn),
            QStringLiteral("Not tried: the database could not be reached"));
    }

    bulk.ActionDateTime = QDateTime(QDate(2026, 4, 3), QTime(14, 30));
    Prompts().clear();
    window->ProcessAll(bulk);
    EXPECT_EQ(boxTexts(), QStringList { QStringLiteral("Done") });
    EXPECT_EQ(ownerCount(actionsOfRun.arg(QString())), total) << "each item's action stored once";
    EXPECT_EQ(ownerCount(QStringLiteral("SELECT COUNT(*) FROM (SELECT a.Item_ID FROM Item_Actions a JOIN Items i ON "
                                        "i.Item_ID = a.Item_ID WHERE i.Item_Number LIKE 'BULK-%' GROUP BY a.Item_ID "
                                        "HAVING COUNT(*) > 1) twice")),
        0);
    // The action in doubt kept the time of the run that stored it.
    EXPECT_EQ(ownerCount(actionsOfRun.arg(QStringLiteral("AND a.Item_ID = %1 AND a.Item_Action_Date_Time = "
                                                         "'2026-04-03 14:05'")
                                              .arg(run[cut - 1]))),
        1);
}

// A single record saved in its window: its commit's answer is lost. When the server answers the
// look-up, the save succeeds once; when it stays away, the save says it could not find out, and
// the next save finds the record (writing onto it what was changed since) instead of a second one.
TEST_P(LostCommitAnswers, ARecordWindowsSaveIsWrittenOnceWhenItsAnswerIsLost)
{
    struct Window {
        Custody custody;
        const char* changedField; // changed before the second save, with its column
        const char* changedColumn;
        QVariant changedValue;
        bool serverAway;
    };
    const std::vector<Window> windows = {
        { actionWindow(), nullptr, nullptr, {}, false },
        { actionWindow(), "zmemDescription", "Item_Action_Description", QStringLiteral("Counted twice"), true },
        { transferWindow(), nullptr, nullptr, {}, false },
        { locationWindow(), nullptr, nullptr, {}, false },
        // Saved again unchanged: its unique item action must not clash with the record itself.
        { transferWindow(), nullptr, nullptr, {}, true },
        { locationWindow(), nullptr, nullptr, {}, true },
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(std::string(w.custody.window) + (w.serverAway ? ", the server stays away" : ""));
        const QString table = QString::fromLatin1(w.custody.table);
        m_owner->executeStatement(QStringLiteral("DELETE FROM %1 WHERE %2 > %3")
                                      .arg(table, QString::fromLatin1(w.custody.identity))
                                      .arg(table == QLatin1String("Item_Actions") ? stored : 0));
        DeclaredRecordWindow* window = openNew(QString::fromLatin1(w.custody.window));
        ASSERT_NE(window, nullptr);
        fill(w.custody, window);
        Prompts().clear();
        relay->loseCommitAnswerAfter(QByteArray("INSERT INTO ") + w.custody.table, 1, w.serverAway);
        const QString message = save(window);
        expectNoEngineWords();
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > %3")
                                 .arg(table, QString::fromLatin1(w.custody.identity))
                                 .arg(table == QLatin1String("Item_Actions") ? stored : 0);
        EXPECT_EQ(ownerCount(rows), 1) << "the lost answer's commit was made";
        if (w.serverAway) {
            EXPECT_TRUE(message.contains(QStringLiteral("Whether it was stored could not be found out; saving it again "
                                                        "stores it once")))
                << message.toStdString();
            EXPECT_EQ(window->info()->Mode(), FormMode::Add);
            relay->setRefusing(false);
            if (w.changedField)
                window->field(QString::fromLatin1(w.changedField))->setValue(w.changedValue);
            Prompts().clear();
            EXPECT_EQ(save(window), QString());
            EXPECT_EQ(ownerCount(rows), 1) << "the second save found the first one's record";
            // The window now edits that record: a later save is an edit of it, compared as one.
            if (w.changedField) {
                EXPECT_EQ(
                    ownerCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > %3 AND %4 = %5")
                                   .arg(table, QString::fromLatin1(w.custody.identity))
                                   .arg(stored)
                                   .arg(QString::fromLatin1(w.changedColumn), SQLString(w.changedValue.toString()))),
                    1);
                window->field(QString::fromLatin1(w.changedField))->setValue(QStringLiteral("Counted once more"));
                EXPECT_EQ(save(window), QString());
                EXPECT_EQ(ownerCount(rows), 1);
            }
        } else {
            EXPECT_EQ(message, QString()) << "the record was found stored: nothing to report";
        }
        EXPECT_EQ(window->info()->Mode(), FormMode::Edit);
        EXPECT_EQ(window->info()->zID()->Value(),
            ownerCount(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QString::fromLatin1(w.custody.identity), table)));
        UnloadWindow(window);
    }
    EXPECT_EQ(relay->answersLost(), 6);
}

// A clerk edits an item action; the server makes the update and its answer is lost. On the
// connection opened again the row holds exactly what the save wrote: the save is done, with no
// word of anybody's change, and every later save compares with the row as that save left it. When
// the server stays away, the next save finds the first one made (and writes what was changed
// since); a change made by someone else is still found and named.
TEST_P(LostCommitAnswers, AnEditWhoseAnswerIsLostIsTheClerksOwnSave)
{
    const int action = actionRow(items[0], note, QStringLiteral("Counted"));
    const auto description = [&] {
        return m_owner
            ->executeStatement(
                QStringLiteral("SELECT Item_Action_Description FROM Item_Actions WHERE Item_Action_ID = %1")
                    .arg(action))
            .valueAt(0, 0)
            .toString();
    };
    const auto describe = [](DeclaredRecordWindow* window, const QString& text) {
        window->field(QStringLiteral("zmemDescription"))->setValue(text);
        window->info()->setDataChanged(true);
    };
    for (const bool serverAway : { false, true }) {
        SCOPED_TRACE(serverAway ? "the server stays away until the next save" : "the server answers again");
        DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemAction"), action);
        ASSERT_NE(window, nullptr);
        describe(window, QStringLiteral("Counted again"));
        relay->loseCommitAnswerAfter("UPDATE Item_Actions", 1, serverAway);
        const QString first = save(window);
        expectNoEngineWords();
        EXPECT_EQ(description(), QStringLiteral("Counted again")) << "the lost answer's update was made";
        EXPECT_FALSE(first.contains(QStringLiteral("was changed"))) << first.toStdString();
        if (serverAway) {
            EXPECT_FALSE(first.isEmpty()) << "the save could not find out: it says so";
            EXPECT_TRUE(window->info()->DataChanged());
            relay->setRefusing(false);
            // Changed once more before the next save: that goes onto the row the first one made.
            describe(window, QStringLiteral("Counted again, twice"));
            EXPECT_EQ(save(window), QString());
            EXPECT_EQ(description(), QStringLiteral("Counted again, twice"));
        } else {
            EXPECT_EQ(first, QString());
        }
        EXPECT_FALSE(window->info()->DataChanged());
        describe(window, QStringLiteral("Counted a third time"));
        EXPECT_EQ(save(window), QString());
        EXPECT_EQ(description(), QStringLiteral("Counted a third time"));
        m_owner->executeStatement(
            QStringLiteral("UPDATE Item_Actions SET Item_Action_Description = 'Recounted' WHERE Item_Action_ID = %1")
                .arg(action));
        describe(window, QStringLiteral("Mine"));
        Prompts().answer(MsgBox::No);
        const QString changed = save(window);
        EXPECT_TRUE(changed.startsWith(
            QStringLiteral("Item Action <%1> was changed by %2 on ").arg(action).arg(m_owner->loginName())))
            << changed.toStdString();
        EXPECT_EQ(description(), QStringLiteral("Recounted"));
        window->info()->setDataChanged(false);
        UnloadWindow(window);
        m_owner->executeStatement(
            QStringLiteral("UPDATE Item_Actions SET Item_Action_Description = 'Counted' WHERE Item_Action_ID = %1")
                .arg(action));
    }
    EXPECT_EQ(relay->answersLost(), 2);
}

// A save whose answer was lost while the server stayed away, then a change by another user before
// the clerk saves again: the second save finds the clerk's own save stored, compares the row with
// what that save sent and reports the other user's change by name, writing nothing over it; with no
// other change it goes on as an edit of the stored row.
TEST_P(LostCommitAnswers, ANewRecordStoredInDoubtIsComparedWithWhatItsSaveSent)
{
    struct Case {
        const char* name;
        Custody custody;
        const char* otherColumn; // set by another user meanwhile (none: nobody else changes it)
        const char* otherField; // the window's field of that column
        int otherValue;
        const char* clerkField; // changed by the clerk before saving again, with its column
        const char* clerkColumn;
        int clerkValue;
        int answer; // to the Record Changed box
    };
    const std::vector<Case> cases = {
        // The fault found in use: the receiving employee, changed by both.
        { "both change the receiving employee", transferWindow(), "To_Employee_ID", "zcbtEmployee(1)", colleague,
            "zcbtEmployee(1)", "To_Employee_ID", courier, MsgBox::No },
        { "another user changes the performer, the clerk the item", actionWindow(), "Performed_By_Employee_ID",
            "zcbtEmployee", colleague, "zcbtItem", "Item_ID", items[3], MsgBox::No },
        { "another user moves the item, the clerk changes nothing", locationWindow(), "Location_ID", "zcbtLocation",
            bench, nullptr, nullptr, 0, MsgBox::Yes },
        { "nobody else: the clerk's change is saved", transferWindow(), nullptr, nullptr, 0, "zcbtEmployee(1)",
            "To_Employee_ID", courier, MsgBox::No },
        { "nobody else: the clerk moves it", locationWindow(), nullptr, nullptr, 0, "zcbtLocation", "Location_ID",
            bench, MsgBox::No },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.custody.window) + ", " + c.name);
        const QString table = QString::fromLatin1(c.custody.table);
        const QString identity = QString::fromLatin1(c.custody.identity);
        const QString mine
            = QStringLiteral("%1 > %2").arg(identity).arg(table == QLatin1String("Item_Actions") ? stored : 0);
        m_owner->executeStatement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, mine));
        DeclaredRecordWindow* window = openNew(QString::fromLatin1(c.custody.window));
        ASSERT_NE(window, nullptr);
        fill(c.custody, window);
        relay->loseCommitAnswerAfter(QByteArray("INSERT INTO ") + c.custody.table, 1, true);
        ASSERT_TRUE(save(window).contains(QStringLiteral("Whether it was stored could not be found out")));
        relay->setRefusing(false);
        const int record = ownerCount(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3").arg(identity, table, mine));
        ASSERT_GT(record, 0) << "the lost answer's commit was made";
        const auto column = [&](const char* name) {
            return ownerCount(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                  .arg(QString::fromLatin1(name), table, identity)
                                  .arg(record));
        };
        if (c.otherColumn)
            m_owner->executeStatement(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                                          .arg(table, QString::fromLatin1(c.otherColumn))
                                          .arg(c.otherValue)
                                          .arg(identity)
                                          .arg(record));
        if (c.clerkField)
            window->field(QString::fromLatin1(c.clerkField))->setValue(c.clerkValue);

        const PromptRecorder::Box box = saveAnswering(window, c.answer);
        expectNoEngineWords();
        EXPECT_EQ(ownerCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, mine)), 1);
        EXPECT_EQ(window->info()->Mode(), FormMode::Edit);
        EXPECT_EQ(window->info()->zID()->Value(), record);
        if (!c.otherColumn) {
            EXPECT_EQ(box.text, QString()) << "taken on as the clerk's own record";
            EXPECT_EQ(column(c.clerkColumn), c.clerkValue);
            // Edited from then on as the stored row: another change of the clerk's is saved.
            window->field(QString::fromLatin1(c.clerkField))
                ->setValue(c.clerkColumn == QLatin1String("Location_ID") ? shelf : employee);
            EXPECT_EQ(save(window), QString());
            EXPECT_EQ(column(c.clerkColumn), c.clerkColumn == QLatin1String("Location_ID") ? shelf : employee);
            UnloadWindow(window);
            continue;
        }
        const QString expected = QStringLiteral("%1 <%2> was stored, then changed by %3 on ")
                                     .arg(QString::fromLatin1(c.custody.caption))
                                     .arg(record)
                                     .arg(m_owner->loginName());
        EXPECT_TRUE(box.text.startsWith(expected)) << box.text.toStdString();
        EXPECT_EQ(box.text.contains(QStringLiteral(". The changes you made after that were not saved.")),
            c.clerkField != nullptr)
            << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\n\r\nReload it now?"))) << box.text.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("Record Changed"));
        EXPECT_EQ(column(c.otherColumn), c.otherValue) << "the other user's change stays";
        if (c.answer == MsgBox::Yes) {
            EXPECT_EQ(window->field(QString::fromLatin1(c.otherField))->Value().toInt(), c.otherValue) << "reloaded";
            EXPECT_FALSE(window->info()->DataChanged());
        } else if (c.clerkField) {
            // Saved once more without a reload, the change still goes nowhere.
            EXPECT_TRUE(
                saveAnswering(window, MsgBox::No).text.contains(QStringLiteral("Your changes were not saved.")));
            EXPECT_EQ(column(c.otherColumn), c.otherValue);
            if (QLatin1String(c.clerkColumn) != QLatin1String(c.otherColumn)) {
                EXPECT_NE(column(c.clerkColumn), c.clerkValue);
            }
        }
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
    EXPECT_EQ(relay->answersLost(), static_cast<int>(cases.size()));
}

// An edit whose answer was lost while the server stayed away: its box says the change may be
// stored and what saving again does. Another user then changes another column: saved again, the
// clerk's change is reported as stored and the other user's named; the row holds both.
TEST_P(LostCommitAnswers, AnEditStoredInDoubtIsReportedAsStored)
{
    const int action = actionRow(items[0], note, QStringLiteral("Counted"));
    const int moved = ownerCount(QStringLiteral("INSERT INTO Item_Transfers (Item_Action_ID, From_Location_ID, "
                                                "To_Location_ID, From_Employee_ID, To_Employee_ID) VALUES "
                                                "(%1, %2, %2, %3, %3) RETURNING Item_Transfer_ID")
                                     .arg(transferred)
                                     .arg(shelf)
                                     .arg(employee));
    struct Case {
        const char* window;
        const char* caption;
        const char* table;
        const char* identity;
        int record;
        const char* clerkField; // the clerk's change whose answer is lost
        const char* clerkColumn;
        QVariant clerkValue;
        const char* otherColumn; // another user's change meanwhile
        QString otherValue;
        const char* laterField; // changed by the clerk to the bench before saving again (none: nothing)
        const char* laterColumn;
        int answer;
    };
    const std::vector<Case> cases = {
        { "frmItemAction", "Item Action", "Item_Actions", "Item_Action_ID", action, "zmemDescription",
            "Item_Action_Description", QStringLiteral("Counted again"), "Performed_By_Employee_ID",
            QString::number(colleague), nullptr, nullptr, MsgBox::Yes },
        { "frmItemTransfer", "Item Transfer", "Item_Transfers", "Item_Transfer_ID", moved, "zcbtEmployee(1)",
            "To_Employee_ID", courier, "To_Location_ID", QString::number(bench), "zcbtLocation(0)", "From_Location_ID",
            MsgBox::No },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const QString table = QString::fromLatin1(c.table);
        const auto column = [&](const char* name) {
            return ownerText(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                 .arg(QString::fromLatin1(name), table, QString::fromLatin1(c.identity))
                                 .arg(c.record));
        };
        const QString laterBefore = c.laterColumn ? column(c.laterColumn) : QString();
        DeclaredRecordWindow* window = openEdit(QString::fromLatin1(c.window), c.record);
        ASSERT_NE(window, nullptr);
        window->field(QString::fromLatin1(c.clerkField))->setValue(c.clerkValue);
        window->info()->setDataChanged(true);
        relay->loseCommitAnswerAfter(QByteArray("UPDATE ") + c.table, 1, true);
        const QString first = save(window);
        expectNoEngineWords();
        EXPECT_TRUE(first.contains(QStringLiteral("\r\nWhether it was stored could not be found out; saving it again "
                                                  "stores it once, and never over another user's change.")))
            << first.toStdString();
        EXPECT_EQ(column(c.clerkColumn), c.clerkValue.toString()) << "the lost answer's update was made";
        relay->setRefusing(false);
        m_owner->executeStatement(
            QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                .arg(table, QString::fromLatin1(c.otherColumn), c.otherValue, QString::fromLatin1(c.identity))
                .arg(c.record));
        if (c.laterField)
            window->field(QString::fromLatin1(c.laterField))->setValue(bench);

        const PromptRecorder::Box box = saveAnswering(window, c.answer);
        expectNoEngineWords();
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("%1 <%2> was stored with your changes, then changed by %3 on ")
                                            .arg(QString::fromLatin1(c.caption))
                                            .arg(c.record)
                                            .arg(m_owner->loginName())))
            << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QStringLiteral("Your changes were not saved"))) << box.text.toStdString();
        EXPECT_EQ(box.text.contains(QStringLiteral(". The changes you made after that were not saved.\r\n")),
            c.laterField != nullptr)
            << box.text.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("Record Changed"));
        EXPECT_EQ(column(c.clerkColumn), c.clerkValue.toString());
        EXPECT_EQ(column(c.otherColumn), c.otherValue);
        if (c.laterField) {
            EXPECT_EQ(column(c.laterColumn), laterBefore) << "nothing written after the other user's change";
        }
        if (c.answer == MsgBox::Yes) {
            EXPECT_EQ(window->field(QStringLiteral("zcbtEmployee"))->Value().toInt(), colleague) << "reloaded";
            EXPECT_FALSE(window->info()->DataChanged());
        }
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
    EXPECT_EQ(relay->answersLost(), 2);
}

// The table of faults of a save, as a clerk through the relay. Rows: where the fault strikes (the
// commit's answer, lost with the server answering again at once or staying away until the clerk
// saves again). Columns: what another session does meanwhile (nothing, edits
// the column the clerk saved, edits another column, deletes the record). Save kinds: a new record
// written once by its key (an item action), a new record of a plain window (a location, a case),
// an edit. Each cell asserts the rows stored, the change log and the one box: no silent overwrite,
// no deleted record back, no stored change reported failed, no failure reported stored. (A lock
// held through the save, or ending while its box is up, whether it meets a check's read or the
// write, is LockedWindows' table, on both engines.)
TEST_P(LostCommitAnswers, EveryFaultOfASaveEndsAsItHappened)
{
    enum class Other { Nothing = 0, SameColumn = 1, OtherColumn = 2, Deletes = 3 };
    // A kind of save: its window, table and the columns another session changes.
    struct Kind {
        const char* name;
        const char* window;
        const char* table;
        const char* identity;
        const char* sameColumn; // the clerk's text column
        const char* otherColumn; // a column the clerk left alone, and the other's value for it
        QString otherValue;
        bool edit;
        bool keyed;
    };
    const Kind keyedNew { "keyed new", "frmItemAction", "Item_Actions", "Item_Action_ID", "Item_Action_Description",
        "Performed_By_Employee_ID", QString::number(colleague), false, true };
    const Kind location { "location", "frmLocation", "Locations", "Location_ID", "Location_Name", "Location_Code",
        QStringLiteral("'Owner code'"), false, false };
    const Kind caseKind { "case", "frmCase", "Cases", "Case_ID", "Case_Number", "Invoice_Number",
        QStringLiteral("'INV-9'"), false, false };
    const Kind edit { "edit", "frmItemAction", "Item_Actions", "Item_Action_ID", "Item_Action_Description",
        "Performed_By_Employee_ID", QString::number(colleague), true, false };
    struct Cell {
        const Kind* kind;
        bool serverAway;
        Other other;
        int rows; // of the record's kind after the last save, counted beyond those before
        const char* box; // the start of the last save's one box ("": none); %1 the record, %2 the other
        const char* title;
    };
    const char* storedThenChanged = "%3 <%4> was stored, then changed by %2 on ";
    const char* storedThenDeleted = "%3 <%1> was stored, then deleted by %2 on ";
    std::vector<Cell> cells;
    for (const Kind* kind : { &keyedNew, &location, &caseKind, &edit }) {
        cells.push_back({ kind, false, Other::Nothing, 1, "", "" });
        cells.push_back({ kind, true, Other::Nothing, 1, "", "" });
        if (kind->edit) {
            cells.push_back({ kind, true, Other::SameColumn, 1,
                "%3 <%1> was stored with your changes, then changed by %2 on ", "Record Changed" });
            cells.push_back({ kind, true, Other::OtherColumn, 1,
                "%3 <%1> was stored with your changes, then changed by %2 on ", "Record Changed" });
            cells.push_back({ kind, true, Other::Deletes, 0,
                "Unable to Open Recordset\r\n\r\n%3 <%1> no longer exists in the database.", "" });
            continue;
        }
        cells.push_back({ kind, true, Other::SameColumn, 1, storedThenChanged, "Record Changed" });
        cells.push_back({ kind, true, Other::OtherColumn, 1, storedThenChanged, "Record Changed" });
        cells.push_back({ kind, true, Other::Deletes, 0, storedThenDeleted, "Record Deleted" });
    }
    const int actionsBefore = ownerCount(QStringLiteral("SELECT MAX(Item_Action_ID) FROM Item_Actions"));
    const int casesBefore = ownerCount(QStringLiteral("SELECT MAX(Case_ID) FROM Cases"));
    int serial = 0;
    for (const Cell& cell : cells) {
        const Kind& kind = *cell.kind;
        static const char* const others[] = { "nothing", "the same column", "another column", "a deletion" };
        SCOPED_TRACE(
            QStringLiteral("%1; the answer lost%2; the other: %3")
                .arg(QString::fromLatin1(kind.name), cell.serverAway ? QStringLiteral(", server away") : QString(),
                    QString::fromLatin1(others[static_cast<int>(cell.other)]))
                .toStdString());
        const QString table = QString::fromLatin1(kind.table);
        const QString identity = QString::fromLatin1(kind.identity);
        const QString column = QString::fromLatin1(kind.sameColumn);
        const int floor = table == QLatin1String("Locations") ? bench
            : table == QLatin1String("Cases")                 ? casesBefore
                                                              : actionsBefore;
        m_owner->executeStatement(QStringLiteral("DELETE FROM %1 WHERE %2 > %3").arg(table, identity).arg(floor));
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > %3").arg(table, identity).arg(floor);
        const QString name = QStringLiteral("Cage %1").arg(++serial);
        const int logBefore
            = ownerCount(QStringLiteral("SELECT COALESCE(MAX(DB_Change_Log_ID), 0) FROM DB_Change_Log"));
        DeclaredRecordWindow* window = nullptr;
        if (kind.edit) {
            window = openEdit(QStringLiteral("frmItemAction"), actionRow(items[3], note, QStringLiteral("Counted")));
            ASSERT_NE(window, nullptr);
            window->field(QStringLiteral("zmemDescription"))->setValue(QStringLiteral("Counted again"));
            window->info()->setDataChanged(true);
        } else {
            window = openNew(QString::fromLatin1(kind.window));
            ASSERT_NE(window, nullptr);
            if (kind.keyed)
                fillAction(window);
            else
                fillNamed(window, table, name);
        }
        relay->loseCommitAnswerAfter(
            QByteArray(kind.edit ? "UPDATE " : "INSERT INTO ") + kind.table, 1, cell.serverAway);
        Prompts().clear();
        const QString first = save(window);
        expectNoEngineWords();
        const int record = ownerCount(QStringLiteral("SELECT MAX(%1) FROM %2").arg(identity, table));
        if (!cell.serverAway) {
            ASSERT_EQ(ownerCount(rows), 1) << "the lost answer's commit was made";
            EXPECT_EQ(first, QString()) << "found stored at once";
            EXPECT_EQ(Prompts().boxes.size(), 0u);
        } else {
            ASSERT_EQ(ownerCount(rows), 1) << "the lost answer's commit was made";
            EXPECT_EQ(Prompts().boxes.size(), 1u) << boxTexts().join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(first.endsWith(QStringLiteral("Whether it was stored could not be found out; saving it again "
                                                      "stores it once, and never over another user's change.")))
                << first.toStdString();
            relay->setRefusing(false);
            if (cell.other == Other::SameColumn)
                m_owner->executeStatement(QStringLiteral("UPDATE %1 SET %2 = 'Changed by the owner' WHERE %3 = %4")
                                              .arg(table, column, identity)
                                              .arg(record));
            else if (cell.other == Other::OtherColumn)
                m_owner->executeStatement(
                    QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                        .arg(table, QString::fromLatin1(kind.otherColumn), kind.otherValue, identity)
                        .arg(record));
            else if (cell.other == Other::Deletes)
                m_owner->executeStatement(
                    QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(table, identity).arg(record));
            const PromptRecorder::Box box = saveAnswering(window, MsgBox::No);
            expectNoEngineWords();
            EXPECT_EQ(Prompts().boxes.size(), cell.box[0] ? 1u : 0u)
                << boxTexts().join(QStringLiteral("\n")).toStdString();
            const QString caption = window->info()->FormCaption();
            const QString shownName = kind.keyed || kind.edit ? QString::number(record)
                : cell.other == Other::SameColumn             ? QStringLiteral("Changed by the owner")
                                                              : name;
            const QString expected = QString::fromUtf8(cell.box)
                                         .replace(QStringLiteral("%1"), QString::number(record))
                                         .replace(QStringLiteral("%2"), m_owner->loginName())
                                         .replace(QStringLiteral("%3"), caption)
                                         .replace(QStringLiteral("%4"), shownName);
            if (!expected.isEmpty()) {
                EXPECT_TRUE(box.text.startsWith(expected))
                    << box.text.toStdString() << "\nexpected " << expected.toStdString();
            }
            if (cell.title[0]) {
                EXPECT_EQ(box.title, QString::fromUtf8(cell.title));
            }
        }
        EXPECT_EQ(ownerCount(rows), cell.rows) << "no record doubled, none deleted brought back";
        // The change log holds one insert of the record at most: a deleted one is not stored again.
        if (!kind.edit) {
            EXPECT_EQ(ownerCount(QStringLiteral("SELECT COUNT(*) FROM DB_Change_Log WHERE DB_Table_Name = '%1' AND "
                                                "DB_Operation = 'Insert' AND DB_Change_Log_ID > %2")
                                     .arg(table)
                                     .arg(logBefore)),
                1);
        }
        const QString kept = cell.rows
            ? ownerText(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(column, table, identity).arg(record))
            : QString();
        if (cell.other == Other::SameColumn) {
            EXPECT_EQ(kept, QStringLiteral("Changed by the owner")) << "the other user's change is not written over";
        } else if (cell.rows) {
            EXPECT_EQ(kept,
                kind.edit        ? QStringLiteral("Counted again")
                    : kind.keyed ? QStringLiteral("Counted")
                                 : name)
                << "the clerk's change is stored";
        }
        if (cell.other == Other::OtherColumn) {
            QString otherValue = kind.otherValue;
            otherValue.remove(QLatin1Char('\''));
            EXPECT_EQ(ownerText(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                    .arg(QString::fromLatin1(kind.otherColumn), table, identity)
                                    .arg(record)),
                otherValue)
                << "the other user's change is not written over";
        }
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

// The faults that found a save taking another save's record for its own, in every kind of record
// window: a location, a case, a person, and an item action written under its key. Rows: what the
// fault takes (the INSERT itself, never reaching the server; the save's first statement, where the
// change log's mark was read before its write; the COMMIT, never reaching the server; the COMMIT's
// answer), with the server answering again at once or staying away until the clerk saves again;
// meanwhile the same clerk stores another record of the table in a second window. The first
// window's next save stores its own record once, or finds it stored, and never takes the second
// window's for its own; the change log holds one insert of each record; every box says what
// happened in the program's words.
TEST_P(LostCommitAnswers, ASaveInDoubtIsKnownByItsOwnToken)
{
    enum class Fault { StatementLost = 0, FirstStatementLost = 1, CommitLost = 2, CommitAnswerLost = 3 };
    struct Kind {
        const char* name;
        const char* window;
        const char* table;
        const char* identity;
        const char* nameColumn;
    };
    const Kind kinds[] = {
        { "location", "frmLocation", "Locations", "Location_ID", "Location_Name" },
        { "case", "frmCase", "Cases", "Case_ID", "Case_Number" },
        { "person", "frmPerson", "People", "Person_ID", "Last_Name" },
        { "keyed item action", "frmItemAction", "Item_Actions", "Item_Action_ID", "Item_Action_Description" },
    };
    struct Row {
        Fault fault;
        bool serverAway; // until the second window has stored its record
    };
    const Row rows[] = {
        // Nothing reached the server: the save runs once more on the connection opened again.
        { Fault::StatementLost, false },
        { Fault::FirstStatementLost, false },
        { Fault::StatementLost, true },
        { Fault::FirstStatementLost, true },
        { Fault::CommitLost, true },
        { Fault::CommitAnswerLost, true },
    };
    static const char* const faults[]
        = { "the INSERT lost", "the save's first statement lost", "the COMMIT lost", "the COMMIT's answer lost" };
    const QString notSaved = QStringLiteral("Unable to Open Recordset\r\n\r\nThe connection to the database was lost; "
                                            "nothing was saved. Save again once the database can be reached.");
    const QString inDoubt = QStringLiteral("Unable to Open Recordset\r\n\r\nThe connection to the database was lost as "
                                           "the save was committed.")
        + SavedOnceText();
    int serial = 0;
    for (const Kind& kind : kinds) {
        for (const Row& row : rows) {
            SCOPED_TRACE(
                QStringLiteral("%1; %2%3")
                    .arg(QString::fromLatin1(kind.name), QString::fromLatin1(faults[static_cast<int>(row.fault)]),
                        row.serverAway ? QStringLiteral(", the server away") : QString())
                    .toStdString());
            const QString table = QString::fromLatin1(kind.table);
            const QString identity = QString::fromLatin1(kind.identity);
            const int before = ownerCount(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(identity, table));
            const QString added
                = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > %3").arg(table, identity).arg(before);
            const int logBefore
                = ownerCount(QStringLiteral("SELECT COALESCE(MAX(DB_Change_Log_ID), 0) FROM DB_Change_Log"));
            const QString mine = QStringLiteral("C%1-A").arg(++serial);
            DeclaredRecordWindow* first = openNew(QString::fromLatin1(kind.window));
            ASSERT_NE(first, nullptr);
            fillNamed(first, table, mine);
            const QByteArray write = QByteArray("INSERT INTO ") + kind.table;
            switch (row.fault) {
            case Fault::StatementLost:
                relay->dropStatement(write, 1, row.serverAway);
                break;
            case Fault::FirstStatementLost:
                relay->dropStatement("SELECT set_config('bramblecot.save_token'", 1, row.serverAway);
                break;
            case Fault::CommitLost:
                relay->dropCommitAfter(write, 1, row.serverAway);
                break;
            case Fault::CommitAnswerLost:
                relay->loseCommitAnswerAfter(write, 1, row.serverAway);
                break;
            }
            Prompts().clear();
            const QString said = save(first);
            EXPECT_LE(Prompts().boxes.size(), 1u) << boxTexts().join(QStringLiteral("\n")).toStdString();
            expectNoEngineWords();
            if (!row.serverAway) {
                EXPECT_EQ(said, QString());
                EXPECT_EQ(ownerCount(added), 1);
            } else {
                const bool inDoubtNow = row.fault == Fault::CommitLost || row.fault == Fault::CommitAnswerLost;
                EXPECT_EQ(said, inDoubtNow ? inDoubt : notSaved);
                EXPECT_EQ(ownerCount(added), row.fault == Fault::CommitAnswerLost ? 1 : 0);
                EXPECT_EQ(first->info()->Mode(), FormMode::Add);
                relay->setRefusing(false);
                DeclaredRecordWindow* second = openNew(QString::fromLatin1(kind.window));
                ASSERT_NE(second, nullptr);
                fillNamed(second, table, QStringLiteral("C%1-B").arg(serial));
                EXPECT_EQ(save(second), QString());
                second->info()->setDataChanged(false);
                UnloadWindow(second);
                Prompts().clear();
                EXPECT_EQ(save(first), QString()) << "stored once, or found stored: nothing to report";
                expectNoEngineWords();
                EXPECT_EQ(ownerCount(added), 2);
            }
            // The window edits its own record; the change log holds one insert of each.
            EXPECT_EQ(first->info()->Mode(), FormMode::Edit);
            EXPECT_EQ(ownerText(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                    .arg(QString::fromLatin1(kind.nameColumn), table, identity)
                                    .arg(first->info()->zID()->Value())),
                mine)
                << "the window took on another save's record";
            EXPECT_EQ(ownerCount(QStringLiteral("SELECT COUNT(*) FROM DB_Change_Log WHERE DB_Table_Name = '%1' AND "
                                                "DB_Operation = 'Insert' AND DB_Change_Log_ID > %2")
                                     .arg(table)
                                     .arg(logBefore)),
                ownerCount(added));
            first->info()->setDataChanged(false);
            UnloadWindow(first);
        }
    }
    EXPECT_EQ(relay->statementsDropped(), 20);
    EXPECT_EQ(relay->answersLost(), 4);
}

// A write key, once set, stays: another clerk in psql cannot clear the key of an item action,
// transfer or item location whose save is in doubt. Should the schema owner change it all the same,
// the save in doubt still finds its record (the change log kept its insert under the save's token)
// and takes it on: it is neither stored a second time nor refused as a record that exists already.
TEST_P(LostCommitAnswers, AWriteKeyChangedMeanwhileNeverStoresTheRecordTwice)
{
    const QString other = QStringLiteral("Key_Clerk_%1").arg(QCoreApplication::applicationPid());
    m_database->createLogin(other, QStringLiteral("Clerk'2"));
    const PsqlSession psql(m_database->target().databaseName, other.toLower(), QStringLiteral("Clerk'2"));
    ASSERT_EQ(psql.failure(), QString());
    const struct {
        Custody custody;
        const char* keyColumn;
    } windows[] = {
        { actionWindow(), "Item_Action_Key" },
        { transferWindow(), "Item_Transfer_Key" },
        { locationWindow(), "Item_Location_Key" },
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.custody.window);
        const QString table = QString::fromLatin1(w.custody.table);
        const QString identity = QString::fromLatin1(w.custody.identity);
        const QString key = QString::fromLatin1(w.keyColumn);
        const int floor = table == QLatin1String("Item_Actions") ? stored : 0;
        m_owner->executeStatement(QStringLiteral("DELETE FROM %1 WHERE %2 > %3").arg(table, identity).arg(floor));
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > %3").arg(table, identity).arg(floor);
        DeclaredRecordWindow* window = openNew(QString::fromLatin1(w.custody.window));
        ASSERT_NE(window, nullptr);
        fill(w.custody, window);
        relay->loseCommitAnswerAfter(QByteArray("INSERT INTO ") + w.custody.table, 1, true);
        ASSERT_TRUE(save(window).endsWith(SavedOnceText()));
        relay->setRefusing(false);
        const int record = ownerCount(QStringLiteral("SELECT MAX(%1) FROM %2").arg(identity, table));
        ASSERT_EQ(ownerCount(rows), 1);
        const QString keyOf = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(key, table, identity).arg(record);
        const QString written = ownerText(keyOf);
        ASSERT_FALSE(written.isEmpty());
        for (const QString& change : { QStringLiteral("NULL"), QStringLiteral("'another key'") }) {
            const QString refused = psql.run(
                QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5").arg(table, key, change, identity).arg(record));
            // The clerk holds no right to the column at all.
            EXPECT_TRUE(refused.contains(QStringLiteral("permission denied for table ") + table.toLower()))
                << refused.toStdString();
        }
        EXPECT_EQ(ownerText(keyOf), written) << "a clerk changed the key";
        m_owner->executeStatement(
            QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = %4").arg(table, key, identity).arg(record));

        Prompts().clear();
        EXPECT_EQ(save(window), QString()) << "taken on as the record that save stored";
        EXPECT_EQ(ownerCount(rows), 1) << "stored twice";
        EXPECT_EQ(window->info()->Mode(), FormMode::Edit);
        EXPECT_EQ(window->info()->zID()->Value(), record);
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }
}

// Two windows of one record, the same clerk: a new record's save is in doubt while the server
// stays away (its COMMIT was made); the clerk finds the record in the list once the server is back
// and opens it in a second window (the first still adds it), changes it there and saves. The first
// window's next save takes the record on as its own save's, says it was stored and then changed by
// the clerk, and writes nothing over the second window's change.
TEST_P(LostCommitAnswers, TwoWindowsOfOneRecordAreToldApart)
{
    const struct {
        const char* name;
        const char* window;
        const char* table;
        const char* identity;
        const char* field; // changed in the second window, with its column
        const char* column;
    } kinds[] = {
        { "location", "frmLocation", "Locations", "Location_ID", "ztxtCode", "Location_Code" },
        { "keyed item action", "frmItemAction", "Item_Actions", "Item_Action_ID", "zmemDescription",
            "Item_Action_Description" },
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString table = QString::fromLatin1(kind.table);
        const QString identity = QString::fromLatin1(kind.identity);
        DeclaredRecordWindow* first = openNew(QString::fromLatin1(kind.window));
        ASSERT_NE(first, nullptr);
        fillNamed(first, table, QStringLiteral("Twin"));
        relay->loseCommitAnswerAfter(QByteArray("INSERT INTO ") + kind.table, 1, true);
        EXPECT_TRUE(save(first).endsWith(SavedOnceText()));
        relay->setRefusing(false);
        const int record = ownerCount(QStringLiteral("SELECT MAX(%1) FROM %2").arg(identity, table));
        const QString column = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                   .arg(QString::fromLatin1(kind.column), table, identity)
                                   .arg(record);
        DeclaredRecordWindow* second = openEdit(QString::fromLatin1(kind.window), record);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second, first);
        second->field(QString::fromLatin1(kind.field))->setValue(QStringLiteral("Second"));
        second->info()->setDataChanged(true);
        EXPECT_EQ(saveAnswering(second, MsgBox::No).text, QString());
        EXPECT_EQ(ownerText(column), QStringLiteral("Second"));

        const PromptRecorder::Box box = saveAnswering(first, MsgBox::No);
        expectNoEngineWords();
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("%1 <").arg(first->info()->FormCaption())))
            << box.text.toStdString();
        EXPECT_TRUE(
            box.text.contains(QStringLiteral("> was stored, then changed by %1 on ").arg(DBConnection()->loginName())))
            << box.text.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("Record Changed"));
        EXPECT_EQ(first->info()->zID()->Value(), record);
        EXPECT_EQ(ownerText(column), QStringLiteral("Second")) << "written over the second window";
        EXPECT_EQ(
            ownerCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 >= %3").arg(table, identity).arg(record)), 1);
        for (DeclaredRecordWindow* window : { first, second }) {
            window->info()->setDataChanged(false);
            UnloadWindow(window);
        }
        m_owner->executeStatement(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(table, identity).arg(record));
    }
}

// The in-doubt box's OK pressed twice: the second press saves again while the server is still
// away, and is told the same, storing nothing more. The clerk then closes the window and answers
// the question to save: the record is found stored (or, its COMMIT lost, stored now) once. Closed
// without saving, a COMMIT that was lost leaves nothing stored, and nothing is written.
TEST_P(LostCommitAnswers, ASaveInDoubtSavedTwiceOrClosedIsStoredOnce)
{
    const QString inDoubt = QStringLiteral("Unable to Open Recordset\r\n\r\nThe connection to the database was lost as "
                                           "the save was committed.")
        + SavedOnceText();
    const struct {
        const char* name;
        bool committed;
        int answer; // to the question whether to save as the window closes
        int rows;
    } closings[] = {
        { "the COMMIT's answer lost, closed saving", true, MsgBox::Yes, 1 },
        { "the COMMIT lost, closed saving", false, MsgBox::Yes, 1 },
        { "the COMMIT lost, closed without saving", false, MsgBox::No, 0 },
    };
    int serial = 0;
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.name);
        m_owner->executeStatement(QStringLiteral("DELETE FROM Locations WHERE Location_ID > %1").arg(bench));
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM Locations WHERE Location_ID > %1").arg(bench);
        DeclaredRecordWindow* window = openNew(QStringLiteral("frmLocation"));
        ASSERT_NE(window, nullptr);
        fillNamed(window, QStringLiteral("Locations"), QStringLiteral("Closed %1").arg(++serial));
        if (closing.committed)
            relay->loseCommitAnswerAfter("INSERT INTO Locations", 1, true);
        else
            relay->dropCommitAfter("INSERT INTO Locations", 1, true);
        EXPECT_EQ(save(window), inDoubt);
        EXPECT_EQ(save(window), inDoubt) << "saved again while the server is away";
        EXPECT_EQ(ownerCount(rows), closing.committed ? 1 : 0);
        relay->setRefusing(false);
        Prompts().clear();
        Prompts().answer(closing.answer);
        UnloadWindow(window);
        QCoreApplication::processEvents();
        EXPECT_EQ(loaded<DeclaredRecordWindow>("frmLocation"), nullptr) << "the window stayed open";
        ASSERT_EQ(Prompts().boxes.size(), 1u) << boxTexts().join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(ownerCount(rows), closing.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, LostCommitAnswers, ::testing::Values(Engine::PostgreSQL), EngineTestName);

// The same as a clerk through the relay, on a cluster of the test's own: the server stopped as an
// administrator's "pg_ctl -m immediate" stops it, just as the save's statement reaches it.
class ServerStops : public LostCommitAnswers {
protected:
    void SetUp() override
    {
        if (!RequireEngine(Engine::PostgreSQL))
            GTEST_SKIP() << "no PostgreSQL cluster is running";
        cluster.emplace();
        ASSERT_EQ(cluster->failure(), QString());
        LostCommitAnswers::SetUp();
    }
    void TearDown() override
    {
        LostCommitAnswers::TearDown();
        cluster.reset();
    }

    std::optional<OwnCluster> cluster;
};

// The server stops as the save's INSERT, or its COMMIT, reaches it; it is started again once the
// clerk has been told, and the same clerk stores another record of the table in a second window
// before saving the first again. The first window stores its own record once, never takes the
// second's, and no box names the server, its address or the client library's words.
TEST_P(ServerStops, ASaveWhoseServerStoppedStoresItsOwnRecordOnce)
{
    const QString notSaved = QStringLiteral("Unable to Open Recordset\r\n\r\nThe connection to the database was lost; "
                                            "nothing was saved. Save again once the database can be reached.");
    const QString inDoubt = QStringLiteral("Unable to Open Recordset\r\n\r\nThe connection to the database was lost as "
                                           "the save was committed.")
        + SavedOnceText();
    const struct {
        const char* window;
        const char* table;
        const char* identity;
        const char* nameColumn;
    } kinds[] = {
        { "frmLocation", "Locations", "Location_ID", "Location_Name" },
        { "frmItemAction", "Item_Actions", "Item_Action_ID", "Item_Action_Description" },
    };
    int serial = 0;
    for (const auto& kind : kinds) {
        for (const bool atCommit : { false, true }) {
            SCOPED_TRACE(std::string(kind.window) + (atCommit ? ", stopped at the COMMIT" : ", stopped at the INSERT"));
            const QString table = QString::fromLatin1(kind.table);
            const QString identity = QString::fromLatin1(kind.identity);
            const int before = ownerCount(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(identity, table));
            const QString added
                = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > %3").arg(table, identity).arg(before);
            const QString mine = QStringLiteral("S%1-A").arg(++serial);
            DeclaredRecordWindow* first = openNew(QString::fromLatin1(kind.window));
            ASSERT_NE(first, nullptr);
            fillNamed(first, table, mine);
            // The owner's connection goes with the server; it is opened again after.
            m_owner.reset();
            QString stopped = QStringLiteral("not stopped");
            const auto stop = [&] { stopped = cluster->stopImmediately(); };
            if (atCommit)
                relay->dropCommitAfter(QByteArray("INSERT INTO ") + kind.table, 1, false, stop);
            else
                relay->dropStatement(QByteArray("INSERT INTO ") + kind.table, 1, false, stop);
            Prompts().clear();
            EXPECT_EQ(save(first), atCommit ? inDoubt : notSaved);
            ASSERT_EQ(stopped, QString());
            expectNoEngineWords();
            ASSERT_EQ(cluster->start(), QString());
            m_owner = m_database->connect();
            EXPECT_EQ(ownerCount(added), 0);
            DeclaredRecordWindow* second = openNew(QString::fromLatin1(kind.window));
            ASSERT_NE(second, nullptr);
            fillNamed(second, table, QStringLiteral("S%1-B").arg(serial));
            EXPECT_EQ(save(second), QString());
            second->info()->setDataChanged(false);
            UnloadWindow(second);
            Prompts().clear();
            EXPECT_EQ(save(first), QString());
            expectNoEngineWords();
            EXPECT_EQ(ownerCount(added), 2);
            EXPECT_EQ(ownerText(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                    .arg(QString::fromLatin1(kind.nameColumn), table, identity)
                                    .arg(first->info()->zID()->Value())),
                mine);
            first->info()->setDataChanged(false);
            UnloadWindow(first);
        }
    }
}

// A picker over the room's items looked up while the server is stopped says so in the program's
// words; the server's address, its port and the client library's account go to the error log.
TEST_P(ServerStops, APickerWhoseServerStoppedSaysSoInTheProgramsWords)
{
    DeclaredRecordWindow* window = openNew(QStringLiteral("frmItemAction"));
    ASSERT_NE(window, nullptr);
    m_owner.reset();
    ASSERT_EQ(cluster->stopImmediately(), QString());
    Prompts().clear();
    type(window->field(QStringLiteral("zcbtItem")), QStringLiteral("IN-3"));
    ASSERT_FALSE(Prompts().boxes.empty());
    expectNoEngineWords();
    EXPECT_TRUE(boxTexts().join(QLatin1Char('\n')).contains(QStringLiteral("The connection to the database was lost")))
        << boxTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(cluster->start(), QString());
    m_owner = m_database->connect();
    Prompts().clear();
    type(window->field(QStringLiteral("zcbtItem")), QStringLiteral("IN-3"));
    EXPECT_EQ(window->field(QStringLiteral("zcbtItem"))->Value().toInt(), items[2]);
    window->info()->setDataChanged(false);
    UnloadWindow(window);
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ServerStops, ::testing::Values(Engine::PostgreSQL), EngineTestName);

} // namespace
