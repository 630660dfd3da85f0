/*
 * Carries one queued scan from its image bytes to a stored recognition result. There are two
 * routes: runExtraction followed by runEnrichment, which saves the extracted metadata in between,
 * or runSingleStage, which recognizes in one go. Either gives a RecognitionOutput, which
 * completeAttempt shows on the job through applyRecognition before it writes the finished row.
 * During an await the job can be removed, the task cancelled or the view model destroyed, so the
 * code looks again at what it still relies on before going on.
 */
#include "domain/services/images/catalog_scan_artwork_prefetcher.h"
#include "domain/services/scanning/scan_persistence_service.h"
#include "domain/services/scanning/scan_recognition_outcome.h"
#include "domain/services/scanning/scan_review_image_loader.h"
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "features/scanner/scan_recognition_stage.h"
#include "recognition/engine/card_recognition_service.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {
namespace {

constexpr double desktopScanImportPreviewEdge = 160;

// The queue row's thumbnail of the job's image; empty when none can be made.
DesktopScanJob::Bytes desktopScanImportPreview(const DesktopScanJob::Bytes& imageData)
{
    auto preview = ScanReviewImageLoader::jpeg(imageData, desktopScanImportPreviewEdge);
    // A failed conversion turns into empty bytes, which applyRecognition takes to mean that the
    // job keeps the preview it has.
    return preview ? std::move(*preview) : DesktopScanJob::Bytes{};
}

} // namespace

// The payload comes back whether or not it was stored, while cancellation and a destroyed view
// model both surface as CancellationError. The attempt is held by reference across the awaits, so
// the caller must keep it alive until the task ends.
QCoro::Task<std::shared_ptr<ExtractedScanPayload>>
DesktopScanImportViewModel::runExtraction(ProcessingAttempt& attempt, TaskHandle& task,
                                          std::shared_ptr<ScanMetadataExtracting> engine)
{
    const QPointer<DesktopScanImportViewModel> self(this);
    auto extraction = runScanRecognitionStage<ExtractedScanPayload>(
        m_dependencies.timers, "recognition-extract", task.beginStage(),
        [engine, image = attempt.imageData](const CancellationToken& cancellation) {
            return engine->extractMetadata(*image, cancellation);
        });
    auto payload = std::make_shared<ExtractedScanPayload>(co_await std::move(extraction));
    if (!self || task.isCancelled()) {
        throw CancellationError();
    }
    if (!job(attempt.jobID) || !attempt.row) {
        // The job was removed meanwhile: nothing is stored, and the enrichment decides what becomes of the capture.
        co_return payload;
    }
    // The worker gets its own copy of the row and a share of the payload, so it needs neither this
    // object nor the attempt while it writes.
    auto saving = onWorker([persistence = m_persistence, row = *attempt.row, payload] {
        return persistence->saveExtraction(row, *payload, std::nullopt, ScanOriginalWritePolicy::replaceWithProcessed);
    });
    auto saved = co_await std::move(saving);
    if (!self) {
        throw CancellationError();
    }
    // The job takes the saved record before the cancellation check below, so a run cancelled
    // during the save still leaves the job matching its stored row.
    updateJob(attempt.jobID, [&saved](DesktopScanJob& job) {
        job.scanRecord = saved;
        job.status = DesktopScanJob::Status::matching;
    });
    if (task.isCancelled()) {
        throw CancellationError();
    }
    co_return payload;
}

// Members are read only before the await, so unlike runExtraction this needs no guard against the
// view model's destruction.
QCoro::Task<DesktopScanImportViewModel::RecognitionOutput>
DesktopScanImportViewModel::runEnrichment(TaskHandle& task, std::shared_ptr<ScanMetadataExtracting> engine,
                                          std::shared_ptr<ExtractedScanPayload> payload,
                                          std::shared_ptr<const Bytes> imageData)
{
    if (task.isCancelled()) {
        throw CancellationError();
    }
    auto enrichment = runScanRecognitionStage<RecognitionOutput>(
        m_dependencies.timers, "recognition-enrich", task.beginStage(),
        [engine, payload = std::move(payload), imageData](const CancellationToken& cancellation) {
            auto result = engine->enrichDraft(payload->images, payload->metadata, payload->scanned, payload->ocr,
                                              payload->quality, cancellation);
            // The thumbnail is made in the same callback as the recognition, and the captured
            // share keeps the image bytes alive even if the job lets go of its own.
            return RecognitionOutput{std::move(result), desktopScanImportPreview(*imageData)};
        });
    co_return co_await std::move(enrichment);
}

// Nothing is saved midway on this route: the recognition first reaches the stored row in
// completeAttempt.
QCoro::Task<DesktopScanImportViewModel::RecognitionOutput>
DesktopScanImportViewModel::runSingleStage(TaskHandle& task, std::shared_ptr<CardRecognitionService> engine,
                                           std::shared_ptr<const Bytes> imageData)
{
    auto recognition = runScanRecognitionStage<RecognitionOutput>(
        m_dependencies.timers, "recognition", task.beginStage(),
        [engine, imageData](const CancellationToken& cancellation) {
            auto result = engine->recognize(*imageData, cancellation);
            return RecognitionOutput{std::move(result), desktopScanImportPreview(*imageData)};
        });
    co_return co_await std::move(recognition);
}

// The returned value tells the caller how to go on: nextJobAtOnce when the job was removed
// meanwhile, nextJob after an ordinary close, endRun once the view model is gone.
QCoro::Task<DesktopScanImportViewModel::AttemptEnd>
DesktopScanImportViewModel::completeAttempt(ProcessingAttempt& attempt, const TaskHandle& task,
                                            RecognitionOutput output)
{
    const QPointer<DesktopScanImportViewModel> self(this);
    if (task.isCancelled()) {
        throw CancellationError();
    }
    if (!job(attempt.jobID)) {
        auto abandoning = abandonCancelledCapture(attempt.createdRow, attempt.createdThisAttempt);
        co_await std::move(abandoning);
        co_return AttemptEnd::nextJobAtOnce;
    }
    const auto scanID = attempt.row ? std::optional<ScanID>(attempt.row->id) : std::nullopt;
    applyRecognition(attempt.jobID, scanID, output.result, output.preview);
    if (task.isCancelled()) {
        throw CancellationError();
    }
    if (!attempt.row) {
        // Only a job whose row could not be begun has none, and it never reaches recognition.
        co_return AttemptEnd::nextJob;
    }
    // Moved only now, because applyRecognition above still reads output.result. The shared result
    // then serves both the worker and the closing step. Without candidates predicted stays unset,
    // otherwise it is the first candidate's card.
    const auto full = std::make_shared<const CardRecognitionResult>(std::move(output.result));
    const auto predicted =
        full->candidates.empty() ? std::nullopt : std::optional<CardID>(full->candidates.front().cardID);
    auto completing = onWorker([persistence = m_persistence, row = *attempt.row, full, predicted] {
        return persistence->completeScan(row, *full, ScanRecognitionOutcome::rowStatus(full->classificationOutcome),
                                         predicted, std::nullopt, std::nullopt,
                                         ScanOriginalWritePolicy::replaceWithProcessed);
    });
    auto completed = co_await std::move(completing);
    // Cancellation is no longer checked from here on: the row is already written as complete, so
    // the job is closed to match it.
    if (!self) {
        co_return AttemptEnd::endRun;
    }
    auto closing =
        closeRecognizedJob(attempt.jobID, std::move(completed), full->classificationOutcome, full->matchCategory);
    co_await std::move(closing);
    co_return AttemptEnd::nextJob;
}

// Returns false and leaves the rest alone when the job is gone. The job's status is not set here;
// completeAttempt closes the job only after the row is stored.
bool DesktopScanImportViewModel::applyRecognition(const UUID& id, const std::optional<ScanID>& scanID,
                                                  const CardRecognitionResult& result, const Bytes& preview)
{
    const bool present = updateJob(id, [&](DesktopScanJob& job) {
        job.result = lightenedResult(result);
        // The full image is let go once recognition is done, and the queue lives on the small
        // preview.
        job.imageData = {};
        if (!preview.empty()) {
            job.previewJPEG = preview;
        }
    });
    if (!present) {
        return false;
    }
    if (m_dependencies.artworkPrefetcher && scanID) {
        ScanRecognitionOutcome::prefetchCandidateArtwork(*m_dependencies.artworkPrefetcher, result, *scanID);
    }
    // Search hints and the match comparison belong to the scan under review, so results of other
    // jobs must not overwrite them.
    if (m_selectedID == id) {
        m_catalogSearch->syncHints(&result);
        m_matchComparison->setSuggested(
            result.candidates.empty()
                ? std::nullopt
                : std::optional(ScanMatchComparisonCandidate::fromAutomatic(
                      result.candidates.front(), ScanMatchComparisonOrigin::automaticSuggestion)));
        m_matchComparison->setSelected(std::nullopt);
    }
    // Follows every applied result, selected or not, so a later one without the warning clears the
    // flag again.
    setCatalogEmpty(std::ranges::find(result.warnings, RecognitionWarning::catalogEmpty) != result.warnings.end());
    return true;
}

} // namespace tessavane
