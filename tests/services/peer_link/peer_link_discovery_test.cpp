#include "models/peer_link/peer_discovery_datagram.h"
#include "peer_link_endpoint.h"
#include "raw_peer_link.h"
#include "services/peer_link/peer_datagram_gate.h"
#include "services/peer_link/peer_endpoint_backoff.h"
#include "services/peer_link/peer_traffic_summary.h"
#include "support/captured_log.h"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::PeerLinkEndpoint;
using LinkState = PeerLinkConnectionState::Case;
using namespace std::chrono_literals;

std::size_t countStartingWith(const std::vector<std::string>& messages, std::string_view start)
{
    return static_cast<std::size_t>(std::count_if(
        messages.begin(), messages.end(), [&](const std::string& message) { return message.starts_with(start); }));
}

// A port on 127.0.0.1 that nothing listens on: every connection to it is refused at once.
std::uint16_t closedPort()
{
    const auto listener = testing::listenOnLoopback();
    return PeerSockets::localPort(listener.get());
}

std::string fingerprintOf(std::size_t number)
{
    return fmt::format("{:064x}", number);
}

// A desktop and a phone that trust each other by key, both on hand-driven clocks: the phone announces itself once,
// when it starts, and answers nothing the test does not drive.
class PairedPhoneDiscovery : public ::testing::Test {
protected:
    PairedPhoneDiscovery()
    {
        desktop.call([&] { desktop.session().start(false); });
        browsePort = desktop.call([&] { return desktop.transport().discoveryPort(); });
        auto configuration = PeerLinkEndpoint::loopbackConfiguration();
        configuration.browsePort = browsePort;
        phone = std::make_unique<PeerLinkEndpoint>(
            PeerLinkEndpoint::Options{PeerLinkRole::phone, "Phone", true, configuration});
        phoneKey = phone->identity().fingerprint;
        desktop.call([&] { desktop.trusted().rememberPairedAlias(phoneKey, "Phone"); });
        phone->call([&] { phone->trusted().remember(desktop.identity().fingerprint, "Desk"); });
    }

    // On the desktop's executor.
    bool listed(const std::string& fingerprint)
    {
        const auto& peers = desktop.session().discoveredPeers();
        return std::any_of(peers.begin(), peers.end(),
                           [&](const auto& peer) { return peer.id.rawValue == fingerprint; });
    }
    bool listedNow(const std::string& fingerprint)
    {
        return desktop.call([&] { return listed(fingerprint); });
    }
    // A datagram sent from `from` after earlier ones from there: once its phone is listed, they were all read.
    void announceDecoyFrom(const std::string& from)
    {
        const auto decoy = fingerprintOf(++m_decoys);
        testing::announcePhone(browsePort, "Decoy", closedPort(), decoy, from);
        ASSERT_TRUE(desktop.waitUntil([&] { return listed(decoy); }, 10s));
    }
    void invitePhone()
    {
        desktop.call([&] { desktop.session().connect({{phoneKey}, "Phone"}); });
    }
    bool invitationEnds()
    {
        return desktop.waitUntil([&] { return !desktop.session().hasOutgoingInvitation(); }, 10s);
    }

    PeerLinkEndpoint desktop{{PeerLinkRole::desktop, "Desk", true, PeerLinkEndpoint::loopbackConfiguration()}};
    std::unique_ptr<PeerLinkEndpoint> phone;
    std::uint16_t browsePort = 0;
    std::string phoneKey;

private:
    std::size_t m_decoys = 0;
};

TEST_F(PairedPhoneDiscovery, AFakeAnnouncementOfThePairedKeyHoldsOutOnlyTheAddressItCameFrom)
{
    phone->call([&] { phone->session().start(false); });
    ASSERT_TRUE(desktop.waitUntil([&] { return listed(phoneKey); }, 10s));
    // Another device announces the paired phone's public key with a port nobody listens on; heard last, it is tried
    // first.
    testing::announcePhone(browsePort, "Phone", closedPort(), phoneKey, "127.0.0.2");
    announceDecoyFrom("127.0.0.2");

    testing::CapturedLog log;
    invitePhone();
    // The refused connect answers the invitation at once: no 90 seconds pass on the desktop's clock.
    ASSERT_TRUE(invitationEnds());
    EXPECT_TRUE(desktop.call([&] { return desktop.session().state().is(LinkState::browsing); }));
    EXPECT_EQ(countStartingWith(log.messages(), "remote_camera_invite_refused"), 1u);
    // The key stays listed through the phone's own address, which the stranger's failure does not hold out.
    EXPECT_TRUE(listedNow(phoneKey));
    invitePhone();
    EXPECT_TRUE(desktop.waitUntil([&] { return desktop.session().isConnected(); }, 10s));
    EXPECT_TRUE(phone->waitUntil([&] { return phone->session().isConnected(); }, 10s));
}

TEST_F(PairedPhoneDiscovery, AnAddressThatRefusedIsHeldOutForOneBackoffStepThenThePhoneThereIsInvited)
{
    testing::announcePhone(browsePort, "Phone", closedPort(), phoneKey);
    ASSERT_TRUE(desktop.waitUntil([&] { return listed(phoneKey); }, 10s));
    invitePhone();
    ASSERT_TRUE(invitationEnds());
    // The address's only announcement of the key is held out, so the phone leaves the list.
    EXPECT_TRUE(desktop.waitUntil([&] { return !listed(phoneKey); }, 10s));

    // The real phone starts on that address; its announcement waits out the hold.
    phone->call([&] { phone->session().start(false); });
    announceDecoyFrom("127.0.0.1");
    EXPECT_FALSE(listedNow(phoneKey));
    desktop.advance(PeerLinkEndpoint::loopbackConfiguration().announceInterval);
    ASSERT_TRUE(desktop.waitUntil([&] { return listed(phoneKey); }, 10s));
    invitePhone();
    EXPECT_TRUE(desktop.waitUntil([&] { return desktop.session().isConnected(); }, 10s));
}

TEST(PeerLinkDiscoveryLogTest, AFloodOfAnnouncementsFromOneAddressWritesAHandfulOfLines)
{
    PeerLinkEndpoint desktop({PeerLinkRole::desktop, "Desk", true, PeerLinkEndpoint::loopbackConfiguration()});
    desktop.call([&] { desktop.session().start(false); });
    const auto browsePort = desktop.call([&] { return desktop.transport().discoveryPort(); });
    testing::CapturedLog log;
    AppLogger(AppLogCategory::network).info("an authenticated event before the flood");

    PeerSocketError error;
    const auto socket = PeerSockets::bindDatagram("127.0.0.3", 0, &error);
    ASSERT_TRUE(socket.isOpen());
    for (std::size_t number = 1; number <= 100'000; ++number) {
        const auto text =
            PeerDiscoveryDatagram::announce("Phone " + std::to_string(number), 9, fingerprintOf(number)).encoded();
        PeerSockets::sendDatagram(socket.get(), {"127.0.0.1", browsePort},
                                  {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    // Queued behind what is left of the flood: once this phone shows, the reader has caught up. A full receive
    // buffer drops datagrams, so the phone announces again as a real one would.
    const auto other = fingerprintOf(200'000);
    const auto otherListed = [&] {
        const auto& peers = desktop.session().discoveredPeers();
        return std::any_of(peers.begin(), peers.end(), [&](const auto& peer) { return peer.id.rawValue == other; });
    };
    bool seen = false;
    for (int attempt = 0; attempt < 20 && !seen; ++attempt) {
        testing::announcePhone(browsePort, "Other", closedPort(), other, "127.0.0.4");
        seen = desktop.waitUntil(otherListed, 1s);
    }
    ASSERT_TRUE(seen);

    // A few lines cannot push the line before out of a log of 16 MB.
    const auto messages = log.messages();
    EXPECT_EQ(countStartingWith(messages, "an authenticated event before the flood"), 1u);
    EXPECT_LT(messages.size(), 20u);
    EXPECT_EQ(countStartingWith(messages, "peer_link_traffic_summary address=127.0.0.3 "), 1u);
    // One address lists a few phones at most, however many keys it announces.
    EXPECT_LE(desktop.call([&] { return desktop.session().discoveredPeers().size(); }),
              TLSPeerLinkTransport::phonesPerAddress + 1);
}

TEST(PeerTrafficSummaryTest, AnAddressGetsALineWhenFirstHeardThenAtMostOneAMinute)
{
    using Event = PeerTrafficSummary::Event;
    testing::CapturedLog log;
    PeerTrafficSummary summary;
    const PeerTrafficSummary::Clock::time_point start{};
    summary.note("10.0.0.9", Event::announcement, start);
    for (int second = 1; second < 60; ++second) {
        summary.note("10.0.0.9", Event::dropped, start + std::chrono::seconds(second));
        summary.flushDue(start + std::chrono::seconds(second));
    }
    summary.note("10.0.0.9", Event::found, start + 59s);
    summary.flushDue(start + 60s);
    summary.flushDue(start + 61s);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"peer_link_traffic_summary address=10.0.0.9 announcements=1 probes=0 dropped=0 "
                                        "malformed=0 found=0 ignored=0 failedConnections=0",
                                        "peer_link_traffic_summary address=10.0.0.9 announcements=0 probes=0 "
                                        "dropped=59 malformed=0 found=1 ignored=0 failedConnections=0"}));
}

TEST(PeerTrafficSummaryTest, AddressesBeyondTheLimitShareOneLine)
{
    testing::CapturedLog log;
    PeerTrafficSummary summary;
    const PeerTrafficSummary::Clock::time_point start{};
    for (std::size_t address = 0; address < 10 * PeerTrafficSummary::addressLimit; ++address) {
        summary.note("10.1." + std::to_string(address / 250) + "." + std::to_string(address % 250),
                     PeerTrafficSummary::Event::announcement, start);
    }
    const auto messages = log.messages();
    EXPECT_EQ(messages.size(), PeerTrafficSummary::addressLimit + 1);
    EXPECT_EQ(countStartingWith(messages, "peer_link_traffic_summary address=other "), 1u);
}

TEST(PeerDatagramGateTest, EachAddressHasItsBurstThenItsSteadyShare)
{
    PeerDatagramGate gate({.burst = 4, .perSecond = 2, .addressLimit = 2});
    const PeerDatagramGate::Clock::time_point start{};
    int admitted = 0;
    for (int datagram = 0; datagram < 100; ++datagram) {
        admitted += gate.admit("10.0.0.1", start) ? 1 : 0;
    }
    EXPECT_EQ(admitted, 4);
    // Another address is not held back by the first one's flood.
    EXPECT_TRUE(gate.admit("10.0.0.2", start));
    EXPECT_FALSE(gate.admit("10.0.0.1", start + 400ms));
    EXPECT_TRUE(gate.admit("10.0.0.1", start + 500ms));
    // Past the limit, the address heard from longest ago is forgotten, and starts again with its burst.
    EXPECT_TRUE(gate.admit("10.0.0.3", start + 600ms));
    int again = 0;
    for (int datagram = 0; datagram < 10; ++datagram) {
        again += gate.admit("10.0.0.2", start + 600ms) ? 1 : 0;
    }
    EXPECT_EQ(again, 4);
}

TEST(PeerEndpointBackoffTest, EachFailureInARowDoublesTheHoldOfItsAddressAlone)
{
    PeerEndpointBackoff backoff;
    const std::string key(64, 'a');
    struct Step {
        int failures;
        int ticks;
    };
    int failures = 0;
    for (const auto [count, ticks] : {Step{1, 1}, Step{2, 2}, Step{3, 4}, Step{5, 16}, Step{6, 32}, Step{9, 32}}) {
        while (failures < count) {
            backoff.recordFailure("10.0.0.1", key);
            ++failures;
        }
        SCOPED_TRACE(count);
        EXPECT_EQ(backoff.ticksLeft("10.0.0.1", key), ticks);
    }
    EXPECT_FALSE(backoff.isHeldOut("10.0.0.2", key));
    EXPECT_FALSE(backoff.isHeldOut("10.0.0.1", std::string(64, 'b')));
    for (int tick = 0; tick < PeerEndpointBackoff::longestHold; ++tick) {
        EXPECT_TRUE(backoff.isHeldOut("10.0.0.1", key));
        backoff.tick();
    }
    EXPECT_FALSE(backoff.isHeldOut("10.0.0.1", key));
    // A failure right after still counts the ones before it; a success forgets them.
    backoff.recordFailure("10.0.0.1", key);
    EXPECT_EQ(backoff.ticksLeft("10.0.0.1", key), PeerEndpointBackoff::longestHold);
    backoff.recordSuccess("10.0.0.1", key);
    backoff.recordFailure("10.0.0.1", key);
    EXPECT_EQ(backoff.ticksLeft("10.0.0.1", key), 1);
}

} // namespace
} // namespace tessavane
