/*
 * Takes queued scan jobs one at a time through image loading, row creation, recognition and
 * completion, as a chain of coroutines that hands storage and file work to workers. schedule()
 * installs a task and defers run(), which takes the queue's first queued job to process(); the
 * AttemptEnd that comes back decides whether the loop pauses, goes straight on or stops. An
 * Attempt carries the image and the row from step to step, while the job itself is looked up again
 * by identifier, because it may vanish during a wait. Cancellation travels as an exception to
 * process(), which undoes a row begun by the attempt; other exceptions become the job's failure
 * text. After a wait, a QPointer must show that the loop still exists before its members are used.
 */
#include "features/scanner/desktop_scan_processing_loop.h"

#include "data/database/sqlite_error.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/scan_queue_service.h"
#include "features/scanner/scan_recognition_stage.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_contents.h"
#include "foundation/localization/l10n.h"
#include "models/recognition/persisted_scan_draft.h"
#include "models/recognition/scan_pipeline_error.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/engine/card_recognition_service.h"
#include "services/scanning/scan_capture_trace.h"
#include "services/scanning/scan_intake_store.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_outcome.h"
#include "services/scanning/scan_recognition_source_resolver.h"
#include "services/scanning/scan_review_image_loader.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace tessavane {
namespace {

constexpr double scanProcessingPreviewEdge = 160;

// Contents that cannot be read and an empty file both come back as empty bytes, so callers test
// empty() and have no error to handle.
DesktopScanJob::Bytes scanProcessingReadFile(const std::filesystem::path& path)
{
    const auto contents = readFileContents(path);
    if (!contents) {
        return {};
    }
    return {contents->begin(), contents->end()};
}

// A job's image when it holds none: the scan's stored image, else its stored original, else the job's own file.
DesktopScanJob::Bytes scanProcessingStoredImage(ImageCacheManager& imageCache,
                                                const std::optional<ScanHistoryRecord>& row,
                                                const std::filesystem::path& url)
{
    if (row) {
        if (auto source = ScanRecognitionSourceResolver::readSource(*row, imageCache)) {
            return std::move(source->data);
        }
        // Having no path for the original and reading nothing from it count the same: both fall
        // through to the job's own file.
        if (const auto original = ScanPersistenceService::scanFileRelativePath(row->id, "original.jpg")) {
            if (auto data = scanProcessingReadFile(imageCache.rootURL() / *original); !data.empty()) {
                return data;
            }
        }
    }
    // The result can still be empty. loadImage() passes that on as the attempt's image and does
    // not fail over it.
    return scanProcessingReadFile(url);
}

// The queue row's thumbnail of the job's image; empty when none can be made.
DesktopScanJob::Bytes scanProcessingPreview(const DesktopScanJob::Bytes& imageData)
{
    auto preview = ScanReviewImageLoader::jpeg(imageData, scanProcessingPreviewEdge);
    // Empty stands for no preview; applyRecognition() then leaves the one the job already has.
    return preview ? std::move(*preview) : DesktopScanJob::Bytes{};
}

// The row's notes take the technical description: a database error's diagnostic lines, else the error's text.
std::string scanProcessingFailureDescription(const std::exception_ptr& error)
{
    // Rethrowing gives access to the type inside the pointer. It needs a non-null pointer, which
    // holds here because process() passes on what it caught.
    try {
        std::rethrow_exception(error);
    } catch (const SQLiteError& failure) {
        return failure.diagnosticDescription();
    } catch (...) {
        return describeError(error);
    }
}

// The recognition refused the picture: no card in it, or (the extraction's word for it) no picture at all.
bool scanProcessingImageRefused(const std::exception_ptr& error)
{
    // Other kinds of these two errors give false, so a time-out on a good picture, for example,
    // keeps its own text.
    try {
        std::rethrow_exception(error);
    } catch (const AppError& failure) {
        return failure.kind() == AppError::Kind::unrecognizedCard;
    } catch (const ScanPipelineError& failure) {
        return failure.kind() == ScanPipelineError::Kind::imageInvalid;
    } catch (...) {
        return false;
    }
}

// The smallest decode that tells a picture whose header reads well from one that holds a picture.
constexpr double refusalCheckPixel = 64;

// Why a picture the recognition refused could not be used: no usable picture, or no card in it.
std::string scanProcessingRefusalText(const DesktopScanJob::Bytes& image)
{
    // The picture is checked first: one that is cut short is called unreadable even when the
    // recognition reported no card, and only a picture that passes the checks is said to hold
    // none.
    return desktopScanUnusablePictureText(image).value_or(L10n::text("scanner.no_card_found"));
}

// The JSON must decode, not merely be present: a row whose metadata cannot be decoded counts as
// having no draft, and fail() then marks its job failed instead of pendingEnrichment.
bool scanProcessingHasDraft(const std::optional<ScanHistoryRecord>& row)
{
    return row && row->parsedMetadataJSON && PersistedScanDraft::decode(*row->parsedMetadataJSON).has_value();
}

} // namespace

DesktopScanJob::Status desktopScanJobStatus(ScanClassificationOutcome outcome, RecognitionMatchCategory category)
{
    using Status = DesktopScanJob::Status;
    // There is no default label, so a compiler that warns about switches can point out a new
    // outcome. The outcomes that break end as unidentified.
    switch (outcome) {
    case ScanClassificationOutcome::autoMatch:
        return category == RecognitionMatchCategory::strong ? Status::recognized : Status::review;
    case ScanClassificationOutcome::needsReview:
        return Status::review;
    case ScanClassificationOutcome::pendingEnrichment:
        return Status::pendingEnrichment;
    case ScanClassificationOutcome::catalogUnavailable:
    case ScanClassificationOutcome::noTextRead:
    case ScanClassificationOutcome::noMatch:
        break;
    }
    return Status::unidentified;
}

std::optional<std::string> desktopScanUnusablePictureText(std::span<const std::uint8_t> image)
{
    // The checks run from cheap to dear: the size first, then the pixel count, and a decode last.
    // Empty input never reaches the codec.
    const auto size = image.empty() ? std::nullopt : PlatformImageCodec::pixelSize(image);
    if (!size || size->width <= 0 || size->height <= 0) {
        return L10n::text("scanner.image_unreadable");
    }
    // Widened before multiplying: 50000 × 50000 is 2,500,000,000, which does not fit a signed
    // 32-bit integer. A picture of exactly the maximum still passes.
    const auto pixels = std::int64_t{size->width} * size->height;
    if (pixels > PlatformImageCodec::maximumDecodePixels) {
        return L10n::resolved(
            "scanner.image_too_large",
            "This picture is too large to open (%lld × %lld pixels). Save a smaller copy and scan it.",
            {std::int64_t{size->width}, std::int64_t{size->height}});
    }
    // A readable header does not prove that the data behind it is whole, so a small decode is
    // tried. It must follow the size check, so that an oversized picture is never decoded here.
    if (!PlatformImageCodec::thumbnail(image, refusalCheckPixel)) {
        return L10n::text("scanner.image_unreadable");
    }
    return std::nullopt;
}

std::string desktopScanRestoredFailureText(const std::optional<std::string>& notes,
                                           const std::optional<std::vector<std::uint8_t>>& storedPhoto)
{
    // Without a stored photo the notes alone decide. A photo that is present but empty is reported
    // as unreadable.
    if (storedPhoto) {
        if (auto unusable = desktopScanUnusablePictureText(*storedPhoto)) {
            return std::move(*unusable);
        }
    }
    // "failed:" stage ":" description: the description is what the failure said.
    std::string description = notes.value_or("");
    // Removes at most two parts, so colons in the description itself survive: "failed:scan:Error:
    // no card" becomes "scan:Error: no card", then "Error: no card". With fewer colons the loop
    // stops early and keeps what is left.
    for (int part = 0; part < 2; ++part) {
        const auto colon = description.find(':');
        if (colon == std::string::npos) {
            break;
        }
        description.erase(0, colon + 1);
    }
    // A time-out's description names its stage last: the words before it tell one whatever the stage.
    auto timedOut = ScanPipelineError::timedOut("").errorDescription();
    // Drops the last character of the text made for an empty stage name, leaving a prefix that can
    // match whichever stage name follows. pop_back() needs the text to be non-empty.
    timedOut.pop_back();
    if (description.starts_with(timedOut)) {
        return L10n::text("scanner.recognition_timeout");
    }
    // Missing notes, and notes that end right after the stage, such as "failed:scan:", both leave
    // an empty description and get the general text.
    return description.empty() ? L10n::text("scanner.unidentified") : description;
}

// A database error is shown here in general words, while scanProcessingFailureDescription() puts
// its diagnostic lines in the row's notes. The time-out text is the same one
// desktopScanRestoredFailureText() gives, so such a job reads alike after a restart.
std::string desktopScanErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ScanPipelineError& failure) {
        if (failure.kind() == ScanPipelineError::Kind::timedOut) {
            return L10n::text("scanner.recognition_timeout");
        }
        return failure.errorDescription();
    } catch (const SQLiteError&) {
        return L10n::text("scanner.catalog_match_failed");
    } catch (...) {
        return describeError(error);
    }
}

// The queue and the host are kept as references and must outlive the loop; the services are shared
// and stay alive with it.
DesktopScanProcessingLoop::DesktopScanProcessingLoop(DesktopScanJobQueue& queue, Services services,
                                                     DesktopScanProcessingHost& host, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_services(std::move(services))
    , m_host(host)
{
}

void DesktopScanProcessingLoop::setIsProcessing(bool processing)
{
    assignProperty(this, m_isProcessing, processing, &DesktopScanProcessingLoop::isProcessingChanged);
}

void DesktopScanProcessingLoop::setTask(std::shared_ptr<DesktopScanTask> task)
{
    assignProperty(this, m_task, std::move(task), &DesktopScanProcessingLoop::taskChanged);
}

void DesktopScanProcessingLoop::schedule()
{
    // The task is set from this call until endRun(), which includes the gap before the run starts,
    // so a second call in that gap starts nothing.
    if (m_task) {
        return;
    }
    // Set before the timer, so the run can be cancelled before it has begun: run() then sees the
    // cancelled task and leaves without taking a job.
    setTask(std::make_shared<DesktopScanTask>());
    // Like a new task, the run starts on a later turn of the event loop, after the caller's changes.
    QTimer::singleShot(0, this, [this] { detached(run(), "process the scan import queue"); });
}

QCoro::Task<void> DesktopScanProcessingLoop::run()
{
    if (m_isProcessing) {
        co_return;
    }
    const QPointer<DesktopScanProcessingLoop> self(this);
    // The run keeps its own reference, so the task stays valid through its waits and endRun() can
    // tell whether it is still the current one.
    auto task = m_task ? m_task : std::make_shared<DesktopScanTask>();
    setIsProcessing(true);
    m_host.processingRunBegan();
    const auto recognition = m_services.recognition;
    while (true) {
        // The queue is asked again on each turn, so jobs added during the run are taken too. The
        // pointer is not used past the call to process(), which gets its own copy of the
        // identifier.
        const auto* queued = m_queue.firstQueued();
        if (!queued || task->isCancelled()) {
            break;
        }
        auto processing = process(task, recognition, queued->id);
        const auto end = co_await std::move(processing);
        // With the loop destroyed there is no state left to reset, so even endRun() is skipped.
        if (!self) {
            co_return;
        }
        // Jobs still queued stay queued until schedule() is called again.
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
    endRun(task);
}

void DesktopScanProcessingLoop::endRun(const std::shared_ptr<DesktopScanTask>& task)
{
    // The task is cleared last: until then schedule() returns early, and from then on a new run
    // can be started.
    setIsProcessing(false);
    if (m_task == task) {
        setTask(nullptr);
    }
}

QCoro::Task<DesktopScanProcessingLoop::AttemptEnd>
DesktopScanProcessingLoop::process(std::shared_ptr<DesktopScanTask> task,
                                   std::shared_ptr<CardRecognitionService> recognition, UUID jobID)
{
    const QPointer<DesktopScanProcessingLoop> self(this);
    // The epoch is noted before the first wait, so openRow() can tell whether the queue was reset
    // while the image was loading or the row was being begun.
    Attempt attempt{.jobID = jobID, .epoch = m_queue.epoch()};
    // The job leaves the queued status before any wait, so the run does not pick the same job
    // again on its next turn.
    m_queue.update(jobID, [](DesktopScanJob& job) { job.status = DesktopScanJob::Status::processing; });
    std::exception_ptr failure;
    try {
        auto loading = loadImage(attempt);
        co_await std::move(loading);
        if (!self) {
            co_return AttemptEnd::endRun;
        }
        auto opening = openRow(attempt, *task);
        if (!co_await std::move(opening)) {
            // The row begun here is already deleted: nothing is left to abandon.
            co_return AttemptEnd::endRun;
        }
        // Needed for a job that came with a row: openRow() lets it through without looking at the
        // task, so a cancel during loading is noticed here.
        if (task->isCancelled()) {
            throw CancellationError();
        }
        // Checked only after the row is open, so that fail() has a row to mark as well as a job.
        if (!recognition) {
            throw std::runtime_error("Card recognition is not available.");
        }
        ScanCaptureTrace::recognitionStarted(jobID);
        std::optional<Output> output;
        // An engine that can extract separately gets two stages. The extraction is saved between
        // them, so a failed enrichment can leave the job at pendingEnrichment with its draft
        // instead of at failed.
        if (auto engine = std::dynamic_pointer_cast<ScanMetadataExtracting>(recognition)) {
            auto extracting = extract(attempt, *task, engine);
            auto payload = co_await std::move(extracting);
            auto enriching = enrich(*task, engine, std::move(payload), attempt.imageData);
            output = co_await std::move(enriching);
        } else {
            auto recognizing = recognizeInOneStage(*task, recognition, attempt.imageData);
            output = co_await std::move(recognizing);
        }
        if (!self) {
            co_return AttemptEnd::endRun;
        }
        // Both branches above either fill output or throw, so it holds a value here.
        auto completing = complete(attempt, *task, std::move(*output));
        co_return co_await std::move(completing);
    } catch (...) {
        // The exception is carried out of the handler because C++ does not allow co_await inside a
        // catch block, and both ways of ending below have to wait.
        failure = std::current_exception();
    }
    if (!self) {
        co_return AttemptEnd::endRun;
    }
    // The task is asked as well, because work stopped by a cancel may end in some other exception,
    // which must not be shown as a failure of the job.
    if (ScanRecognitionOutcome::isCancellation(failure) || task->isCancelled()) {
        auto abandoning = abandonCancelledCapture(attempt.createdRow, attempt.createdThisAttempt);
        co_await std::move(abandoning);
        co_return AttemptEnd::endRun;
    }
    // The image is still null when loading itself threw; fail() checks for that before it words a
    // refusal.
    auto failing = fail(jobID, failure, attempt.imageData);
    const bool present = co_await std::move(failing);
    co_return present ? AttemptEnd::nextJob : AttemptEnd::nextJobAtOnce;
}

QCoro::Task<void> DesktopScanProcessingLoop::loadImage(Attempt& attempt)
{
    // The pointer is good only until the wait below, so what the worker needs is copied out of the
    // job first.
    const auto* held = m_queue.find(attempt.jobID);
    if (!held) {
        // createdThisAttempt stays false here, so no row is begun for a job that is gone.
        attempt.imageData = std::make_shared<const Bytes>();
        co_return;
    }
    attempt.row = held->scanRecord;
    attempt.createdThisAttempt = !held->scanRecord;
    Bytes data = held->imageData;
    if (data.empty()) {
        const QPointer<DesktopScanProcessingLoop> self(this);
        auto reading = onWorker([imageCache = m_services.imageCache, row = held->scanRecord, url = held->url] {
            return scanProcessingStoredImage(*imageCache, row, url);
        });
        data = co_await std::move(reading);
        // A loop gone meanwhile is left alone; the caller ends the run.
        if (!self) {
            co_return;
        }
    }
    // Shared and constant, so the workers of later steps can use the same bytes without copying
    // them and keep them alive on their own.
    attempt.imageData = std::make_shared<const Bytes>(std::move(data));
    // From here on only the loop holds the bytes.
    m_queue.update(attempt.jobID, [](DesktopScanJob& job) { job.imageData = {}; });
}

QCoro::Task<bool> DesktopScanProcessingLoop::openRow(Attempt& attempt, const DesktopScanTask& task)
{
    if (!attempt.createdThisAttempt) {
        co_return true;
    }
    const QPointer<DesktopScanProcessingLoop> self(this);
    auto beginning = onWorker([persistence = m_services.persistence, intake = m_services.intake,
                               image = attempt.imageData, jobID = attempt.jobID] {
        // A photo kept since intake gives its row the job's identifier, so a launch can tell how far it got.
        if (!intake || !intake->photo(jobID)) {
            return persistence->beginScan(*image);
        }
        // The row's identifier is the job's UUID in lower case; abandonCancelledCapture() parses
        // it back to find the photo. The mark follows beginScan(), so a row that could not be
        // begun leaves the photo unmarked.
        auto row = persistence->beginScan(*image, ScanID(jobID.lowercasedString()));
        intake->markBegun(jobID, true);
        return row;
    });
    auto row = co_await std::move(beginning);
    if (!self) {
        co_return false;
    }
    // createdRow is not set yet, so process() would have nothing to undo: a row begun for a reset
    // queue or a cancelled task has to be deleted here.
    if (m_queue.epoch() != attempt.epoch || task.isCancelled()) {
        try {
            auto deleting = onWorker([persistence = m_services.persistence, row] { persistence->deleteScan(row); });
            co_await std::move(deleting);
        } catch (...) {
            // The run ends all the same; the launch sweep removes what is left of the folder.
        }
        co_return false;
    }
    attempt.createdRow = row;
    attempt.row = row;
    m_queue.update(attempt.jobID, [&row](DesktopScanJob& job) {
        job.scanRecord = row;
        // A photo that could not be kept at intake is kept with its row from here on: the note said otherwise.
        job.errorMessage.reset();
    });
    co_return true;
}

QCoro::Task<std::shared_ptr<ExtractedScanPayload>>
DesktopScanProcessingLoop::extract(Attempt& attempt, DesktopScanTask& task,
                                   std::shared_ptr<ScanMetadataExtracting> engine)
{
    const QPointer<DesktopScanProcessingLoop> self(this);
    // beginStage() also leaves its token in the task, which is how DesktopScanTask::cancel()
    // reaches the stage while it runs.
    auto extraction = runScanRecognitionStage<ExtractedScanPayload>(
        m_services.timers, "recognition-extract", task.beginStage(),
        [engine, image = attempt.imageData](const CancellationToken& cancellation) {
            return engine->extractMetadata(*image, cancellation);
        });
    auto payload = std::make_shared<ExtractedScanPayload>(co_await std::move(extraction));
    // A loop that is gone is reported as a cancellation too; process() tests for that before it
    // touches any member. The task reference stays valid because the frame of process() holds a
    // share of it.
    if (!self || task.isCancelled()) {
        throw CancellationError();
    }
    if (!m_queue.find(attempt.jobID) || !attempt.row) {
        // The job was removed meanwhile: nothing is stored, and the enrichment decides what becomes of the capture.
        co_return payload;
    }
    auto saving = onWorker([persistence = m_services.persistence, row = *attempt.row, payload] {
        return persistence->saveExtraction(row, *payload, std::nullopt, ScanOriginalWritePolicy::replaceWithProcessed);
    });
    auto saved = co_await std::move(saving);
    if (!self) {
        throw CancellationError();
    }
    // The saved row goes to the job only, where fail() later looks for the draft. attempt.row
    // keeps its earlier state, and that is what complete() passes on.
    m_queue.update(attempt.jobID, [&saved](DesktopScanJob& job) {
        job.scanRecord = saved;
        job.status = DesktopScanJob::Status::matching;
    });
    if (task.isCancelled()) {
        throw CancellationError();
    }
    co_return payload;
}

QCoro::Task<DesktopScanProcessingLoop::Output>
DesktopScanProcessingLoop::enrich(DesktopScanTask& task, std::shared_ptr<ScanMetadataExtracting> engine,
                                  std::shared_ptr<ExtractedScanPayload> payload, std::shared_ptr<const Bytes> imageData)
{
    if (task.isCancelled()) {
        throw CancellationError();
    }
    auto enrichment = runScanRecognitionStage<Output>(
        m_services.timers, "recognition-enrich", task.beginStage(),
        [engine, payload = std::move(payload), imageData](const CancellationToken& cancellation) {
            auto result = engine->enrichExtracted(*payload, cancellation);
            return Output{std::move(result), scanProcessingPreview(*imageData)};
        });
    // No member is used after this wait, so the check for a destroyed loop is left to process().
    co_return co_await std::move(enrichment);
}

QCoro::Task<DesktopScanProcessingLoop::Output>
DesktopScanProcessingLoop::recognizeInOneStage(DesktopScanTask& task, std::shared_ptr<CardRecognitionService> engine,
                                               std::shared_ptr<const Bytes> imageData)
{
    // Nothing is saved along the way here, so a failure ends as failed unless the job's row
    // already held a draft.
    auto recognition =
        runScanRecognitionStage<Output>(m_services.timers, "recognition", task.beginStage(),
                                        [engine, imageData](const CancellationToken& cancellation) {
                                            auto result = engine->recognize(*imageData, cancellation);
                                            return Output{std::move(result), scanProcessingPreview(*imageData)};
                                        });
    co_return co_await std::move(recognition);
}

QCoro::Task<DesktopScanProcessingLoop::AttemptEnd>
DesktopScanProcessingLoop::complete(Attempt& attempt, const DesktopScanTask& task, Output output)
{
    const QPointer<DesktopScanProcessingLoop> self(this);
    if (task.isCancelled()) {
        throw CancellationError();
    }
    // The job was removed during recognition, so there is nothing to show the result in. Only a
    // row begun by this attempt is undone, and the run goes on.
    if (!m_queue.find(attempt.jobID)) {
        auto abandoning = abandonCancelledCapture(attempt.createdRow, attempt.createdThisAttempt);
        co_await std::move(abandoning);
        co_return AttemptEnd::nextJobAtOnce;
    }
    const auto scanID = attempt.row ? std::optional<ScanID>(attempt.row->id) : std::nullopt;
    // Must come before output.result is moved from below. The job was found just above with no
    // wait in between, so the returned flag is not needed.
    applyRecognition(attempt.jobID, scanID, output.result, output.preview);
    if (!output.result.candidates.empty()) {
        ScanCaptureTrace::recognitionCompleted(attempt.jobID, output.result.candidates.front().cardID);
    }
    // The host has just been called and may have cancelled the task; the row must not be completed
    // then.
    if (task.isCancelled()) {
        throw CancellationError();
    }
    if (!attempt.row) {
        // Only a job whose row could not be begun has none, and it never reaches recognition.
        co_return AttemptEnd::nextJob;
    }
    // Shared, because the worker reads the result while this coroutine still needs its outcome and
    // category after the wait.
    const auto full = std::make_shared<const CardRecognitionResult>(std::move(output.result));
    const auto predicted =
        full->candidates.empty() ? std::nullopt : std::optional<CardID>(full->candidates.front().cardID);
    auto completing = onWorker([persistence = m_services.persistence, row = *attempt.row, full, predicted] {
        return persistence->completeScan(row, *full, ScanRecognitionOutcome::rowStatus(full->classificationOutcome),
                                         predicted, std::nullopt, std::nullopt,
                                         ScanOriginalWritePolicy::replaceWithProcessed);
    });
    auto completed = co_await std::move(completing);
    if (!self) {
        co_return AttemptEnd::endRun;
    }
    auto closing =
        closeRecognized(attempt.jobID, std::move(completed), full->classificationOutcome, full->matchCategory);
    co_await std::move(closing);
    co_return AttemptEnd::nextJob;
}

bool DesktopScanProcessingLoop::applyRecognition(const UUID& id, const std::optional<ScanID>& scanID,
                                                 const CardRecognitionResult& result, const Bytes& preview)
{
    // The job keeps a copy without image bytes, while the host is given the full result. The host
    // is told only after the update, so it finds the result already in the queue.
    const bool present = m_queue.update(id, [&](DesktopScanJob& job) {
        job.result = ScanRecognitionOutcome::withoutImageBytes(result);
        job.imageData = {};
        if (!preview.empty()) {
            job.previewJPEG = preview;
        }
    });
    if (present) {
        m_host.recognitionApplied(id, scanID, result);
    }
    return present;
}

QCoro::Task<void> DesktopScanProcessingLoop::closeRecognized(UUID id, ScanHistoryRecord completed,
                                                             ScanClassificationOutcome outcome,
                                                             RecognitionMatchCategory category)
{
    const QPointer<DesktopScanProcessingLoop> self(this);
    auto releasing = onWorker([persistence = m_services.persistence, completed] {
        // The stored status picks the release: a confirmed row takes the path for confirmed
        // recognitions, any other is released with the failed disposition.
        return completed.recognitionStatus == RecognitionStatus::confirmed
                   ? persistence->releaseConfirmedRecognitionFiles(completed)
                   : persistence->releaseCommittedFiles(completed, ScanCommitDisposition::failed);
    });
    auto released = co_await std::move(releasing);
    if (!self) {
        co_return;
    }
    m_queue.update(id, [&released](DesktopScanJob& job) { job.scanRecord = std::move(released); });
    auto reloading = m_host.reloadReviewPicture(id);
    co_await std::move(reloading);
    if (!self) {
        co_return;
    }
    // The final status comes last, so the job does not show as finished before its row and review
    // picture are up to date. If the release throws, this line is not reached and process()
    // handles the failure.
    m_queue.update(id,
                   [status = desktopScanJobStatus(outcome, category)](DesktopScanJob& job) { job.status = status; });
}

QCoro::Task<bool> DesktopScanProcessingLoop::fail(UUID id, std::exception_ptr error, std::shared_ptr<const Bytes> image)
{
    const auto* failed = m_queue.find(id);
    if (!failed) {
        co_return false;
    }
    // Copied out, because the pointer must not be relied on after the updates and the wait that
    // follow.
    const auto row = failed->scanRecord;
    const bool afterDraft = scanProcessingHasDraft(row);
    m_queue.update(id, [afterDraft](DesktopScanJob& job) {
        job.status = afterDraft ? DesktopScanJob::Status::pendingEnrichment : DesktopScanJob::Status::failed;
    });
    auto message =
        image && scanProcessingImageRefused(error) ? scanProcessingRefusalText(*image) : desktopScanErrorText(error);
    m_queue.update(id, [&message](DesktopScanJob& job) { job.errorMessage = std::move(message); });
    if (row) {
        try {
            auto marking = onWorker([persistence = m_services.persistence, row = *row, afterDraft,
                                     description = scanProcessingFailureDescription(error)] {
                // The stage name tells where the attempt broke off: "catalog-match" when a draft
                // was already stored, "scan" otherwise.
                persistence->markFailed(row, afterDraft ? "catalog-match" : "scan", description);
            });
            co_await std::move(marking);
        } catch (...) {
            // The job already shows its failure; the row keeps what it had.
        }
    }
    co_return true;
}

QCoro::Task<void> DesktopScanProcessingLoop::abandonCancelledCapture(std::optional<ScanHistoryRecord> created,
                                                                     bool createdThisAttempt)
{
    if (!created) {
        co_return;
    }
    const QPointer<DesktopScanProcessingLoop> self(this);
    // The row is read again from storage, because the capture may have been committed since the
    // attempt began. When the read finds no row, the copy passed in is used.
    auto row = *created;
    try {
        auto reading =
            onWorker([persistence = m_services.persistence, id = row.id] { return persistence->scanRecord(id); });
        if (auto stored = co_await std::move(reading)) {
            row = std::move(*stored);
        }
    } catch (...) {
        // The row as this attempt knew it decides.
    }
    if (!self) {
        co_return;
    }
    // Any one of these keeps the row and its job: it belongs to a collection item, it was there
    // before this attempt, or it is confirmed.
    if (row.collectionItemID || !createdThisAttempt || row.recognitionStatus == RecognitionStatus::confirmed) {
        co_return;
    }
    try {
        auto deleting = onWorker([persistence = m_services.persistence, intake = m_services.intake, row] {
            persistence->deleteScan(row);
            // Its photo is still kept: the next launch takes it up again from the start.
            if (const auto jobID = UUID::fromString(row.id.rawValue()); intake && jobID) {
                intake->markBegun(*jobID, false);
            }
        });
        co_await std::move(deleting);
    } catch (...) {
        // The job and the queue's state still go.
    }
    if (!self) {
        co_return;
    }
    if (m_services.scanQueue) {
        m_services.scanQueue->releaseTransientState(row.id);
    }
    // Jobs are matched by their row's identifier, since the caller passes the row and not the job.
    // Jobs without a row are left in place.
    const auto removed = m_queue.eraseIf([&row](const DesktopScanJob& job) {
        return job.scanRecord && job.scanRecord->id.rawValue() == row.id.rawValue();
    });
    // One notification covers the whole removal, and none is sent when the job had already gone.
    if (removed > 0) {
        m_queue.notifyChanged();
    }
}

} // namespace tessavane
