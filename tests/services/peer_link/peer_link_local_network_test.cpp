/*
 * Checks which socket errors count as a local network denial, and what the monitor reports when it
 * starts and when the network path comes and goes. The monitor gets a serial queue that the test
 * drains with runPending and a path monitor that speaks only when told to, so each count is
 * checked at a known point. Both are declared ahead of the monitor and so outlive it.
 */
#include "foundation/concurrency/serial_executor.h"
#include "foundation/network/network_path_monitor.h"
#include "services/peer_link/peer_link_local_network.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A path monitor whose reports the test makes.
class HandDrivenPathMonitor final : public NetworkPathMonitor {
public:
    void start(UpdateHandler handler) override { m_handler = std::move(handler); }
    NetworkPath currentPath() const override { return {}; }
    // Keeps the handler, so a report made after a cancel still reaches whoever started last.
    void cancel() override {}
    void report(bool satisfied)
    {
        // Runs the handler on the caller's own thread, so start must have stored one first.
        m_handler({satisfied ? NetworkPathStatus::satisfied : NetworkPathStatus::unsatisfied});
    }

private:
    UpdateHandler m_handler;
};

TEST(PeerLinkLocalNetworkErrorTest, TellsDenialsFromOtherFailures)
{
    EXPECT_TRUE(PeerLinkLocalNetworkError::isDenied(PeerSocketError::fromErrno(EPERM)));
    EXPECT_TRUE(PeerLinkLocalNetworkError::isDenied(PeerSocketError::fromErrno(EACCES)));
    EXPECT_TRUE(PeerLinkLocalNetworkError::isDenied({"DNS", -65555, "x"}));
    EXPECT_TRUE(PeerLinkLocalNetworkError::isDenied({"Other", 5, "Blocked by Policy"}));
    EXPECT_FALSE(PeerLinkLocalNetworkError::isDenied(PeerSocketError::fromErrno(EINVAL)));
}

TEST(PeerLinkLocalNetworkMonitorTest, ReportsAccessAndOneRecoveryOfTheNetwork)
{
    SerialTaskQueue executor;
    HandDrivenPathMonitor paths;
    PeerLinkConfiguration configuration;
    configuration.bindAddress = "127.0.0.1";
    configuration.targetAddress = "127.0.0.1";
    configuration.advertisePort = 9;
    PeerLinkLocalNetworkMonitor monitor(executor, configuration, &paths);
    std::vector<std::pair<PeerLinkLocalNetworkAccess, PeerLinkBrowserEngineState>> reports;
    int recoveries = 0;
    monitor.onChange = [&](PeerLinkLocalNetworkAccess access, PeerLinkBrowserEngineState engine,
                           std::optional<std::string>) { reports.emplace_back(access, engine); };
    monitor.onWifiPathRecovered = [&] { ++recoveries; };

    monitor.start();
    // The first report comes from within start, before the queue has run anything; the verdict
    // needs queued work.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, PeerLinkLocalNetworkAccess::notDetermined);
    executor.runPending();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::pair(PeerLinkLocalNetworkAccess::allowed, PeerLinkBrowserEngineState::ready));

    // Up, down, up: the first report only sets the starting point, and the change from down to up
    // counts, so three reports give one recovery.
    paths.report(true);
    paths.report(false);
    paths.report(true);
    executor.runPending();
    EXPECT_EQ(recoveries, 1);
    // After a restart the first report is never a recovery.
    monitor.start();
    paths.report(true);
    executor.runPending();
    EXPECT_EQ(recoveries, 1);
}

} // namespace
} // namespace tessavane
