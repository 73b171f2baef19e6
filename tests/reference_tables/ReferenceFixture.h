#pragma once

// The lookup windows over a fresh database of the production schema, opened and driven as the
// user drives them.

#include "form_framework/WindowList.h"
#include "support/RecordingViewers.h"
#include "support/TestDatabase.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <stdexcept>

class BoundField;
class DataWindow;
class DeclaredRecordWindow;
class DeclaredSearchWindow;

class ReferenceTest : public DatabaseTest {
protected:
    // Thrown, after the failure naming it, where a test asks for a field its window lacks:
    // GoogleTest reports the test ended by it and runs the next one.
    struct MissingField : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    void SetUp() override;
    void TearDown() override;

    // A record window opened in add mode (with an opener's default value) or in edit mode.
    DeclaredRecordWindow* openNew(const QString& window, const QString& defaultValue = QString());
    DeclaredRecordWindow* openEdit(const QString& window, int identity);
    DeclaredSearchWindow* openSearch(const QString& window);

    // Types into the field's box as a user does and leaves the field (into a money field's amount).
    // No field fails the test, naming the text, and ends it.
    static void type(BoundField* field, const QString& text);
    static void click(QWidget* window, const char* button);
    // Saves through the bar's Save button; the message shown, or "" when none was. A hook the test
    // set to run while a box is up (Prompts().whileShown) runs for the save's boxes.
    QString save(DeclaredRecordWindow* window);

    int insert(const QString& sql);
    int count(const QString& sql);

    // The newest loaded window of that name, or null.
    template <typename Window> static Window* loaded(const char* name)
    {
        Window* found = nullptr;
        for (QWidget* window : LoadedWindows())
            if (window->objectName() == QLatin1String(name))
                found = qobject_cast<Window*>(window);
        return found;
    }
    // The window's bound field of that control name, money fields included, as the kind the test
    // takes it for: field(window, "zmnyValue")->Value(), field<zComboBoxText>(window, "zcbtCase").
    // A window without such a field fails the test, naming the window and the name, and ends it
    // (never a null for the next line to dereference).
    template <typename Field = BoundField> static Field* field(DeclaredRecordWindow* window, const char* name)
    {
        BoundField* found = boundField(window, name);
        auto* kind = dynamic_cast<Field*>(found);
        if (!kind)
            endTest(window, name, QStringLiteral("is a field of another kind"));
        return kind;
    }

    RecordingViewers* viewers = nullptr;

private:
    // The window's bound field of that name; ends the test when it has none.
    static BoundField* boundField(DeclaredRecordWindow* window, const char* name);
    // Fails the test with the message ("<window>: <name> <what>") and ends it.
    [[noreturn]] static void endTest(DeclaredRecordWindow* window, const char* name, const QString& what);
    [[noreturn]] static void endTest(const QString& message);

    std::optional<RecordingViewers::Installed> m_viewers;
};
