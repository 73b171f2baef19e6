#pragma once

// The custody records written once and the faults of a save: the rows an item action needs, and a
// program working as a clerk through a relay that loses, cuts or silences what goes to the server.

#include "../reference_tables/ReferenceFixture.h"

#include "cases/CaseWindows.h"
#include "cases/PeopleWindows.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/DatabaseList.h"
#include "core/ErrorReport.h"
#include "core/RecordCodes.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "core/TextUtilities.h"
#include "custody/BarcodeWindows.h"
#include "custody/CustodyWindows.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"
#include "support/CaseRows.h"
#include "support/EngineWords.h"
#include "support/ExternalTools.h"
#include "support/LostAnswerRelay.h"
#include "support/OwnCluster.h"
#include "support/PromptRecorder.h"
#include "support/ServerSessions.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace written_once {

class WrittenOnce : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        RegisterPeopleForms();
        RegisterCaseWindows();
        RegisterCustodyWindows();
        classes = InsertCaseClasses();
        employee = classes.employee;
        const int caseId = InsertCase(classes, QStringLiteral("CN-1"));
        for (int i = 1; i <= 5; ++i)
            items.push_back(InsertItem(caseId, QStringLiteral("IN-%1").arg(i)));
        shelf = insert(QStringLiteral(
            "INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Shelf', 'S') RETURNING Location_ID"));
        store = actionType("Store", "Item_Locations");
        transfer = actionType("Transfer", "Item_Transfers");
        note = actionType("Note", nullptr);
        Prompts().clear();
    }

    // A type whose details are kept in the named table (none: no details).
    int actionType(const char* name, const char* detailTable)
    {
        return insert(
            QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, "
                           "Item_Action_Type_Code, Item_Action_Time_ID, Related_DB_Table_ID) "
                           "SELECT %1, %1, %1, (SELECT MIN(Item_Action_Time_ID) FROM Item_Action_Times), "
                           "(SELECT DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = %2) RETURNING Item_Action_Type_ID")
                .arg(SQLString(QString::fromLatin1(name)),
                    detailTable ? SQLString(QString::fromLatin1(detailTable)) : QStringLiteral("NULL")));
    }

    CaseClasses classes;
    int employee = 0;
    std::vector<int> items;
    int shelf = 0;
    int store = 0;
    int transfer = 0;
    int note = 0;
};

// The program works as a clerk through the relay; the rows are counted on a connection of the
// owner's own, which no fault touches.
class LostCommitAnswers : public WrittenOnce {
protected:
    void SetUp() override
    {
        WrittenOnce::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        m_owner = m_database->connect();
        const QString clerk = QStringLiteral("Once_Clerk_%1").arg(QCoreApplication::applicationPid());
        m_database->createLogin(clerk, QStringLiteral("Clerk'1"));
        // The clerk's location pickers read this view. Its grant to users comes with the schema
        // upgrade's view grants (a change of its own); given here too, this test does not hang on it.
        m_owner->executeStatement(
            QStringLiteral("GRANT SELECT ON Full_Name_Locations TO %1_users").arg(m_database->target().databaseName));
        relay = std::make_unique<LostAnswerRelay>(qEnvironmentVariable("PGPORT").toInt());
        DBList()[0].Server = relay->server();
        ASSERT_EQ(OpenConnection(1, false, clerk, QStringLiteral("Clerk'1")), QString());
        colleague
            = ownerCount(QStringLiteral("INSERT INTO Employees (Payroll_Number) VALUES ('P-2') RETURNING Employee_ID"));
        courier
            = ownerCount(QStringLiteral("INSERT INTO Employees (Payroll_Number) VALUES ('P-3') RETURNING Employee_ID"));
        bench = ownerCount(QStringLiteral(
            "INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Bench', 'B') RETURNING Location_ID"));
        // The actions a transfer and an item location are saved for in their windows.
        transferred = actionRow(items[0], transfer);
        stored = actionRow(items[1], store);
        Prompts().clear();
    }
    void TearDown() override
    {
        // The program's connection goes before the relay it runs through.
        m_owner.reset();
        ReferenceTest::TearDown();
        relay.reset();
    }

    int ownerCount(const QString& sql) { return m_owner->executeStatement(sql).valueAt(0, 0).toInt(); }
    // An action of the item stored before the clerk's part, by the owner.
    int actionRow(int item, int type, const QString& description = QString())
    {
        return ownerCount(QStringLiteral("INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, "
                                         "Performed_By_Employee_ID, Item_Action_Date_Time, Item_Action_Description) "
                                         "VALUES (%1, %2, %3, '2026-04-03 09:00', %4) RETURNING Item_Action_ID")
                              .arg(item)
                              .arg(type)
                              .arg(employee)
                              .arg(description.isEmpty() ? QStringLiteral("NULL") : SQLString(description)));
    }
    QString ownerText(const QString& sql) { return m_owner->executeStatement(sql).valueAt(0, 0).toString(); }

    // Saves through the controller as the Save button does, answering the box (if one comes) so.
    PromptRecorder::Box saveAnswering(DeclaredRecordWindow* window, int answer)
    {
        Prompts().clear();
        Prompts().answer(answer);
        window->info()->SaveData(true);
        QCoreApplication::processEvents();
        return Prompts().boxes.empty() ? PromptRecorder::Box() : Prompts().boxes.back();
    }

    void fillAction(DeclaredRecordWindow* window)
    {
        window->field(QStringLiteral("zcbtItem"))->setValue(items[2]);
        window->field(QStringLiteral("zcbtAction"))->setValue(note);
        window->field(QStringLiteral("zcbtEmployee"))->setValue(employee);
        window->field(QStringLiteral("zdatDateTime"))->setValue(QDateTime(QDate(2026, 4, 3), QTime(14, 5)));
        window->field(QStringLiteral("zmemDescription"))->setValue(QStringLiteral("Counted"));
    }
    void fillTransfer(DeclaredRecordWindow* window)
    {
        window->field(QStringLiteral("zcbtItemAction"))->setValue(transferred);
        window->field(QStringLiteral("zcbtLocation(0)"))->setValue(shelf);
        window->field(QStringLiteral("zcbtLocation(1)"))->setValue(shelf);
        window->field(QStringLiteral("zcbtEmployee(0)"))->setValue(employee);
        window->field(QStringLiteral("zcbtEmployee(1)"))->setValue(employee);
    }
    void fillLocation(DeclaredRecordWindow* window)
    {
        window->field(QStringLiteral("zcbtItemAction"))->setValue(stored);
        window->field(QStringLiteral("zcbtLocation"))->setValue(shelf);
    }

    // The bulk run's note "Counted" at the time given, performed by the employee whose code is in
    // the list.
    BulkItemAction countedNote(const QTime& at) const
    {
        BulkItemAction bulk;
        bulk.ActionTypeID = note;
        bulk.UseBarcode = true;
        bulk.PerformedByEmployeeID = -1;
        bulk.ActionDateTime = QDateTime(QDate(2026, 4, 3), at);
        bulk.ActionDescription = QStringLiteral("Counted");
        return bulk;
    }

    // A new record of the window's table named so (its name, case number, last name, or an
    // action's description), filled as a clerk fills it.
    void fillNamed(DeclaredRecordWindow* window, const QString& table, const QString& name)
    {
        if (table == QLatin1String("Item_Actions")) {
            fillAction(window);
            window->field(QStringLiteral("zmemDescription"))->setValue(name);
        } else if (table == QLatin1String("Locations")) {
            type(window->field(QStringLiteral("ztxtName")), name);
            type(window->field(QStringLiteral("ztxtCode")), name);
        } else if (table == QLatin1String("People")) {
            type(window->field(QStringLiteral("ztxtName(0)")), QStringLiteral("Ann"));
            type(window->field(QStringLiteral("ztxtName(2)")), name);
        } else {
            window->field(QStringLiteral("zdatCaseDateTime"))->setValue(QDateTime(QDate(2026, 4, 3), QTime(9, 0)));
            type(window->field(QStringLiteral("ztxtCaseNumber")), name);
            window->field(QStringLiteral("zcbtCrimeClass"))->setValue(classes.crime);
            window->field(QStringLiteral("zcbtFelonyClass"))->setValue(classes.felony);
            window->field(QStringLiteral("zcbtPropertyCategory"))->setValue(classes.category);
            window->field(QStringLiteral("zcbtSubmittingEmployee"))->setValue(employee);
        }
    }
    // Every box shown since the last clear speaks the program's words alone.
    void expectNoEngineWords() const
    {
        for (const PromptRecorder::Box& box : Prompts().boxes)
            EXPECT_EQ(EngineWordsIn(box.text), QString()) << box.text.toStdString();
    }

    // A window of the custody records written once, and the record's table.
    struct Custody {
        const char* window;
        const char* caption;
        const char* table;
        const char* identity;
        void (LostCommitAnswers::*fill)(DeclaredRecordWindow*);
    };
    void fill(const Custody& custody, DeclaredRecordWindow* window) { (this->*custody.fill)(window); }
    Custody actionWindow() const
    {
        return { "frmItemAction", "Item Action", "Item_Actions", "Item_Action_ID", &LostCommitAnswers::fillAction };
    }
    Custody transferWindow() const
    {
        return { "frmItemTransfer", "Item Transfer", "Item_Transfers", "Item_Transfer_ID",
            &LostCommitAnswers::fillTransfer };
    }
    Custody locationWindow() const
    {
        return { "frmItemLocation", "Item Location", "Item_Locations", "Item_Location_ID",
            &LostCommitAnswers::fillLocation };
    }

    // How many actions each item has, in item order.
    QList<int> actionsPerItem()
    {
        QList<int> counts;
        for (int item : items)
            counts << ownerCount(QStringLiteral("SELECT COUNT(*) FROM Item_Actions WHERE Item_ID = %1").arg(item));
        return counts;
    }
    QString itemCode(int index) const { return RecordCodeText(QLatin1Char('I'), items[static_cast<size_t>(index)]); }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const PromptRecorder::Box& box : Prompts().boxes)
            texts << box.text;
        return texts;
    }

    // Makes the server end the clerk's session while it commits the action of the item: a
    // deferred trigger holds that commit on a lock of the owner's, and psql, as soon as the
    // session waits there, terminates it.
    std::unique_ptr<QProcess> endSessionDuringCommitOf(int item)
    {
        m_owner->executeStatement(QStringLiteral(
            "CREATE FUNCTION test_hold_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.Item_ID = %1 THEN PERFORM pg_advisory_lock_shared(4242); END IF; RETURN NULL; END $$")
                                      .arg(item));
        m_owner->executeStatement(QStringLiteral(
            "CREATE CONSTRAINT TRIGGER test_hold_commit AFTER INSERT ON Item_Actions DEFERRABLE INITIALLY DEFERRED "
            "FOR EACH ROW EXECUTE FUNCTION test_hold_commit()"));
        m_owner->executeStatement(QStringLiteral("SELECT pg_advisory_lock(4242)"));
        auto killer = std::make_unique<QProcess>();
        const QString query = QStringLiteral(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
            "AND wait_event_type = 'Lock' AND wait_event = 'advisory'");
        killer->start(QStringLiteral("bash"),
            { QStringLiteral("-c"),
                QStringLiteral("until [ $SECONDS -ge %3 ]; do psql -d %1 -tAc \"%2\" | grep -q t && exit 0; "
                               "sleep 0.05; done; exit 1")
                    .arg(m_database->target().databaseName, query)
                    .arg(kWaitCeilingMs / 1000) });
        EXPECT_TRUE(killer->waitForStarted(kWaitCeilingMs));
        return killer;
    }
    void releaseCommits()
    {
        m_owner->executeStatement(QStringLiteral("DROP TRIGGER IF EXISTS test_hold_commit ON Item_Actions"));
        m_owner->executeStatement(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    }

    int colleague = 0;
    int courier = 0;
    int bench = 0;
    int transferred = 0;
    int stored = 0;
    std::unique_ptr<LostAnswerRelay> relay;
    std::unique_ptr<DatabaseConnection> m_owner;
};

} // namespace written_once
