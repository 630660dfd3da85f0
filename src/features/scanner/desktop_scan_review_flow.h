#pragma once

#include "features/scanner/desktop_scan_job.h"
#include "foundation/concurrency/wrapping_generation.h"
#include "foundation/ids/uuid.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

class CatalogMatchSearchModel;
class DesktopScanJobQueue;
class ImageCacheManager;
class ScanIntakeStore;
class ScanMatchComparisonState;
class ScanQueueService;

// The scan import's review: which reviewable job is selected and its picture, the workspace mode and the reveal of a
// job in the queue. The match confirmation holds the review's actions while it runs. Each property signals only on a
// real change. Main thread only.
class DesktopScanReviewFlow final : public QObject {
    Q_OBJECT

public:
    using Bytes = DesktopScanJob::Bytes;
    // Whether something else holds the review's actions for the selected job.
    using ActionHold = std::function<bool(const std::optional<UUID>& selectedID)>;

    struct Services {
        std::shared_ptr<ImageCacheManager> imageCache;
        // Told when a committed job's scan goes; none: nothing is told.
        std::shared_ptr<ScanQueueService> scanQueue;
        // The taken-in photos, let go once their job is added to the collection.
        std::shared_ptr<ScanIntakeStore> intake;
        // The review's catalog search and match comparison; they outlive the flow.
        CatalogMatchSearchModel* catalogSearch = nullptr;
        ScanMatchComparisonState* matchComparison = nullptr;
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
    // None: nothing holds the actions but a picture load.
    void holdActionsWhile(ActionHold held);

    // ---- Review ----

    const DesktopScanJob* selected() const;
    std::optional<DesktopScanReviewNavigation> reviewNavigation() const;
    // While a picture loads, or while the actions are held (a form is open, a confirmation or advance runs, or the
    // selected job is being or has been committed).
    bool reviewActionsDisabled() const;
    // The selected scan's best match is too unsure to confirm as it was suggested (anything but a strong automatic
    // match): the user picks the card first.
    bool needsMatchChoice() const;
    // The user's answer that the suggested match is the card; it may be confirmed then.
    void chooseSuggestedMatch();
    void select(const UUID& id);
    void selectReviewable(std::int64_t offset);
    // Selects the job in the review and loads its picture unless it was selected already.
    void applySelection(const UUID& id);
    // The catalog search and the comparison follow the job's result.
    void syncCatalogSearch(const std::optional<UUID>& id);
    // A new result of the selected job becomes the search's hints and the suggested match; what the user typed
    // stays.
    void followResult(const UUID& id, const CardRecognitionResult& result);
    // Nothing is selected while the next job's picture is awaited; the search forgets the last job.
    void awaitNextSelection();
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

Q_SIGNALS:
    void selectedIDChanged();
    void reviewIndexChanged();
    void workspaceModeChanged();
    void reviewLoadChanged();
    void reviewDisplayJPEGChanged();
    void queueRevealChanged();
    void queueRevealGenerationChanged();

private:
    // Drops a finished load; one still current no longer blocks the review actions.
    void dropReviewLoad(std::uint64_t generation);
    // The result's hints and leading candidate as the search's and the comparison's suggestion; none clears them.
    void showInSearch(const CardRecognitionResult* result);

    DesktopScanJobQueue& m_queue;
    Services m_services;

    std::optional<UUID> m_selectedID;
    std::int64_t m_reviewIndex = 0;
    DesktopScanWorkspaceMode m_workspaceMode = DesktopScanWorkspaceMode::review;
    DesktopReviewLoadCoordinator m_reviewLoad;
    std::optional<Bytes> m_reviewDisplayJPEG;
    std::optional<DesktopScanQueueReveal> m_queueReveal;
    WrappingGeneration m_queueRevealGeneration;
    ActionHold m_actionsHeld;
};

} // namespace tessavane
