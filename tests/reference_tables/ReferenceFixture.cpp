/*
 * Provides the shared steps for the reference-table tests. SetUp registers the list-control
 * procedures and reference-table forms and creates the viewer holder. TearDown unloads every
 * loaded window, flushes deferred deletions, and only then drops the viewers. The helpers open
 * record windows for adding or editing and search windows from the menu, type into fields with
 * real key events, save, and run single-value queries. A missing window or field goes through
 * endTest, which records a failure and throws MissingField, so the test stops at that point.
 */
#include "ReferenceFixture.h"

#include "core/Database.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zButtonsAddEdit.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zInfo.h"
#include "form_framework/zMoney.h"
#include "form_framework/zNumeric.h"
#include "list_controls/ListProcedures.h"
#include "list_controls/zComboBoxText.h"
#include "reference_tables/ReferenceTables.h"
#include "support/ExternalTools.h"
#include "support/PromptRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

void ReferenceTest::SetUp()
{
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFailure())
        return;
    Prompts().clear();
    RegisterListControlProcedures();
    RegisterReferenceTableForms();
    // viewers keeps a raw pointer to the object the holder owns. TearDown resets the holder and
    // then clears the pointer.
    viewers = m_viewers.emplace().get();
}

void ReferenceTest::TearDown()
{
    // Refresh and change flags are cleared only on data windows. Every loaded window is unloaded
    // either way.
    for (QWidget* window : LoadedWindows()) {
        if (DataWindow* data = AsDataWindow(window)) {
            data->info()->setRefreshScreen(false);
            data->info()->setDataChanged(false);
        }
        UnloadWindow(window);
    }
    // Destroys the unloaded windows before the viewers and the database go away.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_viewers.reset();
    viewers = nullptr;
    DatabaseTest::TearDown();
}

DeclaredRecordWindow* ReferenceTest::openNew(const QString& window, const QString& defaultValue)
{
    // Mode 1 with identity 0 opens the window for adding. A DefaultValue parameter is added only
    // when the text is not empty.
    QVariantList parameters { QStringLiteral("Mode"), 1 };
    if (!defaultValue.isEmpty())
        parameters << QStringLiteral("DefaultValue") << defaultValue;
    // A window that is not a declared record window comes back as null, and callers check for
    // that.
    auto* opened = qobject_cast<DeclaredRecordWindow*>(OpenFormWithParams(window, 0, parameters));
    if (opened) {
        opened->show();
        // Made active here so that type() can give its boxes focus.
        QApplication::setActiveWindow(opened);
        QApplication::processEvents();
    }
    return opened;
}

DeclaredRecordWindow* ReferenceTest::openEdit(const QString& window, int identity)
{
    // Mode 2 opens the window for editing the row whose identity is passed, both as the argument
    // and as IdentityValue.
    auto* opened = qobject_cast<DeclaredRecordWindow*>(
        OpenFormWithParams(window, identity, { QStringLiteral("Mode"), 2, QStringLiteral("IdentityValue"), identity }));
    if (opened) {
        opened->show();
        QApplication::setActiveWindow(opened);
        QApplication::processEvents();
    }
    return opened;
}

DeclaredSearchWindow* ReferenceTest::openSearch(const QString& window)
{
    auto* opened = qobject_cast<DeclaredSearchWindow*>(ShowFormByName(window));
    QApplication::processEvents();
    return opened;
}

void ReferenceTest::type(BoundField* field, const QString& text)
{
    // A money field takes the amount; its direction is a click.
    QWidget* box = nullptr;
    // Money is tested first, so a money field receives keys in its amount box.
    if (auto* money = dynamic_cast<zMoney*>(field))
        box = money->amount()->inputBox();
    else if (auto* editor = dynamic_cast<zFieldBase*>(field))
        box = editor->inputBox();
    if (!box)
        endTest(QStringLiteral("no field to type \"%1\" into").arg(text));
    if (auto* combo = qobject_cast<QComboBox*>(box))
        box = combo->lineEdit();
    // Focus reaches a box, and leaves it (where pickers read a typed code), only in the active
    // window: whatever an earlier test left active, the field's window is made so.
    QWidget* top = box->window();
    if (!top->isActiveWindow()) {
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top, kWaitCeilingMs)) << "the field's window never became active";
    }
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Selecting all makes the typed text replace what the box held.
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    // A letter beyond ASCII has no key of its own in the test library: it comes as the key event
    // a keyboard layout gives for it, its text.
    for (const QChar character : text) {
        // ASCII characters go through keyClick as plain characters.
        if (character.unicode() < 0x80) {
            QTest::keyClick(box, character.toLatin1());
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    box->clearFocus();
    QApplication::processEvents();
}

void ReferenceTest::click(QWidget* window, const char* button)
{
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    QApplication::processEvents();
}

QString ReferenceTest::save(DeclaredRecordWindow* window)
{
    // What the test set to run while a box of this save is up stays set for it.
    const auto whileShown = Prompts().whileShown;
    Prompts().clear();
    Prompts().whileShown = whileShown;
    window->info()->SaveData(true);
    QApplication::processEvents();
    // Returns the text of the last box shown, or an empty string when none was shown.
    return Prompts().boxes.empty() ? QString() : Prompts().boxes.back().text;
}

int ReferenceTest::insert(const QString& sql)
{
    const auto identity = GetSQLValue(sql);
    // Returns 0 when the query yields no value.
    return identity.found() ? identity.value().toInt() : 0;
}

BoundField* ReferenceTest::boundField(DeclaredRecordWindow* window, const char* name)
{
    // Ends the test when there is no window or no field of that name, so callers never get null.
    if (!window)
        endTest(window, name, QStringLiteral("asked of no window"));
    BoundField* found = window->boundField(QString::fromLatin1(name));
    if (!found)
        endTest(window, name, QStringLiteral("is no field of the window"));
    return found;
}

void ReferenceTest::endTest(DeclaredRecordWindow* window, const char* name, const QString& what)
{
    // Builds a message such as "frmState: ztxtCode is no field of the window".
    endTest(QStringLiteral("%1: %2 %3")
                .arg(window ? window->objectName() : QStringLiteral("(no window)"), QString::fromLatin1(name), what));
}

void ReferenceTest::endTest(const QString& message)
{
    ADD_FAILURE() << message.toStdString();
    // The failure is recorded before the throw, so it stands even if the exception is caught.
    throw MissingField(message.toStdString());
}

int ReferenceTest::count(const QString& sql)
{
    const auto value = GetSQLValue(sql);
    // Returns -1 when no value comes back, which keeps a failed query apart from a count of 0 for
    // an empty table.
    return value.found() ? value.value().toInt() : -1;
}
