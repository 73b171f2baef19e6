/*
 * Drives the log-on and change-password windows against a fresh test database for each engine that
 * TestEngines() lists. It checks which boxes appear, what reaches the error log and the registry,
 * and whether a connection results. The Logon fixture creates a per-process clerk login and points
 * the database list entry at it. Afterwards it tears the connection, the list and the current
 * index down again. Boxes are collected through Prompts() rather than shown, so each counted step
 * clears it first. A modal window opened during a call is reached by a short timer that fires
 * inside that window's event loop.
 */
#include "core/AppInfo.h"
#include "core/Database.h"
#include "core/DatabaseList.h"
#include "core/ErrorReport.h"
#include "core/LoginAdministration.h"
#include "support/PromptRecorder.h"
#include "core/RegistrySettings.h"
#include "support/TestDatabase.h"
#include "main_window/frmChangePassword.h"
#include "main_window/frmLogon.h"
#include "form_framework/zText.h"

#include <QCoreApplication>
#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Roles belong to the whole cluster, and test processes run side by side: names of their own.
QString clerk()
{
    // The process id makes the role differ per process; for example, pid 4711 gives clerk_4711.
    // The tests also use toUpper and toLower forms of it, which differ only in case.
    return QStringLiteral("clerk_%1").arg(QCoreApplication::applicationPid());
}

QString temp()
{
    // A second per-process role, created only by the forced-change test, whose password is its own
    // name in upper case.
    return QStringLiteral("temp_%1").arg(QCoreApplication::applicationPid());
}

// Runs `inspect` on the modal window that opens while `action` runs.
void whileModal(const std::function<void()>& action, const std::function<void(QWidget*)>& inspect)
{
    // Once set, later ticks skip inspect, so it runs for the first modal only; the timer itself
    // keeps firing until action returns.
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    // The timer also fires inside the modal window's own event loop, so inspect runs while action
    // is still blocked in it. If no modal opens, seen stays false and the expectation below fails.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !seen) {
            seen = true;
            inspect(modal);
        }
    });
    timer.start();
    // This blocks while the modal is open; inspect must close it (for instance by clicking Cancel)
    // or the test never returns.
    action();
    timer.stop();
    EXPECT_TRUE(seen) << "no modal window opened";
}

void type(zText* field, const QString& text)
{
    // Sets the inner box's text directly, with no keystrokes; the asserts on enabled buttons that
    // follow rely on the windows reacting to this change.
    field->box()->setText(text);
}

// A fresh database per test; the list holds it once, reached the way a password log-on must go
// (PostgreSQL: over TCP; the socket folder is for the trusted log-on).
class Logon : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // Skipping here leaves m_database null; TearDown still runs, so its steps must cope with
        // no database having been made.
        if (!RequireEngine(GetParam()))
            GTEST_SKIP() << "no PostgreSQL cluster is running";
        // Boxes left from an earlier test would spoil the size checks that follow.
        Prompts().clear();
        m_database = std::make_unique<TestDatabase>(GetParam());
        // Every test can log on as clerk() with Secret1; the wrong-password test relies on the
        // case of that password.
        m_database->createLogin(clerk(), QStringLiteral("Secret1"));
        // Defaults to the password path; the trusted test calls useEntry(true) again, which
        // re-registers without the TCP address.
        useEntry(false);
    }
    void TearDown() override
    {
        // The connection closes before the database it points at is dropped; the list and current
        // index are cleared last, so the next test starts with no entry.
        CloseConnection();
        m_database.reset();
        DBList().clear();
        CurrentDB() = 0;
    }
    void useEntry(bool trusted)
    {
        // The edit below works on DBList().front(), so it relies on registration leaving this
        // database as the first entry.
        m_database->registerAsCurrent();
        if (GetParam() == Engine::PostgreSQL && !trusted) {
            DatabaseEntry& entry = DBList().front();
            entry.Server = QStringLiteral("127.0.0.1:") + qEnvironmentVariable("PGPORT");
            entry.DisplayName = entry.DatabaseName + QStringLiteral(" on ") + entry.Server;
        }
    }
    // Owned per test; reset in TearDown after the connection is closed.
    std::unique_ptr<TestDatabase> m_database;
};

TEST_P(Logon, TrustedLogonConnectsAsTheOperatingSystemUser)
{
    useEntry(true);
    // Clearing LastUser gives the first-run layout, in which the focus starts in the user name.
    RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("LastUser"), QString());
    frmLogon window;
    EXPECT_FALSE(window.btnLogon->isEnabled());
    EXPECT_EQ(window.focusWidget(), window.ztxtName->inputBox()) << "first run: the focus starts in the user name";
    // Ticking trusted greys the name field (Applicable() is false) and enables Log On with both
    // fields empty.
    window.zchkTrusted->setChecked(true);
    EXPECT_TRUE(window.btnLogon->isEnabled()) << "trusted log-on needs no name or password";
    EXPECT_FALSE(window.ztxtName->Applicable());
    window.Logon();
    EXPECT_TRUE(window.connected());
    EXPECT_TRUE(TrustedConnection());
    ASSERT_NE(DBConnection(), nullptr);
    // A successful trusted log-on shows no box at all.
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(Logon, WrongPasswordIsShownAndTheWindowStaysThenTheRightOneConnects)
{
    // Cleared so that the later check proves the failed attempt itself stored the chosen database.
    RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("DBOnServer"), QString());
    frmLogon window;
    // The name typed in upper case still matches the role, while the lower-case first letter makes
    // the password wrong.
    type(window.ztxtName, clerk().toUpper());
    type(window.ztxtPassword, QStringLiteral("secret1")); // passwords are case sensitive
    ASSERT_TRUE(window.btnLogon->isEnabled());
    window.Logon();
    EXPECT_FALSE(window.connected());
    EXPECT_EQ(DBConnection(), nullptr);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    // The same plain words on both engines; the client library's text goes to the error log.
    EXPECT_EQ(Prompts().boxes[0].text,
        QStringLiteral("Database Log-in Failed.\r\nThe log-in name or password is wrong."));
    // Masking the style checks the exclamation bit whatever other button flags the box carries.
    EXPECT_EQ(Prompts().boxes[0].style & MsgBox::Exclamation, MsgBox::Exclamation);
    // The engine's own wording appears only in the error log, after the name as typed; which
    // phrase is expected depends on the engine.
    QFile log(ErrorLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("Log-on refused for ") + clerk().toUpper() + QStringLiteral(": ")))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(GetParam() == Engine::PostgreSQL ? QStringLiteral("password authentication failed")
                                                                 : QStringLiteral("Login failed for user")))
        << logged.toStdString();
    // The chosen database is remembered even though the log-on failed.
    EXPECT_EQ(RegistrySettings::value(QStringLiteral("Options"), QStringLiteral("DBOnServer")), DBList().front().DisplayName);
    // The name stays in the field after the failure, so only the password is typed again.
    EXPECT_EQ(window.ztxtName->box()->text(), clerk().toUpper());

    type(window.ztxtPassword, QStringLiteral("Secret1"));
    window.Logon(); // the user name compares without regard to case
    EXPECT_TRUE(window.connected());
    EXPECT_FALSE(TrustedConnection());
    // Both the reported name and the stored LastUser are compared lower-cased, since the name was
    // typed in upper case.
    EXPECT_EQ(UserName().toLower(), clerk());
    EXPECT_EQ(RegistrySettings::value(QStringLiteral("Options"), QStringLiteral("LastUser")).toLower(), clerk());
}

TEST_P(Logon, ShortPasswordIsRefusedBeforeAnyConnection)
{
    frmLogon window;
    type(window.ztxtName, clerk());
    type(window.ztxtPassword, QStringLiteral("abc"));
    // Four characters is the minimum; three are refused by field validation under the Fields
    // Validation title, and connected stays false.
    window.Logon();
    EXPECT_FALSE(window.connected());
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("Password should be at least 4 characters long."));
    EXPECT_EQ(Prompts().boxes[0].title, QStringLiteral("Fields Validation"));
}

TEST_P(Logon, KnownLastUserPutsThePasswordFirst)
{
    // A stored LastUser fills the name field and sends the focus to the password field.
    RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("LastUser"), clerk());
    frmLogon window;
    EXPECT_EQ(window.ztxtName->box()->text(), clerk());
    EXPECT_EQ(window.focusWidget(), window.ztxtPassword->inputBox()) << "the password field takes the focus";
    // Reset so that later tests see a first run again.
    RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("LastUser"), QString());
}

TEST_P(Logon, PasswordEqualToTheNameForcesAChangeWithTheOldOneLocked)
{
    // For pid 4711 this is the role temp_4711 with the password TEMP_4711, which matches the name
    // apart from case.
    m_database->createLogin(temp(), temp().toUpper());
    frmLogon window;
    type(window.ztxtName, temp());
    type(window.ztxtPassword, temp().toUpper());
    // Logon opens frmChangePassword modally. inspect checks that the old password is pre-filled
    // and locked, then cancels so that Logon can return.
    whileModal([&] { window.Logon(); },
               [](QWidget* modal) {
                   auto* change = qobject_cast<frmChangePassword*>(modal);
                   ASSERT_NE(change, nullptr);
                   EXPECT_EQ(change->ztxtPassword[0]->box()->text(), temp().toUpper());
                   EXPECT_TRUE(change->ztxtPassword[0]->Locked());
                   change->btnCancel->click();
               });
    EXPECT_TRUE(window.connected()) << "a cancelled forced change keeps the log-on";
}

TEST_P(Logon, PasswordChangeChecksTheOldPasswordFirstThenReplacesIt)
{
    frmLogon logon;
    type(logon.ztxtName, clerk());
    type(logon.ztxtPassword, QStringLiteral("Secret1"));
    logon.Logon();
    ASSERT_TRUE(logon.connected());

    frmChangePassword window;
    // OK stays disabled until all three fields hold text.
    EXPECT_FALSE(window.btnOK->isEnabled());
    type(window.ztxtPassword[0], QStringLiteral("Wrong99"));
    type(window.ztxtPassword[1], QStringLiteral("Better22"));
    type(window.ztxtPassword[2], QStringLiteral("Better22"));
    ASSERT_TRUE(window.btnOK->isEnabled());
    // The old password is checked first: with a wrong one, only that box appears, even though the
    // new password and its verification agree.
    window.OK();
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, OldPasswordIncorrectText());

    Prompts().clear();
    type(window.ztxtPassword[0], QStringLiteral("Secret1"));
    type(window.ztxtPassword[2], QStringLiteral("better22")); // case matters
    window.OK();
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("New Password is not equal to Verify New Password."));
    // After a mismatch both new fields are emptied, so the next step must type both again.
    EXPECT_TRUE(window.ztxtPassword[1]->box()->text().isEmpty());
    EXPECT_TRUE(window.ztxtPassword[2]->box()->text().isEmpty());

    Prompts().clear();
    // The user name in upper case is still refused as a new password, so that comparison ignores
    // case.
    type(window.ztxtPassword[1], clerk().toUpper());
    type(window.ztxtPassword[2], clerk().toUpper());
    window.OK();
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("New Password cannot be equal User Name."));

    Prompts().clear();
    type(window.ztxtPassword[1], QStringLiteral("Better22"));
    type(window.ztxtPassword[2], QStringLiteral("Better22"));
    window.OK();
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, QStringLiteral("Your password has been changed."));

    CloseConnection();
    // OpenConnection returns an empty string on success and an error text otherwise; here the old
    // password now fails and the new one works.
    EXPECT_FALSE(OpenConnection(1, false, clerk(), QStringLiteral("Secret1")).isEmpty());
    EXPECT_EQ(OpenConnection(1, false, clerk(), QStringLiteral("Better22")), QString());
}

// A new password the Logon window could never send (too long, a blank anywhere) is refused with
// the reason, and the old one stays.
TEST_P(Logon, PasswordChangeRefusesWhatTheLogonWindowCannotSend)
{
    frmLogon logon;
    type(logon.ztxtName, clerk());
    type(logon.ztxtPassword, QStringLiteral("Secret1"));
    logon.Logon();
    ASSERT_TRUE(logon.connected());

    // 40 and 31 characters both exceed the 30-character limit; blanks are tried at the start, at
    // the end, in the middle and as a tab.
    const QString tooLong
        = QStringLiteral("New Password should be at most 30 characters long: the Logon window takes no more.");
    const QString blanks = QStringLiteral("New Password may not hold blanks: the Logon window cannot send them.");
    const std::pair<QString, QString> cases[] = {
        { QString(40, QLatin1Char('x')), tooLong },
        { QString(31, QLatin1Char('x')), tooLong },
        { QStringLiteral(" Better22"), blanks },
        { QStringLiteral("Better22 "), blanks },
        { QStringLiteral("Bet ter22"), blanks },
        { QStringLiteral("Better\t22"), blanks },
    };
    for (const auto& [password, message] : cases) {
        Prompts().clear();
        // A fresh window per case, so text and emptied fields from the previous case do not carry
        // over.
        frmChangePassword window;
        type(window.ztxtPassword[0], QStringLiteral("Secret1"));
        type(window.ztxtPassword[1], password);
        type(window.ztxtPassword[2], password);
        window.OK();
        ASSERT_EQ(Prompts().boxes.size(), 1u) << password.toStdString();
        EXPECT_EQ(Prompts().boxes[0].text, message) << password.toStdString();
    }
    CloseConnection();
    // After all six refusals, the original password still opens a connection.
    EXPECT_EQ(OpenConnection(1, false, clerk(), QStringLiteral("Secret1")), QString()) << "the old password stays";
}

// The notes speak of this platform's accounts: the password is the database log-in's, and the
// trusted log-on is the computer account's.
TEST_P(Logon, TheNotesNameTheDatabaseLogInAndTheComputerAccount)
{
    frmLogon logon;
    type(logon.ztxtName, clerk());
    type(logon.ztxtPassword, QStringLiteral("Secret1"));
    logon.Logon();
    ASSERT_TRUE(logon.connected());
    frmChangePassword change;
    const QString password = QStringLiteral("This is the Database Log-in Password, Not the Computer Account Password");
    // Each case names a label by object name, the window it lives in and the text it must show.
    const struct {
        QWidget* window;
        const char* label;
        QString text;
    } cases[] = {
        { &logon, "zlblPassCom(0)", password },
        { &logon, "zlabel2(2)", QStringLiteral("Connect to the Database Using Your Computer Account") },
        { &change, "zlblPassCom(0)", password },
    };
    for (const auto& c : cases) {
        // findChild searches all descendants by object name; a missing label fails the case and
        // reports its name.
        auto* label = c.window->findChild<QLabel*>(QString::fromLatin1(c.label));
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_EQ(label->text(), c.text) << c.label;
    }
    // Every label in both windows is scanned; none may mention "NT " or "SQL Server".
    for (QWidget* window : { static_cast<QWidget*>(&logon), static_cast<QWidget*>(&change) }) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->text().contains(QLatin1String("NT ")) || label->text().contains(QLatin1String("SQL Server")))
                << label->text().toStdString();
        }
    }
}

// One instance per engine from TestEngines(); EngineTestName gives each instance its suffix.
INSTANTIATE_TEST_SUITE_P(Engines, Logon, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
