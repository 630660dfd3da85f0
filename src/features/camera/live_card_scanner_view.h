#pragma once

#include "features/scanner/desktop_scan_job.h"
#include "foundation/ids/uuid.h"
#include "models/scanning/frame_geometry.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace tessavane {

class CameraPreviewWidget;
class DesktopCameraCaptureService;
class DesktopScanImportViewModel;
class LiveCardScannerViewModel;
class ScanMarqueeOverlay;
class SettingsRepository;

// The live card scanner pane of the scan-import page: the camera picker and the scanner controls, the permission
// message or the live picture with the scan marquee and the status line, the aspect lock and the fallback notice.
// Makes and starts its scanner model the first time it is shown, stops it when hidden, and relays the newest camera
// job's status from the scan-import model to it.
class LiveCardScannerView : public QWidget {
    Q_OBJECT

public:
    LiveCardScannerView(DesktopCameraCaptureService& capture, DesktopScanImportViewModel& scanModel,
                        std::shared_ptr<SettingsRepository> settingsStore, std::function<void()> onClose,
                        QWidget* parent = nullptr);
    ~LiveCardScannerView() override;

    // Null until the pane was first shown.
    LiveCardScannerViewModel* model() const { return m_model; }

    // The newest job queued from a camera still, and its status.
    std::optional<std::pair<UUID, DesktopScanJob::Status>> cameraJobStatus() const;
    // The marquee's colour for the engine's state and hint.
    QColor guideColor() const;

    QComboBox* cameraPicker() const { return m_picker; }
    QPushButton* pauseButton() const { return m_pause; }
    QPushButton* resumeButton() const { return m_resume; }
    QPushButton* captureButton() const { return m_capture; }
    QPushButton* closeButton() const { return m_close; }
    QCheckBox* aspectLockSwitch() const { return m_aspectLock; }
    QLabel* messageTitle() const { return m_messageTitle; }
    QLabel* messageDetail() const { return m_messageDetail; }
    // True while the live picture (not a message) is shown.
    bool showsLivePreview() const;
    CameraPreviewWidget* preview() const { return m_preview; }
    ScanMarqueeOverlay* overlay() const { return m_overlay; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildLayout();
    void startModel();
    void refresh();
    void rebuildPicker();
    void refreshControls();
    void refreshPreviewArea();
    void refreshOverlay();
    void followPlacementTriggers();
    void updateCameraPreview(FrameSize size);
    void placeDefaultMarquee(FrameSize area);
    void relayJobStatus();
    std::string cameraJobSignature() const;
    bool isPhoneCameraSourceSelected() const;
    void chooseCamera(int index);

    DesktopCameraCaptureService& m_captureService;
    QPointer<DesktopScanImportViewModel> m_scanModel;
    std::shared_ptr<SettingsRepository> m_settingsStore;
    std::function<void()> m_onClose;
    QPointer<LiveCardScannerViewModel> m_model;

    bool m_didPlaceDefaultMarquee = false;
    bool m_placedMarqueeWithCameraSource = false;
    FrameSize m_cameraPreviewSize;
    std::uint64_t m_pickerRevision = 0;
    bool m_pickerBuilt = false;
    double m_observedSourceWidth = 63;
    bool m_observedPhoneCamera = false;
    std::optional<std::string> m_observedSelection;
    std::string m_lastJobSignature;

    QComboBox* m_picker = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_resume = nullptr;
    QPushButton* m_capture = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_phoneCameraGuidance = nullptr;
    QStackedWidget* m_previewArea = nullptr;
    QLabel* m_messageTitle = nullptr;
    QLabel* m_messageDetail = nullptr;
    CameraPreviewWidget* m_preview = nullptr;
    ScanMarqueeOverlay* m_overlay = nullptr;
    QCheckBox* m_aspectLock = nullptr;
    QLabel* m_fallback = nullptr;
};

} // namespace tessavane
