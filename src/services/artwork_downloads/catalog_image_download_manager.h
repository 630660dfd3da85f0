#pragma once

#include "foundation/concurrency/snapshot_stream.h"
#include "foundation/concurrency/task_group.h"
#include "foundation/logging/app_logger.h"
#include "models/artwork/artwork_prefetch_scope.h"
#include "models/artwork/catalog_artwork_ensure_result.h"
#include "models/artwork/catalog_image_download_job.h"
#include "models/memory/memory_concurrency_policy.h"
#include "services/memory/memory_service_clock.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace tessavane {

class CardRepository;
class CatalogArtworkService;
class CollectionAnalyticsRepository;
class ImageCacheManager;
class SQLiteDatabase;

// Downloads the card artwork of chosen sets for offline use as one persisted, resumable job at a time, with a short
// history of finished jobs. The job runs on one worker thread that processes cards in batches of the memory
// policy's download workers; the job is saved at every state change and at most every 2 s while cards are
// processed, and observers get every state change and at most one other snapshot per 200 ms. Its state sits under
// one short lock, never held across a download, a store call or a wait; pause and cancel act at once and wake the
// waits of the run.
class CatalogImageDownloadManager {
public:
    using JobStream = SnapshotStream<CatalogImageDownloadJob>;

    static constexpr std::int64_t candidatePageSize = 64;
    static constexpr std::size_t historyLength = 5;
    static constexpr std::chrono::milliseconds publishSpacing{200};
    static constexpr std::chrono::seconds persistSpacing{2};

    struct Collaborators {
        std::shared_ptr<SQLiteDatabase> database;
        std::shared_ptr<ImageCacheManager> cache;
        std::shared_ptr<CatalogArtworkService> artwork;
        std::shared_ptr<CardRepository> cards;
        std::shared_ptr<CollectionAnalyticsRepository> analytics;
        std::shared_ptr<MemoryServiceClock> clock;
        // Runs the redundant small-thumbnail clean-up after a job finishes; the shared gate when empty.
        std::function<void()> cleanup;
    };

    explicit CatalogImageDownloadManager(Collaborators collaborators);
    // Cancels a run and waits for it and for the clean-ups it started.
    ~CatalogImageDownloadManager();
    CatalogImageDownloadManager(const CatalogImageDownloadManager&) = delete;
    CatalogImageDownloadManager& operator=(const CatalogImageDownloadManager&) = delete;

    // The current job first, when there is one, then every delivered snapshot.
    std::shared_ptr<JobStream> jobStream();
    std::optional<CatalogImageDownloadJob> currentJob() const;
    std::vector<CatalogImageDownloadHistoryEntry> recentHistory() const;

    // Once at launch: a stored job that was still active becomes interrupted; nothing resumes by itself.
    void recoverInterruptedJobIfNeeded();
    // False, changing nothing, while the current job is active. Waits for a run that is still ending.
    bool start(const ArtworkPrefetchScope& scope, bool retryFailedOnly);
    void pause();
    // Continues a paused run, or starts a new job over the scope of an interrupted or ended one.
    void resume();
    void cancel();
    // A new job over the current job's scope for its failed images only, or for every image still missing;
    // nothing without a current job.
    void retryFailed();
    void retryRemaining();
    void noteAppDidEnterBackground();
    void noteAppDidBecomeActive();
    // Returns once no run is working.
    void waitUntilFinished();
    // Batches from the next one on use the policy's worker count.
    void applyMemoryPolicy(const MemoryConcurrencyPolicy& policy);

    // The sets a run over the scope works on; throws what the repositories throw.
    std::vector<SetID> resolveSetIDs(const ArtworkPrefetchScope& scope) const;
    // The prefetch scope a stored job resumes over.
    static ArtworkPrefetchScope prefetchScope(const CatalogImageDownloadScope& scope);

private:
    enum class Save { no, yes, throttled };
    enum class Publish { no, unforced, forced };

    CatalogImageDownloadJob newJob(const ArtworkPrefetchScope& scope, bool retryFailedOnly) const;
    Timestamp now() const;
    // Changes the job under the lock, then saves and publishes the changed copy; nothing without a job.
    void updateJob(const std::function<void(CatalogImageDownloadJob&)>& change, Save save, Publish publish);
    void saveJob(const CatalogImageDownloadJob& job);
    void publishLocked(const CatalogImageDownloadJob& job, bool force);
    bool isStopped(const std::stop_token& stop) const;
    // Waits while paused; false when the run is to stop.
    bool waitWhilePaused(const std::stop_token& stop);

    void run(const std::stop_token& stop, const ArtworkPrefetchScope& scope, bool retryFailedOnly);
    void runSteps(const std::stop_token& stop, const ArtworkPrefetchScope& scope, bool retryFailedOnly);
    void endCancelledRun();
    std::vector<CatalogImageDownloadCard> prepareQueue(const std::stop_token& stop, const std::vector<SetID>& setIDs,
                                                       bool retryFailedOnly);
    bool isPresent(const CardID& cardID) const;
    void downloadQueue(const std::stop_token& stop, const std::vector<CatalogImageDownloadCard>& queue);
    void processCard(const std::stop_token& stop, const CatalogImageDownloadCard& card);
    void recordDownloadOutcome(const CatalogImageDownloadCard& card, CatalogArtworkEnsureResult result);
    void recordOutcome(std::int64_t CatalogImageDownloadJob::*counter, std::int64_t bytes,
                       const std::optional<std::string>& error);
    void finish(CatalogImageDownloadState state);
    void recordHistory(const CatalogImageDownloadJob& job);
    // False when the row could not be deleted.
    bool clearPrefetchFailure(const CardID& cardID);
    void registerLocalArtwork(const CardID& cardID);

    Collaborators m_services;
    AppLogger m_log{AppLogCategory::cache};

    // The job is changed, saved and published by one caller at a time, so saves and snapshots keep its order.
    std::mutex m_updateMutex;
    // Held for a whole start, so two starts meeting a run that is still ending make one job.
    std::mutex m_startMutex;
    std::mutex m_historyMutex;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<CatalogImageDownloadJob> m_job;
    std::vector<CatalogImageDownloadHistoryEntry> m_history;
    bool m_isPaused = false;
    bool m_isCancelled = false;
    bool m_runActive = false;
    MemoryConcurrencyPolicy m_policy = MemoryConcurrencyPolicy::initial();
    MemoryServiceClock::Instant m_lastUIPublishAt;
    std::optional<MemoryServiceClock::Instant> m_lastPersistAt;
    SnapshotPublisher<CatalogImageDownloadJob> m_streams;

    // The run's cancellation, handed out under the lock; the thread itself is touched by start and the destructor.
    std::stop_source m_runStop;
    std::jthread m_run;
    TaskGroup m_cleanups;
};

} // namespace tessavane
