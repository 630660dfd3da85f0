/*
 * Sends a job down one of two paths, chosen by whether its scan row holds a decodable draft.
 * Without one the job is queued and the processing loop scheduled. With one, a coroutine gathers
 * the stored images and text, runs the enrichment stage, shows the result on the job and in the
 * review, then completes the scan row on a worker. The queue may change at every suspension, so
 * the coroutine carries copies and an identifier and looks the job up again after resuming.
 */
#include "features/scanner/desktop_scan_job_retry.h"

#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/desktop_scan_processing_loop.h"
#include "features/scanner/desktop_scan_review_flow.h"
#include "features/scanner/scan_recognition_stage.h"
#include "foundation/json/json_coding.h"
#include "models/recognition/persisted_scan_draft.h"
#include "models/recognition/scan_pipeline_error.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_image_store.h"
#include "services/recognition/engine/card_recognition_service.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_pipeline_timeout.h"
#include "services/scanning/scan_recognition_outcome.h"
#include "services/scanning/scan_recognition_source_resolver.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>
#include <QTimer>

namespace tessavane {
namespace {

// Decoded once by `retry` to choose the path and again when the coroutine starts, as the job may
// have changed in between.
std::optional<PersistedScanDraft> retryStoredDraft(const DesktopScanJob& job)
{
    if (!job.scanRecord || !job.scanRecord->parsedMetadataJSON) {
        return std::nullopt;
    }
    return PersistedScanDraft::decode(*job.scanRecord->parsedMetadataJSON);
}

// The file as it is, valid image or not; none when it cannot be read.
std::optional<DesktopScanJob::Bytes> retryReadScanFile(const ImageCacheManager& imageCache, const ScanID& scanID,
                                                       const char* name)
{
    const auto path = ScanPersistenceService::scanFileRelativePath(scanID, name);
    return path ? LocalImageStore(imageCache.rootURL()).readLocal(*path) : std::nullopt;
}

// The scan's resolved stored image when it is valid, else its original file read as it is, else the job's own bytes.
DesktopScanJob::Bytes retryOriginalBytes(ImageCacheManager& imageCache, const ScanHistoryRecord& row,
                                         const DesktopScanJob::Bytes& inMemory)
{
    if (auto source = ScanRecognitionSourceResolver::readSource(row, imageCache)) {
        return std::move(source->data);
    }
    if (auto bytes = retryReadScanFile(imageCache, row.id, "original.jpg")) {
        return std::move(*bytes);
    }
    return inMemory;
}

RecognizedCardImage retryImages(DesktopScanJob::Bytes original, DesktopScanJob::Bytes normalized)
{
    RecognizedCardImage images;
    // The size comes from the normalized image, not the original; when it cannot be read, width
    // and height keep their defaults.
    if (const auto size = ImageCacheManager::dimensions(normalized)) {
        images.width = size->first;
        images.height = size->second;
    }
    images.originalData = std::move(original);
    // Copied before the next line moves the bytes away; in the other order the text image would be
    // empty.
    images.ocrData = normalized;
    images.normalizedData = std::move(normalized);
    images.didDetectQuad = true;
    return images;
}

// The row's stored text result; without one, the draft's raw text at a middling confidence.
OCRCardResult retryOCR(const ScanHistoryRecord& row, const PersistedScanDraft& draft)
{
    if (row.ocrJSON) {
        // Stored text that fails to parse counts as absent and falls through to the draft's raw
        // text.
        try {
            return JSONCoding::parse(*row.ocrJSON).get<OCRCardResult>();
        } catch (const std::exception&) {
        }
    }
    return {.combinedText = draft.scanned.rawText, .averageConfidence = 0.5};
}

bool retryIsTimeout(const std::exception_ptr& error)
{
    // An exception pointer can only be examined by throwing it again, so `error` must not be null.
    // Anything other than a pipeline error of the timed-out kind gives false.
    try {
        std::rethrow_exception(error);
    } catch (const ScanPipelineError& failure) {
        return failure.kind() == ScanPipelineError::Kind::timedOut;
    } catch (...) {
    }
    return false;
}

} // namespace

DesktopScanJobRetry::DesktopScanJobRetry(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review,
                                         DesktopScanProcessingLoop& loop, Services services, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_review(review)
    , m_loop(loop)
    , m_services(std::move(services))
{
}

DesktopScanJobRetry::~DesktopScanJobRetry() = default;

void DesktopScanJobRetry::setEnrichmentTask(std::shared_ptr<DesktopScanTask> task)
{
    assignProperty(this, m_enrichmentTask, std::move(task), &DesktopScanJobRetry::enrichmentTaskChanged);
}

void DesktopScanJobRetry::retry(const UUID& id)
{
    const auto* found = m_queue.find(id);
    if (!found) {
        return;
    }
    if (retryStoredDraft(*found)) {
        startEnrichmentRetry(id);
        return;
    }
    // Two updates mean two reports: listeners first see the job queued with its old message, then
    // with the message cleared.
    m_queue.update(id, [](DesktopScanJob& retried) { retried.status = DesktopScanJob::Status::queued; });
    m_queue.update(id, [](DesktopScanJob& retried) { retried.errorMessage.reset(); });
    m_loop.schedule();
}

std::shared_ptr<DesktopScanTask> DesktopScanJobRetry::replaceEnrichmentTask()
{
    // Cancelling only signals the old task. Its coroutine holds its own share of the task and
    // winds up by itself, putting its job back.
    if (m_enrichmentTask) {
        m_enrichmentTask->cancellation.cancel();
    }
    auto task = std::make_shared<DesktopScanTask>();
    setEnrichmentTask(task);
    return task;
}

void DesktopScanJobRetry::startEnrichmentRetry(const UUID& id)
{
    auto task = replaceEnrichmentTask();
    // Posted with the retry as context: a retry gone before it runs runs nothing.
    QTimer::singleShot(0, this, [this, id, task] {
        // Two retries before the event loop turns cancel the first task before its timer fires, so
        // only the second starts and the first leaves its job untouched.
        if (!task->cancellation.isCancelled()) {
            detached(retryEnrichment(id, task), "retry a scan's enrichment");
        }
    });
}

// The task made here is not put in the enrichment slot, so `replaceEnrichmentTask` does not reach
// it.
QCoro::Task<void> DesktopScanJobRetry::retryEnrichment(UUID id)
{
    // The page's own retry: nothing cancels it.
    auto retrying = retryEnrichment(id, std::make_shared<DesktopScanTask>());
    co_await std::move(retrying);
}

QCoro::Task<void> DesktopScanJobRetry::retryEnrichment(UUID id, std::shared_ptr<DesktopScanTask> task)
{
    const auto* found = m_queue.find(id);
    if (!found) {
        co_return;
    }
    const auto draft = retryStoredDraft(*found);
    // Gives null both for no service and for one without the extracting interface; the job is then
    // left as it was.
    auto* engine = dynamic_cast<ScanMetadataExtracting*>(m_services.recognition.get());
    if (!draft || !engine) {
        co_return;
    }
    // Copied before the first suspension, because `found` points into the queue's vector. A draft
    // was decoded from `scanRecord`, so it is set here.
    const auto row = *found->scanRecord;
    const auto formerStatus = found->status;
    const auto formerResult = found->result;
    // Becomes null when this object is destroyed. Test it after each suspension before touching a
    // member.
    const QPointer<DesktopScanJobRetry> self(this);

    try {
        auto releasing = onWorker([persistence = m_services.persistence, row] {
            return persistence->releaseCommittedFiles(row, ScanCommitDisposition::retry);
        });
        co_await std::move(releasing);
    } catch (...) {
        // The derived images are made again by the completion below.
    }
    // `self` comes first, since `m_queue` is itself reached through this object.
    if (!self || !m_queue.find(id)) {
        co_return;
    }
    auto& imageCache = *m_services.persistence->imageCache();
    auto original = retryOriginalBytes(imageCache, row, m_queue.find(id)->imageData);
    // Both fields change in one update, so listeners never see the job processing with its old
    // result.
    m_queue.update(id, [](DesktopScanJob& retried) {
        retried.status = DesktopScanJob::Status::processing;
        retried.result.reset();
    });
    // Without a stored normalized image the original serves as both. `value_or` copies it, which
    // leaves `original` whole for the move below.
    auto normalized = retryReadScanFile(imageCache, row.id, "normalized.jpg").value_or(original);
    const auto images =
        std::make_shared<const RecognizedCardImage>(retryImages(std::move(original), std::move(normalized)));
    const auto ocr = std::make_shared<const OCRCardResult>(retryOCR(row, *draft));
    // Uses `this` unguarded, so call it only after `self` has been tested. Without a message, the
    // job's present error text stays.
    const auto restore = [this, id, formerStatus, formerResult](std::optional<std::string> message) {
        m_queue.update(id, [&](DesktopScanJob& retried) {
            retried.status = formerStatus;
            retried.result = formerResult;
            if (message) {
                retried.errorMessage = std::move(message);
            }
        });
    };

    std::optional<CardRecognitionResult> result;
    std::exception_ptr failure;
    try {
        // `engine` is a bare pointer into the recognition service; `keep` shares ownership, so the
        // service lives as long as the lambda, even if this object goes first.
        auto enriching = runScanRecognitionStage<CardRecognitionResult>(
            m_services.timers, "recognition-enrich", task->cancellation,
            [keep = m_services.recognition, engine, images, ocr, extracted = draft->extracted,
             scanned = draft->scanned](const CancellationToken& cancellation) {
                return engine->enrichDraft(*images, extracted, scanned, *ocr, ImageQualityReport{}, cancellation);
            });
        result = co_await std::move(enriching);
    } catch (...) {
        // Kept for later because a handler cannot suspend and the checks below come before any
        // reporting.
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // Stopped or out of time, the job goes back to what it showed; a failed lookup stays retryable.
        if (retryIsTimeout(failure)) {
            // Timeout is tested ahead of cancellation, so a run that is both still shows its
            // message.
            restore(desktopScanErrorText(failure));
        } else if (task->cancellation.isCancelled() || ScanRecognitionOutcome::isCancellation(failure)) {
            restore(std::nullopt);
        } else {
            m_queue.update(id, [&](DesktopScanJob& retried) {
                retried.status = DesktopScanJob::Status::pendingEnrichment;
                retried.errorMessage = desktopScanErrorText(failure);
            });
        }
        co_return;
    }

    // A job removed meanwhile took its stored scan with it: nothing is written back.
    if (!m_queue.find(id)) {
        co_return;
    }
    m_queue.update(id, [&result](DesktopScanJob& retried) {
        // The job gets a copy without image bytes; `*result` stays complete for the artwork, the
        // review and storage below.
        retried.result = ScanRecognitionOutcome::withoutImageBytes(*result);
        retried.imageData.clear();
    });
    if (m_services.artworkPrefetcher) {
        ScanRecognitionOutcome::prefetchCandidateArtwork(*m_services.artworkPrefetcher, *result, row.id);
    }
    m_review.followResult(id, *result);
    // The last look at the token: a cancellation seen here stops before the scan is completed in
    // storage, while one that comes later no longer has an effect.
    if (task->cancellation.isCancelled()) {
        restore(std::nullopt);
        co_return;
    }

    // Read now, because `*result` is moved from below and the job's status is derived from these
    // afterwards.
    const auto outcome = result->classificationOutcome;
    const auto category = result->matchCategory;
    try {
        const auto full = std::make_shared<const CardRecognitionResult>(std::move(*result));
        auto completing = onWorker([persistence = m_services.persistence, row, full] {
            // The first candidate counts as the prediction; an empty list gives none.
            const auto predicted =
                full->candidates.empty() ? std::nullopt : std::optional<CardID>(full->candidates.front().cardID);
            const auto completed = persistence->completeScan(
                row, *full, ScanRecognitionOutcome::rowStatus(full->classificationOutcome), predicted, std::nullopt,
                std::nullopt, ScanOriginalWritePolicy::replaceWithProcessed);
            // The status of the completed row, not the recognition outcome, decides which release
            // runs.
            return completed.recognitionStatus == RecognitionStatus::confirmed
                       ? persistence->releaseConfirmedRecognitionFiles(completed)
                       : persistence->releaseCommittedFiles(completed, ScanCommitDisposition::failed);
        });
        const auto completed = co_await std::move(completing);
        if (!self) {
            co_return;
        }
        // The record goes in before the status, so a listener reacting to the new status finds the
        // completed row. If the job was removed meanwhile, both updates do nothing.
        m_queue.update(id, [&completed](DesktopScanJob& retried) { retried.scanRecord = completed; });
        m_queue.update(id, [&](DesktopScanJob& retried) { retried.status = desktopScanJobStatus(outcome, category); });
    } catch (...) {
        // A failed worker call also resumes here after a suspension, so the owner may be gone.
        if (!self) {
            co_return;
        }
        const auto error = std::current_exception();
        // Only status and message change: the new result stays on the job. After a failed worker
        // call the job still has its earlier row, whose draft lets it be retried.
        m_queue.update(id, [&](DesktopScanJob& retried) {
            retried.status = DesktopScanJob::Status::pendingEnrichment;
            retried.errorMessage = desktopScanErrorText(error);
        });
        co_return;
    }
    // Comes last, once the job carries its completed row and final status.
    auto reloading = m_review.reloadIfSelected(id);
    co_await std::move(reloading);
}

} // namespace tessavane
