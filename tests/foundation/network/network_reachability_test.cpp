/*
 * Checks NetworkReachability against a fake path monitor and a scheduler that stores its tasks
 * instead of running them. A query starts a monitor and schedules a deadline; the test then
 * chooses which of the two speaks first, by delivering a path or by running the stored task.
 * Whichever comes first decides the answer, and the later one must be ignored. The blocking form
 * is checked with a monitor that reports during its own start.
 */
#include "foundation/network/network_reachability.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tessavane {
namespace {

// Shared between the test and the monitor, because the monitor itself is handed over as a
// unique_ptr and the test could not reach it afterwards. It also outlives each monitor, so the
// cancel count can still be read.
struct MonitorState {
    NetworkPathMonitor::UpdateHandler handler;
    NetworkPath current;
    // When set, start() delivers this path before it returns; when empty, updates come only from
    // the test.
    std::optional<NetworkPath> pathOnStart;
    int cancelCount = 0;

    // Does nothing before start() or after cancel(), when there is no handler.
    void deliver(const NetworkPath& path)
    {
        if (handler) {
            handler(path);
        }
    }
};

class FakeMonitor : public NetworkPathMonitor {
public:
    explicit FakeMonitor(std::shared_ptr<MonitorState> state)
        : m_state(std::move(state))
    {
    }
    void start(UpdateHandler handler) override
    {
        m_state->handler = std::move(handler);
        if (m_state->pathOnStart) {
            m_state->deliver(*m_state->pathOnStart);
        }
    }
    NetworkPath currentPath() const override { return m_state->current; }
    void cancel() override
    {
        ++m_state->cancelCount;
        m_state->handler = nullptr;
    }

private:
    std::shared_ptr<MonitorState> m_state;
};

const NetworkPath online{NetworkPathStatus::satisfied};
const NetworkPath offline{NetworkPathStatus::unsatisfied};

class NetworkReachabilityTest : public ::testing::Test {
protected:
    // Expects exactly one pending task, so a test must not leave an earlier query's deadline unrun
    // before calling this. The task is moved out and the list emptied first, so that the next
    // query starts from an empty list.
    void runDeadline()
    {
        ASSERT_EQ(deadlines.size(), 1u);
        EXPECT_EQ(delays.front(), NetworkReachability::deadline);
        auto task = std::move(deadlines.front());
        deadlines.clear();
        task();
    }

    std::shared_ptr<MonitorState> monitor = std::make_shared<MonitorState>();
    std::vector<std::function<void()>> deadlines;
    std::vector<std::chrono::milliseconds> delays;
    std::vector<bool> answers;
    // Both callbacks use fixture members, which are declared earlier and therefore destroyed after
    // this object.
    NetworkReachability reachability{[this] { return std::make_unique<FakeMonitor>(monitor); },
                                     [this](std::chrono::milliseconds delay, std::function<void()> task) {
                                         delays.push_back(delay);
                                         deadlines.push_back(std::move(task));
                                     }};
    NetworkReachability::Answer record = [this](bool connected) { answers.push_back(connected); };
};

TEST_F(NetworkReachabilityTest, FirstUpdateAnswersWithoutWaitingForTheDeadline)
{
    reachability.isConnected(record);
    monitor->deliver(offline);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(monitor->cancelCount, 1);
}

TEST_F(NetworkReachabilityTest, DeadlineAnswersFromTheCurrentPathWhenNoUpdateCame)
{
    // No update is delivered here, so the answer can come only from currentPath() at the moment
    // the deadline runs.
    for (const auto& path : {online, offline}) {
        answers.clear();
        monitor->current = path;
        reachability.isConnected(record);
        runDeadline();
        EXPECT_EQ(answers, std::vector<bool>{path.isSatisfied()});
    }
}

TEST_F(NetworkReachabilityTest, OnlyTheFirstAnswerReachesTheCaller)
{
    // The current path contradicts the update on purpose: if the deadline also answered, a false
    // would follow the true.
    monitor->current = offline;
    reachability.isConnected(record);
    monitor->deliver(online);
    runDeadline();
    EXPECT_EQ(answers, std::vector<bool>{true});

    answers.clear();
    reachability.isConnected(record);
    // Cancelling clears the stored handler, so a copy is kept to imitate an update that arrives
    // after the deadline has already answered false.
    auto handler = monitor->handler;
    runDeadline();
    handler(online);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(NetworkReachabilityTest, SatisfiedPathsCountEvenWhenExpensiveOrConstrained)
{
    // Only the status decides. Both flags set still count as connected when the path is satisfied,
    // and they do not help an unsatisfied one; a path that still requires a connection counts as
    // not connected.
    const struct {
        NetworkPath path;
        bool connected;
    } cases[] = {
        {{NetworkPathStatus::satisfied, true, false}, true},
        {{NetworkPathStatus::satisfied, false, true}, true},
        {{NetworkPathStatus::satisfied, true, true}, true},
        {{NetworkPathStatus::requiresConnection, false, false}, false},
        {{NetworkPathStatus::unsatisfied, true, true}, false},
    };
    for (const auto& testCase : cases) {
        answers.clear();
        reachability.isConnected(record);
        monitor->deliver(testCase.path);
        EXPECT_EQ(answers, std::vector<bool>{testCase.connected});
    }
}

TEST_F(NetworkReachabilityTest, BlockingCheckReturnsTheMonitorsAnswer)
{
    for (const auto& path : {online, offline}) {
        // Nothing else could deliver an update while the test thread is blocked in the call, so
        // the path must arrive from within start().
        monitor->pathOnStart = path;
        EXPECT_EQ(reachability.isConnected(), path.isSatisfied());
    }
}

} // namespace
} // namespace tessavane
