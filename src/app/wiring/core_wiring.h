#pragma once

#include "foundation/concurrency/background_work.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tessavane {

class AppCatalogProvider;
class AppNoticeCenter;
class AppNoticeRouter;
class CardRepository;
class CatalogBootstrapCoordinator;
class CatalogStore;
class CatalogSyncService;
class CollectionBrowseSession;
class CollectionRepository;
class DecodedImageMemoryCache;
class HTTPTransport;
class ImageCacheManager;
class ImageRepository;
class KeychainCredentialStore;
class MemoryManagementService;
class NetworkReachability;
class NotificationCenter;
class PricingRepository;
class QtNetworkPathSource;
class ScanRepository;
class ScanStore;
class SearchRepository;
class SettingsRepository;
class SettingsStore;
class SpeciesRepository;
class SQLiteCardRepository;
class SQLiteDatabase;
class TaxonomyRepository;
class TCGdexAssetClient;
class TCGdexProvider;
class TCGdexRequestScheduler;

// What every area builds on: the database and its stores, the network clients (HTTPS and the TCGdex source), the
// one image cache, the decoded images and the memory service, and the notices behind the bell.
class CoreWiring {
public:
    // What the launch opens on a worker thread before any area is built.
    struct Stores {
        std::shared_ptr<SQLiteDatabase> database;
        // The owner of the repository parts, and the stores that serve a repository interface themselves; all work
        // over the database.
        std::shared_ptr<SQLiteCardRepository> repository;
        std::shared_ptr<CatalogStore> catalog;
        std::shared_ptr<SettingsStore> settings;
        std::shared_ptr<ScanStore> scans;
        std::filesystem::path storageRoot;
        std::shared_ptr<KeychainCredentialStore> credentials;
        // The catalog update job and the setup state, derived from the catalog counts while opening.
        std::shared_ptr<CatalogSyncService> catalogSync;
        std::shared_ptr<CatalogBootstrapCoordinator> catalogBootstrap;
        // The one center the stores and everything built over them post to.
        NotificationCenter* notifications = nullptr;
    };

    // Prepares the storage folder, opens the database (recovering a catalog swap cut short), installs the schema of
    // `applicationVersion` and builds the stores and the catalog setup state. Blocking; throws what each step throws.
    static Stores openStores(const std::string& applicationVersion);
    // The application's one center, which `openStores` hands on and what the window's menus post to before launch.
    static NotificationCenter& applicationNotifications();

    // Builds, on the main thread, the network clients, the caches and the memory service over the opened stores.
    explicit CoreWiring(Stores stores);
    ~CoreWiring();
    CoreWiring(const CoreWiring&) = delete;
    CoreWiring& operator=(const CoreWiring&) = delete;

    const Stores& stores() const { return m_stores; }
    const std::shared_ptr<SQLiteDatabase>& database() const { return m_stores.database; }
    const std::shared_ptr<SQLiteCardRepository>& facade() const { return m_stores.repository; }
    const std::filesystem::path& storageRoot() const { return m_stores.storageRoot; }
    // The repositories, each by its interface.
    CardRepository& cards() const;
    CollectionRepository& collection() const;
    ImageRepository& images() const;
    SettingsRepository& settings() const;
    PricingRepository& pricing() const;
    SpeciesRepository& species() const;
    SearchRepository& search() const;
    TaxonomyRepository& taxonomy() const;
    ScanRepository& scans() const;

    CollectionBrowseSession& collectionBrowse() const { return *m_collectionBrowse; }
    const std::shared_ptr<DecodedImageMemoryCache>& decodedImages() const { return m_decodedImages; }
    MemoryManagementService& memory() const { return *m_memory; }
    const std::shared_ptr<MemoryManagementService>& memoryService() const { return m_memory; }
    // The system's network state, for what watches the path itself (the phone link).
    const std::shared_ptr<QtNetworkPathSource>& networkPaths() const { return m_networkPaths; }
    const std::shared_ptr<NetworkReachability>& networkReachability() const { return m_networkReachability; }
    const std::shared_ptr<HTTPTransport>& httpTransport() const { return m_httpTransport; }
    const std::shared_ptr<TCGdexRequestScheduler>& tcgdexScheduler() const { return m_tcgdexScheduler; }
    const std::shared_ptr<TCGdexAssetClient>& tcgdexAssets() const { return m_tcgdexAssets; }
    const std::shared_ptr<TCGdexProvider>& tcgdexProvider() const { return m_tcgdexProvider; }
    const std::shared_ptr<AppCatalogProvider>& catalogProvider() const { return m_catalogProvider; }
    const std::shared_ptr<ImageCacheManager>& imageCache() const { return m_imageCache; }
    const std::shared_ptr<AppNoticeCenter>& notices() const { return m_notices; }
    AppNoticeRouter& noticeRouter() const { return *m_noticeRouter; }
    // The one center the areas post to and observe. It is the process's shared center: the collection stores, built
    // over a bare database, still post there directly when a new copy queues its variants' hydration.
    NotificationCenter& notifications() const { return m_notifications; }
    // The jobs the areas hand to the thread pools: the container refuses and waits for them before any area goes, and
    // work resumed after that tells by it that it is to end.
    const std::shared_ptr<BackgroundWork>& background() const { return m_background; }

private:
    // One TCGdex configuration, scheduler and asset client; the English source behind the adapter.
    void buildCatalogSource();
    // The participants that exist register in the fixed order of the application's participants; each later cache,
    // prefetcher, queue or recognition service takes its place after them.
    void buildMemoryService();

    NotificationCenter& m_notifications;
    std::shared_ptr<BackgroundWork> m_background = std::make_shared<BackgroundWork>();
    Stores m_stores;
    std::unique_ptr<CollectionBrowseSession> m_collectionBrowse;
    std::shared_ptr<DecodedImageMemoryCache> m_decodedImages;
    std::shared_ptr<MemoryManagementService> m_memory;
    std::shared_ptr<QtNetworkPathSource> m_networkPaths;
    std::shared_ptr<NetworkReachability> m_networkReachability;
    std::shared_ptr<HTTPTransport> m_httpTransport;
    std::shared_ptr<ImageCacheManager> m_imageCache;
    std::shared_ptr<TCGdexRequestScheduler> m_tcgdexScheduler;
    std::shared_ptr<TCGdexAssetClient> m_tcgdexAssets;
    std::shared_ptr<TCGdexProvider> m_tcgdexProvider;
    std::shared_ptr<AppCatalogProvider> m_catalogProvider;
    std::shared_ptr<AppNoticeCenter> m_notices;
    std::unique_ptr<AppNoticeRouter> m_noticeRouter;
};

} // namespace tessavane
