/*
 * Both posts go through one helper, which queues the notification on the application object so
 * that observers run from its event loop, not inside the caller. With no application object the
 * post is dropped.
 */
#include "features/collection/collection_change_signal.h"

#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <string_view>

namespace tessavane::CollectionChangeSignal {
namespace {

void postOnMainThread(std::string_view name)
{
    auto* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    // The lambda copies the view, not its characters, so the name must outlive the queued call.
    QMetaObject::invokeMethod(
        application, [name] { NotificationCenter::shared().post(name); }, Qt::QueuedConnection);
}

} // namespace

void postCollectionDidChange()
{
    postOnMainThread(NotificationName::collectionDidChange);
}

void postPricingDidChange()
{
    postOnMainThread(NotificationName::pricingDidChange);
}

} // namespace tessavane::CollectionChangeSignal
