#include "loader/modFunctions.h"

#include "core/AppError.h"
#include "core/AppInfo.h"
#include "core/DatabaseList.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/Platform.h"
#include "core/SqlText.h"
#include "core/TextUtilities.h"
#include "loader/LoaderWindow.h"
#include "loader/UpdateInstaller.h"
#include "loader/UpdateSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

namespace {

const QString MainProgramName = QStringLiteral("Bramblecot_Main");

// How long the window holds a message the clerk should read before the main program starts (and,
// with its log-on window, covers it); the window keeps painting meanwhile.
constexpr int MessageShownMilliseconds = 5000;
constexpr int RepaintMilliseconds = 100;

void StartMainProgram()
{
    const QString program = GetMainPath() + MainProgramName;
    if (!Platform::processes().startDetached(program, {}, GetMainPath()))
        RaiseToReport(QStringLiteral("Cannot start the program ") + AngleQuote(program) + QLatin1Char('.'));
}

void Fail(const QString& description)
{
    ShowErrorMessage(description + QStringLiteral("\r\n\r\nApplication terminated."));
}

// The XML parser is linked in, but a probe keeps the promise that a station without a working one
// is told so before anything else happens.
void CheckMSXML()
{
    QDomDocument probe;
    if (!probe.setContent(QStringLiteral("<Settings><Update_Location/></Settings>")))
        RaiseToReport(QStringLiteral(
            "MS XML 3.0 is not supported on this station.\r\nPlease contact system administrator for upgrade."));
}

QString ReadSettings()
{
    const QString path = GetMainPath() + QStringLiteral("Settings.xml");
    // Whatever stands under the name (a folder, a FIFO, a link to a device) is found, and then
    // refused by name when it is no regular file: only a name that leads nowhere is missing.
    if (!QFileInfo::exists(path))
        RaiseToReport(QStringLiteral("Cannot find Settings file <Settings.xml>."));
    QString location;
    QString failure;
    if (!ReadUpdateLocation(path, location, failure))
        RaiseToReport(failure);
    return location;
}

// A workstation whose update folder is gone (a share not mounted, a mistyped path) would
// otherwise never be updated again without anyone knowing: the window says so for long enough to
// be read, without a box to answer, the error log keeps it, and the program starts as it is.
void ReportUnreachableLocation(LoaderWindow& window, const UpdateSource& source, PointerControl& pointer)
{
    const QString text = QStringLiteral("The update location ") + AngleQuote(source.location())
        + QStringLiteral(" cannot be reached.");
    QDir().mkpath(GetMainPath() + QStringLiteral("Errors"));
    WriteErrorLog(MsgBox::Yes, QStringLiteral("Description: ") + text + QStringLiteral("\r\n"));
    window.SetStatus(text + QStringLiteral(" Starting main program..."));
    pointer.set(PointerShape::Arrow);
    for (int shown = 0; shown < MessageShownMilliseconds; shown += RepaintMilliseconds) {
        Platform::sleep(RepaintMilliseconds);
        QCoreApplication::processEvents();
    }
}

} // namespace

int RunLoader(LoaderWindow& window)
{
    PointerControl& pointer = Platform::pointer();
    pointer.set(PointerShape::Busy);
    try {
        window.Form_Load();
        window.show();
        QCoreApplication::processEvents();
        window.SetStatus(QStringLiteral("Looking for updates..."));
        CheckMSXML();
        const UpdateSource source(ReadSettings());
        // What an install cut off on an earlier start left beside the program's own files goes,
        // whether or not the update location can be reached now; beside the other files an
        // update installs, when their file list is read.
        RemoveStagingLeftovers(GetMainPath(), QDir(GetMainPath()).entryList(QDir::Files | QDir::Hidden));
        if (!source.reachable()) {
            ReportUnreachableLocation(window, source, pointer);
            StartMainProgram();
            pointer.set(PointerShape::Arrow);
            return 0;
        }
        UpdateInstaller installer(source, [&window](const QString& text) { window.SetStatus(text); });
        const bool installed = installer.GetUpdateList() && installer.InstallUpdates();
        window.SetStatus(installed ? QStringLiteral("Updates completed. Starting main program...")
                                   : QStringLiteral("No updates found. Starting main program..."));
        StartMainProgram();
    } catch (const AppError& error) {
        Fail(error.description());
        pointer.set(PointerShape::Arrow);
        Platform::terminate(1);
        return 1;
    } catch (const std::exception& error) {
        Fail(QString::fromLocal8Bit(error.what()));
        pointer.set(PointerShape::Arrow);
        Platform::terminate(1);
        return 1;
    }
    pointer.set(PointerShape::Arrow);
    return 0;
}
