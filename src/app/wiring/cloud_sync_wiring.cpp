/*
 * Builds personal cloud sync from the core's database, transport and storage folder, and runs its
 * passes on a thread pool. The parts form a chain: the coordinator works through the provider, and
 * the provider asks the account for its login. The shared background work gates both ends of a
 * pass: it issues the ticket that lets one start and supplies the signal that ends it.
 */
#include "app/wiring/cloud_sync_wiring.h"

#include "app/qt_network_path_monitor.h"
#include "app/wiring/core_wiring.h"
#include "app/wiring/pool_runner.h"
#include "data/providers/cloud_sync/cloud_sync_account_store.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "foundation/concurrency/background_work.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "ui/concurrency/thread_pool_start.h"
#include "ui/platform/window_activation.h"

#include <QCoroFuture>
#include <QFuture>

namespace tessavane {

CloudSyncWiring::CloudSyncWiring(const CoreWiring& core)
    : m_background(core.background())
{
    const auto database = core.database();
    m_account = std::make_shared<StoredCloudSyncAccount>(database, core.stores().credentials);
    // The provider gets a callback instead of a login read now, and the callback's copy of the
    // pointer keeps the account alive.
    m_provider = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
        .login = [account = m_account] { return account->login(); },
        .transport = core.httpTransport(),
        .database = database,
        .storageRoot = core.storageRoot(),
    });
    CloudSyncCoordinator::Options options;
    options.database = database;
    options.provider = m_provider;
    options.imageRoot = core.storageRoot();
    // Quitting ends a pass at once, its waits and requests included, and starts none.
    options.quit = m_background->cancellation();
    options.pool = poolRunner(m_background);
    // Without a path source the option stays unset.
    if (const auto paths = core.networkPaths()) {
        options.pathMonitors = [paths] { return paths->makeMonitor(); };
    }
    m_coordinator = std::make_shared<CloudSyncCoordinator>(std::move(options), core.notifications());
    m_windowActivation = std::make_shared<WindowActivation>();
}

CloudSyncWiring::~CloudSyncWiring() = default;

QCoro::Task<void> CloudSyncWiring::syncIfNeeded()
{
    auto ticket = m_background->admit();
    // No ticket means no more jobs are taken: the task ends without a pass and without an error.
    if (!ticket) {
        co_return;
    }
    // The job holds what it touches and its ticket, so the container waits for it before anything goes.
    QFuture<void> pass = runOnThreadPool(
        [coordinator = m_coordinator, held = std::make_shared<BackgroundWork::Ticket>(std::move(*ticket))] {
            coordinator->syncIfNeeded();
        });
    co_await pass;
}

void CloudSyncWiring::cancelPasses()
{
    m_coordinator->cancel();
}

} // namespace tessavane
