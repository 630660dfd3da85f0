#include "app/wiring/collection_peer_sync_wiring.h"

#include "app/wiring/core_wiring.h"
#include "app/wiring/peer_link_wiring.h"
#include "app/wiring/pool_runner.h"
#include "features/portability/local_collection_sync_refreshing.h"
#include "services/peer_link/device_name.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"

#include <QCoroFuture>
#include <QPromise>

namespace tessavane {
namespace {

// Waits on the main thread for a coordinator operation that reports its end through a callback.
QCoro::Task<void> finished(std::function<void(std::function<void()>)> start)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> ended = promise->future();
    promise->start();
    start([promise] { promise->finish(); });
    co_await ended;
}

// The coordinator re-read after a purge, so the sync card shows the emptied collection and the hold on the sync.
class CoordinatorLocalCollectionSync final : public LocalCollectionSyncRefreshing {
public:
    explicit CoordinatorLocalCollectionSync(std::weak_ptr<PhoneCollectionSyncCoordinator> coordinator)
        : m_coordinator(std::move(coordinator))
    {
    }

    QCoro::Task<void> refreshLocal() override
    {
        const auto coordinator = m_coordinator.lock();
        if (!coordinator) {
            co_return;
        }
        // Named first: GCC 12 may destroy a temporary of an awaited expression twice.
        auto refreshing =
            finished([coordinator](std::function<void()> done) { coordinator->refreshLocal(std::move(done)); });
        co_await std::move(refreshing);
    }

private:
    std::weak_ptr<PhoneCollectionSyncCoordinator> m_coordinator;
};

} // namespace

CollectionPeerSyncWiring::CollectionPeerSyncWiring(const CoreWiring& core, PeerLinkWiring& peerLink)
{
    m_coordinator = std::make_shared<PhoneCollectionSyncCoordinator>(
        *core.database(), *core.imageCache(), core.storageRoot(), peerLink.runtime(),
        PhoneCollectionSyncCoordinator::Environment{
            peerLink.executor(), peerLink.timers(), poolRunner(core.background()), peerLink.defaults(),
            [] { return DeviceName::current(); }, &core.notifications(), nullptr, peerLink.temporaryFolder()});
}

CollectionPeerSyncWiring::~CollectionPeerSyncWiring() = default;

std::shared_ptr<LocalCollectionSyncRefreshing> CollectionPeerSyncWiring::refreshing() const
{
    return std::make_shared<CoordinatorLocalCollectionSync>(m_coordinator);
}

QCoro::Task<void> CollectionPeerSyncWiring::bootstrap()
{
    auto starting = finished(
        [coordinator = m_coordinator](std::function<void()> done) { coordinator->bootstrap(std::move(done)); });
    co_await std::move(starting);
}

} // namespace tessavane
