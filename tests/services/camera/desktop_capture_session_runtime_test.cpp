/*
 * Runs a capture session runtime on a backend that opens cameras, delivers frames and answers
 * still requests as the tests tell it. The runtime does its work asynchronously, so tests wait for
 * the start callback or for waitUntilIdle() before they look at the phase, the latest frame or the
 * photos. Frames take two paths: the newest is kept as a fallback for stills, and every Nth goes
 * to the analysis when that is switched on. Callbacks store their results in atomics or under a
 * mutex for the test to read.
 */
#include "foundation/errors/app_error.h"
#include "services/camera/desktop_capture_session_runtime.h"
#include "services/camera/file_fed_camera_backend.h"
#include "services/images/codec/platform_image_codec.h"
#include "support/captured_log.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace tessavane {
namespace {

// Builds an opaque blue picture without row padding, four bytes per pixel with blue first. For 32
// by 18 pixels that is a stride of 128 and 2304 bytes.
SharedCameraFrame captureRuntimeTestFrame(int width, int height)
{
    auto frame = std::make_shared<CameraFrame>();
    frame->width = width;
    frame->height = height;
    frame->stride = width * 4;
    frame->bgra.assign(static_cast<std::size_t>(frame->stride) * height, 0);
    for (std::size_t index = 0; index < frame->bgra.size(); index += 4) {
        frame->bgra[index] = 200; // blue
        frame->bgra[index + 3] = 255;
    }
    return frame;
}

struct CaptureRuntimePhoto {
    UUID captureID;
    CameraPhotoResult result;
};

class DesktopCaptureSessionRuntimeTest : public ::testing::Test {
protected:
    // The callbacks use members declared after the runtime, so they are set up in the constructor
    // body, when those members already exist.
    DesktopCaptureSessionRuntimeTest()
    {
        // usb-1 comes first and is the camera that runs when an unknown one is asked for. usb-2 is
        // there for its phone kind.
        backend->setDevices({CameraDevice{"usb-1", "Webcam", true, CameraDeviceKind::builtIn},
                             CameraDevice{"usb-2", "Phone", true, CameraDeviceKind::phoneCamera}});
        runtime = std::make_unique<DesktopCaptureSessionRuntime>(backend, [this](const LiveCameraFrame& frame) {
            ++analyses;
            // Reads the third byte of the first pixel, which is blue only if the runtime has
            // turned the frame's B, G, R, A order into R, G, B.
            lastBlue = frame.rgb[2];
            CardFrameObservation observation;
            observation.sourceSize = FrameSize{static_cast<double>(frame.width), static_cast<double>(frame.height)};
            return observation;
        });
        runtime->setOnFrame([this](const CardFrameObservation&) { ++observations; });
        runtime->setOnPhoto([this](const UUID& captureID, CameraPhotoResult result) {
            std::lock_guard lock(photoMutex);
            photos.push_back({captureID, std::move(result)});
        });
    }

    // Turns the asynchronous start into a blocking call. The promise lives on this stack frame,
    // which is sound because get() does not return before the callback has set it. A refused start
    // must call back too, or the test would hang here.
    DesktopCaptureSessionRuntime::Snapshot start(std::optional<std::string> id)
    {
        std::promise<DesktopCaptureSessionRuntime::Snapshot> done;
        runtime->configureAndStart(std::move(id), [&done](auto snapshot) { done.set_value(std::move(snapshot)); });
        return done.get_future().get();
    }

    // One frame at a time, each handled before the next, so no analysis is ever skipped as busy.
    void feedFrames(int count)
    {
        for (int index = 0; index < count; ++index) {
            backend->feedFrame(captureRuntimeTestFrame(32, 18));
            runtime->waitUntilIdle();
        }
    }

    std::vector<CaptureRuntimePhoto> takePhotos()
    {
        // Waiting comes before the lock: a photo still on its way needs the same mutex to be
        // stored.
        runtime->waitUntilIdle();
        std::lock_guard lock(photoMutex);
        // Empties the list as it reads it, so a later call returns only photos delivered since.
        return std::exchange(photos, {});
    }

    std::shared_ptr<FileFedCameraBackend> backend = std::make_shared<FileFedCameraBackend>();
    std::unique_ptr<DesktopCaptureSessionRuntime> runtime;
    std::atomic<int> analyses{0};
    std::atomic<int> observations{0};
    std::atomic<int> lastBlue{0};
    std::mutex photoMutex;
    std::vector<CaptureRuntimePhoto> photos;
};

TEST_F(DesktopCaptureSessionRuntimeTest, StartsTheAskedCameraAndKeepsARunningOneUntouched)
{
    auto snapshot = start("usb-1");
    EXPECT_TRUE(snapshot.running);
    EXPECT_FALSE(snapshot.phoneCamera);
    ASSERT_TRUE(snapshot.device);
    EXPECT_EQ(snapshot.device->uniqueID, "usb-1");
    EXPECT_EQ(runtime->phase(), DesktopCapturePhase::running);

    // Asking for the camera that already runs must not open it again, which would interrupt the
    // picture.
    start("usb-1");
    EXPECT_EQ(backend->openCount(), 1);

    snapshot = start("usb-2");
    EXPECT_TRUE(snapshot.phoneCamera);
    EXPECT_EQ(backend->openCount(), 2);

    // An unknown camera runs the system default, and the snapshot names it.
    snapshot = start("unplugged");
    // The result has to be read from the snapshot, since the camera that runs is not the one asked
    // for.
    ASSERT_TRUE(snapshot.device);
    EXPECT_EQ(snapshot.device->uniqueID, "usb-1");
}

TEST_F(DesktopCaptureSessionRuntimeTest, SwitchingCamerasForgetsTheFormerCamerasPicture)
{
    start("usb-1");
    feedFrames(1);
    ASSERT_NE(runtime->latestFrame(), nullptr);

    EXPECT_TRUE(start("usb-2").running);
    // No frame has come from usb-2 yet. If the old one were kept, a still taken now could fall
    // back to a picture from usb-1.
    EXPECT_EQ(runtime->latestFrame(), nullptr);
}

TEST_F(DesktopCaptureSessionRuntimeTest, WithoutCamerasOrOnABusyOneTheSnapshotDoesNotRun)
{
    // usb-2 is free, but a busy camera ends in a failure and is not swapped for another one.
    backend->setBusyDeviceIDs({"usb-1"});
    auto snapshot = start("usb-1");
    EXPECT_FALSE(snapshot.running);
    ASSERT_TRUE(snapshot.failure);
    EXPECT_EQ(snapshot.failure->kind, CameraSessionEventKind::alreadyInUse);
    EXPECT_EQ(runtime->phase(), DesktopCapturePhase::stopped);

    // With an empty list there is no default to fall back on, so a start without an identifier
    // cannot run either.
    backend->setDevices({});
    snapshot = start(std::nullopt);
    EXPECT_FALSE(snapshot.running);
    EXPECT_EQ(snapshot.previewSize, std::nullopt);
}

TEST_F(DesktopCaptureSessionRuntimeTest, StopsFromEveryPhaseOnce)
{
    // Nothing has been started yet. The stop must still end in the stopped phase.
    runtime->stop();
    runtime->waitUntilIdle();
    EXPECT_EQ(runtime->phase(), DesktopCapturePhase::stopped);

    start("usb-1");
    feedFrames(1);
    ASSERT_NE(runtime->latestFrame(), nullptr);
    runtime->stop();
    // The second stop arrives while the first may still be under way, and must neither fail nor
    // change the outcome.
    runtime->stop();
    runtime->waitUntilIdle();
    EXPECT_EQ(runtime->phase(), DesktopCapturePhase::stopped);
    EXPECT_EQ(runtime->latestFrame(), nullptr);
    EXPECT_EQ(backend->openDeviceID(), std::nullopt);
}

TEST_F(DesktopCaptureSessionRuntimeTest, RefusesAStartWhileStopping)
{
    const testing::CapturedLog log;
    start("usb-1");
    // The backend now keeps a close pending until completePendingClose(), which holds the runtime
    // in the stopping phase long enough to test it.
    backend->setHoldsClose(true);
    runtime->stop();
    // Returns although the close is still pending, so idle means that no work is queued, not that
    // the session has ended.
    runtime->waitUntilIdle();
    EXPECT_EQ(runtime->phase(), DesktopCapturePhase::stopping);

    const auto snapshot = start("usb-2");
    EXPECT_FALSE(snapshot.running);
    // Still the one open from usb-1: the refused start never reached the backend.
    EXPECT_EQ(backend->openCount(), 1);
    backend->completePendingClose();
    runtime->waitUntilIdle();
    EXPECT_EQ(runtime->phase(), DesktopCapturePhase::stopped);
    const auto lines = log.messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[CameraCapture] desktopCaptureStartIgnored phase=stopping"), 1);
}

TEST_F(DesktopCaptureSessionRuntimeTest, AnalysesEveryNthFrameWithNeverLessThanEight)
{
    struct Case {
        std::int64_t skip;
        int frames;
        int expectedAnalyses;
    };
    // A skip of 3 is raised to 8, so 24 frames give 3 analyses. A skip of 12 gives 24 / 12 = 2. A
    // skip of 8 over 20 frames gives 2, with four frames left over.
    for (const auto& entry : {Case{3, 24, 3}, Case{12, 24, 2}, Case{8, 20, 2}}) {
        // One runtime per backend at a time: the old one lets go of it first.
        runtime.reset();
        // The new runtime has none of the fixture's frame or photo handlers, so the count is taken
        // in the analysis callback itself.
        runtime = std::make_unique<DesktopCaptureSessionRuntime>(backend, [this](const LiveCameraFrame&) {
            ++analyses;
            return CardFrameObservation{};
        });
        analyses = 0;
        runtime->setAnalyzeFrames(true);
        runtime->setFrameSkip(entry.skip);
        start("usb-1");
        feedFrames(entry.frames);
        EXPECT_EQ(runtime->frameSkip(), std::max<std::int64_t>(8, entry.skip));
        EXPECT_EQ(analyses.load(), entry.expectedAnalyses) << "skip " << entry.skip;
    }
}

TEST_F(DesktopCaptureSessionRuntimeTest, AnalysesNothingUnlessAskedButKeepsTheLatestFrame)
{
    start("usb-1");
    // Two full steps of eight frames, enough for two analyses if they were switched on.
    feedFrames(16);
    EXPECT_EQ(analyses.load(), 0);
    EXPECT_EQ(observations.load(), 0);
    EXPECT_NE(runtime->latestFrame(), nullptr);

    runtime->setAnalyzeFrames(true);
    // With a step of at least eight, eight frames in a row can give one analysis at most, and one
    // is expected.
    feedFrames(8);
    EXPECT_EQ(observations.load(), 1);
    // The analysis sees R, G, B.
    EXPECT_EQ(lastBlue.load(), 200);
}

TEST_F(DesktopCaptureSessionRuntimeTest, StillsFallBackToTheLatestFrameAsJPEG)
{
    struct Case {
        FileFedCameraBackend::StillMode mode;
        bool withFrame;
        bool expectSuccess;
    };
    const std::vector<Case> cases{
        {FileFedCameraBackend::StillMode::unsupported, true, true},
        {FileFedCameraBackend::StillMode::unsupported, false, false},
        {FileFedCameraBackend::StillMode::failure, true, true},
        {FileFedCameraBackend::StillMode::photo, true, true},
    };
    for (const auto& entry : cases) {
        // Stopping also forgets the latest frame. Without this the case that feeds no frame would
        // find the one left by the case before it.
        runtime->stop();
        start("usb-1");
        // The photo data is left empty and the error is an offline one, so neither can be mistaken
        // for the result expected below.
        backend->setStillMode(entry.mode, {}, std::make_exception_ptr(AppError::offline()));
        if (entry.withFrame) {
            feedFrames(1);
        }
        const auto id = UUID::random();
        runtime->capturePhoto(id);
        const auto delivered = takePhotos();
        ASSERT_EQ(delivered.size(), 1U);
        EXPECT_EQ(delivered[0].captureID, id);
        EXPECT_EQ(delivered[0].result.succeeded(), entry.expectSuccess);
        if (entry.expectSuccess) {
            // An empty photo as well as a failed or missing one is replaced by the frame.
            const auto size = PlatformImageCodec::pixelSize(delivered[0].result.data);
            ASSERT_TRUE(size);
            // 32 is the width of the fed frame, which shows that the delivered picture was made
            // from it.
            EXPECT_EQ(size->width, 32);
            EXPECT_EQ(PlatformImageCodec::format(delivered[0].result.data), PlatformImageCodec::ImageFormat::jpeg);
        } else {
            try {
                std::rethrow_exception(delivered[0].result.error);
            } catch (const AppError& error) {
                // With no frame to fall back on, the error names an unrecognized card. Any other
                // exception type is not caught here and fails the test.
                EXPECT_EQ(error.kind(), AppError::Kind::unrecognizedCard);
            }
        }
    }
}

TEST_F(DesktopCaptureSessionRuntimeTest, DeliversEachCaptureIDOnce)
{
    start("usb-1");
    feedFrames(1);
    // The backend takes the request but does not answer, which leaves the capture open for the
    // late answer below.
    backend->setStillMode(FileFedCameraBackend::StillMode::silent);
    const auto id = UUID::random();
    runtime->capturePhoto(id);
    // Makes sure the request has been handled before it is abandoned, so that the answer really
    // comes after a capture was begun and given up.
    runtime->waitUntilIdle();
    runtime->abandonCapture(id);
    // The data is not empty, so the photo is dropped because its capture was abandoned and not
    // because it is unusable.
    backend->answerPendingStills(CameraPhotoResult{{1, 2, 3}, nullptr});
    EXPECT_TRUE(takePhotos().empty());

    backend->setStillMode(FileFedCameraBackend::StillMode::unsupported);
    const auto other = UUID::random();
    runtime->capturePhoto(other);
    // The same identifier asked for twice gives one photo, whether or not the first has been
    // delivered by then.
    runtime->capturePhoto(other);
    EXPECT_EQ(takePhotos().size(), 1U);
}

// Each photo taken is traced once, with the kind of camera that took it; a capture that gave no photo is not.
TEST_F(DesktopCaptureSessionRuntimeTest, EachPhotoTakenIsTracedOnceWithItsCamera)
{
    for (const auto& [camera, source] : {std::pair{"usb-1", "camera"}, std::pair{"usb-2", "continuity"}}) {
        SCOPED_TRACE(camera);
        // Clears the frame left by the camera before, so the first capture in this round has
        // nothing to fall back on.
        runtime->stop();
        start(camera);
        backend->setStillMode(FileFedCameraBackend::StillMode::unsupported);
        ::tessavane::testing::CapturedLog log;
        // No frame yet: the capture fails.
        runtime->capturePhoto(UUID::random());
        // Called to wait for the failed capture and to discard its result before a frame is fed.
        takePhotos();
        feedFrames(1);
        const auto id = UUID::random();
        runtime->capturePhoto(id);
        runtime->capturePhoto(id);
        takePhotos();
        std::vector<std::string> traced;
        for (const auto& message : log.messages(AppLogCategory::recognition)) {
            if (message.starts_with("[ScanCapture]")) {
                traced.push_back(message);
            }
        }
        // Comparing the whole list proves three things at once: the failed capture left no trace,
        // the repeated one left no second trace, and the source fits the camera.
        EXPECT_EQ(traced, std::vector<std::string>{"[ScanCapture] captureID=" + id.uuidString() +
                                                   " event=photoCaptured source=" + source});
    }
}

} // namespace
} // namespace tessavane
