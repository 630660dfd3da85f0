/*
 * Covers a task group that limits and joins concurrent tasks, and a publisher that queues values
 * for each subscriber. The gate holds group tasks at a known point, so counts can be checked
 * before and after one is let go. The stream test runs on a single thread.
 */
#include "foundation/concurrency/snapshot_stream.h"
#include "foundation/concurrency/task_group.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

namespace tessavane {
namespace {

// Tasks that wait until the test lets them end.
class Gate {
public:
    void pass()
    {
        std::unique_lock lock(m_mutex);
        // Permits are counted, so one admitted before a task arrives here is not lost.
        m_open.wait(lock, [this] { return m_permits > 0; });
        --m_permits;
    }
    void admit(int permits)
    {
        std::lock_guard lock(m_mutex);
        m_permits += permits;
        m_open.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_open;
    int m_permits = 0;
};

TEST(TaskGroupTest, WaitsForRoomBelowTheLimitAndRethrowsTheFirstFailure)
{
    Gate gate;
    TaskGroup group;
    group.spawn([&] { gate.pass(); });
    group.spawn([&] {
        gate.pass();
        throw std::runtime_error("second");
    });
    EXPECT_EQ(group.running(), 2U);
    gate.admit(1);
    // Either task may take the first permit. If it is the throwing one, its failure has to be held
    // until waitAll.
    group.waitUntilFewerThan(2);
    EXPECT_LE(group.running(), 1U);
    gate.admit(1);
    EXPECT_THROW(group.waitAll(), std::runtime_error);
    EXPECT_EQ(group.running(), 0U);
    EXPECT_NO_THROW(group.waitAll());
}

TEST(SnapshotStreamTest, ASubscriberGetsTheCurrentValueThenEveryOneInOrderUntilItGoes)
{
    SnapshotPublisher<int> publisher;
    publisher.publish(0);
    // The first value comes from this argument, so the stream starts at 1 although 0 was
    // published.
    auto stream = publisher.subscribe(1);
    auto empty = publisher.subscribe(std::nullopt);
    publisher.publish(2);
    publisher.publish(3);
    EXPECT_EQ(stream->next(), 1);
    EXPECT_EQ(stream->next(), 2);
    EXPECT_EQ(stream->tryNext(), 3);
    EXPECT_EQ(stream->tryNext(), std::nullopt);
    EXPECT_EQ(empty->next(), 2);

    stream->close();
    publisher.publish(4);
    EXPECT_EQ(stream->next(), std::nullopt);
    // Closing ends delivery, but the stream is counted until it is destroyed.
    EXPECT_EQ(publisher.subscriberCount(), 2U);
    stream.reset();
    empty.reset();
    EXPECT_EQ(publisher.subscriberCount(), 0U);

    std::stop_source stop;
    auto waiting = publisher.subscribe(std::nullopt);
    stop.request_stop();
    // Stop is already requested, so the empty stream returns nullopt instead of waiting for a
    // value.
    EXPECT_EQ(waiting->next(stop.get_token()), std::nullopt);
}

} // namespace
} // namespace tessavane
