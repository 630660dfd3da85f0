#include "features/scanner/scan_queue_service.h"
#include "features/scanner/scan_recognition_stage.h"
#include "foundation/errors/app_error.h"
#include "models/recognition/scan_metadata_normalizer.h"
#include "services/feedback/user_facing_failure.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"
#include "services/scanning/scan_pipeline_timeout.h"
#include "services/scanning/scan_recognition_outcome.h"
#include "services/scanning/scan_recognition_pipeline_metrics.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <functional>

namespace tessavane {
namespace {

// The stage progress before enrichment: the title being looked up, or plain searching without one.
ScanProgressStage scanQueueLookupStage(const ScannedCardMetadata& scanned)
{
    if (scanned.title) {
        auto title = ScanMetadataNormalizer::normalizeTitle(*scanned.title);
        if (!title.empty()) {
            return ScanProgressStage::lookingUp(std::move(title));
        }
    }
    return ScanProgressStage::searching();
}

} // namespace

bool ScanQueueService::mayPersist(const RunContext& context) const
{
    return !context.handle->cancellation.isCancelled() && context.session == m_sessionGeneration &&
           generation(context.scanID) == context.token && !m_abandonedUncommittedIDs.contains(context.scanID);
}

void ScanQueueService::ensureRecognitionMayPersist(const RunContext& context) const
{
    if (!mayPersist(context)) {
        throw CancellationError();
    }
}

void ScanQueueService::setRunProgress(const RunContext& context, ScanProgressStage stage)
{
    // A run cancelled or replaced meanwhile must not show its stage over the newer state.
    if (mayPersist(context)) {
        setProgress(context.scanID, std::move(stage));
    }
}

CancellationToken ScanQueueService::beginStage(RunContext& context)
{
    context.handle->stage = CancellationToken();
    if (context.handle->cancellation.isCancelled()) {
        context.handle->stage.cancel();
    }
    return context.handle->stage;
}

void ScanQueueService::prefetchCandidateArtwork(const CardRecognitionResult& result, const ScanID& scanID) const
{
    if (!m_artworkPrefetcher) {
        return;
    }
    ScanRecognitionOutcome::prefetchCandidateArtwork(*m_artworkPrefetcher, result, scanID);
}

QCoro::Task<void> ScanQueueService::runRecognition(RunContext context, Bytes imageData)
{
    const QPointer<ScanQueueService> self(this);
    auto reading = onWorker(
        [persistence = m_persistence, record = context.record] { return persistence->committedAssignment(record); });
    context.committed = co_await std::move(reading);
    if (!self) {
        co_return;
    }
    setRunProgress(context, ScanProgressStage::readingCard());
    std::exception_ptr failure;
    try {
        std::optional<CardRecognitionResult> result;
        if (auto* extracting = dynamic_cast<ScanMetadataExtracting*>(m_recognition.get())) {
            auto stages = runTwoStages(context, *extracting, std::move(imageData));
            result = co_await std::move(stages);
        } else {
            auto stage = runOneStage(context, std::move(imageData));
            result = co_await std::move(stage);
        }
        // The queue may have gone while the engine worked; nothing of it may be touched then.
        if (!self) {
            co_return;
        }
        auto completing = completeRun(context, std::move(*result));
        co_await std::move(completing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        auto handling = handleRunFailure(context, failure);
        co_await std::move(handling);
        if (!self) {
            co_return;
        }
    }
    exitRun(context);
}

QCoro::Task<CardRecognitionResult> ScanQueueService::runTwoStages(RunContext& context,
                                                                  ScanMetadataExtracting& extracting, Bytes imageData)
{
    const QPointer<ScanQueueService> self(this);
    const auto keepEngine = m_recognition;
    ScanMetadataExtracting* engine = &extracting;
    const auto image = std::make_shared<const Bytes>(std::move(imageData));

    const auto extractStart = Clock::now();
    auto extraction = runScanRecognitionStage<ExtractedScanPayload>(
        m_timers, "recognition-extract", beginStage(context),
        [keepEngine, engine, image](const CancellationToken& cancellation) {
            return engine->extractMetadata(*image, cancellation);
        });
    auto payload = std::make_shared<ExtractedScanPayload>(co_await std::move(extraction));
    ScanRecognitionPipelineMetrics::interval("recognition-extract", extractStart, context.scanID);
    if (!self) {
        throw CancellationError();
    }
    ensureRecognitionMayPersist(context);
    setRunProgress(context, ScanProgressStage::organizingMetadata());

    auto saving = onWorker([persistence = m_persistence, record = context.record, payload,
                            committed = context.committed, originalWrite = context.originalWrite] {
        return persistence->saveExtraction(record, *payload, committed, originalWrite);
    });
    context.record = co_await std::move(saving);
    if (!self) {
        throw CancellationError();
    }
    ensureRecognitionMayPersist(context);
    if (context.session == m_sessionGeneration) {
        auto refreshing = refresh();
        co_await std::move(refreshing);
        if (!self) {
            throw CancellationError();
        }
    }

    setRunProgress(context, scanQueueLookupStage(payload->scanned));
    const auto enrichStart = Clock::now();
    auto enrichment = runScanRecognitionStage<CardRecognitionResult>(
        m_timers, "recognition-enrich", beginStage(context),
        [keepEngine, engine, payload](const CancellationToken& cancellation) {
            return engine->enrichExtracted(*payload, cancellation);
        });
    payload.reset();
    auto result = co_await std::move(enrichment);
    ScanRecognitionPipelineMetrics::interval("catalog-lookup", enrichStart, context.scanID);
    co_return result;
}

QCoro::Task<CardRecognitionResult> ScanQueueService::runOneStage(RunContext& context, Bytes imageData)
{
    setRunProgress(context, ScanProgressStage::searching());
    const auto stageStart = Clock::now();
    auto recognition = runScanRecognitionStage<CardRecognitionResult>(
        m_timers, "recognition", beginStage(context),
        [engine = m_recognition, image = std::make_shared<const Bytes>(std::move(imageData))](
            const CancellationToken& cancellation) { return engine->recognize(*image, cancellation); });
    auto result = co_await std::move(recognition);
    ScanRecognitionPipelineMetrics::interval("recognition", stageStart, context.scanID);
    co_return result;
}

QCoro::Task<void> ScanQueueService::completeRun(RunContext& context, CardRecognitionResult result)
{
    const QPointer<ScanQueueService> self(this);
    if (!self) {
        throw CancellationError();
    }
    ensureRecognitionMayPersist(context);
    setRunProgress(context, ScanProgressStage::comparing());
    const auto completionStart = Clock::now();
    prefetchCandidateArtwork(result, context.scanID);

    const auto predicted =
        result.candidates.empty() ? std::nullopt : std::optional<CardID>(result.candidates.front().cardID);
    const auto shared = std::make_shared<const CardRecognitionResult>(std::move(result));
    auto completing = onWorker([persistence = m_persistence, record = context.record, shared, predicted,
                                committed = context.committed, originalWrite = context.originalWrite] {
        return persistence->completeScan(record, *shared,
                                         ScanRecognitionOutcome::rowStatus(shared->classificationOutcome), predicted,
                                         std::nullopt, committed, originalWrite);
    });
    context.record = co_await std::move(completing);
    if (!self) {
        throw CancellationError();
    }

    // A run superseded meanwhile leaves the files and the publication to the run that replaced it.
    ensureRecognitionMayPersist(context);
    try {
        auto releasing = onWorker([persistence = m_persistence, record = context.record] {
            return record.recognitionStatus == RecognitionStatus::confirmed
                       ? persistence->releaseConfirmedRecognitionFiles(record)
                       : persistence->releaseCommittedFiles(record, ScanCommitDisposition::failed);
        });
        context.record = co_await std::move(releasing);
    } catch (...) {
        // The result stands; the next release of the scan decides again.
    }
    if (!self) {
        throw CancellationError();
    }
    ensureRecognitionMayPersist(context);

    m_results.insert_or_assign(context.scanID, ScanRecognitionOutcome::withoutImageBytes(*shared));
    m_progress.erase(context.scanID);
    raiseRevision();
    if (context.session == m_sessionGeneration) {
        auto refreshing = refresh();
        co_await std::move(refreshing);
    }
    ScanRecognitionPipelineMetrics::interval("candidate-matching", completionStart, context.scanID);
    ScanRecognitionPipelineMetrics::interval("capture-to-match-queue", context.startedAt, context.scanID);
}

QCoro::Task<void> ScanQueueService::handleRunFailure(RunContext& context, std::exception_ptr failure)
{
    const QPointer<ScanQueueService> self(this);
    if (ScanRecognitionOutcome::isCancellation(failure) ||
        shouldTreatAsAbandoned(context.scanID, context.token, *context.handle)) {
        auto cancelling =
            handleRecognitionCancellation(context.scanID, context.token, context.record, context.committed);
        co_await std::move(cancelling);
        co_return;
    }
    // Only a run that may still write records its failure.
    if (!mayPersist(context)) {
        co_return;
    }
    const auto description = describeError(failure);
    m_log.error("[ScanQueue] FAILED " + description);
    auto recording =
        onWorker([persistence = m_persistence, record = context.record, committed = context.committed, description] {
            if (!committed) {
                return persistence->markFailed(record, "recognition", description);
            }
            // Each step's failure is dropped; the next still runs.
            auto current = record;
            try {
                current = persistence->reapplyCommittedAssignment(current, *committed);
            } catch (...) {
            }
            try {
                current = persistence->releaseCommittedFiles(current, ScanCommitDisposition::retry);
            } catch (...) {
            }
            return current;
        });
    try {
        context.record = co_await std::move(recording);
    } catch (...) {
        // The message below still tells the user.
    }
    if (!self || !mayPersist(context)) {
        co_return;
    }
    m_errors.insert_or_assign(context.scanID, UserFacingFailure::detail(failure).value_or(checkAndTryAgainText()));
    m_progress.erase(context.scanID);
    raiseRevision();
    if (context.session == m_sessionGeneration) {
        auto refreshing = refresh();
        co_await std::move(refreshing);
    }
}

void ScanQueueService::exitRun(const RunContext& context)
{
    m_abandonedUncommittedIDs.erase(context.scanID);
    if (generation(context.scanID) == context.token) {
        if (const auto entry = m_tasks.find(context.scanID);
            entry != m_tasks.end() && entry->second == context.handle) {
            m_tasks.erase(entry);
            publishActivity();
        }
    }
    pumpWaitingStarts();
}

} // namespace tessavane
