#pragma once

#include "features/collection_item/collection_item_model_services.h"
#include "features/scanner/desktop_scan_job.h"
#include "foundation/concurrency/wrapping_generation.h"
#include "foundation/ids/uuid.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/scan_match_choice.h"
#include "models/collection/collection_commit.h"
#include "services/collection/collection_item_photo_service.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavane {

class AddToCollectionViewModel;
class CardPriceRefreshing;
class CatalogMatchSearchModel;
class DesktopScanJobQueue;
class ImageCacheManager;
class ScanCaptureCommitGate;
class ScanMatchComparisonState;
class ScanPersistenceService;
class ScanIntakeStore;
class ScanQueueService;
class ScanStore;
class SQLiteCardRepository;

// The scan import's review and confirmation: which reviewable job is selected and its picture, the confirmation of a
// match and the add-to-collection form it opens, and the step to the next job once the form is done. The scan
// import model shows its state as its own properties. Each property signals only on a real change, except
// `pendingAddModel`, which signals on every write. Main thread only.
class DesktopScanReviewFlow final : public QObject {
    Q_OBJECT

public:
    using Bytes = DesktopScanJob::Bytes;
    using FailureReport =
        std::function<void(const std::exception_ptr& error, const std::string& operation, const std::string& titleKey)>;

    struct Services {
        std::shared_ptr<ScanPersistenceService> persistence;
        // The card and settings reads of a confirmation.
        std::shared_ptr<SQLiteCardRepository> store;
        std::shared_ptr<ScanStore> scans;
        std::shared_ptr<ImageCacheManager> imageCache;
        // Shares its resolving set; none: every scan can be claimed.
        std::shared_ptr<ScanQueueService> scanQueue;
        // The taken-in photos, let go once their job is added to the collection.
        std::shared_ptr<ScanIntakeStore> intake;
        // None: no price refresh follows a confirmation.
        std::shared_ptr<CardPriceRefreshing> priceRefresh;
        // What the add-to-collection form reaches.
        CollectionItemModelServices collectionItems;
        // ScanCaptureCommitGate::shared() when null.
        ScanCaptureCommitGate* commitGate = nullptr;
        // The review's catalog search and match comparison; they outlive the flow.
        CatalogMatchSearchModel* catalogSearch = nullptr;
        ScanMatchComparisonState* matchComparison = nullptr;
        // Logs a failed user action and shows it.
        FailureReport reportFailure;
    };

    DesktopScanReviewFlow(DesktopScanJobQueue& queue, Services services, QObject* parent = nullptr);
    ~DesktopScanReviewFlow() override;

    // ---- State ----

    const std::optional<UUID>& selectedID() const { return m_selectedID; }
    void setSelectedID(std::optional<UUID> id);
    std::int64_t reviewIndex() const { return m_reviewIndex; }
    void setReviewIndex(std::int64_t index);
    DesktopScanWorkspaceMode workspaceMode() const { return m_workspaceMode; }
    void setWorkspaceMode(DesktopScanWorkspaceMode mode);
    const DesktopReviewLoadCoordinator& reviewLoad() const { return m_reviewLoad; }
    void setReviewLoad(DesktopReviewLoadCoordinator load);
    const std::optional<Bytes>& reviewDisplayJPEG() const { return m_reviewDisplayJPEG; }
    void setReviewDisplayJPEG(std::optional<Bytes> jpeg);
    const std::optional<DesktopScanQueueReveal>& queueReveal() const { return m_queueReveal; }
    void setQueueReveal(std::optional<DesktopScanQueueReveal> reveal);
    WrappingGeneration queueRevealGeneration() const { return m_queueRevealGeneration; }
    void setQueueRevealGeneration(WrappingGeneration generation) { m_queueRevealGeneration = generation; }
    void advanceQueueRevealGeneration();
    const std::optional<CatalogCardDetail>& showAdd() const { return m_showAdd; }
    void setShowAdd(std::optional<CatalogCardDetail> detail);
    const std::optional<CollectionScanAttachment>& pendingScanAttachment() const { return m_pendingScanAttachment; }
    void setPendingScanAttachment(std::optional<CollectionScanAttachment> attachment);
    const std::optional<UUID>& pendingAddJobID() const { return m_pendingAddJobID; }
    void setPendingAddJobID(std::optional<UUID> id);
    CollectionCommitMode pendingCommitMode() const { return m_pendingCommitMode; }
    void setPendingCommitMode(CollectionCommitMode mode);
    // Owned by the flow while set.
    AddToCollectionViewModel* pendingAddModel() const { return m_pendingAddModel.get(); }
    void setPendingAddModel(std::unique_ptr<AddToCollectionViewModel> model);
    bool isAdvancingAfterAdd() const { return m_isAdvancingAfterAdd; }
    void setIsAdvancingAfterAdd(bool advancing);
    bool isConfirmingMatch() const { return m_isConfirmingMatch; }
    void setIsConfirmingMatch(bool confirming);
    const std::unordered_set<UUID>& committedJobIDs() const { return m_committedJobIDs; }
    void insertCommittedJobID(const UUID& id);
    const std::unordered_set<UUID>& committingJobIDs() const { return m_committingJobIDs; }
    void insertCommittingJobID(const UUID& id);
    void eraseCommittingJobID(const UUID& id);
    std::int64_t sessionCompletedCount() const { return m_sessionCompletedCount; }
    void setSessionCompletedCount(std::int64_t count);

    // ---- Review ----

    const DesktopScanJob* selected() const;
    std::optional<DesktopScanReviewNavigation> reviewNavigation() const;
    // While a picture loads, a form is open or a confirmation or advance runs, or the selected job is being or has
    // been committed.
    bool reviewActionsDisabled() const;
    // The selected scan's best match is too unsure to confirm as it was suggested: the user picks the card first.
    bool needsMatchChoice() const;
    void select(const UUID& id);
    void selectReviewable(std::int64_t offset);
    // Selects the job in the review and loads its picture unless it was selected already.
    void applySelection(const UUID& id);
    // The catalog search and the comparison follow the job's result.
    void syncCatalogSearch(const std::optional<UUID>& id);
    void clearReviewSelection();
    void focusNewestActive();
    void revealQueueItem(const UUID& id);
    // Takes the committed job out of the active queue and lets the scan queue forget it.
    void releaseCompletedJobFromActiveQueue(const UUID& jobID, const std::optional<ScanID>& scanID);
    // Outdates a picture load under way; nothing loads.
    void supersedeReviewLoad();
    QCoro::Task<void> loadReviewDisplay(UUID id, std::uint64_t generation);
    // Loads the job's picture again when it is the selected job.
    QCoro::Task<void> reloadIfSelected(UUID id);
    std::optional<std::filesystem::path> reviewFileURL(const DesktopScanJob& job) const;

    // ---- Confirmation and hand-off ----

    QCoro::Task<void> confirm(ScanMatchChoice choice);
    QCoro::Task<void> confirmPrimary();
    QCoro::Task<void> handleAddSheetDismissed();
    // Claims the scan against the scan queue's other resolutions; false when one is under way.
    bool claimScan(const ScanID& scanID);
    void releaseScanClaim(const std::optional<ScanID>& claim);
    // The settings' commit mode; interactive when they cannot be read.
    QCoro::Task<CollectionCommitMode> readCommitMode();
    CollectionScanAttachment makeScanAttachment(const DesktopScanJob& job) const;
    void presentCollectionSheet(CatalogCardDetail detail);

Q_SIGNALS:
    void selectedIDChanged();
    void reviewIndexChanged();
    void workspaceModeChanged();
    void reviewLoadChanged();
    void reviewDisplayJPEGChanged();
    void queueRevealChanged();
    void queueRevealGenerationChanged();
    void showAddChanged();
    void pendingScanAttachmentChanged();
    void pendingAddJobIDChanged();
    void pendingCommitModeChanged();
    void pendingAddModelChanged();
    void isAdvancingAfterAddChanged();
    void isConfirmingMatchChanged();
    void committedJobIDsChanged();
    void committingJobIDsChanged();
    void sessionCompletedCountChanged();

private:
    // Drops a finished load; one still current no longer blocks the review actions.
    void dropReviewLoad(std::uint64_t generation);
    // Rolls a failed confirmation back to idle and reports it.
    void failConfirmation(const UUID& jobID, const std::exception_ptr& error, const std::optional<ScanID>& claim,
                          bool clearAttachment);
    void startPriceRefresh(const CardID& cardID);

    DesktopScanJobQueue& m_queue;
    Services m_services;

    std::optional<UUID> m_selectedID;
    std::int64_t m_reviewIndex = 0;
    DesktopScanWorkspaceMode m_workspaceMode = DesktopScanWorkspaceMode::review;
    DesktopReviewLoadCoordinator m_reviewLoad;
    std::optional<Bytes> m_reviewDisplayJPEG;
    std::optional<DesktopScanQueueReveal> m_queueReveal;
    WrappingGeneration m_queueRevealGeneration;
    std::optional<CatalogCardDetail> m_showAdd;
    std::optional<CollectionScanAttachment> m_pendingScanAttachment;
    std::optional<UUID> m_pendingAddJobID;
    CollectionCommitMode m_pendingCommitMode = CollectionCommitMode::interactive;
    std::unique_ptr<AddToCollectionViewModel> m_pendingAddModel;
    bool m_isAdvancingAfterAdd = false;
    bool m_isConfirmingMatch = false;
    std::unordered_set<UUID> m_committedJobIDs;
    std::unordered_set<UUID> m_committingJobIDs;
    std::int64_t m_sessionCompletedCount = 0;
};

} // namespace tessavane
