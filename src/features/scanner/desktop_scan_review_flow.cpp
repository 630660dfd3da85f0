#include "features/scanner/desktop_scan_review_flow.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/scans/scan_store.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/errors/app_error.h"
#include "foundation/storage/storage_path.h"
#include "services/card_details/card_details_later_services.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_capture_commit_gate.h"
#include "services/scanning/scan_intake_store.h"
#include "services/scanning/scan_persistence_service.h"
#include "services/scanning/scan_recognition_source_resolver.h"
#include "services/scanning/scan_review_image_loader.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QCoroTimer>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <variant>

namespace tessavane {
namespace {

constexpr double scanReviewMaxPixel = 900;
constexpr char scanConfirmationOperation[] = "desktop_confirm_scan";
constexpr char scanConfirmationFailureTitle[] = "feedback.unable_to_confirm_scan";
constexpr char scanConfirmationUserProvider[] = "user";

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
    const auto resolution = ScanRecognitionSourceResolver::resolvePath(record, imageCache);
    if (const auto* resolved = std::get_if<ScanRecognitionSourceResolver::ResolvedPath>(&resolution)) {
        // localImageData reads the bytes and accepts them only as an image with a width and a height.
        if (imageCache.validImageExists(resolved->relativePath) && imageCache.localImageData(resolved->relativePath)) {
            return scanReviewFileUnder(imageCache, resolved->relativePath);
        }
    }
    return scanReviewFileUnder(
        imageCache, record.normalizedImageID ? normalized
                                             : ScanPersistenceService::scanFileRelativePath(record.id, "original.jpg"));
}

} // namespace

DesktopScanReviewFlow::DesktopScanReviewFlow(DesktopScanJobQueue& queue, Services services, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_services(std::move(services))
{
}

DesktopScanReviewFlow::~DesktopScanReviewFlow() = default;

// ---- State ----

void DesktopScanReviewFlow::setSelectedID(std::optional<UUID> id)
{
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

void DesktopScanReviewFlow::setShowAdd(std::optional<CatalogCardDetail> detail)
{
    assignProperty(this, m_showAdd, std::move(detail), &DesktopScanReviewFlow::showAddChanged);
}

void DesktopScanReviewFlow::setPendingScanAttachment(std::optional<CollectionScanAttachment> attachment)
{
    assignProperty(this, m_pendingScanAttachment, std::move(attachment),
                   &DesktopScanReviewFlow::pendingScanAttachmentChanged);
}

void DesktopScanReviewFlow::setPendingAddJobID(std::optional<UUID> id)
{
    assignProperty(this, m_pendingAddJobID, std::move(id), &DesktopScanReviewFlow::pendingAddJobIDChanged);
}

void DesktopScanReviewFlow::setPendingCommitMode(CollectionCommitMode mode)
{
    assignProperty(this, m_pendingCommitMode, mode, &DesktopScanReviewFlow::pendingCommitModeChanged);
}

void DesktopScanReviewFlow::setPendingAddModel(std::unique_ptr<AddToCollectionViewModel> model)
{
    // The outgoing form may still be referenced by the slot that closed it.
    if (m_pendingAddModel) {
        m_pendingAddModel.release()->deleteLater();
    }
    m_pendingAddModel = std::move(model);
    Q_EMIT pendingAddModelChanged();
}

void DesktopScanReviewFlow::setIsAdvancingAfterAdd(bool advancing)
{
    assignProperty(this, m_isAdvancingAfterAdd, advancing, &DesktopScanReviewFlow::isAdvancingAfterAddChanged);
}

void DesktopScanReviewFlow::setIsConfirmingMatch(bool confirming)
{
    assignProperty(this, m_isConfirmingMatch, confirming, &DesktopScanReviewFlow::isConfirmingMatchChanged);
}

void DesktopScanReviewFlow::insertCommittedJobID(const UUID& id)
{
    m_committedJobIDs.insert(id);
    Q_EMIT committedJobIDsChanged();
}

void DesktopScanReviewFlow::insertCommittingJobID(const UUID& id)
{
    m_committingJobIDs.insert(id);
    Q_EMIT committingJobIDsChanged();
}

void DesktopScanReviewFlow::eraseCommittingJobID(const UUID& id)
{
    m_committingJobIDs.erase(id);
    Q_EMIT committingJobIDsChanged();
}

void DesktopScanReviewFlow::setSessionCompletedCount(std::int64_t count)
{
    assignProperty(this, m_sessionCompletedCount, count, &DesktopScanReviewFlow::sessionCompletedCountChanged);
}

// ---- Review ----

const DesktopScanJob* DesktopScanReviewFlow::selected() const
{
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
    return DesktopScanReviewNavigation{.index = *position, .count = m_queue.reviewableCount()};
}

bool DesktopScanReviewFlow::reviewActionsDisabled() const
{
    if (m_reviewLoad.isLoading || m_isAdvancingAfterAdd || m_isConfirmingMatch || m_showAdd) {
        return true;
    }
    return m_selectedID && (m_committingJobIDs.contains(*m_selectedID) || m_committedJobIDs.contains(*m_selectedID));
}

bool DesktopScanReviewFlow::needsMatchChoice() const
{
    const auto* job = selected();
    if (!job || !job->result || m_services.matchComparison->selected()) {
        return false;
    }
    switch (job->result->matchCategory) {
    case RecognitionMatchCategory::ambiguous:
    case RecognitionMatchCategory::weak:
    case RecognitionMatchCategory::none:
        return true;
    case RecognitionMatchCategory::strong:
    case RecognitionMatchCategory::likely:
    case RecognitionMatchCategory::possible:
        break;
    }
    return false;
}

void DesktopScanReviewFlow::select(const UUID& id)
{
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
    const auto position = std::clamp<std::int64_t>(offset, 0, count - 1);
    setReviewIndex(position);
    applySelection(m_queue.reviewableAt(position)->id);
}

void DesktopScanReviewFlow::applySelection(const UUID& id)
{
    const bool alreadySelected = m_selectedID == id;
    setSelectedID(id);
    if (const auto position = m_queue.reviewablePosition(id)) {
        setReviewIndex(*position);
    }
    setWorkspaceMode(DesktopScanWorkspaceMode::review);
    syncCatalogSearch(id);
    if (alreadySelected) {
        return;
    }
    setReviewDisplayJPEG(std::nullopt);
    const auto generation = WrappingGeneration(m_reviewLoad.generation).next().value();
    setReviewLoad({.generation = generation, .isLoading = true});
    // Nobody keeps or cancels it: a newer selection outdates it by generation.
    detached(loadReviewDisplay(id, generation), "load the scan review picture");
}

void DesktopScanReviewFlow::syncCatalogSearch(const std::optional<UUID>& id)
{
    m_services.catalogSearch->reset();
    const auto* target = id ? m_queue.find(*id) : nullptr;
    const auto* result = target && target->result ? &*target->result : nullptr;
    m_services.catalogSearch->syncHints(result);
    m_services.matchComparison->setSuggested(
        result && !result->candidates.empty()
            ? std::optional(ScanMatchComparisonCandidate::fromAutomatic(result->candidates.front(),
                                                                        ScanMatchComparisonOrigin::automaticSuggestion))
            : std::nullopt);
    m_services.matchComparison->setSelected(std::nullopt);
}

void DesktopScanReviewFlow::clearReviewSelection()
{
    supersedeReviewLoad();
    setSelectedID(std::nullopt);
    setReviewIndex(0);
    setReviewDisplayJPEG(std::nullopt);
    syncCatalogSearch(std::nullopt);
}

void DesktopScanReviewFlow::focusNewestActive()
{
    const auto newest = m_queue.newestActiveID();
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
    advanceQueueRevealGeneration();
    setQueueReveal(DesktopScanQueueReveal{.id = id, .generation = m_queueRevealGeneration.value()});
}

void DesktopScanReviewFlow::supersedeReviewLoad()
{
    setReviewLoad({.generation = WrappingGeneration(m_reviewLoad.generation).next().value(), .isLoading = false});
}

void DesktopScanReviewFlow::releaseCompletedJobFromActiveQueue(const UUID& jobID, const std::optional<ScanID>& scanID)
{
    if (m_services.intake) {
        // In the collection now: its photo is not taken up again.
        m_services.intake->remove(jobID);
    }
    if (m_queue.update(jobID, [](DesktopScanJob& job) { job.imageData.clear(); })) {
        m_queue.update(jobID, [](DesktopScanJob& job) { job.result.reset(); });
        m_queue.erase(jobID);
        m_queue.notifyChanged();
    }
    if (scanID && m_services.scanQueue) {
        m_services.scanQueue->releaseTransientState(*scanID);
    }
}

QCoro::Task<void> DesktopScanReviewFlow::loadReviewDisplay(UUID id, std::uint64_t generation)
{
    const auto* target = m_selectedID == id && m_reviewLoad.generation == generation ? m_queue.find(id) : nullptr;
    if (!target) {
        dropReviewLoad(generation);
        co_return;
    }
    const QPointer<DesktopScanReviewFlow> self(this);
    auto making = onWorker([record = target->scanRecord, imageCache = m_services.imageCache] {
        // A job without a row has no stored picture to show.
        const auto file = record ? scanReviewFile(*record, *imageCache) : std::nullopt;
        return file ? ScanReviewImageLoader::jpegOfFile(*file, scanReviewMaxPixel) : std::nullopt;
    });
    auto jpeg = co_await std::move(making);
    if (!self) {
        co_return;
    }
    if (m_selectedID != id || m_reviewLoad.generation != generation) {
        dropReviewLoad(generation);
        co_return;
    }
    setReviewLoad({.generation = generation, .isLoading = false});
    setReviewDisplayJPEG(std::move(jpeg));
}

QCoro::Task<void> DesktopScanReviewFlow::reloadIfSelected(UUID id)
{
    if (m_selectedID == id) {
        auto loading = loadReviewDisplay(id, m_reviewLoad.generation);
        co_await std::move(loading);
    }
}

std::optional<std::filesystem::path> DesktopScanReviewFlow::reviewFileURL(const DesktopScanJob& job) const
{
    if (!job.scanRecord) {
        return std::nullopt;
    }
    return scanReviewFile(*job.scanRecord, *m_services.imageCache);
}

void DesktopScanReviewFlow::dropReviewLoad(std::uint64_t generation)
{
    // A newer load or a cancellation decides the flag when the generation has moved on.
    if (m_reviewLoad.generation == generation) {
        setReviewLoad({.generation = generation, .isLoading = false});
    }
}

// ---- Confirmation and hand-off ----

QCoro::Task<void> DesktopScanReviewFlow::confirmPrimary()
{
    if (reviewActionsDisabled() || needsMatchChoice()) {
        co_return;
    }
    const auto& active = m_services.matchComparison->active();
    if (!active) {
        co_return;
    }
    auto confirming = confirm(active->choice);
    co_await std::move(confirming);
}

QCoro::Task<void> DesktopScanReviewFlow::confirm(ScanMatchChoice choice)
{
    if (reviewActionsDisabled()) {
        co_return;
    }
    const auto* chosenJob = selected();
    if (!chosenJob || !chosenJob->result) {
        co_return;
    }
    const DesktopScanJob job = *chosenJob;
    insertCommittingJobID(job.id);
    std::optional<ScanID> claim;
    if (job.scanRecord) {
        if (!claimScan(job.scanRecord->id)) {
            eraseCommittingJobID(job.id);
            co_return;
        }
        claim = job.scanRecord->id;
    }
    setIsConfirmingMatch(true);
    const QPointer<DesktopScanReviewFlow> self(this);

    std::optional<ScanHistoryRecord> row;
    std::exception_ptr failure;
    try {
        auto recording = onWorker([persistence = m_services.persistence, record = job.scanRecord, result = *job.result,
                                   choice] { return persistence->recordMatchChoice(record, result, choice); });
        row = co_await std::move(recording);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        failConfirmation(job.id, failure, claim, false);
        co_return;
    }
    m_queue.update(job.id, [&row](DesktopScanJob& confirmed) {
        confirmed.status = DesktopScanJob::Status::recognized;
        confirmed.scanRecord = row;
    });

    auto readingMode = readCommitMode();
    const auto mode = co_await std::move(readingMode);
    if (!self) {
        co_return;
    }
    setPendingCommitMode(mode);
    setPendingScanAttachment(makeScanAttachment(job));
    setPendingAddJobID(job.id);

    std::optional<CatalogCardDetail> detail;
    try {
        auto reading = onWorker([store = m_services.store, cardID = choice.cardID] { return store->card(cardID); });
        detail = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure || !detail) {
        // A card the catalog no longer holds can open no form, so nothing would ever release the job.
        const bool missing = !failure;
        if (missing) {
            failure = std::make_exception_ptr(AppError::notFound(choice.cardID.rawValue()));
        }
        failConfirmation(job.id, failure, claim, missing);
        co_return;
    }
    presentCollectionSheet(std::move(*detail));
    if (!(m_showAdd && m_showAdd->card.primaryProvider == scanConfirmationUserProvider)) {
        startPriceRefresh(choice.cardID);
    }
    setIsConfirmingMatch(false);
    releaseScanClaim(claim);
}

bool DesktopScanReviewFlow::claimScan(const ScanID& scanID)
{
    return !m_services.scanQueue || m_services.scanQueue->beginResolve(scanID);
}

void DesktopScanReviewFlow::releaseScanClaim(const std::optional<ScanID>& claim)
{
    if (claim && m_services.scanQueue) {
        m_services.scanQueue->endResolve(*claim);
    }
}

QCoro::Task<CollectionCommitMode> DesktopScanReviewFlow::readCommitMode()
{
    try {
        auto reading = onWorker([store = m_services.store] { return store->load(); });
        const auto settings = co_await std::move(reading);
        co_return settings.addExistingBehavior == AddExistingBehavior::incrementWhenCompatible
            ? CollectionCommitMode::automaticScanConfirmation
            : CollectionCommitMode::interactive;
    } catch (...) {
        // Unreadable settings are no failure of the action: the user saves the form by hand.
    }
    co_return CollectionCommitMode::interactive;
}

void DesktopScanReviewFlow::failConfirmation(const UUID& jobID, const std::exception_ptr& error,
                                             const std::optional<ScanID>& claim, bool clearAttachment)
{
    eraseCommittingJobID(jobID);
    setPendingAddJobID(std::nullopt);
    setPendingCommitMode(CollectionCommitMode::interactive);
    if (clearAttachment) {
        setPendingScanAttachment(std::nullopt);
    }
    if (m_services.reportFailure) {
        m_services.reportFailure(error, scanConfirmationOperation, scanConfirmationFailureTitle);
    }
    setIsConfirmingMatch(false);
    releaseScanClaim(claim);
}

void DesktopScanReviewFlow::startPriceRefresh(const CardID& cardID)
{
    if (!m_services.priceRefresh) {
        return;
    }
    // Nobody waits for it; its failure changes nothing the user asked for.
    runOnWorker([refresh = m_services.priceRefresh, cardID] { refresh->refresh(cardID); });
}

CollectionScanAttachment DesktopScanReviewFlow::makeScanAttachment(const DesktopScanJob& job) const
{
    if (job.scanRecord && m_services.imageCache) {
        const auto resolution = ScanRecognitionSourceResolver::resolvePath(*job.scanRecord, *m_services.imageCache);
        if (const auto* path = std::get_if<ScanRecognitionSourceResolver::ResolvedPath>(&resolution)) {
            return {.scanID = job.scanRecord->id, .captureID = job.id, .relativePath = path->relativePath};
        }
    }
    return {.scanID = job.scanRecord ? std::optional<ScanID>(job.scanRecord->id) : std::nullopt,
            .imageData = job.imageData,
            .captureID = job.id};
}

void DesktopScanReviewFlow::presentCollectionSheet(CatalogCardDetail detail)
{
    auto& gate = m_services.commitGate ? *m_services.commitGate : ScanCaptureCommitGate::shared();
    setPendingAddModel(std::make_unique<AddToCollectionViewModel>(detail, m_services.collectionItems,
                                                                  m_pendingScanAttachment, m_pendingCommitMode, gate));
    setShowAdd(std::move(detail));
}

QCoro::Task<void> DesktopScanReviewFlow::handleAddSheetDismissed()
{
    if (m_isAdvancingAfterAdd) {
        co_return;
    }
    setIsAdvancingAfterAdd(true);
    const auto jobID = m_pendingAddJobID;
    setPendingAddJobID(std::nullopt);
    setPendingScanAttachment(std::nullopt);
    setPendingCommitMode(CollectionCommitMode::interactive);
    setPendingAddModel(nullptr);
    setShowAdd(std::nullopt);
    if (!jobID) {
        setIsAdvancingAfterAdd(false);
        co_return;
    }

    const QPointer<DesktopScanReviewFlow> self(this);
    const auto* handedOff = m_queue.find(*jobID);
    std::optional<ScanID> scanID;
    bool added = false;
    if (handedOff && handedOff->scanRecord) {
        scanID = handedOff->scanRecord->id;
        try {
            auto reading = onWorker([scans = m_services.scans, id = *scanID] { return scans->scanRecord(id); });
            const auto stored = co_await std::move(reading);
            added = stored && stored->recognitionStatus == RecognitionStatus::confirmed;
        } catch (...) {
            // An unreadable row counts as not added: the job stays confirmable.
        }
        if (!self) {
            co_return;
        }
    }
    if (!added) {
        eraseCommittingJobID(*jobID);
        setIsAdvancingAfterAdd(false);
        co_return;
    }

    const bool othersWaiting = std::ranges::any_of(m_queue.jobs(), [&jobID](const DesktopScanJob& other) {
        return other.id != *jobID && other.status != DesktopScanJob::Status::confirmed;
    });
    if (othersWaiting) {
        setReviewDisplayJPEG(std::nullopt);
        setReviewLoad({.generation = WrappingGeneration(m_reviewLoad.generation).next().value(), .isLoading = true});
        setSelectedID(std::nullopt);
        syncCatalogSearch(std::nullopt);
    }
    releaseCompletedJobFromActiveQueue(*jobID, scanID);
    eraseCommittingJobID(*jobID);
    insertCommittedJobID(*jobID);
    setSessionCompletedCount(m_sessionCompletedCount + 1);

    // Lets the page draw the release before the review moves on.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self) {
        co_return;
    }
    const auto newest = othersWaiting ? m_queue.newestActiveID() : std::nullopt;
    if (newest) {
        applySelection(*newest);
        revealQueueItem(*newest);
    } else {
        clearReviewSelection();
    }
    setIsAdvancingAfterAdd(false);
}

} // namespace tessavane
