/*
 * Keeps the selected job, its position among the reviewable jobs and the displayed picture in
 * step. Selecting passes through applySelection, which updates index, mode and search state and
 * then starts loadReviewDisplay without waiting for it. The generation in m_reviewLoad ties the
 * two together: a load may show its picture only while both its job and its generation are
 * current. Its isLoading flag also disables the review actions, so select and selectReviewable are
 * ignored until the load ends. Positions are counted from the job list on demand, because a status
 * change can shift them.
 */
#include "domain/services/images/image_cache_manager.h"
#include "domain/services/scanning/scan_persistence_service.h"
#include "domain/services/scanning/scan_recognition_source_resolver.h"
#include "domain/services/scanning/scan_review_image_loader.h"
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/storage/storage_path.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <algorithm>
#include <limits>
#include <variant>

namespace tessavane {
namespace {

constexpr double desktopScanReviewMaxPixel = 900;

// Generations are compared only for equality, so after the maximum they can start over at 0.
std::uint64_t desktopScanReviewNextGeneration(std::uint64_t generation)
{
    return generation == std::numeric_limits<std::uint64_t>::max() ? 0 : generation + 1;
}

// The position of a job among the reviewable jobs, in queue order.
std::optional<std::int64_t> desktopScanReviewPosition(const std::vector<DesktopScanJob>& jobs, const UUID& id)
{
    std::int64_t position = 0;
    for (const auto& job : jobs) {
        // Skipped jobs do not count: if the second of three jobs is not reviewable, the third has
        // position 1. A job that is itself not reviewable has no position.
        if (!DesktopScanJob::isReviewable(job.status)) {
            continue;
        }
        if (job.id == id) {
            return position;
        }
        ++position;
    }
    return std::nullopt;
}

std::int64_t desktopScanReviewCount(const std::vector<DesktopScanJob>& jobs)
{
    return std::ranges::count_if(jobs, [](const auto& job) { return DesktopScanJob::isReviewable(job.status); });
}

const DesktopScanJob* desktopScanReviewJobAt(const std::vector<DesktopScanJob>& jobs, std::int64_t position)
{
    for (const auto& job : jobs) {
        // The short circuit lets only reviewable jobs lower the counter. For position 1 in a list
        // of one unreviewable and two reviewable jobs, the second job takes it to 0 and the third
        // is returned. The pointer holds only until the list changes.
        if (DesktopScanJob::isReviewable(job.status) && position-- == 0) {
            return &job;
        }
    }
    return nullptr;
}

std::optional<std::filesystem::path> desktopScanReviewUnder(const ImageCacheManager& imageCache,
                                                            const std::optional<std::string>& relativePath)
{
    return relativePath ? StoragePath::resolve(imageCache.rootURL(), *relativePath) : std::nullopt;
}

// Blocking: the stored picture that stands for the scan, normalised first. Falls back to the path the row names even
// when no readable image is there; the load then shows nothing.
std::optional<std::filesystem::path> desktopScanReviewFile(const ScanHistoryRecord& record,
                                                           ImageCacheManager& imageCache)
{
    const auto normalized = ScanPersistenceService::scanFileRelativePath(record.id, "normalized.jpg");
    // The path is built from the id alone and says nothing about the file, hence the check before
    // it is preferred.
    if (normalized && imageCache.validImageExists(*normalized)) {
        return desktopScanReviewUnder(imageCache, normalized);
    }
    const auto resolution = ScanRecognitionSourceResolver::resolvePath(record, imageCache);
    if (const auto* resolved = std::get_if<ScanRecognitionSourceResolver::ResolvedPath>(&resolution)) {
        // localImageData reads the bytes and accepts them only as an image with a width and a height.
        if (imageCache.validImageExists(resolved->relativePath) && imageCache.localImageData(resolved->relativePath)) {
            return desktopScanReviewUnder(imageCache, resolved->relativePath);
        }
    }
    // With no readable image found, the row's normalizedImageID picks which of the two standard
    // names to return.
    return desktopScanReviewUnder(
        imageCache, record.normalizedImageID ? normalized
                                             : ScanPersistenceService::scanFileRelativePath(record.id, "original.jpg"));
}

} // namespace

// The pointer leads into the job list, so it must not be kept across an await or a change to the
// queue.
const DesktopScanJob* DesktopScanImportViewModel::selected() const
{
    return m_selectedID ? job(*m_selectedID) : nullptr;
}

std::vector<DesktopScanJob> DesktopScanImportViewModel::reviewable() const
{
    // These are copies, image bytes included; later changes to the queue do not reach them.
    std::vector<DesktopScanJob> jobs;
    std::ranges::copy_if(m_jobs, std::back_inserter(jobs),
                         [](const auto& job) { return DesktopScanJob::isReviewable(job.status); });
    return jobs;
}

std::optional<DesktopScanReviewNavigation> DesktopScanImportViewModel::reviewNavigation() const
{
    if (!m_selectedID) {
        return std::nullopt;
    }
    const auto position = desktopScanReviewPosition(m_jobs, *m_selectedID);
    // A selected job that is not reviewable, for example one still queued, has no place in the
    // navigation.
    if (!position) {
        return std::nullopt;
    }
    // The index counts from zero: the second of three reviewable jobs gives index 1 and count 3.
    return DesktopScanReviewNavigation{.index = *position, .count = desktopScanReviewCount(m_jobs)};
}

bool DesktopScanImportViewModel::reviewActionsDisabled() const
{
    if (m_reviewLoad.isLoading || m_isAdvancingAfterAdd || m_isConfirmingMatch || m_showAdd) {
        return true;
    }
    // A job stays blocked after its commit as well, as long as its id is in the committed set.
    return m_selectedID && (m_committingJobIDs.contains(*m_selectedID) || m_committedJobIDs.contains(*m_selectedID));
}

void DesktopScanImportViewModel::select(const UUID& id)
{
    if (reviewActionsDisabled()) {
        return;
    }
    applySelection(id);
}

void DesktopScanImportViewModel::selectReviewable(std::int64_t offset)
{
    if (reviewActionsDisabled()) {
        return;
    }
    const auto count = desktopScanReviewCount(m_jobs);
    // Needed before the clamp, whose upper bound would be -1 and so below the lower one, which
    // std::clamp does not allow.
    if (count == 0) {
        return;
    }
    // The offset is an absolute position, not a step. With three reviewable jobs, 7 becomes 2 and
    // -1 becomes 0, so the lookup below finds a job.
    const auto position = std::clamp<std::int64_t>(offset, 0, count - 1);
    setReviewIndex(position);
    applySelection(desktopScanReviewJobAt(m_jobs, position)->id);
}

void DesktopScanImportViewModel::applySelection(const UUID& id)
{
    // Must be read before the selection is set, or it would be true every time.
    const bool alreadySelected = m_selectedID == id;
    setSelectedID(id);
    // A job without a position leaves the index where it was.
    if (const auto position = desktopScanReviewPosition(m_jobs, id)) {
        setReviewIndex(*position);
    }
    setWorkspaceMode(DesktopScanWorkspaceMode::review);
    syncCatalogSearch(id);
    // Selecting the same job again still returns to review and resets the search, but keeps the
    // picture and a load already running.
    if (alreadySelected) {
        return;
    }
    // The previous job's picture goes at once, so it is not shown beside the new selection while
    // the load runs.
    setReviewDisplayJPEG(std::nullopt);
    const auto generation = desktopScanReviewNextGeneration(m_reviewLoad.generation);
    // The generation has to be stored before the load starts, since the load compares it first and
    // gives up on a mismatch.
    setReviewLoad({.generation = generation, .isLoading = true});
    // Nobody keeps or cancels it: a newer selection outdates it by generation.
    detached(loadReviewDisplay(id, generation), "load the scan review picture");
}

void DesktopScanImportViewModel::syncCatalogSearch(const std::optional<UUID>& id)
{
    m_catalogSearch->reset();
    const auto* target = id ? job(*id) : nullptr;
    // Stays null for no id, an unknown job or a job without a result; the hints and the suggestion
    // are then cleared along the same path.
    const auto* result = target && target->result ? &*target->result : nullptr;
    m_catalogSearch->syncHints(result);
    // The first candidate becomes the suggestion. The user's own choice is dropped below, as it
    // belonged to the earlier selection.
    m_matchComparison->setSuggested(
        result && !result->candidates.empty()
            ? std::optional(ScanMatchComparisonCandidate::fromAutomatic(result->candidates.front(),
                                                                        ScanMatchComparisonOrigin::automaticSuggestion))
            : std::nullopt);
    m_matchComparison->setSelected(std::nullopt);
}

void DesktopScanImportViewModel::clearReviewSelection()
{
    // Advancing the generation outdates a load in progress: when it resumes it finds a mismatch
    // and leaves flag and picture alone.
    setReviewLoad({.generation = desktopScanReviewNextGeneration(m_reviewLoad.generation), .isLoading = false});
    setSelectedID(std::nullopt);
    setReviewIndex(0);
    setReviewDisplayJPEG(std::nullopt);
    syncCatalogSearch(std::nullopt);
}

void DesktopScanImportViewModel::focusNewestActive()
{
    // The policy may find no active job; the selection is then empty, and index and search are
    // reset to match.
    const auto newest = DesktopScanActiveQueuePolicy::newestActiveID(m_jobs);
    setSelectedID(newest);
    if (!newest) {
        setReviewIndex(0);
        syncCatalogSearch(std::nullopt);
        return;
    }
    // The workspace mode is left as it is, and the index follows the new selection only when
    // review is already showing.
    if (m_workspaceMode == DesktopScanWorkspaceMode::review) {
        if (const auto position = desktopScanReviewPosition(m_jobs, *newest)) {
            setReviewIndex(*position);
        }
    }
    syncCatalogSearch(newest);
    revealQueueItem(*newest);
}

void DesktopScanImportViewModel::revealQueueItem(const UUID& id)
{
    // A fresh generation makes a repeated request for the same job differ from the last one, so it
    // can be noticed as new.
    advanceQueueRevealGeneration();
    setQueueReveal(DesktopScanQueueReveal{.id = id, .generation = m_queueRevealGeneration});
}

void DesktopScanImportViewModel::releaseCompletedJobFromActiveQueue(const UUID& jobID,
                                                                    const std::optional<ScanID>& scanID)
{
    // The result tells whether the job exists. That guards the erase below, which must not be
    // given the end iterator.
    if (updateJob(jobID, [](DesktopScanJob& job) { job.imageData.clear(); })) {
        updateJob(jobID, [](DesktopScanJob& job) { job.result.reset(); });
        m_jobs.erase(std::ranges::find(m_jobs, jobID, &DesktopScanJob::id));
        notifyJobsChanged();
    }
    // Runs even when the job had already left the list, because the scan queue keeps its state by
    // scan id.
    if (scanID && m_dependencies.scanQueue) {
        m_dependencies.scanQueue->releaseTransientState(*scanID);
    }
}

QCoro::Task<void> DesktopScanImportViewModel::loadReviewDisplay(UUID id, std::uint64_t generation)
{
    // The selection may have moved on before this starts. The job pointer is used only up to the
    // await, and the record is copied for the worker.
    const auto* target = m_selectedID == id && m_reviewLoad.generation == generation ? job(id) : nullptr;
    if (!target) {
        dropReviewLoad(generation);
        co_return;
    }
    const QPointer<DesktopScanImportViewModel> self(this);
    auto making = onWorker([record = target->scanRecord, imageCache = m_dependencies.imageCache] {
        // A job without a row has no stored picture to show.
        const auto file = record ? desktopScanReviewFile(*record, *imageCache) : std::nullopt;
        return file ? ScanReviewImageLoader::jpegOfFile(*file, desktopScanReviewMaxPixel) : std::nullopt;
    });
    auto jpeg = co_await std::move(making);
    if (!self) {
        co_return;
    }
    // Checked again because the user may have chosen another job during the read; a late picture
    // would otherwise appear under the wrong one.
    if (m_selectedID != id || m_reviewLoad.generation != generation) {
        dropReviewLoad(generation);
        co_return;
    }
    setReviewLoad({.generation = generation, .isLoading = false});
    // An empty result is stored too: a job with no readable picture ends its load showing none.
    setReviewDisplayJPEG(std::move(jpeg));
}

std::optional<std::filesystem::path> DesktopScanImportViewModel::reviewFileURL(const DesktopScanJob& job) const
{
    if (!job.scanRecord) {
        return std::nullopt;
    }
    // Touches the disk on the calling thread, unlike loadReviewDisplay, which does the same lookup
    // on a worker.
    return desktopScanReviewFile(*job.scanRecord, *m_dependencies.imageCache);
}

void DesktopScanImportViewModel::dropReviewLoad(std::uint64_t generation)
{
    // A newer load or a cancellation decides the flag when the generation has moved on.
    if (m_reviewLoad.generation == generation) {
        setReviewLoad({.generation = generation, .isLoading = false});
    }
}

} // namespace tessavane
