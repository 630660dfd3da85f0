#include "app/app_dependencies.h"

#include "app/qt_network_path_monitor.h"
#include "data/database/sqlite_database.h"
#include "data/providers/pricing/ebay_marketplace_provider.h"
#include "data/providers/pricing/price_charting_pricing_provider.h"
#include "data/providers/pricing/tcgplayer_price_guide_provider.h"
#include "data/repositories/collection_dashboard_repository.h"
#include "data/repositories/desktop_collection_repository.h"
#include "data/repositories/location_inventory_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/analytics/analytics_store.h"
#include "data/stores/audits/audit_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/stores/scans/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync/sync_store.h"
#include "domain/services/card_details/card_details_later_services.h"
#include "domain/services/catalog/catalog_set_editing_service.h"
#include "domain/services/catalog_browser/catalog_browser_repository.h"
#include "domain/services/catalog_distribution/catalog_bootstrap_coordinator.h"
#include "domain/services/catalog_distribution/catalog_distribution_service.h"
#include "domain/services/catalog_distribution/catalog_distribution_transport.h"
#include "domain/services/catalog_distribution/catalog_release_controller.h"
#include "domain/services/catalog_distribution/catalog_release_database.h"
#include "domain/services/catalog_distribution/catalog_release_installer.h"
#include "domain/services/catalog_distribution/catalog_sync_service.h"
#include "domain/services/catalog_provider/app_catalog_provider.h"
#include "domain/services/catalog_provider/http_query_inspector_tcgdex_observer.h"
#include "domain/services/catalog_provider/interactive_lookup_traffic_gate.h"
#include "domain/services/condition/local_card_condition_analysis_service.h"
#include "domain/services/images/catalog_artwork_service.h"
#include "domain/services/images/catalog_recognition_derivative_cleanup.h"
#include "domain/services/images/catalog_scan_artwork_prefetcher.h"
#include "domain/services/images/cleanup_gate.h"
#include "domain/services/images/decoded_image_memory_cache.h"
#include "domain/services/images/image_cache_manager.h"
#include "domain/services/images/local_catalog_artwork_service.h"
#include "domain/services/images/local_image_store.h"
#include "domain/services/images/scan_candidate_artwork_prefetch_gate.h"
#include "domain/services/memory/memory_management_service.h"
#include "domain/services/memory/memory_resource_activity_registry.h"
#include "domain/services/memory/memory_service_clock.h"
#include "domain/services/memory/shared_url_cache_memory_participant.h"
#include "domain/services/notices/app_notice_center.h"
#include "domain/services/owned_variants/owned_card_market_pricing.h"
#include "domain/services/owned_variants/owned_card_variant_hydrator.h"
#include "domain/services/owned_variants/tcgdex_owned_card_detail_source.h"
#include "domain/services/pricing/catalog_price_build_service.h"
#include "domain/services/pricing/pricing_refresh_service.h"
#include "domain/services/pricing/pricing_request_coordinator.h"
#include "domain/services/pricing/refresh_service_card_price_refresh.h"
#include "domain/services/pricing/tcgdex_pricing_provider.h"
#include "domain/services/scanning/scan_persistence_service.h"
#include "domain/services/trust_manifest/trust_manifest_coordinator.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/desktop_camera_services.h"
#include "features/catalog/set_detail_view.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection_item/collection_item_photo_stores.h"
#include "features/intelligence/set_intelligence_services.h"
#include "features/memory/memory_diagnostics_view_model.h"
#include "features/notices/app_notice_router.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/scan_queue_service.h"
#include "features/storage/storage_services.h"
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "foundation/concurrency/task_group.h"
#include "foundation/environment/environment_variables.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/network/network_reachability.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/storage/application_support_store.h"
#include "foundation/storage/product_brand.h"
#include "foundation/storage/storage_root.h"
#include "packages/tcgdex_provider/client/tcgdex_asset_client.h"
#include "packages/tcgdex_provider/provider/tcgdex_provider.h"
#include "packages/tcgdex_provider/scheduling/http_tcgdex_transport.h"
#include "recognition/engine/metadata_card_recognition_service.h"
#include "recognition/engine/recognition_catalog_status.h"
#include "recognition/ocr/footer_identity_passes.h"
#include "recognition/ocr/tesseract_text_recognizer.h"
#include "recognition/ocr/vision_ocr_service.h"
#include "recognition/type_symbols/type_symbol_recognition_service.h"
#include "recognition/visual/cached_candidate_image_provider.h"
#include "recognition/visual/card_region_cutter.h"
#include "recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "recognition/visual/image_feature_generation_service.h"
#include "recognition/visual/local_visual_card_recognition_service.h"
#include "recognition/visual/visual_card_index.h"
#include "sync/catalog_artwork_prefetch_coordinator.h"
#include "sync/catalog_image_download_manager.h"
#include "sync/reference_artwork_prefetch_coordinator.h"
#include "tessavane/build_config.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <pthread.h>
#include <sched.h>
#include <string_view>

namespace tessavane::embedded {
std::optional<std::string_view> appResource(std::string_view name);
}

namespace tessavane {
namespace {

// Card refreshes a collection-wide price refresh keeps in flight.
constexpr int pricingRefreshMaxConcurrent = 2;

std::optional<std::string> bundledTrustManifest()
{
    const auto bytes = embedded::appResource("app/manifest.json");
    return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

struct BootstrapOutcome {
    AppDependencies::Services services;
    std::exception_ptr failure;
};

// The services built before the container, in their fixed order: each stage builds what the next ones are given.
class BootstrapSequence {
public:
    AppDependencies::Services run()
    {
        prepareStorageRoot();
        openDatabase();
        installSchema();
        buildRepository();
        buildCatalogSync();
        buildKeychainStore();
        m_log.info("[Launch] catalog ready");
        return std::move(m_services);
    }

private:
    void prepareStorageRoot() { m_services.storageRoot = ApplicationSupportStore::prepareFolder(); }

    void openDatabase()
    {
        m_services.database = std::make_shared<SQLiteDatabase>(m_services.storageRoot / ProductBrand::sqliteFileName);
        m_log.info("[Launch] opening database");
        m_services.database->open();
        // Before the schema is touched: a swap cut short may have left the user's data only in the previous file.
        CatalogSnapshotStore(*m_services.database).recoverInterruptedCatalogSwap();
    }

    void installSchema()
    {
        // Before the schema step writes this build's version over that of the build that opened the file last.
        CatalogStore(*m_services.database).dropStaleSearchRowsRecord();
        m_services.database->ensureSchema(AppDependencies::applicationVersion());
        CatalogStore(*m_services.database).repairEmptyCardsSearchIndexIfPresent();
        CollectionStore(*m_services.database).realignCollectionSearchRows();
        CollectionStore(*m_services.database).realignCollectionStacks();
        m_log.info("[Launch] migrations complete");
        SyncStore(*m_services.database).ensureInstallationIdentity();
    }

    void buildRepository()
    {
        auto& database = *m_services.database;
        m_services.repository = std::make_shared<SQLiteCardRepository>(m_services.database);
        m_services.catalog = std::make_shared<CatalogStore>(database);
        m_services.settings = std::make_shared<SettingsStore>(database);
        m_services.scans = std::make_shared<ScanStore>(database);
        m_services.audits = std::make_shared<AuditStore>(database);
        m_services.analytics = std::make_shared<AnalyticsStore>(database);
        // The collection page's price filters judge copies by the analytics valuation.
        m_services.repository->attachUsablePriceValuator(m_services.analytics);
    }

    void buildCatalogSync()
    {
        // No catalog provider is bound yet; the sync service only uses one to cancel its requests.
        m_services.catalogSync = std::make_shared<CatalogSyncService>(nullptr, m_services.repository);
        m_services.catalogBootstrap = std::make_shared<CatalogBootstrapCoordinator>(
            m_services.catalogSync, m_services.repository, m_services.repository);
        m_services.catalogBootstrap->syncFromCatalog();
        m_services.catalogSync->recoverInterruptedJobIfNeeded();
    }

    void buildKeychainStore()
    {
        m_services.credentials = std::make_shared<KeychainCredentialStore>(build::bundleIdentifier);
    }

    AppLogger m_log{AppLogCategory::app};
    AppDependencies::Services m_services;
};

// The memory participants that exist register here, in the fixed order of the application's participants; each
// later cache, prefetcher, queue or recognition service takes its place in this list.
std::shared_ptr<MemoryManagementService>
buildMemoryService(const std::shared_ptr<ImageCacheManager>& imageCache,
                   const std::shared_ptr<DecodedImageMemoryCache>& decodedImages)
{
    MemoryManagementService::Options options;
    options.coalesceInterval = std::chrono::milliseconds(400);
    options.restoreGrace = std::chrono::seconds(20);
    options.startsSystemMonitor = true;
    options.platform = MemoryPlatform::macOS;
    auto memory = MemoryManagementService::create(std::move(options));
    memory->registerParticipant(imageCache);
    memory->registerParticipant(decodedImages);
    memory->registerParticipant(std::make_shared<SharedURLCacheMemoryParticipant>(), true);
    memory->startMonitoring();
    return memory;
}

MemoryDiagnosticsSnapshot gatherMemoryDiagnostics(MemoryManagementService& memory,
                                                  const DecodedImageMemoryCache& decodedImages,
                                                  const ScanQueueActivity& scanQueue)
{
    // The compressed-image figures and the prefetchers' activity are not gathered yet: zero and idle.
    const std::int64_t recognitionInFlight = scanQueue.recognitionsInFlight();
    const std::int64_t pendingScans = scanQueue.pendingScans();
    constexpr bool prefetchRunning = false;
    MemoryDiagnosticsInputs inputs;
    inputs.decoded = decodedImages.statistics();
    inputs.decodedByDomain = decodedImages.statisticsByDomain();
    inputs.resources = MemoryResourceActivityRegistry::shared().snapshot(recognitionInFlight, pendingScans);
    inputs.recognitionInFlight = recognitionInFlight;
    inputs.pendingScans = pendingScans;
    inputs.cameraActive =
        inputs.resources.activeCameraSessions > 0 || inputs.resources.activeContinuityCameraSessions > 0;
    inputs.prefetch = memoryPrefetchState(memory.currentPolicy(), prefetchRunning);
    return memory.diagnosticsSnapshot(inputs);
}

class AppMemoryDiagnosticsSource final : public MemoryDiagnosticsSource {
public:
    AppMemoryDiagnosticsSource(std::shared_ptr<MemoryManagementService> memory,
                               std::shared_ptr<DecodedImageMemoryCache> decodedImages,
                               std::shared_ptr<const ScanQueueActivity> scanQueue)
        : m_memory(std::move(memory))
        , m_decodedImages(std::move(decodedImages))
        , m_scanQueue(std::move(scanQueue))
    {
    }
    MemoryDiagnosticsSnapshot memoryDiagnosticsSnapshot() override
    {
        return gatherMemoryDiagnostics(*m_memory, *m_decodedImages, *m_scanQueue);
    }
    MemoryReclaimEffect reclaimMemory(MemoryReclaimLevel level) override { return m_memory->reclaim(level); }

private:
    std::shared_ptr<MemoryManagementService> m_memory;
    std::shared_ptr<DecodedImageMemoryCache> m_decodedImages;
    std::shared_ptr<const ScanQueueActivity> m_scanQueue;
};

// Runs the deadline on the main thread's event loop, whichever thread asks.
void scheduleOnMainThread(std::chrono::milliseconds delay, std::function<void()> task)
{
    QObject* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        application, [application, delay, task = std::move(task)] { QTimer::singleShot(delay, application, task); },
        Qt::QueuedConnection);
}

// The taxonomy's marketplaces; none when they cannot be read, so the built-in records stand in.
std::vector<Marketplace> taxonomyMarketplaces(TaxonomyRepository* taxonomy)
{
    if (taxonomy == nullptr) {
        return {};
    }
    try {
        return taxonomy->marketplaces();
    } catch (const std::exception& error) {
        AppLogger(AppLogCategory::pricing).error("marketplaces unreadable", error);
        return {};
    }
}

// One line per start; a new catalog is announced to every page that shows catalog content.
void reportChannelRefresh(const std::optional<CatalogRefreshOutcome>& outcome)
{
    if (!outcome) {
        return;
    }
    const AppLogger log(AppLogCategory::sync);
    using Kind = CatalogRefreshOutcome::Kind;
    switch (outcome->kind()) {
    case Kind::installed:
        log.notice("catalog.channel.installed release=" + outcome->release());
        NotificationCenter::shared().post(NotificationName::catalogStoreDidReplace);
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

BootstrapOutcome buildServices()
{
    try {
        return {BootstrapSequence().run(), nullptr};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}

} // namespace

AppDependencies::AppDependencies(Services services)
    : m_services(std::move(services))
    , m_collectionBrowse(std::make_unique<CollectionBrowseSession>())
    , m_decodedImages(std::make_shared<DecodedImageMemoryCache>())
    , m_networkPaths(QtNetworkPathSource::loadSystem())
{
    m_networkReachability = std::make_shared<NetworkReachability>(
        [paths = m_networkPaths] { return paths->makeMonitor(); }, scheduleOnMainThread);
    m_httpTransport = std::make_shared<CurlHTTPTransport>(CurlHTTPTransport::Options{
        .isNetworkReachable = [reachability = m_networkReachability] { return reachability->isConnected(); }});
    // Before the image cache: catalog pictures download through the TCGdex asset client, from the configured host.
    buildCatalogSource();
    m_imageCache = ImageCacheManager::create(
        {.rootURL = m_services.storageRoot,
         .client = std::make_shared<HTTPClient>(m_httpTransport, std::chrono::milliseconds(20)),
         .assetClient = m_tcgdexAssets,
         .disposableCatalogDiskBudgetBytes = ImageCacheManager::defaultDiskBudgetBytes});
    if (m_services.catalog && m_services.catalogSync) {
        m_setEditing = std::make_shared<CatalogSetEditingService>(m_services.catalog, m_services.catalogSync,
                                                                  m_imageCache, m_tcgdexAssets);
    }
    m_catalogArtwork =
        std::make_shared<LocalCatalogArtworkService>(*m_services.database, m_imageCache, MemoryServiceClock::system());
    // A test host starts no downloads behind its tests' backs.
    if (!StorageRoot::isTestHost()) {
        m_services.repository->attachOwnedCatalogArtworkService(m_catalogArtwork);
    }
    m_memory = buildMemoryService(m_imageCache, m_decodedImages);
    m_artworkLoading = CatalogImageLoading::live(m_imageCache, m_decodedImages, m_catalogArtwork);
    buildVisualRecognition();
    buildArtworkDownloads();
    buildPricing();
    buildCatalogPriceBuild();
    m_conditionAnalysis = LocalCardConditionAnalysisService::live();
    buildScanQueue();
    m_trustManifest = std::make_unique<TrustManifestPublisher>(TrustManifestCoordinator::live(
        m_services.storageRoot, bundledTrustManifest(),
        TrustManifestTransport::live(m_httpTransport, TrustManifestPublisher::mainThreadDispatch())));
    m_notices = std::make_shared<AppNoticeCenter>(m_services.storageRoot);
    m_noticeRouter = std::make_unique<AppNoticeRouter>();
    buildCatalogRelease();
}

void AppDependencies::buildArtworkDownloads()
{
    m_imageDownloads = std::make_shared<CatalogImageDownloadManager>(
        CatalogImageDownloadManager::Collaborators{.database = m_services.database,
                                                   .cache = m_imageCache,
                                                   .artwork = m_catalogArtwork,
                                                   .cards = m_services.repository,
                                                   .analytics = m_services.repository,
                                                   .clock = MemoryServiceClock::system(),
                                                   .cleanup = {}});
    m_artworkPrefetch = std::make_shared<CatalogArtworkPrefetchCoordinator>(
        CatalogArtworkPrefetchCoordinator::Collaborators{.database = m_services.database,
                                                         .cache = m_imageCache,
                                                         .features = m_featureGeneration,
                                                         .similarity = m_imageSimilarity,
                                                         .imageDownloads = m_imageDownloads});
    m_referenceArtworkPrefetch =
        std::make_shared<ReferenceArtworkPrefetchCoordinator>(ReferenceArtworkPrefetchCoordinator::Collaborators{
            .database = m_services.database,
            .cache = m_imageCache,
            .assets = m_tcgdexAssets,
            .isConnected = [reachability = m_networkReachability] { return reachability->isConnected(); }});
    m_memory->registerParticipant(m_artworkPrefetch);
    m_memory->registerParticipant(m_referenceArtworkPrefetch);
    m_artworkMaintenance = std::make_unique<TaskGroup>();
}

void AppDependencies::buildPricing()
{
    // The price sources in their fixed order: "pp-tcgdex", "pp-tcgplayer-guide", "pp-pricecharting".
    auto guide = std::make_shared<TCGplayerGuideHTTPClient>(TCGplayerGuideHTTPClient::Options{
        .root = TCGplayerGuideEndpoint::resolveRoot(EnvironmentVariables::value), .transport = m_httpTransport});
    const std::vector<std::shared_ptr<PricingProvider>> providers{
        std::make_shared<TCGdexPricingProvider>(m_tcgdexProvider),
        std::make_shared<TCGplayerPriceGuideProvider>(std::move(guide), TCGplayerPriceGuideProvider::defaultCacheTTL),
        std::make_shared<PriceChartingPricingProvider>(m_services.credentials)};
    m_pricingCoordinator = std::make_shared<PricingRequestCoordinator>(providers, m_services.repository);
    m_pricingRefresh = std::make_shared<PricingRefreshService>(providers, m_services.repository, m_pricingCoordinator,
                                                               pricingRefreshMaxConcurrent);
    m_cardPriceRefresh = std::make_shared<RefreshServiceCardPriceRefresh>(m_pricingRefresh);
    m_priceRefresh = m_cardPriceRefresh;
    m_ebayListings = std::make_shared<EBayMarketplaceProvider>(
        EBayMarketplaceProvider::marketplaceFrom(taxonomyMarketplaces(m_services.settings.get())),
        m_services.credentials);
    m_variantHydrator = std::make_shared<OwnedCardVariantHydrator>(
        m_services.database, std::make_shared<TCGdexOwnedCardDetailSource>(m_tcgdexProvider),
        std::make_shared<OwnedCardMarketPricing>(m_services.repository, m_pricingCoordinator));
}

void AppDependencies::buildCatalogPriceBuild()
{
    // A test host keeps the build's state but never runs its worker.
    m_catalogPriceBuild = std::make_shared<CatalogPriceBuildService>(
        CatalogPriceBuildService::refreshThrough(m_pricingCoordinator), m_services.repository,
        CatalogPriceBuildPolicy{}, std::make_shared<SystemCatalogPriceBuildClock>(), !StorageRoot::isTestHost());
}

void AppDependencies::buildVisualRecognition()
{
    m_imageSimilarity = std::make_shared<HueGradientGridSimilarityProvider>();
    m_featureGeneration = std::make_shared<ImageFeatureGenerationService>(
        *m_services.database, std::make_shared<CachedCandidateImageProvider>(m_imageCache, m_catalogArtwork),
        m_imageSimilarity, std::make_shared<RecognitionCatalogStore>(*m_services.database), cardLayoutRegionCutter());
    m_localVisualRecognition = std::make_shared<LocalVisualCardRecognitionService>(
        m_featureGeneration, m_imageSimilarity, cardLayoutRegionCutter());
    m_scanArtworkPrefetcher = std::make_shared<CatalogScanArtworkPrefetcher>(
        CatalogScanArtworkPrefetcher::Options{.cache = m_imageCache,
                                              .decodedCache = m_decodedImages,
                                              .catalogArtwork = m_catalogArtwork,
                                              .gate = &ScanCandidateArtworkPrefetchGate::shared()});
    m_typeSymbolRecognition = std::async(std::launch::async, [] {
                                  return std::shared_ptr<const TypeSymbolRecognitionService>(
                                      std::make_shared<TypeSymbolRecognitionService>());
                              }).share();
    // Its recognisers are made on first use: nothing is read until the first scan.
    m_textRecognition = std::make_shared<VisionOCRService>(std::make_shared<TesseractTextRecognizer>(),
                                                           std::make_shared<FooterIdentityPasses>());
    m_visualCardIndex = std::make_shared<VisualCardIndex>(*m_services.database, m_featureGeneration, m_catalogArtwork,
                                                          m_imageSimilarity);
    m_cardRecognition = std::make_shared<MetadataCardRecognitionService>(
        *m_services.database,
        MetadataCardRecognitionDependencies{
            .ocr = m_textRecognition,
            .catalog = std::make_shared<RecognitionCatalogStore>(*m_services.database),
            .catalogStatus = std::make_shared<StoreRecognitionCatalogStatus>(m_services.catalog, m_services.settings),
            .visual = m_localVisualRecognition,
            .visualIndex = m_visualCardIndex,
            .similarity = m_imageSimilarity,
            .typeSymbols = m_typeSymbolRecognition,
            // A test host starts no downloads behind its tests' backs.
            .artworkPrefetcher = StorageRoot::isTestHost() ? nullptr : m_scanArtworkPrefetcher});
    m_memory->registerParticipant(m_featureGeneration);
    m_memory->registerParticipant(m_cardRecognition);
    m_memory->registerParticipant(m_visualCardIndex);
}

std::shared_ptr<ScanMetadataExtracting> AppDependencies::cardRecognition() const
{
    return m_cardRecognition;
}

ScanCandidateArtworkPrefetchGate& AppDependencies::scanArtworkPrefetchGate() const
{
    return ScanCandidateArtworkPrefetchGate::shared();
}

void AppDependencies::buildScanQueue()
{
    m_scanPersistence = std::make_shared<ScanPersistenceService>(m_services.database, m_imageCache);
    ScanQueueService::Collaborators collaborators;
    collaborators.persistence = m_scanPersistence;
    collaborators.recognition = m_cardRecognition;
    collaborators.scans = m_services.scans;
    // A test host starts no downloads behind its tests' backs.
    collaborators.artworkPrefetcher = StorageRoot::isTestHost() ? nullptr : m_scanArtworkPrefetcher;
    collaborators.decodedImages = m_decodedImages;
    m_scanQueue = std::make_shared<ScanQueueService>(std::move(collaborators));
    // The queue's stand-in for the memory service's thread; it lives as long as the service.
    m_memory->registerParticipant(m_scanQueue->memoryParticipant(), true);
}

CollectionItemModelServices AppDependencies::collectionItemServices() const
{
    return {&collection(),
            &scans(),
            &settings(),
            &taxonomy(),
            &images(),
            &cards(),
            std::make_shared<LocalImageStore>(m_imageCache->rootURL()),
            m_scanQueue};
}

DesktopScanImportDependencies AppDependencies::desktopScanImport() const
{
    DesktopScanImportDependencies dependencies;
    dependencies.database = m_services.database;
    dependencies.store = m_services.repository;
    dependencies.scans = m_services.scans;
    dependencies.search = m_services.catalog;
    dependencies.imageCache = m_imageCache;
    dependencies.scanQueue = m_scanQueue;
    dependencies.recognition = m_cardRecognition;
    // A test host starts no downloads behind its tests' backs.
    dependencies.artworkPrefetcher = StorageRoot::isTestHost() ? nullptr : m_scanArtworkPrefetcher;
    dependencies.decodedImages = m_decodedImages;
    dependencies.memory = m_memory;
    dependencies.collectionItems = collectionItemServices();
    dependencies.priceRefresh = m_priceRefresh;
    return dependencies;
}

void AppDependencies::buildCatalogRelease()
{
    m_evolution = std::make_unique<EvolutionStore>(*m_services.database);
    m_collectionProgress = std::make_unique<CollectionProgressStore>(*m_services.database);
    m_projection = std::make_unique<CatalogProjectionStore>(*m_services.database, *m_evolution);
    m_catalogReleaseInstaller = std::make_shared<CatalogReleaseInstaller>(
        *m_projection, m_services.storageRoot, applicationVersion(), CatalogArtifactClient::live(m_httpTransport));
    CatalogReleaseController::Configuration configuration;
    configuration.database = CatalogReleaseDatabase::live(m_services.database, m_services.storageRoot);
    configuration.manifests = &m_trustManifest->coordinator();
    configuration.installer = m_catalogReleaseInstaller;
    configuration.applicationVersion = applicationVersion();
    configuration.dispatch = CatalogReleasePublisher::mainThreadDispatch();
    configuration.post = CatalogReleasePublisher::mainThreadPost();
    auto controller = std::make_unique<CatalogReleaseController>(std::move(configuration));
    controller->setNotices(m_notices);
    // Until catalogs can come from a paired device, the catalog source is always a direct download.
    controller->setAllowsDirectDownload([] { return true; });
    m_catalogRelease = std::make_unique<CatalogReleasePublisher>(std::move(controller), *m_trustManifest);
    m_catalogDistribution = std::make_shared<CatalogDistributionService>(
        *m_services.database, m_services.storageRoot, CatalogDistributionTransport::live(m_httpTransport));
}

AppDependencies::~AppDependencies()
{
    // The launch clean-up walks folders the cache owns: it stops and ends before them.
    m_artworkMaintenanceCancellation.cancel();
    m_artworkMaintenance.reset();
}

void AppDependencies::buildCatalogSource()
{
    auto configuration = TCGdexConfiguration::production(ProductBrand::httpUserAgent());
    m_tcgdexScheduler = std::make_shared<TCGdexRequestScheduler>(
        configuration, std::nullopt, std::make_shared<SystemTCGdexClock>(),
        std::make_shared<HTTPQueryInspectorTCGdexObserver>(), std::make_shared<InteractiveLookupTrafficGate>());
    const auto isReachable = [reachability = m_networkReachability] { return reachability->isConnected(); };
    m_tcgdexAssets = std::make_shared<TCGdexAssetClient>(
        m_tcgdexScheduler, makeProductionTCGdexTransport(TCGdexAssetClient::transportTimeoutSeconds, isReachable));
    TCGdexHTTPClient client(configuration, m_tcgdexScheduler,
                            makeProductionTCGdexTransport(configuration.requestTimeout, isReachable));
    m_tcgdexProvider = std::make_shared<TCGdexProvider>(CatalogLanguage::english, configuration, std::move(client));
    m_catalogProvider = std::make_shared<AppCatalogProvider>(m_tcgdexProvider);
}

NoticeReleaseActions& AppDependencies::noticeReleaseActions() const
{
    return m_catalogRelease->controller();
}

MemoryDiagnosticsSnapshot AppDependencies::memoryDiagnosticsSnapshot() const
{
    return gatherMemoryDiagnostics(*m_memory, *m_decodedImages, *m_scanQueue->activity());
}

std::shared_ptr<MemoryDiagnosticsSource> AppDependencies::memoryDiagnostics() const
{
    return std::make_shared<AppMemoryDiagnosticsSource>(m_memory, m_decodedImages, m_scanQueue->activity());
}

std::string AppDependencies::applicationVersion()
{
    const std::string_view version = build::applicationVersion;
    return std::string(version.empty() ? ProductBrand::fallbackApplicationVersion : version);
}

QCoro::Task<std::shared_ptr<AppDependencies>>
AppDependencies::bootstrap(bool deferBackgroundWork, std::function<void(const std::shared_ptr<SQLiteDatabase>&)> opened)
{
    // Started before the co_await: GCC 12 may destroy a temporary of an awaited expression twice.
    QFuture<BootstrapOutcome> building = QtConcurrent::run(buildServices);
    BootstrapOutcome outcome = co_await building;
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
    if (opened) {
        opened(outcome.services.database);
    }
    auto container = std::make_shared<AppDependencies>(std::move(outcome.services));
    // A build left running is found paused before anything else starts; the user resumes it.
    QFuture<void> reconciled =
        QtConcurrent::run([build = container->catalogPriceBuild()] { build->reconcileLaunchState(); });
    co_await reconciled;
    // A download left running is found interrupted; the user resumes it.
    QFuture<void> recovered =
        QtConcurrent::run([downloads = container->imageDownloads()] { downloads->recoverInterruptedJobIfNeeded(); });
    co_await recovered;
    auto recovering = container->scanQueue()->recoverInterrupted();
    co_await std::move(recovering);
    AppLogger(AppLogCategory::app).info("[Launch] collection ready");
    if (!deferBackgroundWork && !StorageRoot::isTestHost()) {
        container->variantHydrator()->start();
    }
    AppLogger(AppLogCategory::app).info("[Launch] startup services ready");
    container->trustManifest().activate();
    container->catalogReleaseInstaller().discardIncompleteStaging();
    co_await container->catalogRelease().evaluate();
    co_return container;
}

QCoro::Task<void> AppDependencies::startDeferredLaunchWork()
{
    // Nobody awaits this work: the window and its session may be gone before it resumes.
    const auto keepAlive = shared_from_this();
    if (!StorageRoot::isTestHost()) {
        m_variantHydrator->start();
    }
    if (auto* cameras = DesktopCameraServices::shared()) {
        m_memory->registerParticipant(cameras->capture().memoryParticipant());
    }
    co_await considerReferenceArtworkPrefetch();
    startArtworkMaintenance();
    // Network, files and database: the refresh blocks. The worker holds the service and the database it writes to.
    // The future is named: the compiler destroys a temporary with captures inside an awaited expression twice.
    // Its install's stages show as the release phase, on the setup sheet and the home page.
    const std::shared_ptr<StagePipe> stages = m_catalogRelease->controller().beginChannelInstall();
    QFuture<void> refreshed = QtConcurrent::run([service = m_catalogDistribution, database = m_services.database,
                                                 stages] { service->refreshIfConfigured(stages.get()); });
    co_await refreshed;
    m_catalogRelease->controller().endChannelInstall();
    reportChannelRefresh(m_catalogDistribution->lastOutcome());
    co_await refreshTrustManifestForActivation();
    co_await m_catalogRelease->evaluate();
}

QCoro::Task<void> AppDependencies::considerReferenceArtworkPrefetch() const
{
    if (StorageRoot::isTestHost()) {
        co_return;
    }
    // Nobody awaits this work: the window and its session may be gone before it resumes.
    const auto keepAlive = shared_from_this();
    struct Reading {
        bool enabled = false;
        bool metadataReady = false;
    };
    QFuture<Reading> reading = QtConcurrent::run([settings = m_services.settings, catalog = m_services.catalog] {
        Reading result;
        try {
            result.enabled = settings->loadSettings().downloadReferenceImages;
        } catch (const std::exception&) {
            result.enabled = false;
        }
        try {
            const auto counts = catalog->catalogCounts();
            result.metadataReady = counts.sets > 0 || counts.series > 0;
        } catch (const std::exception&) {
            result.metadataReady = false;
        }
        return result;
    });
    const Reading read = co_await reading;
    m_referenceArtworkPrefetch->reconcile(read.enabled, read.metadataReady);
}

void AppDependencies::startArtworkMaintenance()
{
    if (StorageRoot::isTestHost()) {
        return;
    }
    m_artworkMaintenance->spawn([cache = m_imageCache, database = m_services.database, decoded = m_decodedImages,
                                 cancellation = m_artworkMaintenanceCancellation] {
        // Idle priority: the walk yields to everything the user does.
        sched_param parameters{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters);
        CatalogRecognitionDerivativeCleanup::removeRedundantDerivatives(cache->rootURL() / "Images" / "Cards");
        CleanupGate::shared().runIfNeeded(*cache, *database, decoded.get(), {}, cancellation);
    });
}

QCoro::Task<void> AppDependencies::handleWindowActivation()
{
    // Nobody awaits this work: the window and its session may be gone before it resumes.
    const auto keepAlive = shared_from_this();
    co_await refreshTrustManifestForActivation();
    co_await m_catalogRelease->evaluate();
}

QCoro::Task<void> AppDependencies::refreshTrustManifestForActivation()
{
    if (StorageRoot::isTestHost()) {
        co_return;
    }
    TrustManifestCoordinator& coordinator = m_trustManifest->coordinator();
    if (!coordinator.activationClaimed()) {
        coordinator.setActivationClaimed(true);
        co_await m_trustManifest->refresh(false);
    }
}

void AppDependencies::releaseTrustManifestActivation()
{
    m_trustManifest->coordinator().setActivationClaimed(false);
}

} // namespace tessavane
