#pragma once

#include <QCoroTask>

#include <memory>

namespace tessavane {

class CoreWiring;
class PhoneCollectionSyncCoordinator;
class LocalCollectionSyncRefreshing;
class PeerLinkWiring;

// Collection sync with the phone: the one coordinator the sync screens use, on the phone link's main-thread executor
// and timers; its database reads and the session's hashing run on the thread pool, counted with the container's other
// jobs. Built after the link and the catalog sharing, gone before them.
class CollectionPeerSyncWiring {
public:
    CollectionPeerSyncWiring(const CoreWiring& core, PeerLinkWiring& peerLink);
    ~CollectionPeerSyncWiring();
    CollectionPeerSyncWiring(const CollectionPeerSyncWiring&) = delete;
    CollectionPeerSyncWiring& operator=(const CollectionPeerSyncWiring&) = delete;

    const std::shared_ptr<PhoneCollectionSyncCoordinator>& coordinator() const { return m_coordinator; }
    // The coordinator as the erase-personal-data screen re-reads it after a purge.
    std::shared_ptr<LocalCollectionSyncRefreshing> refreshing() const;
    // The coordinator's start-up; ends once it has.
    QCoro::Task<void> bootstrap();

private:
    std::shared_ptr<PhoneCollectionSyncCoordinator> m_coordinator;
};

} // namespace tessavane
