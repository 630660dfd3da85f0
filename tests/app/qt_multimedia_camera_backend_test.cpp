#include "features/camera/qt_multimedia/qt_multimedia_camera_backend.h"

#include <QCoreApplication>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tessavane {
namespace {

TEST(QtMultimediaCameraBackendThreadTest, ACallFromAWorkerRunsOnceTheOwningThreadTurnsItsEvents)
{
    QtMultimediaCameraBackend backend;
    std::atomic<bool> answered = false;
    std::thread worker([&] {
        backend.canCaptureStill();
        answered = true;
    });
    for (int turn = 0; turn < 5000 && !answered; ++turn) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_TRUE(answered);
}

TEST(QtMultimediaCameraBackendThreadTest, AnOwnerWaitingForAWorkerInACarriedCallIsNotDeadlocked)
{
    QtMultimediaCameraBackend backend;
    std::thread worker([&] { backend.canCaptureStill(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The owning thread now waits without turning its events, as a runtime's destructor does.
    backend.setAbandonsCrossThreadCalls(true);
    worker.join();
    backend.setAbandonsCrossThreadCalls(false);
    // The abandoned call must not run later against a caller that is gone.
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
} // namespace tessavane
