#include "app/tessavane_desktop_app.h"
#include "foundation/logging/app_logger.h"
#include "foundation/storage/storage_root.h"
#include "tessavane/build_config.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tessavane::build::productName));
    QApplication::setApplicationVersion(QString::fromUtf8(tessavane::build::applicationVersion));
    tessavane::AppLogger::setLogFolder(tessavane::StorageRoot::applicationSupportFolder());
    tessavane::TessavaneDesktopApp::installEmbeddedResources();
    tessavane::TessavaneDesktopApp app;
    app.show();
    return QApplication::exec();
}
