#pragma once

#include "foundation/network/network_path_monitor.h"

#include <QNetworkInformation>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

namespace tessavane {

// The system's network state as QNetworkInformation reports it, shared by every monitor the application starts.
// Follows the backend on the thread that loaded it (the main thread); monitors read and subscribe from any thread.
class QtNetworkPathSource : public std::enable_shared_from_this<QtNetworkPathSource> {
public:
    // Loads the system's default backend. Call on the main thread.
    static std::shared_ptr<QtNetworkPathSource> loadSystem();

    // A source that follows no backend: its path is satisfied until `setPath` says otherwise. Own it through a
    // shared_ptr (monitors keep it alive).
    QtNetworkPathSource();
    ~QtNetworkPathSource();
    QtNetworkPathSource(const QtNetworkPathSource&) = delete;
    QtNetworkPathSource& operator=(const QtNetworkPathSource&) = delete;

    // Only a reported disconnection is unsatisfied: an unknown state, or a local or site-only link, still lets
    // requests try (and fail on their own) rather than calling the machine offline.
    static NetworkPath path(QNetworkInformation::Reachability reachability, bool isMetered);

    NetworkPath currentPath() const;
    // Stores the path and, when it changed, hands it to every subscriber.
    void setPath(const NetworkPath& path);

    using Subscription = std::uint64_t;
    Subscription subscribe(NetworkPathMonitor::UpdateHandler handler);
    void unsubscribe(Subscription subscription);

    std::unique_ptr<NetworkPathMonitor> makeMonitor();

private:
    void follow(QNetworkInformation* information);

    mutable std::mutex m_mutex;
    NetworkPath m_path{NetworkPathStatus::satisfied};
    Subscription m_nextSubscription = 1;
    std::map<Subscription, std::shared_ptr<NetworkPathMonitor::UpdateHandler>> m_subscribers;
    // Owns the connections to the backend's signals, so they end with the source.
    std::unique_ptr<QObject> m_context;
};

// One watcher of a QtNetworkPathSource; start delivers the current path at once, then every change.
class QtNetworkPathMonitor : public NetworkPathMonitor {
public:
    explicit QtNetworkPathMonitor(std::shared_ptr<QtNetworkPathSource> source);
    ~QtNetworkPathMonitor() override;

    void start(UpdateHandler handler) override;
    NetworkPath currentPath() const override;
    void cancel() override;

private:
    std::shared_ptr<QtNetworkPathSource> m_source;
    std::mutex m_mutex;
    std::optional<QtNetworkPathSource::Subscription> m_subscription;
};

} // namespace tessavane
