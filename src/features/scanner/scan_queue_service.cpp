/*
 * Decides when the recognition of a stored scan may start, and keeps the state that observers of
 * the queue read. A start gets a new token for its scan, displaces that scan's earlier start, and
 * is either launched at once or put in a waiting deque; pumpWaitingStarts later admits the waiting
 * ones in order while the memory policy leaves room. The size of m_tasks is the number of runs in
 * flight, so admission depends on entries leaving that map as runs end. Observable changes here go
 * through raiseRevision, which updates the cross-thread counters before it emits the signal.
 */
#include "features/scanner/scan_queue_service.h"

#include "data/repositories/scan_repository.h"
#include "features/feedback/qt_timer_source.h"
#include "features/scanner/scan_queue_memory_participant.h"
#include "foundation/files/file_contents.h"
#include "foundation/localization/l10n.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_recognition_pipeline_metrics.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {
namespace {

// The policy in force until the memory service sends one.
std::int64_t scanQueuePayloadBytes(const CardRecognitionResult& result)
{
    const auto& image = result.normalizedImage;
    auto bytes = image.originalData.size() + image.normalizedData.size() + image.ocrData.size();
    if (result.footerOCRDebugJPEG) {
        bytes += result.footerOCRDebugJPEG->size();
    }
    return static_cast<std::int64_t>(bytes);
}

bool scanQueueHoldsImages(const CardRecognitionResult& result)
{
    // Looks for content in each buffer; a debug JPEG that is present but empty does not count as a
    // held image.
    const auto& image = result.normalizedImage;
    return !image.originalData.empty() || !image.normalizedData.empty() || !image.ocrData.empty() ||
           (result.footerOCRDebugJPEG && !result.footerOCRDebugJPEG->empty());
}

} // namespace

ScanQueueService::ScanQueueService(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , m_persistence(std::move(collaborators.persistence))
    , m_recognition(std::move(collaborators.recognition))
    , m_scans(std::move(collaborators.scans))
    , m_artworkPrefetcher(std::move(collaborators.artworkPrefetcher))
    , m_decodedImages(std::move(collaborators.decodedImages))
    , m_timers(std::move(collaborators.timers))
    , m_memoryPolicy(MemoryConcurrencyPolicy::initial())
    , m_participant(std::make_shared<ScanQueueMemoryParticipant>(this))
{
    // Stage deadlines dereference the timer source, so m_timers must not stay null.
    if (!m_timers) {
        m_timers = std::make_shared<QtTimerSource>();
    }
}

ScanQueueService::~ScanQueueService()
{
    // The participant was built with a raw pointer to this service, so that link is cut before the
    // members go. Cancelling signals the runs but does not wait for them to stop.
    m_participant->detach();
    for (const auto& [scanID, handle] : m_tasks) {
        handle->cancel();
    }
}

std::shared_ptr<MemoryPressureParticipating> ScanQueueService::memoryParticipant() const
{
    return m_participant;
}

std::int64_t ScanQueueService::itemsHoldingDecodedImages() const
{
    return std::count_if(m_results.begin(), m_results.end(),
                         [](const auto& entry) { return scanQueueHoldsImages(entry.second); });
}

std::int64_t ScanQueueService::retainedImagePayloadBytes() const
{
    std::int64_t total = 0;
    for (const auto& [scanID, result] : m_results) {
        total += scanQueuePayloadBytes(result);
    }
    return total;
}

void ScanQueueService::raiseRevision()
{
    ++m_revision;
    // Stored before the signal, so a slot that reads activity() already finds the figures of this
    // change.
    publishActivity();
    emit revisionChanged();
}

void ScanQueueService::publishActivity()
{
    // Two independent relaxed stores: a reader on another thread may see one new figure beside one
    // old figure.
    m_activity->m_inFlight.store(recognitionsInFlight(), std::memory_order_relaxed);
    m_activity->m_pending.store(static_cast<std::int64_t>(m_items.size()), std::memory_order_relaxed);
}

void ScanQueueService::setProgress(const ScanID& scanID, ScanProgressStage stage)
{
    m_progress.insert_or_assign(scanID, std::move(stage));
    raiseRevision();
}

std::int64_t ScanQueueService::raiseGeneration(const ScanID& scanID)
{
    // A missing entry counts from 0, so a scan's first token is 1; starting it again gives 2, and
    // whoever still holds 1 is stale.
    return ++m_generationByID[scanID];
}

std::optional<std::int64_t> ScanQueueService::generation(const ScanID& scanID) const
{
    const auto found = m_generationByID.find(scanID);
    return found == m_generationByID.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
}

void ScanQueueService::removeWaitingStarts(const ScanID& scanID)
{
    std::erase_if(m_waitingStarts, [&](const WaitingStart& start) { return start.scanID == scanID; });
}

void ScanQueueService::removeItems(const ScanID& scanID)
{
    std::erase_if(m_items, [&](const ScanQueueItem& item) { return item.record.id == scanID; });
}

std::string ScanQueueService::checkAndTryAgainText() const
{
    return L10n::text("feedback.check_and_try_again");
}

QCoro::Task<void> ScanQueueService::refresh()
{
    // The service may be destroyed while the worker reads. The guard is checked after the wait and
    // before any member is touched; the worker uses its own copy of the persistence pointer.
    const QPointer<ScanQueueService> self(this);
    std::vector<ScanQueueItem> items;
    try {
        auto reading = onWorker([persistence = m_persistence] { return persistence->pendingQueue(pendingReadLimit); });
        items = co_await std::move(reading);
    } catch (...) {
        items.clear();
    }
    if (!self) {
        co_return;
    }
    m_items = std::move(items);
    raiseRevision();
}

bool ScanQueueService::beginResolve(const ScanID& scanID)
{
    return m_resolving.insert(scanID).second;
}

void ScanQueueService::endResolve(const ScanID& scanID)
{
    m_resolving.erase(scanID);
}

QCoro::Task<bool> ScanQueueService::captureIsCommitted(std::optional<ScanHistoryRecord> record)
{
    if (!record) {
        co_return false;
    }
    auto reading =
        onWorker([persistence = m_persistence, record = *record] { return persistence->committedAssignment(record); });
    const auto assignment = co_await std::move(reading);
    co_return assignment.has_value();
}

void ScanQueueService::startRecognition(const ScanID& scanID, Bytes imageData, const ScanHistoryRecord& record,
                                        ScanOriginalWritePolicy originalWrite, std::int64_t session)
{
    // A start prepared before the queue was cleared carries the old session number and is dropped
    // before it changes any state.
    if (session != m_sessionGeneration) {
        return;
    }
    // The token is raised before the older run is cancelled, so that run is already out of date
    // when it notices the cancellation.
    const auto token = raiseGeneration(scanID);
    if (const auto running = m_tasks.find(scanID); running != m_tasks.end()) {
        running->second->cancel();
    }
    removeWaitingStarts(scanID);
    m_progress.insert_or_assign(scanID, ScanProgressStage::findingCard());
    m_errors.erase(scanID);
    raiseRevision();
    ScanRecognitionPipelineMetrics::log().info("[ScanTiming] progress-finding-card scan=" +
                                               scanID.rawValue().substr(0, 8));
    // The scan's own cancelled run still counts here until it leaves m_tasks. With a limit of 1,
    // restarting the scan that is running finds 1 >= 1 and waits. The image bytes are not queued,
    // so waiting starts hold no image memory.
    if (recognitionsInFlight() >= m_memoryPolicy.recognitionMaxInFlight) {
        m_waitingStarts.push_back({scanID, record, token, originalWrite, session});
        return;
    }
    launchRun(scanID, std::move(imageData), record, token, originalWrite, session);
}

void ScanQueueService::launchRun(const ScanID& scanID, Bytes imageData, const ScanHistoryRecord& record,
                                 std::int64_t token, ScanOriginalWritePolicy originalWrite, std::int64_t session)
{
    auto handle = std::make_shared<RunHandle>();
    m_tasks.insert_or_assign(scanID, handle);
    // The new m_tasks entry changes the in-flight count without a raiseRevision, so the counters
    // are published separately.
    publishActivity();
    RunContext context{.scanID = scanID,
                       .token = token,
                       .session = session,
                       .originalWrite = originalWrite,
                       .handle = std::move(handle),
                       .record = record,
                       .committed = std::nullopt,
                       .startedAt = Clock::now()};
    // Runs up to its first wait now, then on the main thread as its workers answer; nobody awaits it.
    detached(runRecognition(std::move(context), std::move(imageData)), "recognise a stored scan");
}

void ScanQueueService::pumpWaitingStarts()
{
    // Both conditions are tested again on each pass, because launchRun adds to m_tasks. Skipped
    // starts use up no slot, and the loop moves on to the next one.
    while (recognitionsInFlight() < m_memoryPolicy.recognitionMaxInFlight && !m_waitingStarts.empty()) {
        WaitingStart start = std::move(m_waitingStarts.front());
        m_waitingStarts.pop_front();
        // A start is stale once the queue was cleared or its scan got a newer token; a scan
        // without any generation compares unequal as well.
        if (start.session != m_sessionGeneration || generation(start.scanID) != start.token) {
            continue;
        }
        auto source = ScanRecognitionSourceResolver::readSource(start.record, *m_persistence->imageCache());
        if (!source) {
            // With no readable image the scan leaves the progress map and shows an error text
            // instead, so it does not look as if it were still waiting.
            m_errors.insert_or_assign(start.scanID, checkAndTryAgainText());
            m_progress.erase(start.scanID);
            raiseRevision();
            continue;
        }
        launchRun(start.scanID, std::move(source->data), start.record, start.token, start.originalWrite, start.session);
    }
}

} // namespace tessavane
