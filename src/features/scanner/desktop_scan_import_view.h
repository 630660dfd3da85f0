#pragma once

#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_review_panel.h"

#include <QCoroTask>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QStackedWidget;

namespace tessavane {

class DesktopScanCreateCardSheetPresenter;
class DesktopScanImportActions;
class DesktopScanImportDropZone;
class DesktopScanImportHeader;
class DesktopScanImportPageState;
class DesktopScanQueuePanel;
class DesktopScanStatusSummary;
class ScanConfirmDefaultActionShortcutHost;
class ScanImportPageWorkspace;

// The pieces the scan import page embeds from areas built elsewhere.
struct DesktopScanImportHosts {
    // The live camera of the left region, closing through `close`; none: the camera is not offered and camera
    // requests from the window are dropped.
    std::function<QWidget*(DesktopScanImportViewModel& model, std::function<void()> close, QWidget* parent)> liveCamera;
    // The card page the add sheet's "View Card" shows.
    CatalogCardPageFactory cardPage;
};

// The scan import page: header, import actions, the drop zone or the review on the left and the queue column
// (status summary and queue) on the right, side by side from a content width of 600, stacked below it. It creates the
// scan import model, loads the persisted queue when it first shows, serves the window's scan requests (files waiting,
// camera) once each after that, hands the window's banners to the model each time it shows, turns drops into jobs
// and stops the model's work when it leaves the screen. It does no scan work itself. Main thread only.
class DesktopScanImportView : public QWidget {
    Q_OBJECT

public:
    static constexpr int pageInset = 24;
    static constexpr int regionSpacing = 12;
    static constexpr int minimumLeftWidth = 360;
    static constexpr int sideBySideMinimumWidth = 600;
    static constexpr int stackedQueueMinimumHeight = 220;
    static constexpr int stackedQueueMaximumHeight = 320;

    enum class LeftRegion {
        dropZone,
        review,
        camera,
        empty,
    };

    // Where the two work regions stand within the workspace's own rectangle.
    struct SplitLayout {
        bool sideBySide = false;
        QRect left;
        QRect queue;
    };

    // Without dependencies no model is made: the drop zone shows, chosen and dropped files are not queued.
    DesktopScanImportView(ScanImportPageWorkspace& workspace, std::optional<DesktopScanImportDependencies> dependencies,
                          DesktopScanImportHosts hosts = {}, QWidget* parent = nullptr);
    ~DesktopScanImportView() override;

    // The queue column's width for a workspace width: 36 %, at least 240 below 760 and 280 from 760, at most 420.
    static double queueColumnWidth(double width);
    // The two regions for a workspace size; negative sizes count as 0.
    static SplitLayout splitWorkspace(QSize size);

    DesktopScanImportViewModel* model() const { return m_model; }
    DesktopScanImportPageState& state() const { return *m_state; }
    // The model holds jobs, or the camera is open.
    bool showsImportChrome() const;
    bool showsCameraWorkspace() const;
    LeftRegion leftRegion() const { return m_leftRegion; }
    const SplitLayout& currentSplit() const { return m_split; }
    // The persisted queue has been loaded into the model.
    bool hasLoadedQueue() const { return m_loaded; }

    void openCamera();
    void closeCamera();
    // Runs the images panel and queues what was chosen (nothing without a model).
    void chooseImages(bool multiple);
    // The crop editor over the selected scan's image (its stored original when read, else the queued bytes), once it
    // is read and only while that scan is still selected; Save replaces the scan's image and queues it again.
    void editSelectedImage();
    // Refuses a drop that offers nothing; otherwise accepts it at once and hands its items to the model afterwards.
    bool handleDrop(const QMimeData& data);

    DesktopScanImportHeader* header() const { return m_header; }
    DesktopScanImportActions* importActions() const { return m_importActions; }
    DesktopScanImportDropZone* dropZone() const { return m_dropZone; }
    DesktopScanStatusSummary* statusSummary() const { return m_statusSummary; }
    QWidget* reviewRegion() const { return m_reviewRegion; }
    QWidget* queueColumn() const { return m_queueColumn; }
    // Null without a model.
    DesktopScanQueuePanel* queuePanel() const { return m_queuePanel; }
    DesktopScanReviewPanel* reviewPanel() const { return m_reviewPanel; }
    QWidget* leftWorkspace() const;
    // Null without a model.
    DesktopScanCreateCardSheetPresenter* createCardSheet() const { return m_createCardSheet; }

signals:
    // An appearance has served the window's requests.
    void appeared();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildRegions(std::optional<DesktopScanReviewPanel::Services> reviewServices);
    QWidget* buildReviewRegion(std::optional<DesktopScanReviewPanel::Services> reviewServices);
    QWidget* buildQueueColumn();
    QCoro::Task<void> appear();
    QCoro::Task<void> cropSelectedImage();
    void takePendingImages();
    void takeCameraRequest();
    void syncRegions();
    void placeRegions();
    void confirmActiveMatch();

    ScanImportPageWorkspace& m_workspace;
    DesktopScanImportHosts m_hosts;
    DesktopScanImportPageState* m_state = nullptr;
    QPointer<DesktopScanImportViewModel> m_model;
    bool m_loadStarted = false;
    bool m_loaded = false;
    LeftRegion m_leftRegion = LeftRegion::dropZone;
    SplitLayout m_split;

    DesktopScanImportHeader* m_header = nullptr;
    DesktopScanImportActions* m_importActions = nullptr;
    QStackedWidget* m_left = nullptr;
    DesktopScanImportDropZone* m_dropZone = nullptr;
    QWidget* m_reviewRegion = nullptr;
    QWidget* m_emptyLeft = nullptr;
    QPointer<QWidget> m_camera;
    QWidget* m_queueColumn = nullptr;
    DesktopScanStatusSummary* m_statusSummary = nullptr;
    DesktopScanQueuePanel* m_queuePanel = nullptr;
    DesktopScanReviewPanel* m_reviewPanel = nullptr;
    ScanConfirmDefaultActionShortcutHost* m_confirmShortcut = nullptr;
    DesktopScanCreateCardSheetPresenter* m_createCardSheet = nullptr;
};

} // namespace tessavane
