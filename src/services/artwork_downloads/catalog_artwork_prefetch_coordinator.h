#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/concurrency/snapshot_stream.h"
#include "foundation/logging/app_logger.h"
#include "models/artwork/artwork_prefetch_progress.h"
#include "models/artwork/artwork_prefetch_scope.h"
#include "models/artwork/artwork_prefetch_scope_summary.h"
#include "models/memory/memory_concurrency_policy.h"
#include "models/memory/memory_pressure_participating.h"
#include "models/recognition/recognition_catalog_row.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace tessavane {

class CatalogImageDownloadManager;
class ImageCacheManager;
class ImageFeatureGenerationService;
class ImageSimilarityProvider;
class SQLiteDatabase;

// Makes a scope of the catalog ready for offline use and for recognition in one run: the download manager's job
// fetches the artwork, then every card of the scope with a local picture and no current feature record gets one.
// Keeps one progress record for the run and hands every change of it to its observers. Also the memory participant
// "catalog-artwork-prefetch": critical pressure holds a run and its download job, normal pressure lets them go on.
// Its state sits under one short lock, never held across a download, a store call or a feature generation.
class CatalogArtworkPrefetchCoordinator final : public MemoryPressureParticipating {
public:
    using ProgressStream = SnapshotStream<ArtworkPrefetchProgress>;

    static constexpr char participantID[] = "catalog-artwork-prefetch";
    static constexpr std::int64_t featurePageSize = 16;
    // The average picture size assumed before any artwork is stored.
    static constexpr std::int64_t defaultArtworkByteSize = 120000;

    struct Collaborators {
        std::shared_ptr<SQLiteDatabase> database;
        std::shared_ptr<ImageCacheManager> cache;
        std::shared_ptr<ImageFeatureGenerationService> features;
        std::shared_ptr<const ImageSimilarityProvider> similarity;
        std::shared_ptr<CatalogImageDownloadManager> imageDownloads;
    };

    explicit CatalogArtworkPrefetchCoordinator(Collaborators collaborators);
    // Cancels a run and waits for it.
    ~CatalogArtworkPrefetchCoordinator() override;
    CatalogArtworkPrefetchCoordinator(const CatalogArtworkPrefetchCoordinator&) = delete;
    CatalogArtworkPrefetchCoordinator& operator=(const CatalogArtworkPrefetchCoordinator&) = delete;

    // The current progress first, then every published one; usable across runs.
    std::shared_ptr<ProgressStream> progressStream();
    ArtworkPrefetchProgress currentProgress() const;
    // Nothing while a run is active or starting. `retryFailedOnly` limits the download to cards that failed before.
    void start(const ArtworkPrefetchScope& scope, bool retryFailedOnly);
    void cancel();
    // Holds the run and its download job until `resume`; the progress says so at once.
    void pause();
    void resume();
    // A run is working or starting.
    bool isRunUnderWay() const;
    // Returns once no run is working.
    void waitUntilFinished();
    // Throws what the repositories, the store and the folder walk throw.
    ArtworkPrefetchScopeSummary scopeSummary(const ArtworkPrefetchScope& scope);

    // MemoryPressureParticipating
    std::string memoryParticipantID() const override { return participantID; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    bool isCancelled(const std::stop_token& stop) const;
    void setPhaseAndPublish(ArtworkPrefetchProgress::Phase phase);
    void publishLocked();
    void run(const std::stop_token& stop, const ArtworkPrefetchScope& scope);
    void runSteps(const std::stop_token& stop, const ArtworkPrefetchScope& scope);
    void observeImageJob(const std::stop_token& stop);
    std::int64_t averageArtworkByteSize();
    void generateMissingFeatures(const std::stop_token& stop, const std::vector<SetID>& setIDs);
    void startFeatureGenerations(const std::stop_token& stop, const std::vector<RecognitionCatalogRow>& rows);
    void processFeatureGeneration(const RecognitionCatalogRow& row);
    void recordFeatureFailure(const CardID& cardID, const std::string& message);

    Collaborators m_services;
    AppLogger m_log{AppLogCategory::cache};

    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    bool m_runActive = false;
    bool m_isStarting = false;
    bool m_isPaused = false;
    bool m_isCancelled = false;
    bool m_pausedByMemoryPressure = false;
    ArtworkPrefetchProgress m_progress;
    MemoryConcurrencyPolicy m_policy = MemoryConcurrencyPolicy::initial();
    SnapshotPublisher<ArtworkPrefetchProgress> m_streams;
    // Hands the cancellation of the run to the feature generations in flight.
    CancellationToken m_runCancellation;
    std::stop_source m_runStop;
    std::jthread m_run;
};

} // namespace tessavane
