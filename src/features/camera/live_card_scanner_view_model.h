#pragma once

#include "features/scanner/desktop_scan_job.h"
#include "foundation/ids/uuid.h"
#include "models/camera/camera_device.h"
#include "models/camera/camera_session_records.h"
#include "models/scanning/card_frame_observation.h"
#include "models/scanning/scan_marquee.h"
#include "models/settings/app_settings.h"
#include "services/camera/live_card_scan_engine.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class DesktopCameraCaptureService;
class SettingsRepository;

// The model behind the live card scanner pane: mirrors the capture service's cameras, chooses the camera and keeps
// the choice in the settings, holds the scan marquee, owns the scan engine and carries out its commands on the
// capture service (ask for access, claim the camera, give it up, capture a still), crops a still to the marquee and
// hands it to the scan queue, and follows that scan job until recognition ends.
//
// Main thread only. `stateChanged` follows every real change of a published value (devices, engine, selection,
// notice, marquee, preview size, job in flight). Waits hold the model weakly: a model gone meanwhile ends them.
class LiveCardScannerViewModel final : public QObject {
    Q_OBJECT

public:
    using Bytes = std::vector<std::uint8_t>;
    // Queues a cropped still under its capture identifier; answers the job's identifier.
    using CapturedImageHandler = std::function<UUID(const Bytes& data, const std::string& name, const UUID& captureID)>;

    static constexpr std::string_view capturedImageName = "camera-capture.jpg";
    static constexpr std::string_view refreshReason = "capture-refresh";

    // `settingsStore` absent: defaults are used and nothing is saved.
    LiveCardScannerViewModel(DesktopCameraCaptureService& capture, std::shared_ptr<SettingsRepository> settingsStore,
                             CapturedImageHandler onCapturedImage, QObject* parent = nullptr);
    ~LiveCardScannerViewModel() override;

    // ---- Published state ----
    const std::vector<CameraDevice>& devices() const { return m_devices; }
    std::uint64_t devicesRevision() const { return m_devicesRevision; }
    const LiveCardScanEngine& engine() const { return m_engine; }
    const std::optional<std::string>& selectedDeviceID() const { return m_selectedDeviceID; }
    bool fallbackNotice() const { return m_fallbackNotice; }
    void setFallbackNotice(bool notice);
    const ScanMarqueeState& marquee() const { return m_marquee; }
    // The user's edit of the marquee; the engine follows it.
    void setMarquee(const ScanMarqueeState& marquee);
    // A default marquee placed by the pane: the rectangle changes, the lock stays.
    void placeMarquee(const FrameRect& normalizedRect);
    FrameSize capturePreviewSize() const { return m_capturePreviewSize; }
    void setCapturePreviewSize(FrameSize size);
    const std::optional<UUID>& inflightJobID() const { return m_inflightJobID; }
    bool isStarted() const { return m_started; }
    DesktopCameraCaptureService& capture() const { return m_capture; }

    // ---- Lifecycle ----
    // Reads the settings, refreshes the cameras and activates the stored camera; a second call while started does
    // nothing.
    QCoro::Task<void> start();
    // Chooses a camera (none: the default), stores it as the preferred camera and claims the session.
    QCoro::Task<void> activateLocal(std::optional<std::string> uniqueID);
    // Drops the frame handler and gives the camera up at once.
    void stop();
    void pause();
    QCoro::Task<void> resume();
    void syncDevicesFromCapture();

    // ---- Marquee ----
    void setLockAspect(bool lock);
    void beginMarqueeInteraction();
    void endMarqueeInteraction();

    // ---- Capture and job tracking (live_card_scanner_capture.cpp) ----
    // Captures, crops and queues a still when the engine allows it; frames never do.
    void captureNow();
    void handleJobStatus(DesktopScanJob::Status status, const UUID& jobID);

    // The localization key of the status line: the service's error, else the engine's, else its state's.
    std::string_view statusText() const;
    static std::string_view errorText(LiveCardScanError error);

signals:
    void stateChanged();

private:
    QCoro::Task<void> perform(LiveCardScanCommand command);
    QCoro::Task<void> claimSession();
    QCoro::Task<void> captureStill();
    // The crop of the still: the marquee within the part of the camera picture the preview shows.
    FrameRect cropRect(FrameSize sourceSize) const;
    LiveCardScanCommand applyToEngine(const LiveCardScanEvent& event);
    void handleFrame(const CardFrameObservation& observation);
    void installFrameHandler();
    std::optional<AppSettings> loadSettings() const;
    void saveSettings(const AppSettings& settings) const;
    // Stores a published value and notifies only a real change.
    template <typename Value> void assign(Value& field, Value value)
    {
        if (field == value) {
            return;
        }
        field = std::move(value);
        emit stateChanged();
    }

    DesktopCameraCaptureService& m_capture;
    std::shared_ptr<SettingsRepository> m_settingsStore;
    CapturedImageHandler m_onCapturedImage;

    std::vector<CameraDevice> m_devices;
    std::uint64_t m_devicesRevision = 0;
    LiveCardScanEngine m_engine;
    std::optional<std::string> m_selectedDeviceID;
    bool m_fallbackNotice = false;
    ScanMarqueeState m_marquee;
    FrameSize m_capturePreviewSize{63, 88};
    std::optional<UUID> m_inflightJobID;
    bool m_started = false;
};

} // namespace tessavane
