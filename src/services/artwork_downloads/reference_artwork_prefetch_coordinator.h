#pragma once

#include "foundation/concurrency/task_group.h"
#include "foundation/logging/app_logger.h"
#include "models/catalog/reference_artwork.h"
#include "models/memory/memory_concurrency_policy.h"
#include "models/memory/memory_pressure_participating.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavane {

class CatalogAssetProvider;
class ImageCacheManager;
class SQLiteDatabase;

// Keeps a local copy of the catalog's series logos, set logos and set symbols: queues the pictures the catalog
// names and the disk lacks, downloads them through the asset provider with the memory policy's download workers,
// checks and stores each, and records the pictures that cannot be had so later runs skip them. Also the memory
// participant "reference-artwork-prefetch". Its state sits under one short lock, never held across a download, a
// store call or a folder walk.
class ReferenceArtworkPrefetchCoordinator final : public MemoryPressureParticipating {
public:
    static constexpr char participantID[] = "reference-artwork-prefetch";

    struct Collaborators {
        std::shared_ptr<SQLiteDatabase> database;
        std::shared_ptr<ImageCacheManager> cache;
        std::shared_ptr<CatalogAssetProvider> assets;
        // Whether a network path is usable now; may block briefly.
        std::function<bool()> isConnected;
    };

    explicit ReferenceArtworkPrefetchCoordinator(Collaborators collaborators);
    // Cancels a run and waits for it and for the publications it started.
    ~ReferenceArtworkPrefetchCoordinator() override;
    ReferenceArtworkPrefetchCoordinator(const ReferenceArtworkPrefetchCoordinator&) = delete;
    ReferenceArtworkPrefetchCoordinator& operator=(const ReferenceArtworkPrefetchCoordinator&) = delete;

    // Worked out afresh.
    ReferenceArtworkStatus currentStatus();
    // Whether a run is in progress.
    bool isRunning() const;

    // Follows the user's preference: off cancels a run, on starts one once the catalog names series or sets.
    void reconcile(bool preferenceEnabled, bool metadataReady);
    void downloadMissing();
    void pause();
    void resume();
    void cancel();
    // Returns once no run works and every publication has gone out.
    void waitUntilFinished();

    // The counts per kind with the storage size; the all-zero record when the store cannot be read.
    ReferenceArtworkStatus computeStatus();

    // MemoryPressureParticipating
    std::string memoryParticipantID() const override { return participantID; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    struct Row {
        std::string id;
        std::optional<std::string> remoteURL;
        bool skipRemote = false;
    };

    void start(bool manual);
    void publishLater();
    void publishStatus();
    void run(const std::stop_token& stop, std::uint64_t generation);
    void runWorkers(const std::stop_token& stop, const std::vector<ReferenceArtworkCandidate>& queue);
    void finishRun(std::uint64_t generation, std::optional<ReferenceArtworkWorkerStatus> status, bool logFinished);
    void setStatusWord(std::uint64_t generation, ReferenceArtworkWorkerStatus status);
    std::vector<ReferenceArtworkCandidate> buildWorkQueue();
    void appendCandidates(ReferenceArtworkKind kind, const std::vector<Row>& rows,
                          const std::unordered_set<std::string>& permanent,
                          std::vector<ReferenceArtworkCandidate>& queue);
    void process(const ReferenceArtworkCandidate& candidate);
    // Sorts the failure being handled by its kind; called from inside a catch block.
    void handleFailure(const ReferenceArtworkCandidate& candidate);
    void recordFailure(const ReferenceArtworkCandidate& candidate, std::string_view failureKind,
                       const std::string& message);
    void clearFailure(const std::string& assetKey);
    // An https address on a host the asset provider serves; none for anything else.
    std::optional<std::string> fetchableURL(const std::optional<std::string>& url) const;
    ReferenceArtworkBucketProgress bucketStatus(const std::vector<Row>& rows, ReferenceArtworkKind kind,
                                                const std::unordered_set<std::string>& permanent);
    std::vector<Row> seriesLogoRows();
    std::vector<Row> setLogoRows();
    std::vector<Row> setSymbolRows();
    bool fileExists(const std::string& relativePath) const;
    ReferenceArtworkWorkerStatus statusWord() const;

    Collaborators m_services;
    AppLogger m_log{AppLogCategory::cache};

    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    // Tells a run from a later one, so an ending cancelled run never touches the state of the next.
    std::uint64_t m_generation = 0;
    bool m_runActive = false;
    bool m_isPaused = false;
    bool m_isCancelled = false;
    bool m_pausedByMemoryPressure = false;
    ReferenceArtworkWorkerStatus m_workerStatus = ReferenceArtworkWorkerStatus::idle;
    ReferenceArtworkStatus m_lastStatus;
    MemoryConcurrencyPolicy m_policy = MemoryConcurrencyPolicy::initial();
    std::stop_source m_runStop;
    std::mutex m_publishMutex;

    TaskGroup m_publications;
    TaskGroup m_runs;
};

} // namespace tessavane
