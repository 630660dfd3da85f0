#pragma once

#include "features/scanner/desktop_scan_job.h"
#include "foundation/ids/uuid.h"
#include "models/recognition/scan_history_record.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace tessavane {

class DesktopScanJobQueue;
class DesktopScanJobRetry;
class DesktopScanProcessingLoop;
class DesktopScanReviewFlow;
class ImageCacheManager;
class ScanPersistenceService;
struct DesktopScanTask;

// The scan import's replacement of a job's image: the editor's source picture of the selected job, and the edited
// picture put in its place, after which the job is recognised again (its enrichment re-run when it has a row).
// `editSourceJPEG` signals only on a real change. Main thread only.
class DesktopScanImageReplacement final : public QObject {
    Q_OBJECT

public:
    using Bytes = DesktopScanJob::Bytes;

    struct Services {
        std::shared_ptr<ScanPersistenceService> persistence;
        std::shared_ptr<ImageCacheManager> imageCache;
    };

    // The queue, the review, the loop and the retry outlive the replacement.
    DesktopScanImageReplacement(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review,
                                DesktopScanProcessingLoop& loop, DesktopScanJobRetry& retry, Services services,
                                QObject* parent = nullptr);
    ~DesktopScanImageReplacement() override;

    const std::optional<Bytes>& editSourceJPEG() const { return m_editSourceJPEG; }
    void setEditSourceJPEG(std::optional<Bytes> jpeg);

    QCoro::Task<void> loadEditSource();
    void replaceImage(const UUID& id, Bytes data);

Q_SIGNALS:
    void editSourceJPEGChanged();

private:
    QCoro::Task<void> runImageReplacement(UUID id, ScanHistoryRecord row, Bytes optimized,
                                          std::shared_ptr<DesktopScanTask> task);

    DesktopScanJobQueue& m_queue;
    DesktopScanReviewFlow& m_review;
    DesktopScanProcessingLoop& m_loop;
    DesktopScanJobRetry& m_retry;
    Services m_services;
    std::optional<Bytes> m_editSourceJPEG;
};

} // namespace tessavane
