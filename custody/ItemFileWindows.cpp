/*
 * Declares the item file table and registers its record and search windows. The table has an item
 * picker, a file path that is stored as a register identity, and a preview checkbox that is kept
 * as a user setting. The record window gains a picture panel whose image and side buttons follow
 * the path field. The Browse button remembers the last folder in a database setting, and at save
 * the typed path is turned into a register identity by registerFile. readPreviewSetting runs
 * before the record is shown, and both windows offer "View Item".
 */
#include "custody/ItemFileWindows.h"

#include "custody/CustodyWindows.h"

#include "cases/PeopleWindows.h"
#include "core/Actions.h"
#include "core/Database.h"
#include "core/FileDialogs.h"
#include "core/Settings.h"
#include "core/SqlText.h"
#include "core/Viewers.h"
#include "declared_windows/DeclaredControl.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "declared_windows/DeclaredSearchWindow.h"
#include "exports/OfficePrograms.h"
#include "form_framework/FormRegistry.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zCheckBox.h"
#include "form_framework/zImage.h"
#include "form_framework/zText.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Key of the database setting that holds the folder the file dialog opens in. It is rewritten
// after each accepted choice, so the next Browse starts in the last folder used.
const QString InitFolderSetting = QStringLiteral("DB_Item_File_Init_Folder");

// Built anew at each call because the table uses it twice: once marked required as a record field,
// and once bare as a search criterion.
DeclaredField itemPicker()
{
    return DeclaredField::roomPickerOf(QStringLiteral("zcbtItem"), QStringLiteral("Item_ID"),
        QStringLiteral("Item Number"), QStringLiteral("usp_Evd_DropDown_Items"), QStringLiteral("Items"))
        .recordCodes(QLatin1Char('I'), true);
}

// "View Item" of both windows: the item of the item file, or the clerk is told it is gone.
void viewItem(int itemFileId)
{
    // Everything inside run executes as one named action under this scope.
    ActionScope action(QStringLiteral("ItemFileWindows"), QStringLiteral("ActionClick"), QStringLiteral("View Item"));
    action.run([itemFileId] {
        // Reads the item from the saved row rather than from the window, so a cleared or deleted
        // item is caught here.
        const auto item = GetSQLValue(
            QStringLiteral("SELECT Item_ID FROM Item_Files WHERE Item_File_ID = ") + QString::number(itemFileId));
        // A failed read stops the action through RaiseSilent rather than being taken for a missing
        // item.
        if (item.failed())
            RaiseSilent();
        // No row, a NULL column and a non-positive identity all become 0. For example, an item
        // file whose Item_ID is NULL gives 0 and the gone message.
        const int itemId = item.found() && !item.value().isNull() ? item.value().toInt() : 0;
        if (itemId <= 0)
            return ShowRelatedRecordGone();
        OpenRecordForEdit(QStringLiteral("frmItem"), itemId);
    });
}

// Buttons are created here in the state the caller gives, and their enabled state is later driven
// by the path or the preview. Stripping the ampersand keeps the mnemonic out of the accessible
// name, so "&View Image..." is read as "View Image...". With autoDefault off, a focused button
// does not become the dialog's default button.
QPushButton* sideButton(QWidget* parent, const QString& name, const QString& caption, bool enabled)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setAutoDefault(false);
    button->setEnabled(enabled);
    return button;
}

// The register identity of a path, registering folder and file when they are new; 0 for a path
// that names no file (nothing is registered for it) or that the register does not resolve.
int registerFile(const QString& path)
{
    const QFileInfo file(path);
    // An empty path, a folder or a missing file returns 0 before any database call, so nothing is
    // registered for it.
    if (path.isEmpty() || !file.isFile())
        return 0;
    // Folder and file name go to the procedure separately and trimmed; "/data/pics/a.jpg" gives
    // the folder "/data/pics" and the file "a.jpg".
    const auto identity = GetProcedureValue(QStringLiteral("usp_DB_Get_DB_File_ID"),
        { { QStringLiteral("DB_Folder_Name"), trimBlanks(file.absolutePath()) },
            { QStringLiteral("DB_File_Name"), trimBlanks(file.fileName()) } });
    // A read that failed has been reported, and the save's checks stop on it (ReadFailureWatch).
    return identity.found() && !identity.value().isNull() ? identity.value().toInt() : 0;
}

// The controls the item file window's hooks use; the picture and its Refresh button are the
// window's own, added beside the declared fields.
const DeclaredControl<zText> FilePath { { "frmItemFile" }, "ztxtPath" };
const DeclaredControl<zCheckBox> FilePreview { { "frmItemFile" }, "zchkPreview" };
const DeclaredControl<QPushButton> FileBrowse { { "frmItemFile" }, "btnBrowse" };
// Found by object name, so this handle and FileRefresh resolve only because extendItemFileWindow
// gives its widgets the same names.
const DeclaredControl<zImage> FileImage { { "frmItemFile" }, "zimgImage" };
const DeclaredControl<QPushButton> FileRefresh { { "frmItemFile" }, "btnRefresh" };

void extendItemFileWindow(DeclaredRecordWindow& window)
{
    auto* path = FilePath.in(window);
    auto* preview = FilePreview.in(window);

    // The picture with its buttons, between the fields and the button bar.
    auto* panel = new QWidget(&window);
    // Zero margins keep the picture flush with the window's other rows.
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* image = new zImage(panel);
    image->setObjectName(QStringLiteral("zimgImage"));
    image->setAccessibleName(QStringLiteral("Image Preview"));
    image->setMinimumSize(240, 180);
    panelLayout->addWidget(image, 1);
    auto* side = new QVBoxLayout;
    panelLayout->addLayout(side);
    // All four buttons start disabled. The path's Change handler enables View, Paint and the
    // editor, and showPreview enables Refresh.
    auto* view = sideButton(&window, QStringLiteral("btnView"), QStringLiteral("&View Image..."), false);
    auto* refresh = sideButton(&window, QStringLiteral("btnRefresh"), QStringLiteral("&Refresh"), false);
    auto* paint = sideButton(&window, QStringLiteral("btnPaint"), QStringLiteral("Open With Paint..."), false);
    auto* editor = sideButton(&window, QStringLiteral("btnPhotoshop"), QStringLiteral("Open With ..."), false);
    for (QPushButton* button : { view, refresh, paint, editor })
        side->addWidget(button);
    side->addStretch(1);
    // Index 1 places the panel right after the first item of the window's vertical layout, and
    // stretch 1 gives the picture any spare height.
    if (auto* outer = qobject_cast<QVBoxLayout*>(window.layout()))
        outer->insertWidget(1, panel, 1);
    // Keeps the width and recomputes the height, so the added panel is shown without leaving the
    // window at its old size.
    window.resize(window.width(), window.sizeHint().height());

    // The image display and the buttons that act on the file follow the path.
    QObject::connect(path, &zFieldBase::Change, &window, [=] {
        // An empty path clears the picture and disables the three file buttons; Refresh follows
        // the preview instead.
        const QString shown = path->Text();
        image->setImagePath(shown);
        for (QPushButton* button : { view, paint, editor })
            button->setEnabled(!shown.isEmpty());
    });
    // An empty string means the path is valid; any other text is shown when the field loses focus.
    path->setOnLostFocusValidation([path]() -> QString {
        if (!QFileInfo(path->Text()).isFile())
            return QStringLiteral("File doesn't exist");
        return {};
    });
    // The column holds DB_File_ID, so at save the identity is derived from the typed path, and a
    // path that is not a file gives 0.
    path->setGetFKFromValue([path] { return registerFile(path->Text()); });

    // Shared by the change handler and the one call below, so the image and Refresh agree with the
    // checkbox from the start.
    const auto showPreview = [=] {
        const bool on = preview->Value().toBool();
        image->setPreview(on);
        refresh->setEnabled(on);
    };
    QObject::connect(preview, &zFieldBase::Change, &window, [=] {
        showPreview();
        // Stores the new choice under the field's setting after every change, so the next window
        // opens with it.
        preview->SaveSetting();
    });
    showPreview();

    QObject::connect(FileBrowse.in(window), &QPushButton::clicked, &window, [&window, path] {
        // Starts as an empty string and is filled by Act_GetSettingDB when a folder was stored.
        QVariant folder(QString {});
        Act_GetSettingDB(InitFolderSetting, folder);
        // The bracket classes make the extensions case-insensitive, so "scan.JPG" and "map.Bmp"
        // are both listed.
        const QString chosen = Dialogs::files().openFileName(&window, QStringLiteral("Open File"), folder.toString(),
            QStringLiteral("Pictures (*.[bB][mM][pP] *.[jJ][pP][gG]);;All Files (*)"));
        // A cancelled dialog returns an empty name; the stored folder and the path stay as they
        // were.
        if (chosen.isEmpty())
            return;
        // The folder of the chosen file is stored, not the file itself.
        Act_SaveSettingDB(InitFolderSetting, QFileInfo(chosen).absolutePath());
        path->setValue(chosen);
    });
    QObject::connect(refresh, &QPushButton::clicked, image, &zImage::Refresh);
    // These buttons act on the image's path, which follows the field through its Change handler.
    QObject::connect(view, &QPushButton::clicked, &window, [image] { ShowImage(image->ImagePath()); });
    QObject::connect(paint, &QPushButton::clicked, &window, [image] { OpenInPaint(image->ImagePath()); });
    QObject::connect(editor, &QPushButton::clicked, &window, [image] { OpenInPhotoshop(image->ImagePath()); });

    // The window passes its record identity, so viewItem receives the item file's identity.
    window.addAction(QStringLiteral("View Item"), viewItem);
}

// The preview choice is the user's, read before the record is shown so the picture is not read
// for nothing when it is off.
void readPreviewSetting(DeclaredRecordWindow& window)
{
    auto* preview = FilePreview.in(window);
    // Loads the stored choice into the checkbox before its value is read.
    preview->GetSetting();
    FileImage.in(window)->setPreview(preview->Value().toBool());
    FileRefresh.in(window)->setEnabled(preview->Value().toBool());
}

} // namespace

// The path field displays a file name derived from the stored DB_File_ID through the foreignKey
// query. On save it stores the identity that setGetFKFromValue computes.
DeclaredTable ItemFilesTable()
{
    DeclaredTable files
        = DeclaredTable::of(QStringLiteral("Item_Files"), QStringLiteral("Item_File_ID"), QStringLiteral("frmItemFile"),
            QStringLiteral("frmItemFiles"), QStringLiteral("Item File"), QStringLiteral("Item Files"));
    files.fields = {
        itemPicker().required(),
        DeclaredField::text(QStringLiteral("ztxtPath"), QStringLiteral("DB_File_ID"), QStringLiteral("File"))
            .required()
            .file()
            .foreignKey(QStringLiteral("EXEC usp_DB_Get_File_From_ID @DB_File_ID = "), QString())
            .withButton(QStringLiteral("btnBrowse"), QStringLiteral("...")),
        DeclaredField::checkBox(
            QStringLiteral("zchkPreview"), QString(), QStringLiteral("Preview"), QStringLiteral("Preview"), true)
            .setting(QStringLiteral("DB_Item_File_Preview"))
            .notStored(),
    };
    // Not required here, so a search may run without choosing an item.
    files.criteria = { itemPicker() };
    files.defaultValueTarget = QStringLiteral("ztxtPath");
    files.populateOnStart = false;
    files.extendRecordWindow = extendItemFileWindow;
    // Runs readPreviewSetting before the record is shown, so the image's preview state is set
    // first.
    files.beforeStartParameters = readPreviewSetting;
    files.extendSearchWindow
        = [](DeclaredSearchWindow& window) { window.addAction(QStringLiteral("View Item"), viewItem); };
    return files;
}

void RegisterItemFileWindows()
{
    // Built once and copied into both factories, so the record and search windows share one
    // declaration.
    const DeclaredTable files = ItemFilesTable();
    FormRegistry::registerForm(files.recordWindow, [files] { return new DeclaredRecordWindow(files); });
    FormRegistry::registerForm(files.searchWindow, [files] { return new DeclaredSearchWindow(files); });
}
