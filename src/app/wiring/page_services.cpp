// Every page factory of the application: what each page reaches, put together from the areas of the container.

#include "app/app_dependencies.h"
#include "app/wiring/settings_page_services.h"
#include "data/providers/cloud_sync/cloud_sync_account_store.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "data/providers/competitive/limitless_competitive_deck_provider.h"
#include "data/repositories/analytics_dashboard_repository.h"
#include "data/repositories/collection_dashboard_repository.h"
#include "data/repositories/deck_repository.h"
#include "data/repositories/desktop_collection_repository.h"
#include "data/repositories/location_inventory_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/audit/audit_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/scanning/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "desktop/desktop_root_services.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/desktop_camera_services.h"
#include "features/catalog/set_detail_view.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/cloud_sync/cloud_sync_screen_backend.h"
#include "features/collection_item/collection_item_photo_stores.h"
#include "features/decks/engine_deck_recommending.h"
#include "features/decks/service_deck_explaining.h"
#include "features/intelligence/set_intelligence_services.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/scan_queue_service.h"
#include "features/storage/storage_services.h"
#include "features/wishlist/wishlist_tracked_view_model.h"
#include "foundation/network/http_client.h"
#include "models/evolution/evolution_catalog_load_coordinator.h"
#include "services/artwork_downloads/offline_artwork_services.h"
#include "services/catalog/catalog_set_editing_service.h"
#include "services/catalog_browser/artwork_store_offline_artwork_status_source.h"
#include "services/catalog_browser/catalog_browser_repository.h"
#include "services/catalog_provider/app_catalog_provider.h"
#include "services/condition/card_condition_analysis_service.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/images/local_image_store.h"
#include "services/memory/memory_management_service.h"
#include "services/pricing/catalog_price_build_service.h"
#include "services/pricing/pricing_page_repository.h"
#include "services/pricing/pricing_refresh_service.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/wishlist/wishlist_tracked_repository.h"

namespace tessavane {

namespace {

// The saved decks holding the card or another print its owned copies count with.
std::function<std::int64_t(const CardID&)> savedDeckCount(std::shared_ptr<DeckRepository> decks)
{
    // The closure owns a share of the repository, so it stays usable after the caller's own
    // pointer has gone. It keeps no number: each call asks the repository again and counts the
    // decks returned, 3 decks giving 3 and an empty result giving 0.
    return [decks = std::move(decks)](const CardID& cardID) {
        return static_cast<std::int64_t>(decks->decksContaining(cardID).size());
    };
}

} // namespace

// Each call makes a new screen backend, but the coordinator, provider and account behind it come
// from the one cloud sync area, so backends made by separate calls work on the same sync.
CloudSyncScreenServices AppDependencies::cloudSyncScreens() const
{
    // The screens' work holds no reference to the container, only tickets of its jobs: a quit cancels a pass under
    // way and waits for it before anything goes, on the main thread.
    return CloudSyncScreenServices{.backend = std::make_shared<CoordinatorCloudSyncScreenBackend>(
                                       m_cloudSync->coordinator(), m_cloudSync->provider(),
                                       m_core->facade()->settings(), m_core->database(), m_core->background()),
                                   .account = m_cloudSync->account()};
}

// Fills the window's whole bundle, mostly through the smaller factories below. Some entries are
// shared pointers, others plain addresses of objects the container owns, so the container must
// outlive the bundle. It must itself be held by a std::shared_ptr: the analytics entry calls
// shared_from_this(), which throws std::bad_weak_ptr otherwise. That entry points at the dashboard
// repository but shares ownership of the container, so keeping the entry keeps the container.
DesktopRootServices AppDependencies::rootServices() const
{
    const auto& facade = m_core->facade();
    DesktopRootServices services;
    services.notices = m_core->notices();
    // This and the release actions below are plain addresses: copying the bundle does not extend
    // the life of what they point at.
    services.noticeRouter = &m_core->noticeRouter();
    services.noticeReleaseActions = &noticeReleaseActions();
    services.catalogBootstrap = m_core->stores().catalogBootstrap;
    services.cloudSync = m_cloudSync->coordinator();
    services.personalDataPurge = personalDataPurge();
    services.cloudSyncScreens = cloudSyncScreens();
    services.windowActivation = m_cloudSync->windowActivation();
    services.dashboard = collectionDashboard();
    services.catalogBrowser = catalogBrowser();
    services.setEditing = m_catalog->setEditing();
    services.setEditorCards = facade->catalog();
    // The release and the bootstrap are handed over directly, but the prefetch callback reaches
    // the container through a weak pointer. A setup screen that keeps the callback therefore does
    // not keep the container alive.
    services.catalogSetup = CatalogSetupViewModel::Environment{
        .release = &m_catalog->catalogRelease(),
        .bootstrap = m_core->stores().catalogBootstrap,
        // Started, then awaited without holding the container: the work ends by itself when the container goes.
        .considerReferenceArtworkPrefetch = [weak = weak_from_this()]() -> QCoro::Task<void> {
            // Once the container has gone, lock() gives null and the callback completes without
            // starting anything. The weak pointer lives in the closure and not in the coroutine's
            // frame, so it is read here, before the first suspension, and not again.
            if (auto alive = weak.lock()) {
                // The call needs a living container, so it is made while the strong pointer is
                // held.
                auto work = alive->considerReferenceArtworkPrefetch();
                // Dropped before the await: kept in the suspended frame, this pointer would hold
                // the whole container until the reading ended, and its destructor could then run
                // from inside this coroutine.
                alive.reset();
                co_await std::move(work);
            }
        },
        .feedback = nullptr};
    // Filled before the card details, which copy the local image store out of it. In the other
    // order they would copy a pointer not yet set.
    services.collectionItems = collectionItemServices();
    // The saved-deck count is passed as a function, so the page can ask for it card by card
    // without knowing the deck repository. The local image store is the very object the collection
    // items use, while the scan queue and the scan images come from the scanning area.
    services.cardDetails = CardDetailsDependencies{.store = facade,
                                                   .database = m_core->database(),
                                                   .notifications = &m_core->notifications(),
                                                   .webSearchEndpoint = WebSearchEndpoint::resolvedForProcess(),
                                                   .savedDeckCount = savedDeckCount(decks()),
                                                   .catalogProvider = m_core->catalogProvider(),
                                                   .imageCache = m_core->imageCache(),
                                                   .localImages = services.collectionItems.localImages,
                                                   .catalogArtwork = m_artwork->catalogArtwork(),
                                                   .pricingRefresh = m_pricing->cardPriceRefresh(),
                                                   .scanQueue = m_scanning->scanQueue(),
                                                   .scanImages = m_scanning->scanPersistence()};
    services.ownedCopies = OwnedCopiesDependencies{.store = facade,
                                                   .database = m_core->database(),
                                                   .memory = m_core->memoryService(),
                                                   .imageLoading = m_artwork->artworkLoading()};
    // Only the repository is new here. The price build, the collection refresh and the request
    // coordinator are those of the pricing area, so work started from this page is seen by others
    // that use the same services.
    services.pricingPage = PricingPageDependencies{.repository = std::make_shared<FacadePricingPageRepository>(
                                                       facade->pricing(), facade->settings(), m_core->database()),
                                                   .priceBuild = m_pricing->catalogPriceBuild(),
                                                   .collectionRefresh = m_pricing->pricingRefresh(),
                                                   .coordinator = m_pricing->pricingCoordinator()};
    services.pricingScreens = PricingScreenDependencies{.store = facade,
                                                        .database = m_core->database(),
                                                        .listings = m_pricing->ebayListings(),
                                                        .webSearchEndpoint = WebSearchEndpoint::resolvedForProcess()};
    services.decks = deckScreenServices();
    services.desktopCollection = desktopCollection();
    services.notifications = &m_core->notifications();
    services.storage = storageServices();
    services.scanImport = desktopScanImport();
    services.condition = DesktopConditionDependencies{.store = facade->collection(),
                                                      .conditionAnalysis = m_recognition->conditionAnalysis()};
    // The repository is made for this bundle and reads evolutions from the catalog area and
    // searches from the core. The load coordinator is not the container's: it is the process-wide
    // one, taken by address.
    services.evolution = EvolutionBrowserDependencies{
        .repository = std::make_shared<StoreEvolutionBrowserRepository>(m_catalog->evolution(), m_core->search()),
        .loads = &EvolutionCatalogLoadCoordinator::shared(),
        .notifications = &m_core->notifications()};
    // All three are plain addresses into the core and catalog areas, with no ownership passed to
    // the page.
    services.pokedex = PokedexDependencies{
        .settings = &m_core->settings(), .coverage = &m_catalog->pokemonCoverage(), .species = &m_core->species()};
    // The container outlives the window's pages; the store is held through it.
    services.analytics = CollectionAnalyticsDependencies{
        .analytics = std::shared_ptr<AnalyticsDashboardRepository>(shared_from_this(), &analyticsDashboard()),
        .settings = facade->settings(),
        .pricing = facade->pricing(),
        .notifications = &m_core->notifications(),
        .memory = m_core->memoryService()};
    services.setPage = setPage();
    services.setIntelligence = setIntelligence();
    services.portability = portabilityServices();
    // The wishlist page and the offline artwork views.
    services.wishlist = wishlistPage();
    services.offlineArtwork = offlineArtworkServices();
    // Without camera services the entry stays an empty pointer, which the settings below receive
    // as well. With them, the pointer's deleter does nothing, so the last page to let go of it
    // does not destroy an object that belongs to the application.
    if (auto* cameras = DesktopCameraServices::shared()) {
        // The application object owns the cameras and outlives the window's pages.
        services.camera =
            std::shared_ptr<DesktopCameraCaptureService>(&cameras->capture(), [](DesktopCameraCaptureService*) {});
    }
    // Comes after the camera entry is decided, because that pointer is passed by value: called
    // earlier, the settings would get an empty pointer even on a computer with a camera.
    services.settings = settingsPageServices(*this, services.camera);
    return services;
}

// The search entry points at the core's search repository but shares ownership of the container
// through shared_from_this(). Like rootServices(), this therefore needs a container already held
// by a std::shared_ptr, and a deck page that keeps the entry keeps the container too.
DeckScreenServices AppDependencies::deckScreenServices() const
{
    DeckScreenServices services;
    services.dependencies.decks = decks();
    services.dependencies.store = m_core->facade();
    services.dependencies.database = m_core->database();
    // The recommender and the explainer below are built without collaborators, so each call can
    // make its own pair; nothing is shared between two bundles through them.
    services.dependencies.recommender = std::make_shared<EngineDeckRecommending>();
    services.dependencies.explainer = std::make_shared<ServiceDeckExplaining>();
    // Each competitive refresh gets its own client, spacing its requests at least 200 ms apart.
    services.dependencies.makeCompetitiveProvider = [transport = m_core->httpTransport()] {
        // Only the transport is shared between providers. With a gap of 200 ms, five requests of
        // one refresh take at least 800 ms from the first to the last, but two refreshes side by
        // side are not spaced against each other.
        return std::make_shared<LimitlessCompetitiveDeckProvider>(
            std::make_shared<HTTPClient>(transport, std::chrono::milliseconds(200)));
    };
    // The container outlives the window's pages; the search is held through it.
    services.search = std::shared_ptr<SearchRepository>(shared_from_this(), &m_core->search());
    services.artworkLoading = m_artwork->artworkLoading();
    return services;
}

std::shared_ptr<CollectionDashboardRepository> AppDependencies::collectionDashboard() const
{
    const auto& facade = m_core->facade();
    // Five of the sources come from the facade. The audits come from the storage area, through the
    // same getter storageServices() uses, so the dashboard and the storage pages read one audit
    // source.
    return std::make_shared<FacadeCollectionDashboardRepository>(
        FacadeCollectionDashboardRepository::Sources{.collection = facade->collection(),
                                                     .cards = facade->catalog(),
                                                     .settings = facade->settings(),
                                                     .analytics = facade->collectionAnalytics(),
                                                     .pricing = facade->pricing(),
                                                     .audits = m_storage->audits()});
}

std::shared_ptr<CatalogBrowserRepository> AppDependencies::catalogBrowser() const
{
    // Cards and settings come through the facade, while the search goes to the catalog store
    // itself. The offline status source is made here from the database and the recognition area's
    // image similarity, and lives as long as the repository that holds it.
    return std::make_shared<FacadeCatalogBrowserRepository>(FacadeCatalogBrowserRepository::Sources{
        .cards = m_core->facade()->catalog(),
        .search = m_core->stores().catalog,
        .settings = m_core->facade()->settings(),
        .offlineArtwork = std::make_shared<ArtworkStoreOfflineArtworkStatusSource>(m_core->database(),
                                                                                   m_recognition->imageSimilarity())});
}

std::shared_ptr<DesktopCollectionRepository> AppDependencies::desktopCollection() const
{
    const auto& facade = m_core->facade();
    // Names just the three stores the photo work needs; the other fields keep their defaults. The
    // pointers are raw and the closure below copies them without owning anything, so a photo must
    // not be written through it once those stores have gone.
    const CollectionItemModelServices photoServices{.collection = facade->collection().get(),
                                                    .scans = m_core->stores().scans.get(),
                                                    .images = facade->images().get()};
    // One store over the image cache's root serves all the photo callbacks below, so a file is
    // written, read and removed under the same root. The callbacks share its ownership, and it
    // goes with the last of them.
    auto localImages = std::make_shared<LocalImageStore>(m_core->imageCache()->rootURL());
    // Each call builds the photo service over the stores it needs.
    const auto withPhotos = [photoServices, localImages](const auto& use) {
        // Declared before the service, which is built over its members: at the end of the scope
        // the service goes first and never outlives what it works on.
        CollectionItemPhotoStores stores(photoServices);
        CollectionItemPhotoService service(stores.collection, stores.images, stores.scans, *localImages);
        // The plain auto return type hands back a copy of the result, not a reference, so nothing
        // returned here by reference points into the service about to be destroyed.
        return use(service);
    };
    // Removing and reading go straight to the image store with a path. Writing goes through
    // withPhotos, because it starts from the item's id and the photo service has to find the place
    // for the file.
    return std::make_shared<FacadeDesktopCollectionRepository>(FacadeDesktopCollectionRepository::Sources{
        .collection = facade->collection(),
        .cards = facade->catalog(),
        .settings = facade->settings(),
        .taxonomy = m_core->stores().settings,
        // By the path the removal read before the photo's row went: a phone's photo lies under a name of its own.
        .removePhotoFile = [localImages](const std::string& path) { localImages->removeCollectionPhotos({path}); },
        .readPhotoFile = [localImages](const std::string& path) { return localImages->readLocal(path); },
        .writePhotoFile =
            [withPhotos](const CollectionItemID& id, const std::vector<std::uint8_t>& data) {
                // The callback receives the id first, while restoreFile takes the bytes first.
                // Capturing by reference is enough, since withPhotos calls the function before it
                // returns.
                withPhotos([&](CollectionItemPhotoService& service) { service.restoreFile(data, id); });
            }});
}

CollectionItemModelServices AppDependencies::collectionItemServices() const
{
    // The stores are plain addresses of objects the core owns. The local image store is new with
    // each call, so the scan import and the item pages hold different objects, but both are rooted
    // in the same image cache folder.
    return {.collection = &m_core->collection(),
            .scans = &m_core->scans(),
            .settings = &m_core->settings(),
            .taxonomy = &m_core->taxonomy(),
            .images = &m_core->images(),
            .cards = &m_core->cards(),
            .localImages = std::make_shared<LocalImageStore>(m_core->imageCache()->rootURL()),
            .scanQueue = m_scanning->scanQueue()};
}

StorageServices AppDependencies::storageServices() const
{
    // Audits and location inventory belong to the storage area, the rest to the core. The
    // notifications are a plain address, valid only while the container lives.
    return {.collection = m_core->facade()->collection(),
            .audits = m_storage->audits(),
            .settings = m_core->facade()->settings(),
            .inventory = m_storage->locationInventory(),
            .notifications = &m_core->notifications()};
}

DesktopScanImportDependencies AppDependencies::desktopScanImport() const
{
    // Scans and search are taken from the stores directly, not through the facade passed beside
    // them. The scan queue appears twice, here and inside the collection item services, both times
    // from the scanning area's getter, so the import and the item editor work on one queue.
    return {.database = m_core->database(),
            .store = m_core->facade(),
            .scans = m_core->stores().scans,
            .search = m_core->stores().catalog,
            .imageCache = m_core->imageCache(),
            .scanQueue = m_scanning->scanQueue(),
            .recognition = m_recognition->cardRecognition(),
            .artworkPrefetcher = m_recognition->automaticArtworkPrefetcher(),
            .decodedImages = m_core->decodedImages(),
            .memory = m_core->memoryService(),
            .collectionItems = collectionItemServices(),
            .priceRefresh = m_pricing->cardPriceRefresh()};
}

SetPageDependencies AppDependencies::setPage() const
{
    const auto& facade = m_core->facade();
    // The editing service is passed on as it is, even when it is null, so the page must test it
    // before offering an edit.
    SetPageDependencies page{.services = SetDetailServices{.cards = facade->catalog(),
                                                           .analytics = facade->collectionAnalytics(),
                                                           .settings = facade->settings(),
                                                           .pricing = facade->pricing(),
                                                           .setEditing = m_catalog->setEditing()}};
    // The editor entry is filled only when the catalog area has an editing service. Without one it
    // keeps its default, which tells the page that there is no editor to open.
    if (m_catalog->setEditing()) {
        page.editor = SetEditorServices{.cards = facade->catalog(), .editing = m_catalog->setEditing()};
    }
    page.offlineArtwork = offlineArtworkServices();
    return page;
}

std::shared_ptr<OfflineArtworkServices> AppDependencies::offlineArtworkServices() const
{
    // A thin wrapper, new with each call. The root bundle, the set page and the wishlist each get
    // their own, but all of them wrap the same prefetch coordinator and download manager, so a
    // download started from one page is the one the others see.
    return std::make_shared<PrefetchCoordinatorOfflineArtworkServices>(m_offlineArtwork->artworkPrefetch(),
                                                                       m_offlineArtwork->imageDownloads());
}

WishlistTrackedDependencies AppDependencies::wishlistPage() const
{
    // The tracked-card repository is made for this page over the facade and the database; the
    // notifications stay the core's, passed by address.
    return {.repository = std::make_shared<FacadeWishlistTrackedRepository>(m_core->facade(), m_core->database()),
            .offlineArtwork = offlineArtworkServices(),
            .notifications = &m_core->notifications()};
}

SetIntelligenceServices AppDependencies::setIntelligence() const
{
    const auto& facade = m_core->facade();
    // Takes the same card, analytics and settings repositories as setPage(), so both views of a
    // set read from the same sources.
    return {.cards = facade->catalog(),
            .analytics = facade->collectionAnalytics(),
            .settings = facade->settings(),
            .notifications = &m_core->notifications()};
}

PortabilityServices AppDependencies::portabilityServices() const
{
    PortabilityServices services;
    // The wiring and the latest backup are the container's own members, passed on as they are:
    // unlike most factories here, this one builds no repository.
    services.wiring = m_portability;
    services.settings = m_core->facade()->settings();
    services.latestBackup = m_latestBackup;
    return services;
}

} // namespace tessavane
