#include "app/wiring/catalog_wiring.h"

#include "app/wiring/core_wiring.h"
#include "data/database/sqlite_database.h"
#include "data/providers/tcgdex/client/tcgdex_asset_client.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "foundation/logging/app_logger.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"
#include "services/catalog/catalog_set_editing_service.h"
#include "services/catalog_distribution/catalog_distribution_service.h"
#include "services/catalog_distribution/catalog_distribution_transport.h"
#include "services/catalog_distribution/catalog_release_controller.h"
#include "services/catalog_distribution/catalog_release_database.h"
#include "services/catalog_distribution/catalog_release_installer.h"
#include "services/catalog_distribution/catalog_sync_service.h"
#include "services/images/image_cache_manager.h"
#include "services/notices/app_notice_center.h"
#include "services/trust_manifest/trust_manifest_coordinator.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QCoroFuture>
#include <QFuture>

#include <optional>
#include <string_view>

namespace tessavane::embedded {
std::optional<std::string_view> appResource(std::string_view name);
}

namespace tessavane {
namespace {

std::optional<std::string> bundledTrustManifest()
{
    const auto bytes = embedded::appResource("app/manifest.json");
    return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

// One line per start; a new catalog is announced to every page that shows catalog content.
void reportChannelRefresh(const std::optional<CatalogRefreshOutcome>& outcome, NotificationCenter& notifications)
{
    if (!outcome) {
        return;
    }
    const AppLogger log(AppLogCategory::sync);
    using Kind = CatalogRefreshOutcome::Kind;
    switch (outcome->kind()) {
    case Kind::installed:
        log.notice("catalog.channel.installed release=" + outcome->release());
        notifications.post(NotificationName::catalogStoreDidReplace);
        return;
    case Kind::alreadyCurrent:
        log.info("catalog.channel.current release=" + outcome->release());
        return;
    case Kind::preservedExistingCatalog:
    case Kind::waitingForCatalog:
        log.notice("catalog.channel.failed error=" + outcome->error()->caseDescription());
        return;
    }
}

} // namespace

CatalogWiring::CatalogWiring(const CoreWiring& core, const std::string& applicationVersion)
    : m_core(core)
{
    const auto& stores = core.stores();
    if (stores.catalog && stores.catalogSync) {
        m_setEditing = std::make_shared<CatalogSetEditingService>(stores.catalog, stores.catalogSync, core.imageCache(),
                                                                  core.tcgdexAssets());
    }
    m_trustManifest = std::make_unique<TrustManifestPublisher>(TrustManifestCoordinator::live(
        stores.storageRoot, bundledTrustManifest(),
        TrustManifestTransport::live(core.httpTransport(),
                                     TrustManifestPublisher::mainThreadDispatch(core.background()),
                                     core.background()->cancellation())));
    m_evolution = std::make_unique<EvolutionStore>(*stores.database);
    m_collectionProgress = std::make_unique<CollectionProgressStore>(*stores.database);
    m_projection = std::make_unique<CatalogProjectionStore>(*stores.database, *m_evolution);
    m_catalogReleaseInstaller = std::make_shared<CatalogReleaseInstaller>(
        *m_projection, stores.storageRoot, applicationVersion, CatalogArtifactClient::live(core.httpTransport()),
        core.notifications());
    CatalogReleaseController::Configuration configuration;
    configuration.database = CatalogReleaseDatabase::live(stores.database, stores.storageRoot);
    configuration.manifests = &m_trustManifest->coordinator();
    configuration.installer = m_catalogReleaseInstaller;
    configuration.applicationVersion = applicationVersion;
    configuration.dispatch = CatalogReleasePublisher::mainThreadDispatch(core.background());
    configuration.post = CatalogReleasePublisher::mainThreadPost();
    auto controller = std::make_unique<CatalogReleaseController>(std::move(configuration));
    controller->setNotices(core.notices());
    // Until catalogs can come from a paired device, the catalog source is always a direct download.
    controller->setAllowsDirectDownload([] { return true; });
    m_catalogRelease = std::make_unique<CatalogReleasePublisher>(std::move(controller), *m_trustManifest);
    // The channel's fetches end when the container closes its register, so a quit does not wait out their time-outs.
    m_catalogDistribution = std::make_shared<CatalogDistributionService>(
        *stores.database, stores.storageRoot,
        CatalogDistributionTransport::live(core.httpTransport(), core.background()->cancellation()));
}

CatalogWiring::~CatalogWiring() = default;

PokemonCoverageRepository& CatalogWiring::pokemonCoverage() const
{
    return *m_collectionProgress;
}

QCoro::Task<void> CatalogWiring::refreshChannel()
{
    // Nobody awaits the container's launch work: it may be gone before the refresh ends, which the register tells.
    const auto background = m_core.background();
    auto ticket = background->admit();
    if (!ticket) {
        co_return;
    }
    // Network, files and database: the refresh blocks. The worker holds the service and the database it writes to,
    // and gives them back before its ticket. The future is named: the compiler destroys a temporary with captures
    // inside an awaited expression twice. Its install's stages show as the release phase, on the setup sheet and the
    // home page.
    const std::shared_ptr<StagePipe> stages = m_catalogRelease->controller().beginChannelInstall();
    QFuture<void> refreshed =
        runOnThreadPool([service = m_catalogDistribution, database = m_core.database(), stages,
                         ticket = std::make_shared<BackgroundWork::Ticket>(std::move(*ticket))]() mutable {
            service->refreshIfConfigured(stages.get());
            service.reset();
            database.reset();
            ticket.reset();
        });
    co_await refreshed;
    if (background->cancellation().isCancelled()) {
        co_return;
    }
    m_catalogRelease->controller().endChannelInstall();
    m_catalogRelease->controller().noteChannelCheck(m_catalogDistribution->lastCheck());
    reportChannelRefresh(m_catalogDistribution->lastOutcome(), m_core.notifications());
}

QCoro::Task<void> CatalogWiring::completeInstalledCatalogFacts()
{
    // The worker writes through the projection store, which goes with the container: the container waits for it, and
    // the worker gives the database back before its ticket.
    const auto background = m_core.background();
    auto& notifications = m_core.notifications();
    auto ticket = background->admit();
    if (!ticket) {
        co_return;
    }
    QFuture<bool> completed =
        runOnThreadPool([projection = m_projection.get(), database = m_core.database(),
                         current = CatalogDistributionPaths::currentCatalog(m_core.stores().storageRoot),
                         ticket = std::make_shared<BackgroundWork::Ticket>(std::move(*ticket))]() mutable {
            bool done = false;
            try {
                done = projection->completeMissingCatalogFacts(current);
            } catch (const std::exception& error) {
                AppLogger(AppLogCategory::sync).error("catalog.facts.failed", error);
            }
            database.reset();
            ticket.reset();
            return done;
        });
    const bool done = co_await completed;
    if (done && !background->cancellation().isCancelled()) {
        AppLogger(AppLogCategory::sync).notice("catalog.facts.completed");
        notifications.post(NotificationName::catalogStoreDidReplace);
    }
}

void CatalogWiring::cancelReleaseWork()
{
    m_catalogRelease.reset();
}

QCoro::Task<void> CatalogWiring::refreshTrustManifestForActivation()
{
    TrustManifestCoordinator& coordinator = m_trustManifest->coordinator();
    if (!coordinator.activationClaimed()) {
        coordinator.setActivationClaimed(true);
        co_await m_trustManifest->refresh(false);
    }
}

void CatalogWiring::releaseTrustManifestActivation()
{
    m_trustManifest->coordinator().setActivationClaimed(false);
}

} // namespace tessavane
