/*
 * Builds the catalog sharing services on the phone link and the core wiring, and turns the
 * coordinator's callback start-up into a task that can be awaited. The link is kept by reference
 * and used again in the destructor, so it must outlive this object.
 */
#include "app/wiring/catalog_network_wiring.h"

#include "app/app_dependencies.h"
#include "app/wiring/core_wiring.h"
#include "app/wiring/peer_link_wiring.h"
#include "app/wiring/pool_runner.h"
#include "foundation/concurrency/background_work.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/peer_link/device_name.h"
#include "services/peer_link/local_peer_runtime.h"

#include <QCoroFuture>
#include <QPromise>
#include <QThreadPool>

namespace tessavane {

CatalogNetworkWiring::CatalogNetworkWiring(const CoreWiring& core, PeerLinkWiring& peerLink)
    : m_peerLink(peerLink)
{
    const auto runner = poolRunner(core.background());
    m_snapshot = std::make_unique<CatalogSnapshotService>(peerLink.timers(), runner);
    m_importer = std::make_unique<CatalogImportService>(
        CatalogImportService::Options{.applicationVersion = AppDependencies::applicationVersion()},
        core.notifications());
    m_coordinator = std::make_shared<PhoneCatalogSharingCoordinator>(
        *core.database(), *m_snapshot, *m_importer, core.settings(), core.storageRoot(), peerLink.runtime(),
        PhoneCatalogSharingCoordinator::Environment{peerLink.executor(), peerLink.timers(), runner,
                                                    peerLink.temporaryFolder(), peerLink.defaults(),
                                                    DeviceName::current(), core.notifications()});
}

CatalogNetworkWiring::~CatalogNetworkWiring()
{
    // This drops only this object's share of the coordinator. The snapshot and import services are
    // members, destroyed after this body, so they still exist while the session is released.
    m_coordinator.reset();
    m_peerLink.runtime().releaseCatalogSession();
}

QCoro::Task<void> CatalogNetworkWiring::bootstrap()
{
    // QPromise cannot be copied, so the callback and this coroutine share one. If the callback
    // runs before the await, the future is already finished and the task simply goes on.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> started = promise->future();
    promise->start();
    m_coordinator->bootstrap([promise] { promise->finish(); });
    co_await started;
}

} // namespace tessavane
