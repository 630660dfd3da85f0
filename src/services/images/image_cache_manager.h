#pragma once

#include "foundation/cache/bounded_lru_cache.h"
#include "foundation/concurrency/background_work.h"
#include "foundation/concurrency/shared_outcome.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/memory/memory_concurrency_policy.h"
#include "models/memory/memory_pressure_participating.h"
#include "models/personal_data/personal_data_file_cleaning.h"
#include "services/images/image_cache_servicing.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

class CatalogAssetProvider;
class HTTPClient;

// The one owner of encoded image bytes: a bounded memory tier keyed by relative path, the "Images" tree under the
// storage root, and downloads shared by every caller of one path. Keeps disposable catalog artwork (below
// "Images/Cards", "Images/Sets" and "Images/Series", except "card.user." folders) within a disk budget, least
// recently accessed first, and cleans the tree for the settings page, the scan queue and the personal-data
// purge. State sits under one short lock, never held across a download, a file read or a deletion walk; every
// path is resolved inside the storage root. Build it with create(): downloads keep it alive while they run.
class ImageCacheManager final : public ImageCacheServicing,
                                public MemoryPressureParticipating,
                                public PersonalDataFileCleaning,
                                public std::enable_shared_from_this<ImageCacheManager> {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::int64_t defaultDiskBudgetBytes = 1'500'000'000;
    static constexpr std::chrono::seconds minimumMaintenanceSpacing{8};
    static constexpr char participantID[] = "compressed-image-cache";

    struct Options {
        // Empty: the application's storage root.
        std::filesystem::path rootURL;
        std::shared_ptr<HTTPClient> client;
        // The catalog artwork downloader; none downloads everything through `client`.
        std::shared_ptr<CatalogAssetProvider> assetClient;
        // At least 1.
        std::int64_t disposableCatalogDiskBudgetBytes = defaultDiskBudgetBytes;
        // The clock of the maintenance spacing; the steady clock when empty.
        std::function<Clock::time_point()> now;
    };

    // Creates the "Images" folder under the root (a failure is ignored).
    static std::shared_ptr<ImageCacheManager> create(Options options);
    ~ImageCacheManager() override;
    ImageCacheManager(const ImageCacheManager&) = delete;
    ImageCacheManager& operator=(const ImageCacheManager&) = delete;

    const std::filesystem::path& rootURL() const { return m_root; }
    std::int64_t disposableCatalogDiskBudgetBytes() const { return m_budget; }

    // ImageCacheServicing
    Bytes imageData(const ImageRequest& request, const CancellationToken& cancellation = {}) override;
    void promoteInFlight(const std::string& relativePath, CatalogRequestPriority priority) override;
    bool fileExists(const std::string& relativePath) override;
    bool validImageExists(const std::string& relativePath) override;
    std::optional<Bytes> localImageData(const std::string& relativePath) override;
    std::string storeLocal(const Bytes& data, const std::string& relativePath) override;
    // A finished file on the root's file system holding `bytes`, to be stored under `relativePath`.
    struct FinishedLocalFile {
        std::filesystem::path file;
        std::string relativePath;
        std::shared_ptr<const Bytes> bytes;
    };
    // Stores many files as storeLocal stores one, moving each finished file into place, with one flush for all of
    // them. Refuses the whole list (AppError::cache) before anything moves when a path leaves the root; throws the
    // file error of a failed flush or move.
    void storeLocalFiles(const std::vector<FinishedLocalFile>& files);
    // A folder, a symbolic link or anything else that is not one regular file is left alone.
    void removeLocal(const std::string& relativePath) override;

    // Refuses new downloads (their callers are told of a cancellation), ends the HTTP transfers in flight and waits
    // for every shared download to finish, so that none outlives what it writes to. Downloads through the asset
    // client end when its scheduler cancels its requests.
    void finishDownloads();
    // Drops from memory every held key beginning with the prefix.
    void forgetKeys(std::string_view prefix);
    // Deletes disposable catalog artwork, least recently accessed first, down to 9/10 of the budget once the total
    // exceeds it; returns the bytes removed. Unforced runs within 8 s of the last one return 0 at once. Throws
    // when an entry's values cannot be read (nothing is deleted then).
    std::int64_t maintainDisposableCatalogDisk(bool force);

    // MemoryPressureParticipating
    std::string memoryParticipantID() const override { return participantID; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

    // Whether the memory tier holds bytes under the path, without touching their recency.
    bool holdsInMemory(const std::string& relativePath) const;
    // What the memory tier holds, as tracked.
    std::int64_t trackedMemoryCount() const;
    std::int64_t trackedMemoryBytes() const;
    MemoryConcurrencyPolicy cachePolicy() const;
    std::optional<CatalogRequestPriority> inFlightPriority(const std::string& relativePath) const;

    // Header-only: the pixel width and height of encoded bytes, or none.
    static std::optional<std::pair<int, int>> dimensions(const Bytes& data);
    // Non-empty bytes whose header declares a positive width and height.
    static bool isValidImageData(const Bytes& data);
    static bool isDisposableCatalogRelativePath(std::string_view relativePath);
    static std::string relativePath(const CardID& cardID, ImageKind kind);
    static std::string relativePath(const SetID& setID, ImageKind kind);
    // The memory policy in force until the memory service sends another.
    static MemoryConcurrencyPolicy initialPolicy();

    // --- File clean-up ---

    static constexpr std::string_view requiredScanFileNames[] = {"original.jpg", "normalized.jpg", "recognition.jpg",
                                                                 "recognition-debug.jpg"};

    // May the path be deleted as personal data: below a personal root or a user entry's artwork folder, never an
    // artwork root itself, nothing absolute, "~", ".." or NUL.
    static bool isSafePersonalRelativePath(std::string_view relativePath);
    // Must the path survive a purge: catalog card folders always, user entries listed in the protection.
    static bool isProtectedCatalogPath(std::string_view relativePath, const PersonalDataFileProtection& protection);
    // The first folder name after the prefix, or none.
    static std::optional<std::string> identifier(std::string_view path, std::string_view prefix);
    // The sizes of everything below the folder; 0 when it cannot be enumerated; throws on an unreadable entry.
    static std::int64_t directoryByteCount(const std::filesystem::path& folder);

    // Deletes every cache folder of "Images" except the personal ones and the "card.user." card folders, then
    // empties memory. Throws the first failing deletion, and AppError::database when personal files went missing.
    void clearCatalogCache();
    // The folders directly below "Images/Scans", hidden ones left out; throws when the listing fails.
    std::vector<ScanID> scanDirectoryIDs();
    struct ScanWorkspaceAccounting {
        std::int64_t fileCount = 0;
        std::int64_t byteCount = 0;
    };
    ScanWorkspaceAccounting scanWorkspaceAccounting();
    // Both refuse (AppError::cache) an identifier that is empty or not one path component.
    void removeScanDirectory(const ScanID& scanID);
    void removeScanDirectoryIfEmptyOfRequiredFiles(const ScanID& scanID);
    std::int64_t purgeScanCompressedMemory();

    // PersonalDataFileCleaning
    PersonalDataFileCleanupResult removePersonalDataFiles(const PersonalDataPurgeFilePlan& plan,
                                                          const PersonalDataFileProtection& protection) override;
    PersonalDataFileCleanupResult
    retryPersonalDataFileCleanup(const std::vector<PersonalDataPurgeFileCleanupFailure>& failures,
                                 const PersonalDataFileProtection& protection) override;

private:
    using SharedBytes = std::shared_ptr<const Bytes>;
    // A failure reaches each waiter as its own copy of the error.
    using DownloadOutcome = SharedOutcome<SharedBytes>;
    using Outcome = std::shared_future<DownloadOutcome>;
    struct InFlight {
        Outcome outcome;
        // Tells a download from a later one of the same path.
        std::uint64_t download = 0;
    };

    struct PersonalPathOutcome {
        enum class Kind { removed, partlyRemoved, skipped, missing };
        Kind kind = Kind::missing;
        std::int64_t count = 0;
        std::vector<PersonalDataPurgeFileCleanupFailure> failures;
        std::string path;
    };

    explicit ImageCacheManager(Options options);

    SharedBytes performImageData(const ImageRequest& request);
    void finishInFlight(const std::string& key, std::uint64_t download);
    // Downloaded and validated bytes; a failure is logged once per path until the path downloads again.
    SharedBytes downloadValidBytes(const ImageRequest& request);
    std::string fetchURL(const ImageRequest& request) const;
    Bytes downloadBytes(const ImageRequest& request);
    void noteDownloadFailure(const ImageRequest& request, const std::exception_ptr& failure);
    void publishCachedFile(const Bytes& data, const std::string& relativePath, const std::filesystem::path& file);
    // Whether writing the file may make a small thumbnail redundant.
    static bool publishesEligibleThumbnail(const std::string& relativePath, const std::filesystem::path& file);
    static void persistAtomically(const Bytes& data, const std::filesystem::path& file);
    void maintainAfterWrite(const std::string& relativePath);

    SharedBytes memoryBytes(const std::string& key);
    void remember(SharedBytes bytes, const std::string& key);
    void forget(const std::string& key);
    void emptyMemory();
    // Called by the memory tier for every entry that leaves it; the lock is held.
    void noteEviction(const std::string& key, std::int64_t bytes);
    std::int64_t trackedByteTotalLocked();

    PersonalPathOutcome deletePersonalPath(const std::string& relativePath,
                                           const PersonalDataFileProtection& protection);
    std::pair<std::int64_t, std::vector<PersonalDataPurgeFileCleanupFailure>>
    deleteContentsIndividually(const std::filesystem::path& url, const std::string& relativeRoot,
                               const PersonalDataFileProtection& protection);
    void gather(PersonalPathOutcome outcome, PersonalDataFileCleanupResult& result);
    std::string relativeToRoot(const std::filesystem::path& file) const;
    std::filesystem::path scanFolder(const ScanID& scanID) const;

    // The shared downloads, each on a thread of its own.
    std::shared_ptr<BackgroundWork> m_downloads = std::make_shared<BackgroundWork>();
    std::filesystem::path m_root;
    std::shared_ptr<HTTPClient> m_client;
    std::shared_ptr<CatalogAssetProvider> m_assetClient;
    std::int64_t m_budget;
    std::function<Clock::time_point()> m_now;
    AppLogger m_log{AppLogCategory::cache};

    mutable std::mutex m_mutex;
    BoundedLRUCache<SharedBytes> m_memory;
    std::map<std::string, InFlight, std::less<>> m_inFlight;
    std::uint64_t m_lastDownload = 0;
    std::map<std::string, CatalogRequestPriority, std::less<>> m_inFlightPriority;
    std::set<std::string, std::less<>> m_trackedMemoryKeys;
    std::int64_t m_trackedMemoryBytes = 0;
    // Paths whose failed download is logged already: views ask again on every showing.
    std::set<std::string, std::less<>> m_loggedFailures;
    MemoryConcurrencyPolicy m_cachePolicy;
    std::optional<Clock::time_point> m_lastDisposableDiskMaintenance;

    // One budget enforcement at a time; taken before m_mutex, never while holding it.
    std::mutex m_maintenanceMutex;
};

} // namespace tessavane
