/*
 * Drives the desktop's sharing coordinator against a phone on an in-process link and checks what
 * it shows, what it stores and what it sends. The rig puts both ends on one task queue and one
 * manual clock, so nothing queued runs until a test settles the queue, and no deadline passes
 * until the test moves the clock. A test usually bootstraps, connects the phone, starts a send and
 * then plays the phone's answer. Results are read in three places: the coordinator's own state,
 * the state saved in the desktop's database, and the phone's catalog.
 */
#include "data/repositories/catalog_repositories.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "loopback_catalog_transport.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_sync_payloads.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "support/manual_timer_source.h"

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;

// Does the job within the call that hands it over, so sealing and importing add no threads and the
// settled queue is the whole of the pending work.
const auto runCoordinatorJobInline = [](std::function<void()> job) { job(); };

// Settings held in memory. A test changes `stored` before bootstrap to choose the starting point,
// and reads it afterwards to see what the coordinator saved.
class CoordinatorSettings final : public SettingsRepository {
public:
    AppSettings stored;
    bool failLoad = false;

    AppSettings load() override
    {
        if (failLoad) {
            throw std::runtime_error("settings unreadable");
        }
        return stored;
    }
    void save(const AppSettings& settings) override { stored = settings; }
    DatabaseInformation databaseInformation() override { return {}; }
    std::optional<Timestamp> lastUpdate(SyncKind) override { return std::nullopt; }
};

// The phone on the other end of the in-process link: its own catalog, link session and catalog peer session.
struct CoordinatorPhone {
    // Shares the rig's executor and clock, so one settle or drive moves both ends. The handler is
    // attached before the session starts, so that no catalog message can arrive without one.
    CoordinatorPhone(SerialTaskQueue& executor, ManualTimerSource& clock)
        : defaults(catalog.folder() / "defaults.json")
    {
        auto owned = std::make_unique<LoopbackCatalogTransport>(executor, catalog.folder() / "tmp");
        // Taken before the move below, which hands ownership to the session; afterwards this
        // pointer is the test's way to the transport.
        transport = owned.get();
        session = std::make_unique<PeerLinkSession>(PeerLinkRole::phone, std::move(owned), "Phone", nullptr,
                                                    std::make_unique<PeerLinkTrustedPeersStore>(defaults),
                                                    PeerLinkSession::Environment{executor, clock, nullptr});
        peer = std::make_shared<CatalogPeerSession>(
            *session, snapshots, importer, catalog.database(), catalog.folder(), [] { return true; }, nullptr,
            CatalogPeerSession::Environment{executor, clock, runCoordinatorJobInline, catalog.folder() / "tmp"});
        session->setCatalogHandler(peer);
        session->start(false);
    }

    // Puts the answer straight on the link without going through the phone's session, so the
    // desktop sees an ordinary accept or reject at the moment the test picks.
    void answerOffer(bool accept)
    {
        CatalogSyncEnvelope answer;
        answer.kind =
            accept ? CatalogSyncMessageKind::catalogSnapshotAccept : CatalogSyncMessageKind::catalogSnapshotReject;
        answer.sentAt = std::chrono::system_clock::now();
        transport->sendCatalog(answer);
    }

    CatalogFixture catalog;
    PreferenceStore defaults;
    ManualTimerSource snapshotTimers;
    CatalogSnapshotService snapshots{snapshotTimers, runCoordinatorJobInline};
    NotificationCenter notifications;
    CatalogImportService importer{{.applicationVersion = "1.0.0"}, notifications};
    // Not owned; it is valid as long as the session that holds the transport.
    LoopbackCatalogTransport* transport = nullptr;
    std::unique_ptr<PeerLinkSession> session;
    // Declared after the session because it was built with a reference to it, and so is destroyed
    // before it.
    std::shared_ptr<CatalogPeerSession> peer;
};

// The desktop: its catalog, the shared link runtime over the loopback transport and the coordinator, all on one
// executor drained by the test, with one clock the test drives.
class CoordinatorRig {
public:
    CoordinatorRig()
    {
        // The desktop's catalog is newer than the phone's.
        desktop.database().execute(
            "UPDATE cards SET updated_at = '2030-01-01T00:00:00.000Z' WHERE id = 'card.tcgdex.base1-4';");
        SettingsStore(phone.catalog.database()).setMetadata("catalog_version", "v2024.01.01.0000");
    }

    // The coordinator works through the runtime, so it is let go first, and the runtime is stopped
    // while the executor, the clock and the phone still exist.
    ~CoordinatorRig()
    {
        coordinator.reset();
        runtime.stop();
    }

    // Works once per rig, as a second call would raise the count to 2 and fail the check. The
    // assertion leaves only this helper, not the test that called it.
    void bootstrap()
    {
        coordinator->bootstrap([this] { ++bootstraps; });
        settle();
        ASSERT_EQ(bootstraps, 1);
    }
    // Runs what is queued without moving the clock, so work that waits on a timer stays where it
    // is.
    void settle() { executor.runPending(); }
    // Moves the clock on in the coordinator's poll steps, letting everything due run.
    void drive(std::chrono::milliseconds duration)
    {
        // Goes in small steps because a timer that fires may queue work that sets the next timer;
        // one big jump would skip those turns. A duration that is not a whole number of polls is
        // rounded up, and zero does nothing.
        for (std::chrono::milliseconds passed{0}; passed < duration;
             passed += PhoneCatalogSharingCoordinator::pollPause) {
            clock.advance(PhoneCatalogSharingCoordinator::pollPause);
            settle();
        }
    }
    // Drives until `done` or 30 s of driven time.
    bool driveUntil(const std::function<bool()>& done)
    {
        // The condition is tested before each step, so one that already holds moves no time. It is
        // evaluated once more for the result and must therefore be safe to repeat.
        for (int step = 0; step < 150 && !done(); ++step) {
            drive(PhoneCatalogSharingCoordinator::pollPause);
        }
        return done();
    }

    // Tells each end of the other directly, with no discovery or invitation. The coordinator
    // learns of the link by mirroring it, so the refresh has to come after the settle.
    void connectPhone()
    {
        desktopLink->stream.yield(PeerLinkTransportEvents::Connected{{{std::string(64, 'p')}, "Phone"}});
        phone.transport->stream.yield(PeerLinkTransportEvents::Connected{{{std::string(64, 'd')}, "Desk"}});
        settle();
        coordinator->refreshPeerState();
        ASSERT_TRUE(coordinator->isPeerConnected());
    }
    // Announces the phone and lets the announcement be handled. A test that needs it still under
    // way calls the link's own find instead.
    void find(const std::string& fingerprint, const std::string& name)
    {
        desktopLink->find({{fingerprint}, name});
        settle();
    }

    // Starts a send whose end sets `sent`.
    void send()
    {
        // Cleared first so that a rig can send more than once. The flag says that the send has
        // ended, not that it went well: it is also set after a failure or a refusal.
        sent = false;
        coordinator->sendCatalog([this] { sent = true; });
        settle();
    }
    // True once the offer has reached the phone's session, which is the earliest point at which an
    // answer makes sense.
    bool offered()
    {
        return driveUntil([&] { return phone.peer->pendingIncomingOffer().has_value(); });
    }

    // Reads the database afresh, so a test can compare what would survive a restart with what the
    // coordinator holds in memory.
    CatalogSyncPersistentState stored() { return CatalogStore(desktop.database()).loadCatalogSyncPersistentState(); }

    // A send the phone approves, whose file it takes whole and then hears nothing of: it neither installs it nor
    // says anything on its own.
    void sendToAPhoneThatTakesTheFileAndSaysNothing()
    {
        bootstrap();
        connectPhone();
        // Must be set before the send: the link then acknowledges the file without delivering it,
        // and the desktop sees a finished transfer while the phone's catalog stays as it was.
        desktopLink->swallowFiles = true;
        send();
        ASSERT_TRUE(offered());
        phone.answerOffer(true);
        ASSERT_TRUE(driveUntil([&] { return coordinator->transferProgress().stage == "complete"; }));
    }

    // The queue and the clock come first because the phone, the runtime and the coordinator are
    // all built on them, and so they also outlive all three.
    SerialTaskQueue executor;
    ManualTimerSource clock;
    CoordinatorPhone phone{executor, clock};
    CatalogFixture desktop;
    PreferenceStore defaults{desktop.folder() / "defaults.json"};
    ManualTimerSource snapshotTimers;
    CatalogSnapshotService snapshots{snapshotTimers, runCoordinatorJobInline};
    NotificationCenter notifications;
    CatalogImportService importer{{.applicationVersion = "1.0.0"}, notifications};
    CoordinatorSettings settings;
    // Null until the runtime asks its factory for a link, and owned by whoever the factory gives
    // it to. Tests use it after bootstrap.
    LoopbackCatalogTransport* desktopLink = nullptr;
    // The factory joins the two ends as it makes the desktop's link. It reads the phone's
    // transport, which exists by then because the phone is declared earlier.
    LocalPeerRuntime runtime{{executor, clock,
                              [this](const std::string&) -> std::unique_ptr<PeerLinkTransport> {
                                  auto link =
                                      std::make_unique<LoopbackCatalogTransport>(executor, desktop.folder() / "tmp");
                                  desktopLink = link.get();
                                  link->other = phone.transport;
                                  phone.transport->other = desktopLink;
                                  return link;
                              },
                              nullptr}};
    // Declared after everything it is given, so all of that is ready when it is built.
    std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator = std::make_shared<PhoneCatalogSharingCoordinator>(
        desktop.database(), snapshots, importer, settings, desktop.folder(), runtime,
        PhoneCatalogSharingCoordinator::Environment{executor, clock, runCoordinatorJobInline, desktop.folder() / "tmp",
                                                    defaults, "Desk", notifications});
    int bootstraps = 0;
    bool sent = false;
};

// Inherits the rig so that a test can use its members directly. Tests with a table of cases build
// a separate rig for each case instead.
class PhoneCatalogSharingCoordinatorTest : public ::testing::Test, public CoordinatorRig {};

TEST_F(PhoneCatalogSharingCoordinatorTest, StartUpSettlesTheLastRunAndFollowsTheSharingSwitch)
{
    const struct {
        const char* name;
        CatalogSyncRuntimeState storedState;
        bool sharing;
        CatalogSyncRuntimeState expected;
    } cases[] = {
        {"a send left running", CatalogSyncRuntimeState::sending, true, CatalogSyncRuntimeState::failed},
        {"a completed send", CatalogSyncRuntimeState::completed, true, CatalogSyncRuntimeState::completed},
        {"sharing off", CatalogSyncRuntimeState::idle, false, CatalogSyncRuntimeState::idle},
    };
    // A fresh rig for each case, with the stored state and the switch written before bootstrap,
    // since start-up is when they are read.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CoordinatorRig fixture;
        CatalogSyncPersistentState state;
        state.currentSyncState = testCase.storedState;
        CatalogStore(fixture.desktop.database()).saveCatalogSyncPersistentState(state);
        fixture.settings.stored.catalogLocalSharingEnabled = testCase.sharing;
        fixture.bootstrap();

        EXPECT_EQ(fixture.coordinator->persistent().currentSyncState, testCase.expected);
        EXPECT_EQ(fixture.stored().currentSyncState, testCase.expected);
        // A transfer cannot outlive the process that ran it, so a send found running is closed as
        // interrupted; a completed one is kept.
        if (testCase.storedState == CatalogSyncRuntimeState::sending) {
            EXPECT_EQ(fixture.stored().lastSyncFailureCode, CatalogSyncFailureCode::transferInterrupted);
        }
        EXPECT_EQ(fixture.coordinator->sharingEnabled(), testCase.sharing);
        // The link and its catalog session exist only while sharing is on; the monitor runs either way.
        EXPECT_EQ(fixture.runtime.session() != nullptr, testCase.sharing);
        EXPECT_EQ(fixture.coordinator->catalogSession() != nullptr, testCase.sharing);
        EXPECT_GT(fixture.clock.pendingCount(), 0u);
        // The manifest describes the local catalog and is there even with sharing off, when
        // nothing has been sealed.
        ASSERT_TRUE(fixture.coordinator->localManifest());
        EXPECT_EQ(fixture.coordinator->localManifest()->contentFingerprint,
                  CatalogStore(fixture.desktop.database()).catalogContentFingerprint());

        // A catalog change schedules a seal only while sharing is on; it is sealed two seconds later.
        fixture.notifications.post(NotificationName::catalogContentDidChange);
        // Lets the work queued by the notification run first, so that a seal is already waiting on
        // its timer when the snapshot clock moves. The settle after the advance brings the result
        // back to the coordinator.
        fixture.settle();
        fixture.snapshotTimers.advance(CatalogSnapshotService::backgroundDelay);
        fixture.settle();
        EXPECT_EQ(fixture.snapshots.cachedSnapshot().has_value(), testCase.sharing);
        EXPECT_EQ(fixture.coordinator->snapshotSizeBytes().has_value(), testCase.sharing);
    }
}

TEST_F(PhoneCatalogSharingCoordinatorTest, SwitchingSharingOffDeletesTheSnapshotAndKeepsWhatWasKnown)
{
    bootstrap();
    // Start-up itself schedules a seal, so the delay has to pass before there is a snapshot to
    // delete.
    snapshotTimers.advance(CatalogSnapshotService::backgroundDelay);
    settle();
    ASSERT_TRUE(snapshots.cachedSnapshot());
    const auto size = coordinator->snapshotSizeBytes();
    ASSERT_TRUE(size);

    coordinator->setSharingEnabled(false);
    settle();
    EXPECT_FALSE(settings.stored.catalogLocalSharingEnabled);
    EXPECT_FALSE(snapshots.cachedSnapshot());
    // The size is kept after the file is gone, so the last known figure can still be shown.
    EXPECT_EQ(coordinator->snapshotSizeBytes(), size);
    // A send with sharing off does nothing at all.
    connectPhone();
    send();
    // The completion runs even though nothing was sent, so a caller waiting for it is not left
    // hanging.
    EXPECT_TRUE(sent);
    EXPECT_EQ(stored().currentSyncState, CatalogSyncRuntimeState::idle);
    EXPECT_FALSE(coordinator->canSendCatalog());

    // Switching on again schedules a new seal by itself; the catalog has not changed, yet a
    // snapshot is back after the delay.
    coordinator->setSharingEnabled(true);
    settle();
    snapshotTimers.advance(CatalogSnapshotService::backgroundDelay);
    settle();
    EXPECT_TRUE(settings.stored.catalogLocalSharingEnabled);
    EXPECT_TRUE(snapshots.cachedSnapshot());
    EXPECT_TRUE(coordinator->canSendCatalog());
}

// The added card is a copy with its own id, provider id and collector number. With N cards in the
// first manifest the second must show N + 1, which a reused snapshot would not.
TEST_F(PhoneCatalogSharingCoordinatorTest, ACatalogInstalledAfterStartIsWhatTheNextSnapshotHolds)
{
    bootstrap();
    snapshotTimers.advance(CatalogSnapshotService::backgroundDelay);
    settle();
    ASSERT_TRUE(snapshots.cachedSnapshot());
    const auto early = snapshots.cachedSnapshot()->manifest;

    // A release installed in the same session replaces the catalog with more cards.
    desktop.database().execute(
        "CREATE TEMP TABLE added AS SELECT * FROM cards WHERE id = 'card.tcgdex.base1-4'; UPDATE added SET id = "
        "'card.tcgdex.base1-999', provider_card_id = 'base1-999', collector_number = '999', updated_at = "
        "'2031-01-01T00:00:00.000Z'; INSERT INTO cards SELECT * FROM added; DROP TABLE added;");
    // Writing to the database directly tells nobody. This notification is what makes the
    // coordinator drop its idea of the old catalog and seal again.
    notifications.post(NotificationName::catalogStoreDidReplace);
    settle();
    snapshotTimers.advance(CatalogSnapshotService::backgroundDelay);
    settle();

    ASSERT_TRUE(snapshots.cachedSnapshot());
    const auto sealed = snapshots.cachedSnapshot()->manifest;
    EXPECT_EQ(sealed.cardCount, early.cardCount + 1);
    EXPECT_EQ(sealed.contentFingerprint, CatalogStore(desktop.database()).catalogContentFingerprint());
    EXPECT_EQ(coordinator->snapshotSizeBytes(), std::optional(sealed.databaseSize));
}

TEST_F(PhoneCatalogSharingCoordinatorTest, ASendTheyApproveEndsCompletedWithTheSentCatalogRecorded)
{
    bootstrap();
    connectPhone();
    send();
    // The send counts as running, and its state is already saved, before the phone has the offer;
    // this is also what blocks a second send.
    EXPECT_TRUE(coordinator->isTransferring());
    EXPECT_FALSE(coordinator->canSendCatalog());
    EXPECT_EQ(stored().currentSyncState, CatalogSyncRuntimeState::waitingForApproval);
    ASSERT_TRUE(offered());
    // The next poll mirrors the wait for the phone's answer.
    drive(PhoneCatalogSharingCoordinator::pollPause);
    EXPECT_EQ(coordinator->persistent().currentSyncState, CatalogSyncRuntimeState::waitingForApproval);
    EXPECT_EQ(coordinator->statusTitle().key, "catalog_sync.waiting_for_approval");
    EXPECT_TRUE(coordinator->canCancelTransfer());

    phone.answerOffer(true);
    ASSERT_TRUE(driveUntil([&] { return sent; }));
    const auto state = stored();
    EXPECT_EQ(state.currentSyncState, CatalogSyncRuntimeState::completed);
    EXPECT_EQ(state.lastSuccessfulDeviceName, "Phone");
    // One fingerprint has to agree in three places: the sealed snapshot, the saved record of the
    // send, and the phone's database after its install.
    EXPECT_EQ(state.lastSuccessfulFingerprint, snapshots.cachedSnapshot()->manifest.contentFingerprint);
    EXPECT_FALSE(state.lastSyncFailureCode);
    // The state in memory and the saved one are compared as a whole, so a field updated in only
    // one of them shows up here.
    EXPECT_EQ(coordinator->persistent(), state);
    EXPECT_EQ(CatalogStore(phone.catalog.database()).catalogContentFingerprint(), state.lastSuccessfulFingerprint);
    EXPECT_FALSE(coordinator->isTransferring());
    EXPECT_FALSE(coordinator->lastErrorMessage());
    EXPECT_EQ(coordinator->diagnostics().peerName, "Phone");
}

// The phone takes the whole file and says nothing more, as one killed or failed without a word would: nothing counts
// as sent until its status names the catalog, and after the wait the send has failed, saying why.
TEST_F(PhoneCatalogSharingCoordinatorTest, ACatalogThePhoneNeverReportsInstalledIsNeverShownAsSent)
{
    // A fatal failure in a helper returns only from the helper. This wrapper stops the test as
    // well, so the waits below do not run on a send that never got that far.
    ASSERT_NO_FATAL_FAILURE(sendToAPhoneThatTakesTheFileAndSaysNothing());
    // The waits add up to 5, 30 and 85 seconds, all short of the 90-second deadline. The 10
    // seconds driven after the loop bring the total to 95, past it.
    for (const auto wait : {std::chrono::seconds(5), std::chrono::seconds(25), std::chrono::seconds(55)}) {
        drive(wait);
        SCOPED_TRACE(coordinator->statusTitle().key);
        EXPECT_FALSE(sent);
        EXPECT_EQ(coordinator->statusTitle().key, "catalog_sync.awaiting_phone_install");
        EXPECT_NE(stored().currentSyncState, CatalogSyncRuntimeState::completed);
        EXPECT_FALSE(stored().lastSuccessfulFingerprint);
        EXPECT_TRUE(coordinator->isTransferring());
    }
    drive(std::chrono::seconds(10));
    ASSERT_TRUE(sent);
    const auto state = stored();
    EXPECT_EQ(state.currentSyncState, CatalogSyncRuntimeState::failed);
    EXPECT_EQ(state.lastSyncFailureMessage, L10n::text("catalog_sync.install_not_confirmed"));
    EXPECT_FALSE(state.lastSuccessfulFingerprint);
    // A failed send leaves no time of success either, so the record cannot be read as a sync that
    // happened.
    EXPECT_FALSE(state.lastSuccessfulDesktopSyncAt);
    EXPECT_EQ(coordinator->statusTitle().key, "catalog_sync.status_failed");
    EXPECT_EQ(coordinator->lastErrorMessage(), L10n::text("catalog_sync.install_not_confirmed"));
    EXPECT_FALSE(coordinator->isTransferring());
}

// The moment the phone has the whole file, before the send's wait takes its next turn, already reads as waiting for
// the install: never as a catalog the phone could still take, nor as a send that is over.
TEST_F(PhoneCatalogSharingCoordinatorTest, ATransferJustEndedReadsAsAwaitingTheInstallBeforeTheWaitsNextTurn)
{
    bootstrap();
    connectPhone();
    desktopLink->swallowFiles = true;
    send();
    ASSERT_TRUE(offered());
    phone.answerOffer(true);
    // Watches the catalog session's progress and not the coordinator's copy of it, so the drive
    // stops at the poll where the link's side is done.
    ASSERT_TRUE(driveUntil([&] { return coordinator->catalogSession()->transferProgress().stage == "complete"; }));
    // Mirrors the session without moving the clock, which shows the state exactly between the end
    // of the transfer and the next turn of the wait.
    coordinator->refreshPeerState();
    EXPECT_EQ(coordinator->statusTitle().key, "catalog_sync.awaiting_phone_install");
    EXPECT_TRUE(coordinator->isTransferring());
    EXPECT_NE(stored().currentSyncState, CatalogSyncRuntimeState::completed);
}

TEST_F(PhoneCatalogSharingCoordinatorTest, APhoneThatReportsTheCatalogItTookFailedEndsTheSendAtOnceWithItsReason)
{
    ASSERT_NO_FATAL_FAILURE(sendToAPhoneThatTakesTheFileAndSaysNothing());
    // The phone took the file and now reports why it could not use it. The drive that follows
    // covers at most 30 seconds, well under the 90-second deadline, so the send can only have
    // ended because of this message.
    phone.transport->sendCatalog(CatalogSyncEnvelopes::error({"checksumMismatch", "checksumMismatch"}));
    ASSERT_TRUE(driveUntil([&] { return sent; }));
    EXPECT_EQ(stored().currentSyncState, CatalogSyncRuntimeState::failed);
    EXPECT_EQ(stored().lastSyncFailureCode, CatalogSyncFailureCode::checksumMismatch);
    EXPECT_EQ(coordinator->lastErrorMessage(), L10n::text(userMessageKey(CatalogSyncFailureCode::checksumMismatch)));
}

TEST_F(PhoneCatalogSharingCoordinatorTest, ADeclinedCatalogReadsAsDeclinedWithTheTimeItWasDeclined)
{
    bootstrap();
    connectPhone();
    // The phone turns this desktop's catalog down.
    send();
    ASSERT_TRUE(offered());
    phone.answerOffer(false);
    ASSERT_TRUE(driveUntil([&] { return sent; }));
    EXPECT_EQ(coordinator->statusTitle().key, "catalog_sync.status_declined");
    ASSERT_TRUE(coordinator->persistent().lastSyncAttemptAt);
    // Kept because both declines give the same status title; the message is what tells the second
    // from the first.
    const auto sentFailure = coordinator->persistent().lastSyncFailureMessage;

    // Then it sends its own, unasked, and the user here turns that down.
    const auto sealed =
        phone.snapshots.prepareSnapshot(phone.catalog.database(), phone.catalog.folder() / "sealed", "tcgdex");
    // The phone's own transfer gets a new ID, and its version is changed before the end message is
    // derived from it, so the two messages match.
    auto begin = snapshotBeginOf(sealed.manifest, UUID::random(), true);
    // Newer than the desktop's, whose version is the time it sealed its catalog for the phone.
    begin.catalogVersion = CatalogVersion::make(std::chrono::system_clock::now() + std::chrono::hours(2));
    phone.transport->sendCatalog(CatalogSyncEnvelopes::snapshotBegin(begin));
    // The end message is sent from the file's completion and so follows the file. It is captured
    // by value because the completion may run after this statement.
    phone.transport->sendCatalogFile(sealed.url, begin.transferID,
                                     [this, end = snapshotEndOf(begin)](std::exception_ptr) {
                                         phone.transport->sendCatalog(CatalogSyncEnvelopes::snapshotEnd(end));
                                     });
    ASSERT_TRUE(driveUntil([&] { return coordinator->pendingInstall().has_value(); }));
    // Times are kept to the millisecond.
    const auto declinedAt = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    coordinator->declineIncomingCatalog();
    // Waits for the message to change, since the status already read as declined before the user
    // did anything here.
    ASSERT_TRUE(driveUntil([&] { return coordinator->persistent().lastSyncFailureMessage != sentFailure; }));

    EXPECT_EQ(coordinator->statusTitle().key, "catalog_sync.status_declined");
    const auto state = coordinator->persistent();
    EXPECT_EQ(state.currentSyncState, CatalogSyncRuntimeState::failed);
    EXPECT_EQ(state.lastSyncFailureMessage, L10n::text("catalog_sync.incoming_not_confirmed"));
    ASSERT_TRUE(state.lastSyncAttemptAt);
    // The start time was floored because stored times drop what is below a millisecond: a decline
    // at 10.0004 s is kept as 10.000 s and would otherwise seem to come before a start taken at
    // 10.0002 s.
    EXPECT_GE(*state.lastSyncAttemptAt, declinedAt) << "the last attempt is the declined catalog's, not the send's";
    settle();
    EXPECT_EQ(stored().lastSyncAttemptAt, state.lastSyncAttemptAt);
}

// Two transfers run one after the other on the same rig, the first asked for by the phone and the
// second sent from here. Neither may leave its progress on the card once it is over.
TEST_F(PhoneCatalogSharingCoordinatorTest, TheCardLeavesSendingOnceAServeThePhoneAskedForAndASendHaveEnded)
{
    bootstrap();
    connectPhone();
    desktopLink->holdFiles = true;
    // The card is read between monitor passes, as the page does while a large file goes out and after.
    const auto shownWhileHeld = [this] {
        // The title is read while the file is still held, then the file is let go, so each call
        // both checks the middle of a transfer and allows it to finish.
        drive(std::chrono::seconds(1));
        const auto key = coordinator->statusTitle().key;
        desktopLink->releaseHeldFile();
        return key;
    };
    // Compares the two databases, because a serve the phone asked for does not set the rig's
    // `sent` flag.
    const auto phoneHoldsTheCatalog = [this] {
        return CatalogStore(phone.catalog.database()).catalogContentFingerprint() ==
               CatalogStore(desktop.database()).catalogContentFingerprint();
    };

    CatalogSyncEnvelope request;
    request.kind = CatalogSyncMessageKind::catalogSnapshotRequest;
    request.sentAt = std::chrono::system_clock::now();
    phone.transport->sendCatalog(request);
    // A held file means the transfer has reached the link and stopped halfway, which is the moment
    // the card is checked.
    ASSERT_TRUE(driveUntil([&] { return desktopLink->heldFile != nullptr; }));
    EXPECT_EQ(shownWhileHeld(), "catalog_sync.transferring");
    ASSERT_TRUE(driveUntil(phoneHoldsTheCatalog));
    // Gives the monitor time for another pass, so the check is on the settled card and not on the
    // last mirrored progress.
    drive(std::chrono::seconds(2));
    EXPECT_NE(coordinator->statusTitle().key, "catalog_sync.transferring");
    EXPECT_FALSE(coordinator->canCancelTransfer());

    // A catalog changed here since is offered again.
    desktop.database().execute(
        "UPDATE cards SET updated_at = '2031-01-01T00:00:00.000Z' WHERE id = 'card.tcgdex.base1-4';");
    // The SQL above announces nothing, so the coordinator is told to read the local catalog again
    // before the send.
    coordinator->refreshLocal();
    settle();
    send();
    ASSERT_TRUE(offered());
    phone.answerOffer(true);
    ASSERT_TRUE(driveUntil([&] { return desktopLink->heldFile != nullptr; }));
    EXPECT_EQ(shownWhileHeld(), "catalog_sync.transferring");
    ASSERT_TRUE(driveUntil([&] { return sent; }));
    drive(std::chrono::seconds(2));
    EXPECT_EQ(coordinator->statusTitle().key, "catalog_sync.catalog_up_to_date");
    EXPECT_EQ(stored().currentSyncState, CatalogSyncRuntimeState::completed);
    EXPECT_FALSE(coordinator->canCancelTransfer());
}

// Each case acts once the offer is with the phone and before a file has been sent, so however the
// send ends, the phone must still hold its own catalog.
TEST_F(PhoneCatalogSharingCoordinatorTest, ASendEndsAsTheServeEnds)
{
    const struct {
        const char* name;
        std::function<void(CoordinatorRig&)> act;
        CatalogSyncRuntimeState state;
        CatalogSyncFailureCode code;
    } cases[] = {
        {"the phone rejects", [](auto& test) { test.phone.answerOffer(false); }, CatalogSyncRuntimeState::failed,
         CatalogSyncFailureCode::catalogRejected},
        {"the user cancels", [](auto& test) { test.coordinator->cancelTransfer(); }, CatalogSyncRuntimeState::cancelled,
         CatalogSyncFailureCode::cancelled},
        {"the link drops", [](auto& test) { test.desktopLink->activePeer = false; }, CatalogSyncRuntimeState::failed,
         CatalogSyncFailureCode::peerUnavailable},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CoordinatorRig fixture;
        fixture.bootstrap();
        fixture.connectPhone();
        fixture.send();
        ASSERT_TRUE(fixture.offered());
        // For the dropped link only the active peer is cleared and no event is sent, so the send
        // has to notice the loss by itself.
        testCase.act(fixture);
        fixture.settle();
        ASSERT_TRUE(fixture.driveUntil([&] { return fixture.sent; }));
        const auto state = fixture.stored();
        EXPECT_EQ(state.currentSyncState, testCase.state);
        EXPECT_EQ(state.lastSyncFailureCode, testCase.code);
        // The message shown comes from the failure code, so the code that is stored and the text
        // the user reads cannot drift apart.
        EXPECT_EQ(fixture.coordinator->lastErrorMessage(), L10n::text(userMessageKey(testCase.code)));
        EXPECT_FALSE(fixture.coordinator->isTransferring());
        EXPECT_NE(CatalogStore(fixture.phone.catalog.database()).catalogContentFingerprint(),
                  CatalogStore(fixture.desktop.database()).catalogContentFingerprint());
    }
}

TEST_F(PhoneCatalogSharingCoordinatorTest, AServeRefusedByItsOwnChecksFailsTheSendAtOnce)
{
    bootstrap();
    connectPhone();
    // Sharing goes off between the send's own check and the serve's.
    coordinator->sendCatalog([this] { sent = true; });
    coordinator->setSharingEnabled(false);
    settle();
    drive(PhoneCatalogSharingCoordinator::pollPause);
    // One poll is enough: the refusal ends the send at once and does not leave it waiting for a
    // phone that was offered nothing.
    EXPECT_TRUE(sent);
    EXPECT_EQ(stored().currentSyncState, CatalogSyncRuntimeState::failed);
    EXPECT_EQ(stored().lastSyncFailureCode, CatalogSyncFailureCode::unknown);
    EXPECT_FALSE(coordinator->isTransferring());
}

TEST_F(PhoneCatalogSharingCoordinatorTest, ASupersededSendCountsOnlyWhenThePhoneReportsTheCatalog)
{
    for (const bool phoneHasIt : {false, true}) {
        SCOPED_TRACE(phoneHasIt ? "the phone reports this catalog" : "the phone keeps its own");
        CoordinatorRig fixture;
        fixture.bootstrap();
        fixture.connectPhone();
        fixture.send();
        ASSERT_TRUE(fixture.offered());
        // The phone comes to hold this catalog by itself meanwhile.
        if (phoneHasIt) {
            // This is the same time the rig gave the desktop's card, so the two catalogs now have
            // equal content and equal fingerprints without any transfer.
            fixture.phone.catalog.database().execute(
                "UPDATE cards SET updated_at = '2030-01-01T00:00:00.000Z' WHERE id = 'card.tcgdex.base1-4';");
        }
        // Taken as a starting count, so that status requests made before the second attempt do not
        // enter the totals below.
        const auto requestsBefore = fixture.desktopLink->sentOf(CatalogSyncMessageKind::catalogStatusRequest).size();
        // Another attempt begins while the first waits.
        fixture.coordinator->catalogSession()->pushSnapshot();
        fixture.settle();
        // One second beyond the install deadline, so that even the send that gets no confirmation
        // has ended.
        fixture.drive(PhoneCatalogSharingCoordinator::installDeadline + std::chrono::seconds(1));
        ASSERT_TRUE(fixture.sent);
        const auto requests =
            fixture.desktopLink->sentOf(CatalogSyncMessageKind::catalogStatusRequest).size() - requestsBefore;
        const auto state = fixture.stored();
        if (phoneHasIt) {
            EXPECT_EQ(state.currentSyncState, CatalogSyncRuntimeState::completed);
            // The first answer already names this catalog, so there is no reason to ask again.
            EXPECT_EQ(requests, 1u);
        } else {
            EXPECT_EQ(state.currentSyncState, CatalogSyncRuntimeState::failed);
            EXPECT_EQ(state.lastSyncFailureCode, CatalogSyncFailureCode::unknown);
            // Asked at the start, then every two seconds until the 90-s deadline.
            EXPECT_GE(requests, 44u);
            // One request every 2 seconds over 90 seconds is 45, and the one at the start makes
            // 46. The lower bound of 44 allows for turns that slip past the deadline.
            EXPECT_LE(requests, 46u);
        }
    }
}

TEST_F(PhoneCatalogSharingCoordinatorTest, OnlyAPhoneTrustedByItsKeyIsInvitedUnasked)
{
    const std::string stranger(64, 'a');
    const std::string trusted(64, 'b');
    const std::string impostor(64, 'c');
    // Written before bootstrap to the same preferences the coordinator is given, so the phone is
    // trusted from the first discovery pass.
    PeerLinkTrustedPeersStore(defaults).remember(trusted, "Trusted phone");
    bootstrap();
    find(stranger, "Stranger");
    // Shows the trusted phone's name, but not its key.
    find(impostor, "Trusted phone");
    // Three passes, so a stranger or a borrowed name would have had several chances to be invited.
    drive(PhoneCatalogSharingCoordinator::discoveryPause * 3);
    EXPECT_TRUE(desktopLink->invited.empty());

    find(trusted, "Trusted phone");
    drive(PhoneCatalogSharingCoordinator::discoveryPause);
    EXPECT_EQ(desktopLink->invited, std::vector<std::string>{trusted});
    // While that invitation is out nothing else is invited.
    drive(PhoneCatalogSharingCoordinator::discoveryPause * 3);
    // The trusted phone stays reachable through these passes, so a count of 1 also shows that it
    // is not invited again.
    EXPECT_EQ(desktopLink->invited.size(), 1u);
}

TEST_F(PhoneCatalogSharingCoordinatorTest, TheConnectButtonShowsThePhonesFoundAndInvitesOnlyThePickedOne)
{
    const std::string stranger(64, 'a');
    const std::string picked(64, 'b');
    bootstrap();
    // This is the button, which starts a search. The rig's function of the same name, used further
    // down, makes the link itself.
    coordinator->connectPhone();
    settle();
    EXPECT_TRUE(coordinator->isSearchingForPeer());
    find(stranger, "Stranger");
    find(picked, "Phone");
    drive(PhoneCatalogSharingCoordinator::discoveryPause * 2);
    // Whatever announced first is listed, never invited.
    EXPECT_TRUE(desktopLink->invited.empty());
    EXPECT_EQ(coordinator->discoveredPeers().size(), 2u);
    EXPECT_FALSE(coordinator->invitedPeer());

    coordinator->invitePeer({picked});
    // Checked without settling or moving the clock: a pick of a phone that is reachable goes out
    // within the call, not at the next pass.
    EXPECT_EQ(desktopLink->invited, std::vector<std::string>{picked});
    ASSERT_TRUE(coordinator->invitedPeer());
    EXPECT_EQ(coordinator->invitedPeer()->displayName, "Phone");
    drive(PhoneCatalogSharingCoordinator::discoveryPause * 2);
    EXPECT_EQ(desktopLink->invited, std::vector<std::string>{picked});

    // The phone answers with the pairing code; accepting confirms it.
    desktopLink->stream.yield(PeerLinkTransportEvents::InvitationReceived{{{picked}, "Phone"}, true, "123456"});
    settle();
    // The invitation reaches the link session first; the name and the code show on the coordinator
    // after it mirrors the session.
    coordinator->refreshPeerState();
    EXPECT_EQ(coordinator->inboundInvitationName(), "Phone");
    EXPECT_EQ(coordinator->pairingCode(), "123456");
    coordinator->acceptPairingInvitation();
    // Both are cleared by accepting, without another refresh, so the question cannot be answered a
    // second time.
    EXPECT_FALSE(coordinator->inboundInvitationName());
    EXPECT_FALSE(coordinator->pairingCode());

    connectPhone();
    EXPECT_FALSE(coordinator->isSearchingForPeer());
    EXPECT_EQ(coordinator->peerName(), "Phone");
    // A link that vanished without its event is dropped by the next mirror.
    desktopLink->activePeer = false;
    coordinator->refreshPeerState();
    EXPECT_FALSE(coordinator->isPeerConnected());
    EXPECT_FALSE(coordinator->peerName());
}

TEST_F(PhoneCatalogSharingCoordinatorTest, CancelWithdrawsThePickedPhonesInvitationAndEndsTheSearch)
{
    const std::string picked(64, 'b');
    bootstrap();
    coordinator->connectPhone();
    find(picked, "Phone");
    coordinator->invitePeer({picked});
    // The link session keeps its own record of the invitation beside the coordinator's pick.
    // Cancelling has to clear both, or a late answer could still connect.
    ASSERT_TRUE(runtime.session()->hasOutgoingInvitation());

    coordinator->cancelPeerSearch();
    EXPECT_FALSE(runtime.session()->hasOutgoingInvitation());
    EXPECT_FALSE(coordinator->isSearchingForPeer());
    EXPECT_FALSE(coordinator->invitedPeer());
    // The phone is still reachable during these passes, so the unchanged list shows that the pick
    // was really dropped.
    drive(PhoneCatalogSharingCoordinator::discoveryPause * 3);
    EXPECT_EQ(desktopLink->invited, std::vector<std::string>{picked});
}

TEST_F(PhoneCatalogSharingCoordinatorTest, APickOutlivesAPhoneListedFromBeforeDiscoveryRestarted)
{
    const std::string phone(64, 'a');
    bootstrap();
    // The phone's announcement is still on its way when the press restarts discovery, which forgets it.
    desktopLink->find({{phone}, "Stranger"});
    coordinator->connectPhone();
    settle();
    // The announcement was handled after the restart had cleared the reachable phones, so this
    // pick names one that the link can no longer invite.
    coordinator->invitePeer({phone});
    drive(PhoneCatalogSharingCoordinator::discoveryPause * 2);
    EXPECT_TRUE(desktopLink->invited.empty());
    EXPECT_TRUE(coordinator->discoveredPeers().empty());
    EXPECT_FALSE(runtime.session()->hasOutgoingInvitation());
    // The search goes on and the pick is remembered, although there is nothing to invite yet.
    EXPECT_TRUE(coordinator->isSearchingForPeer());

    // Found again by the running discovery, the picked phone is invited once.
    find(phone, "Stranger");
    // Several passes follow the new announcement, yet the pick is used for one invitation, which
    // is then still open.
    drive(PhoneCatalogSharingCoordinator::discoveryPause * 3);
    EXPECT_EQ(desktopLink->invited, std::vector<std::string>{phone});
    EXPECT_TRUE(runtime.session()->hasOutgoingInvitation());
}

TEST_F(PhoneCatalogSharingCoordinatorTest, RejectingAnInvitationDeclinesItOnTheLinkAndClearsItsCode)
{
    bootstrap();
    // Without a waiting invitation nothing is declined.
    coordinator->rejectPairingInvitation();
    EXPECT_TRUE(desktopLink->rejected.empty());
    desktopLink->stream.yield(
        PeerLinkTransportEvents::InvitationReceived{{{std::string(64, 'a')}, "Stranger"}, true, "654321"});
    settle();
    coordinator->refreshPeerState();
    ASSERT_EQ(coordinator->pairingCode(), "654321");
    coordinator->rejectPairingInvitation();
    // The decline goes out on the link under the key of the phone that asked, so that phone gets
    // an answer and is not left waiting.
    EXPECT_EQ(desktopLink->rejected, std::vector<std::string>{std::string(64, 'a')});
    EXPECT_FALSE(coordinator->inboundInvitationName());
    EXPECT_FALSE(coordinator->pairingCode());
    EXPECT_FALSE(coordinator->isPeerConnected());
}

TEST_F(PhoneCatalogSharingCoordinatorTest, AFailingPreparationIsShownAndLeavesTheDurableStateAlone)
{
    bootstrap();
    // The probe is called with the name of each step, and throwing from it makes the preparation
    // fail at the copy, as a full disk would.
    snapshots.setStepProbe([](std::string_view step) {
        if (step == "copy") {
            throw std::runtime_error("disk full");
        }
    });
    bool prepared = false;
    coordinator->prepareSnapshot([&] { prepared = true; });
    settle();
    // The completion runs after a failure too, so the caller has to look at the readiness to learn
    // how it went.
    ASSERT_TRUE(prepared);
    EXPECT_EQ(coordinator->snapshotReadiness(), CatalogSnapshotReadiness::failed);
    EXPECT_EQ(coordinator->lastErrorMessage(), L10n::text("catalog_sync.snapshot_failed"));
    EXPECT_FALSE(coordinator->isPreparingSnapshot());
    // Preparing is not sending: the failure is shown on the coordinator, but the saved state of
    // the last sync stays idle.
    EXPECT_EQ(stored().currentSyncState, CatalogSyncRuntimeState::idle);

    // With the probe gone the same call succeeds, and the success clears the earlier message, so a
    // failed preparation can simply be tried again.
    snapshots.setStepProbe(nullptr);
    coordinator->prepareSnapshot();
    settle();
    EXPECT_EQ(coordinator->snapshotReadiness(), CatalogSnapshotReadiness::ready);
    EXPECT_FALSE(coordinator->lastErrorMessage());
    EXPECT_TRUE(coordinator->snapshotCreatedAt());
}

} // namespace
} // namespace tessavane::testing
