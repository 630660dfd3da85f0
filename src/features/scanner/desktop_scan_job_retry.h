#pragma once

#include "foundation/ids/uuid.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace tessavane {

class CardRecognitionService;
class DesktopScanJobQueue;
class DesktopScanProcessingLoop;
class DesktopScanReviewFlow;
class ScanCandidateArtworkPrefetching;
class ScanPersistenceService;
class TimerSource;
struct DesktopScanTask;

// The scan import's retry of a job: one with a stored draft runs its enrichment again in the enrichment slot, any
// other is queued for the processing loop again. A cancelled or timed-out enrichment puts the job back to the status
// and result it had. Main thread only.
class DesktopScanJobRetry final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<ScanPersistenceService> persistence;
        // None, or one that is not a ScanMetadataExtracting: no enrichment runs again.
        std::shared_ptr<CardRecognitionService> recognition;
        std::shared_ptr<TimerSource> timers;
        // None: no candidate artwork is loaded ahead.
        std::shared_ptr<ScanCandidateArtworkPrefetching> artworkPrefetcher;
    };

    // The queue, the review and the loop outlive the retry.
    DesktopScanJobRetry(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review, DesktopScanProcessingLoop& loop,
                        Services services, QObject* parent = nullptr);
    ~DesktopScanJobRetry() override;

    // The task in the enrichment slot; null when none ran yet.
    const std::shared_ptr<DesktopScanTask>& enrichmentTask() const { return m_enrichmentTask; }
    bool hasEnrichmentTask() const { return m_enrichmentTask != nullptr; }

    void retry(const UUID& id);
    // The page's own retry: nothing cancels it.
    QCoro::Task<void> retryEnrichment(UUID id);
    // Cancels the task in the enrichment slot and puts a new one there.
    std::shared_ptr<DesktopScanTask> replaceEnrichmentTask();
    // A cancelled or timed-out retry puts the job back to the status and result it had.
    QCoro::Task<void> retryEnrichment(UUID id, std::shared_ptr<DesktopScanTask> task);

Q_SIGNALS:
    void enrichmentTaskChanged();

private:
    void setEnrichmentTask(std::shared_ptr<DesktopScanTask> task);
    void startEnrichmentRetry(const UUID& id);

    DesktopScanJobQueue& m_queue;
    DesktopScanReviewFlow& m_review;
    DesktopScanProcessingLoop& m_loop;
    Services m_services;
    std::shared_ptr<DesktopScanTask> m_enrichmentTask;
};

} // namespace tessavane
