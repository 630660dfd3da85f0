/*
 * Turns permission, camera, user and recognition events into a scanner state and a command for the
 * owner. Authorization starts the search, frames move it between looking, detected and
 * stabilizing, and a capture request leads through recognition to an outcome. Outside those three
 * states and the wait for card removal, frames are ignored, so they cannot disturb a recognition
 * under way. lastBox links one frame to the next for the stability check, and its copy in
 * capturedBox later tells whether the scanned card has moved.
 */
#include "services/camera/live_card_scan_engine.h"

#include "services/recognition/image_processing/card_frame_analyzer.h"

namespace tessavane {
namespace {

using ScanState = LiveCardScanState;
using ScanEventKind = LiveCardScanEvent::Kind;

// Below 0.12 a frame counts as showing no card, and from 0.16 as a detected one. Removal uses the
// lower 0.1, so a scanned card whose coverage wavers around 0.11 is still considered present.
constexpr double liveScanNoCardCoverage = 0.12;
constexpr double liveScanMoveCloserCoverage = 0.02;
constexpr double liveScanDetectedCoverage = 0.16;
constexpr double liveScanRemovedCoverage = 0.1;
constexpr double liveScanRemovedOverlap = 0.4;
constexpr double liveScanMinimumSharpness = 8;
constexpr double liveScanDarkLuminance = 0.1;
constexpr double liveScanBrightLuminance = 0.94;

// A request is refused from capturing through matching, so a second one cannot replace capturedBox
// under a running scan. The default also refuses it before the scanner has started, while
// permission is being asked and without a camera.
bool liveScanAcceptsCaptureRequest(ScanState state)
{
    switch (state) {
    case ScanState::lookingForCard:
    case ScanState::cardDetected:
    case ScanState::stabilizing:
    case ScanState::matchFound:
    case ScanState::noMatch:
    case ScanState::waitingForCardRemoval:
    case ScanState::paused:
    case ScanState::error:
        return true;
    default:
        return false;
    }
}

bool liveScanIsDetecting(ScanState state)
{
    return state == ScanState::lookingForCard || state == ScanState::cardDetected || state == ScanState::stabilizing;
}

// Matching is left out on purpose of the checks below: a late recognitionStarted cannot take the
// state back from matching to recognizing.
bool liveScanIsRecognizing(ScanState state)
{
    return state == ScanState::capturing || state == ScanState::recognizing;
}

} // namespace

LiveCardScanCommand LiveCardScanEngine::apply(const LiveCardScanEvent& event, Clock::time_point at)
{
    switch (event.kind) {
    case ScanEventKind::authorization:
        return applyAuthorization(event.authorization);
    case ScanEventKind::frame:
        applyFrame(event.observation, at);
        return LiveCardScanCommand::none;
    case ScanEventKind::pause:
        // The boxes are kept, so a capture request made while paused still remembers the last card
        // seen. Frames are ignored until an authorized event starts the search again.
        state = ScanState::paused;
        hint.reset();
        stableSince.reset();
        return LiveCardScanCommand::stopSession;
    case ScanEventKind::captureRequested:
        return requestCapture();
    case ScanEventKind::stillCaptured:
        state = ScanState::recognizing;
        hint.reset();
        lastError.reset();
        return LiveCardScanCommand::none;
    case ScanEventKind::stillCaptureFailed:
        state = ScanState::error;
        lastError = LiveCardScanError::stillCaptureFailed;
        return LiveCardScanCommand::none;
    case ScanEventKind::cropFailed:
        state = ScanState::error;
        lastError = LiveCardScanError::unableToCrop;
        return LiveCardScanCommand::none;
    case ScanEventKind::recognitionStarted:
        // A progress report that arrives after a pause or an error is dropped instead of reviving
        // the scan.
        if (liveScanIsRecognizing(state)) {
            state = ScanState::recognizing;
        }
        return LiveCardScanCommand::none;
    case ScanEventKind::matchingStarted:
        if (liveScanIsRecognizing(state)) {
            state = ScanState::matching;
        }
        return LiveCardScanCommand::none;
    case ScanEventKind::matched:
        lastError.reset();
        finishWithOutcome(LiveCardScanOutcome::matched);
        return LiveCardScanCommand::none;
    case ScanEventKind::unmatched:
        finishWithOutcome(LiveCardScanOutcome::unmatched);
        return LiveCardScanCommand::none;
    case ScanEventKind::recognitionFailed:
        state = ScanState::error;
        lastError = LiveCardScanError::recognitionFailed;
        return LiveCardScanCommand::none;
    case ScanEventKind::selectedCameraDisconnected:
    case ScanEventKind::cameraMissing:
        state = ScanState::cameraUnavailable;
        lastError = event.kind == ScanEventKind::cameraMissing ? LiveCardScanError::noCamera
                                                               : LiveCardScanError::selectedDisconnected;
        stableSince.reset();
        return LiveCardScanCommand::stopSession;
    }
    return LiveCardScanCommand::none;
}

LiveCardScanCommand LiveCardScanEngine::applyAuthorization(CameraAuthorization authorization)
{
    // Any earlier error is dropped first; the refusing cases below then set their own.
    lastError.reset();
    switch (authorization) {
    case CameraAuthorization::notDetermined:
        state = ScanState::requestingPermission;
        return LiveCardScanCommand::requestPermission;
    case CameraAuthorization::authorized:
        // Works as a full restart of the search, also after a pause or an error. The marquee, the
        // overlay flag and resumeAfterScan belong to the owner's settings and stay.
        state = ScanState::lookingForCard;
        hint.reset();
        stableSince.reset();
        lastBox.reset();
        capturedBox.reset();
        lastOutcome = LiveCardScanOutcome::none;
        return LiveCardScanCommand::startSession;
    case CameraAuthorization::denied:
        state = ScanState::error;
        lastError = LiveCardScanError::permissionDenied;
        return LiveCardScanCommand::stopSession;
    case CameraAuthorization::restricted:
        state = ScanState::error;
        lastError = LiveCardScanError::permissionRestricted;
        return LiveCardScanCommand::stopSession;
    case CameraAuthorization::unavailable:
        break;
    }
    state = ScanState::cameraUnavailable;
    lastError = LiveCardScanError::noCamera;
    return LiveCardScanCommand::stopSession;
}

LiveCardScanCommand LiveCardScanEngine::requestCapture()
{
    if (!liveScanAcceptsCaptureRequest(state)) {
        return LiveCardScanCommand::none;
    }
    lastError.reset();
    // Empty when the last frame showed no card; removal is then judged by coverage alone.
    capturedBox = lastBox;
    state = ScanState::capturing;
    stableSince.reset();
    hint.reset();
    return LiveCardScanCommand::captureStill;
}

void LiveCardScanEngine::finishWithOutcome(LiveCardScanOutcome outcome)
{
    // While waiting for removal the state no longer tells a match from a miss, so lastOutcome has
    // to carry it until the card is gone.
    lastOutcome = outcome;
    hint.reset();
    if (resumeAfterScan) {
        state = ScanState::waitingForCardRemoval;
    } else {
        state = outcome == LiveCardScanOutcome::matched ? ScanState::matchFound : ScanState::noMatch;
    }
}

void LiveCardScanEngine::applyFrame(const CardFrameObservation& observation, Clock::time_point at)
{
    if (state == ScanState::waitingForCardRemoval) {
        applyWhileWaitingForRemoval(observation);
    } else if (liveScanIsDetecting(state)) {
        applyDetection(observation, at);
    }
}

void LiveCardScanEngine::applyWhileWaitingForRemoval(const CardFrameObservation& observation)
{
    // Either sign of removal is enough: too little coverage, or a box that overlaps the captured
    // one by less than 0.4. With coverage 0.3, an overlap of 0.7 keeps waiting, while 0.25 starts
    // a new search.
    const bool movedAway = capturedBox && CardFrameAnalyzer::intersectionOverUnion(
                                              observation.boundingBox, *capturedBox) < liveScanRemovedOverlap;
    if (observation.coverage >= liveScanRemovedCoverage && !movedAway) {
        return;
    }
    state = ScanState::lookingForCard;
    lastBox.reset();
    capturedBox.reset();
    stableSince.reset();
    hint.reset();
    lastOutcome = LiveCardScanOutcome::none;
}

void LiveCardScanEngine::applyDetection(const CardFrameObservation& observation, Clock::time_point at)
{
    // Forgetting the box makes the next card start afresh instead of being compared with an older
    // one. Coverage 0.05 gives the moveCloser hint, 0.01 gives none.
    if (observation.coverage < liveScanNoCardCoverage) {
        state = ScanState::lookingForCard;
        lastBox.reset();
        stableSince.reset();
        hint = observation.coverage > liveScanMoveCloserCoverage ? std::optional(LiveCaptureHint::moveCloser)
                                                                 : std::nullopt;
        return;
    }
    // Taken before lastBox is overwritten; otherwise the frame would be compared with itself and
    // always look stable.
    const std::optional<FrameRect> previous = lastBox;
    lastBox = observation.boundingBox;
    // Coverage between 0.12 and 0.16, such as 0.14, keeps the box for the next comparison but
    // still counts as looking when the card is incomplete.
    const ScanState baseState =
        observation.coverage >= liveScanDetectedCoverage ? ScanState::cardDetected : ScanState::lookingForCard;

    // A drag on the overlay wins over everything below and skips the completeness test, as the
    // marquee is still changing. lastBox is already updated, so the first frame after the drag has
    // a recent box to compare with.
    if (overlayInteractionActive || !CardFrameAnalyzer::isCompleteEnough(observation, normalizedMarquee)) {
        state = baseState;
        hint = overlayInteractionActive ? LiveCaptureHint::holdSteady : LiveCaptureHint::moveCloser;
        stableSince.reset();
        return;
    }
    const bool sharp = observation.sharpness >= liveScanMinimumSharpness;
    const bool wellLit =
        observation.meanLuminance >= liveScanDarkLuminance && observation.meanLuminance <= liveScanBrightLuminance;
    if (!sharp || !wellLit) {
        state = ScanState::cardDetected;
        stableSince.reset();
        // Darkness is named before blur: sharpness 5 at luminance 0.05 gives tooDark, and at 0.5
        // holdSteady. A sharp frame that is too bright, say 0.97, has no hint of its own and gets
        // cardDetected.
        if (observation.meanLuminance < liveScanDarkLuminance) {
            hint = LiveCaptureHint::tooDark;
        } else {
            hint = sharp ? LiveCaptureHint::cardDetected : LiveCaptureHint::holdSteady;
        }
        return;
    }
    // The first frame of a card has nothing to be compared with, so stabilizing starts with the
    // second at the earliest.
    if (!previous) {
        state = ScanState::cardDetected;
        hint = LiveCaptureHint::cardDetected;
        stableSince.reset();
        return;
    }
    if (CardFrameAnalyzer::isGeometricallyStable(*previous, observation.boundingBox, observation.sourceSize)) {
        // Only the first stable frame sets the time. If a card appears at 0 ms and is stable at 40
        // and 80 ms, the value stays at 40 ms; one unstable frame clears it.
        if (!stableSince) {
            stableSince = at;
        }
        state = ScanState::stabilizing;
        hint = LiveCaptureHint::holdSteady;
    } else {
        stableSince.reset();
        state = ScanState::cardDetected;
        hint = LiveCaptureHint::cardDetected;
    }
}

} // namespace tessavane
