#include "app/application_window.h"
#include "app/termination_signal_watcher.h"
#include "app/tessavane_desktop_app.h"
#include "foundation/logging/app_logger.h"
#include "foundation/memory/process_heap.h"
#include "foundation/storage/storage_root.h"
#include "tessavane/build_config.h"
#include "ui/concurrency/worker_pool.h"
#include "ui/theme/application_typeface.h"

#include <QAction>
#include <QApplication>

int main(int argc, char* argv[])
{
    // Before any thread starts, so no allocation is served under the default rule first.
    tessavane::ProcessHeap::mapLargeBlocks();
    QApplication application(argc, argv);
    tessavane::reserveWorkerPoolThreads();
    QApplication::setApplicationName(QString::fromUtf8(tessavane::build::productName));
    QApplication::setApplicationVersion(QString::fromUtf8(tessavane::build::applicationVersion));
    tessavane::AppLogger::setLogFolder(tessavane::StorageRoot::applicationSupportFolder());
    tessavane::TessavaneDesktopApp::installEmbeddedResources();
    // Before the first widget, from the font the desktop gave the application.
    tessavane::ApplicationTypeface::install(QApplication::font());
    tessavane::TessavaneDesktopApp::installTypeSymbolRenderer();
    tessavane::TessavaneDesktopApp app({.policy = tessavane::LaunchPolicy::forProcess()});
    // Logging out or Ctrl+C in a terminal quits as Ctrl+Q does, so the database closes cleanly.
    const tessavane::TerminationSignalWatcher termination([&app] { app.window().quitAction()->trigger(); });
    app.show();
    return QApplication::exec();
}
