#include "app/application_window.h"
#include "tessavane/build_config.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tessavane::build::productName));
    QApplication::setApplicationVersion(QString::fromUtf8(tessavane::build::applicationVersion));
    tessavane::ApplicationWindow window;
    window.show();
    return QApplication::exec();
}
