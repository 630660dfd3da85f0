#pragma once

#include "models/scanning/card_frame_observation.h"
#include "models/scanning/frame_geometry.h"
#include "models/scanning/live_card_scan_records.h"

#include <chrono>
#include <optional>

namespace tessavane {

// One thing that happened to the live scanner: the camera permission, an analysed frame, a user request or the
// progress of the captured card through the scan queue.
struct LiveCardScanEvent {
    enum class Kind {
        authorization,
        frame,
        pause,
        captureRequested,
        stillCaptured,
        stillCaptureFailed,
        cropFailed,
        recognitionStarted,
        matchingStarted,
        matched,
        unmatched,
        recognitionFailed,
        selectedCameraDisconnected,
        cameraMissing,
    };

    Kind kind = Kind::pause;
    // Read for `authorization` only.
    CameraAuthorization authorization = CameraAuthorization::notDetermined;
    // Read for `frame` only.
    CardFrameObservation observation;

    static LiveCardScanEvent of(Kind kind) { return {kind, {}, {}}; }
    static LiveCardScanEvent authorizationChanged(CameraAuthorization authorization)
    {
        return {Kind::authorization, authorization, {}};
    }
    static LiveCardScanEvent frame(const CardFrameObservation& observation)
    {
        return {Kind::frame, CameraAuthorization::notDetermined, observation};
    }
};

// The state machine of the live camera scanner, a plain value. Frames guide the user towards a steady, complete
// card and notice when a scanned card was taken away; a still is captured only when the user asks. Every event
// answers the command its owner carries out.
struct LiveCardScanEngine {
    using Clock = std::chrono::system_clock;

    LiveCardScanState state = LiveCardScanState::inactive;
    std::optional<LiveCaptureHint> hint;
    std::optional<LiveCardScanError> lastError;
    LiveCardScanOutcome lastOutcome = LiveCardScanOutcome::none;
    // After a result, wait for the card to be taken away and look for the next one.
    bool resumeAfterScan = true;
    // The marquee as of the end of the last drag, normalized to the camera picture.
    std::optional<FrameRect> normalizedMarquee;
    bool overlayInteractionActive = false;
    // When the current run of geometrically stable frames began; nothing expires by it.
    std::optional<Clock::time_point> stableSince;
    // The box of the last frame that showed a card, and the one remembered at the last capture request.
    std::optional<FrameRect> lastBox;
    std::optional<FrameRect> capturedBox;

    LiveCardScanCommand apply(const LiveCardScanEvent& event, Clock::time_point at);

    friend bool operator==(const LiveCardScanEngine&, const LiveCardScanEngine&) = default;

private:
    LiveCardScanCommand applyAuthorization(CameraAuthorization authorization);
    void applyFrame(const CardFrameObservation& observation, Clock::time_point at);
    void applyWhileWaitingForRemoval(const CardFrameObservation& observation);
    void applyDetection(const CardFrameObservation& observation, Clock::time_point at);
    LiveCardScanCommand requestCapture();
    void finishWithOutcome(LiveCardScanOutcome outcome);
};

} // namespace tessavane
