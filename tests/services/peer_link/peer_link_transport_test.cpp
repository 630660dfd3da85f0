/*
 * Sends a real phone endpoint frames, resources and versions it must refuse, and checks both the
 * reason it logs and what becomes of the link. Most tests use a raw desktop that the phone trusts,
 * so the refusals come after a normal TLS connection and, except where pairing itself is tested,
 * after pairing. Some faults end the link, while others cost just the one message or resource and
 * leave the link working. The remaining tests cover the choice of cipher suite, the size limit for
 * sent photos, and an endpoint bound to loopback that is pointed at an outside address.
 */
#include "foundation/checksum/checksum.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "peer_link_transport_fixtures.h"

#include <functional>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace tessavane {
namespace {

using testing::bytesOf;
using testing::chunkBody;
using testing::collectionStatusRequestFrame;
using testing::isEmptyOrMissing;
using testing::LinkState;
using testing::logged;
using testing::PeerLinkEndpoint;
using testing::RawPeerLink;
using testing::TrustedPhoneFixture;
using namespace std::chrono_literals;

// Runs each case over a link of its own against the same phone, so the phone must recover fully
// between cases. To add one, give the bytes to send, the log text that identifies the refusal and
// whether the link ends.
TEST_F(TrustedPhoneFixture, HostileFramesAreRefusedByTheirReason)
{
    // The name is of a kind the phone accepts, so the cases that use it get past the name check
    // and fail on size or order.
    const auto photoName = "qvd-capture-" + UUID::random().uuidString() + ".jpg";
    const struct {
        const char* name;
        std::function<void(RawPeerLink&)> send;
        const char* reason;
        // True when the phone must end the link, false when it must drop the frame or resource and
        // carry on.
        bool closes;
    } cases[] = {
        {"length zero",
         [](RawPeerLink& link) {
             // The first four bytes are the length, highest byte first, and the fifth is the
             // channel.
             link.sendRaw(PeerLinkBytes{0, 0, 0, 0, 2});
         },
         "reason=body_too_short", true},
        {"over its cap",
         [](RawPeerLink& link) {
             // The length reads 2,147,483,647 and no body follows, so the refusal must come from
             // the header alone, without waiting for the rest.
             link.sendRaw(PeerLinkBytes{0x7F, 0xFF, 0xFF, 0xFF, 2});
         },
         "reason=over_limit", true},
        {"unknown channel",
         [](RawPeerLink& link) {
             link.sendRaw(PeerLinkBytes{0, 0, 0, 8, 0x42});
         },
         "reason=unknown_channel", true},
        {"body cut short",
         [](RawPeerLink& link) {
             // The header promises 100 but four bytes follow. The phone can tell that the rest is
             // missing only when the link closes, hence the close here.
             link.sendRaw(PeerLinkBytes{0, 0, 0, 100, 2, 'Q', 'V', 'C', 'L'});
             link.close();
         },
         "reason=cut_short", true},
        {"chunk of an unannounced resource",
         [](RawPeerLink& link) { link.sendFrame(PeerLinkChannel::chunk, chunkBody(9, 0, 16)); },
         "reason=unannounced_resource", true},
        {"chunk past its size",
         [&](RawPeerLink& link) {
             // Ten bytes are announced and eleven sent from offset 0, one past the end.
             link.sendControl(PeerLinkControl::open(1, photoName, 10), PeerLinkChannel::resource);
             link.sendFrame(PeerLinkChannel::chunk, chunkBody(1, 0, 11));
         },
         "reason=past_size", true},
        {"chunk out of order",
         [&](RawPeerLink& link) {
             // Bytes 10 to 19 fit well inside the 100 announced; they are refused because bytes 0
             // to 9 have not come first.
             link.sendControl(PeerLinkControl::open(1, photoName, 100), PeerLinkChannel::resource);
             link.sendFrame(PeerLinkChannel::chunk, chunkBody(1, 10, 10));
         },
         "reason=out_of_order", true},
        {"a fifth open resource",
         [](RawPeerLink& link) {
             // No chunks are sent, so the first four resources stay open and the fifth is one too
             // many.
             for (std::uint32_t resource = 1; resource <= 5; ++resource) {
                 const auto name = "qvd-colimg-" + UUID::random().uuidString() + ".bin";
                 link.sendControl(PeerLinkControl::open(resource, name, 100), PeerLinkChannel::resource);
             }
         },
         "reason=too_many_resources", true},
        {"camera JSON that does not decode",
         [](RawPeerLink& link) {
             link.sendFrame(PeerLinkChannel::message, peerLinkFrame(PeerLinkProtocol::jsonMagic, bytesOf("{")));
         },
         "peer_link_message_dropped", false},
        {"an envelope of unknown kind",
         [](RawPeerLink& link) {
             link.sendFrame(
                 PeerLinkChannel::message,
                 peerLinkFrame(PeerLinkProtocol::jsonMagic,
                               bytesOf(R"({"kind":"shutter","protocolVersion":3,"sentAt":"2026-01-01T00:00:00Z"})")));
         },
         "peer_link_message_dropped", false},
        {"catalog JSON cut short",
         [](RawPeerLink& link) {
             link.sendFrame(PeerLinkChannel::message,
                            peerLinkFrame(CatalogSyncProtocol::jsonMagic, bytesOf(R"({"kind":"catalogStatusRe)")));
         },
         "peer_link_message_dropped", false},
        {"a catalog envelope of unknown kind",
         [](RawPeerLink& link) {
             // The kind begins with a capital letter, so matching must respect case.
             link.sendFrame(
                 PeerLinkChannel::message,
                 peerLinkFrame(
                     CatalogSyncProtocol::jsonMagic,
                     bytesOf(
                         R"({"kind":"CatalogStatusRequest","protocolVersion":1,"sentAt":"2026-01-01T00:00:00Z"})")));
         },
         "peer_link_message_dropped", false},
        {"catalog JSON over its limit",
         [](RawPeerLink& link) {
             // One byte over the limit is the smallest body that breaks it.
             link.sendFrame(PeerLinkChannel::message,
                            peerLinkFrame(CatalogSyncProtocol::jsonMagic,
                                          PeerLinkBytes(PeerLinkProtocol::jsonBodyLimit + 1, '{')));
         },
         "peer_link_message_dropped", false},
        {"an 11-byte chunk frame",
         [](RawPeerLink& link) {
             // Four bytes of magic, four of a number and four of length make a 12-byte header, as
             // the next two cases show; this frame stops one byte short of it.
             link.sendFrame(PeerLinkChannel::message, PeerLinkBytes{'Q', 'V', 'D', 'K', 0, 0, 0, 1, 0, 0, 0});
         },
         "[catalog.sync.receive] frame refused: bytes=11", false},
        {"a chunk frame announcing 524,289 bytes",
         [](RawPeerLink& link) {
             // The length bytes 0, 8, 0, 1 give 8 × 65,536 + 1 = 524,289. The frame itself is 12 +
             // 3 = 15 bytes, the figure the log must show.
             link.sendFrame(PeerLinkChannel::message,
                            PeerLinkBytes{'Q', 'V', 'D', 'K', 0, 0, 0, 1, 0, 8, 0, 1, 7, 7, 7});
         },
         "[catalog.sync.receive] frame refused: bytes=15", false},
        {"a chunk frame shorter than its length",
         [](RawPeerLink& link) {
             // The length says 9 but 2 bytes follow, so the frame is 12 + 2 = 14 bytes long.
             link.sendFrame(PeerLinkChannel::message, PeerLinkBytes{'Q', 'V', 'D', 'K', 0, 0, 0, 1, 0, 0, 0, 9, 7, 7});
         },
         "[catalog.sync.receive] frame refused: bytes=14", false},
        {"a resource of unknown name",
         [](RawPeerLink& link) {
             // The sender goes through open, chunk and end as if nothing were wrong; the phone
             // must ignore what follows the refusal and keep the link.
             link.sendControl(PeerLinkControl::open(1, "../../etc/passwd", 4), PeerLinkChannel::resource);
             link.sendFrame(PeerLinkChannel::chunk, chunkBody(1, 0, 4));
             link.sendControl(PeerLinkControl::ofResource(PeerLinkControl::Type::end, 1), PeerLinkChannel::resource);
         },
         "reason=unknown_name", false},
        {"refused resources whose sender stops at the refusal",
         [](RawPeerLink& link) {
             // More than may be open at once: a refusal frees its slot, and a chunk sent before it came is ignored.
             for (std::uint32_t resource = 1; resource <= 6; ++resource) {
                 link.sendControl(PeerLinkControl::open(resource, "../refused-" + std::to_string(resource), 4),
                                  PeerLinkChannel::resource);
                 link.sendFrame(PeerLinkChannel::chunk, chunkBody(resource, 0, 4));
             }
             // This cancels a resource that was already refused, which must not count as a fault
             // either.
             link.sendControl(PeerLinkControl::ofResource(PeerLinkControl::Type::cancel, 6), PeerLinkChannel::resource);
         },
         "reason=unknown_name", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Capturing starts before the link is made, and anew for each case, so a reason logged for
        // an earlier case cannot satisfy this one.
        testing::CapturedLog log;
        auto link = connectedDesktop();
        ASSERT_TRUE(link);
        testCase.send(*link);
        if (testCase.closes) {
            EXPECT_TRUE(link->waitClosed(10s));
            EXPECT_TRUE(phone.waitUntil([&] { return !phone.session().isConnected(); }, 10s));
        } else {
            // The request follows the bad frame on the same link, so its arrival also shows that
            // the phone has read past that frame before the log is checked.
            EXPECT_TRUE(linkStillCarries(*link));
            EXPECT_FALSE(phone.call([&] { return phone.session().state().is(LinkState::error); }));
        }
        EXPECT_TRUE(logged(log, testCase.reason));
        link->close();
        // A new desktop can be served only when the phone advertises again. Waiting for that also
        // lets the old link's clean-up finish before the incoming folder is checked for leftovers.
        EXPECT_TRUE(phone.waitUntil([&] { return phone.session().state().is(LinkState::advertising); }, 10s))
            << toString(phone.call([&] { return phone.session().state().value; }));
        EXPECT_TRUE(isEmptyOrMissing(phone.temporaryFolder() / "PeerLinkIncoming"));
    }
}

TEST_F(TrustedPhoneFixture, TheFastestSuiteIsPreferredAndAPeerOfferingOnlyAnotherIsStillServed)
{
    // Each pair holds what the desktop offers and the suite that must be settled on. The last two
    // rows offer a single suite, so the phone has to take it although it is not the one it
    // prefers.
    const std::pair<std::string, std::string> cases[] = {
        {"", "TLS_AES_128_GCM_SHA256"},
        {"TLS_AES_256_GCM_SHA384", "TLS_AES_256_GCM_SHA384"},
        {"TLS_CHACHA20_POLY1305_SHA256", "TLS_CHACHA20_POLY1305_SHA256"},
    };
    for (const auto& [offered, settled] : cases) {
        SCOPED_TRACE(settled);
        auto link = RawPeerLink::connect(phoneAddress(), desktop, phone.identity().fingerprint, offered);
        ASSERT_TRUE(link && link->isUp());
        // The suite is fixed by the handshake, so it can be checked before pairing.
        EXPECT_EQ(link->suite(), settled);
        ASSERT_TRUE(link->inviteAndAccept("Raw Desktop", false, phone.identity().fingerprint, desktop.fingerprint));
        ASSERT_TRUE(phone.waitUntil([&] { return phone.session().isConnected(); }, 10s));
        EXPECT_TRUE(linkStillCarries(*link));
        link->close();
        // The next case's invitation must find the phone listening again, not still resetting the last link.
        ASSERT_TRUE(phone.waitUntil([&] { return phone.session().state().is(LinkState::advertising); }, 10s));
    }
}

TEST_F(TrustedPhoneFixture, ADataFrameBeforePairingEndsClosesTheLink)
{
    testing::CapturedLog log;
    auto link = RawPeerLink::connect(phoneAddress(), desktop, phone.identity().fingerprint);
    ASSERT_TRUE(link && link->isUp());
    link->sendControl(PeerLinkControl::invite("Raw Desktop", false));
    // The invitation is sent but its answer is not awaited, so this frame reaches the phone in the
    // middle of pairing. The desktop is trusted, which shows that trust alone does not open the
    // data channels.
    link->sendFrame(PeerLinkChannel::message, collectionStatusRequestFrame());
    EXPECT_TRUE(link->waitClosed(10s));
    EXPECT_TRUE(logged(log, "reason=before_pairing"));
    // Closing the link is not enough: the early message must not have reached the collection
    // session.
    EXPECT_TRUE(phone.collection().messages().empty());
}

TEST_F(TrustedPhoneFixture, APeerOnAnotherProtocolVersionIsAnsweredAndDropped)
{
    auto link = connectedDesktop();
    auto envelope = PeerLinkEnvelope::makeCapabilities({});
    // The envelope is valid in all but its version, so the version must be what the phone objects
    // to.
    envelope.protocolVersion = 2;
    const auto json = JSONCoding::encodeToString(encode(envelope));
    link->sendFrame(PeerLinkChannel::message, peerLinkFrame(PeerLinkProtocol::jsonMagic, bytesOf(json)));

    std::optional<PeerLinkEnvelope> reply;
    // Other frames may come before the error, so they are skipped. The loop also ends when no
    // frame can be read within ten seconds, and then the missing reply fails the assertion below.
    while (const auto frame = link->readFrame(10s)) {
        if (frame->channel != PeerLinkChannel::message) {
            continue;
        }
        const auto payload = PeerLinkWirePayload::decode(frame->body);
        const auto received = decodePeerLinkEnvelope(
            JSONCoding::parse({reinterpret_cast<const char*>(payload.bytes.data()), payload.bytes.size()}));
        if (received.kind == PeerLinkMessageKind::error) {
            reply = received;
            break;
        }
    }
    ASSERT_TRUE(reply && reply->error);
    EXPECT_EQ(reply->error->code, PeerLinkErrorCode::incompatibleProtocol);
    EXPECT_EQ(reply->error->detail, "version");
    // The answer is read before the close is awaited, because the other side should learn why it
    // is being dropped.
    EXPECT_TRUE(link->waitClosed(10s));
    // The phone stays in a state that names the cause and does not fall back to advertising at
    // once.
    EXPECT_TRUE(phone.call([&] { return phone.session().state().is(LinkState::incompatible); }));
}

TEST_F(TrustedPhoneFixture, PhotosOverTheLimitAreRefusedBeforeAnythingIsWritten)
{
    auto link = connectedDesktop();
    std::exception_ptr failure;
    bool done = false;
    phone.call([&] {
        // The size is 20 × 1,024 × 1,024 + 1 bytes, one more than 20 MiB.
        phone.transport().sendPhoto(PeerLinkBytes(20'971'521, 0xFF), UUID::random(), [&](std::exception_ptr error) {
            failure = error;
            done = true;
        });
    });
    ASSERT_TRUE(phone.waitUntil([&] { return done; }, 10s));
    try {
        std::rethrow_exception(failure);
    } catch (const PeerLinkError& error) {
        // The kind shows that the size was the reason and not a failed transfer.
        EXPECT_EQ(error.kind(), PeerLinkError::Kind::oversizedImage);
    }
    // The check must come before the photo is stored for sending, or a refused photo would leave a
    // file behind.
    EXPECT_TRUE(isEmptyOrMissing(phone.temporaryFolder() / "RemoteCamera"));
}

TEST(PeerLinkLoopbackTest, ALinkBoundToLoopbackSendsNoDatagramOutside)
{
    auto configuration = PeerLinkEndpoint::loopbackConfiguration();
    // TEST-NET-1 stands for any address off this computer; the port is one a phone would listen on.
    configuration.targetAddress = "192.0.2.1";
    configuration.advertisePort = 47812;
    testing::CapturedLog log;
    // The log capture is already in place, so a failure during the very first probe is not missed.
    PeerLinkEndpoint desktop({PeerLinkRole::desktop, "Desk", false, configuration});
    desktop.call([&] { desktop.session().start(false); });
    // The kernel refuses a datagram from 127.0.0.1 to anywhere else; the probe never leaves.
    EXPECT_TRUE(
        desktop.waitUntil([&] { return logged(log, "remote_camera_discovery_failed domain=POSIX code=22"); }, 10s));
    // The failed probe is logged but does not end browsing, so a lasting network error leaves the
    // session in its normal state.
    EXPECT_TRUE(desktop.call([&] { return desktop.session().state().is(LinkState::browsing); }));
}

} // namespace
} // namespace tessavane
