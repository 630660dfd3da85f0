/*
 * Works through the queued jobs one at a time on the event loop, with blocking file and database
 * work sent to a worker. A posted run enters processQueue, which hands the first queued job to
 * processJob; that loads the image, opens a row if the job has none, recognizes and completes. The
 * steps share a ProcessingAttempt holding the image, the row and the queue epoch seen at the
 * start. The AttemptEnd that comes back tells the loop to stop, to yield before the next job or to
 * go on at once. Cancellation is cooperative: the TaskHandle is tested between steps.
 */
#include "domain/services/images/image_cache_manager.h"
#include "domain/services/scanning/scan_persistence_service.h"
#include "domain/services/scanning/scan_recognition_outcome.h"
#include "domain/services/scanning/scan_recognition_source_resolver.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "foundation/files/file_contents.h"
#include "recognition/engine/card_recognition_service.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace tessavane {
namespace {

// An unreadable file and an empty one give the same empty result, which the function below takes
// as a sign to try its next source.
DesktopScanJob::Bytes desktopScanImportReadFile(const std::filesystem::path& path)
{
    const auto contents = readFileContents(path);
    if (!contents) {
        return {};
    }
    return {contents->begin(), contents->end()};
}

// A job's image when it holds none: the scan's stored image, else its stored original, else the job's own file.
DesktopScanJob::Bytes desktopScanImportStoredImage(ImageCacheManager& imageCache,
                                                   const std::optional<ScanHistoryRecord>& row,
                                                   const std::filesystem::path& url)
{
    if (row) {
        if (auto source = ScanRecognitionSourceResolver::readSource(*row, imageCache)) {
            return std::move(source->data);
        }
        if (const auto original = ScanPersistenceService::scanFileRelativePath(row->id, "original.jpg")) {
            if (auto data = desktopScanImportReadFile(imageCache.rootURL() / *original); !data.empty()) {
                return data;
            }
        }
    }
    return desktopScanImportReadFile(url);
}

} // namespace

void DesktopScanImportViewModel::scheduleQueueProcessing()
{
    // The handle marks a run as posted or under way, so a second call adds none. Jobs queued
    // meanwhile are still found, because the loop searches the list again after each job.
    if (m_processingTask) {
        return;
    }
    // Set before the timer is posted, so that two calls in the same turn start one run.
    setProcessingTask(std::make_shared<TaskHandle>());
    // Like a new task, the run starts on a later turn of the event loop, after the caller's changes.
    QTimer::singleShot(0, this, [this] { detached(processQueue(), "process the scan import queue"); });
}

QCoro::Task<void> DesktopScanImportViewModel::processQueue()
{
    if (m_isProcessing) {
        co_return;
    }
    const QPointer<DesktopScanImportViewModel> self(this);
    // The run keeps its own handle and goes on testing that one, even if the member is cleared or
    // replaced during an await.
    auto task = m_processingTask ? m_processingTask : std::make_shared<TaskHandle>();
    setIsProcessing(true);
    setCatalogEmpty(false);
    const auto recognition = m_dependencies.recognition;
    while (true) {
        // The search starts afresh on each pass because jobs can be added, removed or queued again
        // during an await, which would invalidate a kept iterator. processJob sets the status to
        // processing, so the same job is not simply picked again.
        const auto queued = std::ranges::find(m_jobs, DesktopScanJob::Status::queued, &DesktopScanJob::status);
        if (queued == m_jobs.end() || task->isCancelled()) {
            break;
        }
        auto processing = processJob(task, recognition, queued->id);
        const auto end = co_await std::move(processing);
        if (!self) {
            co_return;
        }
        // This leaves the remaining queued jobs as they are; another scheduleQueueProcessing call
        // is needed to take them up.
        if (end == AttemptEnd::endRun) {
            break;
        }
        if (end == AttemptEnd::nextJob) {
            // One turn of the event loop between jobs keeps the page responsive through a long queue.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!self) {
                co_return;
            }
        }
    }
    endProcessingRun(task);
}

void DesktopScanImportViewModel::endProcessingRun(const std::shared_ptr<TaskHandle>& task)
{
    setIsProcessing(false);
    // A newer run may already have put its handle here. Clearing that one would let
    // scheduleQueueProcessing post a further run beside it.
    if (m_processingTask == task) {
        setProcessingTask(nullptr);
    }
}

QCoro::Task<DesktopScanImportViewModel::AttemptEnd>
DesktopScanImportViewModel::processJob(std::shared_ptr<TaskHandle> task,
                                       std::shared_ptr<CardRecognitionService> recognition, UUID jobID)
{
    const QPointer<DesktopScanImportViewModel> self(this);
    // The epoch is noted before the first await, so that openAttemptRow can tell whether the queue
    // moved on while the row was being written.
    ProcessingAttempt attempt{.jobID = jobID, .epoch = m_queueEpoch};
    updateJob(jobID, [](DesktopScanJob& job) { job.status = DesktopScanJob::Status::processing; });
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and both ways of ending below need to await.
    std::exception_ptr failure;
    try {
        auto loading = loadAttemptImage(attempt);
        co_await std::move(loading);
        if (!self) {
            co_return AttemptEnd::endRun;
        }
        // False means that the model is gone or the attempt was dropped; in both cases the run
        // ends without a failure on the job.
        auto opening = openAttemptRow(attempt, *task);
        if (!co_await std::move(opening)) {
            if (!self) {
                co_return AttemptEnd::endRun;
            }
            // The row begun here is already deleted: nothing is left to abandon.
            co_return AttemptEnd::endRun;
        }
        // Thrown rather than returned, so that a cancellation here takes the same path below as
        // one raised during recognition and the new row is abandoned.
        if (task->isCancelled()) {
            throw CancellationError();
        }
        if (!recognition) {
            throw std::runtime_error("Card recognition is not available.");
        }
        std::optional<RecognitionOutput> output;
        // An engine that can extract metadata separately works in two stages, the payload of the
        // first feeding the second; another engine gives its output in one call.
        if (auto engine = std::dynamic_pointer_cast<ScanMetadataExtracting>(recognition)) {
            auto extracting = runExtraction(attempt, *task, engine);
            auto payload = co_await std::move(extracting);
            auto enriching = runEnrichment(*task, engine, std::move(payload), attempt.imageData);
            output = co_await std::move(enriching);
        } else {
            auto recognizing = runSingleStage(*task, recognition, attempt.imageData);
            output = co_await std::move(recognizing);
        }
        if (!self) {
            co_return AttemptEnd::endRun;
        }
        auto completing = completeAttempt(attempt, *task, std::move(*output));
        co_return co_await std::move(completing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return AttemptEnd::endRun;
    }
    // A cancelled handle outweighs the kind of error: a database failure that arrives after the
    // cancellation abandons the capture and does not mark the job as failed.
    if (ScanRecognitionOutcome::isCancellation(failure) || task->isCancelled()) {
        auto abandoning = abandonCancelledCapture(attempt.createdRow, attempt.createdThisAttempt);
        co_await std::move(abandoning);
        co_return AttemptEnd::endRun;
    }
    auto failing = failJob(jobID, failure);
    const bool present = co_await std::move(failing);
    // When the job has already left the queue there is no failure to show, so the loop skips the
    // pause between jobs.
    co_return present ? AttemptEnd::nextJob : AttemptEnd::nextJobAtOnce;
}

QCoro::Task<void> DesktopScanImportViewModel::loadAttemptImage(ProcessingAttempt& attempt)
{
    const auto* held = job(attempt.jobID);
    if (!held) {
        // Empty bytes rather than a null pointer, since later steps dereference the image.
        attempt.imageData = std::make_shared<const Bytes>();
        co_return;
    }
    attempt.row = held->scanRecord;
    // Decided before the first await from the job as it was found: without a row, this attempt has
    // to begin one and may later have to abandon it.
    attempt.createdThisAttempt = !held->scanRecord;
    Bytes data = held->imageData;
    if (data.empty()) {
        const QPointer<DesktopScanImportViewModel> self(this);
        // Row and path are copied into the worker's closure, because the pointer to the job may
        // not survive a change to the list during the read.
        auto reading = onWorker([imageCache = m_dependencies.imageCache, row = held->scanRecord, url = held->url] {
            return desktopScanImportStoredImage(*imageCache, row, url);
        });
        data = co_await std::move(reading);
        // A model gone meanwhile is left alone; the caller ends the run.
        if (!self) {
            co_return;
        }
    }
    attempt.imageData = std::make_shared<const Bytes>(std::move(data));
    // From here on only the loop holds the bytes.
    updateJob(attempt.jobID, [](DesktopScanJob& job) { job.imageData = {}; });
}

QCoro::Task<bool> DesktopScanImportViewModel::openAttemptRow(ProcessingAttempt& attempt, const TaskHandle& task)
{
    // A job that came with a row, such as a repeated attempt, keeps it; no second one is begun.
    if (!attempt.createdThisAttempt) {
        co_return true;
    }
    const QPointer<DesktopScanImportViewModel> self(this);
    auto beginning =
        onWorker([persistence = m_persistence, image = attempt.imageData] { return persistence->beginScan(*image); });
    auto row = co_await std::move(beginning);
    if (!self) {
        co_return false;
    }
    // The queue can be cleared or the run cancelled while beginScan works. If the epoch was 4 at
    // the start and is 5 now, the fresh row belongs to no current attempt and is deleted before
    // the job ever refers to it.
    if (m_queueEpoch != attempt.epoch || task.isCancelled()) {
        try {
            auto deleting = onWorker([persistence = m_persistence, row] { persistence->deleteScan(row); });
            co_await std::move(deleting);
        } catch (...) {
            // The run ends all the same; the launch sweep removes what is left of the folder.
        }
        co_return false;
    }
    // Filled only for a row begun here; processJob hands it to abandonCancelledCapture if the
    // attempt is cancelled later.
    attempt.createdRow = row;
    attempt.row = row;
    updateJob(attempt.jobID, [&row](DesktopScanJob& job) { job.scanRecord = row; });
    co_return true;
}

CardRecognitionResult DesktopScanImportViewModel::lightenedResult(const CardRecognitionResult& result)
{
    return ScanRecognitionOutcome::withoutImageBytes(result);
}

} // namespace tessavane
