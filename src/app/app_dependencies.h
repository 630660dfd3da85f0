#pragma once

#include "app/wiring/analytics_wiring.h"
#include "app/wiring/artwork_wiring.h"
#include "app/wiring/catalog_network_wiring.h"
#include "app/wiring/catalog_wiring.h"
#include "app/wiring/cloud_sync_wiring.h"
#include "app/wiring/collection_peer_sync_wiring.h"
#include "app/wiring/core_wiring.h"
#include "app/wiring/deck_wiring.h"
#include "app/wiring/offline_artwork_wiring.h"
#include "app/wiring/peer_link_wiring.h"
#include "app/wiring/pricing_wiring.h"
#include "app/wiring/recognition_wiring.h"
#include "app/wiring/scanning_wiring.h"
#include "app/wiring/storage_wiring.h"
#include "features/launch/launch_policy.h"
#include "services/personal_data/personal_data_purge_service.h"

#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace tessavane {

class AnalyticsDashboardRepository;
class CatalogBrowserRepository;
class CollectionAuditRepository;
class CollectionDashboardRepository;
struct CloudSyncScreenServices;
class DeckRepository;
class DesktopCollectionRepository;
class MemoryDiagnosticsSource;
class NoticeReleaseActions;
class OfflineArtworkServices;
class ScanCandidateArtworkPrefetchGate;
class ScanMetadataExtracting;
struct CollectionItemModelServices;
struct DeckScreenServices;
struct DesktopRootServices;
struct DesktopScanImportDependencies;
struct MemoryDiagnosticsSnapshot;
struct PersonalDataPurgeDependencies;
struct LatestBackup;
class PortabilityWiring;
struct PortabilityServices;
struct SetIntelligenceServices;
struct SetPageDependencies;
struct WishlistTrackedDependencies;
struct StorageServices;

// Owns every long-lived service for the life of the process, area by area (src/app/wiring/); built once per
// successful launch by bootstrap and never changed afterwards. Lives on the main thread. Its launch and activation
// work holds no reference to it: the container goes with its last owner, first refusing and waiting for the jobs its
// areas handed to other threads (ending their network waits); then the areas end their own threads as they go. Work
// resumed after that ends at once.
class AppDependencies : public std::enable_shared_from_this<AppDependencies> {
public:
    // Builds every area over the opened stores, in the launch order, on the calling (main) thread.
    AppDependencies(CoreWiring::Stores stores, LaunchPolicy policy);
    ~AppDependencies();
    AppDependencies(const AppDependencies&) = delete;
    AppDependencies& operator=(const AppDependencies&) = delete;

    using BuiltHook = std::function<void(const std::shared_ptr<AppDependencies>&)>;
    // Opens the stores on a worker thread, then builds the container on the calling (main) thread and runs the
    // launch's recovery steps. Throws what preparing the storage folder, opening the database or installing the
    // schema throws. `built` hears of the container on the calling thread as soon as it exists, before its launch
    // steps run.
    static QCoro::Task<std::shared_ptr<AppDependencies>> bootstrap(LaunchPolicy policy, bool deferBackgroundWork,
                                                                   BuiltHook built = {});
    // The same under this process's own policy.
    static QCoro::Task<std::shared_ptr<AppDependencies>> bootstrap(bool deferBackgroundWork, BuiltHook built = {});

    // Nobody waits for the launch any more (the application quit during it): the step in flight ends, and the rest
    // are skipped so the launch lets go of the container soon.
    void abandonLaunch() { m_launchAbandoned = true; }
    bool launchAbandoned() const { return m_launchAbandoned; }
    // The quit's first step, before anything waits: the launch is abandoned, new jobs are refused and the work in
    // flight (a cloud pass, the purge's account check, the TCGdex fetches, the launch's jobs) is cancelled, its
    // requests included. Returns at once; the container's going then waits for that work to end.
    void cancelWorkInFlight();
    // Finished once the container is gone, whichever thread let go of it last.
    QFuture<void> departure() const { return m_departure.promise.future(); }

    // The build's version, or "1.0.0" when it carries none.
    static std::string applicationVersion();

    // What the launch starts by itself, as bootstrap was given it.
    const LaunchPolicy& launchPolicy() const { return m_policy; }

    // ---- Memory ----

    // The memory picture across the services at this moment; records the footprint into the peak.
    MemoryDiagnosticsSnapshot memoryDiagnosticsSnapshot() const;
    // The snapshot and the release of the memory diagnostics page.
    std::shared_ptr<MemoryDiagnosticsSource> memoryDiagnostics() const;

    // ---- The areas, whose objects the pages and the launch take from them ----

    // The database, its repositories, the network and the shared caches.
    const CoreWiring& coreWiring() const { return *m_core; }
    const ArtworkWiring& artworkWiring() const { return *m_artwork; }
    const OfflineArtworkWiring& offlineArtworkWiring() const { return *m_offlineArtwork; }
    const RecognitionWiring& recognitionWiring() const { return *m_recognition; }
    const PricingWiring& pricingWiring() const { return *m_pricing; }
    const ScanningWiring& scanningWiring() const { return *m_scanning; }
    const CatalogWiring& catalogWiring() const { return *m_catalog; }
    const CloudSyncWiring& cloudSyncWiring() const { return *m_cloudSync; }
    // The one phone link, acquired by the catalog transfer and the collection sync.
    PeerLinkWiring& peerLinkWiring() const { return *m_peerLink; }
    // The catalog sharing with the phone, bootstrapped by the launch.
    const CatalogNetworkWiring& catalogNetworkWiring() const { return *m_catalogNetwork; }
    // The collection sync with the phone, bootstrapped by the launch after the catalog sharing.
    const CollectionPeerSyncWiring& collectionPeerSyncWiring() const { return *m_collectionPeerSync; }

    // ---- Storage, analytics ----

    CollectionAuditRepository& audits() const;
    // What the analytics page loads and records.
    AnalyticsDashboardRepository& analyticsDashboard() const;
    // Saved decks: formats, decks with their lines, summaries and owned copies.
    const std::shared_ptr<DeckRepository>& decks() const;

    // ---- Artwork and offline artwork ----

    // The prefetch coordinator and the download manager as the offline-artwork views and the download status page
    // reach them.
    std::shared_ptr<OfflineArtworkServices> offlineArtworkServices() const;
    // Starts or stops the reference artwork prefetch after the user's setting and whether the catalog names
    // series or sets; with background work. Called after launch, by the catalog setup and after settings saves.
    QCoro::Task<void> considerReferenceArtworkPrefetch() const;

    // ---- Recognition ----

    // The recognition of card photos for the scan queue and the import: both stages apart or in one call; also a
    // scratch releaser and the memory participant "card-recognition".
    std::shared_ptr<ScanMetadataExtracting> cardRecognition() const;
    // The one gate through which a scan's candidate artwork loads are called off.
    ScanCandidateArtworkPrefetchGate& scanArtworkPrefetchGate() const;

    // ---- Catalog ----

    // What the notice sheet asks of the catalog release: the release controller.
    NoticeReleaseActions& noticeReleaseActions() const;

    // ---- Cloud sync ----

    // What the cloud sync page, the sync issues and the conflict review reach.
    CloudSyncScreenServices cloudSyncScreens() const;
    // A purge service for one operation of the purge screen: the main database, the image cache as the file cleaner,
    // the cloud sync coordinator and its provider; `cancellation` ends its account check.
    PersonalDataPurgeService personalDataPurgeService(const CancellationToken& cancellation = {}) const;
    // What the erase-personal-data sheet reaches: the purge counted with the container's jobs, the scan queue and
    // the local collection sync (a stand-in until the phone's collection sync coordinator exists).
    PersonalDataPurgeDependencies personalDataPurge() const;

    // ---- What the pages reach (wiring/page_services.cpp) ----

    // Everything the window's pages reach, put together from the areas.
    DesktopRootServices rootServices() const;
    // What the deck pages reach: the deck store, the facade, the card search and a new competitive client per refresh.
    DeckScreenServices deckScreenServices() const;
    // What the home dashboard reads: the facade's reads with the audit store's issue count.
    std::shared_ptr<CollectionDashboardRepository> collectionDashboard() const;
    // What the catalog browser reads: the facade's catalog and settings reads with the catalog store's card search;
    // no offline-artwork counts until the offline-artwork coordinator exists.
    std::shared_ptr<CatalogBrowserRepository> catalogBrowser() const;
    // What the desktop Collection page reads and writes: the facade with the taxonomy store; a removed copy's photo
    // file goes with it.
    std::shared_ptr<DesktopCollectionRepository> desktopCollection() const;
    // What the add and edit sheets of an owned copy reach.
    CollectionItemModelServices collectionItemServices() const;
    // What the storage, location and inventory issues pages reach: the facade, the audit store and the location
    // reads of the stores.
    StorageServices storageServices() const;
    // What a scan import model reaches: its own recognition loop beside the scan queue, over the same stores.
    DesktopScanImportDependencies desktopScanImport() const;
    // What a set page reads and changes: the facade's reads and the set editing service; no feedback center.
    SetPageDependencies setPage() const;
    // What the wishlist page reads and changes.
    WishlistTrackedDependencies wishlistPage() const;
    // What the missing cards and set checklist screens read: the facade as each of their repositories.
    SetIntelligenceServices setIntelligence() const;
    // What the export, import and backup screens and the menus' portability reach: the main database, the facade's
    // settings, the storage root and the build's version.
    PortabilityServices portabilityServices() const;

    // ---- Launch and activation ----

    // The deferred launch work: the catalog channel refresh off the UI thread, the activation's trust-manifest
    // refresh, a release evaluation, then a cloud sync pass when sync is on.
    QCoro::Task<void> startDeferredLaunchWork();
    // The window came back from hidden or minimised: the trust-manifest refresh of the activation, a release
    // evaluation, then a cloud sync pass when sync is on.
    QCoro::Task<void> handleWindowActivation();
    // With background work, claims the current activation and runs its non-forced trust-manifest refresh; nothing
    // when the activation is already claimed.
    QCoro::Task<void> refreshTrustManifestForActivation();
    // A pass of cloud sync on a worker when sync is on and the launch starts background work.
    QCoro::Task<void> syncCloudIfNeeded();
    // Going to the background opens the claim again, so the next activation refreshes.
    void releaseTrustManifestActivation();

private:
    // The launch's recovery of work left running, then the release evaluation.
    QCoro::Task<void> finishLaunch(bool deferBackgroundWork);

    // First, so it goes last: its future finishes once every area is gone.
    struct Departure {
        Departure() { promise.start(); }
        ~Departure() { promise.finish(); }
        Departure(const Departure&) = delete;
        Departure& operator=(const Departure&) = delete;
        QPromise<void> promise;
    };
    Departure m_departure;
    LaunchPolicy m_policy;
    bool m_launchAbandoned = false;
    bool m_workCancelled = false;
    // The backup made last while the application runs, for every backup screen and menu.
    std::shared_ptr<LatestBackup> m_latestBackup;
    // The areas in the launch order; each is built from those before it and destroyed after those after it.
    std::unique_ptr<CoreWiring> m_core;
    std::unique_ptr<StorageWiring> m_storage;
    // Shared with every portability screen and menu command, which may outlive the container's other areas.
    std::shared_ptr<PortabilityWiring> m_portability;
    std::unique_ptr<AnalyticsWiring> m_analytics;
    std::unique_ptr<DeckWiring> m_decks;
    std::unique_ptr<ArtworkWiring> m_artwork;
    std::unique_ptr<RecognitionWiring> m_recognition;
    std::unique_ptr<OfflineArtworkWiring> m_offlineArtwork;
    std::unique_ptr<PricingWiring> m_pricing;
    std::unique_ptr<ScanningWiring> m_scanning;
    std::unique_ptr<CatalogWiring> m_catalog;
    std::unique_ptr<CloudSyncWiring> m_cloudSync;
    // After every area it reaches, so its link stops before any of them goes; only the areas over it come later.
    std::unique_ptr<PeerLinkWiring> m_peerLink;
    // Over the link; releases the link's catalog session as it goes.
    std::unique_ptr<CatalogNetworkWiring> m_catalogNetwork;
    // Over the link, after the catalog sharing.
    std::unique_ptr<CollectionPeerSyncWiring> m_collectionPeerSync;
};

} // namespace tessavane
