/*
 * Shows that tasks posted from one thread run in posting order on the thread that drains the
 * queue. The test thread drains while a second thread posts a hundred indexes.
 */
#include "foundation/concurrency/serial_executor.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace tessavane {
namespace {

TEST(SerialTaskQueueTest, RunsTasksInOrderOnTheDrainingThread)
{
    SerialTaskQueue queue;
    // Touched without a lock, which holds only while tasks and the runUntil condition stay on the
    // draining thread.
    std::vector<int> order;
    const auto drainer = std::this_thread::get_id();
    bool onDrainer = true;
    std::thread poster([&] {
        for (int index = 0; index < 100; ++index) {
            queue.post([&, index] {
                order.push_back(index);
                onDrainer = onDrainer && std::this_thread::get_id() == drainer;
            });
        }
    });
    EXPECT_TRUE(queue.runUntil([&] { return order.size() == 100; }, std::chrono::seconds(10)));
    poster.join();
    for (int index = 0; index < 100; ++index) {
        EXPECT_EQ(order[static_cast<std::size_t>(index)], index);
    }
    EXPECT_TRUE(onDrainer);
    // With a condition that never holds, the time limit is what ends the wait.
    EXPECT_FALSE(queue.runUntil([] { return false; }, std::chrono::milliseconds(1)));
}

} // namespace
} // namespace tessavane
