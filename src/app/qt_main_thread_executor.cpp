#include "app/qt_main_thread_executor.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tessavane {

void QtMainThreadExecutor::post(std::function<void()> task)
{
    QObject* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
}

} // namespace tessavane
