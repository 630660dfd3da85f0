/*
 * Checks the live scanner's model without its pane: start and camera choice, status texts,
 * captures, pause and stop, and the marquee lock. The harness joins a file-fed camera, a scripted
 * frame analysis, manual timers and a real settings store and scan queue. Settings are saved
 * before the scanner starts, since the tests expect them to be in force from then on. A capture
 * travels from the camera through the crop into the queue, and the job's statuses come back
 * through handleJobStatus, which the tests call themselves because no pane is there to do it.
 */
#include "data/repositories/sqlite_settings_repository.h"
#include "features/camera/live_card_scanner_fixture.h"
#include "models/scanning/card_scan_frame_geometry.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane::testing {
namespace {

using LiveScannerState = LiveCardScanState;
using LiveScannerJobStatus = DesktopScanJob::Status;

// A recognition that always fails, so the queued job ends failed.
class LiveScannerBrokenRecognition final : public CardRecognitionService {
public:
    CardRecognitionResult recognize(std::span<const std::uint8_t>, const CancellationToken&) override
    {
        throw std::runtime_error("recognition broke");
    }
};

class LiveCardScannerViewModelTest : public ::testing::Test {
protected:
    // Usable after makeScanner or startScanner; a new harness holds no scanner until one of them
    // has run.
    LiveCardScannerViewModel& scanner() { return *harness->scanner; }
    // The pointer leads into the model's own job list, so look the job up again after the event
    // loop has run instead of keeping it. It is null when no job has the ID.
    const DesktopScanJob* job(const UUID& id)
    {
        const auto& jobs = harness->scanImport.model->jobs();
        const auto found = std::ranges::find(jobs, id, &DesktopScanJob::id);
        return found == jobs.end() ? nullptr : &*found;
    }

    // A new camera and scan import in a folder of their own.
    void replaceHarness(const std::string& name, std::shared_ptr<CardRecognitionService> recognition = nullptr)
    {
        // Assigning alone would build the new harness while the old one still held its camera and
        // database, so the old one goes first.
        harness.reset();
        std::filesystem::create_directories(folder.path() / name);
        harness = std::make_unique<LiveCardScannerHarness>(folder.path() / name, std::move(recognition));
    }

    // Declared before the harness and so destroyed after it: the database inside is let go before
    // its folder.
    TemporaryDirectory folder;
    std::unique_ptr<LiveCardScannerHarness> harness = std::make_unique<LiveCardScannerHarness>(folder.path());
};

TEST_F(LiveCardScannerViewModelTest, StartDropsTheRemoteScannerPreferenceAndClaimsTheDefaultCamera)
{
    // Resume and aspect lock are on by default, so storing both as off shows below that the
    // scanner read them from the store.
    AppSettings settings = harness->storedSettings();
    settings.defaultCameraUniqueID = "vellor.remote-scanner";
    settings.cameraResumeAfterScan = false;
    settings.lockCardAspect = false;
    harness->scanImport.repository->settings()->save(settings);

    ASSERT_TRUE(harness->startScanner());
    EXPECT_EQ(scanner().engine().state, LiveScannerState::lookingForCard);
    EXPECT_EQ(scanner().selectedDeviceID(), "usb-cam-a");
    EXPECT_FALSE(scanner().engine().resumeAfterScan);
    EXPECT_FALSE(scanner().marquee().lockAspect);
    EXPECT_TRUE(harness->capture->clients().contains(CameraSessionClient::liveScanner));
    EXPECT_EQ(scanner().devices().size(), 2U);
    // Activation stores the camera chosen, here none: the remote scanner is gone for good.
    EXPECT_FALSE(harness->storedSettings().defaultCameraUniqueID);

    // A second start while started does nothing.
    const auto opens = harness->backend->openCount();
    scanner().start();
    // Gives an opening that was merely queued the chance to run, so it would show in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(harness->backend->openCount(), opens);
}

TEST_F(LiveCardScannerViewModelTest, AMissingPreferredCameraStaysStoredAndRaisesTheFallbackNotice)
{
    // Unlike the remote scanner's ID, that of a camera which is not connected survives the start:
    // the first camera runs in its place and the stored choice is left alone.
    AppSettings settings = harness->storedSettings();
    settings.defaultCameraUniqueID = "usb-cam-gone";
    harness->scanImport.repository->settings()->save(settings);

    ASSERT_TRUE(harness->startScanner());
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner().fallbackNotice(); }));
    EXPECT_EQ(harness->storedSettings().defaultCameraUniqueID, "usb-cam-gone");
    EXPECT_EQ(harness->backend->openDeviceID(), "usb-cam-a");
}

TEST_F(LiveCardScannerViewModelTest, WithoutASettingsStoreTheDefaultsApplyAndNothingIsWritten)
{
    ASSERT_TRUE(harness->startScanner(false));
    EXPECT_TRUE(scanner().engine().resumeAfterScan);
    EXPECT_TRUE(scanner().marquee().lockAspect);
    // The harness has a store, but the scanner was given null in its place, so what is read here
    // must be untouched.
    EXPECT_FALSE(harness->storedSettings().defaultCameraUniqueID);
}

TEST_F(LiveCardScannerViewModelTest, FramesGuideTheStatusLineAndASessionErrorTakesPrecedence)
{
    ASSERT_TRUE(harness->startScanner());
    EXPECT_EQ(scanner().statusText(), "camera.looking_for_card");
    // The model starts with the marquee of a card-sized picture; the steady card fills the one the pane places for a
    // 1080 × 1920 camera.
    scanner().placeMarquee(CardScanFrameGeometry::standard({1080, 1920}));

    // Set the observation before feeding frames, because the analysis answers with whatever is set
    // when a frame is measured. Two measured frames take 2 × 8 = 16 fed ones and bring the engine
    // as far as stabilizing.
    harness->setObservation(liveScannerSteadyCard());
    harness->feedAnalysedFrames(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner().engine().state == LiveScannerState::stabilizing; }));
    EXPECT_EQ(scanner().statusText(), "scanner.hold_steady");

    // The first number matches the area of the box: 0.2 × 0.25 = 0.05, against 0.64 × 0.5 = 0.32
    // for the steady card. So small a card counts as too far away, and a single measured frame
    // ends the stabilizing.
    harness->setObservation({0.05, {0.4, 0.4, 0.2, 0.25}, 20, 0.5, {1080, 1920}, 0.9});
    harness->feedAnalysedFrames(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner().engine().state == LiveScannerState::lookingForCard; }));
    EXPECT_EQ(scanner().statusText(), "scanner.move_closer");

    harness->backend->raiseEvent({CameraSessionEventKind::alreadyInUse, "held by another program"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness->capture->sessionError().has_value(); }));
    // The session error leaves the engine's state alone. Only the text changes, from the hint to
    // move closer to the camera's error.
    EXPECT_EQ(scanner().engine().state, LiveScannerState::lookingForCard);
    EXPECT_EQ(scanner().statusText(), "camera.already_in_use");
}

TEST_F(LiveCardScannerViewModelTest, StatusTextsFollowTheEngine)
{
    LiveCardScannerViewModel& model = harness->makeScanner();
    // A scanner that was never started reads as paused.
    EXPECT_EQ(model.statusText(), "camera.pause");
    const struct {
        LiveCardScanError error;
        std::string_view key;
    } cases[] = {
        {LiveCardScanError::permissionDenied, "camera.permission_denied_title"},
        {LiveCardScanError::permissionRestricted, "camera.restricted"},
        {LiveCardScanError::noCamera, "camera.no_camera"},
        {LiveCardScanError::selectedDisconnected, "camera.selected_unavailable"},
        {LiveCardScanError::alreadyInUse, "camera.already_in_use"},
        {LiveCardScanError::sessionFailed, "camera.session_failed"},
        {LiveCardScanError::stillCaptureFailed, "camera.still_failed"},
        {LiveCardScanError::unableToCrop, "scanner.unable_to_crop_capture"},
        {LiveCardScanError::recognitionFailed, "scanner.could_not_read_card"},
    };
    // The lookup is static, so no camera has to be brought into these errors. A new error needs
    // its own row above.
    for (const auto& testCase : cases) {
        EXPECT_EQ(LiveCardScannerViewModel::errorText(testCase.error), testCase.key);
    }
}

TEST_F(LiveCardScannerViewModelTest, ACaptureIsQueuedUnderItsCaptureIDAndFollowedToItsEnd)
{
    // The first two rows differ only in resumeAfterScan: with it a matched card leads on to
    // waiting for its removal, without it the scanner stays at the match. An unmatched card also
    // moves on to removal, while a failed recognition ends in an error and leaves the outcome at
    // none.
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> answers;
        bool brokenRecognition;
        bool resumeAfterScan;
        LiveScannerJobStatus finalStatus;
        LiveScannerState state;
        LiveCardScanOutcome outcome;
    } cases[] = {
        {"match",
         {{CatalogFixtureKeys::pikachuBase}},
         false,
         true,
         LiveScannerJobStatus::review,
         LiveScannerState::waitingForCardRemoval,
         LiveCardScanOutcome::matched},
        {"match, no resume",
         {{CatalogFixtureKeys::pikachuBase}},
         false,
         false,
         LiveScannerJobStatus::review,
         LiveScannerState::matchFound,
         LiveCardScanOutcome::matched},
        {"no match",
         {{}},
         false,
         true,
         LiveScannerJobStatus::unidentified,
         LiveScannerState::waitingForCardRemoval,
         LiveCardScanOutcome::unmatched},
        {"failure", {{}}, true, true, LiveScannerJobStatus::failed, LiveScannerState::error, LiveCardScanOutcome::none},
    };
    for (const auto& testCase : cases) {
        replaceHarness(testCase.name,
                       testCase.brokenRecognition ? std::make_shared<LiveScannerBrokenRecognition>() : nullptr);
        // The answers and the resume setting must be in place before the start, as the capture
        // follows directly and its job may be recognized as soon as it is queued.
        harness->scanImport.engine().answer(testCase.answers);
        AppSettings settings = harness->storedSettings();
        settings.cameraResumeAfterScan = testCase.resumeAfterScan;
        harness->scanImport.repository->settings()->save(settings);
        ASSERT_TRUE(harness->startScanner()) << testCase.name;

        scanner().captureNow();
        // captureNow returns before the still has been taken, cropped and queued. The job in
        // flight is the sign that all of this is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanner().inflightJobID().has_value(); })) << testCase.name;
        const UUID jobID = *scanner().inflightJobID();
        const DesktopScanJob* queued = job(jobID);
        ASSERT_NE(queued, nullptr) << testCase.name;
        EXPECT_EQ(queued->url.filename(), "camera-capture.jpg") << testCase.name;
        // No status has been relayed yet, so the scanner is still recognizing however far the job
        // itself has come. For the same reason the ID in flight cannot have been cleared before it
        // was read.
        EXPECT_EQ(scanner().engine().state, LiveScannerState::recognizing) << testCase.name;

        // The pane relays every status of the newest camera job.
        std::optional<LiveScannerJobStatus> relayed;
        // Passes on changes only, as the jobs can change without this one's status doing so. A
        // final status sent twice would do harm: the first ends the flight, and the second would
        // then be adopted as a new job. The status is noted before the call, so a change raised
        // from within it is not relayed again.
        const auto relay = [&] {
            if (const auto* current = job(jobID); current && current->status != relayed) {
                relayed = current->status;
                scanner().handleJobStatus(current->status, jobID);
            }
        };
        // The connection ends with this case, whose locals it reads; the harness lives on until the next one.
        QObject scope;
        QObject::connect(harness->scanImport.model.get(), &DesktopScanImportViewModel::jobsChanged, &scope, relay);
        // The job may have moved on in the same turn of the event loop that put it in flight.
        relay();
        // Waits up to 20 seconds in place of Qt's default 5, since the whole recognition has to
        // run. The scanner is told in the same call that sets relayed, so its state can be checked
        // right afterwards.
        ASSERT_TRUE(QTest::qWaitFor([&] { return relayed == testCase.finalStatus; }, 20000)) << testCase.name;
        EXPECT_EQ(scanner().engine().state, testCase.state) << testCase.name;
        EXPECT_EQ(scanner().engine().lastOutcome, testCase.outcome) << testCase.name;
        EXPECT_FALSE(scanner().inflightJobID()) << testCase.name;
    }
}

TEST_F(LiveCardScannerViewModelTest, OnlyTheJobInFlightMovesTheScanner)
{
    // Made but not started: job statuses are handled without a camera.
    LiveCardScannerViewModel& model = harness->makeScanner();
    const UUID first = UUID::random();
    const UUID other = UUID::random();

    // With nothing in flight the first status adopts its job.
    model.handleJobStatus(LiveScannerJobStatus::queued, first);
    EXPECT_EQ(model.inflightJobID(), first);
    // From the job in flight this status would give the outcome unmatched. From another job it
    // changes nothing, and the first stays in flight.
    model.handleJobStatus(LiveScannerJobStatus::unidentified, other);
    EXPECT_EQ(model.engine().lastOutcome, LiveCardScanOutcome::none);
    // A job still waiting for enrichment already counts as matched and ends the flight.
    model.handleJobStatus(LiveScannerJobStatus::pendingEnrichment, first);
    EXPECT_EQ(model.engine().lastOutcome, LiveCardScanOutcome::matched);
    EXPECT_FALSE(model.inflightJobID());

    // A finished job changing again is adopted again.
    model.handleJobStatus(LiveScannerJobStatus::confirmed, first);
    // Adopting and finishing happen within the one call, so nothing is left in flight. Resume is
    // on by default, hence the wait for the card's removal.
    EXPECT_EQ(model.engine().state, LiveScannerState::waitingForCardRemoval);
    EXPECT_FALSE(model.inflightJobID());
}

TEST_F(LiveCardScannerViewModelTest, FailedStillsAndCropsAreNeitherQueuedNorKept)
{
    // The marquee is in fractions of the picture, so one starting at 2, 2 lies wholly outside the
    // range 0 to 1 and leaves nothing to crop. The second lies inside, so there the silent camera
    // alone causes the failure.
    const struct {
        const char* name;
        bool silentBackend;
        FrameRect marquee;
        LiveCardScanError error;
    } cases[] = {
        {"crop outside the picture", false, {2, 2, 0.5, 0.5}, LiveCardScanError::unableToCrop},
        {"camera never answers", true, {0.2, 0.2, 0.6, 0.6}, LiveCardScanError::stillCaptureFailed},
    };
    for (const auto& testCase : cases) {
        replaceHarness(testCase.name);
        if (testCase.silentBackend) {
            harness->backend->setStillMode(FileFedCameraBackend::StillMode::silent);
        }
        ASSERT_TRUE(harness->startScanner()) << testCase.name;
        // Unlocked, so the rectangle is kept as given and not reshaped to a card.
        scanner().setMarquee({testCase.marquee, false});

        scanner().captureNow();
        EXPECT_EQ(scanner().engine().state, LiveScannerState::capturing) << testCase.name;
        // Only a camera that never answers is given up on; a still that is on its way is waited for.
        if (testCase.silentBackend) {
            // The timers are manual, so the timeout passes without real waiting. This has to
            // follow captureNow, which begins the wait that is to run out.
            harness->timers->advance(DesktopCameraCaptureService::stillTimeout);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanner().engine().state == LiveScannerState::error; }))
            << testCase.name;
        EXPECT_EQ(scanner().engine().lastError, testCase.error) << testCase.name;
        EXPECT_TRUE(harness->scanImport.model->jobs().empty()) << testCase.name;
        EXPECT_FALSE(scanner().inflightJobID()) << testCase.name;
    }
}

TEST_F(LiveCardScannerViewModelTest, PauseAndStopGiveTheCameraUpAndResumeClaimsItAgain)
{
    ASSERT_TRUE(harness->startScanner());
    scanner().pause();
    // The camera stops some time after the call, so this is waited for before the rest is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness->capture->isRunning(); }));
    EXPECT_EQ(scanner().engine().state, LiveScannerState::paused);
    EXPECT_EQ(scanner().statusText(), "camera.pause");
    EXPECT_FALSE(harness->capture->hasFrameHandler());

    scanner().resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness->capture->isRunning(); }));
    EXPECT_EQ(scanner().engine().state, LiveScannerState::lookingForCard);
    EXPECT_TRUE(harness->capture->hasFrameHandler());

    scanner().stop();
    // Stop ends in the same engine state as pause, so isStarted tells them apart. The claim on the
    // camera is gone as soon as the call returns, with no turn of the event loop.
    EXPECT_FALSE(scanner().isStarted());
    EXPECT_EQ(scanner().engine().state, LiveScannerState::paused);
    EXPECT_FALSE(harness->capture->clients().contains(CameraSessionClient::liveScanner));
}

TEST_F(LiveCardScannerViewModelTest, DeniedAccessEndsInAnErrorWithoutTheCamera)
{
    harness->backend->setAccessStatus(CameraAccessStatus::denied, false);
    // startScanner would not do here: it waits for a running camera, which denied access never
    // gives.
    LiveCardScannerViewModel& model = harness->makeScanner();
    model.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.engine().state == LiveScannerState::error; }));
    EXPECT_EQ(model.engine().lastError, LiveCardScanError::permissionDenied);
    EXPECT_FALSE(harness->capture->isRunning());
    // A refused start must leave no claim behind, or the shared camera would still count this
    // scanner among its clients.
    EXPECT_FALSE(harness->capture->clients().contains(CameraSessionClient::liveScanner));
}

TEST_F(LiveCardScannerViewModelTest, TheAspectLockReshapesTheMarqueeAndIsStored)
{
    LiveCardScannerViewModel& model = harness->makeScanner();
    // The lock goes off first so that the wide rectangle is kept: 0.8 / 0.3 is about 2.67, far
    // from a card's 63 / 88, about 0.716.
    model.setLockAspect(false);
    model.setMarquee({{0.1, 0.1, 0.8, 0.3}, false});
    EXPECT_EQ(model.marquee().normalizedRect, (FrameRect{0.1, 0.1, 0.8, 0.3}));
    EXPECT_FALSE(harness->storedSettings().lockCardAspect);

    // Turning the lock on reshapes the present marquee at once, without waiting for the next drag.
    model.setLockAspect(true);
    const FrameRect& rect = model.marquee().normalizedRect;
    EXPECT_NEAR(rect.width / rect.height, 63.0 / 88.0, 1e-9);
    // At a card's shape the width limit is the stricter one: 0.16 wide means about 0.223 high,
    // while 0.2 high would be just 0.143 wide.
    EXPECT_GE(rect.width, 0.16);
    EXPECT_GE(rect.height, 0.2);
    // The old centre is kept: 0.1 + 0.8 / 2 = 0.5.
    EXPECT_NEAR(rect.midX(), 0.5, 1e-9);
    // The engine must hold the same rectangle as the model, or frames would be judged against
    // another marquee than the one set.
    EXPECT_EQ(model.engine().normalizedMarquee, rect);
    EXPECT_TRUE(harness->storedSettings().lockCardAspect);
}

} // namespace
} // namespace tessavane::testing
