/*
 * Starts the Bramblecot loader: reads the local time zone once before the Qt application exists,
 * names the application and its title, then calls Platform::installDesktop and runs the loader
 * window.
 */
#include "core/AppInfo.h"
#include "core/LocalTimeZone.h"
#include "core/Platform.h"
#include "loader/LoaderWindow.h"
#include "loader/modFunctions.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    ReadLocalTimeZoneOnce();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bramblecot"));
    SetApplicationTitle(QStringLiteral("Bramblecot"));
    Platform::installDesktop();
    LoaderWindow window;
    return RunLoader(window);
}
