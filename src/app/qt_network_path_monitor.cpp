/*
 * Keeps one current network path and passes its changes to the monitors subscribed to it. Backend
 * signals lead through refresh to setPath, which stores the path under the source's lock and then
 * calls the handlers without it. A monitor holds the source by shared_ptr and a subscription
 * number, which start obtains and cancel or the destructor gives back. Handlers run on whichever
 * thread called setPath or start.
 */
#include "app/qt_network_path_monitor.h"

#include "foundation/logging/app_logger.h"

#include <QObject>

#include <utility>
#include <vector>

namespace tessavane {

std::shared_ptr<QtNetworkPathSource> QtNetworkPathSource::loadSystem()
{
    // Has to be owned by a shared_ptr, because makeMonitor calls shared_from_this, which throws
    // otherwise.
    auto source = std::make_shared<QtNetworkPathSource>();
    if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance() != nullptr) {
        source->follow(QNetworkInformation::instance());
    } else {
        // Without a backend nothing is known: the path stays satisfied so the application never claims to be
        // offline wrongly; requests that cannot go out fail on their own.
        AppLogger(AppLogCategory::network).notice("no network information backend; the network counts as available");
    }
    return source;
}

QtNetworkPathSource::QtNetworkPathSource() = default;

QtNetworkPathSource::~QtNetworkPathSource() = default;

NetworkPath QtNetworkPathSource::path(QNetworkInformation::Reachability reachability, bool isMetered)
{
    NetworkPath path;
    // For example, an unknown reachability on a metered link gives a satisfied path that is
    // expensive.
    path.status = reachability == QNetworkInformation::Reachability::Disconnected ? NetworkPathStatus::unsatisfied
                                                                                  : NetworkPathStatus::satisfied;
    path.isExpensive = isMetered;
    // Qt has no notion of a constrained (low-data) path.
    path.isConstrained = false;
    return path;
}

void QtNetworkPathSource::follow(QNetworkInformation* information)
{
    // The connections use this object as their context, so destroying it disconnects them and
    // refresh cannot run on a source that is gone.
    m_context = std::make_unique<QObject>();
    auto refresh = [this, information] { setPath(path(information->reachability(), information->isMetered())); };
    QObject::connect(information, &QNetworkInformation::reachabilityChanged, m_context.get(), refresh);
    QObject::connect(information, &QNetworkInformation::isMeteredChanged, m_context.get(), refresh);
    // The signals report only later changes, so the present state is read once here.
    refresh();
}

NetworkPath QtNetworkPathSource::currentPath() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void QtNetworkPathSource::setPath(const NetworkPath& path)
{
    // Shared pointers keep each handler alive through the calls below even if it unsubscribes
    // meanwhile. A handler removed after this snapshot can therefore still be called once with
    // this path.
    std::vector<std::shared_ptr<NetworkPathMonitor::UpdateHandler>> handlers;
    {
        std::lock_guard lock(m_mutex);
        if (m_path == path) {
            return;
        }
        m_path = path;
        for (const auto& [subscription, handler] : m_subscribers) {
            handlers.push_back(handler);
        }
    }
    // Outside the lock, so a handler may cancel its monitor.
    for (const auto& handler : handlers) {
        (*handler)(path);
    }
}

QtNetworkPathSource::Subscription QtNetworkPathSource::subscribe(NetworkPathMonitor::UpdateHandler handler)
{
    std::lock_guard lock(m_mutex);
    // Numbers count up from 1 and are not reused, so an old number cannot remove a newer
    // subscriber.
    const auto subscription = m_nextSubscription++;
    m_subscribers.emplace(subscription, std::make_shared<NetworkPathMonitor::UpdateHandler>(std::move(handler)));
    return subscription;
}

void QtNetworkPathSource::unsubscribe(Subscription subscription)
{
    // Declared before the lock and so destroyed after it.
    std::shared_ptr<NetworkPathMonitor::UpdateHandler> released;
    std::lock_guard lock(m_mutex);
    const auto found = m_subscribers.find(subscription);
    if (found != m_subscribers.end()) {
        // Kept until the lock is gone, in case the handler owns what unsubscribes.
        released = std::move(found->second);
        m_subscribers.erase(found);
    }
}

std::unique_ptr<NetworkPathMonitor> QtNetworkPathSource::makeMonitor()
{
    // The monitor keeps the source alive; the source never refers to its monitors.
    return std::make_unique<QtNetworkPathMonitor>(shared_from_this());
}

QtNetworkPathMonitor::QtNetworkPathMonitor(std::shared_ptr<QtNetworkPathSource> source)
    : m_source(std::move(source))
{
}

QtNetworkPathMonitor::~QtNetworkPathMonitor()
{
    cancel();
}

void QtNetworkPathMonitor::start(UpdateHandler handler)
{
    // Shared, so the first delivery and the later updates call the same function object and see
    // the same captured state.
    auto shared = std::make_shared<UpdateHandler>(std::move(handler));
    {
        std::lock_guard lock(m_mutex);
        // A second start while subscribed is ignored and its handler is never called; after
        // cancel, start works again.
        if (m_subscription) {
            return;
        }
        m_subscription = m_source->subscribe([shared](const NetworkPath& path) { (*shared)(path); });
    }
    (*shared)(m_source->currentPath());
}

NetworkPath QtNetworkPathMonitor::currentPath() const
{
    return m_source->currentPath();
}

void QtNetworkPathMonitor::cancel()
{
    std::optional<QtNetworkPathSource::Subscription> subscription;
    {
        std::lock_guard lock(m_mutex);
        // Taken out under the lock, so of two concurrent cancels only one gets the number.
        // Unsubscribing follows outside the lock, because it may destroy a handler that calls back
        // into this monitor.
        subscription = std::exchange(m_subscription, std::nullopt);
    }
    if (subscription) {
        m_source->unsubscribe(*subscription);
    }
}

} // namespace tessavane
