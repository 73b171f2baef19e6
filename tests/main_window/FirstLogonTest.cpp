// A clerk's first log-on through the program's start: a log-in made as the administrator makes
// one (PostgreSQL: --add-user; SQLite: --create-login) has a user row without names, so the start
// opens the clerk's own options; the clerk saves them, and the next start opens nothing. Every
// log-on is such a start: after a log-off, and on switching to another database.

#include "administration/AdministrationWindows.h"
#include "core/AppInfo.h"
#include "core/Database.h"
#include "core/DatabaseList.h"
#include "core/LoginAdministration.h"
#include "core/RegistrySettings.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "form_framework/WindowList.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zInfo.h"
#include "form_framework/zText.h"
#include "list_controls/ListProcedures.h"
#include "main_window/MainStartup.h"
#include "main_window/frmLogon.h"
#include "main_window/frmMain.h"
#include "support/PromptRecorder.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kPassword = QStringLiteral("Clerk1");

class FirstLogon : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (!RequireEngine(GetParam()))
            GTEST_SKIP() << "no PostgreSQL cluster is running";
        Prompts().clear();
        Terminations() = {};
        m_savedPath = GetMainPath();
        SetMainPath(m_folder.path());
        QDir(m_folder.path()).mkpath(QStringLiteral("Errors"));
        QDir(m_folder.path()).mkpath(QStringLiteral("Data"));
        QFile menu(m_folder.filePath(QStringLiteral("menu.txt")));
        ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
        menu.write("Cases, _Cases\n");
        menu.close();
        RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("LastUser"), QString());
        RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("DBOnServer"), QString());
        RegisterListControlProcedures();
        RegisterAdministrationTableForms();

        m_database = std::make_unique<TestDatabase>(GetParam());
        m_owner = m_database->connect();
        QString server = QStringLiteral("(local)");
        QString engine;
        QString databaseName = m_database->target().databaseName;
        if (GetParam() == Engine::PostgreSQL) {
            // Roles belong to the whole cluster: a name of this process's own.
            m_clerk = QStringLiteral("first_clerk_%1").arg(QCoreApplication::applicationPid());
            ClusterExec({ QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_clerk) });
            CreateServerLogin(*m_owner, m_clerk, kPassword, false);
            m_role = true;
            // A password log-on goes over TCP, where the trusted log-on of the start is refused.
            server = QStringLiteral("127.0.0.1:") + qEnvironmentVariable("PGPORT");
            engine = QStringLiteral("<Engine>PostgreSQL</Engine>");
        } else {
            m_clerk = QStringLiteral("clerk");
            CreateEmbeddedLogin(m_database->target(), m_clerk, kPassword);
            // This workstation's account is not the clerk's: the start's trusted log-on is refused
            // and the log-on window asks. (The room keeps an administrator who can log on.)
            forgetWorkstationAccount(*m_owner);
        }
        m_server = server;
        m_engineElement = engine;
        writeSettings({ databaseName });
    }

    // The program folder's database list: these databases, the first the one the program starts on.
    void writeSettings(const QStringList& databaseNames)
    {
        QString entries;
        for (const QString& name : databaseNames)
            entries += QStringLiteral("<Database><Server>%1</Server><Database_Name>%2</Database_Name>%3</Database>")
                           .arg(m_server, name, m_engineElement);
        QFile settings(m_folder.filePath(QStringLiteral("Settings.xml")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(
            QStringLiteral("<Settings>%1<Update_Location></Update_Location></Settings>").arg(entries).toUtf8());
    }

    // The embedded file's log-in of the operating-system account goes; an administrator who can log
    // on stays, as a room keeps one.
    static void forgetWorkstationAccount(DatabaseConnection& owner)
    {
        owner.executeStatement(QStringLiteral(
            "INSERT INTO DB_Logins (Login_Name, Password_Hash, OS_Account) VALUES ('room_keeper', NULL, 0)"));
        owner.executeStatement(QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Last_Name, DB_First_Name, "
                                              "DB_Sys_Admin) VALUES ('room_keeper', 'Keeper', 'Room', 1)"));
        owner.executeStatement(QStringLiteral("DELETE FROM DB_Logins WHERE OS_Account = 1"));
    }

    // A second database of the engine, where the log-in (a clerk's of its own on PostgreSQL, where
    // roles belong to the whole cluster) logs on with a password; its name.
    QString addSecondDatabase()
    {
        m_second = std::make_unique<TestDatabase>(GetParam());
        if (GetParam() == Engine::PostgreSQL) {
            m_secondClerk = m_clerk + QStringLiteral("_b");
            ClusterExec({ QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_secondClerk) });
            CreateServerLogin(*m_second->connect(), m_secondClerk, kPassword, false);
        } else {
            m_secondClerk = m_clerk;
            CreateEmbeddedLogin(m_second->target(), m_clerk, kPassword);
            forgetWorkstationAccount(*m_second->connect());
        }
        writeSettings({ m_database->target().databaseName, m_second->target().databaseName });
        return m_second->target().databaseName;
    }

    void TearDown() override
    {
        closeMain();
        DBList().clear();
        CurrentDB() = 0;
        m_owner.reset();
        m_database.reset();
        m_second.reset();
        if (m_role)
            ClusterExec({ QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_clerk) });
        if (m_role && !m_secondClerk.isEmpty())
            ClusterExec({ QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_secondClerk) });
        if (!m_savedPath.isEmpty())
            SetMainPath(m_savedPath);
    }

    // Runs what shows the log-on window, which is answered with the log-in.
    void loggingOnAs(const QString& login, const std::function<void()>& run)
    {
        bool answered = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* logon = qobject_cast<frmLogon*>(QApplication::activeModalWidget());
            if (!logon || answered)
                return;
            answered = true;
            logon->ztxtName->box()->setText(login);
            logon->ztxtPassword->box()->setText(kPassword);
            logon->Logon();
        });
        timer.start();
        run();
        timer.stop();
        EXPECT_TRUE(answered) << "the log-on window did not open";
    }

    // Starts the program; the log-on window that opens is answered with the clerk's log-in.
    frmMain* start()
    {
        loggingOnAs(m_clerk, [this] { m_main = Main(); });
        return m_main;
    }

    // The line on the options window that says why it opened; empty when it shows none.
    static QString reasonShown(DeclaredRecordWindow* options)
    {
        auto* reason = options->findChild<QLabel*>(QStringLiteral("lblStartCheck"));
        return reason && !reason->isHidden() ? reason->text() : QString();
    }

    // Closes the options window, dropping what was typed.
    static void closeOptions(DeclaredRecordWindow* options)
    {
        options->info()->setDataChanged(false);
        UnloadWindow(options);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void closeMain()
    {
        if (m_main) {
            for (QWidget* window : LoadedWindows()) {
                if (DataWindow* data = AsDataWindow(window))
                    data->info()->setDataChanged(false);
            }
            m_main->close();
            delete m_main.data();
        }
        CloseConnection();
    }

    static DeclaredRecordWindow* openOptions()
    {
        for (QWidget* window : LoadedWindows()) {
            if (window->objectName() == QLatin1String("frmUserInfo"))
                return qobject_cast<DeclaredRecordWindow*>(window);
        }
        return nullptr;
    }

    static void type(zFieldBase* field, const QString& text)
    {
        QWidget* box = field->inputBox();
        if (auto* combo = qobject_cast<QComboBox*>(box))
            box = combo->lineEdit();
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        QTest::keyClicks(box, text);
        box->clearFocus();
        QApplication::processEvents();
    }

    QString ownerValue(const QString& sql)
    {
        const Recordset rs = m_owner->executeStatement(sql, { m_clerk });
        return rs.recordCount() > 0 ? rs.valueAt(0, 0).toString() : QString();
    }

    QTemporaryDir m_folder;
    QString m_savedPath;
    QString m_server;
    QString m_engineElement;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestDatabase> m_second;
    QString m_secondClerk;
    std::unique_ptr<DatabaseConnection> m_owner;
    QString m_clerk;
    bool m_role = false;
    QPointer<frmMain> m_main;
};

TEST_P(FirstLogon, TheClerkSavesTheirOwnOptionsAndTheNextStartOpensNothing)
{
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(UserName().toLower(), m_clerk);
    DeclaredRecordWindow* options = openOptions();
    ASSERT_NE(options, nullptr) << "the start did not ask for the clerk's own record";
    // The employee a user is belongs to those who may edit users, like the administrator flag.
    EXPECT_TRUE(options->field(QStringLiteral("zcbtEmployee"))->Locked());
    type(options->field(QStringLiteral("ztxtLastName")), QStringLiteral("Moss"));
    type(options->field(QStringLiteral("ztxtFirstName")), QStringLiteral("Casey"));
    type(options->field(QStringLiteral("ztxtCity")), QStringLiteral("Fairview"));
    Prompts().clear();
    EXPECT_TRUE(options->info()->SaveData(true));
    for (const PromptRecorder::Box& box : Prompts().boxes)
        ADD_FAILURE() << box.text.toStdString();
    const QString row
        = QStringLiteral("SELECT DB_Last_Name || ' ' || DB_First_Name || ' ' || DB_User_Default_City || ' ' "
                         "|| DB_Sys_Admin FROM DB_Users WHERE DB_User_Name = ?");
    EXPECT_EQ(ownerValue(row), QStringLiteral("Moss Casey Fairview 0"));

    closeMain();
    Prompts().clear();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(openOptions(), nullptr) << "the second start asked for the record again";
    EXPECT_TRUE(Prompts().boxes.empty());
}

// An administrator removed the clerk: the log-on window says so in plain words (on the embedded
// database the log-in went with the user row), and Exit ends the program.
TEST_P(FirstLogon, ARemovedClerkIsRefusedAtTheLogOnWindow)
{
    m_owner->executeStatement(QStringLiteral("DELETE FROM DB_Users WHERE DB_User_Name = ?"), { m_clerk });
    QString shown;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* logon = qobject_cast<frmLogon*>(QApplication::activeModalWidget());
        if (!logon)
            return;
        timer.stop();
        logon->ztxtName->box()->setText(m_clerk);
        logon->ztxtPassword->box()->setText(kPassword);
        logon->Logon();
        for (const PromptRecorder::Box& box : Prompts().boxes)
            shown += box.text;
        logon->ExitProgram();
    });
    timer.start();
    m_main = Main();
    EXPECT_TRUE(m_main.isNull());
    const QString expected = GetParam() == Engine::PostgreSQL
        ? QStringLiteral("The log-in %1 is not a user of the database %2. An administrator adds it with --add-user.")
              .arg(m_clerk, m_database->target().databaseName)
        : QStringLiteral("The log-in name or password is wrong.");
    EXPECT_EQ(shown, QStringLiteral("Database Log-in Failed.\r\n") + expected);
}

// At a shared counter clerks log off and on, and a switch of database is a log-on to another: each
// runs the start's check, and the options that open say what the row lacks. The menu's User
// Options opens the same window without the line.
TEST_P(FirstLogon, EveryLogOnRunsTheStartCheckAndTheWindowSaysWhy)
{
    frmMain* main = start();
    ASSERT_NE(main, nullptr);
    DeclaredRecordWindow* options = openOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->info()->FormCaption(), QStringLiteral("User Options"));
    EXPECT_EQ(reasonShown(options), QStringLiteral("Your first and last names are missing: please fill them in."));
    closeOptions(options);
    main->mnuUserInfo_Click();
    options = openOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(reasonShown(options), QString()) << "opened from the menu";
    closeOptions(options);

    // The window takes both names or none; an administrator may have given one.
    const std::vector<std::pair<const char*, std::function<void()>>> before = {
        { "nothing filled in", [] {} },
        { "the last name given by an administrator",
            [this] {
                m_owner->executeStatement(
                    QStringLiteral("UPDATE DB_Users SET DB_Last_Name = 'Moss' WHERE DB_User_Name = ?"), { m_clerk });
            } },
        { "the first name saved in the window",
            [this, main] {
                main->mnuUserInfo_Click();
                DeclaredRecordWindow* own = openOptions();
                ASSERT_NE(own, nullptr);
                type(own->field(QStringLiteral("ztxtFirstName")), QStringLiteral("Casey"));
                EXPECT_TRUE(own->info()->SaveData(true));
                closeOptions(own);
            } },
    };
    const QString reasons[] = { QStringLiteral("Your first and last names are missing: please fill them in."),
        QStringLiteral("Your first name is missing: please fill it in."), QString() };
    for (size_t step = 0; step < before.size(); ++step) {
        SCOPED_TRACE(before[step].first);
        Prompts().clear();
        before[step].second();
        loggingOnAs(m_clerk, [main] { main->Logoff(); });
        EXPECT_EQ(UserName().toLower(), m_clerk);
        options = openOptions();
        EXPECT_EQ(options ? reasonShown(options) : QString(), reasons[step]);
        for (const PromptRecorder::Box& box : Prompts().boxes)
            ADD_FAILURE() << box.text.toStdString();
        if (options)
            closeOptions(options);
    }

    // Another database knows the clerk without names: the switch asks for them there.
    const QString other = addSecondDatabase();
    closeMain();
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(openOptions(), nullptr);
    Prompts().clear();
    Prompts().answer(MsgBox::Yes); // "Are you sure you want to switch to Database <...>?"
    loggingOnAs(m_secondClerk, [this] { m_main->SwitchDatabase(2); });
    EXPECT_EQ(CurrentDB(), 2);
    options = openOptions();
    ASSERT_NE(options, nullptr) << "the switch to " << other.toStdString() << " ran no start-up check";
    EXPECT_EQ(reasonShown(options), QStringLiteral("Your first and last names are missing: please fill them in."));
}

INSTANTIATE_TEST_SUITE_P(Engines, FirstLogon, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
