/*
 * Checks the peer link's time limits by moving a driven clock instead of waiting: silence on a
 * link, an unanswered invitation, a phone that stops announcing itself, and a collection file
 * without a receipt. One side is a real endpoint, the other a raw link or a bare listener that
 * does just what the test tells it. Sockets still run in real time, so a test first waits until
 * the endpoint has read what was sent and then advances the clock. The 10s waits are upper bounds
 * for that real work and not part of the limits under test.
 */
#include "peer_link_transport_fixtures.h"

#include <algorithm>
#include <optional>
#include <sys/socket.h>

namespace tessavane {
namespace {

using testing::collectionStatusRequestFrame;
using testing::DrivenPhoneFixture;
using testing::LinkState;
using testing::logged;
using testing::PeerLinkEndpoint;
using testing::RawPeerLink;
using namespace std::chrono_literals;

TEST_F(DrivenPhoneFixture, ASilentPeerIsDroppedWithinTwentySeconds)
{

    testing::CapturedLog log;
    // The link must survive 15 seconds of silence and end at 15 + 5 = 20.
    phone.advance(15s);
    EXPECT_TRUE(phone.call([&] { return phone.session().isConnected(); }));
    phone.advance(5s);
    EXPECT_TRUE(link->waitClosed(10s));
    // The phone must go back to advertising, so that a desktop can connect again without a
    // restart.
    EXPECT_TRUE(phone.waitUntil([&] { return phone.session().state().is(LinkState::advertising); }, 10s));
    EXPECT_TRUE(logged(log, "peer_link_peer_silent"));
    EXPECT_TRUE(logged(log, "remote_camera_disconnected"));
}

// A desktop on a driven clock that has invited a phone which took the connection and will never answer the pairing.
struct UnansweredInvitation {
    // The desktop has to be browsing before its discovery port can be read, and must have found
    // the phone before it can invite it. The listener already exists by then, because members are
    // initialised before this body runs, so the announced port is a real one.
    UnansweredInvitation()
    {
        desktop.call([&] { desktop.session().start(false); });
        const auto browsePort = desktop.call([&] { return desktop.transport().discoveryPort(); });
        testing::announcePhone(browsePort, "Mute Phone", PeerSockets::localPort(listener.get()), mute.fingerprint);
        EXPECT_TRUE(desktop.waitUntil([&] { return !desktop.session().discoveredPeers().empty(); }, 10s));
        desktop.call([&] { desktop.session().connect(desktop.session().discoveredPeers().front()); });
        // The link comes up but the invitation is left unanswered, so the desktop stays in its
        // connecting state.
        accepted = RawPeerLink::accept(listener.get(), mute, 10s);
        EXPECT_TRUE(accepted && accepted->isUp());
    }

    // The phone pings, and the desktop has read the ping, before its clock moves on.
    void advanceWhileThePhonePings(std::chrono::seconds total)
    {
        // A failed assertion leaves this helper only; the calling test goes on.
        ASSERT_TRUE(accepted) << "the phone's side of the link never connected";
        // Steps of 5 seconds stay far below the silence limit, and the last one is cut to fit: 89
        // seconds are 17 steps of 5 and one of 4.
        for (std::chrono::seconds passed{0}; passed < total; passed += 5s) {
            // The count is taken before the ping is sent; taken afterwards, it might already
            // include the ping and the wait would run out.
            const auto before = desktop.call([&] { return desktop.transport().receivedByteCount(); });
            accepted->sendControl(PeerLinkControl::ofType(PeerLinkControl::Type::ping));
            EXPECT_TRUE(desktop.waitUntil([&] { return desktop.transport().receivedByteCount() > before; }, 10s));
            desktop.advance(std::min<std::chrono::seconds>(5s, total - passed));
        }
    }

    PeerLinkEndpoint desktop{{PeerLinkRole::desktop, "Desk", true, PeerLinkEndpoint::loopbackConfiguration()}};
    PeerIdentity mute = PeerIdentity::make();
    PeerFileDescriptor listener = testing::listenOnLoopback();
    std::unique_ptr<RawPeerLink> accepted;
};

TEST(PeerLinkDrivenClockTest, AnUnansweredInvitationOnALiveLinkExpiresAtNinetySeconds)
{
    UnansweredInvitation link;
    testing::CapturedLog log;
    link.advanceWhileThePhonePings(89s);
    EXPECT_FALSE(logged(log, "remote_camera_invite_expired"));
    EXPECT_TRUE(link.desktop.call([&] { return link.desktop.session().state().is(LinkState::connecting); }));
    // This makes 89 + 1 = 90 seconds since the invitation. The last ping is 5 seconds old by now,
    // so silence cannot be what ends it.
    link.desktop.advance(1s);
    EXPECT_TRUE(link.desktop.waitUntil([&] { return link.desktop.session().state().is(LinkState::browsing); }, 10s));
    EXPECT_TRUE(logged(log, "remote_camera_invite_expired"));
}

TEST(PeerLinkDrivenClockTest, APhoneSilentForTwentySecondsAnswersTheInvitationThen)
{
    UnansweredInvitation link;
    testing::CapturedLog log;
    // No pings are sent here, so the silence limit is reached long before the invitation's own 90
    // seconds. One second short of it, the invitation must still be pending.
    link.desktop.advance(TLSPeerLinkTransport::silenceLimit - 1s);
    EXPECT_TRUE(link.desktop.call([&] { return link.desktop.session().hasOutgoingInvitation(); }));
    link.desktop.advance(1s);
    EXPECT_TRUE(link.desktop.waitUntil([&] { return !link.desktop.session().hasOutgoingInvitation(); }, 10s));
    EXPECT_TRUE(link.desktop.call([&] { return link.desktop.session().state().is(LinkState::browsing); }));
    // The log must say refused and not expired, which tells the two ways an invitation can end
    // apart.
    EXPECT_TRUE(logged(log, "remote_camera_invite_refused"));
    EXPECT_FALSE(logged(log, "remote_camera_invite_expired"));
}

TEST(PeerLinkDrivenClockTest, AnInvitationToAPhoneTheRestartedBrowseHasNotFoundIsNotLeftPending)
{
    PeerLinkEndpoint desktop({PeerLinkRole::desktop, "Desk", true, PeerLinkEndpoint::loopbackConfiguration()});
    desktop.call([&] { desktop.session().start(false); });
    const auto phone = PeerIdentity::make();
    auto listener = testing::listenOnLoopback();
    // The port is asked for at each call, so the second announcement reaches the browse that is
    // running by then.
    const auto announce = [&] {
        const auto browsePort = desktop.call([&] { return desktop.transport().discoveryPort(); });
        testing::announcePhone(browsePort, "Phone", PeerSockets::localPort(listener.get()), phone.fingerprint);
        return desktop.waitUntil([&] { return !desktop.session().discoveredPeers().empty(); }, 10s);
    };
    ASSERT_TRUE(announce());

    // The transport browses afresh while the session still lists the phone, as after a late discovery event.
    desktop.call([&] { desktop.transport().startBrowsing(); });
    desktop.call([&] { desktop.session().connect(desktop.session().discoveredPeers().front()); });
    // The session asked for a phone the transport no longer knows. It must drop the invitation,
    // return to browsing and forget the stale entry, or it would wait for an answer that cannot
    // come.
    EXPECT_FALSE(desktop.call([&] { return desktop.session().hasOutgoingInvitation(); }));
    EXPECT_TRUE(desktop.call([&] { return desktop.session().state().is(LinkState::browsing); }));
    EXPECT_TRUE(desktop.call([&] { return desktop.session().discoveredPeers().empty(); }));

    // The list was just seen empty, so this succeeds only if the new browse finds the phone
    // itself.
    ASSERT_TRUE(announce());
    desktop.call([&] { desktop.session().connect(desktop.session().discoveredPeers().front()); });
    EXPECT_TRUE(desktop.call([&] { return desktop.session().hasOutgoingInvitation(); }));
    auto accepted = RawPeerLink::accept(listener.get(), phone, 10s);
    EXPECT_TRUE(accepted && accepted->isUp());
}

TEST(PeerLinkDrivenClockTest, APhoneSilentForThreeAnnouncementsIsLost)
{
    PeerLinkEndpoint desktop({PeerLinkRole::desktop, "Desk", true, PeerLinkEndpoint::loopbackConfiguration()});
    desktop.call([&] { desktop.session().start(false); });
    const auto browsePort = desktop.call([&] { return desktop.transport().discoveryPort(); });
    const auto quiet = PeerIdentity::make();
    auto listener = testing::listenOnLoopback();
    testing::announcePhone(browsePort, "Quiet Phone", PeerSockets::localPort(listener.get()), quiet.fingerprint);
    ASSERT_TRUE(desktop.waitUntil([&] { return !desktop.session().discoveredPeers().empty(); }, 10s));

    const auto interval = PeerLinkEndpoint::loopbackConfiguration().announceInterval;
    // One announcement was sent and none follows. After two intervals the phone is still listed;
    // the third removes it.
    desktop.advance(2 * interval);
    EXPECT_EQ(desktop.call([&] { return desktop.session().discoveredPeers().size(); }), 1u);
    desktop.advance(interval);
    EXPECT_TRUE(desktop.waitUntil([&] { return desktop.session().discoveredPeers().empty(); }, 10s));
}

// A record batch is copied beside the link, an image by the link itself; either way the time-out runs from the
// hand-off on the driven clock.
TEST_F(DrivenPhoneFixture, ACollectionFileUndeliveredInThreeMinutesFails)
{
    struct Case {
        std::string file;
        std::string prefix;
    };
    for (const auto& [fileName, prefix] : {Case{"batch.json", "qvd-colrec-"}, Case{"image.png", "qvd-colimg-"}}) {
        SCOPED_TRACE(fileName);
        const auto file = phone.storage() / fileName;
        // Both cases write the same text, so the file name alone decides which way the file is
        // sent and which prefix it gets.
        testing::writeFile(file, R"({"records":[]})");
        testing::CapturedLog log;
        std::exception_ptr failure;
        bool done = false;
        phone.call([&] {
            phone.transport().sendCollectionFile(file, UUID::random(), [&](std::exception_ptr error) {
                failure = error;
                done = true;
            });
        });
        // The raw desktop takes the file in and never sends its receipt; it speaks now and then, so only the send's
        // own time-out can end it.
        std::optional<PeerLinkControl> opened;
        // Other control messages may come before the open, so they are read and skipped; an empty
        // result means nothing arrived in time.
        do {
            opened = link->readControl(10s);
        } while (opened && opened->type != PeerLinkControl::Type::open);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(opened->resourceName.starts_with(prefix));
        // The phone must have received the message before its clock moves, or the step would count
        // as silence and the link could end before the send does.
        const auto keepTalking = [&](std::chrono::seconds step) {
            const auto before = phone.collection().messages().size();
            link->sendFrame(PeerLinkChannel::message, collectionStatusRequestFrame());
            ASSERT_TRUE(phone.waitUntil([&] { return phone.collection().messages().size() > before; }, 10s));
            phone.advance(step);
        };
        // The rounds add up to 35 × 5 = 175 seconds; 4 more make 179, where the send must still be
        // open, and the last one makes 180, the three minutes.
        for (int round = 0; round < 35; ++round) {
            keepTalking(5s);
        }
        keepTalking(4s);
        EXPECT_FALSE(phone.call([&] { return done; }));
        keepTalking(1s);
        ASSERT_TRUE(phone.waitUntil([&] { return done; }, 10s));
        try {
            // Rethrowing is how the kind of a stored exception is read; an error of another type
            // would not be caught here and would fail the test.
            std::rethrow_exception(failure);
        } catch (const PeerLinkError& error) {
            EXPECT_EQ(error.kind(), PeerLinkError::Kind::transferFailed);
        }
        EXPECT_TRUE(logged(log, "collection_sync_resource_send_timeout name=" + prefix));
    }
}

} // namespace
} // namespace tessavane
