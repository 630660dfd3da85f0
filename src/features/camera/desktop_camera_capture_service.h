#pragma once

#include "foundation/logging/app_logger.h"
#include "foundation/time/timer_source.h"
#include "models/camera/camera_device.h"
#include "models/camera/camera_session_records.h"
#include "models/memory/memory_pressure_participating.h"
#include "models/scanning/card_frame_observation.h"
#include "models/scanning/scan_capture_identity.h"
#include "services/camera/camera_capture_backend.h"
#include "services/camera/desktop_capture_session_runtime.h"

#include <QCoroTask>
#include <QObject>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class CameraAvailabilityMonitor;
template <typename Owner> class MainThreadMemoryParticipant;

// The one camera service of the desktop, shared by the camera settings preview and the live scanner. Publishes the
// usable cameras, the permission, the preferred and the running camera, the session's state and error and the latest
// frame observation; starts, restarts and stops the capture session by who holds the camera, the permission, the
// device list and the session's events; takes stills. Main thread only; `stateChanged` follows every change of a
// published value, `previewFrameChanged` a new preview frame.
class DesktopCameraCaptureService final : public QObject {
    Q_OBJECT

public:
    using FrameHandler = std::function<void(const CardFrameObservation&)>;

    static constexpr std::string_view participantID = "desktop-camera";
    // A still not answered by then fails with AppError::cancelled.
    static constexpr std::chrono::milliseconds stillTimeout{10'000};

    struct Collaborators {
        std::shared_ptr<CameraCaptureBackend> backend;
        std::shared_ptr<CameraAvailabilityMonitor> monitor;
        // Runs the still time-out; Qt timers when none.
        std::shared_ptr<TimerSource> timers;
        // Measures analysed frames; the card frame analyzer when none.
        DesktopCaptureSessionRuntime::FrameAnalysis analysis;
    };

    // Registers with the monitor and reads the devices and the permission.
    explicit DesktopCameraCaptureService(Collaborators collaborators, QObject* parent = nullptr);
    ~DesktopCameraCaptureService() override;

    // ---- Published state ----
    const std::vector<CameraDevice>& devices() const { return m_devices; }
    // Raised by one each time `devices` is republished.
    std::uint64_t devicesRevision() const { return m_devicesRevision; }
    CameraAuthorization authorization() const { return m_authorization; }
    // The camera the session last started on (the one actually run, also when the system default stood in).
    const std::optional<std::string>& activeDeviceID() const { return m_activeDeviceID; }
    const std::optional<std::string>& preferredDeviceID() const { return m_preferredDeviceID; }
    bool preferredMissing() const { return m_preferredMissing; }
    bool isRunning() const { return m_isRunning; }
    bool isPhoneCameraActive() const { return m_isPhoneCameraActive; }
    const std::optional<FrameSize>& orientedPreviewSize() const { return m_orientedPreviewSize; }
    const std::optional<LiveCardScanError>& sessionError() const { return m_sessionError; }
    const std::optional<CardFrameObservation>& latestObservation() const { return m_latestObservation; }
    const std::set<CameraSessionClient>& clients() const { return m_clients; }
    // The latest delivered frame for previews; null when none.
    SharedCameraFrame latestFrame() const;

    // ---- Clients ----
    // Claims the camera; a given `preferredID` (even empty) replaces the preference. Starts the session when the
    // permission allows, else publishes the matching error.
    QCoro::Task<void> acquire(CameraSessionClient client, std::optional<std::string> preferredID);
    // The last client stops the session; the last live scanner drops the frame handler.
    void release(CameraSessionClient client);
    QCoro::Task<CameraAuthorization> requestAccess();
    QCoro::Task<void> switchDevice(std::optional<std::string> uniqueID);
    // A still of the running camera. Fails with AppError::cancelled when another is in flight, the session stops or
    // no answer came within `stillTimeout`; with AppError::unrecognizedCard when no image could be made.
    QCoro::Task<ScanCapturedFrame> captureStill();

    void refreshDevices();
    void refreshAuthorization();
    void applyDiscoveredDevices(const std::vector<CameraDevice>& discovered, std::string_view reason);
    void handleSceneBecameActive();

    // The live scanner's frame observations; cleared when the last live scanner leaves.
    void setOnFrame(FrameHandler handler);
    bool hasFrameHandler() const { return static_cast<bool>(m_onFrame); }

    // Adopts the policy's frame skip; while not running also drops the kept frame and observation.
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event);
    // The participant "desktop-camera" for the memory service, answering on this service's thread.
    std::shared_ptr<MemoryPressureParticipating> memoryParticipant() const;

    DesktopCaptureSessionRuntime& runtime() { return *m_runtime; }

signals:
    void stateChanged();
    void previewFrameChanged();

private:
    struct PendingStill;

    QCoro::Task<void> startIfNeeded();
    void stop();
    std::optional<std::string> resolvedUniqueID();
    void applyResolvedDevice(const std::optional<std::string>& preferredID);
    void handleDeviceListChangeAfterPublish();
    void updateMonitorInterest();
    void handleSessionEvent(const CameraSessionEvent& event);
    void finishCapture(const UUID& captureID, CameraPhotoResult result);
    void failPendingStill(std::exception_ptr error);
    void setSessionError(std::optional<LiveCardScanError> error);
    void adoptLatestFrameSize();
    void postToSelf(std::function<void(DesktopCameraCaptureService&)> work);
    template <typename Value> void assign(Value& field, Value value);

    std::shared_ptr<CameraCaptureBackend> m_backend;
    std::shared_ptr<CameraAvailabilityMonitor> m_monitor;
    std::shared_ptr<TimerSource> m_timers;
    std::unique_ptr<DesktopCaptureSessionRuntime> m_runtime;
    AppLogger m_log{AppLogCategory::recognition};

    std::vector<CameraDevice> m_devices;
    std::uint64_t m_devicesRevision = 0;
    CameraAuthorization m_authorization = CameraAuthorization::notDetermined;
    std::optional<std::string> m_activeDeviceID;
    std::optional<std::string> m_preferredDeviceID;
    bool m_preferredMissing = false;
    bool m_isRunning = false;
    bool m_isPhoneCameraActive = false;
    std::optional<FrameSize> m_orientedPreviewSize;
    std::optional<LiveCardScanError> m_sessionError;
    std::optional<CardFrameObservation> m_latestObservation;
    FrameHandler m_onFrame;
    std::set<CameraSessionClient> m_clients;
    std::shared_ptr<PendingStill> m_pendingStill;
    bool m_monitorInterestHeld = false;
    std::shared_ptr<std::atomic<bool>> m_previewPosted = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<MainThreadMemoryParticipant<DesktopCameraCaptureService>> m_participant;
};

} // namespace tessavane
