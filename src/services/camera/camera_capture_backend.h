#pragma once

#include "models/camera/camera_device.h"
#include "models/scanning/frame_geometry.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One video frame as the camera delivers it: 8-bit B, G, R, A pixels, rows `stride` bytes apart, not turned.
struct CameraFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> bgra;
};
using SharedCameraFrame = std::shared_ptr<const CameraFrame>;

// A still's outcome: the encoded image, or the error that kept it from being made.
struct CameraPhotoResult {
    std::vector<std::uint8_t> data;
    std::exception_ptr error;

    bool succeeded() const { return error == nullptr; }
};

// Whether the system lets the application open cameras. Linux has no prompt, so real backends are authorized.
enum class CameraAccessStatus { notDetermined, restricted, denied, authorized };

// What a running session reports on its own.
enum class CameraSessionEventKind {
    // The device is held by another program.
    alreadyInUse,
    // The system refused to open the device for lack of rights.
    accessDenied,
    runtimeError,
    interruptionEnded,
};

struct CameraSessionEvent {
    CameraSessionEventKind kind = CameraSessionEventKind::runtimeError;
    // The system's description, for the log.
    std::string detail;
};

// What opening a camera came to.
struct CameraOpenResult {
    bool running = false;
    // The camera actually opened (the system default when none or an unknown one was asked for); none without one.
    std::optional<CameraDevice> device;
    // The frame size as delivered; none until known.
    std::optional<FrameSize> pixelSize;
    // Why the camera did not run, when the system said.
    std::optional<CameraSessionEvent> failure;
};

// The cameras of the system and the one capture session on them, below the Qt line. Real backends (Qt Multimedia)
// and the file-fed one of tests implement it. Device queries may be called from any thread; the session calls come
// from the capture runtime's worker only. Handlers are installed once, before the first open, and may be called from
// any thread.
class CameraCaptureBackend {
public:
    using FrameHandler = std::function<void(SharedCameraFrame)>;
    using StillHandler = std::function<void(CameraPhotoResult)>;
    using EventHandler = std::function<void(const CameraSessionEvent&)>;
    // `reason` is "was-connected", "was-disconnected" or "discovery-changed".
    using DevicesChangedHandler = std::function<void(std::string_view reason)>;

    virtual ~CameraCaptureBackend() = default;

    // The cameras in the system's order, each with its stable identifier, name and kind (never `phoneCamera`).
    virtual std::vector<CameraDevice> devices() = 0;
    // The system's default camera; none without cameras.
    virtual std::optional<CameraDevice> defaultDevice() = 0;
    virtual CameraAccessStatus accessStatus() = 0;
    // Asks for access where the system has a prompt; answers whether access is granted.
    virtual bool requestAccess() = 0;
    virtual void setDevicesChangedHandler(DevicesChangedHandler handler) = 0;

    virtual void setFrameHandler(FrameHandler handler) = 0;
    virtual void setEventHandler(EventHandler handler) = 0;
    // Opens the camera (the system default for none or an unknown identifier), replacing any open one, and starts
    // delivering frames, late frames dropped.
    virtual CameraOpenResult open(const std::optional<std::string>& uniqueID) = 0;
    virtual bool isRunning() = 0;
    // Stops delivering and releases the device; calls `closed` once it is released, possibly before returning.
    virtual void close(std::function<void()> closed) = 0;
    // Whether the open camera can take stills of its own; otherwise stills come from the latest frame.
    virtual bool canCaptureStill() = 0;
    // Answers once through `handler`, from any thread; a backend may also never answer.
    virtual void captureStill(StillHandler handler) = 0;
    // While set, a call from another thread that has not yet reached the backend's own thread returns without
    // effect, so an owner that waits on that thread for a worker in such a call cannot deadlock.
    virtual void setAbandonsCrossThreadCalls(bool) {}
};

} // namespace tessavane
