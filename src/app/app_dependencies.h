#pragma once

#include <QCoroTask>

#include <filesystem>
#include <memory>
#include <string>

namespace tessavane {

class AuditStore;
class CardRepository;
class CatalogIngestRepository;
class CatalogStore;
class CollectionAnalyticsRepository;
class CollectionAuditRepository;
class CollectionBrowseSession;
class CollectionRepository;
class ImageRepository;
class KeychainCredentialStore;
class MemoryDiagnosticsSource;
class MemoryManagementService;
struct MemoryDiagnosticsSnapshot;
class PricingRepository;
class ScanRepository;
class ScanStore;
class SearchRepository;
class SettingsRepository;
class SettingsStore;
class SpeciesRepository;
class SQLiteCardRepository;
class SQLiteDatabase;
class TaxonomyRepository;

// Owns every long-lived service for the life of the process; built once per successful launch by bootstrap and
// never changed afterwards. Lives on the main thread.
class AppDependencies {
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
        std::filesystem::path storageRoot;
        std::shared_ptr<KeychainCredentialStore> credentials;
    };

    // Takes the services built before it and builds, on the calling (main) thread, those it owns itself.
    explicit AppDependencies(Services services);
    ~AppDependencies();
    AppDependencies(const AppDependencies&) = delete;
    AppDependencies& operator=(const AppDependencies&) = delete;

    // Builds the services in their fixed order on a worker thread, then the container on the calling (main) thread.
    // Throws what preparing the storage folder, opening the database or installing the schema throws.
    static QCoro::Task<std::shared_ptr<AppDependencies>> bootstrap(bool deferBackgroundWork);

    // The build's version, or "1.0.0" when it carries none.
    static std::string applicationVersion();

    const std::shared_ptr<SQLiteDatabase>& database() const { return m_services.database; }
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
    const std::filesystem::path& storageRoot() const { return m_services.storageRoot; }
    const std::shared_ptr<KeychainCredentialStore>& credentials() const { return m_services.credentials; }
    CollectionBrowseSession& collectionBrowse() const { return *m_collectionBrowse; }
    MemoryManagementService& memory() const { return *m_memory; }
    // The memory picture across the services at this moment; records the footprint into the peak.
    MemoryDiagnosticsSnapshot memoryDiagnosticsSnapshot() const;
    // The snapshot and the release of the memory diagnostics page.
    std::shared_ptr<MemoryDiagnosticsSource> memoryDiagnostics() const;

private:
    Services m_services;
    std::unique_ptr<CollectionBrowseSession> m_collectionBrowse;
    std::shared_ptr<MemoryManagementService> m_memory;
};

} // namespace tessavane
