/*
 * Runs the desktop's collection sync coordinator against a simulated phone in one process and
 * checks the state it reports, the state it stores and the merged data. The fixture joins both
 * ends through loopback transports and owns the task queue, timers and wall clock, so time moves
 * only when a test moves it. Tests put stored state in place first, then call launch, then
 * connect, then start a sync from either side. Results are often read back through a new store on
 * the same database, which separates what was saved from what the coordinator merely holds in
 * memory.
 */
#include "collection_sync_pair.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/localization/l10n.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"
#include "support/captured_log.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;
using RuntimeState = LocalCollectionSyncRuntimeState;

// The desktop as the application builds it: the runtime makes its link and the coordinator its collection session;
// the phone is a device of its own on the other end of the loopback.
class PhoneCollectionSyncCoordinatorTest : public ::testing::Test {
protected:
    // The coordinator member is already built when this body runs, but it is not bootstrapped
    // until launch, so the folder and the desktop's items are in place by then.
    PhoneCollectionSyncCoordinatorTest()
    {
        fs::create_directories(root());
        fillDesktopCollection(catalog.database(), root());
    }

    // Drops the fixture's hold on the coordinator while the runtime it was built with still
    // exists, and only then stops the runtime. Both happen before the members themselves are
    // destroyed.
    ~PhoneCollectionSyncCoordinatorTest() override
    {
        coordinator.reset();
        runtime.stop();
    }

    // Also called by the initializers of images and coordinator below, so catalog has to stay
    // declared before them.
    fs::path root() const { return catalog.folder() / "root"; }

    // Bootstraps the coordinator and joins the two transports. The desktop's end does not exist
    // before this: the runtime's factory creates it and sets desktopLink, which is why the pointer
    // is checked before use.
    void launch()
    {
        bool done = false;
        coordinator->bootstrap([&] { done = true; });
        settle();
        ASSERT_TRUE(done);
        ASSERT_TRUE(desktopLink);
        // Each end delivers into its own other pointer, so both directions have to be set.
        desktopLink->other = phone.transport;
        phone.transport->other = desktopLink;
    }

    // Reports the connection to each side with the opposite side's fingerprint and name. It adds
    // no trust itself; a test that needs a trusted peer remembers the fingerprint before calling
    // this. The peer state is refreshed after settling, once the queued events have been handled.
    void connect()
    {
        desktopLink->stream.yield(PeerLinkTransportEvents::Connected{{{phone.fingerprint}, phone.name}});
        phone.transport->stream.yield(PeerLinkTransportEvents::Connected{{{desktopFingerprint}, "Desk"}});
        settle();
        coordinator->refreshPeerState();
    }

    void settle() { executor.runPending(); }

    // Moves both clocks by the same amount. The wall clock goes first, so a timer callback that
    // asks for the time sees the new value.
    void advance(std::chrono::milliseconds duration)
    {
        wall += duration;
        timers.advance(duration);
        settle();
    }

    // Starts a sync and drives the clock by poll pauses until it ended; how long that took on the clock.
    std::chrono::milliseconds syncNow()
    {
        bool done = false;
        coordinator->syncNow([&] { done = true; });
        settle();
        std::chrono::milliseconds waited{0};
        // The limit is simulated time, so a stuck sync ends the loop and fails the check below
        // instead of hanging. The result is a multiple of pollPause: a sync done in the first
        // settle gives 0, one that needs three pauses gives three times pollPause.
        while (!done && waited < std::chrono::minutes(40)) {
            advance(PhoneCollectionSyncCoordinator::pollPause);
            waited += PhoneCollectionSyncCoordinator::pollPause;
        }
        EXPECT_TRUE(done);
        return waited;
    }

    // Members are built in this order and destroyed in reverse, so the queue and timers outlive
    // the runtime, phone and coordinator that use them.
    SerialTaskQueue executor;
    ManualTimerSource timers;
    std::chrono::system_clock::time_point wall = std::chrono::system_clock::now();
    CatalogFixture catalog;
    PreferenceStore defaults{catalog.folder() / "defaults.json"};
    std::shared_ptr<ImageCacheManager> images = personalImageCache(root());
    const std::string desktopFingerprint = std::string(64, 'd');
    // Not owned: the transport belongs to the pointer that the factory below returns. Null until
    // the runtime asks for its link.
    LoopbackCollectionTransport* desktopLink = nullptr;
    LocalPeerRuntime runtime{{executor, timers,
                              [this](const std::string&) {
                                  auto made =
                                      std::make_unique<LoopbackCollectionTransport>(executor, catalog.folder() / "tmp");
                                  // Taken before the return gives ownership away; the object's
                                  // address stays the same.
                                  desktopLink = made.get();
                                  return made;
                              },
                              nullptr}};
    // Shares the desktop's queue and timers, so one settle or advance drives both sides.
    Device phone{PeerLinkRole::phone, "Phone", std::string(64, 'f'), executor, timers};
    // Jobs run inline on the calling thread, and the clock function reads wall anew at each call,
    // so advance takes effect at once.
    std::shared_ptr<PhoneCollectionSyncCoordinator> coordinator = std::make_shared<PhoneCollectionSyncCoordinator>(
        catalog.database(), *images, root(), runtime,
        PhoneCollectionSyncCoordinator::Environment{executor, timers, [](std::function<void()> job) { job(); },
                                                    defaults, [] { return std::string("Desk"); }, nullptr,
                                                    [this] { return wall; }});
};

TEST_F(PhoneCollectionSyncCoordinatorTest, ASyncStartedHereIsFollowedToItsDurableSuccess)
{
    fillPhoneCollection(phone.db(), phone.root());
    launch();
    // Trust is kept per side, so each end remembers the other.
    runtime.session()->trustedPeers().remember(phone.fingerprint, phone.name);
    phone.link->trustedPeers().remember(desktopFingerprint, "Desk");
    connect();
    EXPECT_EQ(coordinator->statusTitle().key, "collection_sync.ready_to_sync");
    EXPECT_TRUE(coordinator->canSyncNow());

    syncNow();

    EXPECT_FALSE(coordinator->isSyncing());
    const auto& state = coordinator->persistent();
    EXPECT_EQ(state.currentSyncState, RuntimeState::completed);
    EXPECT_TRUE(state.lastSuccessfulSync);
    EXPECT_TRUE(state.lastSyncToken);
    EXPECT_EQ(state.pairedDeviceName, std::optional<std::string>("Phone"));
    EXPECT_EQ(coordinator->lastErrorMessage(), std::nullopt);
    EXPECT_EQ(coordinator->statusTitle().key, "collection_sync.complete");
    EXPECT_EQ(PhoneSyncStateStore(catalog.database()).loadLocalCollectionSyncState().currentSyncState,
              RuntimeState::completed);
    EXPECT_EQ(collectionOf(catalog.database()), phone.collection());
    EXPECT_EQ(coordinator->localCounts(), PhoneSyncStateStore(catalog.database()).localCollectionEntityCounts());
}

TEST_F(PhoneCollectionSyncCoordinatorTest, ASyncThePhoneStartedMovesLastSyncedAndTheCounts)
{
    fillPhoneCollection(phone.db(), phone.root());
    launch();
    runtime.session()->trustedPeers().remember(phone.fingerprint, phone.name);
    phone.link->trustedPeers().remember(desktopFingerprint, "Desk");
    connect();
    // Taken after connecting but before any transfer, as the baseline for the growth check below.
    const auto before = coordinator->localCounts();

    phone.peer->syncNow();
    // The desktop has no completion callback for a sync it did not start, so its state is polled,
    // for at most 50 pauses.
    for (int pause = 0; pause < 50 && coordinator->persistent().currentSyncState != RuntimeState::completed; ++pause) {
        advance(PhoneCollectionSyncCoordinator::pollPause);
    }

    EXPECT_EQ(phone.peer->sessionPhase(), LocalCollectionSyncSessionPhase::completed);
    EXPECT_EQ(coordinator->persistent().currentSyncState, RuntimeState::completed);
    EXPECT_TRUE(coordinator->persistent().lastSuccessfulSync);
    const auto now = PhoneSyncStateStore(catalog.database()).localCollectionEntityCounts();
    EXPECT_GT(now.collectionItems, before.collectionItems);
    EXPECT_EQ(coordinator->localCounts(), now);
}

TEST_F(PhoneCollectionSyncCoordinatorTest, AnUntrustedPhoneFailsTheSyncAtOnce)
{
    launch();
    connect();
    // The phone's key was forgotten on this computer since it connected.
    runtime.session()->trustedPeers().forget(phone.fingerprint);
    CapturedLog log;

    const auto waited = syncNow();

    // Zero means the sync ended in the first settle, without a single poll pause.
    EXPECT_EQ(waited, std::chrono::milliseconds(0));
    EXPECT_EQ(coordinator->collectionSession()->lastError(),
              LocalCollectionSyncError(LocalCollectionSyncError::Kind::untrustedPeer));
    const auto messages = log.messages();
    EXPECT_EQ(
        std::count(messages.begin(), messages.end(), "[collection.sync.failure] code=peerNotTrusted detail=syncNow"),
        1);
    EXPECT_EQ(coordinator->persistent().currentSyncState, RuntimeState::failed);
    EXPECT_EQ(coordinator->lastErrorMessage(), std::optional(L10n::text("collection_sync.peer_not_trusted")));
    EXPECT_EQ(PhoneSyncStateStore(catalog.database()).loadLocalCollectionSyncState().currentSyncState,
              RuntimeState::failed);
    EXPECT_EQ(coordinator->statusTitle().key, "collection_sync.status_failed");
}

TEST_F(PhoneCollectionSyncCoordinatorTest, ALaunchAfterAnInterruptedSyncShowsItFailed)
{
    // Saved before launch, so the bootstrap finds a sync that was still sending. It has to turn
    // that into a failure and write it back.
    auto stored = LocalCollectionSyncPersistentState::idle();
    stored.currentSyncState = RuntimeState::sending;
    PhoneSyncStateStore(catalog.database()).saveLocalCollectionSyncState(stored);

    launch();

    EXPECT_EQ(coordinator->persistent().currentSyncState, RuntimeState::failed);
    EXPECT_EQ(coordinator->persistent().lastError, std::optional(L10n::text("collection_sync.transfer_interrupted")));
    EXPECT_EQ(PhoneSyncStateStore(catalog.database()).loadLocalCollectionSyncState().currentSyncState,
              RuntimeState::failed);
    EXPECT_EQ(coordinator->statusTitle().key, "collection_sync.status_failed");
    // The card gives the reason after the launch as it did before it.
    EXPECT_EQ(coordinator->lastErrorMessage(), std::optional(L10n::text("collection_sync.transfer_interrupted")));
}

TEST_F(PhoneCollectionSyncCoordinatorTest, ALaunchAfterAFailedSyncStillGivesItsReason)
{
    auto stored = LocalCollectionSyncPersistentState::idle();
    stored.currentSyncState = RuntimeState::failed;
    // Differs from the interruption text, so the check below shows that a stored failure keeps its
    // own reason.
    stored.lastError = L10n::text("collection_sync.invalid_payload");
    PhoneSyncStateStore(catalog.database()).saveLocalCollectionSyncState(stored);

    launch();

    EXPECT_EQ(coordinator->statusTitle().key, "collection_sync.status_failed");
    EXPECT_EQ(coordinator->lastErrorMessage(), stored.lastError);
}

TEST_F(PhoneCollectionSyncCoordinatorTest, APurgeHoldsTheSyncUntilTheUserResumes)
{
    SettingsStore(catalog.database()).setMetadata("personal_data_purge_isolation", "1");
    launch();
    runtime.session()->trustedPeers().remember(phone.fingerprint, phone.name);
    connect();
    EXPECT_TRUE(coordinator->isPurgeIsolated());
    EXPECT_FALSE(coordinator->canSyncNow());
    EXPECT_EQ(coordinator->statusTitle().key, "collection_sync.purge_isolated");

    // The helper also expects the completion callback, so a refused sync still has to report its
    // end.
    syncNow();
    EXPECT_EQ(coordinator->persistent().currentSyncState, RuntimeState::failed);
    EXPECT_EQ(coordinator->lastErrorMessage(), std::optional(L10n::text("collection_sync.purge_isolated")));

    bool resumed = false;
    coordinator->resumeAfterPersonalDataPurge([&] { resumed = true; });
    settle();
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(coordinator->isPurgeIsolated());
    // Resuming stores "0" rather than removing the entry.
    EXPECT_EQ(SettingsStore(catalog.database()).metadata("personal_data_purge_isolation"),
              std::optional<std::string>("0"));
    EXPECT_TRUE(coordinator->canSyncNow());
}

} // namespace
} // namespace tessavane::testing
