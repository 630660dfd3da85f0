/*
 * Feeds events to the live scan engine and checks the state, hint, error, outcome and command that
 * follow. The engine is a plain value that is handed the time with each event, so the tests need
 * no camera, thread or waiting. Most tests put it straight into the state they are about instead
 * of walking there. The scan path under test runs from looking through detected and stabilizing to
 * a capture the user asks for, then recognizing and matching, and ends in a result or in waiting
 * until the card is taken away.
 */
#include "services/camera/live_card_scan_engine.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

using LiveScanKind = LiveCardScanEvent::Kind;
using LiveScanState = LiveCardScanState;
using LiveScanCommand = LiveCardScanCommand;
using LiveScanHint = LiveCaptureHint;

// A fixed instant from which the tests count in seconds, so expected times can be compared
// exactly.
const LiveCardScanEngine::Clock::time_point liveScanTestStart{std::chrono::seconds(1'000'000)};

// A card box that fills the default marquee of a 1080 × 1920 frame (bottom-left origin, as the analyzer gives).
CardFrameObservation liveScanCard(double sharpness = 20, double luminance = 0.5,
                                  FrameRect box = {0.18, 0.25, 0.64, 0.5})
{
    // Coverage is computed from the box so that the two agree: the default box gives 0.64 * 0.5 =
    // 0.32.
    return {box.width * box.height, box, sharpness, luminance, {1080, 1920}, 0.9};
}

CardFrameObservation liveScanCoverageOnly(double coverage)
{
    // The width is fixed and the height follows from the coverage, so the area of the box equals
    // it: 0.05 gives a height of 0.25. Sharpness and luminance are the good values from
    // liveScanCard(), which leaves coverage as what varies between these frames.
    return {coverage, {0.4, 0.4, 0.2, coverage / 0.2}, 20, 0.5, {1080, 1920}, 0.9};
}

// Sets the state directly, so no event has run and the other fields keep their defaults. A test
// that depends on one of them has to set it itself.
LiveCardScanEngine liveScanEngineIn(LiveScanState state, bool resumeAfterScan = true)
{
    LiveCardScanEngine engine;
    engine.state = state;
    engine.resumeAfterScan = resumeAfterScan;
    return engine;
}

LiveScanCommand liveScanApply(LiveCardScanEngine& engine, LiveScanKind kind)
{
    return engine.apply(LiveCardScanEvent::of(kind), liveScanTestStart);
}

LiveScanCommand liveScanFrame(LiveCardScanEngine& engine, const CardFrameObservation& observation, int second = 0)
{
    // The second counts from the start time and not from the frame before, so a sequence of frames
    // has to pass rising values.
    return engine.apply(LiveCardScanEvent::frame(observation), liveScanTestStart + std::chrono::seconds(second));
}

TEST(LiveCardScanEngineTest, AuthorizationChoosesTheStateAndTheCommand)
{
    const struct {
        CameraAuthorization authorization;
        LiveScanState state;
        std::optional<LiveCardScanError> error;
        LiveScanCommand command;
    } cases[] = {
        {CameraAuthorization::notDetermined, LiveScanState::requestingPermission, std::nullopt,
         LiveScanCommand::requestPermission},
        {CameraAuthorization::authorized, LiveScanState::lookingForCard, std::nullopt, LiveScanCommand::startSession},
        {CameraAuthorization::denied, LiveScanState::error, LiveCardScanError::permissionDenied,
         LiveScanCommand::stopSession},
        {CameraAuthorization::restricted, LiveScanState::error, LiveCardScanError::permissionRestricted,
         LiveScanCommand::stopSession},
        {CameraAuthorization::unavailable, LiveScanState::cameraUnavailable, LiveCardScanError::noCamera,
         LiveScanCommand::stopSession},
    };
    for (const auto& testCase : cases) {
        LiveCardScanEngine engine = liveScanEngineIn(LiveScanState::error);
        // Leftovers from an earlier scan. The error must be replaced or cleared in every case,
        // since each row compares it with its own expected value.
        engine.lastError = LiveCardScanError::sessionFailed;
        engine.lastOutcome = LiveCardScanOutcome::matched;
        engine.lastBox = FrameRect{0.1, 0.1, 0.5, 0.5};
        const LiveScanCommand command =
            engine.apply(LiveCardScanEvent::authorizationChanged(testCase.authorization), liveScanTestStart);
        const std::string context(liveCardScanStateName(testCase.state));
        EXPECT_EQ(command, testCase.command) << context;
        EXPECT_EQ(engine.state, testCase.state) << context;
        EXPECT_EQ(engine.lastError, testCase.error) << context;
        // Only authorization begins a new search, so only there are the old outcome and box
        // required to be gone.
        if (testCase.authorization == CameraAuthorization::authorized) {
            EXPECT_EQ(engine.lastOutcome, LiveCardScanOutcome::none);
            EXPECT_FALSE(engine.lastBox);
        }
    }
}

TEST(LiveCardScanEngineTest, FramesWhileLookingGuideTheUser)
{
    const struct {
        const char* name;
        CardFrameObservation observation;
        LiveScanState state;
        std::optional<LiveScanHint> hint;
    } cases[] = {
        {"small card", liveScanCoverageOnly(0.05), LiveScanState::lookingForCard, LiveScanHint::moveCloser},
        {"no card", liveScanCoverageOnly(0.01), LiveScanState::lookingForCard, std::nullopt},
        {"incomplete", liveScanCoverageOnly(0.14), LiveScanState::lookingForCard, LiveScanHint::moveCloser},
        {"incomplete but large", liveScanCoverageOnly(0.17), LiveScanState::cardDetected, LiveScanHint::moveCloser},
        {"too dark", liveScanCard(20, 0.05), LiveScanState::cardDetected, LiveScanHint::tooDark},
        {"too bright", liveScanCard(12, 0.97), LiveScanState::cardDetected, LiveScanHint::cardDetected},
        {"blurred", liveScanCard(3, 0.5), LiveScanState::cardDetected, LiveScanHint::holdSteady},
        {"first good frame", liveScanCard(), LiveScanState::cardDetected, LiveScanHint::cardDetected},
    };
    // The coverage steps are traced by four rows. At 0.01 there is no hint. At 0.05 the user is
    // told to move closer. At 0.14 the box is kept as well, but the state is still looking. At
    // 0.17 the card counts as detected, though the hint stays. A luminance of 0.97 brings no hint
    // of its own and is treated like the first good frame.
    for (const auto& testCase : cases) {
        LiveCardScanEngine engine = liveScanEngineIn(LiveScanState::lookingForCard);
        EXPECT_EQ(liveScanFrame(engine, testCase.observation), LiveScanCommand::none) << testCase.name;
        EXPECT_EQ(engine.state, testCase.state) << testCase.name;
        EXPECT_EQ(engine.hint, testCase.hint) << testCase.name;
        // One frame is never enough to begin stabilizing, because there is no earlier box to
        // compare it with.
        EXPECT_FALSE(engine.stableSince) << testCase.name;
        // The box is remembered from a coverage of 0.12 upwards, which is below the point where
        // the card counts as detected. The 0.14 row has a box while the engine is still looking.
        EXPECT_EQ(engine.lastBox.has_value(), testCase.observation.coverage >= 0.12) << testCase.name;
    }
}

TEST(LiveCardScanEngineTest, SteadyFramesStabilizeUntilTheCardMoves)
{
    LiveCardScanEngine engine = liveScanEngineIn(LiveScanState::lookingForCard);
    liveScanFrame(engine, liveScanCard(), 0);
    // The second frame with the same box is the first proof that the card is still, so the steady
    // time starts here at 1 s and not at the first frame.
    liveScanFrame(engine, liveScanCard(), 1);
    EXPECT_EQ(engine.state, LiveScanState::stabilizing);
    EXPECT_EQ(engine.hint, LiveScanHint::holdSteady);
    EXPECT_EQ(engine.stableSince, liveScanTestStart + std::chrono::seconds(1));

    liveScanFrame(engine, liveScanCard(), 2);
    // Further steady frames must not move the start, or the steady time could never grow.
    EXPECT_EQ(engine.stableSince, liveScanTestStart + std::chrono::seconds(1));
    // Held steady for a long time: still no capture without the user.
    EXPECT_EQ(liveScanFrame(engine, liveScanCard(), 60), LiveScanCommand::none);
    EXPECT_EQ(engine.state, LiveScanState::stabilizing);

    // Only the left edge changes, from 0.18 to 0.13. Size, sharpness and luminance are as before,
    // so the shift of 0.05 alone ends the steady phase.
    liveScanFrame(engine, liveScanCard(20, 0.5, {0.13, 0.25, 0.64, 0.5}), 61);
    EXPECT_EQ(engine.state, LiveScanState::cardDetected);
    EXPECT_EQ(engine.hint, LiveScanHint::cardDetected);
    EXPECT_FALSE(engine.stableSince);
}

TEST(LiveCardScanEngineTest, DraggingTheMarqueeNeverStabilizesButFollowsTheCard)
{
    LiveCardScanEngine engine = liveScanEngineIn(LiveScanState::lookingForCard);
    // Stands for the user moving the marquee. Without it the second of the equal frames below
    // would start stabilizing, as in the test above.
    engine.overlayInteractionActive = true;
    for (int second = 0; second < 3; ++second) {
        liveScanFrame(engine, liveScanCard(), second);
        EXPECT_EQ(engine.state, LiveScanState::cardDetected);
        // The hint asks for a steady hand although the state does not go beyond detected.
        EXPECT_EQ(engine.hint, LiveScanHint::holdSteady);
    }
    // The box is still updated during the drag, so the engine has a current one when the drag
    // ends.
    EXPECT_EQ(engine.lastBox, liveScanCard().boundingBox);
}

TEST(LiveCardScanEngineTest, CaptureRequestsAreTakenOnlyOutsideACapture)
{
    const struct {
        LiveScanState state;
        LiveScanCommand command;
    } cases[] = {
        {LiveScanState::lookingForCard, LiveScanCommand::captureStill},
        {LiveScanState::stabilizing, LiveScanCommand::captureStill},
        {LiveScanState::matchFound, LiveScanCommand::captureStill},
        {LiveScanState::waitingForCardRemoval, LiveScanCommand::captureStill},
        {LiveScanState::paused, LiveScanCommand::captureStill},
        {LiveScanState::error, LiveScanCommand::captureStill},
        {LiveScanState::capturing, LiveScanCommand::none},
        {LiveScanState::recognizing, LiveScanCommand::none},
        {LiveScanState::matching, LiveScanCommand::none},
        {LiveScanState::inactive, LiveScanCommand::none},
        {LiveScanState::requestingPermission, LiveScanCommand::none},
        {LiveScanState::cameraUnavailable, LiveScanCommand::none},
    };
    // A new capture is accepted from the result, waiting, paused and error states too, so the user
    // can scan again without another step first. It is refused while a capture or its recognition
    // runs, and where no camera is ready.
    for (const auto& testCase : cases) {
        LiveCardScanEngine engine = liveScanEngineIn(testCase.state);
        engine.lastError = LiveCardScanError::unableToCrop;
        engine.lastBox = FrameRect{0.2, 0.2, 0.5, 0.5};
        // Taken after the error and the box are set, so it can serve as the expected value for a
        // refused request.
        const LiveCardScanEngine before = engine;
        const std::string context(liveCardScanStateName(testCase.state));
        EXPECT_EQ(liveScanApply(engine, LiveScanKind::captureRequested), testCase.command) << context;
        if (testCase.command == LiveScanCommand::none) {
            // Compares the whole engine: a refused request must not even clear the old error.
            EXPECT_EQ(engine, before) << context;
        } else {
            EXPECT_EQ(engine.state, LiveScanState::capturing) << context;
            EXPECT_FALSE(engine.lastError) << context;
            // The last seen box is stored as the captured one. While waiting for removal, later
            // frames are compared with it to tell whether the card is still there.
            EXPECT_EQ(engine.capturedBox, before.lastBox) << context;
        }
    }
}

TEST(LiveCardScanEngineTest, JobProgressEndsInAResultOrWaitsForTheCardToGo)
{
    const struct {
        const char* name;
        LiveScanKind result;
        bool resumeAfterScan;
        LiveScanState state;
        LiveCardScanOutcome outcome;
        std::optional<LiveCardScanError> error;
    } cases[] = {
        {"match, resume",
         LiveScanKind::matched,
         true,
         LiveScanState::waitingForCardRemoval,
         LiveCardScanOutcome::matched,
         {}},
        {"match", LiveScanKind::matched, false, LiveScanState::matchFound, LiveCardScanOutcome::matched, {}},
        {"no match, resume",
         LiveScanKind::unmatched,
         true,
         LiveScanState::waitingForCardRemoval,
         LiveCardScanOutcome::unmatched,
         {}},
        {"no match", LiveScanKind::unmatched, false, LiveScanState::noMatch, LiveCardScanOutcome::unmatched, {}},
        {"failed", LiveScanKind::recognitionFailed, true, LiveScanState::error, LiveCardScanOutcome::none,
         LiveCardScanError::recognitionFailed},
    };
    for (const auto& testCase : cases) {
        // resumeAfterScan decides where a result leads. With it, both a match and a miss wait for
        // the card to go. Without it, the engine stays at matchFound or noMatch. A failure goes to
        // the error state even when resuming is on.
        LiveCardScanEngine engine = liveScanEngineIn(LiveScanState::capturing, testCase.resumeAfterScan);
        liveScanApply(engine, LiveScanKind::stillCaptured);
        liveScanApply(engine, LiveScanKind::recognitionStarted);
        EXPECT_EQ(engine.state, LiveScanState::recognizing) << testCase.name;
        liveScanApply(engine, LiveScanKind::matchingStarted);
        EXPECT_EQ(engine.state, LiveScanState::matching) << testCase.name;
        // A progress event that arrives late must not take the engine back from matching to
        // recognizing.
        liveScanApply(engine, LiveScanKind::recognitionStarted);
        EXPECT_EQ(engine.state, LiveScanState::matching) << testCase.name;
        EXPECT_EQ(liveScanApply(engine, testCase.result), LiveScanCommand::none) << testCase.name;
        EXPECT_EQ(engine.state, testCase.state) << testCase.name;
        // The outcome is kept apart from the state, because waitingForCardRemoval alone does not
        // tell a match from a miss.
        EXPECT_EQ(engine.lastOutcome, testCase.outcome) << testCase.name;
        EXPECT_EQ(engine.lastError, testCase.error) << testCase.name;
    }
}

TEST(LiveCardScanEngineTest, FailuresStayInErrorUntilTheUserActs)
{
    LiveCardScanEngine engine = liveScanEngineIn(LiveScanState::capturing);
    liveScanApply(engine, LiveScanKind::cropFailed);
    EXPECT_EQ(engine.lastError, LiveCardScanError::unableToCrop);
    // The job may still report progress after the crop has failed. Neither these events nor a good
    // frame may hide the error from the user.
    liveScanApply(engine, LiveScanKind::recognitionStarted);
    liveScanApply(engine, LiveScanKind::matchingStarted);
    liveScanFrame(engine, liveScanCard());
    EXPECT_EQ(engine.state, LiveScanState::error);

    // A failure that arrives in the error state replaces the one shown, so the latest error
    // counts.
    liveScanApply(engine, LiveScanKind::stillCaptureFailed);
    EXPECT_EQ(engine.lastError, LiveCardScanError::stillCaptureFailed);
    // Pausing is one of the ways out of the error state, and it gives the command to stop the
    // session.
    EXPECT_EQ(liveScanApply(engine, LiveScanKind::pause), LiveScanCommand::stopSession);
    EXPECT_EQ(engine.state, LiveScanState::paused);
}

TEST(LiveCardScanEngineTest, CameraLossStopsTheSession)
{
    const struct {
        LiveScanKind event;
        LiveCardScanError error;
    } cases[] = {
        {LiveScanKind::selectedCameraDisconnected, LiveCardScanError::selectedDisconnected},
        {LiveScanKind::cameraMissing, LiveCardScanError::noCamera},
    };
    for (const auto& testCase : cases) {
        LiveCardScanEngine engine = liveScanEngineIn(LiveScanState::stabilizing);
        // Set by hand because the engine was put into stabilizing without frames. It must be
        // cleared, or a later scan could take over an old steady time.
        engine.stableSince = liveScanTestStart;
        EXPECT_EQ(liveScanApply(engine, testCase.event), LiveScanCommand::stopSession);
        EXPECT_EQ(engine.state, LiveScanState::cameraUnavailable);
        // Both events end in the same state, so the error is what tells a lost selected camera
        // from having none at all.
        EXPECT_EQ(engine.lastError, testCase.error);
        EXPECT_FALSE(engine.stableSince);
    }
}

TEST(LiveCardScanEngineTest, WaitingForRemovalEndsWhenTheCardLeaves)
{
    // Spans 0.2 to 0.7 across and 0.2 to 0.8 up, an area of 0.30, against which the boxes below
    // are compared.
    const FrameRect captured{0.2, 0.2, 0.5, 0.6};
    const struct {
        const char* name;
        std::optional<FrameRect> capturedBox;
        CardFrameObservation observation;
        bool keepsWaiting;
    } cases[] = {
        {"card still there", captured, {0.3, {0.2, 0.2, 0.5, 0.6}, 20, 0.5, {1080, 1920}, 0.9}, true},
        {"half overlapping", captured, {0.3, {0.2, 0.2, 0.5, 0.4}, 20, 0.5, {1080, 1920}, 0.9}, true},
        {"small coverage", captured, liveScanCoverageOnly(0.08), false},
        {"moved away", captured, {0.3, {0.6, 0.0, 0.4, 0.75}, 20, 0.5, {1080, 1920}, 0.9}, false},
        {"no box, still covered", std::nullopt, {0.3, {0.6, 0.0, 0.4, 0.75}, 20, 0.5, {1080, 1920}, 0.9}, true},
        {"no box, uncovered", std::nullopt, liveScanCoverageOnly(0.09), false},
    };
    // The half overlapping box covers 0.20 of the captured 0.30, and the wait goes on. The one
    // moved away shares only 0.1 * 0.55 = 0.055 with it, and the wait ends although its coverage
    // is still 0.3. Without a captured box there is nothing to compare, so the same observation
    // keeps waiting and only low coverage, here 0.09, ends it.
    for (const auto& testCase : cases) {
        LiveCardScanEngine engine = liveScanEngineIn(LiveScanState::waitingForCardRemoval);
        engine.capturedBox = testCase.capturedBox;
        engine.lastOutcome = LiveCardScanOutcome::matched;
        liveScanFrame(engine, testCase.observation);
        EXPECT_EQ(engine.state,
                  testCase.keepsWaiting ? LiveScanState::waitingForCardRemoval : LiveScanState::lookingForCard)
            << testCase.name;
        // The outcome stays readable for as long as the engine waits and is cleared when the next
        // search begins.
        EXPECT_EQ(engine.lastOutcome, testCase.keepsWaiting ? LiveCardScanOutcome::matched : LiveCardScanOutcome::none)
            << testCase.name;
        // The frame that ends the wait does not set a box either, so the new search begins with
        // nothing from the card before.
        EXPECT_FALSE(engine.lastBox) << testCase.name;
    }
}

} // namespace
} // namespace tessavane
