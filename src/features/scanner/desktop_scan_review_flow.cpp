/*
 * Keeps the selected scan job, its position among the reviewable jobs and its display picture in
 * step with the catalog search and the match comparison. A new selection goes through
 * applySelection, which refills the search, takes a new load generation and starts
 * loadReviewDisplay as a detached coroutine. The file work runs on a worker, and the picture is
 * stored only when both the selected id and the generation are still those the load began with.
 * The load state is shared: its flag also holds the review actions, so a path that raises it needs
 * a later step that lowers it.
 */
#include "features/scanner/desktop_scan_review_flow.h"

#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/storage/storage_path.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_intake_store.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_source_resolver.h"
#include "services/scanning/scan_review_image_loader.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>
#include <variant>

namespace tessavane {
namespace {

constexpr double scanReviewMaxPixel = 900;

// Stored paths are relative to the cache root. An absent path gives nothing, and resolving can
// give nothing too, so callers must handle an empty result.
std::optional<std::filesystem::path> scanReviewFileUnder(const ImageCacheManager& imageCache,
                                                         const std::optional<std::string>& relativePath)
{
    return relativePath ? StoragePath::resolve(imageCache.rootURL(), *relativePath) : std::nullopt;
}

// Blocking: the stored picture that stands for the scan, normalised first. Falls back to the path the row names even
// when no readable image is there; the load then shows nothing.
std::optional<std::filesystem::path> scanReviewFile(const ScanHistoryRecord& record, ImageCacheManager& imageCache)
{
    const auto normalized = ScanPersistenceService::scanFileRelativePath(record.id, "normalized.jpg");
    if (normalized && imageCache.validImageExists(*normalized)) {
        return scanReviewFileUnder(imageCache, normalized);
    }
    // The resolver answers with a variant, and only the ResolvedPath alternative carries a path.
    // Any other answer goes on to the fallback at the end.
    const auto resolution = ScanRecognitionSourceResolver::resolvePath(record, imageCache);
    if (const auto* resolved = std::get_if<ScanRecognitionSourceResolver::ResolvedPath>(&resolution)) {
        // localImageData reads the bytes and accepts them only as an image with a width and a height.
        if (imageCache.validImageExists(resolved->relativePath) && imageCache.localImageData(resolved->relativePath)) {
            return scanReviewFileUnder(imageCache, resolved->relativePath);
        }
    }
    // Nothing readable was found, so the name follows the row: with a normalizedImageID it is the
    // normalised path that just failed the check above, without one it is original.jpg under the
    // same record id.
    return scanReviewFileUnder(
        imageCache, record.normalizedImageID ? normalized
                                             : ScanPersistenceService::scanFileRelativePath(record.id, "original.jpg"));
}

} // namespace

// The queue is kept by reference and must outlive the flow. The image cache, catalog search and
// match comparison must be set, while the scan queue service and the intake store may be null.
DesktopScanReviewFlow::DesktopScanReviewFlow(DesktopScanJobQueue& queue, Services services, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_services(std::move(services))
{
}

DesktopScanReviewFlow::~DesktopScanReviewFlow() = default;

// The predicate is asked anew on each reviewActionsDisabled call and nothing is signalled when its
// answer changes, so a view has to watch the source of the hold itself. A later call replaces the
// earlier predicate.
void DesktopScanReviewFlow::holdActionsWhile(ActionHold held)
{
    m_actionsHeld = std::move(held);
}

// ---- State ----

void DesktopScanReviewFlow::setSelectedID(std::optional<UUID> id)
{
    // Changes the id alone. The picture, the load state and the search stay as they were, so a
    // caller has to bring them in line as applySelection does.
    assignProperty(this, m_selectedID, std::move(id), &DesktopScanReviewFlow::selectedIDChanged);
}

void DesktopScanReviewFlow::setReviewIndex(std::int64_t index)
{
    assignProperty(this, m_reviewIndex, index, &DesktopScanReviewFlow::reviewIndexChanged);
}

void DesktopScanReviewFlow::setWorkspaceMode(DesktopScanWorkspaceMode mode)
{
    assignProperty(this, m_workspaceMode, mode, &DesktopScanReviewFlow::workspaceModeChanged);
}

void DesktopScanReviewFlow::setReviewLoad(DesktopReviewLoadCoordinator load)
{
    assignProperty(this, m_reviewLoad, load, &DesktopScanReviewFlow::reviewLoadChanged);
}

void DesktopScanReviewFlow::setReviewDisplayJPEG(std::optional<Bytes> jpeg)
{
    assignProperty(this, m_reviewDisplayJPEG, std::move(jpeg), &DesktopScanReviewFlow::reviewDisplayJPEGChanged);
}

void DesktopScanReviewFlow::setQueueReveal(std::optional<DesktopScanQueueReveal> reveal)
{
    assignProperty(this, m_queueReveal, std::move(reveal), &DesktopScanReviewFlow::queueRevealChanged);
}

void DesktopScanReviewFlow::advanceQueueRevealGeneration()
{
    m_queueRevealGeneration.advance();
    Q_EMIT queueRevealGenerationChanged();
}

// ---- Review ----

const DesktopScanJob* DesktopScanReviewFlow::selected() const
{
    // Looked up on each call, since the queue may have changed. The result is null when nothing is
    // selected and also when the selected id is no longer in the queue.
    return m_selectedID ? m_queue.find(*m_selectedID) : nullptr;
}

std::optional<DesktopScanReviewNavigation> DesktopScanReviewFlow::reviewNavigation() const
{
    if (!m_selectedID) {
        return std::nullopt;
    }
    const auto position = m_queue.reviewablePosition(*m_selectedID);
    if (!position) {
        return std::nullopt;
    }
    // The index is zero-based: the first of three jobs gives index 0 and count 3.
    return DesktopScanReviewNavigation{.index = *position, .count = m_queue.reviewableCount()};
}

bool DesktopScanReviewFlow::reviewActionsDisabled() const
{
    // The flag alone is enough, even with nothing selected; awaitNextSelection relies on that to
    // keep the actions off between two jobs.
    return m_reviewLoad.isLoading || (m_actionsHeld && m_actionsHeld(m_selectedID));
}

bool DesktopScanReviewFlow::needsMatchChoice() const
{
    const auto* job = selected();
    // A card already picked in the comparison settles the question, whatever the recognition said.
    // Otherwise an autoMatch in the strong category needs no choice, while an autoMatch in any
    // other category does.
    if (!job || !job->result || m_services.matchComparison->selected()) {
        return false;
    }
    // Only what the queue shows as recognized is sure: a match that needs review waits for the card as well.
    return job->result->classificationOutcome != ScanClassificationOutcome::autoMatch ||
           job->result->matchCategory != RecognitionMatchCategory::strong;
}

void DesktopScanReviewFlow::chooseSuggestedMatch()
{
    if (reviewActionsDisabled() || !needsMatchChoice()) {
        return;
    }
    // Filling the selected slot is what makes needsMatchChoice turn false. With no suggestion an
    // empty value is set and the question stays open.
    m_services.matchComparison->setSelected(m_services.matchComparison->suggested());
}

void DesktopScanReviewFlow::select(const UUID& id)
{
    // A request made while the actions are held is dropped, not kept for later. applySelection has
    // no such guard.
    if (reviewActionsDisabled()) {
        return;
    }
    applySelection(id);
}

void DesktopScanReviewFlow::selectReviewable(std::int64_t offset)
{
    if (reviewActionsDisabled()) {
        return;
    }
    const auto count = m_queue.reviewableCount();
    if (count == 0) {
        return;
    }
    // The offset is an absolute position, not a step. With three reviewable jobs, 7 becomes 2 and
    // -1 becomes 0. The empty list has to leave earlier, because an upper bound of -1 below the
    // lower bound 0 is not allowed for std::clamp.
    const auto position = std::clamp<std::int64_t>(offset, 0, count - 1);
    setReviewIndex(position);
    applySelection(m_queue.reviewableAt(position)->id);
}

void DesktopScanReviewFlow::applySelection(const UUID& id)
{
    // Compared before the id is stored; afterwards the two would be equal each time and no picture
    // would be loaded.
    const bool alreadySelected = m_selectedID == id;
    setSelectedID(id);
    if (const auto position = m_queue.reviewablePosition(id)) {
        setReviewIndex(*position);
    }
    setWorkspaceMode(DesktopScanWorkspaceMode::review);
    // Runs for a job that was selected already as well, so selecting it again resets the search
    // and clears the picked match, while its picture stays.
    syncCatalogSearch(id);
    if (alreadySelected) {
        return;
    }
    setReviewDisplayJPEG(std::nullopt);
    // The new generation must be in m_reviewLoad before the coroutine starts, because
    // loadReviewDisplay compares it with its argument on entry and gives up on a mismatch.
    const auto generation = WrappingGeneration(m_reviewLoad.generation).next().value();
    setReviewLoad({.generation = generation, .isLoading = true});
    // Nobody keeps or cancels it: a newer selection outdates it by generation.
    detached(loadReviewDisplay(id, generation), "load the scan review picture");
}

void DesktopScanReviewFlow::syncCatalogSearch(const std::optional<UUID>& id)
{
    // No id, an id that has left the queue and a job without a result all end as a null result,
    // which clears the hints and the suggestion.
    m_services.catalogSearch->reset();
    const auto* target = id ? m_queue.find(*id) : nullptr;
    showInSearch(target && target->result ? &*target->result : nullptr);
}

void DesktopScanReviewFlow::followResult(const UUID& id, const CardRecognitionResult& result)
{
    // There is no reset here as in syncCatalogSearch, which is why typed text stays. The picked
    // match is cleared all the same, by showInSearch. Results of other jobs are ignored.
    if (m_selectedID == id) {
        showInSearch(&result);
    }
}

void DesktopScanReviewFlow::showInSearch(const CardRecognitionResult* result)
{
    m_services.catalogSearch->syncHints(result);
    m_services.matchComparison->setSuggested(
        result && !result->candidates.empty()
            ? std::optional(ScanMatchComparisonCandidate::fromAutomatic(result->candidates.front(),
                                                                        ScanMatchComparisonOrigin::automaticSuggestion))
            : std::nullopt);
    // A card picked for an earlier result must not count as the answer to this one, so
    // needsMatchChoice can ask again.
    m_services.matchComparison->setSelected(std::nullopt);
}

void DesktopScanReviewFlow::awaitNextSelection()
{
    setReviewDisplayJPEG(std::nullopt);
    // Raises the flag without starting a load, so the caller has to follow with a selection or a
    // clear. It comes before the id is emptied: in the other order listeners would briefly see
    // neither a job nor a load, which the panel shows as nothing selected.
    setReviewLoad({.generation = WrappingGeneration(m_reviewLoad.generation).next().value(), .isLoading = true});
    setSelectedID(std::nullopt);
    syncCatalogSearch(std::nullopt);
}

void DesktopScanReviewFlow::clearReviewSelection()
{
    // The new generation also drops a picture still on its way when the same job is selected again
    // later, where comparing the ids would not tell the two loads apart.
    supersedeReviewLoad();
    setSelectedID(std::nullopt);
    setReviewIndex(0);
    setReviewDisplayJPEG(std::nullopt);
    syncCatalogSearch(std::nullopt);
}

void DesktopScanReviewFlow::focusNewestActive()
{
    const auto newest = m_queue.newestActiveID();
    // No picture load starts here and the generation stays, so after a move the panel falls back
    // on the job's preview.
    const bool selectionMoved = newest != m_selectedID;
    setSelectedID(newest);
    if (selectionMoved) {
        // The picture shown belongs to the scan selected before: it must never stand beside another scan. A load
        // still running for that one sees the selection move and drops its picture.
        setReviewDisplayJPEG(std::nullopt);
    }
    if (!newest) {
        setReviewIndex(0);
        syncCatalogSearch(std::nullopt);
        return;
    }
    if (m_workspaceMode == DesktopScanWorkspaceMode::review) {
        if (const auto position = m_queue.reviewablePosition(*newest)) {
            setReviewIndex(*position);
        }
    }
    syncCatalogSearch(newest);
    revealQueueItem(*newest);
}

void DesktopScanReviewFlow::revealQueueItem(const UUID& id)
{
    // The generation goes into the reveal together with the id, so two requests in a row for the
    // same job can be told apart.
    advanceQueueRevealGeneration();
    setQueueReveal(DesktopScanQueueReveal{.id = id, .generation = m_queueRevealGeneration.value()});
}

void DesktopScanReviewFlow::supersedeReviewLoad()
{
    // The worker is not stopped. It finishes, and loadReviewDisplay then drops its picture at the
    // generation check.
    setReviewLoad({.generation = WrappingGeneration(m_reviewLoad.generation).next().value(), .isLoading = false});
}

void DesktopScanReviewFlow::releaseCompletedJobFromActiveQueue(const UUID& jobID, const std::optional<ScanID>& scanID)
{
    if (m_services.intake) {
        // In the collection now: its photo is not taken up again.
        m_services.intake->remove(jobID);
    }
    // The first update also tells whether the job is there: a false answer skips the erase and the
    // change notice. The photo and the result are emptied before the job is erased.
    if (m_queue.update(jobID, [](DesktopScanJob& job) { job.imageData.clear(); })) {
        m_queue.update(jobID, [](DesktopScanJob& job) { job.result.reset(); });
        m_queue.erase(jobID);
        m_queue.notifyChanged();
    }
    // Does not depend on the job still being in the queue, only on a scan id and the service.
    if (scanID && m_services.scanQueue) {
        m_services.scanQueue->releaseTransientState(*scanID);
    }
}

QCoro::Task<void> DesktopScanReviewFlow::loadReviewDisplay(UUID id, std::uint64_t generation)
{
    // Both parts are needed: focusNewestActive changes the id but keeps the generation, while a
    // reselected job keeps its id but has a new generation.
    const auto* target = m_selectedID == id && m_reviewLoad.generation == generation ? m_queue.find(id) : nullptr;
    if (!target) {
        dropReviewLoad(generation);
        co_return;
    }
    // The flow may be destroyed while the worker runs, so no member may be touched after the
    // co_await until this pointer has been tested.
    const QPointer<DesktopScanReviewFlow> self(this);
    // The record and the cache pointer are captured by value, because the queue may change or drop
    // the job while the worker reads the file.
    auto making = onWorker([record = target->scanRecord, imageCache = m_services.imageCache] {
        // A job without a row has no stored picture to show.
        const auto file = record ? scanReviewFile(*record, *imageCache) : std::nullopt;
        return file ? ScanReviewImageLoader::jpegOfFile(*file, scanReviewMaxPixel) : std::nullopt;
    });
    auto jpeg = co_await std::move(making);
    if (!self) {
        co_return;
    }
    // Selection and generation may have changed during the wait. After focusNewestActive the
    // generation is still current though the id is not; dropReviewLoad then lowers the flag,
    // without which the actions would stay disabled.
    if (m_selectedID != id || m_reviewLoad.generation != generation) {
        dropReviewLoad(generation);
        co_return;
    }
    // A file that gave no picture arrives here as an empty value and still ends the load, so the
    // actions are released.
    setReviewLoad({.generation = generation, .isLoading = false});
    setReviewDisplayJPEG(std::move(jpeg));
}

QCoro::Task<void> DesktopScanReviewFlow::reloadIfSelected(UUID id)
{
    if (m_selectedID == id) {
        // Takes the current generation and does not raise the flag, so the present picture stays
        // up until the new one replaces it. A selection made meanwhile outdates this load like any
        // other.
        auto loading = loadReviewDisplay(id, m_reviewLoad.generation);
        co_await std::move(loading);
    }
}

std::optional<std::filesystem::path> DesktopScanReviewFlow::reviewFileURL(const DesktopScanJob& job) const
{
    if (!job.scanRecord) {
        return std::nullopt;
    }
    // The lookup reads from disk on the calling thread, whereas loadReviewDisplay runs the same
    // lookup on a worker.
    return scanReviewFile(*job.scanRecord, *m_services.imageCache);
}

void DesktopScanReviewFlow::dropReviewLoad(std::uint64_t generation)
{
    // A newer load or a cancellation decides the flag when the generation has moved on.
    if (m_reviewLoad.generation == generation) {
        setReviewLoad({.generation = generation, .isLoading = false});
    }
}

} // namespace tessavane
