/*
 * Runs a desktop endpoint inside the test process against a phone that is either a second process,
 * driven by text lines, or a raw TLS link scripted by hand. A test brings up the desktop on its
 * own temporary storage, lets a UDP announcement make the phone known, connects, and then follows
 * the pairing messages. The outcome is read from three places: the desktop's session and trust
 * store, the phone's output lines, and the captured log. The desktop has to browse before a phone
 * starts or is announced, because the announcement goes to its discovery port.
 */
#include "foundation/checksum/checksum.h"
#include "models/peer_link/peer_link_pairing.h"
#include "peer_link_endpoint.h"
#include "peer_phone_process.h"
#include "raw_peer_link.h"
#include "services/peer_link/peer_nonce.h"
#include "support/captured_log.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace tessavane {
namespace {

using testing::browsePortOf;
using testing::browsingDesktop;
using testing::discovered;
using testing::pairDesktopWithPhone;
using testing::PeerLinkEndpoint;
using testing::PhoneProcess;
using testing::RawPeerLink;
using LinkState = PeerLinkConnectionState::Case;
using namespace std::chrono_literals;

constexpr auto patience = testing::peerPatience;

// Looks once at the messages captured so far and does not wait. Where the desktop may log later
// than the test gets here, the call has to sit inside waitUntil.
bool wasLogged(const testing::CapturedLog& log, const std::string& text)
{
    const auto messages = log.messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.find(text) != std::string::npos; });
}

void writePatternFile(const std::filesystem::path& path, std::size_t bytes)
{
    // The fixed seed gives the same bytes on each run, and makes a shorter file the exact
    // beginning of a longer one.
    std::mt19937_64 random(42);
    std::ofstream file(path, std::ios::binary);
    std::vector<std::uint64_t> block(8192);
    for (std::size_t written = 0; written < bytes; written += block.size() * 8) {
        for (auto& word : block) {
            word = random();
        }
        // A block is 8192 words of 8 bytes, 65536 bytes, and the last one is cut to size: for
        // 100000 bytes the first write takes 65536 and the second 34464.
        file.write(reinterpret_cast<const char*>(block.data()),
                   static_cast<std::streamsize>(std::min(block.size() * 8, bytes - written)));
    }
}

TEST(PeerLinkTwoProcessTest, AnUntrustedPhonePairsByOneCodeThenReconnectsWithoutAPromptUntilDisconnected)
{
    testing::TemporaryDirectory desktopStorage;
    testing::TemporaryDirectory phoneStorage;
    std::string phoneKey;
    {
        // The inner scope ends the first desktop and phone before the second pair opens the same
        // storage folders.
        auto desktop = browsingDesktop(desktopStorage.path());
        PhoneProcess phone(phoneStorage.path(), "Phone", browsePortOf(*desktop));
        // The fingerprint stays empty when the phone process never reported ready, so a failed
        // start stops here and not somewhere in the pairing.
        ASSERT_FALSE(phone.fingerprint.empty());
        phoneKey = phone.fingerprint;
        pairDesktopWithPhone(*desktop, phone);
        EXPECT_TRUE(desktop->call([&] { return desktop->trusted().isTrusted(phoneKey); }));
        EXPECT_EQ(phone.trustedLine(), "trusted 1 " + desktop->identity().fingerprint);
        phone.quit();
    }

    // Both restart: the same keys, the same trust, no prompt on either side.
    auto desktop = browsingDesktop(desktopStorage.path());
    PhoneProcess phone(phoneStorage.path(), "Phone", browsePortOf(*desktop));
    // The key must come back from storage: with a new one the desktop would see an unknown phone
    // and the rest of the test would prove nothing.
    ASSERT_EQ(phone.fingerprint, phoneKey);
    const auto peer = discovered(*desktop, phoneKey);
    ASSERT_TRUE(peer);
    desktop->call([&] { desktop->session().connect(*peer); });
    EXPECT_TRUE(phone.waitFor("connected " + desktop->identity().fingerprint));
    EXPECT_TRUE(desktop->waitUntil([&] { return desktop->session().isConnected(); }, patience));
    // Taken after both sides report the link, so a code shown on the way to it would already have
    // been printed.
    const auto lines = phone.lines();
    EXPECT_TRUE(
        std::none_of(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("code ", 0) == 0; }));

    // Created before the disconnect, so that the desktop's own revocation message falls into it.
    testing::CapturedLog log;
    desktop->call([&] { desktop->session().disconnectPeer(); });
    EXPECT_TRUE(phone.logged("remote_camera_trust_revoked reason=explicit_disconnect count=1"));
    EXPECT_TRUE(wasLogged(log, "remote_camera_trust_revoked reason=explicit_disconnect count=1"));
    // An explicit disconnect takes the trust away on both sides, not just on the one that asked
    // for it.
    EXPECT_FALSE(desktop->call([&] { return desktop->trusted().isTrusted(phoneKey); }));
    EXPECT_EQ(phone.trustedLine(), "trusted 0");
}

TEST(PeerLinkTwoProcessTest, APhoneShowingATrustedNameWithAnotherKeyIsAskedToPair)
{
    testing::TemporaryDirectory desktopStorage;
    testing::TemporaryDirectory trustedStorage;
    testing::TemporaryDirectory impostorStorage;
    // Only the fingerprint of this identity is used. No phone runs with it; it merely puts a
    // trusted entry named "Phone" into the desktop's store.
    const auto trustedPhone = PeerIdentity::loadOrCreate(trustedStorage / "PeerLink");
    auto desktop = browsingDesktop(desktopStorage.path());
    desktop->call([&] { desktop->trusted().remember(trustedPhone.fingerprint, "Phone"); });

    PhoneProcess impostor(impostorStorage.path(), "Phone", browsePortOf(*desktop));
    const auto peer = discovered(*desktop, impostor.fingerprint);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->displayName, "Phone");
    // The peer's id is its fingerprint, so the lookup misses although the display name equals the
    // trusted one.
    EXPECT_FALSE(desktop->call([&] { return desktop->session().isTrusted(peer->id.rawValue); }));
    desktop->call([&] { desktop->session().connect(*peer); });
    EXPECT_TRUE(impostor.logged("remote_camera_invitation_received requiresApproval=true"));
    EXPECT_TRUE(impostor.waitFor("code "));
    EXPECT_TRUE(
        desktop->waitUntil([&] { return desktop->session().state().is(LinkState::awaitingApproval); }, patience));
    EXPECT_FALSE(desktop->call([&] { return desktop->session().isConnected(); }));
}

TEST(PeerLinkTwoProcessTest, ARelayHoldingItsOwnCertificatesMakesTheSidesShowDifferentCodes)
{
    testing::TemporaryDirectory desktopStorage;
    testing::TemporaryDirectory phoneStorage;
    auto desktop = browsingDesktop(desktopStorage.path());
    // The real phone announces nowhere the desktop listens; only the relay is seen.
    PhoneProcess phone(phoneStorage.path(), "Phone", 9);
    const auto relay = PeerIdentity::make();
    auto listener = testing::listenOnLoopback();
    // The announcement carries the phone's name but the relay's fingerprint, so the certificate
    // the desktop meets is the one it was told to expect and the handshake succeeds.
    testing::announcePhone(browsePortOf(*desktop), "Phone", PeerSockets::localPort(listener.get()), relay.fingerprint);
    const auto peer = discovered(*desktop, relay.fingerprint);
    ASSERT_TRUE(peer);
    desktop->call([&] { desktop->session().connect(*peer); });

    // The connect call above must return before the handshake is done, since this same thread only
    // now answers it.
    auto towardDesktop = RawPeerLink::accept(listener.get(), relay, patience);
    ASSERT_TRUE(towardDesktop && towardDesktop->isUp());
    auto towardPhone = RawPeerLink::connect({"127.0.0.1", phone.tcpPort}, relay, phone.fingerprint);
    ASSERT_TRUE(towardPhone && towardPhone->isUp());
    // Every pairing message passes through unchanged; only the certificates differ.
    const auto invite = towardDesktop->readControl(patience);
    ASSERT_TRUE(invite);
    towardPhone->sendControl(*invite);
    const auto commit = towardPhone->readControl(patience);
    ASSERT_TRUE(commit);
    towardDesktop->sendControl(*commit);
    const auto nonce = towardDesktop->readControl(patience);
    ASSERT_TRUE(nonce);
    towardPhone->sendControl(*nonce);
    const auto reveal = towardPhone->readControl(patience);
    ASSERT_TRUE(reveal);
    towardDesktop->sendControl(*reveal);

    const auto phoneCode = phone.waitFor("code ");
    ASSERT_TRUE(phoneCode);
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->session().pairingCode().has_value(); }, patience));
    // The code is made from both fingerprints and both nonces. The nonces agree here, but the
    // desktop counts the relay as the phone while the phone counts the relay as the desktop, so
    // the two codes differ.
    EXPECT_NE("code " + *desktop->call([&] { return desktop->session().pairingCode(); }), *phoneCode);
}

TEST(PeerLinkTwoProcessTest, AFileArrivesWholeAndAPhoneKilledHalfwayLeavesNone)
{
    testing::TemporaryDirectory desktopStorage;
    testing::TemporaryDirectory phoneStorage;
    auto desktop = browsingDesktop(desktopStorage.path());
    PhoneProcess phone(phoneStorage.path(), "Phone", browsePortOf(*desktop));
    pairDesktopWithPhone(*desktop, phone);

    const auto whole = phoneStorage / "batch.json";
    writePatternFile(whole, 64 * 1024 * 1024);
    // The test picks the transfer ID and hands it over with the command, which lets it match the
    // phone's "sent" line and the desktop's record to the same file.
    const auto wholeID = UUID::random();
    phone.send("send-collection-file " + whole.string() + " " + wholeID.uuidString());
    EXPECT_TRUE(phone.waitFor("sent " + wholeID.uuidString() + " ok"));
    ASSERT_TRUE(desktop->waitUntil([&] { return !desktop->collection().files().empty(); }, patience));
    const auto received = desktop->collection().files().front();
    EXPECT_EQ(received.transferID, wholeID);
    EXPECT_EQ(received.sha256, Checksum::sha256File(whole));

    const auto large = phoneStorage / "large.json";
    // Four times the size of the first file, to leave time to kill the phone while the transfer is
    // still running.
    writePatternFile(large, 256 * 1024 * 1024);
    const auto largeID = UUID::random();
    phone.send("send-collection-file " + large.string() + " " + largeID.uuidString());
    const auto partial = desktop->temporaryFolder() / "PeerLinkIncoming";
    const bool arriving = desktop->waitUntil(
        [&] {
            // With an error code the iterator yields an empty range instead of throwing while the
            // folder does not exist yet, so the polling simply goes on.
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(partial, ignored)) {
                if (entry.file_size(ignored) > 0) {
                    return true;
                }
            }
            return false;
        },
        patience);
    // The lambda runs only when the assertion fails and then adds the phone's whole output to the
    // message.
    ASSERT_TRUE(arriving) << [&] {
        std::string all;
        for (const auto& line : phone.lines()) {
            all += line + "\n";
        }
        return all;
    }();
    // The phone gets no chance to cancel the transfer or say goodbye; the desktop has to notice
    // from the broken connection alone.
    phone.kill();
    EXPECT_TRUE(desktop->waitUntil(
        [&] {
            const auto failures = desktop->collection().failures();
            return std::find(failures.begin(), failures.end(), largeID) != failures.end();
        },
        patience));
    // Checked without waiting, so the partial file has to be gone by the time the failure becomes
    // visible.
    EXPECT_TRUE(std::filesystem::is_empty(partial));
    const auto kept = desktop->temporaryFolder() / "CollectionSyncIncoming";
    // The first transfer may have left its file here, so names are searched for the broken
    // transfer's ID instead of expecting an empty folder.
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
        EXPECT_EQ(entry.path().filename().string().find(largeID.uuidString()), std::string::npos);
    }
}

TEST(PeerLinkHandshakeTest, APhoneAnnouncingATrustedKeyWithAnotherCertificateIsRefused)
{
    testing::TemporaryDirectory desktopStorage;
    auto desktop = browsingDesktop(desktopStorage.path());
    const auto trustedPhone = PeerIdentity::make();
    const auto impostor = PeerIdentity::make();
    desktop->call([&] { desktop->trusted().remember(trustedPhone.fingerprint, "Phone"); });
    auto listener = testing::listenOnLoopback();
    // Announces the trusted key, while the listener below presents the impostor's certificate.
    testing::announcePhone(browsePortOf(*desktop), "Phone", PeerSockets::localPort(listener.get()),
                           trustedPhone.fingerprint);
    const auto peer = discovered(*desktop, trustedPhone.fingerprint);
    ASSERT_TRUE(peer);
    testing::CapturedLog log;
    desktop->call([&] { desktop->session().connect(*peer); });
    auto accepted = RawPeerLink::accept(listener.get(), impostor, patience);
    ASSERT_TRUE(accepted);
    // accept() returns a link even when the handshake fails. In TLS 1.3 the server finishes last,
    // so the desktop's refusal shows here as a link that never came up.
    EXPECT_FALSE(accepted->isUp());
    EXPECT_TRUE(desktop->waitUntil([&] { return wasLogged(log, "reason=fingerprint_mismatch"); }, patience));
    EXPECT_FALSE(desktop->call([&] { return desktop->session().isConnected(); }));
}

TEST(PeerLinkHandshakeTest, APhoneRevealingAnotherNonceThanItCommittedEndsThePairing)
{
    testing::TemporaryDirectory desktopStorage;
    auto desktop = browsingDesktop(desktopStorage.path());
    const auto phone = PeerIdentity::make();
    auto listener = testing::listenOnLoopback();
    testing::announcePhone(browsePortOf(*desktop), "Phone", PeerSockets::localPort(listener.get()), phone.fingerprint);
    const auto peer = discovered(*desktop, phone.fingerprint);
    ASSERT_TRUE(peer);
    testing::CapturedLog log;
    desktop->call([&] { desktop->session().connect(*peer); });
    auto link = RawPeerLink::accept(listener.get(), phone, patience);
    ASSERT_TRUE(link && link->isUp());
    // This is the invite. It has to be taken off the link first, or the next read would return it
    // in place of the desktop's nonce.
    ASSERT_TRUE(link->readControl(patience));
    const auto committed = PeerNonce::make();
    link->sendControl(
        PeerLinkControl::withValue(PeerLinkControl::Type::commit, PeerLinkPairing::commitment(committed)));
    ASSERT_TRUE(link->readControl(patience));
    // Reveals a freshly made nonce instead of the committed one, so its commitment cannot match
    // the one sent before.
    link->sendControl(
        PeerLinkControl::withValue(PeerLinkControl::Type::reveal, PeerLinkPairing::hex(PeerNonce::make())));
    EXPECT_TRUE(link->waitClosed(patience));
    // The log is read at once after the close, which requires the desktop to log the reason before
    // it ends the link.
    EXPECT_TRUE(wasLogged(log, "peer_link_pairing_failed"));
    EXPECT_TRUE(wasLogged(log, "reason=nonce_mismatch"));
    EXPECT_FALSE(desktop->call([&] { return desktop->session().pairingCode().has_value(); }));
}

} // namespace
} // namespace tessavane
