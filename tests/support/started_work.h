#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <chrono>

namespace tessavane::testing {

namespace detail {

// Counts every event the main thread delivers while it exists.
class DeliveryCount final : public QObject {
public:
    DeliveryCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveryCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent*) override
    {
        ++delivered;
        return false;
    }
    int delivered = 0;
};

// Delivers every event posted until now; true when nothing came but the round's own marker.
inline bool deliverOneRound()
{
    const DeliveryCount count;
    bool marked = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&marked] { marked = true; }, Qt::QueuedConnection);
    while (!marked) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return count.delivered <= 1;
}

} // namespace detail

// Lets the work an action started run to its end before a test checks that it did nothing: every job on the global
// thread pool ends and every event posted until then is delivered, round after round, until a round brings nothing
// new. Counts rounds, never time, so a slow machine waits longer instead of passing early. Timers with a delay are not
// waited for (tests drive those by hand), and a pool job the test holds itself would be waited for forever.
inline void settleStartedWork()
{
    for (int round = 0; round < 1000; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        if (detail::deliverOneRound() && QThreadPool::globalInstance()->activeThreadCount() == 0) {
            return;
        }
    }
}

// The same for work that in turn waits on the main thread (a pool job that posts a question and waits for its answer):
// the main thread goes on delivering while the pool works, instead of blocking until the pool is done. False when the
// work has not ended within `limit`.
inline bool settleStartedWorkServingMainThread(std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Returns once the pool is done, or soon after, so the main thread can deliver what a job waits on.
        if (QThreadPool::globalInstance()->waitForDone(10) && detail::deliverOneRound() &&
            QThreadPool::globalInstance()->activeThreadCount() == 0) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return false;
}

// Delivers what the main thread has been posted, and what that posts in turn, without waiting for the pool: for a test
// that holds a pool job of its own.
inline void deliverPostedEvents()
{
    for (int round = 0; round < 1000 && !detail::deliverOneRound(); ++round) {
    }
}

} // namespace tessavane::testing
