// The file tools, the report viewer and the report windows driven as the user drives them, over a
// fresh database: real folders, report files printed to PDF and workbooks read back.

#include "../reference_tables/ReferenceFixture.h"

#include "administration/Administration.h"
#include "administration/FileToolWindow.h"
#include "administration/frmCrystal.h"
#include "administration/frmRepDBChanges.h"
#include "administration/frmSQL2Excel.h"
#include "core/AppInfo.h"
#include "core/Database.h"
#include "core/DesktopOpener.h"
#include "core/Recordset.h"
#include "core/Settings.h"
#include "core/SqlText.h"
#include "exports/ReportFiles.h"
#include "exports/SpreadsheetExport.h"
#include "form_framework/ChildWindows.h"
#include "form_framework/CrystalReport.h"
#include "form_framework/FormTypes.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zFieldBase.h"
#include "support/ExternalTools.h"
#include "support/PromptRecorder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Turns a UTF-8 literal into a QString, so expected texts and typed values read as plain literals
// throughout the tests.
QString q(const char* text) { return QString::fromUtf8(text); }

// Stands in for the desktop opener: it records the local path of each address it is asked to open
// and never launches anything. Exports that would open a workbook leave only a path to compare.
class RecordingOpener final : public DesktopOpener {
public:
    // Answering true lets the caller carry on as if the desktop had opened the file.
    bool open(const QUrl& address) override
    {
        opened << address.toLocalFile();
        return true;
    }
    // Static so a test can read it after the opener itself has been moved into Desktop::setOpener.
    // SetUp clears it before installing a new opener, so each test sees only its own openings.
    static inline QStringList opened;
};

// Builds on ReferenceTest: it registers the administration forms, grants the tools' actions and
// reports, installs the recording opener and makes a scratch folder. Its helpers open forms by
// name, find fields and buttons by object name, and write and read files relative to that folder.
class ToolWindows : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // Nothing is registered or installed over a database the base fixture skipped or failed to
        // set up.
        if (IsSkipped() || HasFailure())
            return;
        // Must run before any ShowFormByName, or the tools' names would not resolve to windows.
        RegisterAdministrationForms();
        // What an administrator gives a clerk who runs the tools and reports.
        permitLoginActions({ q("Rename Files"), q("Replace Text") });
        permitLoginReports({ q("Database Changes"), q("Run SQL to Excel Report") });
        // Cleared before the new opener is installed, because the static list outlives every test.
        RecordingOpener::opened.clear();
        Desktop::setOpener(std::make_unique<RecordingOpener>());
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // Both hooks are dropped before the base teardown. The printer chooser set in ReportViewer
        // captures a test's locals by reference, and it must not outlive them.
        Desktop::setOpener(nullptr);
        ReportPreview::setPrinterChooser(nullptr);
        ReferenceTest::TearDown();
    }

    template <class W> W* open(const char* name)
    {
        // qobject_cast yields null when the name opens no window or a window of another type, and
        // the callers assert on that null. Showing the window and processing events lets it finish
        // loading before its fields are read.
        auto* window = qobject_cast<W*>(ShowFormByName(QString::fromLatin1(name)));
        if (window) {
            window->show();
            QApplication::processEvents();
        }
        return window;
    }
    static zFieldBase* field(QWidget* window, const char* name)
    {
        // Returns null when the window has no such field; the permission check relies on this for
        // the renaming tool, which has no extensions box.
        return window->findChild<zFieldBase*>(QString::fromLatin1(name));
    }
    // Types as ReferenceTest::type does; an empty text erases what the box held.
    static void enter(zFieldBase* field, const QString& text)
    {
        // A non-empty text goes through type. Erasing takes focus, select-all and Backspace, then
        // drops focus, so the field handles leaving the box as it would for a user. ASSERT_NE
        // inside this void helper ends only the helper, not the test.
        if (!text.isEmpty())
            return type(field, text);
        auto* box = qobject_cast<QLineEdit*>(field->inputBox());
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        box->clearFocus();
        QApplication::processEvents();
    }
    static QPushButton* button(QWidget* window, const char* name)
    {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // For example "sub/b.txt" becomes the scratch folder's path, then '/', then "sub/b.txt".
    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    void write(const QString& relative, const QByteArray& bytes)
    {
        // The parent folder is made first so nested names such as "sub/b.txt" can be written.
        // WriteOnly truncates an existing file, and empty bytes leave an empty file.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        // A file that cannot be opened reads as "<missing>". A deleted or renamed file then fails
        // a comparison visibly, rather than matching an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every file of the tree, relative to it, hidden ones included.
    QStringList files() const
    {
        // Each folder is listed by name, and a folder's files appear where the folder sorts. The
        // listing is case-sensitive, so "Budget…" comes before "new.txt" in the renaming test.
        // std::function lets the lambda call itself.
        QStringList found;
        const QDir root(m_dir.path());
        std::function<void(const QString&)> walk = [&](const QString& folder) {
            const QDir dir(folder);
            for (const QFileInfo& entry :
                dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
                if (entry.isDir())
                    walk(entry.filePath());
                else
                    found << root.relativeFilePath(entry.filePath());
            }
        };
        walk(m_dir.path());
        return found;
    }

    // Removed with its contents when the fixture is destroyed; SetUp asserts it was created.
    QTemporaryDir m_dir;
};

// --- The file tools ------------------------------------------------------------------------------

TEST_P(ToolWindows, ReplaceTextRunsOverTheStoredFolderAndLogsEveryStep)
{
    // Mixed case shows the search ignores case, since "ABC abc aBc" becomes "X X X". README has no
    // extension, empty.txt has no bytes to read, notes.ini lies outside the extensions,
    // .hidden.txt is hidden, and sub/b.txt needs the subfolder option.
    write(q("a.txt"), "ABC abc aBc");
    write(q("README"), "abc");
    write(q("empty.txt"), "");
    write(q("notes.ini"), "abc");
    write(q(".hidden.txt"), "abc");
    write(q("sub/b.txt"), "xabcx");
    ASSERT_TRUE(Act_SaveSettingDB(q("DB_Replace_Text_Folder"), m_dir.path()));
    // The trailing ';' leaves an empty second extension, which produces the "*." pattern that
    // reaches README in the log below.
    ASSERT_TRUE(Act_SaveSettingDB(q("DB_Replace_Text_Extensions"), q("txt;")));
    ASSERT_TRUE(Act_SaveSettingDB(q("DB_Replace_Text_Include_Sub_Folders"), true));

    auto* window = open<FileToolWindow>("frmReplaceText");
    ASSERT_NE(window, nullptr);
    // The window loads the three stored settings when it opens.
    EXPECT_EQ(field(window, "ztxtFolder")->Text(), m_dir.path());
    EXPECT_EQ(field(window, "ztxtExtensions")->Text(), q("txt;"));
    EXPECT_TRUE(field(window, "zchkSubFolders")->Value().toBool());
    QPushButton* run = button(window, "btnRename");
    EXPECT_TRUE(run->isEnabled()) << "the stored folder enables the run";
    // Erasing the folder disables the run and typing it back enables it again, so the button
    // follows the folder box.
    enter(field(window, "ztxtFolder"), QString());
    EXPECT_FALSE(run->isEnabled());
    type(field(window, "ztxtFolder"), m_dir.path());
    EXPECT_TRUE(run->isEnabled());
    type(field(window, "ztxtFindWhat"), q("abc"));
    type(field(window, "ztxtReplaceWith"), q("X"));

    // What the window offers while the walk goes on, and whether it lets itself be closed.
    bool seen = false, closed = true, runEnabled = true, browseEnabled = true, closeEnabled = true;
    // The flags start opposite to what is expected, so a timer that never fires fails the checks.
    // With the window as context and a zero delay, the timer fires the first time events run; seen
    // being true right after click, with the button enabled again afterwards, shows the snapshot
    // was taken during the walk.
    QTimer::singleShot(0, window, [&] {
        seen = true;
        runEnabled = run->isEnabled();
        browseEnabled = button(window, "btnBrowseFolder")->isEnabled();
        closeEnabled = button(window, "btnClose")->isEnabled();
        // close() returns false when the window refuses to close.
        closed = window->close();
    });
    Prompts().clear();
    click(window, "btnRename");
    ASSERT_TRUE(seen);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(runEnabled || browseEnabled || closeEnabled);
    EXPECT_TRUE(LoadedWindows().contains(window));
    EXPECT_TRUE(run->isEnabled()) << "enabled again after the run";
    EXPECT_TRUE(Prompts().boxes.empty());

    const QString f = m_dir.path() + QLatin1Char('/');
    // The walk runs once for each extension and, within it, folder by folder. Pass "txt" (pattern
    // "*.txt") replaces in a.txt and sub/b.txt and fails on empty.txt. Pass "" (pattern "*.")
    // reaches only README, and sub is listed with nothing in it. Each line ends in CRLF.
    const QString expected = q(">> Include SubFolders: Yes\r\n"
                               ">> Extension: txt\r\n"
                               ">> File Pattern: *.txt\r\n")
        + q(">> Folder: ") + m_dir.path() + q("\r\n") //
        + f + q("a.txt - Text replaced\r\n") //
        + f + q("empty.txt - Failed, Input past end of file\r\n") //
        + q(">> Folder: ") + f + q("sub\r\n") //
        + f + q("sub/b.txt - Text replaced\r\n") //
        + q(">> Extension: \r\n>> File Pattern: *.\r\n") //
        + q(">> Folder: ") + m_dir.path() + q("\r\n") //
        + f + q("README - Text replaced\r\n") //
        + q(">> Folder: ") + f + q("sub\r\n");
    EXPECT_EQ(window->log(), expected);
    // The whole log goes to the text viewer exactly once per run.
    ASSERT_EQ(viewers->texts.size(), 1);
    EXPECT_EQ(viewers->texts.at(0), expected) << "the whole log goes to the text viewer";
    EXPECT_EQ(read(q("a.txt")), QByteArray("X X X"));
    EXPECT_EQ(read(q("README")), QByteArray("X"));
    EXPECT_EQ(read(q("sub/b.txt")), QByteArray("xXx"));
    for (const char* untouched : { "notes.ini", ".hidden.txt" })
        EXPECT_EQ(read(q(untouched)), QByteArray("abc")) << untouched;

    // Closing keeps the folder, the extensions and the box for the next time; a second run would
    // start a new log, so the settings are what the user left, not what was run.
    type(field(window, "ztxtExtensions"), q("ini"));
    // The extensions are changed to "ini" just before unloading, so the stored value shows the
    // settings are saved on close from the boxes, not from the run.
    UnloadWindow(window);
    QApplication::processEvents();
    QVariant stored;
    ASSERT_TRUE(Act_GetSettingDB(q("DB_Replace_Text_Extensions"), stored));
    EXPECT_EQ(stored.toString(), q("ini"));
    ASSERT_TRUE(Act_GetSettingDB(q("DB_Replace_Text_Folder"), stored));
    EXPECT_EQ(stored.toString(), m_dir.path());
}

TEST_P(ToolWindows, TheWindowKeepsPaintingWhileALargeFileIsWorked)
{
    QByteArray body;
    // About 16 MiB of a repeated line makes one file slow enough to work that the window's timer
    // can fire while it is worked. "Evidence" is capitalised but found as "evidence", again
    // case-insensitively.
    while (body.size() < 16 * 1024 * 1024)
        body += "Item 0000123 logged as Evidence by the property clerk; seal intact.\n";
    write(q("big.txt"), body);
    auto* window = open<FileToolWindow>("frmReplaceText");
    ASSERT_NE(window, nullptr);
    type(field(window, "ztxtFolder"), m_dir.path());
    type(field(window, "ztxtExtensions"), q("txt"));
    type(field(window, "ztxtFindWhat"), q("evidence"));
    type(field(window, "ztxtReplaceWith"), q("Property"));

    // A timer of the window's own thread fires only while the window's events run: its ticks
    // between the folder's entry and the file's are the window painting while the file is worked.
    const QString workingOnTheFile = q(">> Folder: ") + m_dir.path() + q("\r\n");
    // The timer counts only while the log ends with the folder header, which is after the folder
    // is entered and before the file's own line is appended.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, window, [&] {
        if (window->running() && window->log().endsWith(workingOnTheFile))
            ++ticks;
    });
    ticker.start();
    click(window, "btnRename");
    ticker.stop();
    // At least two ticks means the window handled its events at least twice while the single file
    // was worked.
    EXPECT_GE(ticks, 2);
    EXPECT_TRUE(window->log().endsWith(m_dir.path() + q("/big.txt - Text replaced\r\n"))) << window->log().toStdString();
    // QByteArray::replace changes body in place and returns it, so the expected bytes are the
    // original with every "Evidence" replaced.
    EXPECT_EQ(read(q("big.txt")), body.replace("Evidence", "Property"));
}

TEST_P(ToolWindows, IncludeSubFoldersIsNamedForScreenReaders)
{
    for (const char* name : { "frmReplaceText", "frmRenameFiles" }) {
        SCOPED_TRACE(name);
        auto* window = open<FileToolWindow>(name);
        ASSERT_NE(window, nullptr);
        zFieldBase* box = field(window, "zchkSubFolders");
        // The checkbox's good name and the name its input box gives screen readers must both be
        // "Include SubFolders".
        EXPECT_EQ(box->GoodName(), q("Include SubFolders"));
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box->inputBox());
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name), q("Include SubFolders"));
        UnloadWindow(window);
        QApplication::processEvents();
    }
}

TEST_P(ToolWindows, RenameFilesRenamesOnceAndLogsWhatItCouldNot)
{
    // "Budget OLD 1.xls" matches "old" whatever the case. old.txt collides with new.txt, notes.txt
    // does not match, .old.txt is hidden, and sub/bold and sub/oldold.txt need the subfolder
    // setting stored below.
    write(q("Budget OLD 1.xls"), "1");
    write(q("notes.txt"), "2");
    write(q("old.txt"), "3");
    write(q("new.txt"), "4");
    write(q(".old.txt"), "5");
    write(q("sub/bold"), "6");
    write(q("sub/oldold.txt"), "7");
    ASSERT_TRUE(Act_SaveSettingDB(q("DB_Rename_Files_Include_Sub_Folders"), true));

    auto* window = open<FileToolWindow>("frmRenameFiles");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(field(window, "zchkSubFolders")->Value().toBool());
    type(field(window, "ztxtFolder"), m_dir.path());
    type(field(window, "ztxtFindWhat"), q("old"));
    type(field(window, "ztxtReplaceWith"), q("new"));
    Prompts().clear();
    click(window, "btnRename");
    EXPECT_TRUE(Prompts().boxes.empty());

    // "oldold" becomes "newnew" once: the listing is read before anything in it is renamed.
    const QString f = m_dir.path() + QLatin1Char('/');
    // Files that do not match are not logged. The collision with new.txt gives a "Cannot rename"
    // line with error 58 and leaves both files as they were.
    const QString expected = q(">> Folder: ") + m_dir.path() + q("\r\n") //
        + f + q("Budget OLD 1.xls => ") + f + q("Budget new 1.xls\r\n") //
        + q("Cannot rename file ") + f + q("old.txt - Error 58. File already exists\r\n") //
        + q(">> Folder: ") + f + q("sub\r\n") //
        + f + q("sub/bold => ") + f + q("sub/bnew\r\n") //
        + f + q("sub/oldold.txt => ") + f + q("sub/newnew.txt\r\n");
    EXPECT_EQ(window->log(), expected);
    ASSERT_EQ(viewers->texts.size(), 1);
    EXPECT_EQ(viewers->texts.at(0), expected);
    // .old.txt keeps its name, so hidden files are skipped by the renaming tool too.
    EXPECT_EQ(files(),
        (QStringList { q(".old.txt"), q("Budget new 1.xls"), q("new.txt"), q("notes.txt"), q("old.txt"), q("sub/bnew"),
            q("sub/newnew.txt") }));
    EXPECT_EQ(read(q("new.txt")), QByteArray("4")) << "an existing name is never overwritten";

    // Removing the whole name of a file leaves it as it was.
    write(q("gone"), "8");
    // "gone" replaced by nothing would leave an empty name; the rename fails, the log says so and
    // the file keeps its bytes.
    type(field(window, "ztxtFindWhat"), q("gone"));
    // enter erases the "new" typed earlier, because typing an empty text would not clear the box.
    enter(field(window, "ztxtReplaceWith"), QString());
    click(window, "btnRename");
    EXPECT_TRUE(window->log().contains(q("Cannot rename file ") + f + q("gone - "))) << window->log().toStdString();
    EXPECT_EQ(read(q("gone")), QByteArray("8"));
}

TEST_P(ToolWindows, TheRunChecksThePermissionThenTheFieldsInOrder)
{
    write(q("a.txt"), "abc");
    // Each case opens a fresh window and types the good folder first, then its own entries, which
    // can overwrite the folder or erase a box with "". A case expects the first message of the
    // checks in order: folder, extensions, Find What, then Replace With. Find What and Replace
    // With count as equal when they differ only in case, and both '/' and '\\' are refused in a
    // new file name.
    const struct {
        const char* window;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* message;
    } cases[] = {
        { "frmReplaceText", { { "ztxtFolder", "/no/such/folder" } }, "Folder doesn't exist." },
        { "frmReplaceText", { { "ztxtExtensions", "" }, { "ztxtFindWhat", "abc" } },
            "File Extensions is a required field." },
        { "frmReplaceText", { { "ztxtExtensions", "txt" } }, "Find What is a required field." },
        { "frmReplaceText", { { "ztxtExtensions", "txt" }, { "ztxtFindWhat", "abc" }, { "ztxtReplaceWith", "ABC" } },
            "Replace With should be different from Find What." },
        { "frmRenameFiles", { { "ztxtFindWhat", "a" }, { "ztxtReplaceWith", "A" } },
            "Replace With should be different from Find What." },
        { "frmRenameFiles", { { "ztxtFindWhat", "a" }, { "ztxtReplaceWith", "../b" } },
            "Replace With cannot contain a path separator." },
        { "frmRenameFiles", { { "ztxtFindWhat", "a" }, { "ztxtReplaceWith", "b\\c" } },
            "Replace With cannot contain a path separator." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto* window = open<FileToolWindow>(c.window);
        ASSERT_NE(window, nullptr);
        type(field(window, "ztxtFolder"), m_dir.path());
        for (const auto& [name, text] : c.typed)
            enter(field(window, name), q(text));
        Prompts().clear();
        click(window, "btnRename");
        ASSERT_FALSE(Prompts().boxes.empty());
        EXPECT_EQ(Prompts().boxes.front().text, q(c.message));
        // A refused run writes no log line, so the checks come before any walk.
        EXPECT_TRUE(window->log().isEmpty());
        UnloadWindow(window);
        QApplication::processEvents();
    }

    // A user whose right was taken away while the window was open is refused at the run.
    TakeSysAdmin(owner());
    // With every action permission deleted, each tool still opens, but its run gives exactly one
    // prompt naming the action, and nothing is touched.
    owner().executeStatement(q("DELETE FROM DB_Action_Permissions"));
    for (const char* name : { "frmReplaceText", "frmRenameFiles" }) {
        SCOPED_TRACE(name);
        auto* window = open<FileToolWindow>(name);
        ASSERT_NE(window, nullptr);
        type(field(window, "ztxtFolder"), m_dir.path());
        type(field(window, "ztxtFindWhat"), q("a"));
        type(field(window, "ztxtReplaceWith"), q("b"));
        if (zFieldBase* extensions = field(window, "ztxtExtensions"))
            type(extensions, q("txt"));
        Prompts().clear();
        click(window, "btnRename");
        ASSERT_EQ(Prompts().boxes.size(), 1u);
        EXPECT_TRUE(Prompts().boxes[0].text.startsWith(q("You are not permitted to execute action <")))
            << Prompts().boxes[0].text.toStdString();
        EXPECT_TRUE(window->log().isEmpty());
        UnloadWindow(window);
        QApplication::processEvents();
    }
    // After all the refused runs the folder still holds a.txt alone, with its original text, and
    // no log reached the viewer.
    EXPECT_EQ(files(), QStringList { q("a.txt") });
    EXPECT_EQ(read(q("a.txt")), QByteArray("abc"));
    EXPECT_TRUE(viewers->texts.isEmpty());
}

// The renaming tool lets the export commands pass in silence; everything else, and every command
// to the replacing tool, beeps.
TEST_P(ToolWindows, MainWindowCommandsBeepWhereTheToolHasNothingToDo)
{
    // Commands 1 to 10 are sent to each tool in turn. Only the renaming tool stays silent on 1 to
    // 4; every other pair must beep once.
    const struct {
        const char* window;
        std::vector<int> silent;
    } cases[] = { { "frmReplaceText", {} }, { "frmRenameFiles", { 1, 2, 3, 4 } } };
    for (const auto& c : cases) {
        auto* window = open<FileToolWindow>(c.window);
        ASSERT_NE(window, nullptr);
        for (int command = 1; command <= 10; ++command) {
            // Cleared before each command, so each beep count belongs to one command.
            Prompts().clear();
            window->ProcessCommand(static_cast<MainCommand>(command));
            const bool silent = std::find(c.silent.begin(), c.silent.end(), command) != c.silent.end();
            EXPECT_EQ(Prompts().beeps, silent ? 0 : 1) << c.window << " command " << command;
        }
        UnloadWindow(window);
        QApplication::processEvents();
    }
}

// --- The report viewer ---------------------------------------------------------------------------

class ReportViewer : public ToolWindows {
protected:
    // Three report files are written to the program's Reports folder: two whose columns name
    // fields, and Broken.rpt, whose XML is cut off. viewersOpen keeps only the report viewers
    // among the loaded windows.
    void SetUp() override
    {
        ToolWindows::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // The folder is made first, because writeReport only opens the file and asserts that it
        // opened.
        QDir().mkpath(GetMainPath() + q("Reports"));
        writeReport(q("Shelves.rpt"),
            R"(<Report title="Items on Shelves"><Column field="Item" caption="Item"/>)"
            R"(<Column field="Shelf" caption="Shelf"/></Report>)");
        writeReport(
            q("Cases.rpt"), R"(<Report title="Open Cases"><Column field="Case_Name" caption="Case"/></Report>)");
        writeReport(q("Broken.rpt"), "<Report title=\"Broken\"");
    }
    void writeReport(const QString& name, const QByteArray& xml)
    {
        QFile file(GetMainPath() + q("Reports/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    static QList<frmCrystal*> viewersOpen()
    {
        QList<frmCrystal*> found;
        for (QWidget* window : LoadedWindows()) {
            if (auto* viewer = qobject_cast<frmCrystal*>(window))
                found << viewer;
        }
        return found;
    }
};

TEST_P(ReportViewer, TwoViewersShowTheirOwnReportAndPrintIt)
{
    // The quoted aliases keep the column names exactly as the report's fields spell them.
    ASSERT_TRUE(ShowCrystalReport(
        q("Shelves.rpt"), q("SELECT 'Knife' AS \"Item\", 'A1' AS \"Shelf\" UNION ALL SELECT 'Phone', 'B2'")));
    ASSERT_TRUE(ShowCrystalReport(q("Cases.rpt"), q("SELECT 'Burglary at the mill' AS \"Case_Name\"")));
    QApplication::processEvents();
    EXPECT_TRUE(Prompts().boxes.empty());
    EXPECT_FALSE(FormParams::contains(q("frmCrystal"))) << "the viewer takes its parameters away";
    const QList<frmCrystal*> open = viewersOpen();
    // The expected table below pairs index 0 with the first report shown and index 1 with the
    // second.
    ASSERT_EQ(open.size(), 2);

    QTemporaryDir output;
    QString pdf;
    // Every print goes to the PDF whose path is in pdf at that moment. The lambda captures pdf by
    // reference, so the loop only has to change the string, and returning true acts as the user
    // confirming the dialog.
    ReportPreview::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    const struct {
        const char* caption;
        std::vector<const char*> shown;
        const char* absent;
    } expected[] = {
        { "View Report - Items on Shelves", { "Items on Shelves", "Knife", "A1", "Phone", "B2" }, "Burglary" },
        { "View Report - Open Cases", { "Open Cases", "Burglary at the mill" }, "Knife" },
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].caption);
        frmCrystal* viewer = open.at(i);
        EXPECT_EQ(viewer->windowTitle(), q(expected[i].caption));
        EXPECT_GE(viewer->viewer()->pageCount(), 1);
        pdf = output.filePath(QStringLiteral("viewer%1.pdf").arg(i));
        Prompts().clear();
        viewer->ProcessCommand(MainCommand::Print);
        EXPECT_EQ(Prompts().beeps, 0);
        // pdftotext with "-" writes the page text to standard output, and -layout keeps each row's
        // columns on one line.
        const QString text = RunTool(q("pdftotext"), { q("-layout"), pdf, q("-") });
        for (const char* shown : expected[i].shown)
            EXPECT_TRUE(text.contains(q(shown))) << shown << "\n" << text.toStdString();
        // Text from the other report must be absent, which shows each viewer printed its own data.
        EXPECT_FALSE(text.contains(q(expected[i].absent))) << text.toStdString();
        viewer->ProcessCommand(MainCommand::Excel);
        // Prompts were cleared before Print, so Print beeped zero times and Excel exactly once.
        EXPECT_EQ(Prompts().beeps, 1) << "every other command beeps";
    }

    // The toolbar's Close closes that viewer only.
    QAction* close = nullptr;
    // The Close action of the first viewer's own toolbar is triggered, so the second viewer must
    // survive.
    for (QAction* action : open.at(0)->findChild<QToolBar*>()->actions()) {
        if (action->text() == q("Close"))
            close = action;
    }
    ASSERT_NE(close, nullptr);
    close->trigger();
    QApplication::processEvents();
    EXPECT_EQ(viewersOpen(), QList<frmCrystal*> { open.at(1) });
}

TEST_P(ReportViewer, AFailureIsReportedAndTheViewerStaysOpen)
{
    // The three cases are a report file with broken XML, a statement that fails, and data lacking
    // the report's field. Each fails a different way, and each must end in the same message and
    // one open viewer.
    const struct {
        const char* file;
        const char* statement;
    } cases[] = {
        { "Broken.rpt", "SELECT 'Knife' AS \"Item\"" }, { "Cases.rpt", "SELECT Case_Name FROM No_Such_Table" },
        { "Cases.rpt", "SELECT 'Knife' AS \"Item\"" }, // the report names a field the data lacks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // Every case starts with no windows, so the single viewer counted below belongs to this
        // case.
        UnloadAllForms();
        Prompts().clear();
        Prompts().answer(MsgBox::Yes); // go on after the error
        ShowCrystalReport(q(c.file), q(c.statement));
        QApplication::processEvents();
        ASSERT_EQ(Prompts().boxes.size(), 1u);
        EXPECT_TRUE(Prompts().boxes[0].text.contains(q("Error printing Crystal Report")))
            << Prompts().boxes[0].text.toStdString();
        const QList<frmCrystal*> open = viewersOpen();
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open.at(0)->windowTitle(), q("View Report"));
        // The error must not end the program.
        EXPECT_EQ(Terminations().calls, 0);
        // Nothing was shown, so there is nothing to print.
        EXPECT_FALSE(open.at(0)->viewer()->printReport());
    }
}

// --- The report windows --------------------------------------------------------------------------

TEST_P(ToolWindows, AllTablesRunsTheChosenReportFromTheButtonsAndTheCommands)
{
    auto* window = open<DataWindow>("frmRepAllTables");
    ASSERT_NE(window, nullptr);
    // No report has been run yet, so the Crystal button starts disabled.
    EXPECT_FALSE(button(window, "btnCrystal")->isEnabled());

    window->ProcessCommand(MainCommand::TabDelimited);
    ASSERT_EQ(viewers->texts.size(), 1);
    const QString tables = viewers->texts.at(0);
    EXPECT_TRUE(tables.startsWith(q("All Tables and Columns"))) << tables.left(200).toStdString();
    EXPECT_TRUE(tables.contains(q("Table_Name\tColumn_Order\tColumn_Name")));
    // Engines differ in the case of catalogue names, hence the case-insensitive match. The 2 is
    // db_user_name's column order within db_users.
    EXPECT_TRUE(tables.contains(
        QRegularExpression(q("\\bdb_users\\t2\\tdb_user_name\\t"), QRegularExpression::CaseInsensitiveOption)))
        << tables.toStdString();

    // Selecting the second option switches the report that btnTab runs.
    window->findChild<QRadioButton*>(q("optReport_1"))->setChecked(true);
    click(window, "btnTab");
    ASSERT_EQ(viewers->texts.size(), 2);
    const QString integrity = viewers->texts.at(1);
    EXPECT_TRUE(integrity.startsWith(q("Check Tables Integrity")));
    EXPECT_TRUE(integrity.contains(q("Integrity_Check\r\nok\r\n"))) << integrity.toStdString();

    Prompts().clear();
    window->ProcessCommand(MainCommand::Excel);
    EXPECT_TRUE(Prompts().boxes.empty()) << Prompts().boxes.front().text.toStdString();
    // The workbook is named after the chosen report's title, and it is opened without any prompt.
    EXPECT_EQ(RecordingOpener::opened, QStringList { ExportWorkbookPath(q("Check Tables Integrity")) });
    window->ProcessCommand(MainCommand::Print);
    EXPECT_EQ(Prompts().beeps, 1);
}

TEST_P(ToolWindows, DatabaseChangesCarryExactlyTheCriteriaSet)
{
    // An administrator's changes, which the report then lists.
    const int dora = owner()
                         .executeStatement(q("INSERT INTO DB_Users (DB_User_Name, DB_Last_Name, DB_First_Name, "
                                             "DB_Sys_Admin) VALUES ('dora', 'Last', 'First', 0) RETURNING DB_User_ID"))
                         .valueAt(0, 0)
                         .toInt();
    // One insert and one update of DB_Users give the report known rows of both operations.
    owner().executeStatement(QStringLiteral("UPDATE DB_Users SET DB_Last_Name = 'Changed' WHERE DB_User_ID = %1").arg(dora));
    const QString program = GetSQLValue(q("SELECT APP_NAME()")).value().toString();
    // The program's own name is added to DB_Applications when it is missing, so the lookup of its
    // ID below finds a row.
    owner().executeStatement(q("INSERT INTO DB_Applications (DB_Application_Name) SELECT '") + program
        + q("' WHERE NOT EXISTS (SELECT 1 FROM DB_Applications WHERE DB_Application_Name = '") + program + q("')"));
    // The log-in that made the changes above (the program's own, unless it is a clerk's).
    const QString changer = owner().loginName();
    // The same helper that counts rows is used here to read back single IDs.
    const int me = count(QStringLiteral("SELECT DB_User_ID FROM DB_Users WHERE DB_User_Name = %1").arg(SQLString(changer)));
    const int users = count(q("SELECT DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = 'DB_Users'"));
    const int application
        = count(q("SELECT DB_Application_ID FROM DB_Applications WHERE DB_Application_Name = '") + program + q("'"));
    // The date fields take text in month/day/year order.
    const QString today = QDate::currentDate().toString(q("MM/dd/yyyy"));

    auto* window = open<frmRepDBChanges>("frmRepDBChanges");
    ASSERT_NE(window, nullptr);
    // With no criteria set the statement carries no parameters. Update alone sends only
    // @DB_Operation_ID = 2. Setting all six criteria sends six parameters in a fixed order, and
    // the dates are checked only by their names, since their formatting is the window's own.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, QString>> typed;
        QStringList parameters;
    } cases[] = {
        { "none", {}, {} },
        { "one", { { "zcbtTableAction", q("Update") } }, { q("@DB_Operation_ID = 2") } },
        { "all",
            { { "zcbtUser", changer }, { "zcbtTable", q("DB_Users") }, { "zcbtTableAction", q("Insert") },
                { "zcbtProgram", program }, { "zdatDate_0", today }, { "zdatDate_1", today } },
            { QStringLiteral("@DB_User_ID = %1").arg(me), QStringLiteral("@DB_Table_ID = %1").arg(users),
                q("@DB_Operation_ID = 1"), QStringLiteral("@DB_Application_ID = %1").arg(application),
                q("@Change_Date_From = "), q("@Change_Date_To = ") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every criterion is emptied before each case, so nothing set by the previous case leaks
        // into the next.
        for (const char* name :
            { "zcbtUser", "zcbtTable", "zcbtTableAction", "zcbtProgram", "zdatDate_0", "zdatDate_1" })
            field(window, name)->setValue(QVariant());
        for (const auto& [name, text] : c.typed)
            type(field(window, name), text);
        Prompts().clear();
        const QString sql = window->GetReportSQL();
        ASSERT_TRUE(Prompts().boxes.empty()) << Prompts().boxes.front().text.toStdString();
        ASSERT_TRUE(sql.startsWith(q("EXEC usp_DB_Rep_DB_Changes"))) << sql.toStdString();
        // "EXEC usp_DB_Rep_DB_Changes" is 26 characters long, so what remains is the parameter
        // list. SkipEmptyParts turns an empty list into zero parameters, not one empty parameter.
        const QStringList sent = sql.mid(26).trimmed().split(q(","), Qt::SkipEmptyParts);
        ASSERT_EQ(sent.size(), c.parameters.size()) << sql.toStdString();
        for (int i = 0; i < sent.size(); ++i)
            EXPECT_TRUE(sent.at(i).trimmed().startsWith(c.parameters.at(i))) << sql.toStdString();

        RecordsetRead rows = OpenRecordset(sql);
        ASSERT_FALSE(rows.failed());
        // Both engines name the tables as the schema declares them.
        QStringList changes;
        for (int r = 0; r < rows->recordCount(); ++r)
            changes << rows->valueAt(r, 1).toString() + q(" ") + rows->valueAt(r, 3).toString();
        if (c.parameters.isEmpty()) {
            EXPECT_TRUE(changes.contains(q("DB_Users Insert")) && changes.contains(q("DB_Users Update")))
                << changes.join(q(", ")).toStdString();
        } else if (c.parameters.size() == 1) {
            EXPECT_FALSE(changes.isEmpty());
            // filter keeps only the entries containing " Update". Equality with the whole list
            // means every row returned is an update.
            EXPECT_EQ(changes.filter(q(" Update")), changes) << changes.join(q(", ")).toStdString();
        } else {
            // Today as the "To" date takes in the changes made a moment ago.
            EXPECT_FALSE(changes.isEmpty());
            EXPECT_EQ(changes.filter(q("DB_Users Insert")), changes) << changes.join(q(", ")).toStdString();
        }
    }

    // The report goes out under its title through the tab-delimited button.
    click(window, "btnTab");
    ASSERT_EQ(viewers->texts.size(), 1);
    EXPECT_TRUE(viewers->texts.at(0).startsWith(q("Database Changes"))) << viewers->texts.at(0).left(200).toStdString();
    EXPECT_TRUE(viewers->texts.at(0).contains(q("\tDB_Users\t")));

    // A date outside the field's limits stops the report with the field's message.
    type(field(window, "zdatDate_0"), q("01/01/1900"));
    Prompts().clear();
    EXPECT_EQ(window->GetReportSQL(), QString());
    EXPECT_EQ(Prompts().boxes.size(), 1u);
}

TEST_P(ToolWindows, SqlToExcelRefusesWritesAndExportsASelect)
{
    // Both counts are taken first, so each refused statement below can be shown to have changed
    // nothing.
    const int before = count(q("SELECT COUNT(*) FROM DB_Users"));
    const int clerks = count(q("SELECT COUNT(*) FROM DB_Users WHERE DB_Sys_Admin = 0"));
    auto* window = open<frmSQL2Excel>("frmSQL2Excel");
    ASSERT_NE(window, nullptr);
    type(field(window, "ztxtRepName"), q("Purge"));
    // The three writes are a plain delete, a delete hidden behind a harmless SELECT, and an update
    // that would raise every clerk to administrator. Each must be refused with one message.
    for (const char* write : { "DELETE FROM DB_Users", "SELECT 1 AS \"One\"; DELETE FROM DB_Users",
             "UPDATE DB_Users SET DB_Sys_Admin = 1" }) {
        SCOPED_TRACE(write);
        field(window, "zmemSQL")->setValue(q(write));
        Prompts().clear();
        EXPECT_FALSE(window->btnOK_Click());
        EXPECT_EQ(Prompts().boxes.size(), 1u);
        EXPECT_EQ(count(q("SELECT COUNT(*) FROM DB_Users")), before);
        EXPECT_EQ(count(q("SELECT COUNT(*) FROM DB_Users WHERE DB_Sys_Admin = 0")), clerks);
    }
    // The refusals wrote no workbook and opened nothing.
    EXPECT_FALSE(QFileInfo::exists(ExportWorkbookPath(q("Purge"))));
    EXPECT_TRUE(RecordingOpener::opened.isEmpty());

    // After a refusal the connection writes again: the read-only scope ended with the export.
    ASSERT_TRUE(
        Act_ExecuteSQL(q("UPDATE DB_Users SET DB_Last_Name = 'Still writable' WHERE DB_User_Name = SUSER_NAME()")));

    // A report name and extra information go on the description sheet, and the statement's rows go
    // on the data sheet.
    type(field(window, "ztxtRepName"), q("Users list"));
    type(field(window, "ztxtAddlInfo"), q("For the audit"));
    field(window, "zmemSQL")->setValue(q("SELECT DB_User_Name AS \"Login\", DB_Last_Name AS \"Last\" FROM DB_Users"));
    Prompts().clear();
    click(window, "btnOK");
    EXPECT_TRUE(Prompts().boxes.empty()) << Prompts().boxes.front().text.toStdString();
    const QString workbook = ExportWorkbookPath(q("Users list"));
    ASSERT_EQ(RecordingOpener::opened, QStringList { workbook });
    // unzip -p writes one member of the workbook to standard output. Sheet 1 holds the
    // description, and sheet 2 holds the data, including the "Still writable" row written after
    // the refusals.
    const QString description = RunTool(q("unzip"), { q("-p"), workbook, q("xl/worksheets/sheet1.xml") });
    EXPECT_TRUE(description.contains(q("Users list")) && description.contains(q("For the audit")));
    const QString data = RunTool(q("unzip"), { q("-p"), workbook, q("xl/worksheets/sheet2.xml") });
    EXPECT_TRUE(data.contains(q(">Login<")) && data.contains(q("Still writable"))) << data.toStdString();
    EXPECT_TRUE(LoadedWindows().contains(window)) << "the window stays open for the next statement";

    // Empty SQL is the one required field.
    field(window, "zmemSQL")->setValue(QVariant());
    // With the SQL box emptied, the OK button gives that field's required-field message.
    Prompts().clear();
    click(window, "btnOK");
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes[0].text, q("SQL is a required field."));
    // The Excel command does nothing in this window but beep.
    window->ProcessCommand(MainCommand::Excel);
    EXPECT_EQ(Prompts().beeps, 1);
}

// Each fixture runs once per test engine and again through the clerk suite.
INSTANTIATE_TEST_SUITE_P(Engines, ToolWindows, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(ToolWindows);
INSTANTIATE_TEST_SUITE_P(Engines, ReportViewer, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(ReportViewer);

} // namespace
