/*
 * Checks how Qt's reachability becomes a network path and how a shared source hands that path to
 * its monitors. Paths are set on the source by hand, so the results do not depend on the machine's
 * network. Handlers are called directly from `start` and `setPath`, which is why the tests compare
 * right after each call without turning an event loop.
 */
#include "app/qt_network_path_monitor.h"
#include "foundation/network/network_reachability.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tessavane {
namespace {

using Reachability = QNetworkInformation::Reachability;

const NetworkPath online{NetworkPathStatus::satisfied};
const NetworkPath offline{NetworkPathStatus::unsatisfied};

TEST(QtNetworkPathMonitorTest, OnlyADisconnectionIsUnsatisfied)
{
    // Local, Site and even Unknown count as satisfied; a metered connection changes only the
    // second flag, never the status.
    const struct {
        Reachability reachability;
        bool metered;
        NetworkPath expected;
    } cases[] = {
        {Reachability::Disconnected, false, {NetworkPathStatus::unsatisfied, false, false}},
        {Reachability::Unknown, false, {NetworkPathStatus::satisfied, false, false}},
        {Reachability::Local, false, {NetworkPathStatus::satisfied, false, false}},
        {Reachability::Site, false, {NetworkPathStatus::satisfied, false, false}},
        {Reachability::Online, false, {NetworkPathStatus::satisfied, false, false}},
        {Reachability::Online, true, {NetworkPathStatus::satisfied, true, false}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QtNetworkPathSource::path(testCase.reachability, testCase.metered), testCase.expected)
            << static_cast<int>(testCase.reachability) << " metered " << testCase.metered;
    }
}

TEST(QtNetworkPathMonitorTest, MonitorsGetTheCurrentPathAtStartThenChangesUntilCancelled)
{
    auto source = std::make_shared<QtNetworkPathSource>();
    // A new source reports online before any path has been set.
    EXPECT_EQ(source->currentPath(), online);

    auto first = source->makeMonitor();
    auto second = source->makeMonitor();
    std::vector<NetworkPath> firstSeen;
    std::vector<NetworkPath> secondSeen;
    first->start([&](const NetworkPath& path) { firstSeen.push_back(path); });
    second->start([&](const NetworkPath& path) { secondSeen.push_back(path); });
    EXPECT_EQ(firstSeen, std::vector{online});

    source->setPath(offline);
    // Setting the same path again notifies nobody: offline appears once in the lists below.
    source->setPath(offline);
    EXPECT_EQ(firstSeen, (std::vector{online, offline}));
    EXPECT_EQ(second->currentPath(), offline);

    first->cancel();
    // A second cancel does nothing, and the other monitor goes on receiving changes.
    first->cancel();
    source->setPath(online);
    EXPECT_EQ(firstSeen, (std::vector{online, offline}));
    EXPECT_EQ(secondSeen, (std::vector{online, offline, online}));
}

TEST(QtNetworkPathMonitorTest, AMonitorMayCancelItselfFromItsHandler)
{
    auto source = std::make_shared<QtNetworkPathSource>();
    auto monitor = source->makeMonitor();
    int calls = 0;
    // The first call comes from inside `start`, so the monitor is cancelled while it is still
    // starting; the later change must not raise the count to 2.
    monitor->start([&](const NetworkPath&) {
        ++calls;
        monitor->cancel();
    });
    source->setPath(offline);
    EXPECT_EQ(calls, 1);
}

TEST(QtNetworkPathMonitorTest, ReachabilityAnswersFromTheSourceWithoutWaitingForTheDeadline)
{
    auto source = std::make_shared<QtNetworkPathSource>();
    int deadlinesScheduled = 0;
    // Counts the deadlines but never runs them, so an answer can come only from the source.
    NetworkReachability reachability([source] { return source->makeMonitor(); },
                                     [&](std::chrono::milliseconds, std::function<void()>) { ++deadlinesScheduled; });

    EXPECT_TRUE(reachability.isConnected());
    source->setPath(offline);
    std::optional<bool> answer;
    reachability.isConnected([&](bool connected) { answer = connected; });
    EXPECT_EQ(answer, false);
    // One deadline for each of the two `isConnected` calls, though neither had to wait for it.
    EXPECT_EQ(deadlinesScheduled, 2);
}

} // namespace
} // namespace tessavane
