#include <QApplication>
#include <QScreen>
#include <QSplashScreen>

#include "filter/FltRowMarks.h"
#include "main/MainWindow.h"
#include "online/ExceptionDialog.h"
#include "online/OnlineServices.h"
#include "plugin/PluginRegistry.h"
#include "shell/AppLook.h"
#include "shell/AppPaths.h"
#include "shell/AtomicFile.h"
#include "shell/BackgroundJobs.h"
#include "shell/Splash.h"

int main(int argc, char** argv) {
    qzd::gui::TExceptionApp app(argc, argv);  // exceptions escaping an event handler show the exception dialog
    app.setApplicationName("VantorKetrova");
    qzd::gui::InstallQtChinese(app);
    app.setWindowIcon(qzd::gui::AppIcon());
    // Application folder (portable: the executable's folder) with the shipped data in place.
    qzd::PrepareAppFolderWithPlugins();
    qzd::CleanStaleTempFilesAtStart();  // temporary files left by a copy that was killed while saving
    std::unique_ptr<QSplashScreen> splash = qzd::gui::ShowSplash();
    app.setApplicationName("Ketrova");

    // The main window deletes the "~" working files of the application folder when it goes.
    qzd::gui::TfrmMain window;
    qzd::gui::InstallFltRowMarks(window);  // rows holding a condition but not ticked are marked
    app.setApplicationName("VantorKetrova");
    if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    splash->finish(&window);
    QStringList args = app.arguments();
    args.removeFirst();
    window.StartUp(args);
    qzd::gui::StartOnlineServices(window);
    const int rc = app.exec();
    qzd::gui::StopBackgroundJobs();  // no background thread outlives the windows it answers to
    return rc;
}
