#pragma once

#include "foundation/concurrency/cancellation.h"

#include <QCoroTask>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace tessavane {

class AnalyticsDashboardRepository;
class AnalyticsStore;
class AppCatalogProvider;
class AppNoticeCenter;
class AppNoticeRouter;
class AuditStore;
class CatalogArtworkPrefetchCoordinator;
class CatalogArtworkService;
class CatalogImageDownloadManager;
class LocalCatalogArtworkService;
class ReferenceArtworkPrefetchCoordinator;
class TaskGroup;
struct CatalogImageLoading;
class CardRepository;
class CatalogBootstrapCoordinator;
class CatalogDistributionService;
class CatalogIngestRepository;
class CatalogProjectionStore;
class CatalogReleaseInstaller;
class CatalogReleasePublisher;
class CatalogSyncService;
class CardConditionAnalysisService;
class CatalogStore;
class CollectionAnalyticsRepository;
class CollectionAuditRepository;
class CatalogSetEditingService;
class CollectionBrowseSession;
class CollectionDashboardRepository;
class CollectionProgressStore;
class DesktopCollectionRepository;
class CollectionRepository;
class EvolutionStore;
class HTTPTransport;
class ImageFeatureGenerationService;
class CatalogScanArtworkPrefetcher;
class CardPriceRefreshing;
class CatalogPriceBuildService;
struct CollectionItemModelServices;
struct DesktopScanImportDependencies;
struct SetPageDependencies;
struct SetIntelligenceServices;
struct StorageServices;
class LocalVisualCardRecognitionService;
class MetadataCardRecognitionService;
class ScanCandidateArtworkPrefetchGate;
class ScanMetadataExtracting;
class VisionOCRService;
class ImageSimilarityProvider;
class ImageCacheManager;
class ImageRepository;
class KeychainCredentialStore;
class MemoryDiagnosticsSource;
class DecodedImageMemoryCache;
class MemoryManagementService;
struct MemoryDiagnosticsSnapshot;
class NetworkReachability;
class NoticeReleaseActions;
class PokemonCoverageRepository;
class PricingRepository;
class PricingRefreshService;
class EBayMarketplaceProvider;
class PricingRequestCoordinator;
class OwnedCardVariantHydrator;
class CardPriceRefreshing;
class QtNetworkPathSource;
class ScanPersistenceService;
class ScanQueueService;
class ScanRepository;
class ScanStore;
class SearchRepository;
class SettingsRepository;
class SettingsStore;
class SpeciesRepository;
class SQLiteCardRepository;
class SQLiteDatabase;
class TaxonomyRepository;
class CatalogBrowserRepository;
class TCGdexAssetClient;
class TCGdexProvider;
class TCGdexRequestScheduler;
class TypeSymbolRecognitionService;
class VisualCardIndex;
class TrustManifestPublisher;

// Owns every long-lived service for the life of the process; built once per successful launch by bootstrap and
// never changed afterwards. Lives on the main thread; its launch and activation work keeps it alive while it runs.
class AppDependencies : public std::enable_shared_from_this<AppDependencies> {
public:
    // The services built before the container, in bootstrap order.
    struct Services {
        std::shared_ptr<SQLiteDatabase> database;
        // The facade and the stores that serve a repository interface themselves; all work over the database.
        std::shared_ptr<SQLiteCardRepository> repository;
        std::shared_ptr<CatalogStore> catalog;
        std::shared_ptr<SettingsStore> settings;
        std::shared_ptr<ScanStore> scans;
        std::shared_ptr<AuditStore> audits;
        // The analytics queries; also the collection browse's usable prices.
        std::shared_ptr<AnalyticsStore> analytics;
        std::filesystem::path storageRoot;
        std::shared_ptr<KeychainCredentialStore> credentials;
        // The catalog update job and the setup state, derived from the catalog counts while bootstrapping.
        std::shared_ptr<CatalogSyncService> catalogSync;
        std::shared_ptr<CatalogBootstrapCoordinator> catalogBootstrap;
    };

    // Takes the services built before it and builds, on the calling (main) thread, those it owns itself.
    explicit AppDependencies(Services services);
    ~AppDependencies();
    AppDependencies(const AppDependencies&) = delete;
    AppDependencies& operator=(const AppDependencies&) = delete;

    // Builds the services in their fixed order on a worker thread, then the container on the calling (main) thread.
    // Throws what preparing the storage folder, opening the database or installing the schema throws. `opened` hears
    // of the database on the calling thread as soon as the worker is done, before the container is built.
    static QCoro::Task<std::shared_ptr<AppDependencies>>
    bootstrap(bool deferBackgroundWork, std::function<void(const std::shared_ptr<SQLiteDatabase>&)> opened = {});

    // The build's version, or "1.0.0" when it carries none.
    static std::string applicationVersion();

    const std::shared_ptr<SQLiteDatabase>& database() const { return m_services.database; }
    // The repository facade itself, for what reaches both it and the database (the card pages).
    const std::shared_ptr<SQLiteCardRepository>& cardRepository() const { return m_services.repository; }
    // The repositories, each by its interface.
    CardRepository& cards() const;
    CollectionRepository& collection() const;
    ImageRepository& images() const;
    SettingsRepository& settings() const;
    CatalogIngestRepository& catalogIngest() const;
    PricingRepository& pricing() const;
    CollectionAnalyticsRepository& collectionAnalytics() const;
    SpeciesRepository& species() const;
    SearchRepository& search() const;
    TaxonomyRepository& taxonomy() const;
    ScanRepository& scans() const;
    CollectionAuditRepository& audits() const;
    // What the analytics page loads and records.
    AnalyticsDashboardRepository& analyticsDashboard() const;
    // What the home dashboard reads: the facade's reads with the audit store's issue count.
    std::shared_ptr<CollectionDashboardRepository> collectionDashboard() const;
    // What the catalog browser reads: the facade's catalog and settings reads with the catalog store's card search;
    // no offline-artwork counts until the offline-artwork coordinator exists.
    std::shared_ptr<CatalogBrowserRepository> catalogBrowser() const;
    // What the desktop Collection page reads and writes: the facade with the taxonomy store; a removed copy's photo
    // file goes with it.
    std::shared_ptr<DesktopCollectionRepository> desktopCollection() const;
    const std::filesystem::path& storageRoot() const { return m_services.storageRoot; }
    // The evolution data over the database: relationship rebuild, user chains and the evolution catalog load.
    EvolutionStore& evolution() const { return *m_evolution; }
    // Every species' coverage by the collection, for the Pokédex pages.
    PokemonCoverageRepository& pokemonCoverage() const;
    const std::shared_ptr<KeychainCredentialStore>& credentials() const { return m_services.credentials; }
    CollectionBrowseSession& collectionBrowse() const { return *m_collectionBrowse; }
    MemoryManagementService& memory() const { return *m_memory; }
    // The one decoded-image memory cache, registered with the memory service as "decoded-image-cache".
    const std::shared_ptr<DecodedImageMemoryCache>& decodedImages() const { return m_decodedImages; }
    // The memory picture across the services at this moment; records the footprint into the peak.
    MemoryDiagnosticsSnapshot memoryDiagnosticsSnapshot() const;
    // The snapshot and the release of the memory diagnostics page.
    std::shared_ptr<MemoryDiagnosticsSource> memoryDiagnostics() const;
    // Answers from the system's network state (QNetworkInformation).
    const std::shared_ptr<NetworkReachability>& networkReachability() const { return m_networkReachability; }
    // The one HTTPS transport of the network clients; a failure to resolve or connect while the reachability
    // check says offline is reported as not connected.
    const std::shared_ptr<HTTPTransport>& httpTransport() const { return m_httpTransport; }
    // The one owner of encoded image bytes below the storage root, with its disposable-artwork disk budget; catalog
    // artwork on the TCGdex picture host downloads through the asset client, anything else through the HTTP client.
    const std::shared_ptr<ImageCacheManager>& imageCache() const { return m_imageCache; }
    // The one writer of set overrides and custom set logos; null without the catalog store or sync service.
    const std::shared_ptr<CatalogSetEditingService>& setEditing() const { return m_setEditing; }
    // The program's catalog source: the English TCGdex source behind the adapter that turns its failures into
    // AppError.
    const std::shared_ptr<AppCatalogProvider>& catalogProvider() const { return m_catalogProvider; }
    // The TCGdex source itself, for its pricing and owned-card documents.
    const std::shared_ptr<TCGdexProvider>& tcgdexProvider() const { return m_tcgdexProvider; }
    // TCGdex pictures, on the same scheduler as the API requests.
    const std::shared_ptr<TCGdexAssetClient>& tcgdexAssets() const { return m_tcgdexAssets; }
    // The one scheduler of every TCGdex request of the process; background work steps aside while an interactive
    // lookup runs.
    const std::shared_ptr<TCGdexRequestScheduler>& tcgdexScheduler() const { return m_tcgdexScheduler; }
    // Makes a card's picture present on demand, records stored catalog artwork in the image rows and counts
    // artwork coverage; outside a test host the repository asks it for the pictures of added copies.
    const std::shared_ptr<LocalCatalogArtworkService>& catalogArtwork() const { return m_catalogArtwork; }
    // The persisted offline artwork download of chosen sets; a job left running is interrupted at launch.
    const std::shared_ptr<CatalogImageDownloadManager>& imageDownloads() const { return m_imageDownloads; }
    // Downloads a scope's artwork, then its visual features; memory participant "catalog-artwork-prefetch".
    const std::shared_ptr<CatalogArtworkPrefetchCoordinator>& artworkPrefetch() const { return m_artworkPrefetch; }
    // Series and set logos and set symbols in the background; memory participant "reference-artwork-prefetch".
    const std::shared_ptr<ReferenceArtworkPrefetchCoordinator>& referenceArtworkPrefetch() const
    {
        return m_referenceArtworkPrefetch;
    }
    // Starts or stops the reference artwork prefetch after the user's setting and whether the catalog names
    // series or sets; outside a test host. Called after launch, by the catalog setup and after settings saves.
    QCoro::Task<void> considerReferenceArtworkPrefetch() const;
    // The one feature-print provider of the visual recognition.
    const std::shared_ptr<const ImageSimilarityProvider>& imageSimilarity() const { return m_imageSimilarity; }
    // Stored prints of catalog artwork; registered with the memory service as "image-feature-generation".
    const std::shared_ptr<ImageFeatureGenerationService>& featureGeneration() const { return m_featureGeneration; }
    // The type-symbol classifier, its templates drawn and measured on a worker thread from start-up on; ready when
    // the future is.
    const std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>>& typeSymbolRecognition() const
    {
        return m_typeSymbolRecognition;
    }
    // The search over stored prints; registered with the memory service as "visual-card-index".
    const std::shared_ptr<VisualCardIndex>& visualCardIndex() const { return m_visualCardIndex; }
    // The recognition of card photos for the scan queue and the import: both stages apart or in one call; also a
    // scratch releaser and the memory participant "card-recognition".
    std::shared_ptr<ScanMetadataExtracting> cardRecognition() const;
    // Loads the artwork of a scan's stable top candidate ahead of the review.
    const std::shared_ptr<CatalogScanArtworkPrefetcher>& scanArtworkPrefetcher() const
    {
        return m_scanArtworkPrefetcher;
    }
    // The one gate through which a scan's candidate artwork loads are called off.
    ScanCandidateArtworkPrefetchGate& scanArtworkPrefetchGate() const;
    // How image views load: the artwork loader over the image cache, the decoded images and the artwork service.
    const std::shared_ptr<const CatalogImageLoading>& artworkLoading() const { return m_artworkLoading; }
    // The one per-card price request coordinator, shared by every caller that asks for one card's prices.
    const std::shared_ptr<PricingRequestCoordinator>& pricingCoordinator() const { return m_pricingCoordinator; }
    // Fetches owned cards' TCGdex documents for their variants and prices; started at launch outside a test host.
    const std::shared_ptr<OwnedCardVariantHydrator>& variantHydrator() const { return m_variantHydrator; }
    // The collection, missing-price and one-card price refreshes, two card refreshes in flight at most.
    const std::shared_ptr<PricingRefreshService>& pricingRefresh() const { return m_pricingRefresh; }
    // The background price build of the whole catalog; paused when the application goes to the background.
    const std::shared_ptr<CatalogPriceBuildService>& catalogPriceBuild() const { return m_catalogPriceBuild; }
    // The card page's price refresh, through the refresh service.
    const std::shared_ptr<CardPriceRefreshing>& cardPriceRefresh() const { return m_cardPriceRefresh; }
    // Scan rows and scan files; stateless, shared by the queue and the pages that replace a scan's photo.
    const std::shared_ptr<ScanPersistenceService>& scanPersistence() const { return m_scanPersistence; }
    // The one recognition queue of stored scans, registered with the memory service as "scan-queue". Main thread.
    const std::shared_ptr<ScanQueueService>& scanQueue() const { return m_scanQueue; }
    // The one price refresh of a card, held by the card pages and the scan import alike: `cardPriceRefresh()`.
    const std::shared_ptr<CardPriceRefreshing>& priceRefresh() const { return m_priceRefresh; }
    // The eBay listings of the price comparison; none without an injected source.
    const std::shared_ptr<EBayMarketplaceProvider>& ebayListings() const { return m_ebayListings; }
    // What the add and edit sheets of an owned copy reach.
    CollectionItemModelServices collectionItemServices() const;
    // What the storage, location and inventory issues pages reach: the facade, the audit store and the location
    // reads of the stores.
    StorageServices storageServices() const;
    // What a scan import model reaches: its own recognition loop beside the scan queue, over the same stores.
    DesktopScanImportDependencies desktopScanImport() const;
    // What a set page reads and changes: the facade's reads and the set editing service; no feedback center.
    SetPageDependencies setPage() const;
    // What the missing cards and set checklist screens read: the facade as each of their repositories.
    SetIntelligenceServices setIntelligence() const;
    // The on-device condition estimate of the condition page, with a card image processing service of its own.
    const std::shared_ptr<CardConditionAnalysisService>& conditionAnalysis() const { return m_conditionAnalysis; }
    // The persisted notices behind the bell, loaded from the notices file when the container is built.
    const std::shared_ptr<AppNoticeCenter>& notices() const { return m_notices; }
    // The requests of the notice views to open a page; the window follows them.
    AppNoticeRouter& noticeRouter() const { return *m_noticeRouter; }
    // The owner of the trust manifest; activated by bootstrap, refreshed by the deferred launch work.
    TrustManifestPublisher& trustManifest() const { return *m_trustManifest; }

    CatalogSyncService& catalogSync() const { return *m_services.catalogSync; }
    const std::shared_ptr<CatalogBootstrapCoordinator>& catalogBootstrap() const { return m_services.catalogBootstrap; }
    // The catalog release: its phase, downloads and notices.
    CatalogReleasePublisher& catalogRelease() const { return *m_catalogRelease; }
    CatalogReleaseInstaller& catalogReleaseInstaller() const { return *m_catalogReleaseInstaller; }
    // What the notice sheet asks of the catalog release: the release controller.
    NoticeReleaseActions& noticeReleaseActions() const;
    // The catalog channel road: installs the channel's release when a channel is configured.
    CatalogDistributionService& catalogDistribution() const { return *m_catalogDistribution; }

    // The deferred launch work: the catalog channel refresh off the UI thread, the activation's trust-manifest
    // refresh, then a release evaluation.
    QCoro::Task<void> startDeferredLaunchWork();
    // The window came back from hidden or minimised: the trust-manifest refresh of the activation, then a release
    // evaluation.
    QCoro::Task<void> handleWindowActivation();
    // Outside a test host, claims the current activation and runs its non-forced trust-manifest refresh; nothing
    // when the activation is already claimed.
    QCoro::Task<void> refreshTrustManifestForActivation();
    // Going to the background opens the claim again, so the next activation refreshes.
    void releaseTrustManifestActivation();

private:
    // One TCGdex configuration, scheduler, HTTP client and asset client; the English source behind the adapter.
    void buildCatalogSource();
    void buildCatalogRelease();
    void buildVisualRecognition();
    void buildScanQueue();
    void buildPricing();
    void buildCatalogPriceBuild();
    void buildArtworkDownloads();
    // The launch's clean-up of recognition derivatives and redundant small thumbnails, on a low-priority thread.
    void startArtworkMaintenance();

    Services m_services;
    std::unique_ptr<CollectionBrowseSession> m_collectionBrowse;
    std::shared_ptr<DecodedImageMemoryCache> m_decodedImages;
    std::shared_ptr<MemoryManagementService> m_memory;
    std::shared_ptr<QtNetworkPathSource> m_networkPaths;
    std::shared_ptr<NetworkReachability> m_networkReachability;
    std::shared_ptr<HTTPTransport> m_httpTransport;
    std::shared_ptr<ImageCacheManager> m_imageCache;
    std::shared_ptr<CatalogSetEditingService> m_setEditing;
    std::shared_ptr<TCGdexRequestScheduler> m_tcgdexScheduler;
    std::shared_ptr<TCGdexAssetClient> m_tcgdexAssets;
    std::shared_ptr<TCGdexProvider> m_tcgdexProvider;
    std::shared_ptr<AppCatalogProvider> m_catalogProvider;
    std::shared_ptr<LocalCatalogArtworkService> m_catalogArtwork;
    std::shared_ptr<CatalogImageDownloadManager> m_imageDownloads;
    std::shared_ptr<CatalogArtworkPrefetchCoordinator> m_artworkPrefetch;
    std::shared_ptr<ReferenceArtworkPrefetchCoordinator> m_referenceArtworkPrefetch;
    std::unique_ptr<TaskGroup> m_artworkMaintenance;
    CancellationToken m_artworkMaintenanceCancellation;
    std::shared_ptr<ScanPersistenceService> m_scanPersistence;
    std::shared_ptr<ScanQueueService> m_scanQueue;
    std::shared_ptr<CardPriceRefreshing> m_priceRefresh;
    std::shared_ptr<const CatalogImageLoading> m_artworkLoading;
    std::shared_ptr<const ImageSimilarityProvider> m_imageSimilarity;
    std::shared_ptr<ImageFeatureGenerationService> m_featureGeneration;
    std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>> m_typeSymbolRecognition;
    std::shared_ptr<LocalVisualCardRecognitionService> m_localVisualRecognition;
    std::shared_ptr<VisionOCRService> m_textRecognition;
    std::shared_ptr<VisualCardIndex> m_visualCardIndex;
    std::shared_ptr<CatalogScanArtworkPrefetcher> m_scanArtworkPrefetcher;
    std::shared_ptr<MetadataCardRecognitionService> m_cardRecognition;
    std::shared_ptr<PricingRequestCoordinator> m_pricingCoordinator;
    std::shared_ptr<OwnedCardVariantHydrator> m_variantHydrator;
    std::shared_ptr<PricingRefreshService> m_pricingRefresh;
    std::shared_ptr<CardPriceRefreshing> m_cardPriceRefresh;
    std::shared_ptr<CatalogPriceBuildService> m_catalogPriceBuild;
    std::shared_ptr<EBayMarketplaceProvider> m_ebayListings;
    std::shared_ptr<CardConditionAnalysisService> m_conditionAnalysis;
    std::shared_ptr<AppNoticeCenter> m_notices;
    std::unique_ptr<AppNoticeRouter> m_noticeRouter;
    std::unique_ptr<TrustManifestPublisher> m_trustManifest;
    std::unique_ptr<EvolutionStore> m_evolution;
    std::unique_ptr<CollectionProgressStore> m_collectionProgress;
    std::unique_ptr<CatalogProjectionStore> m_projection;
    std::shared_ptr<CatalogReleaseInstaller> m_catalogReleaseInstaller;
    std::unique_ptr<CatalogReleasePublisher> m_catalogRelease;
    std::shared_ptr<CatalogDistributionService> m_catalogDistribution;
};

} // namespace tessavane
