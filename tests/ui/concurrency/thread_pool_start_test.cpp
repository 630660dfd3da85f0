/*
 * Follows work to a pool thread and its result back to the main thread. The test body runs on the
 * main thread, so nothing posted there can run until it processes events itself. That makes the
 * order of waiting, destroying and processing events decide what each test proves.
 */
#include "ui/concurrency/thread_pool_start.h"

#include <QCoreApplication>
#include <QThread>

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// Notes the thread it is destroyed on.
struct ThreadWitness {
    explicit ThreadWitness(QThread** destroyedOn)
        : destroyedOn(destroyedOn)
    {
    }
    ~ThreadWitness() { *destroyedOn = QThread::currentThread(); }
    QThread** destroyedOn;
};

TEST(ThreadPoolStartTest, ATaskPostedFromAPoolThreadRunsAndGoesOnTheMainThread)
{
    QThread* ranOn = nullptr;
    QThread* destroyedOn = nullptr;
    std::promise<void> posted;
    startOnThreadPool([&] {
        auto witness = std::make_shared<ThreadWitness>(&destroyedOn);
        // The witness is moved into the posted closure, so it dies with the last copy of that
        // closure and records the thread on which this happens.
        postToMainThread([&ranOn, witness = std::move(witness)] { ranOn = QThread::currentThread(); });
        posted.set_value();
    });
    // Once this returns the task has been posted, so the loop below has something to wait for.
    posted.get_future().wait();
    while (ranOn == nullptr) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(destroyedOn, QCoreApplication::instance()->thread());
}

TEST(ThreadPoolStartTest, TheFutureHoldsWhatTheWorkReturnedOrThrew)
{
    QFuture<int> value = runOnThreadPool([] { return 42; });
    QFuture<int> failure = runOnThreadPool([]() -> int { throw std::runtime_error("refused"); });
    EXPECT_EQ(value.result(), 42);
    // Waiting is enough to rethrow the stored exception; no result has to be read.
    EXPECT_THROW(failure.waitForFinished(), std::runtime_error);
}

TEST(ThreadPoolStartTest, AResultIsHandedOnTheMainThreadOnlyWhileItsContextLivesAndAFailureIsDropped)
{
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    std::vector<std::pair<int, QThread*>> handed;
    const auto record = [&handed](int value) { handed.emplace_back(value, QThread::currentThread()); };
    runOnThreadPoolThen(
        nullptr, kept.get(), [] { return 1; }, record);
    runOnThreadPoolThen(
        nullptr, gone.get(), [] { return 2; }, record);
    runOnThreadPoolThen(
        nullptr, kept.get(), []() -> int { throw std::runtime_error("unreadable"); }, record);
    // Job 2 may already have finished here, but its result cannot have been handed over, because
    // the main thread has processed no events yet.
    gone.reset();
    // The jobs must finish first so that their results are queued when events are processed; the
    // other way round, the result 1 could be missed.
    waitForThreadPoolJobs();
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, (std::vector<std::pair<int, QThread*>>{{1, QCoreApplication::instance()->thread()}}));
}

} // namespace
} // namespace tessavane
