#pragma once

#include <QCoroTask>

#include <memory>

namespace tessavane {

class CatalogImportService;
class CatalogSnapshotService;
class PhoneCatalogSharingCoordinator;
class CoreWiring;
class PeerLinkWiring;

// Catalog sharing with the phone: the snapshot and import services and the one coordinator the screens use, on the
// phone link's main-thread executor and timers. Seals, installs and the coordinator's database reads run on the
// thread pool, counted with the container's other jobs. Built after the link, gone before it: the link's catalog
// session, which reaches these services, is released first.
class CatalogNetworkWiring {
public:
    CatalogNetworkWiring(const CoreWiring& core, PeerLinkWiring& peerLink);
    ~CatalogNetworkWiring();
    CatalogNetworkWiring(const CatalogNetworkWiring&) = delete;
    CatalogNetworkWiring& operator=(const CatalogNetworkWiring&) = delete;

    const std::shared_ptr<PhoneCatalogSharingCoordinator>& coordinator() const { return m_coordinator; }
    // The coordinator's start-up; ends once it has.
    QCoro::Task<void> bootstrap();

private:
    PeerLinkWiring& m_peerLink;
    std::unique_ptr<CatalogSnapshotService> m_snapshot;
    std::unique_ptr<CatalogImportService> m_importer;
    std::shared_ptr<PhoneCatalogSharingCoordinator> m_coordinator;
};

} // namespace tessavane
