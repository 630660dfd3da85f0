#pragma once

#include "features/collection_item/collection_item_model_services.h"
#include "features/scanner/desktop_scan_job.h"
#include "foundation/ids/uuid.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/scan_match_choice.h"
#include "models/collection/collection_commit.h"
#include "services/collection/collection_item_photo_service.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace tessavane {

class AddToCollectionViewModel;
class CardPriceRefreshing;
class DesktopScanJobQueue;
class DesktopScanReviewFlow;
class ImageCacheManager;
class ScanCaptureCommitGate;
class ScanMatchComparisonState;
class ScanPersistenceService;
class ScanQueueService;
class ScanStore;
class SQLiteCardRepository;

// The scan import's confirmation of the selected job's match: the choice is recorded with the scan, the
// add-to-collection form opens for the card, and once the form is done an added job leaves the queue and the review
// steps to the next one. While a confirmation or that step runs, or the form is open, the review's actions wait.
// Each property signals only on a real change, except `pendingAddModel`, which signals on every write. Main thread
// only.
class DesktopScanMatchConfirmation final : public QObject {
    Q_OBJECT

public:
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
        // None: no price refresh follows a confirmation.
        std::shared_ptr<CardPriceRefreshing> priceRefresh;
        // What the add-to-collection form reaches.
        CollectionItemModelServices collectionItems;
        // ScanCaptureCommitGate::shared() when null.
        ScanCaptureCommitGate* commitGate = nullptr;
        // The review's match comparison; it outlives the confirmation.
        ScanMatchComparisonState* matchComparison = nullptr;
        // Logs a failed user action and shows it.
        FailureReport reportFailure;
    };

    // The queue and the review outlive the confirmation; the review's actions wait while it holds them.
    DesktopScanMatchConfirmation(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review, Services services,
                                 QObject* parent = nullptr);
    ~DesktopScanMatchConfirmation() override;

    // ---- State ----

    const std::optional<CatalogCardDetail>& showAdd() const { return m_showAdd; }
    void setShowAdd(std::optional<CatalogCardDetail> detail);
    const std::optional<CollectionScanAttachment>& pendingScanAttachment() const { return m_pendingScanAttachment; }
    void setPendingScanAttachment(std::optional<CollectionScanAttachment> attachment);
    const std::optional<UUID>& pendingAddJobID() const { return m_pendingAddJobID; }
    void setPendingAddJobID(std::optional<UUID> id);
    CollectionCommitMode pendingCommitMode() const { return m_pendingCommitMode; }
    void setPendingCommitMode(CollectionCommitMode mode);
    // Owned by the confirmation while set.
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

    // While a form is open or a confirmation or advance runs, or the job is being or has been committed.
    bool holdsReviewActions(const std::optional<UUID>& selectedID) const;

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
    // Rolls a failed confirmation back to idle and reports it.
    void failConfirmation(const UUID& jobID, const std::exception_ptr& error, const std::optional<ScanID>& claim,
                          bool clearAttachment);
    void startPriceRefresh(const CardID& cardID);

    DesktopScanJobQueue& m_queue;
    DesktopScanReviewFlow& m_review;
    Services m_services;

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
