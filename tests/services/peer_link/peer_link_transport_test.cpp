#include "foundation/checksum/checksum.h"
#include "foundation/checksum/trailing_file_sha256.h"
#include "foundation/json/json_coding.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "models/peer_link/peer_link_wire.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_protocol.h"
#include "peer_link_endpoint.h"
#include "raw_peer_link.h"
#include "services/peer_link/catalog_peer_event_handling.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "support/captured_log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace tessavane {
namespace {

using testing::PeerLinkEndpoint;
using testing::RawPeerLink;
using LinkState = PeerLinkConnectionState::Case;
using namespace std::chrono_literals;

bool logged(const testing::CapturedLog& log, const std::string& text)
{
    const auto messages = log.messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.find(text) != std::string::npos; });
}

bool isEmptyOrMissing(const std::filesystem::path& folder)
{
    std::error_code error;
    return !std::filesystem::exists(folder, error) || std::filesystem::is_empty(folder, error);
}

PeerLinkBytes bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

PeerLinkBytes collectionFrame(std::string_view json)
{
    return peerLinkFrame(LocalCollectionSyncProtocol::jsonMagic, bytesOf(json));
}

// A collection message the phone's collection session is handed.
PeerLinkBytes collectionStatusRequestFrame()
{
    return collectionFrame(JSONCoding::encodeToString(encode(LocalCollectionSyncEnvelope::statusRequest())));
}

PeerLinkBytes chunkBody(std::uint32_t resource, std::uint64_t offset, std::size_t bytes)
{
    PeerLinkBytes body;
    PeerLinkFraming::appendChunkHeader(body, {resource, offset});
    body.resize(body.size() + bytes, 0x5A);
    return body;
}

// A phone in this process that trusts the raw desktop's key, advertising on loopback.
class TrustedPhoneFixture : public ::testing::Test {
protected:
    TrustedPhoneFixture()
        : phone({PeerLinkRole::phone, "Phone", false, PeerLinkEndpoint::loopbackConfiguration()})
    {
        phone.call([&] {
            phone.trusted().remember(desktop.fingerprint, "Raw Desktop");
            phone.session().start(false);
        });
    }

    PeerAddress phoneAddress()
    {
        return {"127.0.0.1", phone.call([&] { return phone.transport().listenPort(); })};
    }

    // A raw desktop through pairing, the phone accepting by trust; the link is up when this returns.
    std::unique_ptr<RawPeerLink> connectedDesktop()
    {
        auto link = RawPeerLink::connect(phoneAddress(), desktop, phone.identity().fingerprint);
        EXPECT_TRUE(link && link->isUp());
        EXPECT_TRUE(link->inviteAndAccept("Raw Desktop", false, phone.identity().fingerprint, desktop.fingerprint));
        EXPECT_TRUE(phone.waitUntil([&] { return phone.session().isConnected(); }, 10s));
        return link;
    }

    bool linkStillCarries(RawPeerLink& link)
    {
        const auto before = phone.collection().messages().size();
        link.sendFrame(PeerLinkChannel::message, collectionStatusRequestFrame());
        return phone.waitUntil([&] { return phone.collection().messages().size() > before; }, 10s);
    }

    PeerIdentity desktop = PeerIdentity::make();
    PeerLinkEndpoint phone;
};

TEST_F(TrustedPhoneFixture, HostileFramesAreRefusedByTheirReason)
{
    const auto photoName = "qvd-capture-" + UUID::random().uuidString() + ".jpg";
    const struct {
        const char* name;
        std::function<void(RawPeerLink&)> send;
        const char* reason;
        bool closes;
    } cases[] = {
        {"length zero",
         [](RawPeerLink& link) {
             link.sendRaw(PeerLinkBytes{0, 0, 0, 0, 2});
         },
         "reason=body_too_short", true},
        {"over its cap",
         [](RawPeerLink& link) {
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
             link.sendRaw(PeerLinkBytes{0, 0, 0, 100, 2, 'Q', 'V', 'C', 'L'});
             link.close();
         },
         "reason=cut_short", true},
        {"chunk of an unannounced resource",
         [](RawPeerLink& link) { link.sendFrame(PeerLinkChannel::chunk, chunkBody(9, 0, 16)); },
         "reason=unannounced_resource", true},
        {"chunk past its size",
         [&](RawPeerLink& link) {
             link.sendControl(PeerLinkControl::open(1, photoName, 10), PeerLinkChannel::resource);
             link.sendFrame(PeerLinkChannel::chunk, chunkBody(1, 0, 11));
         },
         "reason=past_size", true},
        {"chunk out of order",
         [&](RawPeerLink& link) {
             link.sendControl(PeerLinkControl::open(1, photoName, 100), PeerLinkChannel::resource);
             link.sendFrame(PeerLinkChannel::chunk, chunkBody(1, 10, 10));
         },
         "reason=out_of_order", true},
        {"a fifth open resource",
         [](RawPeerLink& link) {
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
             link.sendFrame(PeerLinkChannel::message,
                            peerLinkFrame(CatalogSyncProtocol::jsonMagic,
                                          PeerLinkBytes(PeerLinkProtocol::jsonBodyLimit + 1, '{')));
         },
         "peer_link_message_dropped", false},
        {"an 11-byte chunk frame",
         [](RawPeerLink& link) {
             link.sendFrame(PeerLinkChannel::message, PeerLinkBytes{'Q', 'V', 'D', 'K', 0, 0, 0, 1, 0, 0, 0});
         },
         "[catalog.sync.receive] frame refused: bytes=11", false},
        {"a chunk frame announcing 524,289 bytes",
         [](RawPeerLink& link) {
             link.sendFrame(PeerLinkChannel::message,
                            PeerLinkBytes{'Q', 'V', 'D', 'K', 0, 0, 0, 1, 0, 8, 0, 1, 7, 7, 7});
         },
         "[catalog.sync.receive] frame refused: bytes=15", false},
        {"a chunk frame shorter than its length",
         [](RawPeerLink& link) {
             link.sendFrame(PeerLinkChannel::message, PeerLinkBytes{'Q', 'V', 'D', 'K', 0, 0, 0, 1, 0, 0, 0, 9, 7, 7});
         },
         "[catalog.sync.receive] frame refused: bytes=14", false},
        {"a resource of unknown name",
         [](RawPeerLink& link) {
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
             link.sendControl(PeerLinkControl::ofResource(PeerLinkControl::Type::cancel, 6), PeerLinkChannel::resource);
         },
         "reason=unknown_name", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testing::CapturedLog log;
        auto link = connectedDesktop();
        ASSERT_TRUE(link);
        testCase.send(*link);
        if (testCase.closes) {
            EXPECT_TRUE(link->waitClosed(10s));
            EXPECT_TRUE(phone.waitUntil([&] { return !phone.session().isConnected(); }, 10s));
        } else {
            EXPECT_TRUE(linkStillCarries(*link));
            EXPECT_FALSE(phone.call([&] { return phone.session().state().is(LinkState::error); }));
        }
        EXPECT_TRUE(logged(log, testCase.reason));
        link->close();
        EXPECT_TRUE(phone.waitUntil([&] { return phone.session().state().is(LinkState::advertising); }, 10s))
            << toString(phone.call([&] { return phone.session().state().value; }));
        EXPECT_TRUE(isEmptyOrMissing(phone.temporaryFolder() / "PeerLinkIncoming"));
    }
}

TEST_F(TrustedPhoneFixture, TheFastestSuiteIsPreferredAndAPeerOfferingOnlyAnotherIsStillServed)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "TLS_AES_128_GCM_SHA256"},
        {"TLS_AES_256_GCM_SHA384", "TLS_AES_256_GCM_SHA384"},
        {"TLS_CHACHA20_POLY1305_SHA256", "TLS_CHACHA20_POLY1305_SHA256"},
    };
    for (const auto& [offered, settled] : cases) {
        SCOPED_TRACE(settled);
        auto link = RawPeerLink::connect(phoneAddress(), desktop, phone.identity().fingerprint, offered);
        ASSERT_TRUE(link && link->isUp());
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
    link->sendFrame(PeerLinkChannel::message, collectionStatusRequestFrame());
    EXPECT_TRUE(link->waitClosed(10s));
    EXPECT_TRUE(logged(log, "reason=before_pairing"));
    EXPECT_TRUE(phone.collection().messages().empty());
}

TEST_F(TrustedPhoneFixture, APeerOnAnotherProtocolVersionIsAnsweredAndDropped)
{
    auto link = connectedDesktop();
    auto envelope = PeerLinkEnvelope::makeCapabilities({});
    envelope.protocolVersion = 2;
    const auto json = JSONCoding::encodeToString(encode(envelope));
    link->sendFrame(PeerLinkChannel::message, peerLinkFrame(PeerLinkProtocol::jsonMagic, bytesOf(json)));

    std::optional<PeerLinkEnvelope> reply;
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
    EXPECT_TRUE(link->waitClosed(10s));
    EXPECT_TRUE(phone.call([&] { return phone.session().state().is(LinkState::incompatible); }));
}

// A phone on a hand-driven clock, and a raw desktop it trusts connected to it.
class DrivenPhoneFixture : public ::testing::Test {
protected:
    DrivenPhoneFixture()
        : phone({PeerLinkRole::phone, "Phone", true, PeerLinkEndpoint::loopbackConfiguration()})
    {
        phone.call([&] {
            phone.trusted().remember(desktop.fingerprint, "Raw Desktop");
            phone.session().start(false);
        });
    }

    void SetUp() override
    {
        link = RawPeerLink::connect({"127.0.0.1", phone.call([&] { return phone.transport().listenPort(); })}, desktop,
                                    phone.identity().fingerprint);
        ASSERT_TRUE(link->inviteAndAccept("Raw Desktop", false, phone.identity().fingerprint, desktop.fingerprint));
        ASSERT_TRUE(phone.waitUntil([&] { return phone.session().isConnected(); }, 10s));
    }

    PeerIdentity desktop = PeerIdentity::make();
    PeerLinkEndpoint phone;
    std::unique_ptr<RawPeerLink> link;
};

TEST_F(DrivenPhoneFixture, ASilentPeerIsDroppedWithinTwentySeconds)
{

    testing::CapturedLog log;
    phone.advance(15s);
    EXPECT_TRUE(phone.call([&] { return phone.session().isConnected(); }));
    phone.advance(5s);
    EXPECT_TRUE(link->waitClosed(10s));
    EXPECT_TRUE(phone.waitUntil([&] { return phone.session().state().is(LinkState::advertising); }, 10s));
    EXPECT_TRUE(logged(log, "peer_link_peer_silent"));
    EXPECT_TRUE(logged(log, "remote_camera_disconnected"));
}

// A desktop on a driven clock that has invited a phone which took the connection and will never answer the pairing.
struct UnansweredInvitation {
    UnansweredInvitation()
    {
        desktop.call([&] { desktop.session().start(false); });
        const auto browsePort = desktop.call([&] { return desktop.transport().discoveryPort(); });
        testing::announcePhone(browsePort, "Mute Phone", PeerSockets::localPort(listener.get()), mute.fingerprint);
        EXPECT_TRUE(desktop.waitUntil([&] { return !desktop.session().discoveredPeers().empty(); }, 10s));
        desktop.call([&] { desktop.session().connect(desktop.session().discoveredPeers().front()); });
        accepted = RawPeerLink::accept(listener.get(), mute, 10s);
        EXPECT_TRUE(accepted && accepted->isUp());
    }

    // The phone pings, and the desktop has read the ping, before its clock moves on.
    void advanceWhileThePhonePings(std::chrono::seconds total)
    {
        ASSERT_TRUE(accepted) << "the phone's side of the link never connected";
        for (std::chrono::seconds passed{0}; passed < total; passed += 5s) {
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
    link.desktop.advance(1s);
    EXPECT_TRUE(link.desktop.waitUntil([&] { return link.desktop.session().state().is(LinkState::browsing); }, 10s));
    EXPECT_TRUE(logged(log, "remote_camera_invite_expired"));
}

TEST(PeerLinkDrivenClockTest, APhoneSilentForTwentySecondsAnswersTheInvitationThen)
{
    UnansweredInvitation link;
    testing::CapturedLog log;
    link.desktop.advance(TLSPeerLinkTransport::silenceLimit - 1s);
    EXPECT_TRUE(link.desktop.call([&] { return link.desktop.session().hasOutgoingInvitation(); }));
    link.desktop.advance(1s);
    EXPECT_TRUE(link.desktop.waitUntil([&] { return !link.desktop.session().hasOutgoingInvitation(); }, 10s));
    EXPECT_TRUE(link.desktop.call([&] { return link.desktop.session().state().is(LinkState::browsing); }));
    EXPECT_TRUE(logged(log, "remote_camera_invite_refused"));
    EXPECT_FALSE(logged(log, "remote_camera_invite_expired"));
}

TEST(PeerLinkDrivenClockTest, AnInvitationToAPhoneTheRestartedBrowseHasNotFoundIsNotLeftPending)
{
    PeerLinkEndpoint desktop({PeerLinkRole::desktop, "Desk", true, PeerLinkEndpoint::loopbackConfiguration()});
    desktop.call([&] { desktop.session().start(false); });
    const auto phone = PeerIdentity::make();
    auto listener = testing::listenOnLoopback();
    const auto announce = [&] {
        const auto browsePort = desktop.call([&] { return desktop.transport().discoveryPort(); });
        testing::announcePhone(browsePort, "Phone", PeerSockets::localPort(listener.get()), phone.fingerprint);
        return desktop.waitUntil([&] { return !desktop.session().discoveredPeers().empty(); }, 10s);
    };
    ASSERT_TRUE(announce());

    // The transport browses afresh while the session still lists the phone, as after a late discovery event.
    desktop.call([&] { desktop.transport().startBrowsing(); });
    desktop.call([&] { desktop.session().connect(desktop.session().discoveredPeers().front()); });
    EXPECT_FALSE(desktop.call([&] { return desktop.session().hasOutgoingInvitation(); }));
    EXPECT_TRUE(desktop.call([&] { return desktop.session().state().is(LinkState::browsing); }));
    EXPECT_TRUE(desktop.call([&] { return desktop.session().discoveredPeers().empty(); }));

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
    desktop.advance(2 * interval);
    EXPECT_EQ(desktop.call([&] { return desktop.session().discoveredPeers().size(); }), 1u);
    desktop.advance(interval);
    EXPECT_TRUE(desktop.waitUntil([&] { return desktop.session().discoveredPeers().empty(); }, 10s));
}

TEST_F(TrustedPhoneFixture, PhotosOverTheLimitAreRefusedBeforeAnythingIsWritten)
{
    auto link = connectedDesktop();
    std::exception_ptr failure;
    bool done = false;
    phone.call([&] {
        phone.transport().sendPhoto(PeerLinkBytes(20'971'521, 0xFF), UUID::random(), [&](std::exception_ptr error) {
            failure = error;
            done = true;
        });
    });
    ASSERT_TRUE(phone.waitUntil([&] { return done; }, 10s));
    try {
        std::rethrow_exception(failure);
    } catch (const PeerLinkError& error) {
        EXPECT_EQ(error.kind(), PeerLinkError::Kind::oversizedImage);
    }
    EXPECT_TRUE(isEmptyOrMissing(phone.temporaryFolder() / "RemoteCamera"));
}

// The receiver hashes a collection file from its chunks as they are stored, small ones itself and bigger ones beside
// the connection: a whole file is logged with the checksum of every byte; one that ends short is refused, kept
// nowhere and logged with no checksum.
// The records OpenSSL makes on its own, answering new keys, leave with the link's own.
TEST_F(TrustedPhoneFixture, ReceiptsKeepArrivingWhileTheDesktopAsksForNewKeys)
{
    auto link = connectedDesktop();
    ASSERT_TRUE(link);
    for (std::uint32_t resource = 1; resource <= 3; ++resource) {
        SCOPED_TRACE(resource);
        link->requestKeyUpdate();
        link->sendControl(PeerLinkControl::open(resource, "qvd-colimg-" + UUID::random().uuidString() + ".bin", 0),
                          PeerLinkChannel::resource);
        link->sendControl(PeerLinkControl::ofResource(PeerLinkControl::Type::end, resource), PeerLinkChannel::resource);
        const auto receipt = link->readControl(10s);
        ASSERT_TRUE(receipt);
        EXPECT_EQ(receipt->resource, resource);
        EXPECT_TRUE(receipt->ok);
    }
    EXPECT_TRUE(linkStillCarries(*link));
}

TEST_F(TrustedPhoneFixture, ACollectionFileIsHashedAsItArrivesAndOneCutShortIsRefused)
{
    const struct {
        std::size_t bytes;
        std::size_t sent;
        std::size_t chunk;
    } cases[] = {{0, 0, 1},
                 {100'000, 100'000, 100'000},
                 {300'000, 300'000, 131'072},
                 {1'300'000, 1'300'000, 131'072},
                 {300'000, 200'000, 131'072},
                 {1'300'000, 1'000'000, 131'072}};
    auto link = connectedDesktop();
    ASSERT_TRUE(link);
    std::uint32_t resource = 0;
    for (const auto& [bytes, sent, chunk] : cases) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes, " + std::to_string(sent) + " sent");
        testing::CapturedLog log;
        std::string contents(sent, '\0');
        for (std::size_t index = 0; index < sent; ++index) {
            contents[index] = static_cast<char>((index * 7919) >> 5);
        }
        const auto transfer = UUID::random();
        link->sendControl(PeerLinkControl::open(++resource, "qvd-colimg-" + transfer.uuidString() + ".bin",
                                                static_cast<std::int64_t>(bytes)),
                          PeerLinkChannel::resource);
        for (std::size_t offset = 0; offset < sent; offset += chunk) {
            PeerLinkBytes body;
            PeerLinkFraming::appendChunkHeader(body, {resource, offset});
            const auto part = std::string_view(contents).substr(offset, chunk);
            body.insert(body.end(), part.begin(), part.end());
            link->sendFrame(PeerLinkChannel::chunk, body);
        }
        link->sendControl(PeerLinkControl::ofResource(PeerLinkControl::Type::end, resource), PeerLinkChannel::resource);
        const auto receipt = link->readControl(10s);
        ASSERT_TRUE(receipt);
        EXPECT_EQ(receipt->resource, resource);
        const bool whole = sent == bytes;
        EXPECT_EQ(receipt->ok, whole);
        const auto received = "collection_sync_resource_received transfer=" + transfer.uuidString();
        if (whole) {
            const auto checksum = Checksum::sha256(contents);
            EXPECT_TRUE(phone.waitUntil(
                [&] {
                    const auto files = phone.collection().files();
                    return std::any_of(files.begin(), files.end(), [&](const auto& file) {
                        return file.transferID == transfer && file.sha256 == checksum;
                    });
                },
                10s));
            EXPECT_TRUE(phone.waitUntil(
                [&] {
                    return logged(log, received + " name=qvd-colimg-" + transfer.uuidString() + ".bin bytes=" +
                                           std::to_string(bytes) + " checksum=" + checksum.substr(0, 16));
                },
                10s));
        } else {
            EXPECT_TRUE(phone.waitUntil(
                [&] {
                    const auto failures = phone.collection().failures();
                    return std::find(failures.begin(), failures.end(), transfer) != failures.end();
                },
                10s));
            EXPECT_FALSE(logged(log, received));
        }
        EXPECT_TRUE(isEmptyOrMissing(phone.temporaryFolder() / "PeerLinkIncoming"));
    }
    EXPECT_TRUE(linkStillCarries(*link));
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
        do {
            opened = link->readControl(10s);
        } while (opened && opened->type != PeerLinkControl::Type::open);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(opened->resourceName.starts_with(prefix));
        const auto keepTalking = [&](std::chrono::seconds step) {
            const auto before = phone.collection().messages().size();
            link->sendFrame(PeerLinkChannel::message, collectionStatusRequestFrame());
            ASSERT_TRUE(phone.waitUntil([&] { return phone.collection().messages().size() > before; }, 10s));
            phone.advance(step);
        };
        for (int round = 0; round < 35; ++round) {
            keepTalking(5s);
        }
        keepTalking(4s);
        EXPECT_FALSE(phone.call([&] { return done; }));
        keepTalking(1s);
        ASSERT_TRUE(phone.waitUntil([&] { return done; }, 10s));
        try {
            std::rethrow_exception(failure);
        } catch (const PeerLinkError& error) {
            EXPECT_EQ(error.kind(), PeerLinkError::Kind::transferFailed);
        }
        EXPECT_TRUE(logged(log, "collection_sync_resource_send_timeout name=" + prefix));
    }
}

// Relays TCP bytes between a desktop and a phone, doing one thing to one TLS record of application data the
// desktop sends after the link is up.
class TLSRecordRelay {
public:
    // `cut` closes both connections at that record, without a close_notify, as a phone killed or out of reach does.
    enum class Tamper { repeat, swap, cut };

    TLSRecordRelay(std::uint16_t phonePort, Tamper tamper)
        : m_listener(testing::listenOnLoopback())
        , m_phonePort(phonePort)
        , m_tamper(tamper)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~TLSRecordRelay()
    {
        m_stop = true;
        m_thread.join();
    }

    std::uint16_t port() const { return PeerSockets::localPort(m_listener.get()); }
    // Records of application data from the desktop let through untouched before the tampered one.
    std::atomic<int> armedAfter{-1};
    std::atomic_bool tampered{false};

private:
    void run()
    {
        pollfd waiting{m_listener.get(), POLLIN, 0};
        while (!m_stop && ::poll(&waiting, 1, 50) <= 0) {
        }
        auto accepted = PeerSockets::acceptStream(m_listener.get());
        if (!accepted) {
            return;
        }
        PeerSocketError error;
        auto phone = PeerSockets::connectStream({"127.0.0.1", m_phonePort}, &error);
        pollfd connecting{phone.get(), POLLOUT, 0};
        ::poll(&connecting, 1, 5000);
        const int desktop = accepted->first.get();
        std::vector<std::uint8_t> fromDesktop;
        int applicationRecords = 0;
        while (!m_stop) {
            pollfd descriptors[2] = {{desktop, POLLIN, 0}, {phone.get(), POLLIN, 0}};
            if (::poll(descriptors, 2, 50) <= 0) {
                continue;
            }
            std::uint8_t buffer[65536];
            if (descriptors[1].revents) {
                const auto count = ::read(phone.get(), buffer, sizeof(buffer));
                if (count <= 0) {
                    return;
                }
                writeAll(desktop, buffer, static_cast<std::size_t>(count));
            }
            if (descriptors[0].revents) {
                const auto count = ::read(desktop, buffer, sizeof(buffer));
                if (count <= 0) {
                    return;
                }
                fromDesktop.insert(fromDesktop.end(), buffer, buffer + count);
                // Whole records only: a 5-byte header with its length, then the record.
                while (fromDesktop.size() >= 5) {
                    const std::size_t length = (std::size_t{fromDesktop[3]} << 8) | fromDesktop[4];
                    if (fromDesktop.size() < 5 + length) {
                        break;
                    }
                    std::vector<std::uint8_t> record(fromDesktop.begin(), fromDesktop.begin() + 5 + length);
                    fromDesktop.erase(fromDesktop.begin(), fromDesktop.begin() + 5 + length);
                    forward(phone.get(), std::move(record), applicationRecords);
                    if (m_tamper == Tamper::cut && tampered) {
                        return;
                    }
                }
            }
        }
    }

    void forward(int phone, std::vector<std::uint8_t> record, int& applicationRecords)
    {
        const bool application = record[0] == 23;
        if (application && armedAfter >= 0 && !tampered && applicationRecords++ >= armedAfter) {
            tampered = true;
            if (m_tamper == Tamper::cut) {
                return;
            }
            if (m_tamper == Tamper::repeat) {
                writeAll(phone, record.data(), record.size());
                writeAll(phone, record.data(), record.size());
            } else {
                m_held = std::move(record);
            }
            return;
        }
        writeAll(phone, record.data(), record.size());
        if (m_held) {
            writeAll(phone, m_held->data(), m_held->size());
            m_held.reset();
        }
    }

    static void writeAll(int socket, const std::uint8_t* data, std::size_t size)
    {
        while (size > 0) {
            pollfd writable{socket, POLLOUT, 0};
            ::poll(&writable, 1, 1000);
            const auto written = ::send(socket, data, size, MSG_NOSIGNAL);
            if (written <= 0) {
                if (errno == EAGAIN) {
                    continue;
                }
                return;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

    PeerFileDescriptor m_listener;
    std::uint16_t m_phonePort;
    Tamper m_tamper;
    std::optional<std::vector<std::uint8_t>> m_held;
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};

// A connection that merely ends, with no close_notify, is a lost link: only a record that fails its check is refused.
TEST(PeerLinkRecordTamperingTest, ARepeatedOrSwappedRecordClosesTheLinkAndNothingArrivesTwice)
{
    const struct {
        const char* name;
        TLSRecordRelay::Tamper tamper;
        bool refused;
    } cases[] = {{"repeat", TLSRecordRelay::Tamper::repeat, true},
                 {"swap", TLSRecordRelay::Tamper::swap, true},
                 {"cut", TLSRecordRelay::Tamper::cut, false}};
    for (const auto& [name, tamper, refused] : cases) {
        SCOPED_TRACE(name);
        PeerLinkEndpoint desktop({PeerLinkRole::desktop, "Desk", false, PeerLinkEndpoint::loopbackConfiguration()});
        desktop.call([&] { desktop.session().start(false); });
        auto configuration = PeerLinkEndpoint::loopbackConfiguration();
        // The phone announces nowhere: the desktop learns of it only through the relay.
        configuration.browsePort = 9;
        PeerLinkEndpoint phone({PeerLinkRole::phone, "Phone", false, configuration});
        phone.call([&] {
            phone.trusted().remember(desktop.identity().fingerprint, "Desk");
            phone.session().start(false);
        });
        desktop.call([&] { desktop.trusted().remember(phone.identity().fingerprint, "Phone"); });
        TLSRecordRelay relay(phone.call([&] { return phone.transport().listenPort(); }), tamper);
        testing::announcePhone(desktop.call([&] { return desktop.transport().discoveryPort(); }), "Phone", relay.port(),
                               phone.identity().fingerprint);
        ASSERT_TRUE(desktop.waitUntil([&] { return !desktop.session().discoveredPeers().empty(); }, 10s));
        desktop.call([&] { desktop.session().connect(desktop.session().discoveredPeers().front()); });
        ASSERT_TRUE(desktop.waitUntil([&] { return desktop.session().isConnected(); }, 10s));
        ASSERT_TRUE(phone.waitUntil([&] { return phone.session().isConnected(); }, 10s));

        testing::CapturedLog log;
        relay.armedAfter = 0;
        const int sent = 4;
        for (int index = 0; index < sent; ++index) {
            desktop.call([&] {
                try {
                    auto envelope = LocalCollectionSyncEnvelope::statusRequest();
                    envelope.protocolVersion = index;
                    desktop.transport().sendCollection(envelope);
                } catch (const PeerLinkError&) {
                    // The link may already be gone.
                }
            });
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_TRUE(phone.waitUntil([&] { return !phone.session().isConnected(); }, 10s));
        EXPECT_TRUE(relay.tampered);
        EXPECT_TRUE(desktop.waitUntil([&] { return !desktop.session().isConnected(); }, 10s));
        EXPECT_EQ(logged(log, "peer_link_record_refused"), refused);
        const auto messages = phone.collection().messages();
        std::vector<int> indexes;
        for (const auto& message : messages) {
            indexes.push_back(message.value("protocolVersion", -1));
        }
        auto unique = indexes;
        std::sort(unique.begin(), unique.end());
        EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end());
        EXPECT_LT(indexes.size(), static_cast<std::size_t>(sent));
    }
}

// A desktop and a phone in this process that trust each other, connected on loopback.
struct ConnectedEndpoints {
    ConnectedEndpoints()
    {
        desktop.call([&] { desktop.session().start(false); });
        auto configuration = PeerLinkEndpoint::loopbackConfiguration();
        configuration.browsePort = desktop.call([&] { return desktop.transport().discoveryPort(); });
        phone = std::make_unique<PeerLinkEndpoint>(
            PeerLinkEndpoint::Options{PeerLinkRole::phone, "Phone", false, configuration});
        desktop.call([&] { desktop.trusted().remember(phone->identity().fingerprint, "Phone"); });
        phone->call([&] {
            phone->trusted().remember(desktop.identity().fingerprint, "Desk");
            phone->session().start(false);
        });
        EXPECT_TRUE(desktop.waitUntil([&] { return !desktop.session().discoveredPeers().empty(); }, 10s));
        desktop.call([&] { desktop.session().connect(desktop.session().discoveredPeers().front()); });
        EXPECT_TRUE(desktop.waitUntil([&] { return desktop.session().isConnected(); }, 10s));
        EXPECT_TRUE(phone->waitUntil([&] { return phone->session().isConnected(); }, 10s));
    }

    PeerLinkEndpoint desktop{{PeerLinkRole::desktop, "Desk", false, PeerLinkEndpoint::loopbackConfiguration()}};
    std::unique_ptr<PeerLinkEndpoint> phone;
};

// The sender takes the checksum while it stages the copy, the receiver while the chunks come in; both log the checksum
// of the whole file, whether it came in one chunk or several.
TEST(PeerLinkCollectionFileTest, FilesArriveWholeAndBothSidesLogTheWholeFilesChecksum)
{
    ConnectedEndpoints link;
    struct Case {
        std::size_t bytes;
        std::string extension;
        std::string prefix;
    };
    for (const auto& [bytes, extension, prefix] :
         {Case{0, ".png", "qvd-colimg-"}, Case{100'000, ".png", "qvd-colimg-"}, Case{400'000, ".png", "qvd-colimg-"},
          Case{1'500'000, ".png", "qvd-colimg-"}, Case{0, ".json", "qvd-colrec-"},
          Case{100'000, ".JSON", "qvd-colrec-"}, Case{1'500'000, ".json", "qvd-colrec-"}}) {
        SCOPED_TRACE(std::to_string(bytes) + extension);
        std::string contents(bytes, '\0');
        for (std::size_t index = 0; index < bytes; ++index) {
            contents[index] = static_cast<char>((index * 7919) >> 5);
        }
        const auto file = link.phone->storage() / ("file-" + std::to_string(bytes) + extension);
        testing::writeFile(file, contents);
        const auto checksum = Checksum::sha256(contents);
        testing::CapturedLog log;
        std::optional<std::exception_ptr> outcome;
        const auto transfer = UUID::random();
        link.phone->call([&] {
            link.phone->transport().sendCollectionFile(file, transfer,
                                                       [&](std::exception_ptr error) { outcome = error; });
        });
        ASSERT_TRUE(link.phone->waitUntil([&] { return outcome.has_value(); }, 10s));
        EXPECT_FALSE(*outcome);
        ASSERT_TRUE(link.desktop.waitUntil(
            [&] {
                const auto files = link.desktop.collection().files();
                return std::any_of(files.begin(), files.end(), [&](const auto& received) {
                    return received.transferID == transfer && received.sha256 == checksum;
                });
            },
            10s));
        const auto logs = [&](const std::string& start) {
            const auto messages = log.messages();
            return std::any_of(messages.begin(), messages.end(), [&](const std::string& message) {
                return message.starts_with(start) &&
                       message.ends_with(" bytes=" + std::to_string(bytes) + " checksum=" + checksum.substr(0, 16));
            });
        };
        EXPECT_TRUE(logs("collection_sync_resource_send name=" + prefix + transfer.uuidString()));
        EXPECT_TRUE(link.desktop.waitUntil(
            [&] { return logs("collection_sync_resource_received transfer=" + transfer.uuidString()); }, 10s));
        EXPECT_TRUE(isEmptyOrMissing(link.phone->temporaryFolder() / "CollectionSyncOutgoing"));
    }
}

// A file that cannot be copied for sending fails its send with the copy's error; nothing goes out and no copy stays.
TEST(PeerLinkCollectionFileTest, AFileThatCannotBeCopiedFailsItsSendAndLeavesNoCopy)
{
    ConnectedEndpoints link;
    std::optional<std::exception_ptr> outcome;
    link.phone->call([&] {
        link.phone->transport().sendCollectionFile(link.phone->storage() / "missing.png", UUID::random(),
                                                   [&](std::exception_ptr error) { outcome = error; });
    });
    ASSERT_TRUE(link.phone->waitUntil([&] { return outcome.has_value(); }, 10s));
    ASSERT_TRUE(*outcome);
    EXPECT_THROW(std::rethrow_exception(*outcome), std::filesystem::filesystem_error);
    EXPECT_TRUE(isEmptyOrMissing(link.phone->temporaryFolder() / "CollectionSyncOutgoing"));
    EXPECT_TRUE(link.desktop.call([&] { return link.desktop.collection().files().empty(); }));
    EXPECT_TRUE(link.phone->call([&] { return link.phone->transport().hasActivePeer(); }));
}

// Images sent one after the other, each from the outcome of the one before, as a sync sends them: one whose file is
// gone fails alone with the copy's error, and every other still gets its own receipt, file and checksum lines.
TEST(PeerLinkCollectionFileTest, EachImageOfAChainHasItsOwnOutcomeWhenOneCannotBeCopied)
{
    ConnectedEndpoints link;
    testing::CapturedLog log;
    struct Sent {
        std::filesystem::path file;
        std::string checksum;
        UUID transfer = UUID::random();
        std::optional<std::exception_ptr> outcome;
    };
    std::vector<Sent> chain(5);
    for (std::size_t index = 0; index < chain.size(); ++index) {
        chain[index].file = link.phone->storage() / ("chained-" + std::to_string(index) + ".png");
        if (index == 1 || index == 4) {
            continue;
        }
        std::string contents(150'000 + index * 10'000, static_cast<char>('a' + index));
        testing::writeFile(chain[index].file, contents);
        chain[index].checksum = Checksum::sha256(contents);
    }
    std::function<void(std::size_t)> sendFrom = [&](std::size_t index) {
        if (index == chain.size()) {
            return;
        }
        link.phone->transport().sendCollectionFile(chain[index].file, chain[index].transfer,
                                                   [&, index](std::exception_ptr error) {
                                                       chain[index].outcome = error;
                                                       sendFrom(index + 1);
                                                   });
    };
    link.phone->call([&] { sendFrom(0); });
    ASSERT_TRUE(link.phone->waitUntil([&] { return chain.back().outcome.has_value(); }, 10s));
    for (const auto& sent : chain) {
        SCOPED_TRACE(sent.file.filename().string());
        ASSERT_TRUE(sent.outcome.has_value());
        const auto sendLine = "collection_sync_resource_send name=qvd-colimg-" + sent.transfer.uuidString();
        if (sent.checksum.empty()) {
            EXPECT_THROW(std::rethrow_exception(*sent.outcome), std::filesystem::filesystem_error);
            EXPECT_FALSE(logged(log, sendLine));
            continue;
        }
        EXPECT_FALSE(*sent.outcome);
        EXPECT_TRUE(logged(log, sendLine));
        EXPECT_TRUE(link.desktop.waitUntil(
            [&] {
                const auto files = link.desktop.collection().files();
                return std::count_if(files.begin(), files.end(), [&](const auto& received) {
                           return received.transferID == sent.transfer && received.sha256 == sent.checksum;
                       }) == 1;
            },
            10s));
        EXPECT_TRUE(link.desktop.waitUntil(
            [&] {
                return logged(log, "collection_sync_resource_received transfer=" + sent.transfer.uuidString() +
                                       " name=qvd-colimg-" + sent.transfer.uuidString() +
                                       ".bin bytes=" + std::to_string(std::filesystem::file_size(sent.file)) +
                                       " checksum=" + sent.checksum.substr(0, 16));
            },
            10s));
    }
    EXPECT_EQ(link.desktop.call([&] { return link.desktop.collection().files().size(); }), 3U);
    EXPECT_TRUE(isEmptyOrMissing(link.phone->temporaryFolder() / "CollectionSyncOutgoing"));
}

// Each collection file sent in a chain reports its progress from none of its bytes to all of them, the last sample
// after its outcome and before the next file's first. (Events reach the executor one per turn, so a first sample may
// still be on its way when a small file's outcome runs.)
TEST(PeerLinkCollectionFileTest, EachFileOfAChainReportsItsProgressFromNothingToWholeAroundItsOutcome)
{
    struct Step {
        UUID transfer;
        std::optional<double> fraction; // None for the outcome.
        std::int64_t bytes = 0;
        std::int64_t total = 0;
    };
    std::vector<Step> steps;
    // After `steps`, so the link is gone before what its events are recorded in.
    ConnectedEndpoints link;
    link.phone->call([&] {
        link.phone->transport().events().consume([&](PeerLinkTransportEvent& event) {
            if (const auto* sample = std::get_if<PeerLinkTransportEvents::CollectionFileProgress>(&event)) {
                steps.push_back({sample->transferID, sample->fraction, sample->bytesTransferred, sample->bytesTotal});
            }
        });
    });
    struct Sent {
        std::filesystem::path file;
        std::int64_t bytes;
        UUID transfer = UUID::random();
        bool ended = false;
    };
    std::vector<Sent> chain;
    for (const auto& [name, bytes] : std::initializer_list<std::pair<const char*, std::int64_t>>{
             {"batch.json", 150'000}, {"small.png", 100'000}, {"empty.png", 0}, {"chunks.png", 400'000}}) {
        chain.push_back({link.phone->storage() / name, bytes});
        testing::writeFile(chain.back().file, std::string(static_cast<std::size_t>(bytes), 'p'));
    }
    std::function<void(std::size_t)> sendFrom = [&](std::size_t index) {
        if (index == chain.size()) {
            return;
        }
        link.phone->transport().sendCollectionFile(chain[index].file, chain[index].transfer,
                                                   [&, index](std::exception_ptr error) {
                                                       EXPECT_FALSE(error);
                                                       chain[index].ended = true;
                                                       steps.push_back({chain[index].transfer, std::nullopt});
                                                       sendFrom(index + 1);
                                                   });
    };
    link.phone->call([&] { sendFrom(0); });
    ASSERT_TRUE(link.phone->waitUntil(
        [&] {
            return chain.back().ended && std::any_of(steps.begin(), steps.end(), [&](const Step& step) {
                       return step.transfer == chain.back().transfer && step.fraction == 1.0;
                   });
        },
        10s));
    const auto recorded = link.phone->call([&] { return steps; });
    std::size_t previousLast = 0;
    for (const auto& sent : chain) {
        SCOPED_TRACE(sent.file.filename().string());
        std::vector<std::size_t> mine;
        for (std::size_t index = 0; index < recorded.size(); ++index) {
            if (recorded[index].transfer == sent.transfer) {
                mine.push_back(index);
            }
        }
        std::vector<std::size_t> samples;
        std::copy_if(mine.begin(), mine.end(), std::back_inserter(samples),
                     [&](std::size_t index) { return recorded[index].fraction.has_value(); });
        ASSERT_GE(samples.size(), 2U);
        ASSERT_EQ(mine.size(), samples.size() + 1) << "one outcome";
        const auto& first = recorded[samples.front()];
        const auto& last = recorded[samples.back()];
        EXPECT_EQ(first.fraction, 0.0);
        EXPECT_EQ(first.bytes, 0);
        EXPECT_EQ(first.total, sent.bytes);
        EXPECT_EQ(last.fraction, 1.0);
        EXPECT_EQ(last.bytes, sent.bytes);
        EXPECT_EQ(last.total, sent.bytes);
        EXPECT_EQ(samples.back(), mine.back()) << "the last sample comes after the outcome";
        if (&sent != &chain.front()) {
            EXPECT_GT(samples.front(), previousLast);
        }
        previousLast = mine.back();
    }
}

std::chrono::nanoseconds processCPUTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Right after a file's receipt both connections expect the next file within microseconds and poll for it: a cancel or
// the link's end in that moment still ends the next send, and a link left idle after the chain takes no CPU.
TEST(PeerLinkCollectionFileTest, TheWaitAfterAFileStillEndsForACancelOrTheLinksEndAndAnIdleLinkTakesNoCPU)
{
    enum class Ending { cancel, disconnect, idle };
    for (const auto ending : {Ending::cancel, Ending::disconnect, Ending::idle}) {
        SCOPED_TRACE(static_cast<int>(ending));
        ConnectedEndpoints link;
        const auto file = link.phone->storage() / "image.png";
        testing::writeFile(file, std::string(100'000, 'i'));
        std::optional<std::exception_ptr> first;
        std::optional<std::exception_ptr> second;
        link.phone->call([&] {
            link.phone->transport().sendCollectionFile(file, UUID::random(), [&](std::exception_ptr error) {
                first = error;
                if (ending == Ending::idle) {
                    return;
                }
                link.phone->transport().sendCollectionFile(file, UUID::random(),
                                                           [&](std::exception_ptr error) { second = error; });
                if (ending == Ending::cancel) {
                    link.phone->transport().cancelCollectionFileTransfer();
                } else {
                    link.phone->transport().disconnect();
                }
            });
        });
        ASSERT_TRUE(link.phone->waitUntil([&] { return first.has_value(); }, 10s));
        EXPECT_FALSE(*first);
        if (ending == Ending::idle) {
            // A spinning wait would take a whole core; the window is long enough that the last file's own
            // bookkeeping on a loaded machine stays well under the bound.
            const auto before = processCPUTime();
            std::this_thread::sleep_for(500ms);
            EXPECT_LT(processCPUTime() - before, 200ms);
            continue;
        }
        ASSERT_TRUE(link.phone->waitUntil([&] { return second.has_value(); }, 10s));
        // A closing link still writes what it was handed, so a small file may go whole before the close.
        if (ending == Ending::cancel) {
            EXPECT_TRUE(*second);
        }
        if (ending == Ending::disconnect) {
            EXPECT_TRUE(link.desktop.waitUntil([&] { return !link.desktop.session().isConnected(); }, 10s));
        } else {
            EXPECT_TRUE(link.phone->call([&] { return link.phone->session().isConnected(); }));
        }
    }
}

// Four files open at once interleave their chunks on the way; each still arrives once, whole, and is logged with its
// own checksum on both sides.
TEST(PeerLinkCollectionFileTest, FilesSentTogetherArriveOnceEachWithTheirOwnChecksum)
{
    ConnectedEndpoints link;
    testing::CapturedLog log;
    struct Sent {
        UUID transfer = UUID::random();
        std::string checksum;
        std::optional<std::exception_ptr> outcome;
    };
    std::vector<Sent> sent(4);
    for (std::size_t index = 0; index < sent.size(); ++index) {
        std::string contents(300'000 + index * 1'000, '\0');
        for (std::size_t at = 0; at < contents.size(); ++at) {
            contents[at] = static_cast<char>((at * (index + 3)) >> 3);
        }
        sent[index].checksum = Checksum::sha256(contents);
        const auto file = link.phone->storage() / ("together-" + std::to_string(index) + ".png");
        testing::writeFile(file, contents);
        link.phone->call([&, index, file] {
            link.phone->transport().sendCollectionFile(
                file, sent[index].transfer, [&, index](std::exception_ptr error) { sent[index].outcome = error; });
        });
    }
    ASSERT_TRUE(link.phone->waitUntil(
        [&] { return std::all_of(sent.begin(), sent.end(), [](const Sent& one) { return one.outcome.has_value(); }); },
        10s));
    const auto logged = [&](const std::string& start, const std::string& checksum) {
        const auto messages = log.messages();
        return std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
            return message.starts_with(start) && message.ends_with(" checksum=" + checksum.substr(0, 16));
        });
    };
    for (const auto& one : sent) {
        EXPECT_FALSE(*one.outcome);
        EXPECT_EQ(logged("collection_sync_resource_send name=qvd-colimg-" + one.transfer.uuidString(), one.checksum),
                  1);
        EXPECT_TRUE(link.desktop.waitUntil(
            [&] {
                return logged("collection_sync_resource_received transfer=" + one.transfer.uuidString(),
                              one.checksum) == 1;
            },
            10s));
    }
    const auto files = link.desktop.collection().files();
    for (const auto& one : sent) {
        EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                [&](const auto& received) {
                                    return received.transferID == one.transfer && received.sha256 == one.checksum;
                                }),
                  1);
    }
    EXPECT_EQ(files.size(), sent.size());
}

// What the link hands a catalog receiver: each file with the SHA-256 taken while it arrived.
class RecordingCatalogHandler final : public CatalogPeerEventHandling {
public:
    struct ReceivedFile {
        std::filesystem::path path;
        std::string streamedChecksum;
    };

    void handlePeerConnected() override {}
    void handlePeerDisconnected() override {}
    void handleCatalogMessage(const CatalogSyncEnvelope&) override {}
    void handleCatalogChunk(const CatalogChunkView&) override {}
    void handleCatalogFile(const UUID&, const std::filesystem::path& fileURL,
                           std::shared_ptr<Checksum::TrailingFileSHA256> checksum) override
    {
        const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(fileURL));
        files.push_back({fileURL, checksum ? checksum->hexDigest(bytes).value_or("") : std::string()});
    }
    void handleCatalogFileProgress(const UUID&, double, std::int64_t, std::int64_t) override {}
    void handleCatalogFileFailed(const UUID&) override {}

    // Touched only on the receiving endpoint's executor.
    std::vector<ReceivedFile> files;
};

TEST(PeerLinkCatalogFileTest, ACatalogFileArrivesWithTheChecksumOfEveryByteTakenAsItCame)
{
    ConnectedEndpoints link;
    auto handler = std::make_shared<RecordingCatalogHandler>();
    link.phone->call([&] { link.phone->session().setCatalogHandler(handler); });
    // Several link chunks and several blocks of the hash, the last one short.
    std::string contents(2'500'000, '\0');
    for (std::size_t index = 0; index < contents.size(); ++index) {
        contents[index] = static_cast<char>((index * 7919) >> 5);
    }
    const auto file = link.desktop.storage() / "catalog-snapshot.sqlite";
    testing::writeFile(file, contents);
    std::optional<std::exception_ptr> outcome;
    link.desktop.call([&] {
        link.desktop.transport().sendCatalogFile(file, UUID::random(),
                                                 [&](std::exception_ptr error) { outcome = error; });
    });
    ASSERT_TRUE(link.desktop.waitUntil([&] { return outcome.has_value(); }, 10s));
    EXPECT_FALSE(*outcome);
    ASSERT_TRUE(link.phone->waitUntil([&] { return !handler->files.empty(); }, 10s));
    const auto received = link.phone->call([&] { return handler->files.front(); });
    EXPECT_EQ(received.streamedChecksum, Checksum::sha256(contents));
    EXPECT_EQ(testing::readFile(received.path), contents);
    link.phone->call([&] { link.phone->session().setCatalogHandler(nullptr); });
}

TEST(PeerLinkLoopbackTest, ALinkBoundToLoopbackSendsNoDatagramOutside)
{
    auto configuration = PeerLinkEndpoint::loopbackConfiguration();
    // TEST-NET-1 stands for any address off this computer; the port is one a phone would listen on.
    configuration.targetAddress = "192.0.2.1";
    configuration.advertisePort = 47812;
    testing::CapturedLog log;
    PeerLinkEndpoint desktop({PeerLinkRole::desktop, "Desk", false, configuration});
    desktop.call([&] { desktop.session().start(false); });
    // The kernel refuses a datagram from 127.0.0.1 to anywhere else; the probe never leaves.
    EXPECT_TRUE(
        desktop.waitUntil([&] { return logged(log, "remote_camera_discovery_failed domain=POSIX code=22"); }, 10s));
    EXPECT_TRUE(desktop.call([&] { return desktop.session().state().is(LinkState::browsing); }));
}

} // namespace
} // namespace tessavane
