#pragma once

#include "foundation/ids/uuid.h"
#include "models/camera/camera_device.h"
#include "models/scanning/card_frame_observation.h"
#include "models/scanning/scan_capture_identity.h"
#include "services/camera/camera_capture_backend.h"
#include "services/recognition/image_processing/live_camera_frame.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace tessavane {

enum class DesktopCapturePhase { idle, starting, running, stopping, stopped };

std::string_view toString(DesktopCapturePhase phase);

// The application's one capture session over a backend. Configuration, starts, stops, still requests and frame
// analysis run in turn on one serial worker; every operation may be called from any thread and returns at once.
// Frames are handed over on the backend's thread: the latest is kept, and every Nth one (N = max(8, frame skip)) is
// analysed on the worker while the owner wants observations and no analysis is running. Results come back through
// callbacks on the worker or the backend's thread; the owner hops to its own thread.
class DesktopCaptureSessionRuntime {
public:
    // What a start or stop reports.
    struct Snapshot {
        bool running = false;
        bool phoneCamera = false;
        // The frame size as delivered; none when not running.
        std::optional<FrameSize> previewSize;
        // The camera the session actually runs; none when not running.
        std::optional<CameraDevice> device;
        // Why the camera did not run, when the system said.
        std::optional<CameraSessionEvent> failure;
        // The start found this camera already running and changed nothing.
        bool alreadyRunning = false;
    };

    using FrameAnalysis = std::function<CardFrameObservation(const LiveCameraFrame&)>;
    using FrameCallback = std::function<void(const CardFrameObservation&)>;
    using PhotoCallback = std::function<void(const UUID& captureID, CameraPhotoResult result)>;
    using EventCallback = std::function<void(const CameraSessionEvent&)>;
    using PreviewCallback = std::function<void()>;

    static constexpr std::int64_t minimumFrameSkip = 8;
    static constexpr double fallbackJPEGQuality = 0.92;

    // `analysis` measures a frame; the card frame analyzer when none.
    explicit DesktopCaptureSessionRuntime(std::shared_ptr<CameraCaptureBackend> backend, FrameAnalysis analysis = {});
    // Finishes the queued work, closes the camera and ends the worker.
    ~DesktopCaptureSessionRuntime();
    DesktopCaptureSessionRuntime(const DesktopCaptureSessionRuntime&) = delete;
    DesktopCaptureSessionRuntime& operator=(const DesktopCaptureSessionRuntime&) = delete;

    // Set once by the owner before the first start.
    void setOnFrame(FrameCallback callback);
    void setOnPhoto(PhotoCallback callback);
    void setOnEvent(EventCallback callback);
    // Called on the backend's thread after each frame is stored, for previews.
    void setOnPreviewFrame(PreviewCallback callback);

    // Opens `uniqueID` (the system default for none or an unknown one) unless it already runs, then answers on the
    // worker. A start while stopping is refused and reports not running.
    void configureAndStart(std::optional<std::string> uniqueID, std::function<void(Snapshot)> completion);
    void stop();
    void setFrameSkip(std::int64_t value);
    // While not running: drops the latest frame.
    void releaseInactiveBuffers();
    // Answers through the photo callback: the backend's still, or the latest frame as JPEG when the backend takes
    // none or its still fails; `AppError::unrecognizedCard` without a frame. Each capture id is delivered once.
    void capturePhoto(const UUID& captureID);
    // Closes the delivery gate for a capture its owner gave up on, so a late answer is dropped.
    void abandonCapture(const UUID& captureID);
    void setAnalyzeFrames(bool analyze);
    bool analyzeFrames() const { return m_analyzeFrames.load(); }

    // The backend's frame hand-off: keeps the frame as the latest and schedules its analysis when due.
    void handleFrame(SharedCameraFrame frame);
    SharedCameraFrame latestFrame() const;

    // Returns once the work queued before the call has run.
    void waitUntilIdle();
    DesktopCapturePhase phase() const;
    std::int64_t frameSkip() const;
    std::optional<UUID> pendingCaptureID() const;

    // The latest frame as JPEG at quality 0.92, unturned; none without a frame or when encoding fails.
    static std::optional<std::vector<std::uint8_t>> jpegFromFrame(const CameraFrame& frame);

private:
    void post(std::function<void()> job);
    void runWorker();
    Snapshot configureAndStartLocked(const std::optional<std::string>& uniqueID);
    void stopLocked();
    void finishStopLocked();
    Snapshot publishSnapshotLocked(bool running);
    void analyzeLocked(const SharedCameraFrame& frame);
    void capturePhotoLocked(const UUID& captureID);
    void handleBackendStill(const UUID& captureID, CameraPhotoResult result);
    void deliverPhoto(const UUID& captureID, CameraPhotoResult result);
    CameraPhotoResult fallbackOr(std::exception_ptr error) const;
    // "continuity" while a phone camera runs, "camera" for any other.
    std::string_view photoSource() const;

    std::shared_ptr<CameraCaptureBackend> m_backend;
    FrameAnalysis m_analysis;
    FrameCallback m_onFrame;
    PhotoCallback m_onPhoto;
    EventCallback m_onEvent;
    PreviewCallback m_onPreview;

    // The worker's queue.
    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_worker;

    // Touched only on the worker.
    std::optional<CameraDevice> m_activeDevice;
    std::optional<FrameSize> m_activeSize;

    // Guards the latest frame, the cadence and the pending capture.
    mutable std::mutex m_frameMutex;
    SharedCameraFrame m_latestFrame;
    std::int64_t m_frameCounter = 0;
    std::int64_t m_frameSkip = minimumFrameSkip;
    bool m_analysisBusy = false;
    std::optional<UUID> m_pendingCaptureID;
    std::atomic<bool> m_analyzeFrames{false};
    std::atomic<DesktopCapturePhase> m_phase{DesktopCapturePhase::idle};

    std::mutex m_photoMutex;
    ScanPhotoCallbackGate m_photoDelivery;

    mutable std::mutex m_publishMutex;
    bool m_publishedPhoneCamera = false;
    std::optional<FrameSize> m_publishedPreviewSize;
};

} // namespace tessavane
