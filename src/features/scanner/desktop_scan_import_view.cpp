/*
 * Lays out the scan import page and decides which region fills its left side: drop zone, review,
 * live camera or an empty pane. Signals from the page state, the model and its review flow lead to
 * syncRegions, which picks the region, creates or drops the camera widget and ends in placeRegions
 * for the geometry. Images and camera requests arriving through the workspace wait until the page
 * is visible and its stored queue is loaded; appear then takes them. The page also works without a
 * model, in which case placeholders stand where the panels would be.
 */
#include "features/scanner/desktop_scan_import_view.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/owned_copies/card_image_crop_sheet.h"
#include "features/scanner/desktop_scan_create_card_sheet_presenter.h"
#include "features/scanner/desktop_scan_drop_intake.h"
#include "features/scanner/desktop_scan_image_replacement.h"
#include "features/scanner/desktop_scan_import_drop_zone.h"
#include "features/scanner/desktop_scan_import_header.h"
#include "features/scanner/desktop_scan_import_page_state.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "features/scanner/desktop_scan_queue_panel.h"
#include "features/scanner/desktop_scan_queue_row.h"
#include "features/scanner/desktop_scan_status_summary.h"
#include "features/scanner/scan_confirm_default_action_shortcut_host.h"
#include "features/scanner/scan_import_page_workspace.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

// Widgets whose text wraps need more height as they get narrower, so their height is asked for the
// given width; the others simply give their size hint.
int scanImportPreferredHeight(QWidget* widget, int width)
{
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

// Stands in for a region whose panel is not embedded yet.
QWidget* scanImportRegionPlaceholder(const char* objectName, QWidget* parent)
{
    auto* placeholder = new QWidget(parent);
    placeholder->setObjectName(objectName);
    placeholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return placeholder;
}

} // namespace

DesktopScanImportView::DesktopScanImportView(ScanImportPageWorkspace& workspace,
                                             std::optional<DesktopScanImportDependencies> dependencies,
                                             DesktopScanImportHosts hosts, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_hosts(std::move(hosts))
    , m_state(new DesktopScanImportPageState(this))
{
    setObjectName("desktop.scanImport");
    setWindowTitle(localizedText("desktop.scan_import"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    std::optional<DesktopScanReviewPanel::Services> reviewServices;
    if (dependencies) {
        // Collected before the dependencies are moved into the model on the line after this block,
        // since afterwards they can no longer be read. The settings stay null when there is no
        // store.
        reviewServices = DesktopScanReviewPanel::Services{
            {dependencies->collectionItems, dependencies->commitGate, dependencies->timers, m_hosts.cardPage},
            dependencies->store ? dependencies->store->settings() : nullptr};
        m_model = new DesktopScanImportViewModel(std::move(*dependencies), this);
    }
    buildRegions(std::move(reviewServices));
    if (m_model) {
        m_createCardSheet = new DesktopScanCreateCardSheetPresenter(*m_model, *this, this);
    }

    // Connected only after buildRegions, because syncRegions uses the regions without checking
    // that they exist.
    connect(m_state, &DesktopScanImportPageState::showLiveCameraChanged, this, &DesktopScanImportView::syncRegions);
    connect(&m_workspace, &ScanImportPageWorkspace::pendingImageURLsChanged, this, [this] {
        // A request that comes while the page is hidden or still loading stays in the workspace,
        // and appear picks it up.
        if (isVisible() && m_loaded) {
            takePendingImages();
        }
    });
    connect(&m_workspace, &ScanImportPageWorkspace::openLiveCameraChanged, this, [this] {
        if (isVisible() && m_loaded) {
            takeCameraRequest();
        }
    });
    if (m_model) {
        connect(m_model, &DesktopScanImportViewModel::jobsChanged, this, &DesktopScanImportView::syncRegions);
        connect(&m_model->review(), &DesktopScanReviewFlow::workspaceModeChanged, this,
                &DesktopScanImportView::syncRegions);
        // The highlight makes a round trip: the drop zone reports it to the photo intake through
        // its targeted binding, and the intake's signal sets it on the zone.
        connect(&m_model->photoIntake(), &DesktopScanPhotoIntake::dropTargetedChanged, this,
                [this] { m_dropZone->setTargeted(m_model->photoIntake().dropTargeted()); });
        connect(&m_model->photoIntake(), &DesktopScanPhotoIntake::invalidDropMessageChanged, this, [this] {
            const auto& message = m_model->photoIntake().invalidDropMessage();
            m_dropZone->setValidationMessage(message ? std::optional(QString::fromStdString(*message)) : std::nullopt);
        });
    }
    syncRegions();
}

DesktopScanImportView::~DesktopScanImportView()
{
    // The regions hold the model by reference, so they go before it.
    if (m_model) {
        // Otherwise a change in the model during teardown could call syncRegions on regions that
        // are already deleted.
        disconnect(m_model, nullptr, this, nullptr);
    }
    delete m_left;
    delete m_queueColumn;
    delete m_importActions;
    delete m_header;
    delete m_createCardSheet;
    delete m_model.data();
}

// Takes 36 percent of the width, within a floor and a cap of 420. A width of 600 gives 216, raised
// to 240; 1000 gives 360; 1200 gives 432, cut to 420. From 760 on the floor is 280, so 760 itself
// gives 280 rather than 273.6.
double DesktopScanImportView::queueColumnWidth(double width)
{
    const double floor = width < 760 ? 240 : 280;
    return std::min(std::max(0.36 * width, floor), 420.0);
}

// Returns rectangles relative to the split's own corner; placeRegions moves them into the page.
// Negative sizes count as zero.
DesktopScanImportView::SplitLayout DesktopScanImportView::splitWorkspace(QSize size)
{
    const int width = std::max(0, size.width());
    const int height = std::max(0, size.height());
    const double queue = queueColumnWidth(width);
    SplitLayout layout;
    // Both tests must hold: the page is wide enough for two columns, and what the queue leaves
    // over still suits the left region. At a width of 1000 the queue takes 360, so 640 is held
    // against minimumLeftWidth.
    if (width >= sideBySideMinimumWidth && width - queue >= minimumLeftWidth) {
        const int queueWidth = static_cast<int>(std::lround(queue));
        // At the narrowest the left region gives up the spacing rather than push the queue past the edge.
        const int leftWidth = std::max(0, width - regionSpacing - queueWidth);
        layout.sideBySide = true;
        layout.left = QRect(0, 0, leftWidth, height);
        layout.queue = QRect(leftWidth + regionSpacing, 0, queueWidth, height);
        return layout;
    }
    // The queue, the less flexible of the two, takes its share of the height first.
    const int queueHeight =
        std::clamp((height - regionSpacing) / 2, stackedQueueMinimumHeight, stackedQueueMaximumHeight);
    const int leftHeight = std::max(minimumLeftWidth, height - regionSpacing - queueHeight);
    layout.left = QRect(0, 0, width, leftHeight);
    layout.queue = QRect(0, leftHeight + regionSpacing, width, queueHeight);
    return layout;
}

// The order matters: m_left must exist before the drop zone and the review region, which are
// created as its children. The stack holds all but the camera from the start.
void DesktopScanImportView::buildRegions(std::optional<DesktopScanReviewPanel::Services> reviewServices)
{
    DesktopScanImportPageActions actions;
    // Without a camera host the action stays empty, and the drop zone and header receive it that
    // way.
    if (m_hosts.liveCamera) {
        actions.openCamera = [this] { openCamera(); };
    }
    actions.chooseImages = [this](bool multiple) { chooseImages(multiple); };
    actions.drop = [this](const QMimeData& data) { return handleDrop(data); };
    actions.setUpCatalog = [this] { m_workspace.setShowCatalogSetup(true); };
    actions.catalogInstalling = [this] { return m_workspace.catalogInstalling(); };

    m_header = new DesktopScanImportHeader(m_model, *m_state, actions, this);
    // The header gets the installing state through a callback it has to ask, so a change needs
    // this signal to make it look again.
    connect(&m_workspace, &ScanImportPageWorkspace::catalogInstallingChanged, m_header, &DesktopScanImportHeader::sync);
    m_importActions = new DesktopScanImportActions(m_model, actions, this);

    m_left = new QStackedWidget(this);
    m_left->setObjectName("scanImport.leftWorkspace");
    m_dropZone = new DesktopScanImportDropZone(
        {actions.openCamera, [this] { chooseImages(false); }, [this] { chooseImages(true); }, actions.drop}, m_left);
    m_dropZone->setTargetedBinding([this](bool targeted) {
        if (m_model) {
            m_model->photoIntake().setDropTargeted(targeted);
        }
    });
    m_left->addWidget(m_dropZone);
    m_reviewRegion = buildReviewRegion(std::move(reviewServices));
    m_left->addWidget(m_reviewRegion);
    m_emptyLeft = new QWidget(m_left);
    m_emptyLeft->setObjectName("scanImport.emptyLeft");
    m_left->addWidget(m_emptyLeft);

    m_queueColumn = buildQueueColumn();
}

// The panel needs both a model and its services; the constructor supplies the two together or not
// at all.
QWidget* DesktopScanImportView::buildReviewRegion(std::optional<DesktopScanReviewPanel::Services> reviewServices)
{
    auto* region = new QWidget(m_left);
    region->setObjectName("scanImport.reviewRegion");
    auto* layout = new QVBoxLayout(region);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (m_model && reviewServices) {
        m_reviewPanel = new DesktopScanReviewPanel(*m_model, std::move(*reviewServices), region);
        connect(m_reviewPanel, &DesktopScanReviewPanel::catalogSearchFocusChanged, m_state,
                &DesktopScanImportPageState::setCatalogSearchFocused);
        connect(m_reviewPanel, &DesktopScanReviewPanel::editImageRequested, this,
                &DesktopScanImportView::editSelectedImage);
        layout->addWidget(m_reviewPanel, 1);
    } else {
        // The review shows only once the model holds jobs.
        layout->addWidget(scanImportRegionPlaceholder("scanImport.reviewPanel", region), 1);
    }
    // Live exactly while the review is on screen.
    m_confirmShortcut = new ScanConfirmDefaultActionShortcutHost(
        region, {[this] { return m_state->catalogSearchFocused(); },
                 // Return never adds past an unsure match.
                 [this] {
                     // Without a model this is false, and confirmActiveMatch then does nothing
                     // because there is no review panel.
                     return m_model &&
                            (m_model->review().reviewActionsDisabled() || m_model->review().needsMatchChoice());
                 },
                 [this] { confirmActiveMatch(); }});
    return region;
}

void DesktopScanImportView::editSelectedImage()
{
    // Nobody keeps it: a selection changed meanwhile ends it without an editor.
    detached(cropSelectedImage(), "crop the selected scan's image");
}

// Loads the selected scan's image, then opens the crop sheet on it. The view, the model and the
// selection can all change during the load, so each is checked again before the sheet opens.
QCoro::Task<void> DesktopScanImportView::cropSelectedImage()
{
    const QPointer<DesktopScanImportView> self(this);
    const QPointer<DesktopScanImportViewModel> model(m_model);
    const DesktopScanJob* job = model ? model->review().selected() : nullptr;
    if (!job) {
        co_return;
    }
    const UUID jobID = job->id;
    // Read for the scan selected now, so a picture read for another scan is never cropped onto this one.
    model->imageReplacement().setEditSourceJPEG(std::nullopt);
    co_await model->imageReplacement().loadEditSource();
    if (!self || !model) {
        co_return;
    }
    // Looked up afresh, since the pointer taken before the await may no longer be valid. The id
    // comparison ends the edit if another scan is selected by now.
    job = model->review().selected();
    if (!job || job->id != jobID || !model->imageReplacement().editSourceJPEG() ||
        model->imageReplacement().editSourceJPEG()->empty()) {
        co_return;
    }
    // QByteArray makes its own copy of the bytes below, so the sheet does not depend on the model
    // keeping its source.
    const auto& source = *model->imageReplacement().editSourceJPEG();
    presentCardImageCropSheet(
        window(), QByteArray(reinterpret_cast<const char*>(source.data()), static_cast<qsizetype>(source.size())),
        "collection.edit_image",
        [model, jobID](std::optional<QByteArray> cropped) {
            // No value means there is no crop to apply. The job id was fixed at the start, so the
            // crop goes to the scan it was made from, whatever is selected by then.
            if (cropped && model) {
                model->imageReplacement().replaceImage(jobID, DesktopScanJob::Bytes(cropped->begin(), cropped->end()));
            }
        },
        QSize(560, 640));
}

QWidget* DesktopScanImportView::buildQueueColumn()
{
    auto* column = new QWidget(this);
    column->setObjectName("scanImport.queueColumn");
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(regionSpacing);
    // The summary takes a pointer and so exists without a model, unlike the queue panel, which
    // needs a reference.
    m_statusSummary = new DesktopScanStatusSummary(m_model, column);
    layout->addWidget(m_statusSummary);
    if (m_model) {
        m_queuePanel = new DesktopScanQueuePanel(*m_model, column);
        layout->addWidget(m_queuePanel, 1);
    } else {
        // Without a model the queue shows nothing at all.
        layout->addWidget(scanImportRegionPlaceholder("scanImport.queuePanel", column), 1);
    }
    return column;
}

QWidget* DesktopScanImportView::leftWorkspace() const
{
    return m_left->currentWidget();
}

// The import actions show as soon as there are jobs or the camera is on; an empty page leaves
// importing to the drop zone.
bool DesktopScanImportView::showsImportChrome() const
{
    if (m_model && !m_model->jobs().empty()) {
        return true;
    }
    return m_state->showLiveCamera();
}

// Review mode hides an open camera without switching it off, so the page can return to it. Without
// a model the camera flag alone decides.
bool DesktopScanImportView::showsCameraWorkspace() const
{
    return m_state->showLiveCamera() &&
           !(m_model && m_model->review().workspaceMode() == DesktopScanWorkspaceMode::review);
}

void DesktopScanImportView::openCamera()
{
    if (!m_hosts.liveCamera) {
        return;
    }
    // With jobs in review mode this step alone still leaves the review on screen; the switch to
    // camera mode below is what brings the camera forward.
    m_state->setShowLiveCamera(true);
    if (m_model && m_model->review().workspaceMode() != DesktopScanWorkspaceMode::camera) {
        m_model->review().setWorkspaceMode(DesktopScanWorkspaceMode::camera);
    }
}

void DesktopScanImportView::closeCamera()
{
    m_state->setShowLiveCamera(false);
    // Only with jobs is there something to review; otherwise the page falls back to the drop zone.
    if (m_model && !m_model->jobs().empty() && m_model->review().workspaceMode() != DesktopScanWorkspaceMode::review) {
        m_model->review().setWorkspaceMode(DesktopScanWorkspaceMode::review);
    }
}

void DesktopScanImportView::chooseImages(bool multiple)
{
    auto chosen = m_workspace.chooseImages(multiple);
    // An empty choice still reaches the model: it clears an earlier drop message.
    if (m_model) {
        m_model->photoIntake().enqueue(chosen);
    }
}

bool DesktopScanImportView::handleDrop(const QMimeData& data)
{
    // The drag's data lives only as long as the drop event: its items are read now and handed over afterwards.
    auto items = desktopScanDroppedItems(data);
    if (items.empty()) {
        return false;
    }
    // Queued on this view, so the call is dropped if the view is destroyed first, and the drop
    // event finishes before the items are collected. Returning true therefore means the drop held
    // items, not that they were imported.
    QMetaObject::invokeMethod(
        this, [this, items = std::move(items)] { handOverDroppedItems(m_model, collectDroppedItems(items)); },
        Qt::QueuedConnection);
    return true;
}

void DesktopScanImportView::confirmActiveMatch()
{
    if (m_reviewPanel) {
        m_reviewPanel->confirmActiveMatch();
    }
}

// Runs on every appearance but loads the stored queue only once. If the page is shown again during
// that load, the second call finds m_loadStarted set and m_loaded still false and stops; the first
// call goes on to take the requests.
QCoro::Task<void> DesktopScanImportView::appear()
{
    const QPointer<DesktopScanImportView> self(this);
    if (m_model && !m_loadStarted) {
        m_loadStarted = true;
        co_await m_model->photoIntake().loadPersistedQueue();
        if (!self) {
            co_return;
        }
        m_loaded = true;
    } else if (!m_model) {
        m_loaded = true;
    }
    if (m_model) {
        // Set before the requests are taken, so the feedback center is in place when pending
        // images enter the queue.
        m_model->setFeedback(&m_workspace.actionFeedback());
    }
    // An appearance while the first still loads leaves the requests to that one.
    if (!m_loaded) {
        co_return;
    }
    takeCameraRequest();
    takePendingImages();
    emit appeared();
}

void DesktopScanImportView::takePendingImages()
{
    auto urls = m_workspace.pendingImageURLs();
    if (urls.empty()) {
        return;
    }
    if (m_model) {
        m_model->photoIntake().enqueue(urls);
    }
    // Cleared after the hand-over, even without a model. A change signal raised by this comes back
    // here, finds the list empty and stops.
    m_workspace.setPendingImageURLs({});
}

void DesktopScanImportView::takeCameraRequest()
{
    if (!m_workspace.openLiveCamera()) {
        return;
    }
    openCamera();
    // The request counts as answered even if there is no camera host and openCamera did nothing,
    // so it does not come back at the next appearance.
    m_workspace.setOpenLiveCamera(false);
}

// With the camera on, review mode and two jobs the review wins; once the jobs are gone, the third
// branch shows the camera. With the camera on but no model the left side stays empty. With the
// camera off, jobs alone choose between review and drop zone.
void DesktopScanImportView::syncRegions()
{
    const bool hasJobs = m_model && !m_model->jobs().empty();
    if (showsCameraWorkspace() && m_model) {
        m_leftRegion = LeftRegion::camera;
    } else if (hasJobs) {
        m_leftRegion = LeftRegion::review;
    } else if (m_state->showLiveCamera()) {
        m_leftRegion = m_model ? LeftRegion::camera : LeftRegion::empty;
    } else {
        m_leftRegion = LeftRegion::dropZone;
    }
    // The camera widget exists only while its region is chosen. The dereference holds because the
    // camera region is never picked without a model.
    if (m_leftRegion == LeftRegion::camera && !m_camera && m_hosts.liveCamera) {
        m_camera = m_hosts.liveCamera(
            *m_model, [this] { closeCamera(); }, m_left);
        m_left->addWidget(m_camera);
    } else if (m_leftRegion != LeftRegion::camera && m_camera) {
        // Deleted later rather than at once, because closeCamera can be called from inside the
        // camera widget itself. Removing it from the stack does not delete it.
        m_camera->deleteLater();
        m_left->removeWidget(m_camera);
        m_camera = nullptr;
    }
    switch (m_leftRegion) {
    case LeftRegion::dropZone:
        m_left->setCurrentWidget(m_dropZone);
        break;
    case LeftRegion::review:
        m_left->setCurrentWidget(m_reviewRegion);
        break;
    case LeftRegion::camera:
        // The empty pane steps in when no host can supply a camera widget.
        m_left->setCurrentWidget(m_camera ? m_camera.data() : m_emptyLeft);
        break;
    case LeftRegion::empty:
        m_left->setCurrentWidget(m_emptyLeft);
        break;
    }
    // Must come before placeRegions, which gives the actions a row only if they are not hidden.
    m_importActions->setVisible(showsImportChrome());
    placeRegions();
}

void DesktopScanImportView::placeRegions()
{
    const int innerWidth = std::max(0, width() - 2 * pageInset);
    const int bottom = height() - pageInset;
    int y = pageInset;
    const int headerHeight = scanImportPreferredHeight(m_header, innerWidth);
    m_header->setGeometry(pageInset, y, innerWidth, headerHeight);
    y += headerHeight + regionSpacing;
    // Asks isHidden rather than isVisible, since children of a page not yet on screen are not
    // visible either and would lose their row.
    if (!m_importActions->isHidden()) {
        const int actionsHeight = scanImportPreferredHeight(m_importActions, innerWidth);
        m_importActions->setGeometry(pageInset, y, innerWidth, actionsHeight);
        y += actionsHeight + regionSpacing;
    }
    // The split gets what is left under the header and actions, so hiding the actions moves it up
    // and makes it taller. On a very low page the height stops at zero.
    m_split = splitWorkspace(QSize(innerWidth, std::max(0, bottom - y)));
    const QPoint origin(pageInset, y);
    m_left->setGeometry(m_split.left.translated(origin));
    m_queueColumn->setGeometry(m_split.queue.translated(origin));
}

void DesktopScanImportView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimized window, and do
    // not count as an appearance.
    if (!event->spontaneous()) {
        detached(appear(), "load the scan import page as it appears");
    }
}

void DesktopScanImportView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Leaving the page cancels the running scan work, while minimizing the window lets it go on.
    if (!event->spontaneous() && m_model) {
        m_model->cancelActiveScanProcessing();
    }
}

void DesktopScanImportView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRegions();
}

bool DesktopScanImportView::event(QEvent* event)
{
    // The page has no layout of its own, so this event is how it learns that a child's size hint
    // changed and the regions must be placed again.
    if (event->type() == QEvent::LayoutRequest) {
        placeRegions();
    }
    return QWidget::event(event);
}

void DesktopScanImportView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), TessavaneColor::background());
}

} // namespace tessavane
