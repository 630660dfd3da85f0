/*
 * Builds the live scanner pane and joins three parties: the capture service that supplies frames
 * and camera state, the scanner model that runs the scan, and the import page's job list. The
 * model is created at the first show, so code here has to work without one. State changes of the
 * service or the model run refresh, which updates picker, controls, preview page and marquee in a
 * fixed order. Captured images go through the model's callback into the import queue, and the
 * progress of the resulting job is relayed back to the model by relayJobStatus.
 */
#include "features/camera/live_card_scanner_view.h"

#include "features/camera/camera_preview_widget.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/live_card_scanner_view_model.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "models/camera/camera_device_selection.h"
#include "models/scanning/card_scan_frame_geometry.h"
#include "services/camera/camera_discovery_diagnostics.h"
#include "ui/components/scan_marquee_overlay.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/card_aspect_container.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Stands in for the picture size in refreshOverlay until the camera reports one.
constexpr FrameSize liveScannerViewCardSize{63, 88};
// Camera jobs are told from other imports by this start of their file name, so the names given to
// captured stills have to begin with it.
constexpr std::string_view liveScannerViewCameraJobPrefix = "camera-capture";

// The card-shaped content of the live picture: the camera picture under the marquee overlay, both filling it. Reports
// every size it is given, so the marquee can be placed for it.
class LiveScannerPreviewStack final : public QWidget {
public:
    // The overlay is made a child after the preview, which stacks it above the picture. The resize
    // callback must be set, as resizeEvent calls it without a test.
    LiveScannerPreviewStack(CameraPreviewWidget* preview, ScanMarqueeOverlay* overlay,
                            std::function<void(FrameSize)> onResize)
        : m_preview(preview)
        , m_overlay(overlay)
        , m_onResize(std::move(onResize))
    {
        m_preview->setParent(this);
        m_overlay->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // Both children get their new geometry before the size is reported, so a marquee placed in
        // response meets an overlay that already fits.
        m_preview->setGeometry(rect());
        m_overlay->setGeometry(rect());
        m_onResize({static_cast<double>(event->size().width()), static_cast<double>(event->size().height())});
    }

private:
    CameraPreviewWidget* m_preview;
    ScanMarqueeOverlay* m_overlay;
    std::function<void(FrameSize)> m_onResize;
};

QString liveScannerViewText(std::string_view key)
{
    return localizedText(key);
}

QLabel* liveScannerViewLabel(std::string_view key, const QFont& font, QColor (*colour)())
{
    auto* label = new QLabel(liveScannerViewText(key));
    label->setFont(font);
    label->setWordWrap(true);
    followBrandTextColor(label, colour);
    return label;
}

} // namespace

LiveCardScannerView::LiveCardScannerView(DesktopCameraCaptureService& capture, DesktopScanImportViewModel& scanModel,
                                         std::shared_ptr<SettingsRepository> settingsStore,
                                         std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_captureService(capture)
    , m_scanModel(&scanModel)
    , m_settingsStore(std::move(settingsStore))
    , m_onClose(std::move(onClose))
{
    // The widgets must exist before the connections and the refresh below, which use them without
    // null tests.
    buildLayout();
    // Records a camera job already in the list, so the first jobsChanged does not relay its old
    // status as news.
    m_lastJobSignature = cameraJobSignature();
    connect(&m_captureService, &DesktopCameraCaptureService::stateChanged, this, &LiveCardScannerView::refresh);
    connect(&m_captureService, &DesktopCameraCaptureService::previewFrameChanged, this,
            [this] { m_preview->setFrame(m_captureService.latestFrame()); });
    connect(&scanModel, &DesktopScanImportViewModel::jobsChanged, this, &LiveCardScannerView::relayJobStatus);
    // Shows the state without a model: message page, disabled scanner buttons and no overlay.
    refresh();
}

LiveCardScannerView::~LiveCardScannerView() = default;

void LiveCardScannerView::buildLayout()
{
    setAutoFillBackground(true);
    followBrandColor(this, QPalette::Window, &TessavaneColor::surface);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(12);
    m_picker = new QComboBox;
    m_picker->setMaximumWidth(340);
    m_picker->setAccessibleName(liveScannerViewText("camera.default_camera"));
    // The activated signal comes from the user's choice alone, so selecting an entry from code
    // does not switch the camera.
    connect(m_picker, &QComboBox::activated, this, &LiveCardScannerView::chooseCamera);
    m_pause = new QPushButton(liveScannerViewText("camera.pause"));
    m_resume = new QPushButton(liveScannerViewText("camera.resume"));
    m_capture = new QPushButton(liveScannerViewText("camera.capture_now"));
    m_close = new QPushButton(liveScannerViewText("camera.close"));
    connect(m_pause, &QPushButton::clicked, this, [this] {
        // The button exists before the first show creates the model, so the handlers here test for
        // it.
        if (m_model) {
            m_model->pause();
        }
    });
    connect(m_resume, &QPushButton::clicked, this, [this] {
        if (m_model) {
            detached(m_model->resume(), "resume the live scanner");
        }
    });
    connect(m_capture, &QPushButton::clicked, this, [this] {
        if (m_model) {
            m_model->captureNow();
        }
    });
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_onClose) {
            m_onClose();
        }
    });
    toolbar->addWidget(m_picker);
    toolbar->addWidget(m_pause);
    toolbar->addWidget(m_resume);
    toolbar->addWidget(m_capture);
    toolbar->addStretch();
    toolbar->addWidget(m_close);
    column->addLayout(toolbar);

    m_phoneCameraGuidance = liveScannerViewLabel("camera.continuity_portrait_guidance", TessavaneTypography::caption(),
                                                 &TessavaneColor::textSecondary);
    m_phoneCameraGuidance->setAccessibleName(liveScannerViewText("camera.continuity_portrait_guidance"));
    column->addWidget(m_phoneCameraGuidance);

    // The order of the pages matters: the message is added first as index 0 and the live picture
    // second as index 1, and refreshPreviewArea and showsLivePreview use those numbers.
    m_previewArea = new QStackedWidget;
    auto* message = new QWidget;
    auto* messageColumn = new QVBoxLayout(message);
    messageColumn->setContentsMargins(16, 16, 16, 16);
    messageColumn->setSpacing(12);
    messageColumn->addStretch();
    m_messageTitle = liveScannerViewLabel("scanner.camera_needed_title", TessavaneTypography::headline(),
                                          &TessavaneColor::textPrimary);
    m_messageDetail =
        liveScannerViewLabel("camera.privacy_explanation", TessavaneTypography::body(), &TessavaneColor::textSecondary);
    messageColumn->addWidget(m_messageTitle);
    messageColumn->addWidget(m_messageDetail);
    messageColumn->addStretch();
    m_previewArea->addWidget(message);

    auto* live = new QWidget;
    live->setAutoFillBackground(true);
    QPalette livePalette = live->palette();
    // An alpha of 89 out of 255 makes this black about 35 percent opaque.
    livePalette.setColor(QPalette::Window, QColor(0, 0, 0, 89));
    live->setPalette(livePalette);
    auto* liveLayout = new QVBoxLayout(live);
    liveLayout->setContentsMargins(0, 0, 0, 0);
    auto* container = new CardAspectContainer(CardAspectContainer::tradingCardRatio, true, 12, true);
    m_preview = new CameraPreviewWidget;
    m_overlay = new ScanMarqueeOverlay;
    m_overlay->setContentMode(PreviewContentMode::fill);
    m_overlay->setInteractive(true);
    m_overlay->setShowsHandles(true);
    // The overlay reports the user's drags and the model keeps the marquee; refreshOverlay carries
    // the model's marquee back.
    connect(m_overlay, &ScanMarqueeOverlay::marqueeChanged, this, [this](const ScanMarqueeState& marquee) {
        if (m_model) {
            m_model->setMarquee(marquee);
        }
    });
    connect(m_overlay, &ScanMarqueeOverlay::interactionBegan, this, [this] {
        if (m_model) {
            m_model->beginMarqueeInteraction();
        }
    });
    connect(m_overlay, &ScanMarqueeOverlay::interactionEnded, this, [this] {
        if (m_model) {
            m_model->endMarqueeInteraction();
        }
    });
    container->setContent(
        new LiveScannerPreviewStack(m_preview, m_overlay, [this](FrameSize size) { updateCameraPreview(size); }));
    liveLayout->addWidget(container);
    m_previewArea->addWidget(live);
    column->addWidget(m_previewArea, 1);

    auto* options = new QHBoxLayout;
    options->setSpacing(18);
    m_aspectLock = new QCheckBox(liveScannerViewText("camera.aspect_lock"));
    // Matches what refreshControls shows while there is no model.
    m_aspectLock->setChecked(true);
    connect(m_aspectLock, &QCheckBox::toggled, this, [this](bool on) {
        // Passes on a real change only, so a toggle to the value the model already has does not
        // come back to it.
        if (m_model && m_model->marquee().lockAspect != on) {
            m_model->setLockAspect(on);
        }
    });
    options->addWidget(m_aspectLock);
    options->addStretch();
    column->addLayout(options);

    m_fallback =
        liveScannerViewLabel("camera.fallback_in_use", TessavaneTypography::caption(), &TessavaneColor::warning);
    column->addWidget(m_fallback);
}

void LiveCardScannerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startModel();
}

void LiveCardScannerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The model is stopped but not deleted, so its state can still be read while the pane is
    // hidden.
    if (m_model) {
        m_model->stop();
    }
}

// Creates the model on the first show and leaves an existing one alone. It is a child of the view,
// so it is deleted with it.
void LiveCardScannerView::startModel()
{
    if (m_model) {
        return;
    }
    // The callback captures this guarded pointer instead of the view, as the import model can go
    // before the scanner does.
    QPointer<DesktopScanImportViewModel> scanModel = m_scanModel;
    m_model = new LiveCardScannerViewModel(
        m_captureService, m_settingsStore,
        [scanModel](const std::vector<std::uint8_t>& data, const std::string& name, const UUID& captureID) {
            // With the import model gone nothing is queued, and the capture's own id is returned
            // because the callback still owes a job id.
            return scanModel ? scanModel->photoIntake().enqueue(data, name, captureID) : captureID;
        },
        this);
    connect(m_model, &LiveCardScannerViewModel::stateChanged, this, &LiveCardScannerView::refresh);
    // Noted before the refresh below, so followPlacementTriggers does not take the model's first
    // selection for a change of camera.
    m_observedSelection = m_model->selectedDeviceID();
    refresh();
    // Started last, when the signal is connected and the page already shows the new model.
    detached(m_model->start(), "start the live scanner");
}

// The order matters. The model takes over the device list before the picker asks for its
// selection, and the default marquee is placed before refreshOverlay copies the model's marquee to
// the overlay.
void LiveCardScannerView::refresh()
{
    if (m_model) {
        m_model->syncDevicesFromCapture();
    }
    rebuildPicker();
    refreshControls();
    refreshPreviewArea();
    followPlacementTriggers();
    refreshOverlay();
}

void LiveCardScannerView::rebuildPicker()
{
    const auto entries = DesktopScanCameraSource::menuDevices(m_captureService.devices());
    CameraDiscoveryDiagnostics::logPicker(entries);
    // The entries are refilled only for a new device list revision, since refresh runs far more
    // often than cameras come and go. The flag makes the first run fill the box whatever the
    // revision is.
    if (!m_pickerBuilt || m_pickerRevision != m_captureService.devicesRevision()) {
        m_pickerBuilt = true;
        m_pickerRevision = m_captureService.devicesRevision();
        // Filling an empty combo box selects its first entry by itself; the blocker keeps that
        // from being announced.
        const QSignalBlocker blocker(m_picker);
        m_picker->clear();
        for (const auto& device : entries) {
            m_picker->addItem(QString::fromStdString(device.localizedName), QString::fromStdString(device.uniqueID));
        }
    }
    const auto selected = m_model ? m_model->selectedDeviceID() : std::nullopt;
    const QSignalBlocker blocker(m_picker);
    // An index of -1 shows no selection. It results both from having no selected id and from an id
    // that is not in the list, since findData returns -1 for that.
    m_picker->setCurrentIndex(selected ? m_picker->findData(QString::fromStdString(*selected)) : -1);
}

void LiveCardScannerView::refreshControls()
{
    // Empty without a model. The pause line may still dereference it, because hasCamera is true
    // only when there is a model, and the resume line compares the optional itself, which is
    // unequal to any state when empty.
    const auto state = m_model ? std::optional(m_model->engine().state) : std::nullopt;
    // Without a camera to run, none of the scanner's controls can do anything: none is offered.
    const bool hasCamera = m_model && m_captureService.authorization() == CameraAuthorization::authorized;
    m_pause->setEnabled(hasCamera && *state != LiveCardScanState::paused && *state != LiveCardScanState::inactive);
    m_resume->setEnabled(hasCamera && state == LiveCardScanState::paused);
    m_capture->setEnabled(hasCamera);
    // The picker depends on having entries and not on permission, unlike the buttons above.
    m_picker->setEnabled(m_picker->count() > 0);
    m_phoneCameraGuidance->setVisible(isPhoneCameraSourceSelected());
    m_fallback->setVisible(m_model && m_model->fallbackNotice());
    // Setting the box from code must not reach the toggled handler, which would hand the model its
    // own value as a user's choice.
    const QSignalBlocker blocker(m_aspectLock);
    m_aspectLock->setChecked(!m_model || m_model->marquee().lockAspect);
}

void LiveCardScannerView::refreshPreviewArea()
{
    // Until the model exists the pane shows the general camera message, whatever permission the
    // service reports.
    const CameraAuthorization authorization =
        m_model ? m_captureService.authorization() : CameraAuthorization::notDetermined;
    std::string_view title = "scanner.camera_needed_title";
    std::string_view detail = "camera.privacy_explanation";
    switch (authorization) {
    case CameraAuthorization::authorized:
        m_previewArea->setCurrentIndex(1);
        m_preview->setRunning(m_captureService.isRunning());
        // Returns before the texts are set, as they belong to the message page alone.
        return;
    case CameraAuthorization::denied:
        // Linux has no privacy pane to send the user to: the detail explains why the camera could not be opened.
        title = "camera.permission_denied_title";
        detail = "camera.permission_denied_detail";
        break;
    case CameraAuthorization::restricted:
        // Title and detail use the same text here.
        title = "camera.restricted";
        detail = "camera.restricted";
        break;
    case CameraAuthorization::unavailable:
        // Access is granted; there is simply no camera.
        title = "camera.no_camera_connected_title";
        detail = "camera.no_camera_connected_detail";
        break;
    // Keeps the title and detail chosen above the switch.
    case CameraAuthorization::notDetermined:
        break;
    }
    m_messageTitle->setText(liveScannerViewText(title));
    m_messageDetail->setText(liveScannerViewText(detail));
    m_previewArea->setCurrentIndex(0);
}

void LiveCardScannerView::refreshOverlay()
{
    // Hidden without a model, which is where the marquee and the status text come from.
    m_overlay->setVisible(m_model != nullptr);
    if (!m_model) {
        return;
    }
    const FrameSize source = m_captureService.orientedPreviewSize().value_or(liveScannerViewCardSize);
    m_overlay->setSourceSize(QSizeF(source.width, source.height));
    // Set only when it differs, so a marquee that the overlay itself just reported is not pushed
    // back into it during a drag.
    if (m_overlay->marquee() != m_model->marquee()) {
        m_overlay->setMarquee(m_model->marquee());
    }
    m_overlay->setStrokeColor(guideColor());
    m_overlay->setStatus(liveScannerViewText(m_model->statusText()));
}

// Notices a change of camera or picture width since the last refresh and places the default
// marquee again if needed. Without a picture the width counts as 63, so a first picture 1080 wide
// is seen as a change.
void LiveCardScannerView::followPlacementTriggers()
{
    const double sourceWidth =
        m_captureService.orientedPreviewSize() ? m_captureService.orientedPreviewSize()->width : 63;
    const bool phoneCamera = m_captureService.isPhoneCameraActive();
    const auto selection = m_model ? m_model->selectedDeviceID() : std::nullopt;
    const bool cameraSourceChanged = phoneCamera != m_observedPhoneCamera || selection != m_observedSelection;
    const bool widthChanged = sourceWidth != m_observedSourceWidth;
    // Stored before placing, because placing changes the model and can lead to another refresh,
    // which must then find nothing new.
    m_observedPhoneCamera = phoneCamera;
    m_observedSelection = selection;
    m_observedSourceWidth = sourceWidth;
    // A different camera may have a picture of another shape, so both placement flags are dropped
    // and the marquee may move again. A new width alone keeps them and leaves the decision to
    // placeDefaultMarquee.
    if (cameraSourceChanged) {
        m_didPlaceDefaultMarquee = false;
        m_placedMarqueeWithCameraSource = false;
    }
    if (cameraSourceChanged || widthChanged) {
        placeDefaultMarquee(m_cameraPreviewSize);
    }
}

void LiveCardScannerView::updateCameraPreview(FrameSize size)
{
    // Kept because later placements start from a camera change, when no resize supplies the size.
    m_cameraPreviewSize = size;
    if (m_model) {
        // The model needs the size to work out which part of the picture was visible when it crops
        // a still.
        m_model->setCapturePreviewSize(size);
    }
    placeDefaultMarquee(size);
}

// Places the marquee at most twice for one camera: a first time against the preview area, then
// once more when the real picture size is known. At 300 by 419 with no picture yet, the area
// stands in as source and only the first flag is set. When a 1080 by 1920 picture arrives the
// marquee is placed again and the second flag is set. Resizes after that return early, so a
// marquee the user has moved stays put.
void LiveCardScannerView::placeDefaultMarquee(FrameSize area)
{
    // A pane that is not laid out yet has no usable area, and a placement now would use up the
    // first flag.
    if (area.width <= 1 || area.height <= 1 || !m_model) {
        return;
    }
    const auto cameraSize = m_captureService.orientedPreviewSize();
    if (m_placedMarqueeWithCameraSource || (m_didPlaceDefaultMarquee && !cameraSize)) {
        return;
    }
    FrameSize source = cameraSize.value_or(area);
    // A picture size this narrow is treated as unknown for the calculation, and the area is used
    // instead.
    if (source.width <= 1) {
        source = area;
    }
    m_model->placeMarquee(CardScanFrameGeometry::previewMarqueeNormalizedRect(source, area, PreviewContentMode::fill));
    m_didPlaceDefaultMarquee = true;
    m_placedMarqueeWithCameraSource = cameraSize.has_value();
}

// Gives the first camera job in the list's order, and nothing when there is none or the import
// model has gone. Other imports are passed over, so their progress never reaches the scanner.
std::optional<std::pair<UUID, DesktopScanJob::Status>> LiveCardScannerView::cameraJobStatus() const
{
    if (!m_scanModel) {
        return std::nullopt;
    }
    for (const auto& job : m_scanModel->jobs()) {
        if (job.url.filename().string().starts_with(liveScannerViewCameraJobPrefix)) {
            return std::pair(job.id, job.status);
        }
    }
    return std::nullopt;
}

// Joins job id and status, so the text changes when either does. It is empty when there is no
// camera job.
std::string LiveCardScannerView::cameraJobSignature() const
{
    const auto job = cameraJobStatus();
    if (!job) {
        return {};
    }
    return job->first.uuidString() + ":" + std::string(toString(job->second));
}

void LiveCardScannerView::relayJobStatus()
{
    std::string signature = cameraJobSignature();
    // The jobsChanged signal also comes for other imports; an unchanged signature means there is
    // nothing new to tell the scanner.
    if (signature == m_lastJobSignature) {
        return;
    }
    // Recorded even if there is no model to tell, so that status is not relayed later as new.
    m_lastJobSignature = std::move(signature);
    const auto job = cameraJobStatus();
    if (job && m_model) {
        m_model->handleJobStatus(job->second, job->first);
    }
}

bool LiveCardScannerView::isPhoneCameraSourceSelected() const
{
    std::optional<std::string> id = m_model ? m_model->selectedDeviceID() : std::nullopt;
    // Without a selection in the model, the camera the service has open decides.
    if (!id) {
        id = m_captureService.activeDeviceID();
    }
    if (!id) {
        return false;
    }
    for (const auto& device : DesktopScanCameraSource::menuDevices(m_captureService.devices())) {
        if (device.uniqueID == *id) {
            return device.kind == CameraDeviceKind::phoneCamera;
        }
    }
    // An id that the menu does not list, such as that of a camera just unplugged, counts as no
    // phone camera.
    return false;
}

QColor LiveCardScannerView::guideColor() const
{
    if (!m_model) {
        // White at 217 out of 255, about 85 percent opaque, is the neutral guide; the end of this
        // method uses it too.
        return QColor(255, 255, 255, 217);
    }
    switch (m_model->engine().state) {
    case LiveCardScanState::cameraUnavailable:
    case LiveCardScanState::error:
        return TessavaneColor::error();
    case LiveCardScanState::cardDetected:
        return TessavaneColor::accent();
    case LiveCardScanState::stabilizing:
        return TessavaneColor::highlight();
    case LiveCardScanState::capturing:
    case LiveCardScanState::matchFound:
    case LiveCardScanState::waitingForCardRemoval:
        return TessavaneColor::success();
    case LiveCardScanState::noMatch:
        return TessavaneColor::warning();
    // The remaining states have no colour of their own. For them the hint decides, and moveCloser
    // turns the guide to the warning colour.
    default:
        break;
    }
    return m_model->engine().hint == LiveCaptureHint::moveCloser ? TessavaneColor::warning()
                                                                 : QColor(255, 255, 255, 217);
}

void LiveCardScannerView::chooseCamera(int index)
{
    // A negative index means that no entry is selected, so there is no id to read.
    if (!m_model || index < 0) {
        return;
    }
    const std::string id = m_picker->itemData(index).toString().toStdString();
    m_model->setFallbackNotice(false);
    detached(m_model->activateLocal(DesktopScanCameraSource::sanitizedPreferredID(id)), "activate the local camera");
}

bool LiveCardScannerView::showsLivePreview() const
{
    // Index 1 is the live page added second in buildLayout.
    return m_previewArea->currentIndex() == 1;
}

} // namespace tessavane
