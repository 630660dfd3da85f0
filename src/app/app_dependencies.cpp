#include "app/app_dependencies.h"

#include "app/wiring/app_memory_diagnostics.h"
#include "data/database/sqlite_database.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/stores/audit/audit_store.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/desktop_camera_services.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/portability/backup_view_model.h"
#include "features/portability/local_collection_sync_refreshing.h"
#include "features/portability/personal_data_purge_view_model.h"
#include "features/portability/personal_data_purging.h"
#include "features/portability/portability_wiring.h"
#include "features/scanner/scan_queue_service.h"
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "foundation/logging/app_logger.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/storage/product_brand.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/catalog_distribution/catalog_release_controller.h"
#include "services/catalog_distribution/catalog_release_installer.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/images/catalog_artwork_image_loader.h"
#include "services/images/image_cache_manager.h"
#include "services/images/scan_candidate_artwork_prefetch_gate.h"
#include "services/memory/memory_management_service.h"
#include "services/pricing/catalog_price_build_service.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "tessavane/build_config.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QCoroFuture>
#include <QFuture>

#include <exception>
#include <string_view>

namespace tessavane {
namespace {

struct OpenedStores {
    CoreWiring::Stores stores;
    std::exception_ptr failure;
};

OpenedStores openStores()
{
    try {
        return {CoreWiring::openStores(AppDependencies::applicationVersion()), nullptr};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}

} // namespace

AppDependencies::AppDependencies(CoreWiring::Stores stores, LaunchPolicy policy)
    : m_policy(policy)
    , m_latestBackup(std::make_shared<LatestBackup>())
{
    // The launch order: each area is built from those above it.
    m_core = std::make_unique<CoreWiring>(std::move(stores));
    m_storage = std::make_unique<StorageWiring>(*m_core);
    m_portability = std::make_shared<PortabilityWiring>(m_core->database(), m_core->storageRoot(), applicationVersion(),
                                                        m_core->notifications());
    m_analytics = std::make_unique<AnalyticsWiring>(*m_core);
    m_decks = std::make_unique<DeckWiring>(*m_core);
    m_artwork = std::make_unique<ArtworkWiring>(*m_core, policy);
    m_recognition = std::make_unique<RecognitionWiring>(*m_core, *m_artwork, policy);
    m_offlineArtwork = std::make_unique<OfflineArtworkWiring>(*m_core, *m_artwork, *m_recognition, policy);
    m_pricing = std::make_unique<PricingWiring>(*m_core, policy);
    m_scanning = std::make_unique<ScanningWiring>(*m_core, *m_recognition);
    m_catalog = std::make_unique<CatalogWiring>(*m_core, applicationVersion());
    m_cloudSync = std::make_unique<CloudSyncWiring>(*m_core);
    m_peerLink = std::make_unique<PeerLinkWiring>(*m_core, policy);
    m_catalogNetwork = std::make_unique<CatalogNetworkWiring>(*m_core, *m_peerLink);
    m_collectionPeerSync = std::make_unique<CollectionPeerSyncWiring>(*m_core, *m_peerLink);
    // The release downloads by itself only while the catalog comes from the download, not from another computer.
    m_catalog->catalogRelease().controller().setAllowsDirectDownload(
        [weak = std::weak_ptr<PhoneCatalogSharingCoordinator>(m_catalogNetwork->coordinator())] {
            const auto coordinator = weak.lock();
            return !coordinator || coordinator->source() == CatalogSourcePreference::download;
        });
}

AppDependencies::~AppDependencies()
{
    // What the areas handed to other threads ends before any area goes: it is cancelled first (a release download
    // with its controller), then the pool jobs (a pass, a purge, a manifest fetch, a release step, the channel
    // refresh, catalog work) are waited for. Then the artwork: the image cache refuses and waits for its downloads,
    // and the loads and registrations still running over the caches end. The areas then end their own threads as
    // they go, the last built first.
    cancelWorkInFlight();
    m_catalog->cancelReleaseWork();
    m_core->background()->closeAndWait();
    AppLogger(AppLogCategory::app).info("[Shutdown] stopping services");
    m_core->imageCache()->finishDownloads();
    CatalogArtworkImageLoader::waitForBackgroundWork();
    CatalogImageLoading::waitForBackgroundLoads();
}

void AppDependencies::cancelWorkInFlight()
{
    if (m_workCancelled) {
        return;
    }
    m_workCancelled = true;
    AppLogger(AppLogCategory::app).info("[Shutdown] cancelling the work in flight");
    abandonLaunch();
    // The register's token is the passes' quit, the purge's and the channel's; the TCGdex fetches and their retry
    // waits end with the scheduler, later ones fail at once. The register still admits jobs and delivers their results
    // until the container goes: a step awaiting one, holding the container, must resume to let go of it.
    m_cloudSync->cancelPasses();
    m_core->tcgdexScheduler()->close();
    m_core->background()->cancelWaits();
}

std::string AppDependencies::applicationVersion()
{
    const std::string_view version = build::applicationVersion;
    return std::string(version.empty() ? ProductBrand::fallbackApplicationVersion : version);
}

QCoro::Task<std::shared_ptr<AppDependencies>> AppDependencies::bootstrap(bool deferBackgroundWork, BuiltHook built)
{
    auto launching = bootstrap(LaunchPolicy::forProcess(), deferBackgroundWork, std::move(built));
    co_return co_await launching;
}

QCoro::Task<std::shared_ptr<AppDependencies>> AppDependencies::bootstrap(LaunchPolicy policy, bool deferBackgroundWork,
                                                                         BuiltHook built)
{
    // Started before the co_await: GCC 12 may destroy a temporary of an awaited expression twice.
    QFuture<OpenedStores> opening = runOnThreadPool(openStores);
    OpenedStores outcome = co_await opening;
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
    auto container = std::make_shared<AppDependencies>(std::move(outcome.stores), policy);
    if (built) {
        built(container);
    }
    auto finishing = container->finishLaunch(deferBackgroundWork);
    co_await finishing;
    co_return container;
}

QCoro::Task<void> AppDependencies::finishLaunch(bool deferBackgroundWork)
{
    // A build left running is found paused before anything else starts; the user resumes it.
    QFuture<void> reconciled =
        runOnThreadPool([build = m_pricing->catalogPriceBuild()] { build->reconcileLaunchState(); });
    co_await reconciled;
    if (m_launchAbandoned) {
        co_return;
    }
    // A download left running is found interrupted; the user resumes it.
    QFuture<void> recovered = runOnThreadPool(
        [downloads = m_offlineArtwork->imageDownloads()] { downloads->recoverInterruptedJobIfNeeded(); });
    co_await recovered;
    if (m_launchAbandoned) {
        co_return;
    }
    auto sharing = m_catalogNetwork->bootstrap();
    co_await std::move(sharing);
    if (m_launchAbandoned) {
        co_return;
    }
    auto collectionSync = m_collectionPeerSync->bootstrap();
    co_await std::move(collectionSync);
    if (m_launchAbandoned) {
        co_return;
    }
    auto recovering = m_scanning->scanQueue()->recoverInterrupted();
    co_await std::move(recovering);
    if (m_launchAbandoned) {
        co_return;
    }
    AppLogger(AppLogCategory::app).info("[Launch] collection ready");
    if (!deferBackgroundWork) {
        m_pricing->startHydration();
    }
    AppLogger(AppLogCategory::app).info("[Launch] startup services ready");
    m_catalog->trustManifest().activate();
    m_catalog->catalogReleaseInstaller().discardIncompleteStaging();
    co_await m_catalog->completeInstalledCatalogFacts();
    if (m_launchAbandoned) {
        co_return;
    }
    co_await m_catalog->catalogRelease().evaluate();
}

QCoro::Task<void> AppDependencies::startDeferredLaunchWork()
{
    // Nobody awaits this work, and it holds no reference to the container: the container may be gone before it
    // resumes, which the register tells.
    const auto background = m_core->background();
    m_pricing->startHydration();
    if (auto* cameras = DesktopCameraServices::shared()) {
        m_core->memory().registerParticipant(cameras->capture().memoryParticipant());
    }
    co_await considerReferenceArtworkPrefetch();
    if (background->cancellation().isCancelled()) {
        co_return;
    }
    m_offlineArtwork->startMaintenance();
    co_await m_catalog->refreshChannel();
    if (background->cancellation().isCancelled()) {
        co_return;
    }
    co_await refreshTrustManifestForActivation();
    if (background->cancellation().isCancelled()) {
        co_return;
    }
    co_await m_catalog->catalogRelease().evaluate();
    if (background->cancellation().isCancelled()) {
        co_return;
    }
    co_await syncCloudIfNeeded();
}

QCoro::Task<void> AppDependencies::considerReferenceArtworkPrefetch() const
{
    // Ends by itself when the container goes first.
    co_await m_offlineArtwork->considerReferenceArtworkPrefetch();
}

QCoro::Task<void> AppDependencies::handleWindowActivation()
{
    // Nobody awaits this work, and it holds no reference to the container: the container may be gone before it
    // resumes, which the register tells.
    const auto background = m_core->background();
    co_await refreshTrustManifestForActivation();
    if (background->cancellation().isCancelled()) {
        co_return;
    }
    co_await m_catalog->catalogRelease().evaluate();
    if (background->cancellation().isCancelled()) {
        co_return;
    }
    co_await syncCloudIfNeeded();
}

QCoro::Task<void> AppDependencies::syncCloudIfNeeded()
{
    // A launch without background work (the tests') starts no pass by itself.
    if (m_policy.startsBackgroundWork) {
        co_await m_cloudSync->syncIfNeeded();
    }
}

QCoro::Task<void> AppDependencies::refreshTrustManifestForActivation()
{
    if (m_policy.startsBackgroundWork) {
        co_await m_catalog->refreshTrustManifestForActivation();
    }
}

void AppDependencies::releaseTrustManifestActivation()
{
    m_catalog->releaseTrustManifestActivation();
}

CollectionAuditRepository& AppDependencies::audits() const
{
    return *m_storage->audits();
}

AnalyticsDashboardRepository& AppDependencies::analyticsDashboard() const
{
    return *m_analytics->dashboard();
}

const std::shared_ptr<DeckRepository>& AppDependencies::decks() const
{
    return m_decks->decks();
}

PersonalDataPurgeService AppDependencies::personalDataPurgeService(const CancellationToken& cancellation) const
{
    return PersonalDataPurgeService({.database = *m_core->database(),
                                     .files = *m_core->imageCache(),
                                     .collectionSync = m_cloudSync->coordinator().get(),
                                     .cloudProvider = m_cloudSync->provider().get(),
                                     .notifications = m_core->notifications(),
                                     .cancellation = cancellation});
}

PersonalDataPurgeDependencies AppDependencies::personalDataPurge() const
{
    // Safe to reach the container from the worker: every call holds a ticket of its jobs, which it waits for first.
    auto purging = std::make_shared<ServicePersonalDataPurging>(
        m_core->database(),
        [this](const CancellationToken& cancellation) { return personalDataPurgeService(cancellation); },
        m_core->background());
    return {std::move(purging), m_scanning->scanQueue(), m_collectionPeerSync->refreshing()};
}

std::shared_ptr<ScanMetadataExtracting> AppDependencies::cardRecognition() const
{
    return m_recognition->cardRecognition();
}

ScanCandidateArtworkPrefetchGate& AppDependencies::scanArtworkPrefetchGate() const
{
    return ScanCandidateArtworkPrefetchGate::shared();
}

NoticeReleaseActions& AppDependencies::noticeReleaseActions() const
{
    return m_catalog->catalogRelease().controller();
}

MemoryDiagnosticsSnapshot AppDependencies::memoryDiagnosticsSnapshot() const
{
    return gatherMemoryDiagnostics(m_core->memory(), *m_core->decodedImages(), *m_scanning->scanQueue()->activity());
}

std::shared_ptr<MemoryDiagnosticsSource> AppDependencies::memoryDiagnostics() const
{
    return std::make_shared<AppMemoryDiagnosticsSource>(m_core->memoryService(), m_core->decodedImages(),
                                                        m_scanning->scanQueue()->activity());
}

} // namespace tessavane
