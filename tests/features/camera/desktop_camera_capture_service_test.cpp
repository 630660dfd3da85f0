/*
 * Drives the camera capture service against a backend fed by the test and a timer source moved by
 * hand, so no real camera or waiting for time-outs is involved. Clients acquire and release the
 * service; the tests follow how that starts and stops the backend, which camera is chosen, and how
 * errors, stills, frames and memory pressure are reported. Work passes from the service to its
 * runtime and comes back through the event loop. Tests therefore wait for the runtime to be idle,
 * turn the loop, or do both before they read published state.
 */
#include "features/camera/desktop_camera_capture_service.h"
#include "foundation/errors/app_error.h"
#include "services/camera/camera_availability_monitor.h"
#include "services/camera/file_fed_camera_backend.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/memory/memory_resource_activity_registry.h"
#include "support/manual_timer_source.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {
namespace {

SharedCameraFrame cameraServiceTestFrame()
{
    auto frame = std::make_shared<CameraFrame>();
    frame->width = 64;
    frame->height = 48;
    frame->stride = 64 * 4;
    // The stride is 64 * 4 = 256 bytes with no padding, so 48 rows take 12288 bytes. The cast
    // comes before the multiplication so that it is done in std::size_t.
    frame->bgra.assign(static_cast<std::size_t>(frame->stride) * frame->height, 128);
    return frame;
}

// Turns the event loop until `done` holds; a bounded number of turns, never a clock.
bool cameraServicePumpUntil(const std::function<bool()>& done)
{
    // Bounded by time, not turns: on a loaded machine the runtime's thread may need many turns of the loop.
    const QDeadlineTimer deadline(10000);
    // Turning the loop delivers what other threads posted to this one, and yielding gives those
    // threads a chance to post it.
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::yieldCurrentThread();
    }
    // The condition is asked once more, so one that came true during the last turn still counts as
    // success.
    return done();
}

// The kind of the AppError the still fails with. Awaited inside a coroutine: waitFor alone never returns from a task
// that throws.
AppError::Kind cameraServiceErrorKind(QCoro::Task<ScanCapturedFrame> task)
{
    // The task is passed as a parameter and not captured: parameters of a coroutine are kept in
    // its frame, while captures live in the lambda object. An empty result means the still
    // succeeded.
    const auto failure = [](QCoro::Task<ScanCapturedFrame> still) -> QCoro::Task<std::optional<AppError::Kind>> {
        try {
            co_await still;
        } catch (const AppError& error) {
            co_return error.kind();
        }
        co_return std::nullopt;
    };
    auto waiting = failure(std::move(task));
    const auto kind = QCoro::waitFor(waiting);
    // A value has to be returned even after the failure is recorded. No test here expects
    // validation, so the caller's comparison fails as well.
    if (!kind) {
        ADD_FAILURE() << "the still did not fail";
        return AppError::Kind::validation;
    }
    return *kind;
}

// Each test calls makeService first, since monitor and service are null until then. Members are
// destroyed in reverse order, so the service goes before the monitor, timers and backend it was
// given.
class DesktopCameraCaptureServiceTest : public ::testing::Test {
protected:
    static CameraDevice device(std::string id, CameraDeviceKind kind = CameraDeviceKind::external)
    {
        return CameraDevice{id, id + " camera", true, kind};
    }

    void makeService(std::vector<CameraDevice> devices)
    {
        // The devices are set before the monitor is built, so it finds them from the start.
        backend->setDevices(std::move(devices));
        // Monitor and service share one timer source, so advancing it moves the time of both.
        monitor = std::make_shared<CameraAvailabilityMonitor>(
            CameraAvailabilityMonitor::Collaborators{backend, timers, {}, {}});
        service = std::make_unique<DesktopCameraCaptureService>(DesktopCameraCaptureService::Collaborators{
            backend, monitor, timers, [](const LiveCameraFrame&) { return CardFrameObservation{}; }});
    }

    // An absent preference leaves the stored one alone, while an empty string clears it. The
    // default argument therefore never disturbs a choice made earlier in the test.
    void acquire(CameraSessionClient client, std::optional<std::string> preferred = std::nullopt)
    {
        QCoro::waitFor(service->acquire(client, std::move(preferred)));
    }

    // A frame handled by the runtime before the test goes on.
    void feedFrame()
    {
        ASSERT_TRUE(backend->feedFrame(cameraServiceTestFrame()));
        // This settles the runtime only. State the service publishes from a frame still has to
        // come through the event loop, so tests pump before reading it.
        service->runtime().waitUntilIdle();
    }

    std::shared_ptr<FileFedCameraBackend> backend = std::make_shared<FileFedCameraBackend>();
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    std::shared_ptr<CameraAvailabilityMonitor> monitor;
    std::unique_ptr<DesktopCameraCaptureService> service;
};

TEST_F(DesktopCameraCaptureServiceTest, RunsWhileClientsHoldTheCameraAndRecordsTheRunningCamera)
{
    // Without a preference the built-in camera wins over the external one, even though A is listed
    // first.
    makeService({device("A"), device("B", CameraDeviceKind::builtIn)});
    EXPECT_EQ(service->authorization(), CameraAuthorization::authorized);
    // The registry is shared by the whole process, so the test compares against the count found
    // here and not against zero.
    const auto registryBefore = MemoryResourceActivityRegistry::shared().snapshot(0, 0).activeCameraSessions;

    acquire(CameraSessionClient::liveScanner);
    EXPECT_TRUE(service->isRunning());
    EXPECT_EQ(service->activeDeviceID(), "B");
    EXPECT_EQ(MemoryResourceActivityRegistry::shared().snapshot(0, 0).activeCameraSessions, registryBefore + 1);
    EXPECT_EQ(monitor->interestedClients(), 1);

    service->setOnFrame([](const CardFrameObservation&) {});
    acquire(CameraSessionClient::settingsPreview);
    // The preview client still holds the camera, so it keeps running. The frame handler and frame
    // analysis end with the live scanner all the same.
    service->release(CameraSessionClient::liveScanner);
    EXPECT_TRUE(service->isRunning());
    EXPECT_FALSE(service->hasFrameHandler());
    EXPECT_FALSE(service->runtime().analyzeFrames());

    service->release(CameraSessionClient::settingsPreview);
    EXPECT_FALSE(service->isRunning());
    EXPECT_EQ(monitor->interestedClients(), 0);
    EXPECT_EQ(MemoryResourceActivityRegistry::shared().snapshot(0, 0).activeCameraSessions, registryBefore);
}

TEST_F(DesktopCameraCaptureServiceTest, KeepsOrClearsThePreferenceAsTheClientAsks)
{
    makeService({device("A"), device("B", CameraDeviceKind::builtIn)});
    acquire(CameraSessionClient::settingsPreview, "A");
    EXPECT_EQ(service->activeDeviceID(), "A");
    acquire(CameraSessionClient::settingsPreview, std::nullopt);
    EXPECT_EQ(service->preferredDeviceID(), "A");
    // With the preference cleared the automatic choice applies again, which moves the camera from
    // A to the built-in B.
    acquire(CameraSessionClient::liveScanner, "");
    EXPECT_EQ(service->preferredDeviceID(), std::nullopt);
    EXPECT_EQ(service->activeDeviceID(), "B");

    // An unknown ID is flagged as missing and the service falls back to B, so the client still
    // gets a picture.
    acquire(CameraSessionClient::liveScanner, "unplugged");
    EXPECT_TRUE(service->preferredMissing());
    EXPECT_EQ(service->activeDeviceID(), "B");
}

TEST_F(DesktopCameraCaptureServiceTest, RestartsOnAnotherCameraWhenTheRunningOneIsUnplugged)
{
    makeService({device("A"), device("B", CameraDeviceKind::builtIn)});
    acquire(CameraSessionClient::liveScanner);
    ASSERT_EQ(service->activeDeviceID(), "B");

    std::vector<std::optional<LiveCardScanError>> errors;
    // The disconnection error is gone by the time the other camera runs, so reading the final
    // state would miss it. Each change is recorded instead, with repeats in a row folded into one
    // entry.
    QObject::connect(service.get(), &DesktopCameraCaptureService::stateChanged, service.get(), [&] {
        if (errors.empty() || errors.back() != service->sessionError()) {
            errors.push_back(service->sessionError());
        }
    });
    backend->setDevices({device("A")});
    ASSERT_TRUE(cameraServicePumpUntil([&] { return service->activeDeviceID() == "A" && service->isRunning(); }));
    EXPECT_NE(std::find(errors.begin(), errors.end(), LiveCardScanError::selectedDisconnected), errors.end());
    EXPECT_EQ(service->sessionError(), std::nullopt);

    // The checks follow without turning the loop, so losing the last camera has to take effect
    // inside this call.
    backend->setDevices({});
    EXPECT_EQ(service->sessionError(), LiveCardScanError::noCamera);
    EXPECT_FALSE(service->isRunning());
    EXPECT_EQ(service->authorization(), CameraAuthorization::unavailable);
}

TEST_F(DesktopCameraCaptureServiceTest, ReportsSessionErrorsOfTheCamera)
{
    makeService({device("A")});
    // A busy camera does not make acquire throw: it returns, and the reason is found in
    // sessionError.
    backend->setBusyDeviceIDs({"A"});
    acquire(CameraSessionClient::liveScanner);
    EXPECT_FALSE(service->isRunning());
    EXPECT_EQ(service->sessionError(), LiveCardScanError::alreadyInUse);

    backend->setBusyDeviceIDs({});
    // The client never let go, so the end of the interruption is enough to start the camera
    // without another acquire.
    backend->raiseEvent(CameraSessionEvent{CameraSessionEventKind::interruptionEnded, {}});
    ASSERT_TRUE(cameraServicePumpUntil([&] { return service->isRunning(); }));
    EXPECT_EQ(service->sessionError(), std::nullopt);

    backend->raiseEvent(CameraSessionEvent{CameraSessionEventKind::runtimeError, "stream broke"});
    ASSERT_TRUE(cameraServicePumpUntil([&] { return service->sessionError().has_value(); }));
    EXPECT_EQ(service->sessionError(), LiveCardScanError::sessionFailed);
    // A runtime error is reported but does not by itself mark the camera as stopped.
    EXPECT_TRUE(service->isRunning());
}

// A start the window asked for before the work behind it ran, then answered by the worker.
void cameraServiceSettlePostedStarts(DesktopCameraCaptureService& service)
{
    // The order matters: the first turn runs the posted start, the wait lets the worker finish it,
    // and the second turn delivers the worker's answer.
    QCoreApplication::processEvents();
    service.runtime().waitUntilIdle();
    QCoreApplication::processEvents();
}

TEST_F(DesktopCameraCaptureServiceTest, AStartPostedBeforeTheLastClientLeftLeavesTheCameraOff)
{
    makeService({device("A")});
    acquire(CameraSessionClient::liveScanner);
    ASSERT_TRUE(service->isRunning());

    // The start is still queued when the only client leaves, so it has to look at the clients
    // again when it runs.
    service->handleSceneBecameActive();
    service->release(CameraSessionClient::liveScanner);
    cameraServiceSettlePostedStarts(*service);

    EXPECT_FALSE(service->isRunning());
    // The backend is asked too, since the service could report a stop while the device had been
    // opened again.
    EXPECT_FALSE(backend->isRunning());
}

TEST_F(DesktopCameraCaptureServiceTest, AStartThatFindsTheCameraRunningKeepsWhatWasReportedSince)
{
    makeService({device("A")});
    acquire(CameraSessionClient::liveScanner);
    feedFrame();
    ASSERT_TRUE(cameraServicePumpUntil([&] { return service->orientedPreviewSize().has_value(); }));

    backend->raiseEvent(CameraSessionEvent{CameraSessionEventKind::runtimeError, "stream broke"});
    // This start meets a camera that is already running. It must not reset the state as a fresh
    // start would, or the error and the picture size reported so far would be lost.
    service->handleSceneBecameActive();
    cameraServiceSettlePostedStarts(*service);

    EXPECT_TRUE(service->isRunning());
    EXPECT_EQ(service->sessionError(), LiveCardScanError::sessionFailed);
    EXPECT_EQ(service->orientedPreviewSize(), (FrameSize{64, 48}));
}

TEST_F(DesktopCameraCaptureServiceTest, TakesStillsFromTheCameraOrTheLatestFrame)
{
    makeService({device("A"), device("C", CameraDeviceKind::phoneCamera)});
    acquire(CameraSessionClient::liveScanner, "A");
    // When the camera can't take photos the service uses its latest frame. None has been fed yet,
    // so the first still fails.
    backend->setStillMode(FileFedCameraBackend::StillMode::unsupported);
    EXPECT_EQ(cameraServiceErrorKind(service->captureStill()), AppError::Kind::unrecognizedCard);

    feedFrame();
    const auto fromFrame = QCoro::waitFor(service->captureStill());
    EXPECT_EQ(fromFrame.source, "camera");
    EXPECT_EQ(PlatformImageCodec::format(fromFrame.imageData), PlatformImageCodec::ImageFormat::jpeg);

    // The source follows the kind of the camera: external A gives "camera", while C, a phone
    // camera, gives "continuity". Photo bytes come through unchanged, whereas a still from a frame
    // is encoded as JPEG.
    QCoro::waitFor(service->switchDevice("C"));
    backend->setStillMode(FileFedCameraBackend::StillMode::photo, {0xFF, 0xD8, 0xFF});
    const auto photo = QCoro::waitFor(service->captureStill());
    EXPECT_EQ(photo.source, "continuity");
    EXPECT_EQ(photo.imageData, (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
}

TEST_F(DesktopCameraCaptureServiceTest, AllowsOneStillAtATimeAndGivesUpAfterTheTimeOut)
{
    makeService({device("A")});
    acquire(CameraSessionClient::liveScanner);
    feedFrame();
    // The backend now leaves requests unanswered, so a still stays pending until the time-out or
    // an explicit answer.
    backend->setStillMode(FileFedCameraBackend::StillMode::silent);

    auto first = service->captureStill();
    EXPECT_EQ(cameraServiceErrorKind(service->captureStill()), AppError::Kind::cancelled);
    // The request reaches the backend through the runtime, so the count is read only after the
    // runtime has gone idle.
    service->runtime().waitUntilIdle();
    ASSERT_EQ(backend->stillRequests(), 1);

    // The time-out is 10000 ms: at 9999 the still is pending, and one more millisecond ends it.
    timers->advance(std::chrono::milliseconds(9999));
    EXPECT_FALSE(first.isReady());
    timers->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(cameraServiceErrorKind(std::move(first)), AppError::Kind::cancelled);

    // The late answer is dropped, and the next still is taken.
    backend->answerPendingStills(CameraPhotoResult{{1, 2, 3}, nullptr});
    // The new photo has other bytes than the late answer, so a late answer taken for this still
    // would show up in the comparison.
    backend->setStillMode(FileFedCameraBackend::StillMode::photo, {4, 5, 6});
    EXPECT_EQ(QCoro::waitFor(service->captureStill()).imageData, (std::vector<std::uint8_t>{4, 5, 6}));
}

TEST_F(DesktopCameraCaptureServiceTest, StoppingFailsTheStillInFlight)
{
    makeService({device("A")});
    acquire(CameraSessionClient::liveScanner);
    backend->setStillMode(FileFedCameraBackend::StillMode::silent);
    auto still = service->captureStill();
    // The timers are never advanced here, so it is the stop that fails the still and not the
    // time-out.
    service->release(CameraSessionClient::liveScanner);
    EXPECT_EQ(cameraServiceErrorKind(std::move(still)), AppError::Kind::cancelled);
}

TEST_F(DesktopCameraCaptureServiceTest, AnswersMemoryPressureByWhetherTheCameraRuns)
{
    makeService({device("A")});
    MemoryPressureEvent event;
    // The same 12 must turn up in the report of the running camera and, later, in the runtime.
    event.policy.cameraFrameSkip = 12;
    const auto idle = service->memoryParticipant()->handleMemoryPressure(event);
    EXPECT_EQ(idle, (MemoryPressureCleanupReport{"desktop-camera", 1, 0, "camera-inactive"}));

    acquire(CameraSessionClient::liveScanner);
    const auto running = service->memoryParticipant()->handleMemoryPressure(event);
    EXPECT_EQ(running, (MemoryPressureCleanupReport{"desktop-camera", 0, 0, "camera-active skip=12"}));
    // The new frame skip is read only after the runtime has finished its pending work.
    service->runtime().waitUntilIdle();
    EXPECT_EQ(service->runtime().frameSkip(), 12);
    EXPECT_TRUE(service->isRunning());
}

TEST_F(DesktopCameraCaptureServiceTest, HandsFrameObservationsToTheLiveScanner)
{
    makeService({device("A")});
    acquire(CameraSessionClient::liveScanner);
    int observed = 0;
    service->setOnFrame([&](const CardFrameObservation&) { ++observed; });
    for (int frame = 0; frame < 8; ++frame) {
        feedFrame();
    }
    // Not every frame is analysed: the eight fed above are expected to give one observation. The
    // pump is needed because the callback arrives through the event loop.
    ASSERT_TRUE(cameraServicePumpUntil([&] { return observed == 1; }));
    EXPECT_TRUE(service->latestObservation().has_value());
}

TEST_F(DesktopCameraCaptureServiceTest, PublishesThePictureSizeOnceFramesShowItAndForgetsItOnStop)
{
    makeService({device("A")});
    acquire(CameraSessionClient::settingsPreview);
    ASSERT_TRUE(service->isRunning());
    // A running camera alone has no picture size; it is known only after a frame has arrived.
    EXPECT_FALSE(service->orientedPreviewSize());

    feedFrame();
    ASSERT_TRUE(cameraServicePumpUntil([&] { return service->orientedPreviewSize().has_value(); }));
    EXPECT_EQ(*service->orientedPreviewSize(), (FrameSize{64, 48}));

    service->release(CameraSessionClient::settingsPreview);
    // The loop is turned once more so that an update still queued at the release would be seen to
    // bring the size back.
    QCoreApplication::processEvents();
    EXPECT_FALSE(service->orientedPreviewSize());
}

} // namespace
} // namespace tessavane
