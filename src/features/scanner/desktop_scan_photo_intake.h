#pragma once

#include "features/scanner/desktop_scan_job.h"
#include "features/scanner/desktop_scan_photo_keeper.h"
#include "foundation/ids/uuid.h"
#include "models/recognition/card_recognition_result.h"

#include <QCoroTask>
#include <QObject>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessavane {

class DesktopScanJobQueue;
class DesktopScanProcessingLoop;
class DesktopScanReviewFlow;
class ImageCacheManager;
class ScanCandidateArtworkPrefetching;
class ScanIntakeStore;
class ScanPersistenceService;
class ScanStore;

// The scan import's intake: dropped files, dropped image data and camera stills become queued jobs, newest first,
// each with its photo kept under the storage root and a preview made off the main thread; a dropped file is listed
// once it is kept, on a thread of its own, in the order dropped. At launch the scans an earlier run left unfinished
// come back. Each property signals only on a real change. Main thread only.
class DesktopScanPhotoIntake final : public QObject {
    Q_OBJECT

public:
    using Bytes = DesktopScanJob::Bytes;

    struct Services {
        std::shared_ptr<ScanPersistenceService> persistence;
        // None: taken-in photos are not kept beyond their rows.
        std::shared_ptr<ScanIntakeStore> intake;
        std::shared_ptr<ScanStore> scans;
        std::shared_ptr<ImageCacheManager> imageCache;
        // None: no candidate artwork is loaded ahead.
        std::shared_ptr<ScanCandidateArtworkPrefetching> artworkPrefetcher;
    };

    // The queue, the review and the loop outlive the intake.
    DesktopScanPhotoIntake(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review, DesktopScanProcessingLoop& loop,
                           Services services, QObject* parent = nullptr);
    ~DesktopScanPhotoIntake() override;

    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);
    const std::optional<std::string>& invalidDropMessage() const { return m_invalidDropMessage; }
    void setInvalidDropMessage(std::optional<std::string> message);
    // What the launch took up again of the photos an earlier run left unfinished; none when nothing.
    const std::optional<std::string>& resumedMessage() const { return m_resumedMessage; }
    void setResumedMessage(std::optional<std::string> message);

    // Accepted image files become queued jobs, newest first, each as its photo is kept; refused files set the drop
    // message. A photo that could not be kept is listed all the same, read from where it lies, and says so. Always
    // schedules processing, and again once the files are all listed.
    void enqueue(const std::vector<std::filesystem::path>& urls);
    // Accepted files whose photos are still being kept, not yet listed.
    std::int64_t photosBeingKept() const;
    // The queue was cleared: the photos still being kept are never listed, and their copies go.
    void dropPhotosBeingKept();
    // Image bytes without a file (a camera still, dropped image data); returns the job's identifier, also when the
    // capture is already in the list.
    UUID enqueue(const Bytes& data, const std::string& name, const std::optional<UUID>& captureID);
    // Brings back the scans an earlier run left unfinished; reports no failure.
    QCoro::Task<void> loadPersistedQueue();

Q_SIGNALS:
    void dropTargetedChanged();
    void invalidDropMessageChanged();
    void resumedMessageChanged();
    void photosBeingKeptChanged();
    // A restore's results are all back: every restored job that gets one has it, and none comes later.
    void restoredResultsRebuilt();

private:
    // The threads that make queue previews; the intake's own, so a large drop never holds up the stage work.
    struct PreviewWorkers;
    // What the restore rebuilt off the main thread: the jobs, newest first, and the stored image of each.
    struct RestoredQueue;
    // A restored job whose result is rebuilt after the list is shown.
    struct RestoredJob;
    // The row such a job's result is rebuilt from, as the job held it when its batch began.
    struct RestoredResult;

    // Lists the kept photos as queued jobs, the last kept first, and selects the newest.
    void listKeptPhotos(std::vector<DesktopScanPhotoKeeper::Kept> kept);
    void keepTakenInBytes(const UUID& id, const std::string& name, const Bytes& data);
    // Makes the job's 160 px preview off the main thread; it lands while the job is there without a preview.
    void startFilePreview(const UUID& id, std::filesystem::path file);
    void startDataPreview(const UUID& id, Bytes data);
    void receivePreview(const UUID& id, Bytes preview);
    // Writes every preview that arrived since the last pass as one change of `jobs`.
    void applyArrivedPreviews();
    // The restored jobs' previews, a batch of stored pictures per task.
    void startStoredPreviews(std::vector<std::pair<UUID, std::string>> relativePaths);
    // The stored queue as jobs, each row made a job as it is read, with the stored image of each. Throws what the
    // read throws.
    // `imageCache` (may be null) holds the photos failed scans kept, which say why they failed.
    static void readRestoredJobs(ScanPersistenceService& persistence, const ImageCacheManager* imageCache,
                                 RestoredQueue& restored);
    // Settles the photos kept since intake against their rows before the rows are recovered: a photo whose
    // recognition was cut off loses its half-made row, a photo whose job left the queue goes. Returns the photos
    // still to be recognised and, by job, the kept photo of every other.
    static void settleIntake(ScanPersistenceService& persistence, ScanIntakeStore& intake, RestoredQueue& restored);
    // Makes the previews of the kept photos that were never recognised, now listed again, and says how many resumed.
    void resumeIntake(RestoredQueue& restored);
    // The restored jobs' results in batches, each landing as one change of `jobs` on a job still as restored.
    QCoro::Task<void> rebuildRestoredResults(std::vector<RestoredJob> pending);
    // The first job with each identifier.
    std::unordered_map<UUID, DesktopScanJob*> restoredJobsByID();
    // The rows of the batch's jobs still without a result and in their restored status.
    std::vector<RestoredResult> restoredRowsAwaitingResults(const std::vector<RestoredJob>& pending, std::size_t start,
                                                            std::size_t end);
    void applyRestoredResults(const std::vector<RestoredResult>& restored,
                              std::vector<std::optional<CardRecognitionResult>> results);

    DesktopScanJobQueue& m_queue;
    DesktopScanReviewFlow& m_review;
    DesktopScanProcessingLoop& m_loop;
    Services m_services;

    bool m_dropTargeted = false;
    std::optional<std::string> m_invalidDropMessage;
    std::optional<std::string> m_resumedMessage;

    std::shared_ptr<PreviewWorkers> m_previewWorkers;
    std::vector<std::pair<UUID, Bytes>> m_arrivedPreviews;
    bool m_previewPassPosted = false;
    // Last, so it goes first: its thread has ended before anything of the intake is destroyed.
    std::unique_ptr<DesktopScanPhotoKeeper> m_keeper;
};

} // namespace tessavane
