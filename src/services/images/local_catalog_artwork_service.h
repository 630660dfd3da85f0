#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/catalog_artwork_availability_scheduler.h"
#include "foundation/concurrency/task_group.h"
#include "foundation/logging/app_logger.h"
#include "models/artwork/registered_artwork_record.h"
#include "services/card_details/card_details_later_services.h"
#include "services/images/catalog_artwork_service.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {

class ImageCacheManager;
class MemoryServiceClock;

// Makes catalog card pictures present on demand through the image cache and records artwork files under the
// storage root in the catalog's image rows (path, SHA-256, pixel size); reconciles the card folders with the rows
// and counts how far artwork and feature prints cover the catalog. Every relative path is resolved inside the root,
// and a path that cannot be counts as no file. Its state sits under one short lock, never held across a download,
// a file read or a store call. Build it with make_shared: its background work holds it weakly.
class LocalCatalogArtworkService final : public CatalogArtworkService,
                                         public CatalogArtworkEnsuring,
                                         public CatalogArtworkAvailabilityScheduler,
                                         public std::enable_shared_from_this<LocalCatalogArtworkService> {
public:
    // A quiet spell after the last download that left a small thumbnail beside a large one, before the clean-up.
    static constexpr std::chrono::seconds redundantSmallCleanupDelay{2};

    // Downloads through the cache; the clock times the clean-up's quiet spell.
    LocalCatalogArtworkService(SQLiteDatabase& database, std::shared_ptr<ImageCacheManager> cache,
                               std::shared_ptr<MemoryServiceClock> clock);
    // Registration, reconciliation and counts only: without an image cache every ensure fails.
    LocalCatalogArtworkService(SQLiteDatabase& database, std::filesystem::path storageRoot);
    // Waits for the scheduled ensures and clean-up.
    ~LocalCatalogArtworkService() override;
    LocalCatalogArtworkService(const LocalCatalogArtworkService&) = delete;
    LocalCatalogArtworkService& operator=(const LocalCatalogArtworkService&) = delete;

    // Reads the header for the size only; never throws.
    ArtworkValidationResult validate(const std::string& relativePath) const;
    // The same for a file already known to lie inside the storage root.
    static ArtworkValidationResult validateFile(const std::filesystem::path& file);

    CatalogArtworkEnsureResult ensureCatalogArtworkAvailable(const CardID& cardID,
                                                             CatalogRequestPriority priority) override;
    // CatalogArtworkEnsuring: the card page's ensure, at interactive priority.
    CatalogArtworkEnsureResult ensureCatalogArtworkAvailable(const CardID& cardID) override;
    // CatalogArtworkAvailabilityScheduler: an interactive ensure on a thread of its own; the outcome is dropped.
    void scheduleEnsureCatalogArtworkAvailable(const CardID& cardID) override;
    ArtworkValidationResult registerArtwork(const std::string& relativePath, const CardID& cardID,
                                            ImageKind kind) override;
    ArtworkValidationResult registerArtworkData(const std::string& relativePath, const CardID& cardID, ImageKind kind,
                                                std::span<const std::uint8_t> data,
                                                const std::string& checksum) override;
    void registerLocalArtworkIfPresent(const CardID& cardID) override;
    ArtworkReconciliationResult reconcile() override;
    ArtworkIndexStatus status(std::string_view algorithm, std::int64_t version) override;

    // The priority recorded for the card's ensure in flight.
    std::optional<CatalogRequestPriority> inFlightPriority(const CardID& cardID) const;
    // Blocks until every scheduled ensure and clean-up has ended; for tests and shutdown.
    void waitForScheduledWork();

private:
    struct DatabaseSweep {
        std::int64_t missing = 0;
        std::int64_t cleared = 0;
    };
    // What one reconciliation knows: the registered rows as the walk began, with what the walk read of their files.
    struct ReconcileRun {
        struct Row {
            RegisteredArtworkRecord record;
            // Set when the walk read the row's file.
            std::optional<ArtworkValidationResult> validation;
        };
        // By image identifier.
        std::unordered_map<std::string, Row> rows;
    };

    ArtworkValidationResult registerValidated(const std::string& relativePath, const CardID& cardID, ImageKind kind,
                                              const ArtworkValidationResult& validation);
    CatalogArtworkEnsureResult performEnsure(const CardID& cardID);
    CatalogArtworkEnsureResult afterFetchFailure(const std::string& largePath, const std::exception_ptr& failure);
    std::optional<std::string> fetchableAddress(const std::optional<std::string>& address) const;
    void removeIfInvalid(const std::string& relativePath);
    void scheduleRedundantSmallThumbnailCleanup();
    void runRedundantSmallThumbnailCleanup(std::uint64_t schedule);

    ReconcileRun startReconcileRun();
    void reconcileFolder(const std::filesystem::directory_entry& folder, ArtworkReconciliationResult& result,
                         ReconcileRun& run);
    // `file` is where the walk found it, or none when it must be resolved from the path (a linked entry).
    void reconcileFile(const std::string& folderName, const std::string& fileName,
                       const std::optional<std::filesystem::path>& file, ArtworkReconciliationResult& result,
                       ReconcileRun& run);
    DatabaseSweep reconcileDatabaseReferences(const ReconcileRun& run);
    std::int64_t countMissingReferencedFiles();
    bool fileExists(const std::string& relativePath) const;

    SQLiteDatabase& m_database;
    std::shared_ptr<ImageCacheManager> m_cache;
    std::shared_ptr<MemoryServiceClock> m_clock;
    std::filesystem::path m_root;
    AppLogger m_log{AppLogCategory::cache};

    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_future<CatalogArtworkEnsureResult>, std::less<>> m_inFlightEnsure;
    std::map<std::string, CatalogRequestPriority, std::less<>> m_inFlightPriority;
    // The pending clean-up timer; a newer schedule supersedes it.
    std::optional<std::uint64_t> m_cleanupTimer;
    std::uint64_t m_cleanupSchedule = 0;
    TaskGroup m_background;
};

} // namespace tessavane
