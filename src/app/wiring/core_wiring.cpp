/*
 * Opens the database and its stores in one blocking sequence, then builds the network clients, the
 * image caches, the memory service and the notices over them. The two halves meet in the `Stores`
 * value, which `StoreOpening` fills and the constructor takes over by move. Because the opening
 * comes first, the catalog sync service starts without a provider and receives it while the
 * catalog source is built. The general transport and both TCGdex transports ask the same
 * reachability object whether the network is there. The accessors at the end lend out parts of the
 * stores by reference.
 */
#include "app/wiring/core_wiring.h"

#include "app/qt_network_path_monitor.h"
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_memory_participant.h"
#include "data/providers/tcgdex/client/tcgdex_asset_client.h"
#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/repositories/pricing_ledger_memory_participant.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/scanning/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "features/collection/collection_browse_session.h"
#include "features/notices/app_notice_router.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/network/network_reachability.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/storage/application_support_store.h"
#include "foundation/storage/product_brand.h"
#include "services/catalog_distribution/catalog_bootstrap_coordinator.h"
#include "services/catalog_distribution/catalog_sync_service.h"
#include "services/catalog_provider/app_catalog_provider.h"
#include "services/catalog_provider/http_query_inspector_tcgdex_observer.h"
#include "services/catalog_provider/interactive_lookup_traffic_gate.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/memory/http_response_cache_memory_participant.h"
#include "services/memory/memory_management_service.h"
#include "services/notices/app_notice_center.h"
#include "services/portability/collection_restore_switch.h"
#include "tessavane/build_config.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QCoreApplication>
#include <QTimer>

namespace tessavane {
namespace {

// Runs the deadline on the main thread's event loop, whichever thread asks.
void scheduleOnMainThread(std::chrono::milliseconds delay, std::function<void()> task)
{
    // The timer starts when the posted step runs, so the delay counts from then: with a delay of
    // 500 ms and a step that waited 200 ms for a busy main thread, the task comes about 700 ms
    // after the call. The application object is the timer's context, so a pending task is dropped
    // when that object goes; with no application the task is dropped at once.
    postToMainThread([delay, task = std::move(task)] {
        if (QObject* application = QCoreApplication::instance()) {
            QTimer::singleShot(delay, application, task);
        }
    });
}

// The stores in their fixed order: each stage builds what the next ones are given.
class StoreOpening {
public:
    explicit StoreOpening(const std::string& applicationVersion)
        : m_applicationVersion(applicationVersion)
    {
    }

    // Good for one call: the return moves the stores out of this object. The center and the folder
    // are set first because `openDatabase` builds the file path from the folder and `buildStores`
    // dereferences the center. Nothing is caught here, so a stage that throws ends the opening,
    // and the stores built so far go with this object.
    CoreWiring::Stores run()
    {
        m_stores.notifications = &CoreWiring::applicationNotifications();
        m_stores.storageRoot = ApplicationSupportStore::prepareFolder();
        openDatabase();
        installSchema();
        buildStores();
        buildCatalogSync();
        m_stores.credentials = std::make_shared<KeychainCredentialStore>(build::bundleIdentifier);
        m_log.info("[Launch] catalog ready");
        return std::move(m_stores);
    }

private:
    void openDatabase()
    {
        // Constructing the object settles the path without opening the file, so the restore step
        // can ask for `filePath()` while the file may still be replaced.
        m_stores.database = std::make_shared<SQLiteDatabase>(m_stores.storageRoot / ProductBrand::sqliteFileName);
        // Before the file opens: a restore cut short is finished (its database had moved in) or dropped.
        CollectionRestoreSwitch(m_stores.database->filePath(), m_stores.storageRoot).recoverInterrupted();
        m_log.info("[Launch] opening database");
        m_stores.database->open();
        // Before the schema is touched: a swap cut short may have left the user's data only in the previous file.
        CatalogSnapshotStore(*m_stores.database).recoverInterruptedCatalogSwap();
    }

    void installSchema()
    {
        // Before the schema step writes this build's version over that of the build that opened the file last.
        CatalogStore(*m_stores.database).dropStaleSearchRowsRecord();
        // The repair and the two realignments below work on the schema this step installs, so they
        // come after it. No condition guards them: they run at each opening, also when the version
        // has not changed, and must cope with data already in order.
        m_stores.database->ensureSchema(m_applicationVersion);
        CatalogStore(*m_stores.database).repairEmptyCardsSearchIndexIfPresent();
        CollectionStore(*m_stores.database).realignCollectionSearchRows();
        CollectionStore(*m_stores.database).realignCollectionStacks();
        m_log.info("[Launch] migrations complete");
        SyncOutboxStore(*m_stores.database).ensureInstallationIdentity();
    }

    void buildStores()
    {
        // These stores are built from a reference, not from the shared pointer. Moving `Stores`
        // later does not disturb it, since the database stays at its heap address, and `Stores`
        // declares the database first so that its own pointer to it is released last.
        auto& database = *m_stores.database;
        m_stores.repository = std::make_shared<SQLiteCardRepository>(m_stores.database, *m_stores.notifications);
        m_stores.catalog = std::make_shared<CatalogStore>(database);
        m_stores.settings = std::make_shared<SettingsStore>(database);
        m_stores.scans = std::make_shared<ScanStore>(database);
    }

    void buildCatalogSync()
    {
        // The catalog provider is attached once the core builds it; the service only uses it to cancel requests.
        m_stores.catalogSync = std::make_shared<CatalogSyncService>(nullptr, m_stores.repository->catalog());
        m_stores.catalogBootstrap = std::make_shared<CatalogBootstrapCoordinator>(
            m_stores.catalogSync, m_stores.repository->catalog(), m_stores.repository->catalog());
        // The setup state is read from the catalog before an interrupted job is recovered. Both
        // steps run while the service has no provider yet, so neither may count on one.
        m_stores.catalogBootstrap->syncFromCatalog();
        m_stores.catalogSync->recoverInterruptedJobIfNeeded();
    }

    // The caller's string must outlive this object; `openStores` creates and uses it within a
    // single expression.
    const std::string& m_applicationVersion;
    AppLogger m_log{AppLogCategory::app};
    CoreWiring::Stores m_stores;
};

} // namespace

CoreWiring::Stores CoreWiring::openStores(const std::string& applicationVersion)
{
    return StoreOpening(applicationVersion).run();
}

NotificationCenter& CoreWiring::applicationNotifications()
{
    return NotificationCenter::shared();
}

// Members initialise in the header's order, so the center is bound before `m_stores` takes the
// parameter over; `stores.notifications` must not be null. The body has an order too: reachability
// comes before the catalog source, which copies that pointer, and the image cache before the
// memory service, which registers it.
CoreWiring::CoreWiring(Stores stores)
    : m_notifications(*stores.notifications)
    , m_stores(std::move(stores))
    , m_collectionBrowse(std::make_unique<CollectionBrowseSession>())
    , m_decodedImages(std::make_shared<DecodedImageMemoryCache>())
    , m_networkPaths(QtNetworkPathSource::loadSystem())
{
    m_networkReachability = std::make_shared<NetworkReachability>(
        [paths = m_networkPaths] { return paths->makeMonitor(); }, scheduleOnMainThread);
    // Reachability is asked through a callback, so the answer is the one at the time of the
    // question, not at construction.
    m_httpTransport = std::make_shared<CurlHTTPTransport>(CurlHTTPTransport::Options{
        .isNetworkReachable = [reachability = m_networkReachability] { return reachability->isConnected(); }});
    // Before the image cache: catalog pictures download through the TCGdex asset client, from the configured host.
    buildCatalogSource();
    m_imageCache = ImageCacheManager::create(
        {.rootURL = m_stores.storageRoot,
         .client = std::make_shared<HTTPClient>(m_httpTransport, std::chrono::milliseconds(20)),
         .assetClient = m_tcgdexAssets,
         .disposableCatalogDiskBudgetBytes = ImageCacheManager::defaultDiskBudgetBytes});
    buildMemoryService();
    m_notices = std::make_shared<AppNoticeCenter>(m_stores.storageRoot);
    m_noticeRouter = std::make_unique<AppNoticeRouter>();
}

// Defined here because the header just forward-declares the types behind the `unique_ptr` members,
// and destroying those needs the complete types.
CoreWiring::~CoreWiring() = default;

void CoreWiring::buildCatalogSource()
{
    auto configuration = TCGdexConfiguration::production(ProductBrand::httpUserAgent());
    // The asset client and the provider's client share this scheduler, so picture and catalog
    // requests are scheduled together, while each client has its own transport and timeout.
    m_tcgdexScheduler = std::make_shared<TCGdexRequestScheduler>(
        configuration, std::nullopt, std::make_shared<SystemTCGdexClock>(),
        std::make_shared<HTTPQueryInspectorTCGdexObserver>(), std::make_shared<InteractiveLookupTrafficGate>());
    const auto isReachable = [reachability = m_networkReachability] { return reachability->isConnected(); };
    m_tcgdexAssets = std::make_shared<TCGdexAssetClient>(
        m_tcgdexScheduler, makeProductionTCGdexTransport(TCGdexAssetClient::transportTimeoutSeconds, isReachable));
    TCGdexHTTPClient client(configuration, m_tcgdexScheduler,
                            makeProductionTCGdexTransport(configuration.requestTimeout, isReachable));
    // `client` is moved into the provider and must not be used after this line.
    m_tcgdexProvider = std::make_shared<TCGdexProvider>(CatalogLanguage::english, configuration, std::move(client));
    m_catalogProvider = std::make_shared<AppCatalogProvider>(m_tcgdexProvider);
    // The stores were opened before the provider existed: from now on a cancelled update stops its fetches too.
    m_stores.catalogSync->attachProvider(m_catalogProvider);
}

void CoreWiring::buildMemoryService()
{
    MemoryManagementService::Options options;
    options.coalesceInterval = std::chrono::milliseconds(400);
    options.restoreGrace = std::chrono::seconds(20);
    options.startsSystemMonitor = true;
    options.platform = MemoryPlatform::desktop;
    m_memory = MemoryManagementService::create(std::move(options));
    m_memory->registerParticipant(m_imageCache);
    m_memory->registerParticipant(m_decodedImages);
    // No member of this class holds this participant or the two after it, unlike the two caches
    // above.
    m_memory->registerParticipant(std::make_shared<HTTPResponseCacheMemoryParticipant>(), true);
    m_memory->registerParticipant(std::make_shared<PricingLedgerMemoryParticipant>(m_stores.repository->pricing()),
                                  true);
    m_memory->registerParticipant(std::make_shared<SQLiteMemoryParticipant>(m_stores.database), true);
    // Started last, so the five participants above are registered before monitoring begins.
    m_memory->startMonitoring();
}

// This accessor and those below dereference without a check, so the constructor needs `Stores`
// filled the way `openStores` leaves it. The references are borrowed and must not outlive the
// stores.
CardRepository& CoreWiring::cards() const
{
    return *m_stores.repository->catalog();
}
CollectionRepository& CoreWiring::collection() const
{
    return *m_stores.repository->collection();
}
ImageRepository& CoreWiring::images() const
{
    return *m_stores.repository->images();
}
// Comes from the repository owner, not from `m_stores.settings`, which serves `taxonomy()`
// instead.
SettingsRepository& CoreWiring::settings() const
{
    return *m_stores.repository->settings();
}
PricingRepository& CoreWiring::pricing() const
{
    return *m_stores.repository->pricing();
}
// Species and search are two interfaces of the same `CatalogStore` object, which is separate from
// the catalog part that `cards()` returns.
SpeciesRepository& CoreWiring::species() const
{
    return *m_stores.catalog;
}
SearchRepository& CoreWiring::search() const
{
    return *m_stores.catalog;
}
TaxonomyRepository& CoreWiring::taxonomy() const
{
    return *m_stores.settings;
}
ScanRepository& CoreWiring::scans() const
{
    return *m_stores.scans;
}

} // namespace tessavane
