#pragma once

#include "models/camera/camera_session_records.h"

#include <string_view>

namespace tessavane {

// Where the live camera scanner is, from the first permission check to the removal of a scanned card.
enum class LiveCardScanState {
    inactive,
    requestingPermission,
    cameraUnavailable,
    lookingForCard,
    cardDetected,
    stabilizing,
    capturing,
    recognizing,
    matching,
    matchFound,
    noMatch,
    waitingForCardRemoval,
    paused,
    error,
};

// The guidance shown with the marquee. `reduceGlare` is never chosen by the scanner itself.
enum class LiveCaptureHint { moveCloser, holdSteady, tooDark, reduceGlare, cardDetected };

// What the last capture the scanner followed came to.
enum class LiveCardScanOutcome { none, matched, unmatched };

// What the scanner asks its owner to do after an event.
enum class LiveCardScanCommand { none, requestPermission, startSession, stopSession, captureStill };

// The case name: "inactive", "lookingForCard", ...
std::string_view liveCardScanStateName(LiveCardScanState state);

} // namespace tessavane
