// The item file windows over a fresh database on both engines, on real files in a temporary
// folder: the path as the file register's identity, the preview setting, the browse dialog, the
// programs that open the picture and the search window.

#include "../reference_tables/ReferenceFixture.h"

#include "custody/CustodyWindows.h"
#include "custody/ItemFileWindows.h"

#include "core/AppInfo.h"
#include "core/Database.h"
#include "core/FileDialogs.h"
#include "core/Platform.h"
#include "core/SqlText.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zCheckBox.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zImage.h"
#include "form_framework/zInfo.h"
#include "list_controls/zListView.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "support/CaseRows.h"
#include "support/PromptRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers the open-file dialog with a prepared name and keeps what each call asked for.
class AnsweringDialogs final : public FileDialogs {
public:
    // One entry per openFileName call, holding the title, starting folder and filter it was given,
    // so a test can check what the Browse button asked for after the click.
    struct Call {
        QString title;
        QString folder;
        QString filter;
    };
    // Save requests get an empty name; only the open dialog is given an answer in these tests.
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    // The call is recorded before the answer is returned, so a cancelled browse (an empty answer)
    // still adds an entry; the browse test counts on this when it expects two calls after
    // cancelling.
    QString openFileName(QWidget*, const QString& title, const QString& folder, const QString& filter) override
    {
        calls.push_back({ title, folder, filter });
        return answer;
    }
    // Static so a test can read them after Dialogs::setFiles has taken the instance through a
    // unique_ptr. They outlive each test, which is why SetUp clears both.
    static inline std::vector<Call> calls;
    static inline QString answer;
};

// Records every detached program start as its bare file name followed by its arguments, and
// reports success without running anything.
class RecordingStarts final : public ProcessStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        // QFileInfo::fileName drops the folder, so the start is recorded as "kolourpaint"
        // whichever PATH folder the program was found in.
        starts << (QStringList { QFileInfo(program).fileName() } + arguments);
        return true;
    }
    static inline QList<QStringList> starts;
};

// Each test gets a database with one item, the item file windows registered, a temporary folder
// for picture files, and the answering file dialogs installed.
class ItemFileWindows : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // A skipped engine or a failed base setup leaves nothing to register, so the rest of SetUp
        // is not run.
        if (IsSkipped() || HasFailure())
            return;
        RegisterItemFileWindows();
        // The item windows come with their own work; a plain record window over Items stands in,
        // so "View Item" can be seen opening the item.
        DeclaredTable items;
        items.table = QStringLiteral("Items");
        items.identityField = QStringLiteral("Item_ID");
        items.recordWindow = QStringLiteral("frmItem");
        items.searchWindow = QStringLiteral("frmItems");
        items.caption = QStringLiteral("Item");
        items.pluralCaption = QStringLiteral("Items");
        // The lambda captures the table description by value, so each window it creates still has
        // it after SetUp's local has gone.
        FormRegistry::registerForm(items.recordWindow, [items] { return new DeclaredRecordWindow(items); });
        // A fatal failure in SetUp stops the test body from running, so no test ever writes into a
        // folder that couldn't be made.
        ASSERT_TRUE(m_folder.isValid());
        item = addItem(QStringLiteral("2024-1"));
        // The static answer and call list persist between tests and must start empty.
        AnsweringDialogs::calls.clear();
        AnsweringDialogs::answer.clear();
        Dialogs::setFiles(std::make_unique<AnsweringDialogs>());
    }
    void TearDown() override
    {
        // Passing null undoes the SetUp install before the base tear-down runs.
        Dialogs::setFiles(nullptr);
        ReferenceTest::TearDown();
    }

    // The number feeds every code, e.g. "2024-1" gives crime code "T2024-1", felony code "F2024-1"
    // and category code "P2024-1". The case and the item are both given that number, and the new
    // item's identity is returned.
    int addItem(const QString& number)
    {
        // The class codes are unique, so each added item gets classes of its own.
        CaseClassNames names;
        names.crime = QStringLiteral("Theft ") + number;
        names.crimeCode = QStringLiteral("T") + number;
        names.felony = QStringLiteral("Class ") + number;
        names.felonyCode = QStringLiteral("F") + number;
        names.category = QStringLiteral("Found ") + number;
        names.categoryCode = QStringLiteral("P") + number;
        names.payroll = QStringLiteral("E") + number;
        return InsertItem(InsertCase(InsertCaseClasses(names), number), number);
    }
    // A small picture file at that path (folders made as needed).
    static QString picture(const QString& path)
    {
        // mkpath makes any missing folders along the way, such as "photos" or "it's a photo".
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The format is named when saving, so files ending in ".JPG" or ".Jpg" are still written
        // as JPEG whatever their suffix.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // EXPECT rather than ASSERT because this helper returns a value; a failed save is reported
        // with its path, and the path is still returned.
        EXPECT_TRUE(image.save(path, "JPG")) << path.toStdString();
        return path;
    }
    QString file(const QString& name) const { return m_folder.filePath(name); }
    // The path stored for an item file: its register identity read back through the register.
    QString storedPath(int itemFile)
    {
        // Folder name, a slash and file name joined from DB_Folders, DB_Files and Item_Files, e.g.
        // folder "…/photos" with file "b.jpg" reads back as "…/photos/b.jpg".
        const auto path = GetSQLValue(QStringLiteral("SELECT f.DB_Folder_Name || '/' || n.DB_File_Name FROM Item_Files "
                                                     "x JOIN DB_Files n ON n.DB_File_ID = x.DB_File_ID JOIN DB_Folders "
                                                     "f ON f.DB_Folder_ID = n.DB_Folder_ID WHERE x.Item_File_ID = %1")
                                          .arg(itemFile));
        // No row or a null value gives an empty string, so the comparison with the expected path
        // fails with a readable value.
        return path.found() && !path.value().isNull() ? path.value().toString() : QString();
    }
    DeclaredRecordWindow* openNewFor(int itemId)
    {
        // The item is handed to the window through its Item_ID parameter; a window that isn't a
        // DeclaredRecordWindow comes back null, which callers assert against.
        auto* window = qobject_cast<DeclaredRecordWindow*>(OpenFormWithParams(
            QStringLiteral("frmItemFile"), 0, { QStringLiteral("Mode"), 1, QStringLiteral("Item_ID"), itemId }));
        if (window) {
            // Showing the window and processing events lets button enabling and the picture settle
            // before the test checks them.
            window->show();
            QApplication::processEvents();
        }
        return window;
    }
    static zImage* image(DeclaredRecordWindow* window) { return window->findChild<zImage*>(QStringLiteral("zimgImage")); }
    static QPushButton* button(DeclaredRecordWindow* window, const char* name)
    {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The newest loaded record window of that name, or null.
    static DeclaredRecordWindow* loaded(const QString& name)
    {
        // Each match overwrites found, so the last match in LoadedWindows' order wins; a match
        // that isn't a DeclaredRecordWindow sets it back to null.
        DeclaredRecordWindow* found = nullptr;
        for (QWidget* window : LoadedWindows())
            if (window->objectName() == name)
                found = qobject_cast<DeclaredRecordWindow*>(window);
        return found;
    }
    static void discard(DeclaredRecordWindow* window)
    {
        // The changed flag is cleared first so the window is unloaded as if it held no edits.
        window->info()->setDataChanged(false);
        UnloadWindow(window);
    }

    // Identity of the item added in SetUp, the owner of most item files these tests create.
    int item = 0;
    // Holds the picture files; its validity is asserted in SetUp.
    QTemporaryDir m_folder;
};

// Each case types a path into a new item file window and saves it. Accepted paths must come back
// normalized from both the register and the field; refused paths must add no DB_Files row.
TEST_P(ItemFileWindows, PathsAreStoredAbsoluteAndCleanAndMustNameAFile)
{
    // Relative paths are taken from the program folder.
    const QString inProgram = picture(GetMainPath() + QStringLiteral("item-file-a.jpg"));
    const QString real = picture(file(QStringLiteral("photos/b.jpg")));
    const QString quoted = picture(file(QStringLiteral("it's a photo/c d.JPG")));
    // A symbolic link to the real photo, and at 176 one to gone.jpg, a file that is never made.
    ASSERT_TRUE(QFile::link(real, file(QStringLiteral("link.jpg"))));
    ASSERT_TRUE(QFile::link(file(QStringLiteral("gone.jpg")), file(QStringLiteral("dangling.jpg"))));
    const struct {
        QString typed;
        QString stored; // "" when refused
        QString message; // part of the message when refused
    } cases[] = {
        { QStringLiteral("item-file-a.jpg"), inProgram, {} },
        { file(QStringLiteral("photos/../photos/./b.jpg")), real, {} },
        // The forward slash is the separator here and is never refused.
        { real, real, {} },
        { quoted, quoted, {} },
        // A link is kept as the path the clerk chose, not where it points.
        { file(QStringLiteral("link.jpg")), file(QStringLiteral("link.jpg")), {} },
        { file(QStringLiteral("missing.jpg")), {}, QStringLiteral("File doesn't exist") },
        { file(QStringLiteral("dangling.jpg")), {}, QStringLiteral("File doesn't exist") },
        { file(QStringLiteral("photos")), {}, QStringLiteral("File doesn't exist") },
    };
    // Every case opens its own window, so a refused save leaves nothing behind for the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Taken before saving, so a refused case can prove it added no DB_Files row.
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM DB_Files"));
        DeclaredRecordWindow* window = openNewFor(item);
        ASSERT_NE(window, nullptr);
        type(window->field(QStringLiteral("ztxtPath")), c.typed);
        const QString message = save(window);
        // An empty expected path marks a case that must be refused.
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DB_Files")), before) << "nothing registered";
            discard(window);
            continue;
        }
        ASSERT_EQ(message, QString());
        // Register and field agree, e.g. "photos/../photos/./b.jpg" is stored as the folder's
        // "photos/b.jpg", and "item-file-a.jpg" as the program folder path.
        EXPECT_EQ(storedPath(window->identity()->Value()), c.stored);
        EXPECT_EQ(window->field(QStringLiteral("ztxtPath"))->Text(), c.stored);
        discard(window);
    }
    // Five accepted cases each saved one item file; the three refused ones added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Files")), 5);
    // Written into the program folder rather than the temporary one, so it is removed here.
    QFile::remove(inProgram);
}

TEST_P(ItemFileWindows, LoadChangeSaveReloadThroughTheRegister)
{
    const QString first = picture(file(QStringLiteral("shots/one.jpg")));
    const QString second = picture(file(QStringLiteral("shots/two.jpg")));
    DeclaredRecordWindow* window = openNewFor(item);
    ASSERT_NE(window, nullptr);
    // The item passed in as a parameter is already filled in on the new record.
    EXPECT_EQ(window->field(QStringLiteral("zcbtItem"))->Value().toInt(), item);
    // With no path yet, View and Paint have no file to act on.
    EXPECT_FALSE(button(window, "btnView")->isEnabled());
    EXPECT_FALSE(button(window, "btnPaint")->isEnabled());
    type(window->field(QStringLiteral("ztxtPath")), first);
    // Typing a path enables View and loads the preview at once, without waiting for a save.
    EXPECT_TRUE(button(window, "btnView")->isEnabled());
    EXPECT_EQ(image(window)->ImagePath(), first);
    ASSERT_EQ(save(window), QString());
    // The identity exists only after the save, and is used to reopen the record.
    const int id = window->identity()->Value();
    UnloadWindow(window);

    window = openEdit(QStringLiteral("frmItemFile"), id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->field(QStringLiteral("ztxtPath"))->Text(), first);
    EXPECT_EQ(image(window)->ImagePath(), first);
    EXPECT_TRUE(image(window)->PictureShown());
    // Loading a record fills its fields without marking the record changed.
    EXPECT_FALSE(window->info()->DataChanged());
    type(window->field(QStringLiteral("ztxtPath")), second);
    ASSERT_EQ(save(window), QString());
    UnloadWindow(window);

    window = openEdit(QStringLiteral("frmItemFile"), id);
    EXPECT_EQ(window->field(QStringLiteral("ztxtPath"))->Text(), second);
    // Two files of one folder: the folder is registered once.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DB_Folders WHERE DB_Folder_Name = %1")
                        .arg(SQLString(file(QStringLiteral("shots"))))),
        1);
    // Both file rows point to one folder identity.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT DB_Folder_ID) FROM DB_Files WHERE DB_File_Name IN "
                                   "('one.jpg', 'two.jpg')")),
        1);

    // Clearing the path empties the display and disables what acts on the file at once.
    window->field(QStringLiteral("ztxtPath"))->setValue(QString());
    EXPECT_FALSE(button(window, "btnView")->isEnabled());
    EXPECT_FALSE(button(window, "btnPaint")->isEnabled());
    EXPECT_EQ(image(window)->ImagePath(), QString());
    // With the path emptied the save is refused with a message naming the file.
    EXPECT_TRUE(save(window).contains(QStringLiteral("File")));
    discard(window);

    // The folder removed from disk after its files were registered: the path still shows, and
    // saving it again is refused.
    ASSERT_TRUE(QDir(file(QStringLiteral("shots"))).removeRecursively());
    window = openEdit(QStringLiteral("frmItemFile"), id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->field(QStringLiteral("ztxtPath"))->Text(), second);
    // The picture can't be loaded, so the image shows this status while the stored path stays in
    // the field.
    EXPECT_EQ(image(window)->StatusText(), QStringLiteral("Cannot Find Specified File"));
    // Nothing was typed, so the record is marked changed by hand to make the save check the path
    // again.
    window->info()->setDataChanged(true);
    EXPECT_TRUE(save(window).contains(QStringLiteral("File doesn't exist")));
    discard(window);
}

TEST_P(ItemFileWindows, PreviewChoiceIsKeptBetweenOpenings)
{
    const QString path = picture(file(QStringLiteral("p.jpg")));
    DeclaredRecordWindow* window = openNewFor(item);
    ASSERT_NE(window, nullptr);
    // Cast to zCheckBox for box(), the widget the click must reach.
    auto* preview = qobject_cast<zCheckBox*>(window->field(QStringLiteral("zchkPreview")));
    // The stored choice is on: Refresh is enabled from the start.
    EXPECT_TRUE(preview->Value().toBool());
    EXPECT_TRUE(button(window, "btnRefresh")->isEnabled());
    type(window->field(QStringLiteral("ztxtPath")), path);
    EXPECT_TRUE(image(window)->PictureShown());
    // The click lands 4 pixels in from the left and halfway down, over the box's indicator.
    QTest::mouseClick(preview->box(), Qt::LeftButton, {}, QPoint(4, preview->box()->height() / 2));
    QApplication::processEvents();
    EXPECT_FALSE(preview->Value().toBool());
    EXPECT_FALSE(button(window, "btnRefresh")->isEnabled());
    EXPECT_EQ(image(window)->StatusText(), QStringLiteral("Preview Off"));
    discard(window);

    // A new window reads back the choice switched off above.
    window = openNewFor(item);
    EXPECT_FALSE(window->field(QStringLiteral("zchkPreview"))->Value().toBool());
    EXPECT_FALSE(button(window, "btnRefresh")->isEnabled());
    type(window->field(QStringLiteral("ztxtPath")), path);
    // With preview off, a valid path still shows no picture.
    EXPECT_FALSE(image(window)->PictureShown());
    discard(window);
}

TEST_P(ItemFileWindows, BrowseStartsInTheLastChosenFolder)
{
    const QString chosen = picture(file(QStringLiteral("scans/x.Jpg")));
    DeclaredRecordWindow* window = openNewFor(item);
    ASSERT_NE(window, nullptr);
    // The next Browse click returns this file as the clerk's choice.
    AnsweringDialogs::answer = chosen;
    QTest::mouseClick(window->button(QStringLiteral("btnBrowse")), Qt::LeftButton);
    ASSERT_EQ(AnsweringDialogs::calls.size(), 1u);
    EXPECT_EQ(AnsweringDialogs::calls[0].title, QStringLiteral("Open File"));
    // The first browse has no folder chosen before it, so it starts with none.
    EXPECT_EQ(AnsweringDialogs::calls[0].folder, QString());
    // Pictures in any letter case, then every file.
    EXPECT_TRUE(
        QDir::match(AnsweringDialogs::calls[0].filter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0),
            QStringLiteral("x.Jpg")));
    // The earlier check took the text between the filter's first '(' and its ')', the picture
    // patterns, and needed QDir::match to accept the mixed-case "x.Jpg"; the catch-all entry comes
    // last.
    EXPECT_TRUE(AnsweringDialogs::calls[0].filter.endsWith(QStringLiteral("All Files (*)")));
    EXPECT_EQ(window->field(QStringLiteral("ztxtPath"))->Text(), chosen);

    // Cancelling changes neither the path nor the stored folder.
    AnsweringDialogs::answer.clear();
    QTest::mouseClick(window->button(QStringLiteral("btnBrowse")), Qt::LeftButton);
    // The cancelled dialog is still counted as a call.
    ASSERT_EQ(AnsweringDialogs::calls.size(), 2u);
    // The second browse starts in the folder of the file chosen first.
    EXPECT_EQ(AnsweringDialogs::calls[1].folder, file(QStringLiteral("scans")));
    EXPECT_EQ(window->field(QStringLiteral("ztxtPath"))->Text(), chosen);
    ASSERT_EQ(save(window), QString());
    UnloadWindow(window);

    // A new window also starts there, so the folder is kept beyond the window that chose it.
    window = openNewFor(item);
    QTest::mouseClick(window->button(QStringLiteral("btnBrowse")), Qt::LeftButton);
    EXPECT_EQ(AnsweringDialogs::calls.back().folder, file(QStringLiteral("scans")));
    discard(window);
}

TEST_P(ItemFileWindows, ViewerPaintAndEditorFollowThePath)
{
    QTemporaryDir bin;
    // Each file gets a shell script header and owner read and execute permission, so a PATH search
    // finds it as a program.
    for (const char* name : { "kolourpaint", "gimp" }) {
        QFile program(bin.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // PATH now holds only the folder of these two programs; it is put back at 351 before the
    // checks run.
    qputenv("PATH", QFile::encodeName(bin.path()));
    RecordingStarts::starts.clear();
    Platform::setProcesses(std::make_unique<RecordingStarts>());

    const QString photo = picture(file(QStringLiteral("with blank/p q.jpg")));
    DeclaredRecordWindow* window = openNewFor(item);
    ASSERT_NE(window, nullptr);
    type(window->field(QStringLiteral("ztxtPath")), photo);
    // View goes to the fixture's viewer record, not to the process starter, so only Paint and the
    // editor are counted as starts.
    QTest::mouseClick(button(window, "btnView"), Qt::LeftButton);
    QTest::mouseClick(button(window, "btnPaint"), Qt::LeftButton);
    QTest::mouseClick(button(window, "btnPhotoshop"), Qt::LeftButton);
    qputenv("PATH", path);
    Platform::setProcesses(nullptr);

    EXPECT_EQ(viewers->images, QStringList { photo });
    ASSERT_EQ(RecordingStarts::starts.size(), 2);
    // The path is passed as one argument, its blanks kept.
    EXPECT_EQ(RecordingStarts::starts[0], (QStringList { QStringLiteral("kolourpaint"), photo }));
    // The editor comes first; any other arguments are allowed as long as the path is among them.
    EXPECT_EQ(RecordingStarts::starts[1].first(), QStringLiteral("gimp"));
    EXPECT_TRUE(RecordingStarts::starts[1].contains(photo));
    // Every button and the image carry an accessible name.
    for (const char* name : { "btnView", "btnRefresh", "btnPaint", "btnPhotoshop" })
        EXPECT_FALSE(button(window, name)->accessibleName().isEmpty()) << name;
    EXPECT_FALSE(image(window)->accessibleName().isEmpty());
    discard(window);
}

TEST_P(ItemFileWindows, OpenWithAndNoImageEditorShowsOneBox)
{
    QTemporaryDir bin; // a PATH with no image editor in it
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    RecordingStarts::starts.clear();
    Platform::setProcesses(std::make_unique<RecordingStarts>());

    DeclaredRecordWindow* window = openNewFor(item);
    ASSERT_NE(window, nullptr);
    // A valid picture, so the editor button is reached with a file to open.
    type(window->field(QStringLiteral("ztxtPath")), picture(file(QStringLiteral("photo.jpg"))));
    // Cleared after the window opens, so only boxes from the click are counted.
    Prompts().clear();
    QTest::mouseClick(button(window, "btnPhotoshop"), Qt::LeftButton);
    qputenv("PATH", path);
    Platform::setProcesses(nullptr);

    // A single box, and no process start, when no editor is found on PATH.
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.at(0).text, QStringLiteral("No image editor is installed (looked for gimp, krita, pinta)."));
    EXPECT_TRUE(RecordingStarts::starts.isEmpty());
    discard(window);
}

TEST_P(ItemFileWindows, ViewItemAndTheSearchWindow)
{
    // A second item with its own case and classes, for the second item file.
    const int other = addItem(QStringLiteral("2024-2"));
    const QString photo = picture(file(QStringLiteral("v.jpg")));
    int ids[2] = {};
    int index = 0;
    // Both item files name the same photo, one for each item; ids keeps them in that order.
    for (int owner : { item, other }) {
        DeclaredRecordWindow* window = openNewFor(owner);
        ASSERT_NE(window, nullptr);
        type(window->field(QStringLiteral("ztxtPath")), photo);
        ASSERT_EQ(save(window), QString());
        ids[index++] = window->identity()->Value();
        UnloadWindow(window);
    }

    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItemFile"), ids[1]);
    ASSERT_NE(window, nullptr);
    // "view item" here and "View Item" below both reach the action.
    window->runAction(QStringLiteral("view item"));
    auto* opened = loaded(QStringLiteral("frmItem"));
    ASSERT_NE(opened, nullptr);
    // The item file at ids[1] belongs to the second item, so that item opens.
    EXPECT_EQ(opened->identity()->Value(), other);

    // The item file deleted meanwhile: nothing opens, the clerk is told.
    Act_ExecuteSQL(QStringLiteral("DELETE FROM Item_Files WHERE Item_File_ID = %1").arg(ids[1]));
    // The item window is closed so the later lookup can only find a new one.
    UnloadWindow(opened);
    Prompts().clear();
    window->runAction(QStringLiteral("View Item"));
    // With its row deleted, the item file no longer leads to an item, and no item window opens.
    EXPECT_EQ(loaded(QStringLiteral("frmItem")), nullptr);
    ASSERT_FALSE(Prompts().boxes.empty());
    EXPECT_EQ(Prompts().boxes.back().text, QStringLiteral("The related record no longer exists."));

    // The search window opens empty; a typed item code selects the item's files.
    DeclaredSearchWindow* search = openSearch(QStringLiteral("frmItemFiles"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->grid()->CountItems(), 0);
    // The code is "i-" and the item identity padded with zeros to 10 digits: item 3 gives
    // "i-0000000003".
    type(search->criteria().front(), QStringLiteral("i-%1").arg(item, 10, 10, QLatin1Char('0')));
    QTest::mouseClick(search->populateButton(), Qt::LeftButton);
    QApplication::processEvents();
    // Only the first item's file matches, even though both files name the same photo.
    ASSERT_EQ(search->grid()->CountItems(), 1);
    EXPECT_EQ(search->grid()->SelectedItemID(), ids[0]);
}

// One instance of every test per engine from TestEngines, named by EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, ItemFileWindows, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(ItemFileWindows);

} // namespace
