/*
 * Checks the peer link's small parts one at a time, with no link between two endpoints: the
 * trusted peers store, the stored identity, the event stream and the device name. The tests that
 * need files work in a temporary folder, and the paths are passed in, so the user's own settings
 * are not read. The event stream test is the one with two threads: it fills the stream while the
 * executor stands still, then runs the executor to make room.
 */
#include "foundation/concurrency/serial_executor.h"
#include "foundation/preferences/preference_store.h"
#include "services/peer_link/device_name.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "support/test_environment.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;
using namespace std::chrono_literals;

TEST(PeerLinkTrustedPeersStoreTest, TrustsKeysAndKeepsTheLastName)
{
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    PeerLinkTrustedPeersStore store(defaults);
    // The key has 64 characters, the length PeerIdentityTest expects of a fingerprint.
    const std::string key(64, 'a');
    EXPECT_FALSE(store.isTrusted(key));
    EXPECT_FALSE(store.requiresApprovalOnNextInvite());

    store.rememberPairedAlias(key, "Phone");
    store.remember(key, "Renamed Phone");
    EXPECT_TRUE(store.isTrusted(key));
    EXPECT_EQ(store.trusted(), (std::vector<PeerLinkTrustedPeersStore::Entry>{{key, "Renamed Phone"}}));
    // Pairing and then remembering the same key leaves one entry under the later name, not two.
    EXPECT_EQ(store.paired().size(), 1u);
    // A second store over the same defaults sees the same trust; a name is no key.
    PeerLinkTrustedPeersStore other(defaults);
    EXPECT_TRUE(other.isTrusted(key));
    EXPECT_FALSE(other.isTrusted("Phone"));
    // The same letters in upper case are a different key, so keys must be stored and compared in
    // one spelling.
    EXPECT_FALSE(other.isTrusted(std::string(64, 'A')));

    store.forget(key);
    EXPECT_FALSE(store.isTrusted(key));
    EXPECT_TRUE(store.paired().empty());
}

TEST(PeerIdentityTest, KeepsOneKeyReadableByItsOwnerOnly)
{
    testing::TemporaryDirectory folder;
    const auto first = PeerIdentity::loadOrCreate(folder / "PeerLink");
    const auto again = PeerIdentity::loadOrCreate(folder / "PeerLink");
    EXPECT_EQ(first.fingerprint, again.fingerprint);
    EXPECT_EQ(first.fingerprint.size(), 64u);
    struct stat status {};
    ASSERT_EQ(::stat((folder / "PeerLink/identity.key").c_str(), &status), 0);
    // The mask keeps the permission bits and drops the file type that stat puts in the same field.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A key that does not belong to its certificate is replaced, never used.
    testing::writeFile(folder / "PeerLink/identity.key", PeerIdentity::make().privateKeyPEM);
    // The written key is well formed and wrong only in its pairing, so a check that merely parses
    // it would keep the old fingerprint and fail here.
    EXPECT_NE(PeerIdentity::loadOrCreate(folder / "PeerLink").fingerprint, first.fingerprint);
}

TEST(PeerLinkEventStreamTest, AFullStreamHoldsTheLinkAndDropsPreviewFramesFirst)
{
    SerialTaskQueue executor;
    PeerLinkEventStream stream(executor, 2);
    std::vector<std::size_t> delivered;
    stream.consume([&](PeerLinkTransportEvent& event) { delivered.push_back(event.index()); });

    stream.push(Events::PreviewFrame{{1, {0xFF}}});
    // With room for two, the stream now holds a preview and a message. The next message pushes out
    // the preview, and the second preview finds two messages waiting and is dropped, which makes
    // two drops.
    stream.push(Events::CollectionMessage{});
    // Room is made by dropping the waiting preview frame; the preview offered when none waits is dropped itself.
    stream.push(Events::CollectionMessage{});
    stream.push(Events::PreviewFrame{{2, {0xFF}}});
    EXPECT_EQ(stream.droppedPreviewFrames(), 2u);

    std::atomic_bool pushed{false};
    std::thread link([&] {
        // Two messages are waiting and neither may be dropped, so this push has to block; on the
        // test's own thread it would never return, because that thread runs the executor.
        stream.push(Events::CollectionMessage{});
        pushed = true;
    });
    // The link thread waits for room instead of growing the stream.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (stream.waitingPushes() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(stream.waitingPushes(), 1u);
    EXPECT_FALSE(pushed);
    // Delivery starts here, and the first event taken frees the place the link thread waits for.
    // Both conditions are needed, since the push can return before its message is delivered.
    executor.runUntil([&] { return pushed.load() && delivered.size() == 3; }, 10s);
    link.join();
    EXPECT_EQ(delivered.size(), 3u);
    // The index tells which kind of event arrived, so three equal indexes show that no preview got
    // through.
    const auto message = PeerLinkTransportEvent(Events::CollectionMessage{}).index();
    EXPECT_EQ(delivered, (std::vector<std::size_t>{message, message, message}));
}

TEST(DeviceNameTest, PrefersThePrettyHostName)
{
    testing::TemporaryDirectory folder;
    testing::writeFile(folder / "machine-info", "ICON_NAME=computer\nPRETTY_HOSTNAME=\"Ash's Desk\"\n");
    EXPECT_EQ(DeviceName::current(folder / "machine-info"), "Ash's Desk");
    EXPECT_FALSE(DeviceName::current(folder / "missing").empty());
}

} // namespace
} // namespace tessavane
