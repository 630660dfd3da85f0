#include "features/camera/qt_multimedia/qt_multimedia_camera_backend.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <atomic>
#include <functional>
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

// Runs `arrive` on the backend's thread when the first call carried over from the worker reaches it, before the call
// itself runs.
class CarriedCallArrival final : public QObject {
public:
    CarriedCallArrival(const std::atomic<bool>& workerCalled, std::function<void()> arrive)
        : m_workerCalled(workerCalled)
        , m_arrive(std::move(arrive))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall && m_workerCalled && !reached) {
            reached = true;
            m_arrive();
        }
        return false;
    }
    bool reached = false;

private:
    const std::atomic<bool>& m_workerCalled;
    std::function<void()> m_arrive;
};

TEST(QtMultimediaCameraBackendThreadTest, AnOwnerWaitingForAWorkerInACarriedCallIsNotDeadlocked)
{
    QtMultimediaCameraBackend backend;
    std::atomic<bool> workerCalled = false;
    std::thread worker([&] {
        workerCalled = true;
        backend.canCaptureStill();
    });
    // The worker's call is waiting on the owning thread; the owner now waits for the worker without turning its
    // events, as a runtime's destructor does. Without the abandonment the join never returns.
    CarriedCallArrival arrival(workerCalled, [&] {
        backend.setAbandonsCrossThreadCalls(true);
        worker.join();
    });
    backend.installEventFilter(&arrival);
    const bool reached = QTest::qWaitFor([&] { return arrival.reached; }, 10000);
    // Delivered once the filter returned, the abandoned call ran nothing against the worker that is gone.
    backend.removeEventFilter(&arrival);
    if (worker.joinable()) {
        backend.setAbandonsCrossThreadCalls(true);
        worker.join();
    }
    backend.setAbandonsCrossThreadCalls(false);
    EXPECT_TRUE(reached);
}

} // namespace
} // namespace tessavane
