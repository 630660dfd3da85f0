#include "features/scanner/desktop_scan_photo_intake.h"

#include "data/stores/scanning/scan_store.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/desktop_scan_processing_loop.h"
#include "features/scanner/desktop_scan_review_flow.h"
#include "features/scanner/scan_folder_sweep.h"
#include "foundation/files/file_contents.h"
#include "foundation/localization/l10n.h"
#include "foundation/logging/app_logger.h"
#include "foundation/storage/storage_path.h"
#include "models/scanning/desktop_image_drop.h"
#include "models/scanning/scan_queue_records.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_capture_trace.h"
#include "services/scanning/scan_intake_store.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_outcome.h"
#include "services/scanning/scan_review_image_loader.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/thread_pool_start.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>

namespace tessavane {

struct DesktopScanPhotoIntake::PreviewWorkers {
    QThreadPool pool;

    ~PreviewWorkers()
    {
        // Previews not yet begun are of no use once the intake is gone.
        pool.clear();
        pool.waitForDone();
    }
};

struct DesktopScanPhotoIntake::RestoredJob {
    UUID id;
    DesktopScanJob::Status status = DesktopScanJob::Status::failed;
};

struct DesktopScanPhotoIntake::RestoredResult {
    UUID id;
    ScanHistoryRecord record;
    DesktopScanJob::Status status = DesktopScanJob::Status::failed;
};

struct DesktopScanPhotoIntake::RestoredQueue {
    std::vector<DesktopScanJob> jobs;
    // Photos kept since intake that were never recognised, oldest first, until they join `jobs`.
    std::vector<ScanIntakeStore::Entry> unrecognised;
    // The jobs of those photos, with the files their previews are made from.
    std::vector<std::pair<UUID, std::filesystem::path>> resumed;
    // The kept photo of every other job, by the job's identifier: its file name is the one the user gave, its time
    // when it was taken in.
    std::unordered_map<std::string, ScanIntakeStore::Entry> keptPhotos;
    // Every restored job but the newest, whose result comes with the list.
    std::vector<RestoredJob> laterResults;
    // Relative to the storage root.
    std::vector<std::pair<UUID, std::string>> storedImages;
};

namespace {

constexpr std::int64_t desktopScanIntakeRestoreLimit = 10'000;

const AppLogger& desktopScanIntakeLogger()
{
    static const AppLogger log(AppLogCategory::ui);
    return log;
}
// Results rebuilt per main-thread pass after a restore, and stored pictures per preview task.
constexpr std::size_t desktopScanIntakeResultBatch = 500;
constexpr std::size_t desktopScanIntakePreviewBatch = 32;

// The refusal names the files it speaks of, the first few of a long drop.
std::string desktopScanIntakeRefusal(const std::vector<std::filesystem::path>& refused)
{
    constexpr std::size_t namedAtMost = 3;
    std::string names;
    for (std::size_t index = 0; index < std::min(refused.size(), namedAtMost); ++index) {
        names += (index == 0 ? "" : ", ") + refused[index].filename().string();
    }
    if (refused.size() > namedAtMost) {
        names += L10n::resolved("desktop.and_n_more", " and %lld more",
                                {static_cast<std::int64_t>(refused.size() - namedAtMost)});
    }
    return L10n::text("desktop.invalid_file_type") + " " +
           L10n::resolved("desktop.not_added_named", "Not added: %@.", {names});
}

// As the job showed before the restart: a recognition result by the rule a new one follows (only a strong automatic
// match is recognized, whatever its number of candidates), else by the row's state. A draft of old that names no
// category, and a row still waiting for its catalog lookup, keep the state's reading.
DesktopScanJob::Status desktopScanIntakeRestoredStatus(const ScanQueueItem& item)
{
    using Status = DesktopScanJob::Status;
    switch (item.displayState) {
    case ScanQueueDisplayState::processing:
        return Status::processing;
    case ScanQueueDisplayState::failed:
        return Status::failed;
    case ScanQueueDisplayState::readyToAdd:
        return Status::recognized;
    case ScanQueueDisplayState::matchFound:
    case ScanQueueDisplayState::multipleMatches:
    case ScanQueueDisplayState::needsReview:
    case ScanQueueDisplayState::noMatch:
        break;
    }
    if (item.classification && item.matchCategory &&
        item.record.recognitionStatus != RecognitionStatus::pendingEnrichment) {
        return desktopScanJobStatus(*item.classification, *item.matchCategory);
    }
    switch (item.displayState) {
    case ScanQueueDisplayState::matchFound:
        return Status::recognized;
    case ScanQueueDisplayState::multipleMatches:
    case ScanQueueDisplayState::needsReview:
        return Status::review;
    default:
        break;
    }
    return Status::unidentified;
}

Timestamp desktopScanIntakeTime(std::filesystem::file_time_type stored)
{
    return std::chrono::time_point_cast<Timestamp::duration>(std::chrono::file_clock::to_sys(stored));
}

// A kept photo never recognised, queued again at the time it was first taken in.
DesktopScanJob desktopScanIntakeResumedJob(const ScanIntakeStore::Entry& entry)
{
    DesktopScanJob queued;
    queued.id = entry.jobID;
    queued.url = entry.photo;
    queued.imageData = DesktopScanQueueImageRetention::rowPayload(true, {}, {});
    queued.takenInAt = desktopScanIntakeTime(entry.storedAt);
    return queued;
}

// The photo a failed scan kept, as stored; none when it is not there.
std::optional<std::vector<std::uint8_t>> desktopScanIntakeStoredPhoto(const ImageCacheManager& imageCache,
                                                                      const ScanID& scanID)
{
    const auto relativePath = ScanPersistenceService::scanFileRelativePath(scanID, "original.jpg");
    const auto file = relativePath ? StoragePath::resolve(imageCache.rootURL(), *relativePath) : std::nullopt;
    const auto contents = file ? readFileContents(*file) : std::nullopt;
    if (!contents) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(contents->begin(), contents->end());
}

// A stored scan as a job, without its result yet. Filled where it lies: a job is kilobytes, 10,000 are restored.
void desktopScanIntakeFillRestoredJob(DesktopScanJob& job, ScanQueueItem&& item, const ImageCacheManager* imageCache)
{
    job.id = UUID::fromString(item.record.id.rawValue()).value_or(UUID::random());
    job.url = std::filesystem::path(item.record.id.rawValue());
    job.status = desktopScanIntakeRestoredStatus(item);
    if (item.displayState == ScanQueueDisplayState::failed) {
        // Said again as it was said when it failed, never as the row's technical notes.
        job.errorMessage = desktopScanRestoredFailureText(
            item.record.notes, imageCache ? desktopScanIntakeStoredPhoto(*imageCache, item.record.id) : std::nullopt);
    }
    job.scanRecord = std::move(item.record);
}

} // namespace

DesktopScanPhotoIntake::DesktopScanPhotoIntake(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review,
                                               DesktopScanProcessingLoop& loop, Services services, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_review(review)
    , m_loop(loop)
    , m_services(std::move(services))
    , m_keeper(std::make_unique<DesktopScanPhotoKeeper>(
          m_services.intake,
          [this](std::vector<DesktopScanPhotoKeeper::Kept> kept) { listKeptPhotos(std::move(kept)); }))
{
    connect(m_keeper.get(), &DesktopScanPhotoKeeper::pendingCountChanged, this, [this] {
        Q_EMIT photosBeingKeptChanged();
        // The last of a drop is on the list: its newest photo is recognised first, as it stands first.
        if (m_keeper->pendingCount() == 0) {
            m_loop.schedule();
        }
    });
}

DesktopScanPhotoIntake::~DesktopScanPhotoIntake() = default;

std::int64_t DesktopScanPhotoIntake::photosBeingKept() const
{
    return m_keeper->pendingCount();
}

void DesktopScanPhotoIntake::dropPhotosBeingKept()
{
    m_keeper->dropPending();
}

void DesktopScanPhotoIntake::setDropTargeted(bool targeted)
{
    assignProperty(this, m_dropTargeted, targeted, &DesktopScanPhotoIntake::dropTargetedChanged);
}

void DesktopScanPhotoIntake::setInvalidDropMessage(std::optional<std::string> message)
{
    assignProperty(this, m_invalidDropMessage, std::move(message), &DesktopScanPhotoIntake::invalidDropMessageChanged);
}

void DesktopScanPhotoIntake::setResumedMessage(std::optional<std::string> message)
{
    assignProperty(this, m_resumedMessage, std::move(message), &DesktopScanPhotoIntake::resumedMessageChanged);
}

void DesktopScanPhotoIntake::enqueue(const std::vector<std::filesystem::path>& urls)
{
    const auto partition = DesktopImageDrop::partition(urls);
    setInvalidDropMessage(partition.rejected.empty() ? std::nullopt
                                                     : std::optional(desktopScanIntakeRefusal(partition.rejected)));
    // Copying and flushing hundreds of photos would hold the window: each is listed once its thread has kept it.
    std::vector<DesktopScanPhotoKeeper::Photo> photos;
    photos.reserve(partition.accepted.size());
    for (const auto& url : partition.accepted) {
        photos.push_back({UUID::random(), url});
    }
    m_keeper->keep(std::move(photos));
    m_loop.schedule();
}

void DesktopScanPhotoIntake::listKeptPhotos(std::vector<DesktopScanPhotoKeeper::Kept> kept)
{
    auto& jobs = m_queue.edited();
    jobs.reserve(jobs.size() + kept.size());
    for (auto& photo : kept) {
        ScanCaptureTrace::enqueued(photo.id);
        DesktopScanJob queued;
        queued.id = photo.id;
        queued.url = std::move(photo.photo);
        // A file job is read from disk when processed, so it holds no bytes whatever its preview.
        queued.imageData = DesktopScanQueueImageRetention::rowPayload(true, {}, {});
        if (photo.failure) {
            desktopScanIntakeLogger().error("A photo could not be kept for the scan queue: " + *photo.failure);
            queued.errorMessage = L10n::resolved(
                "scanner.photo_not_kept",
                "This photo could not be kept (%@). It is scanned from where it lies: leave the file there until then.",
                {*photo.failure});
        }
        startFilePreview(queued.id, queued.url);
        jobs.insert(jobs.begin(), std::move(queued));
    }
    m_queue.notifyChanged();
    m_review.focusNewestActive();
}

UUID DesktopScanPhotoIntake::enqueue(const Bytes& data, const std::string& name, const std::optional<UUID>& captureID)
{
    setInvalidDropMessage(std::nullopt);
    const auto id = captureID.value_or(UUID::random());
    if (m_queue.find(id)) {
        ScanCaptureTrace::duplicateEnqueueIgnored(id);
        return id;
    }
    ScanCaptureTrace::enqueued(id);
    DesktopScanJob queued;
    queued.id = id;
    queued.url = std::filesystem::path(name);
    keepTakenInBytes(id, name, data);
    queued.imageData = DesktopScanQueueImageRetention::rowPayload(false, data, {});
    m_queue.pushNewest(std::move(queued));
    // The preview shows the bytes as received, before the re-encoding.
    if (!data.empty()) {
        startDataPreview(id, data);
    }
    m_review.focusNewestActive();
    m_loop.schedule();
    return id;
}

void DesktopScanPhotoIntake::keepTakenInBytes(const UUID& id, const std::string& name, const Bytes& data)
{
    if (!m_services.intake || data.empty()) {
        return;
    }
    try {
        m_services.intake->storeBytes(id, name, data);
    } catch (const std::exception& error) {
        desktopScanIntakeLogger().error("A photo could not be kept for the scan queue: " + std::string(error.what()));
    }
}

void DesktopScanPhotoIntake::settleIntake(ScanPersistenceService& persistence, ScanIntakeStore& intake,
                                          RestoredQueue& restored)
{
    for (auto& entry : intake.entries()) {
        const ScanID scanID(entry.jobID.lowercasedString());
        const auto row = persistence.scanRecord(scanID);
        if (!row) {
            // Begun and without a row: its scan was removed since; never begun: it waited in the queue.
            if (entry.begun) {
                intake.remove(entry.jobID);
            } else {
                restored.unrecognised.push_back(std::move(entry));
            }
            continue;
        }
        // The launch's own recovery may have marked it already, before the page opened.
        const bool cutOff = row->recognitionStatus == RecognitionStatus::processing ||
                            (entry.begun && row->notes == std::optional<std::string>("interrupted:recovered"));
        if (cutOff && !row->collectionItemID) {
            // Cut off mid-recognition: it starts again from its photo, not as a failure.
            persistence.deleteScan(*row);
            intake.markBegun(entry.jobID, false);
            restored.unrecognised.push_back(std::move(entry));
            continue;
        }
        if (row->recognitionStatus == RecognitionStatus::confirmed ||
            row->recognitionStatus == RecognitionStatus::cancelled) {
            intake.remove(entry.jobID);
            continue;
        }
        restored.keptPhotos.emplace(scanID.rawValue(), std::move(entry));
    }
}

void DesktopScanPhotoIntake::resumeIntake(RestoredQueue& restored)
{
    if (restored.resumed.empty()) {
        setResumedMessage(std::nullopt);
        return;
    }
    const auto resumed = static_cast<std::int64_t>(restored.resumed.size());
    for (auto& [id, photo] : restored.resumed) {
        startFilePreview(id, std::move(photo));
    }
    restored.resumed.clear();
    setResumedMessage(L10n::resolved("scanner.resumed_unfinished",
                                     "%lld photos left unfinished last time are being scanned again.", {resumed}));
    m_loop.schedule();
}

QCoro::Task<void> DesktopScanPhotoIntake::loadPersistedQueue()
{
    const QPointer<DesktopScanPhotoIntake> self(this);
    const auto persistence = m_services.persistence;
    auto settling = onWorker([persistence, intake = m_services.intake] {
        auto settled = std::make_shared<RestoredQueue>();
        if (intake) {
            try {
                settleIntake(*persistence, *intake, *settled);
            } catch (...) {
                // Kept photos stay where they are for the next launch.
            }
        }
        return settled;
    });
    const auto settled = co_await std::move(settling);
    if (!self) {
        co_return;
    }
    auto recovering = onWorker([persistence, scans = m_services.scans] {
        recoverScansThenSweepFolders(*persistence, [&scans] { scans->recoverInterruptedImportScans(); });
    });
    co_await std::move(recovering);
    if (!self) {
        co_return;
    }
    // Results travel as shared pointers: a worker's value is copied on its way back, and 10,000 rows are large.
    // Each stored row becomes its job as it is read, so the rows are never held twice.
    auto reading = onWorker([persistence, settled, imageCache = m_services.imageCache] {
        auto queue = std::make_shared<RestoredQueue>();
        queue->unrecognised = std::move(settled->unrecognised);
        queue->keptPhotos = std::move(settled->keptPhotos);
        try {
            readRestoredJobs(*persistence, imageCache.get(), *queue);
        } catch (...) {
            queue->jobs.clear();
            queue->storedImages.clear();
        }
        return queue;
    });
    const auto read = co_await std::move(reading);
    if (!self || !m_queue.empty()) {
        co_return;
    }
    auto rebuilding = onWorker([persistence, read] {
        auto& restored = *read;
        // Photos never recognised go back among the scans as they were listed: every job by when it was taken in.
        for (const auto& entry : restored.unrecognised) {
            restored.resumed.emplace_back(entry.jobID, entry.photo);
            restored.jobs.push_back(desktopScanIntakeResumedJob(entry));
        }
        restored.unrecognised.clear();
        DesktopScanActiveQueuePolicy::sortNewestFirst(restored.jobs);
        // The newest job is the one the page opens on; the others' results follow in the background. A failed scan
        // had no result when it failed and gets none: its review says why it failed, as it did then. A photo still
        // to be recognised has none yet.
        const auto rebuilds = [](const DesktopScanJob& job) {
            return job.scanRecord && job.status != DesktopScanJob::Status::failed;
        };
        if (!restored.jobs.empty() && rebuilds(restored.jobs.front())) {
            auto& newest = restored.jobs.front();
            newest.result = persistence->reconstructResult(*newest.scanRecord, false);
        }
        restored.laterResults.reserve(restored.jobs.size());
        for (std::size_t index = 1; index < restored.jobs.size(); ++index) {
            const auto& job = restored.jobs[index];
            if (rebuilds(job)) {
                restored.laterResults.push_back({job.id, job.status});
            }
        }
        return read;
    });
    const auto queue = co_await std::move(rebuilding);
    if (!self) {
        co_return;
    }
    auto& restored = *queue;
    if (m_services.artworkPrefetcher && !restored.jobs.empty() && restored.jobs.front().result) {
        const auto& newest = restored.jobs.front();
        ScanRecognitionOutcome::prefetchCandidateArtwork(*m_services.artworkPrefetcher, *newest.result,
                                                         newest.scanRecord->id);
    }
    // Files and stills taken in while the rows were read are newer than any of them.
    auto& taken = m_queue.edited();
    restored.jobs.insert(restored.jobs.begin(), std::make_move_iterator(taken.begin()),
                         std::make_move_iterator(taken.end()));
    m_queue.assign(std::move(restored.jobs));
    startStoredPreviews(std::move(restored.storedImages));
    resumeIntake(restored);
    m_review.focusNewestActive();
    // Nobody awaits it: the list is usable meanwhile and each batch lands as it is rebuilt.
    detached(rebuildRestoredResults(std::move(restored.laterResults)), "rebuild the restored scans' results");
}

void DesktopScanPhotoIntake::readRestoredJobs(ScanPersistenceService& persistence, const ImageCacheManager* imageCache,
                                              RestoredQueue& restored)
{
    restored.jobs.reserve(static_cast<std::size_t>(desktopScanIntakeRestoreLimit));
    restored.storedImages.reserve(static_cast<std::size_t>(desktopScanIntakeRestoreLimit));
    persistence.forEachPendingQueueItem(desktopScanIntakeRestoreLimit, [&restored, imageCache](ScanQueueItem&& item) {
        const auto relativePath = ScanPersistenceService::scanFileRelativePath(item.record.id, "original.jpg");
        const auto kept = restored.keptPhotos.find(item.record.id.rawValue());
        auto& job = restored.jobs.emplace_back();
        desktopScanIntakeFillRestoredJob(job, std::move(item), imageCache);
        if (kept != restored.keptPhotos.end()) {
            // Listed under the name the user gave the photo, where it was listed.
            job.url = kept->second.photo;
            job.takenInAt = desktopScanIntakeTime(kept->second.storedAt);
        }
        if (relativePath) {
            restored.storedImages.emplace_back(job.id, *relativePath);
        }
    });
    // A short queue keeps no room for the longest.
    if (restored.jobs.size() < restored.jobs.capacity() / 2) {
        restored.jobs.shrink_to_fit();
        restored.storedImages.shrink_to_fit();
    }
}

QCoro::Task<void> DesktopScanPhotoIntake::rebuildRestoredResults(std::vector<RestoredJob> pending)
{
    const QPointer<DesktopScanPhotoIntake> self(this);
    const auto persistence = m_services.persistence;
    for (std::size_t start = 0; start < pending.size(); start += desktopScanIntakeResultBatch) {
        const auto end = std::min(pending.size(), start + desktopScanIntakeResultBatch);
        // Rows are copied as their batch begins, not all at the restore: the list shows sooner, and a job worked on
        // meanwhile is passed over.
        const auto batch =
            std::make_shared<const std::vector<RestoredResult>>(restoredRowsAwaitingResults(pending, start, end));
        if (batch->empty()) {
            continue;
        }
        auto rebuilding = onWorker([persistence, batch] {
            std::vector<std::optional<CardRecognitionResult>> results;
            results.reserve(batch->size());
            for (const auto& restored : *batch) {
                results.push_back(persistence->reconstructResult(restored.record, false));
            }
            return results;
        });
        auto results = co_await std::move(rebuilding);
        if (!self) {
            co_return;
        }
        applyRestoredResults(*batch, std::move(results));
    }
    if (self) {
        Q_EMIT restoredResultsRebuilt();
    }
}

std::unordered_map<UUID, DesktopScanJob*> DesktopScanPhotoIntake::restoredJobsByID()
{
    std::unordered_map<UUID, DesktopScanJob*> jobsByID;
    jobsByID.reserve(m_queue.size());
    for (auto& candidate : m_queue.edited()) {
        jobsByID.try_emplace(candidate.id, &candidate);
    }
    return jobsByID;
}

std::vector<DesktopScanPhotoIntake::RestoredResult>
DesktopScanPhotoIntake::restoredRowsAwaitingResults(const std::vector<RestoredJob>& pending, std::size_t start,
                                                    std::size_t end)
{
    const auto jobsByID = restoredJobsByID();
    std::vector<RestoredResult> rows;
    rows.reserve(end - start);
    for (auto index = start; index < end; ++index) {
        const auto& expected = pending[index];
        const auto found = jobsByID.find(expected.id);
        // A job worked on since the restore has a newer result, or none for a reason of its own.
        if (found == jobsByID.end() || found->second->result || found->second->status != expected.status ||
            !found->second->scanRecord) {
            continue;
        }
        rows.push_back({expected.id, *found->second->scanRecord, expected.status});
    }
    return rows;
}

void DesktopScanPhotoIntake::applyRestoredResults(const std::vector<RestoredResult>& restored,
                                                  std::vector<std::optional<CardRecognitionResult>> results)
{
    const auto jobsByID = restoredJobsByID();
    bool changed = false;
    bool selectedChanged = false;
    for (std::size_t index = 0; index < results.size(); ++index) {
        const auto& expected = restored[index];
        const auto found = jobsByID.find(expected.id);
        // The job may have been worked on while its result was rebuilt.
        if (!results[index] || found == jobsByID.end() || found->second->result ||
            found->second->status != expected.status || !found->second->scanRecord ||
            found->second->scanRecord->id != expected.record.id) {
            continue;
        }
        found->second->result = std::move(results[index]);
        changed = true;
        selectedChanged = selectedChanged || m_review.selectedID() == expected.id;
        if (m_services.artworkPrefetcher) {
            ScanRecognitionOutcome::prefetchCandidateArtwork(*m_services.artworkPrefetcher, *found->second->result,
                                                             expected.record.id);
        }
    }
    if (changed) {
        m_queue.notifyChanged();
    }
    if (selectedChanged) {
        m_review.syncCatalogSearch(m_review.selectedID());
    }
}

void DesktopScanPhotoIntake::startStoredPreviews(std::vector<std::pair<UUID, std::string>> relativePaths)
{
    if (!m_previewWorkers) {
        m_previewWorkers = std::make_shared<PreviewWorkers>();
    }
    for (std::size_t start = 0; start < relativePaths.size(); start += desktopScanIntakePreviewBatch) {
        std::vector<std::pair<UUID, std::string>> batch(
            std::make_move_iterator(relativePaths.begin() + static_cast<std::ptrdiff_t>(start)),
            std::make_move_iterator(
                relativePaths.begin() +
                static_cast<std::ptrdiff_t>(std::min(relativePaths.size(), start + desktopScanIntakePreviewBatch))));
        runOnThreadPoolThen(
            &m_previewWorkers->pool, this,
            [root = m_services.imageCache->rootURL(), batch = std::move(batch)] {
                std::vector<std::pair<UUID, Bytes>> previews;
                for (const auto& [id, relativePath] : batch) {
                    // A scan folder that links out of the storage root shows no picture.
                    const auto file = StoragePath::resolve(root, relativePath);
                    auto preview =
                        file ? ScanReviewImageLoader::jpegOfFile(*file, ScanReviewImageLoader::queuePreviewMaxPixel)
                             : std::nullopt;
                    if (preview) {
                        previews.emplace_back(id, std::move(*preview));
                    }
                }
                return previews;
            },
            [this](std::vector<std::pair<UUID, Bytes>> previews) {
                for (auto& [id, preview] : previews) {
                    receivePreview(id, std::move(preview));
                }
            });
    }
}

void DesktopScanPhotoIntake::startFilePreview(const UUID& id, std::filesystem::path file)
{
    if (!m_previewWorkers) {
        m_previewWorkers = std::make_shared<PreviewWorkers>();
    }
    runOnThreadPoolThen(
        &m_previewWorkers->pool, this,
        [file = std::move(file)] {
            return ScanReviewImageLoader::jpegOfFile(file, ScanReviewImageLoader::queuePreviewMaxPixel);
        },
        [this, id](std::optional<Bytes> preview) {
            if (preview) {
                receivePreview(id, std::move(*preview));
            }
        });
}

void DesktopScanPhotoIntake::startDataPreview(const UUID& id, Bytes data)
{
    if (!m_previewWorkers) {
        m_previewWorkers = std::make_shared<PreviewWorkers>();
    }
    runOnThreadPoolThen(
        &m_previewWorkers->pool, this,
        [data = std::move(data)] {
            return ScanReviewImageLoader::jpeg(data, ScanReviewImageLoader::queuePreviewMaxPixel);
        },
        [this, id](std::optional<Bytes> preview) {
            if (preview) {
                receivePreview(id, std::move(*preview));
            }
        });
}

void DesktopScanPhotoIntake::receivePreview(const UUID& id, Bytes preview)
{
    m_arrivedPreviews.emplace_back(id, std::move(preview));
    if (m_previewPassPosted) {
        return;
    }
    m_previewPassPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { applyArrivedPreviews(); }, Qt::QueuedConnection);
}

void DesktopScanPhotoIntake::applyArrivedPreviews()
{
    m_previewPassPosted = false;
    bool changed = false;
    for (auto& [id, preview] : std::exchange(m_arrivedPreviews, {})) {
        // A preview the job got meanwhile (from its recognition or a new image) is newer than this one.
        auto* target = m_queue.find(id);
        if (target && target->previewJPEG.empty()) {
            target->previewJPEG = std::move(preview);
            changed = true;
        }
    }
    if (changed) {
        m_queue.notifyChanged();
    }
}

} // namespace tessavane
