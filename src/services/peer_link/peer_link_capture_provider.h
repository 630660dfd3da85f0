#pragma once

#include "models/peer_link/peer_link_payloads.h"
#include "models/peer_link/peer_link_records.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace tessavane {

// The phone camera as the session drives it in the phone role. The phone application supplies it; the desktop's
// session has none. Every callback runs on the session's executor.
class PeerLinkCaptureProvider {
public:
    using PhotoCompletion = std::function<void(std::optional<PeerLinkBytes> photo, std::exception_ptr error)>;

    virtual ~PeerLinkCaptureProvider() = default;

    virtual PeerLinkPermissionState permission() const = 0;
    virtual PeerLinkCapabilities capabilities() const = 0;
    // Hands every preview frame to `frame` until the stream ends, then calls `finished`.
    virtual void streamPreviewFrames(std::function<void(RemotePreviewFrame)> frame, std::function<void()> finished) = 0;
    // Width and height in pixels, once known.
    virtual std::optional<std::pair<double, double>> previewSize() const = 0;
    virtual void start(std::function<void()> started) = 0;
    virtual void setFlashMode(PeerLinkFlashMode mode) = 0;
    virtual void setZoomFactor(double factor) = 0;
    virtual void setCaptureInProgress(bool inProgress) = 0;
    // The photo's encoded bytes, or the error.
    virtual void capturePhoto(PhotoCompletion completion) = 0;
};

} // namespace tessavane
