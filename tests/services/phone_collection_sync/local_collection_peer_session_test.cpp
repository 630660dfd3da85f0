/*
 * Drives whole collection syncs between a desktop and a phone session joined by a loopback
 * transport, and checks what each side sent, stored and published. A test usually fills the
 * databases, establishes trust, connects, starts a sync with syncNow and calls settle before
 * reading results, because the work goes on after syncNow returns. Transport hooks drop messages,
 * cut the link or inject requests at a chosen moment. In the hostile tests the phone's transport
 * is scripted directly, so the desktop answers as responder to messages no regular session would
 * produce. The last test calls the image check of the batch sender on its own, without a pair.
 */
#include "collection_sync_pair.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"
#include "foundation/preferences/preference_store.h"
#include "loopback_collection_transport.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"
#include "services/images/image_cache_manager.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/phone_collection_sync/local_collection_batch_sender.h"
#include "services/phone_collection_sync/local_collection_payload_verifier.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;
namespace Events = PeerLinkTransportEvents;
using Kind = LocalCollectionSyncMessageKind;
using Phase = LocalCollectionSyncSessionPhase;
using ErrorKind = LocalCollectionSyncError::Kind;

// Gives each test a fresh desktop and phone as members. Tests that loop over cases build a local
// SyncPair per case instead, so that phases, sent messages and stored rows of one case can't leak
// into the next.
class LocalCollectionPeerSessionTest : public ::testing::Test, public SyncPair {};

TEST_F(LocalCollectionPeerSessionTest, AConnectionSendsTheStatusThenAsksForStatusAndManifest)
{
    connect();

    std::vector<Kind> first;
    for (const auto& envelope : desktop.transport->sent) {
        first.push_back(envelope.kind);
    }
    // The range of three below needs at least three messages. More may follow, since the desktop
    // also answers what the phone asks on connecting, so just the start of the sequence is fixed.
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(std::vector<Kind>(first.begin(), first.begin() + 3),
              (std::vector<Kind>{Kind::collectionStatusResponse, Kind::collectionStatusRequest,
                                 Kind::collectionManifestRequest}));
    EXPECT_TRUE(desktop.transport->sent.front().status->trusted);
    // Looks at the receiving ends: the phone holds the status the desktop sent, under the identity
    // stored in the desktop's database, and the desktop holds the manifest it asked the phone for.
    ASSERT_TRUE(phone.peer->remoteStatus());
    EXPECT_EQ(phone.peer->remoteStatus()->deviceID, SyncOutboxStore(desktop.db()).ensureInstallationIdentity());
    ASSERT_TRUE(desktop.peer->remoteManifest());
    EXPECT_EQ(desktop.peer->remoteManifest()->deviceName, "Phone");

    // A phone the desktop no longer trusts gets no answer to its requests, and its cancel changes nothing.
    desktop.link->trustedPeers().forget(phone.fingerprint);
    // Counted after the trust is withdrawn and compared with the total afterwards, so a reply of
    // whatever kind, even an error, would fail the test.
    const auto answered = desktop.transport->sent.size();
    phone.transport->sendCollection(LocalCollectionSyncEnvelope::statusRequest());
    phone.transport->sendCollection(LocalCollectionSyncEnvelope::manifestRequest(UUID::random()));
    phone.transport->sendCollection(LocalCollectionSyncEnvelope::cancel());
    settle();
    EXPECT_EQ(desktop.transport->sent.size(), answered);
    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::idle);
    EXPECT_EQ(desktop.peer->lastError(), std::nullopt);
}

TEST_F(LocalCollectionPeerSessionTest, ASyncStartedOnEitherSideLeavesBothWithTheSameCollection)
{
    for (const bool desktopStarts : {true, false}) {
        SCOPED_TRACE(desktopStarts ? "desktop starts" : "phone starts");
        // A new pair for each direction: after the first run both collections are already equal,
        // and a second run on them would show nothing about the other side starting.
        SyncPair run;
        auto& starter = desktopStarts ? run.desktop : run.phone;
        fillDesktopCollection(run.desktop.db(), run.desktop.root());
        fillPhoneCollection(run.phone.db(), run.phone.root());
        run.trustEachOther();
        run.connect();

        // Capturing starts after the connection, which keeps the exchange of status and manifest
        // out of the counts. Both sessions run in this process, so the two acknowledgements are
        // counted over the pair.
        testing::CapturedLog log;
        starter.peer->syncNow();
        run.settle();
        // The initiator's completion is the last message of a sync, awaited by none and no repeat.
        const auto lines = log.messages();
        EXPECT_EQ(std::ranges::count_if(lines, [](const auto& line) { return line.ends_with("] ACKNOWLEDGED"); }), 2);
        EXPECT_FALSE(std::ranges::any_of(lines, [](const auto& line) { return line.find("DUPLICATE") != line.npos; }));

        // The result is checked in three places that must agree: the phase and error the session
        // publishes, the sync state kept in the database, and the disk, where no temporary file
        // may remain.
        for (auto* side : {&run.desktop, &run.phone}) {
            EXPECT_EQ(side->peer->sessionPhase(), Phase::completed) << side->name;
            EXPECT_EQ(side->peer->lastError(), std::nullopt) << side->name;
            EXPECT_EQ(side->peer->sessionCompletionCount(), 1) << side->name;
            const auto state = side->state();
            EXPECT_TRUE(state.lastSyncToken) << side->name;
            EXPECT_EQ(state.currentSyncState, LocalCollectionSyncRuntimeState::completed) << side->name;
            EXPECT_TRUE(state.lastSuccessfulSync) << side->name;
            EXPECT_EQ(side->leftoverFiles(), std::vector<std::string>()) << side->name;
        }
        EXPECT_EQ(starter.peer->sessionRole(), "initiator");
        EXPECT_EQ(run.desktop.collection(), run.phone.collection());
        // Each photo crossed over with its bytes.
        EXPECT_EQ(readFileContents(run.desktop.root() / "Images/Collection/item-phone/front.jpg"),
                  std::optional<std::string>("phone photo bytes"));
        EXPECT_EQ(readFileContents(run.phone.root() / "Images/Collection/item-desk/front.jpg"),
                  std::optional<std::string>("desk photo bytes"));
        // The counter is about images installed on that side, not sent from it: each device
        // started with one photo and received one.
        EXPECT_EQ(run.desktop.peer->lastImagesTransferred(), 1);
        EXPECT_EQ(run.phone.peer->lastImagesTransferred(), 1);
    }
}

TEST_F(LocalCollectionPeerSessionTest, EachSidesProgressNamesTheWayItsBatchGoesInTheOrderTheyGo)
{
    SyncPair run;
    fillDesktopCollection(run.desktop.db(), run.desktop.root());
    fillPhoneCollection(run.phone.db(), run.phone.root());
    run.trustEachOther();
    run.connect();
    // Each stage a side shows, once per change, as its card would read it.
    std::map<std::string, std::vector<std::string>> stages;
    for (auto* side : {&run.desktop, &run.phone}) {
        // The observer is called for other changes than a new stage as well, so a stage equal to
        // the last one noted is skipped: sending, sending, receiving is kept as sending,
        // receiving. Stages shown while the record total is still 0 are left out.
        side->peer->addObserver([side, &stages] {
            auto& seen = stages[side->name];
            const auto& stage = side->peer->progress().stage;
            if ((seen.empty() || seen.back() != stage) && side->peer->progress().recordsTotal > 0) {
                seen.push_back(stage);
            }
        });
    }

    run.phone.peer->syncNow();
    run.settle();

    // The desktop answers: it sends its batch first, then receives the phone's.
    const std::vector<std::string> responder{"sending", "receiving", "merging", "images", "complete"};
    const std::vector<std::string> initiator{"receiving", "merging", "images", "sending", "complete"};
    // Whole lists are compared, so a stage that is missing, extra or shown a second time later on
    // fails as much as a wrong order. Both sides end in "complete", but "sending" comes first for
    // the responder and next to last for the initiator.
    EXPECT_EQ(stages[run.desktop.name], responder);
    EXPECT_EQ(stages[run.phone.name], initiator);
}

TEST_F(LocalCollectionPeerSessionTest, WhenBothStartAtOnceTheLowerTransferKeepsTheInitiator)
{
    fillDesktopCollection(desktop.db(), desktop.root());
    fillPhoneCollection(phone.db(), phone.root());
    trustEachOther();
    connect();

    // No settle between the two calls: each side is already starting its own sync before it can
    // take in the other's request, which is what makes them collide.
    desktop.peer->syncNow();
    phone.peer->syncNow();
    settle();

    // Takes the first request a side sent, the one carrying the identifier it chose for itself. An
    // empty string stands for "sent none" and is ruled out by the assertions before the
    // comparison.
    const auto requestOf = [](Device& side) {
        const auto requests = side.transport->sentOf(Kind::collectionSyncRequest);
        return requests.empty() ? std::string() : requests.front().changesRequest->transferID.uuidString();
    };
    const auto desktopID = requestOf(desktop);
    const auto phoneID = requestOf(phone);
    ASSERT_FALSE(desktopID.empty());
    ASSERT_FALSE(phoneID.empty());
    // The identifiers are random, so the test works out the winner as the sessions must. They are
    // compared as text: one starting with 0A stays below one starting with F3, whichever device
    // made it.
    auto& keeper = desktopID < phoneID ? desktop : phone;
    auto& yielder = desktopID < phoneID ? phone : desktop;
    EXPECT_EQ(keeper.peer->sessionRole(), "initiator");
    EXPECT_EQ(yielder.peer->sessionRole(), "responder");
    EXPECT_EQ(keeper.peer->activeSyncTransferID()->uuidString(), std::min(desktopID, phoneID));
    // Yielding means more than changing role: the side that gives way drops its own identifier and
    // carries on under the keeper's, so one sync runs and not two.
    EXPECT_EQ(yielder.peer->activeSyncTransferID(), keeper.peer->activeSyncTransferID());
    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::completed);
    EXPECT_EQ(phone.peer->sessionPhase(), Phase::completed);
    EXPECT_EQ(desktop.collection(), phone.collection());
}

TEST_F(LocalCollectionPeerSessionTest, EachWaitEndsInAnInterruptedTransferToldToThePeer)
{
    // One wait of the initiator: what the phone stops delivering, how long the desktop waits for
    // it, and the phase in which that wait takes place.
    struct Case {
        const char* name;
        std::function<void(Device& phoneSide)> silence;
        std::chrono::milliseconds deadline;
        Phase waitingIn;
    };
    // The rows follow the order of a sync. Each lets the run get one step further before the phone
    // falls silent, so the desktop is stuck first in negotiating, then in transferring, then in
    // acknowledging.
    const std::vector<Case> cases{
        {"no manifest", [](Device& side) { side.transport->dropped.insert(Kind::collectionManifestResponse); },
         LocalCollectionPeerSession::manifestTimeout, Phase::negotiating},
        {"no batch", [](Device& side) { side.transport->dropBatchFiles = true; },
         LocalCollectionPeerSession::fileTimeout, Phase::transferring},
        {"no completion", [](Device& side) { side.transport->dropped.insert(Kind::collectionComplete); },
         LocalCollectionPeerSession::completeTimeout, Phase::acknowledging},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SyncPair run;
        fillDesktopCollection(run.desktop.db(), run.desktop.root());
        run.trustEachOther();
        run.connect();
        // Done after connect, which has its own manifest exchange. Only what the sync itself waits
        // for goes missing, so the connection is complete in each case.
        test.silence(run.phone);

        run.desktop.peer->syncNow();
        run.settle();
        run.passDeadline(test.deadline, run.desktop, test.waitingIn);

        EXPECT_EQ(run.desktop.peer->sessionPhase(), Phase::failed);
        EXPECT_EQ(run.desktop.peer->lastError(), LocalCollectionSyncError(ErrorKind::transferInterrupted));
        // The comparison with a list of one code also requires that the peer is told exactly once.
        EXPECT_EQ(codesOf(run.desktop.transport->sentOf(Kind::collectionError)),
                  std::vector<std::string>{"transferInterrupted"});
        EXPECT_EQ(run.desktop.leftoverFiles(), std::vector<std::string>());
    }
}

TEST_F(LocalCollectionPeerSessionTest, ASyncAskedOfAPeerNotTrustedFailsAtOnce)
{
    connect();
    // Trust is withdrawn while the link stays up, so the refusal can't be put down to a missing
    // connection, which would give notConnected.
    desktop.link->trustedPeers().forget(phone.fingerprint);
    CapturedLog log;

    desktop.peer->syncNow();

    // Read without a settle: the refusal happens inside syncNow itself. The phase remains idle
    // rather than failed because no run was begun.
    EXPECT_EQ(desktop.peer->lastError(), LocalCollectionSyncError(ErrorKind::untrustedPeer));
    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::idle);
    EXPECT_FALSE(desktop.peer->isSending());
    const auto messages = log.messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& line) { return line.starts_with("[collection.sync.failure]"); }),
              1);
    // The code in the log, peerNotTrusted, is spelled differently from the error kind
    // untrustedPeer. The log text has to be matched by the code.
    EXPECT_NE(
        std::find(messages.begin(), messages.end(), "[collection.sync.failure] code=peerNotTrusted detail=syncNow"),
        messages.end());
    // Lets work that might still be queued run before looking, so that a request sent late would
    // be noticed as well.
    settle();
    EXPECT_TRUE(desktop.transport->sentOf(Kind::collectionSyncRequest).empty());
}

TEST_F(LocalCollectionPeerSessionTest, ObserversAreToldOnceForACallThatChangedWhatItPublishesAndNotOtherwise)
{
    int told = 0;
    const int token = desktop.peer->addObserver([&] { ++told; });
    // Resets the counter, makes the call and settles before reading it, so notifications delivered
    // later are counted too. The result belongs to this one call and is not a running total.
    const auto toldFor = [&](const std::function<void()>& call) {
        told = 0;
        call();
        settle();
        return told;
    };
    const auto refusedSync = [&] { desktop.peer->syncNow(); };
    const auto clearError = [&] { desktop.peer->clearLastError(); };

    // Nothing is connected here, so syncNow fails with notConnected. The first refusal sets the
    // error and notifies once; the second sets the same error again, which changes nothing and
    // stays silent. Clearing behaves alike: 1 for the call that removes the error, 0 when there is
    // none left.
    EXPECT_EQ(toldFor(refusedSync), 1);
    EXPECT_EQ(toldFor(refusedSync), 0);
    EXPECT_EQ(toldFor(clearError), 1);
    EXPECT_EQ(toldFor(clearError), 0);
    desktop.peer->removeObserver(token);
    // The error below shows that this call did change the published state again; the count of 0
    // therefore comes from the removed observer and not from an unchanged session.
    EXPECT_EQ(toldFor(refusedSync), 0);
    EXPECT_EQ(desktop.peer->lastError(), LocalCollectionSyncError(ErrorKind::notConnected));
}

TEST_F(LocalCollectionPeerSessionTest, APurgeIsolationRefusesTheSyncOnBothSides)
{
    trustEachOther();
    connect();
    SettingsStore(desktop.db()).setMetadata("personal_data_purge_isolation", "1");

    desktop.peer->syncNow();
    // Unlike missing trust, the isolation is found after syncNow has returned: the session first
    // shows preparing and fails once the queued work has run.
    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::preparing);
    settle();
    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::failed);
    EXPECT_EQ(desktop.peer->lastError(), LocalCollectionSyncError(ErrorKind::personalDataPurgeIsolated));

    phone.peer->syncNow();
    settle();
    // This list covers the whole test, so its single entry also shows that the desktop's own
    // refused start sent the phone no error; the one code answers the phone's request. Neither
    // attempt counts as a started session.
    EXPECT_EQ(codesOf(desktop.transport->sentOf(Kind::collectionError)),
              std::vector<std::string>{"personalDataPurgeIsolated"});
    EXPECT_EQ(desktop.peer->sessionStartCount(), 0);
}

// The phone as a test script: it asks the desktop for a sync, then sends whatever batch the case makes.
struct HostilePair : SyncPair {
    // Only the desktop gets data, and its collection is recorded once the link is up. That
    // snapshot is what a refused sync must leave untouched.
    HostilePair()
    {
        fillDesktopCollection(desktop.db(), desktop.root());
        trustEachOther();
        connect();
        before = desktop.collection();
    }

    // Sends the request through the transport, going round the phone's own session, which
    // therefore starts no sync. Afterwards the desktop is the responder and open for a batch, the
    // state the senders below rely on. A failed ASSERT leaves this helper but not the test that
    // called it.
    void askForSync()
    {
        LocalCollectionChangesRequest request;
        request.transferID = UUID::random();
        phone.transport->sendCollection(LocalCollectionSyncEnvelope::syncRequest(request));
        settle();
        ASSERT_EQ(desktop.peer->sessionRole(), "responder");
        ASSERT_EQ(desktop.peer->sessionPhase(), Phase::transferring);
    }

    // Announces `bytes` as a record batch (with the begin payload the case may spoil) and delivers the file.
    void sendBatchFile(const std::string& bytes,
                       const std::function<void(LocalCollectionBatchBeginPayload&)>& spoil = nullptr)
    {
        // The file is staged with its true size and digest, and the announcement is filled from
        // that receipt. Without a spoil function the bytes therefore pass verification and a
        // refusal must come from their content; with one, the announcement is what is wrong. The
        // file is delivered in either case, so the desktop must also clear away a file whose
        // announcement it turned down.
        const auto id = UUID::random();
        const auto staged = LocalCollectionPayloadVerifier::stageJSON(bytes, id, phone.catalog.folder() / "out");
        LocalCollectionBatchBeginPayload begin{id, staged.receipt.byteCount, staged.receipt.checksum, 1, 1, "local"};
        if (spoil) {
            spoil(begin);
        }
        phone.transport->sendCollection(LocalCollectionSyncEnvelope::batchBeginMessage(begin));
        phone.transport->deliverFile(staged.url, id, LocalCollectionPayloadVerifier::stagedFileName(id));
        settle();
    }

    // A refusal has to meet four conditions together: the run has failed, the peer got exactly one
    // error with this code, the collection equals the snapshot, and no received file is left
    // behind.
    void expectRefused(const std::string& code)
    {
        EXPECT_EQ(desktop.peer->sessionPhase(), Phase::failed);
        EXPECT_EQ(codesOf(desktop.transport->sentOf(Kind::collectionError)), std::vector<std::string>{code});
        EXPECT_EQ(desktop.collection(), before);
        EXPECT_EQ(desktop.leftoverFiles(), std::vector<std::string>());
    }

    // Checksum and byte count are well formed and there are no records, which leaves the path as
    // the one thing to object to.
    static std::string batchWithImage(const std::string& relativePath)
    {
        LocalCollectionBatch batch{.deviceID = "phone", .syncToken = "phone|1|t"};
        batch.images.push_back({std::string(64, 'a'), relativePath, 4, "personalImage", "img-x", "collectionPhoto"});
        return encodeLocalCollectionBatch(batch);
    }

    std::map<std::string, std::vector<std::string>> before;
};

// Tests that go through a list create their own HostilePair per entry, since a run that has failed
// can't serve as the starting point for the next; the inherited pair is then left unused.
class HostilePeerTest : public ::testing::Test, public HostilePair {};

TEST_F(HostilePeerTest, HostileBatchFilesFailClearlyAndChangeNothing)
{
    // Balanced brackets 100,000 levels deep. A parser that recursed once per level without a bound
    // could exhaust the stack and end the process, whereas the session has to report this like
    // other malformed input.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const std::vector<std::pair<const char*, std::string>> files{
        {"not JSON", "this is no batch"},
        {"cut short", encodeLocalCollectionBatch({.deviceID = "phone"}).substr(0, 20)},
        {"unknown record type", R"({"collectionRevision":1,"deviceID":"p","images":[],"protocolVersion":1,)"
                                R"("records":[{"entityType":"spaceship","id":"x"}],"syncToken":"t"})"},
        {"member of the wrong type", R"({"collectionRevision":"one","deviceID":"p","images":[],)"
                                     R"("protocolVersion":1,"records":[],"syncToken":"t"})"},
        {"deep nesting", R"({"collectionRevision":1,"deviceID":"p","images":[],"protocolVersion":1,"records":)" + deep +
                             R"(,"syncToken":"t"})"},
        {"image leaving its folder", batchWithImage("../x")},
        {"absolute image path", batchWithImage("/etc/passwd")},
        {"image outside the personal folders", batchWithImage("Images/Scans/x")},
    };
    // sendBatchFile announces these bytes truthfully, so each file gets past the size and checksum
    // comparison and is turned down on decoding, with the same code whichever way it is malformed.
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        HostilePair run;
        run.askForSync();
        run.sendBatchFile(bytes);
        run.expectRefused("malformedMessage");
    }
}

TEST_F(HostilePeerTest, HostileAnnouncementsAreRefusedBeforeAnythingIsRead)
{
    // Each entry changes a single field of an otherwise truthful announcement. The sizes lie just
    // outside the allowed range on either side, at -1 and at one byte above the maximum.
    const std::vector<std::pair<const char*, std::function<void(LocalCollectionBatchBeginPayload&)>>> spoils{
        {"negative byte count", [](auto& begin) { begin.byteCount = -1; }},
        {"oversized byte count",
         [](auto& begin) { begin.byteCount = LocalCollectionSyncLimits::maximumBatchBytes + 1; }},
        {"checksum not 64 hex digits", [](auto& begin) { begin.checksum = "abc"; }},
    };
    for (const auto& [name, spoil] : spoils) {
        SCOPED_TRACE(name);
        HostilePair run;
        run.askForSync();
        run.sendBatchFile(encodeLocalCollectionBatch({.deviceID = "phone"}), spoil);
        run.expectRefused("malformedMessage");
    }
    // An image announcement carries a path of its own, apart from the paths listed in a batch, so
    // the same kinds of path have to be refused here as well.
    const std::vector<std::pair<const char*, std::string>> paths{
        {"leaving its folder", "../x"}, {"absolute", "/tmp/x"}, {"scans", "Images/Scans/x"}};
    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        HostilePair run;
        run.askForSync();
        run.phone.transport->sendCollection(
            LocalCollectionSyncEnvelope::imageBeginMessage({UUID::random(), std::string(64, 'a'), path, 4}));
        run.settle();
        run.expectRefused("malformedMessage");
        EXPECT_FALSE(fs::exists(run.desktop.root() / "x"));
    }
}

TEST_F(HostilePeerTest, ReplayedAndSecondBatchBeginsChangeNothing)
{
    askForSync();
    // Announces 10 bytes, but no file follows while the run is open, so the desktop keeps waiting.
    // The second announcement differs in transfer and checksum, which makes it a rival and not a
    // repeat.
    const LocalCollectionBatchBeginPayload begin{UUID::random(), 10, std::string(64, 'b'), 1, 1, "local"};
    phone.transport->sendCollection(LocalCollectionSyncEnvelope::batchBeginMessage(begin));
    settle();
    const LocalCollectionBatchBeginPayload second{UUID::random(), 10, std::string(64, 'c'), 1, 1, "local"};
    phone.transport->sendCollection(LocalCollectionSyncEnvelope::batchBeginMessage(second));
    settle();
    // The first stays the one a batch file is paired with.
    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::transferring);

    // The peer's cancel ends the run, which reports it.
    phone.transport->sendCollection(LocalCollectionSyncEnvelope::cancel());
    settle();
    ASSERT_EQ(desktop.peer->sessionPhase(), Phase::failed);
    EXPECT_EQ(desktop.peer->lastError(), LocalCollectionSyncError(ErrorKind::cancelled));
    // After the sync: a replayed begin and its file are refused, the file removed unread.
    phone.transport->sendCollection(LocalCollectionSyncEnvelope::batchBeginMessage(begin));
    // The stray file carries the transfer identifier and the file name that belong to the replayed
    // announcement. Having been announced earlier gives it no claim on a run that has ended.
    const auto stray = phone.catalog.folder() / "stray.json";
    AtomicFile::replace(stray, "{}");
    phone.transport->deliverFile(stray, begin.transferID,
                                 LocalCollectionPayloadVerifier::stagedFileName(begin.transferID));
    settle();
    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::failed);
    EXPECT_EQ(desktop.collection(), before);
    EXPECT_EQ(desktop.leftoverFiles(), std::vector<std::string>());
}

TEST_F(HostilePeerTest, AnImageFailingItsCheckStopsTheInstallAfterTheImagesBeforeIt)
{
    askForSync();
    LocalCollectionBatch batch{.deviceID = "phone", .syncToken = "phone|1|t"};
    for (int index = 0; index < 3; ++index) {
        const auto bytes = "photo " + std::to_string(index);
        const auto path = "Images/Collection/item-" + std::to_string(index) + "/front.jpg";
        // The batch entry and the photo's record have to agree on identifier, checksum and path;
        // the record below takes its values from this entry so that they can't drift apart.
        batch.images.push_back({Checksum::sha256(bytes), path, std::int64_t(bytes.size()), "personalImage",
                                "img-" + std::to_string(index), "collectionPhoto"});
        // Each file is named by its photo's record: one no record named would not be taken at all.
        PersonalSyncRecord photo;
        photo.recordType = SyncEntityType::personalImage;
        photo.recordName = batch.images.back().entityID;
        photo.originDeviceID = "phone";
        photo.updatedAt = "2026-01-01T00:00:00.000Z";
        photo.fields = {{"cardID", CatalogFixtureKeys::raichu}, {"kind", "collectionPhoto"}, {"relativePath", path}};
        // Set before the asset, which reads the value back out of this optional on the next line.
        photo.checksum = batch.images.back().checksum;
        photo.asset = PersonalSyncAsset{.checksum = *photo.checksum, .relativePath = path};
        batch.records.push_back(std::move(photo));
    }
    sendBatchFile(encodeLocalCollectionBatch(batch));
    // The batch itself was accepted, and the desktop now waits in this phase for the images it
    // listed. A failure from here on is about an image, not about the batch.
    ASSERT_EQ(desktop.peer->sessionPhase(), Phase::verifying);
    // The second arrives with other bytes than its checksum names.
    for (const auto& [index, bytes] : std::vector<std::pair<int, std::string>>{{0, "photo 0"}, {1, "tampered"}}) {
        const auto& image = batch.images[std::size_t(index)];
        // The announcement repeats the batch's checksum, path and size truthfully for both images.
        // For the second, just the file differs: "tampered" has 8 bytes where "photo 1" has 7. The
        // third image is never sent.
        const LocalCollectionImageBeginPayload begin{UUID::random(), image.checksum, image.relativePath,
                                                     image.byteCount};
        const auto file = phone.catalog.folder() / ("image-" + std::to_string(index));
        AtomicFile::replace(file, bytes);
        phone.transport->sendCollection(LocalCollectionSyncEnvelope::imageBeginMessage(begin));
        phone.transport->deliverFile(file, begin.transferID, "qvd-colimg-" + begin.transferID.uuidString() + ".bin");
        settle();
    }

    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::failed);
    EXPECT_EQ(desktop.peer->lastError(), LocalCollectionSyncError(ErrorKind::checksumMismatch));
    EXPECT_EQ(codesOf(desktop.transport->sentOf(Kind::collectionError)), std::vector<std::string>{"checksumMismatch"});
    // A failure part-way does not undo what was installed before it: photo 0 stays on disk and is
    // counted, while the failing image and the one after it leave no file at their paths.
    EXPECT_EQ(readFileContents(desktop.root() / batch.images[0].relativePath), std::optional<std::string>("photo 0"));
    EXPECT_EQ(desktop.peer->lastImagesTransferred(), 1);
    EXPECT_FALSE(fs::exists(desktop.root() / batch.images[1].relativePath));
    EXPECT_FALSE(fs::exists(desktop.root() / batch.images[2].relativePath));
    EXPECT_EQ(desktop.leftoverFiles(), std::vector<std::string>());
}

TEST_F(LocalCollectionPeerSessionTest, OnlyImagesWithinTheSizeLimitAreSent)
{
    addCopy(desktop.db(), "item-a", CatalogFixtureKeys::raichu, 1);
    addCopy(desktop.db(), "item-b", CatalogFixtureKeys::hoOh, 1);
    addCopy(desktop.db(), "item-c", CatalogFixtureKeys::pikachuBase, 1);
    // The three photos sit around the limits: exactly the maximum, which is still sent, one byte
    // more, and empty. The last two are left out.
    const auto limit = static_cast<std::size_t>(LocalCollectionSyncLimits::maximumImageBytes);
    addPhoto(desktop.db(), desktop.root(), "item-a", CatalogFixtureKeys::raichu, std::string(limit, 'a'));
    addPhoto(desktop.db(), desktop.root(), "item-b", CatalogFixtureKeys::hoOh, std::string(limit + 1, 'b'));
    addPhoto(desktop.db(), desktop.root(), "item-c", CatalogFixtureKeys::pikachuBase, "");
    trustEachOther();
    connect();

    phone.peer->syncNow();
    settle();

    // A photo that can't be sent does not fail the sync; the run completes and the file is simply
    // absent on the other side.
    EXPECT_EQ(phone.peer->sessionPhase(), Phase::completed);
    EXPECT_EQ(fs::file_size(phone.root() / "Images/Collection/item-a/front.jpg"), limit);
    EXPECT_FALSE(fs::exists(phone.root() / "Images/Collection/item-b/front.jpg"));
    EXPECT_FALSE(fs::exists(phone.root() / "Images/Collection/item-c/front.jpg"));
}

TEST_F(LocalCollectionPeerSessionTest, APhotoDeletedOnThePhoneGoesFromTheDesktopWithItsFile)
{
    fillDesktopCollection(desktop.db(), desktop.root());
    fillPhoneCollection(phone.db(), phone.root());
    trustEachOther();
    connect();
    desktop.peer->syncNow();
    settle();
    const auto file = desktop.root() / "Images/Collection/item-phone/front.jpg";
    // Makes sure the first sync did bring the file, as its absence at the end would otherwise
    // prove nothing.
    ASSERT_TRUE(fs::exists(file));

    // The phone deletes the photo: its row goes, a bare tombstone stays to tell the desktop.
    PersonalSyncRecord tombstone;
    // Names the photo and its deletion but holds no fields and no asset. The version and the
    // deletion time are what the desktop gets in place of the photo.
    tombstone.recordType = SyncEntityType::personalImage;
    tombstone.recordName = "img-item-phone-front.jpg";
    tombstone.syncVersion = 2;
    tombstone.deleted = true;
    tombstone.deletedAt = ISO8601::nowString();
    tombstone.updatedAt = *tombstone.deletedAt;
    tombstone.originDeviceID = "phone";
    SyncOutboxStore(phone.db()).upsertEntityMetadata(tombstone, true);
    // The copy's reference to the photo is cleared before the photo's row is deleted, so the copy
    // itself stays and points at nothing.
    phone.db().execute("UPDATE collection_items SET user_photo_image_id = NULL WHERE id = 'item-phone'; DELETE FROM "
                       "card_images WHERE id = 'img-item-phone-front.jpg';");
    fs::remove(phone.root() / "Images/Collection/item-phone/front.jpg");
    desktop.peer->syncNow();
    settle();

    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::completed);
    // Both halves of the deletion are checked, the row and the file: removing one alone would
    // leave either an orphaned file or a row without its image.
    EXPECT_EQ(desktop.db().scalarInt("SELECT COUNT(*) FROM card_images WHERE id = 'img-item-phone-front.jpg';"), 0);
    EXPECT_FALSE(fs::exists(file));
    // The desktop's own photo stays.
    EXPECT_TRUE(fs::exists(desktop.root() / "Images/Collection/item-desk/front.jpg"));
}

TEST_F(LocalCollectionPeerSessionTest, AResponderClosingRightAfterItsCompletionLeavesTheSyncDone)
{
    fillDesktopCollection(desktop.db(), desktop.root());
    fillPhoneCollection(phone.db(), phone.root());
    trustEachOther();
    connect();
    // The link goes the moment the phone's completion is on its way, before the desktop has answered it.
    phone.transport->afterSend = [&](const LocalCollectionSyncEnvelope& envelope) {
        // The desktop started this sync, so the phone is the responder and its completion is the
        // message the desktop still waits for. The disconnect goes into the desktop's event stream
        // only.
        if (envelope.kind == Kind::collectionComplete) {
            desktop.transport->stream.yield(Events::Disconnected{{phone.fingerprint}});
        }
    };

    desktop.peer->syncNow();
    settle();

    // Both sides must end as completed, in the session and in the stored state: a disconnect
    // following the completion must not turn a finished sync into an interrupted one.
    for (auto* side : {&desktop, &phone}) {
        EXPECT_EQ(side->peer->sessionPhase(), Phase::completed) << side->name;
        EXPECT_EQ(side->peer->lastError(), std::nullopt) << side->name;
        EXPECT_EQ(side->state().currentSyncState, LocalCollectionSyncRuntimeState::completed) << side->name;
        EXPECT_TRUE(side->state().lastSuccessfulSync) << side->name;
    }
}

// The phone's batch has arrived whole when the link goes: the desktop stops before applying it, and the reason it
// shows is the interruption, not what the stopped apply ran into after its file was cleared away.
TEST_F(LocalCollectionPeerSessionTest, ALinkGoneRightAfterThePhonesBatchArrivedShowsTheInterruption)
{
    fillDesktopCollection(desktop.db(), desktop.root());
    fillPhoneCollection(phone.db(), phone.root());
    trustEachOther();
    connect();
    const auto before = desktop.collection();
    // The desktop's work on the batch waits until the link has gone.
    std::vector<std::function<void()>> held;
    phone.transport->afterFileDelivered = [&](bool batch) {
        if (batch) {
            // The replacement is made once the batch file has been delivered, so the steps before
            // it ran normally and what is held back begins with the work on that batch.
            desktop.background = [&](std::function<void()> job) { held.push_back(std::move(job)); };
            desktop.transport->stream.yield(Events::Disconnected{{phone.fingerprint}});
        }
    };

    phone.peer->syncNow();
    settle();
    // Without a held job there would be no late work, and the checks below would pass without
    // having tested it.
    ASSERT_FALSE(held.empty());
    // Put back before the held jobs run. A job may hand on further work, and that must run at
    // once: appending to held during the loop could invalidate the iteration.
    desktop.background = [](std::function<void()> job) { job(); };
    for (auto& job : held) {
        job();
    }
    settle();

    // The late jobs find their run already ended. They may neither replace the error shown, nor
    // apply the batch, nor leave files behind.
    EXPECT_EQ(desktop.peer->lastError(), LocalCollectionSyncError(ErrorKind::transferInterrupted));
    EXPECT_EQ(desktop.collection(), before);
    EXPECT_EQ(desktop.leftoverFiles(), std::vector<std::string>());
}

TEST_F(LocalCollectionPeerSessionTest, ImagesAskedForThatWereNotListedOrAlreadyPushedAreAnsweredWithNothing)
{
    fillDesktopCollection(desktop.db(), desktop.root());
    fillPhoneCollection(phone.db(), phone.root());
    trustEachOther();
    connect();
    // Once the desktop's batch is out, the phone asks for an image it never listed, then for the pushed one again.
    const auto pushed = Checksum::sha256(std::string("desk photo bytes"));
    bool asked = false;
    // The end of the desktop's batch is the moment chosen for the extra requests. The flag keeps
    // them to a single round and, checked at the end, proves that the hook ran at all.
    desktop.transport->afterSend = [&](const LocalCollectionSyncEnvelope& envelope) {
        if (envelope.kind != Kind::collectionBatchEnd || asked) {
            return;
        }
        asked = true;
        for (const auto& hashes : {std::string(64, '0'), pushed}) {
            // The requests are built by the same function that splits long lists into messages;
            // with one hash in the list there is little to split, but the format is the regular
            // one.
            for (const auto& message : LocalCollectionSyncLimits::imagesNeededMessages({hashes})) {
                phone.transport->sendCollection(message);
            }
        }
    };

    desktop.peer->syncNow();
    settle();

    ASSERT_TRUE(asked);
    for (auto* side : {&desktop, &phone}) {
        EXPECT_EQ(side->peer->sessionPhase(), Phase::completed) << side->name;
        EXPECT_EQ(side->peer->lastError(), std::nullopt) << side->name;
    }
    const auto images = desktop.transport->sentOf(Kind::collectionImageBegin);
    // One image went out although it was asked for again after the push: a request doesn't cause a
    // second transfer, and neither request disturbs the run.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].imageBegin->checksum, pushed);
    EXPECT_EQ(phone.collection(), desktop.collection());
}

// A copy edited and a photo added on the desktop while its batch's images are checked travel together or not at
// all: a batch never carries a revision older than its records, nor a photo's record without the photo.
TEST_F(LocalCollectionPeerSessionTest, WhatIsWrittenWhileABatchsImagesAreCheckedTravelsWholeOrWaits)
{
    fillDesktopCollection(desktop.db(), desktop.root());
    trustEachOther();
    connect();
    const auto revisionOf = [](Device& side) { return PhoneSyncStateStore(side.db()).localCollectionRevision(); };
    const auto before = revisionOf(desktop);
    bool written = false;
    // Replaces the desktop's image check so that the writes fall between listing the images and
    // finishing the batch. It then calls the real check, so the batch is built from genuine
    // results. The flag limits the writes to the first call; later batches pass straight through.
    desktop.checkImages = [&](const auto& listed, const auto& root) {
        if (!written) {
            written = true;
            CollectionStore(desktop.db())
                .incrementCollectionQuantities({{CollectionItemID("item-desk"), 2}}, CollectionActivitySource::manual,
                                               true);
            addCopy(desktop.db(), "item-late", CatalogFixtureKeys::hoOh, 1);
            addPhoto(desktop.db(), desktop.root(), "item-late", CatalogFixtureKeys::hoOh, "late photo bytes");
        }
        return LocalCollectionBatchSender::verifiedImages(listed, root);
    };

    desktop.peer->syncNow();
    settle();

    ASSERT_TRUE(written);
    // The writes must have raised the revision, or the comparison below couldn't tell a batch with
    // them from one without.
    ASSERT_GT(revisionOf(desktop), before);
    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::completed);
    const auto begins = desktop.transport->sentOf(Kind::collectionBatchBegin);
    ASSERT_EQ(begins.size(), 1u);
    // Either outcome is allowed, so the phone is asked which one occurred. The 5 looked for
    // includes the 2 added in the hook. The other values must follow: with the edit come the newer
    // revision, the late photo's row and its file; without it, the older revision and neither of
    // the two.
    const bool edited =
        phone.db().scalarInt("SELECT COUNT(*) FROM collection_items WHERE id = 'item-desk' AND quantity = 5;") == 1;
    const bool photoListed =
        phone.db().scalarInt("SELECT COUNT(*) FROM card_images WHERE id = 'img-item-late-front.jpg';") == 1;
    const bool photoArrived = fs::exists(phone.root() / "Images/Collection/item-late/front.jpg");
    EXPECT_EQ(begins[0].batchBegin->collectionRevision, edited ? revisionOf(desktop) : before);
    EXPECT_EQ(photoListed, edited);
    EXPECT_EQ(photoArrived, photoListed);

    // What waited comes with the next sync.
    desktop.peer->syncNow();
    settle();
    EXPECT_EQ(desktop.peer->sessionPhase(), Phase::completed);
    EXPECT_EQ(phone.collection(), desktop.collection());
    EXPECT_EQ(readFileContents(phone.root() / "Images/Collection/item-late/front.jpg"),
              std::optional<std::string>("late photo bytes"));
}

TEST_F(LocalCollectionPeerSessionTest, AThousandPhotosCrossInMessagesThatEachFitOneFrame)
{
    // More photos than a single message could list the checksums of.
    constexpr int photos = 1'000;
    // The texts "photo 0" to "photo 999" all differ, giving 1,000 distinct checksums. Equal photos
    // would share one and distort the counts below.
    std::set<std::string> checksums;
    for (int index = 0; index < photos; ++index) {
        const auto item = "item-" + std::to_string(index);
        addCopy(desktop.db(), item, CatalogFixtureKeys::raichu, 1);
        checksums.insert(
            addPhoto(desktop.db(), desktop.root(), item, CatalogFixtureKeys::raichu, "photo " + std::to_string(index)));
    }
    trustEachOther();
    connect();

    // The first sync brings every photo to the phone, which asks in several requests for those whose pushed copy has
    // not arrived by the time its apply ends.
    desktop.peer->syncNow();
    settle();
    for (auto* side : {&desktop, &phone}) {
        EXPECT_EQ(side->peer->sessionPhase(), Phase::completed) << side->name;
        EXPECT_EQ(side->peer->lastError(), std::nullopt) << side->name;
    }
    EXPECT_EQ(phone.collection(), desktop.collection());
    EXPECT_EQ(readFileContents(phone.root() / "Images/Collection/item-999/front.jpg"),
              std::optional<std::string>("photo 999"));
    // Counts installed photos, so a photo that was both pushed and asked for still counts once.
    EXPECT_EQ(phone.peer->lastImagesTransferred(), photos);
    const auto requests = phone.transport->sentOf(Kind::collectionImagesNeeded);
    EXPECT_GT(requests.size(), 1u);
    std::set<std::string> requested;
    for (const auto& request : requests) {
        requested.insert(request.imagesNeeded->hashes.begin(), request.imagesNeeded->hashes.end());
    }
    // The requests together name more than 500 of the 1,000 photos. That makes the count of image
    // transfers below meaningful, as many photos were asked for and still not sent twice.
    EXPECT_GT(requested.size(), std::size_t(photos / 2));
    // std::includes needs both ranges sorted, which std::set provides. It shows that the phone
    // asked for nothing the desktop does not have.
    EXPECT_TRUE(std::includes(checksums.begin(), checksums.end(), requested.begin(), requested.end()));
    // Each photo went once, with the batch: one asked for while it was on its way is not sent again.
    EXPECT_EQ(desktop.transport->sentOf(Kind::collectionImageBegin).size(), std::size_t(photos));

    // Now both hold every photo and list more than fit: the lists are cut, the sync still succeeds and neither side
    // installs anything again.
    desktop.peer->syncNow();
    settle();
    for (auto* side : {&desktop, &phone}) {
        EXPECT_EQ(side->peer->sessionPhase(), Phase::completed) << side->name;
        // The counter describes the latest sync and not a total: the phone's goes from 1,000 back
        // to 0.
        EXPECT_EQ(side->peer->lastImagesTransferred(), 0) << side->name;
    }
    const auto syncRequests = desktop.transport->sentOf(Kind::collectionSyncRequest);
    ASSERT_FALSE(syncRequests.empty());
    // The last request belongs to the second sync. Its list is neither empty nor complete, so a
    // peer can't conclude from a missing hash that the other side lacks the photo.
    const auto& known = syncRequests.back().changesRequest->knownImageHashes;
    EXPECT_FALSE(known.empty());
    EXPECT_LT(known.size(), std::size_t(photos));
    const auto manifests = phone.transport->sentOf(Kind::collectionManifestResponse);
    ASSERT_FALSE(manifests.empty());
    // The phone sent manifests earlier too, when it held no photos yet; the last one is the
    // manifest that has to be cut.
    const auto& offered = manifests.back().manifest->personalImageHashes;
    EXPECT_FALSE(offered.empty());
    EXPECT_LT(offered.size(), std::size_t(photos));
    EXPECT_EQ(phone.collection(), desktop.collection());
}

TEST(LocalCollectionImageVerificationTest, ALongListKeepsItsOrderAndDropsMissingOversizedAndRepeatedFiles)
{
    // Long enough to be hashed on several threads: every kind of file lands in each thread's share.
    const TemporaryDirectory root;
    const auto limit = LocalCollectionSyncLimits::maximumImageBytes;
    std::vector<LocalCollectionImageDescriptor> listed;
    std::vector<std::pair<std::string, std::int64_t>> expected;
    std::set<std::string> seen;
    for (int index = 0; index < 300; ++index) {
        LocalCollectionImageDescriptor descriptor;
        // The checksum given here is no real digest and the size is left unset, so matching
        // results have to come from the files on disk and not from the list.
        descriptor.relativePath = "Images/Collection/item-" + std::to_string(index) + "/front.jpg";
        descriptor.checksum = "listed-" + std::to_string(index);
        // Multiples of 7 share the content "photo 0". Index 0 gets no file because of the next
        // test, so index 7 is the first to hold it and is kept, while 14, 21 and so on are
        // repeats.
        std::optional<std::string> bytes = "photo " + std::to_string(index % 7 == 0 ? 0 : index);
        // The order of the tests settles overlaps: 143 is a multiple of both 11 and 13 and counts
        // as missing, not empty. Index 150 is a multiple of neither and so reaches the oversized
        // branch.
        if (index % 11 == 0) {
            bytes.reset();
        } else if (index % 13 == 0) {
            bytes = "";
        } else if (index == 150) {
            bytes = std::string(std::size_t(limit + 1), 'x');
        }
        if (bytes) {
            writeFile(root / descriptor.relativePath, *bytes);
            const auto checksum = Checksum::sha256(*bytes);
            // The insertion comes last in the condition, so contents already ruled out by size
            // never enter the set. The expected list begins with 1 to 10, then 12, then 15: 11 is
            // missing, 13 is empty and 14 repeats 7.
            if (!bytes->empty() && std::int64_t(bytes->size()) <= limit && seen.insert(checksum).second) {
                expected.emplace_back(checksum, std::int64_t(bytes->size()));
            }
        }
        // Listed whether or not a file was written, which is how the missing ones come before the
        // check.
        listed.push_back(descriptor);
    }

    const auto verified = LocalCollectionBatchSender::verifiedImages(listed, root.path());

    std::vector<std::pair<std::string, std::int64_t>> kept;
    for (const auto& image : verified) {
        kept.emplace_back(image.checksum, image.byteCount);
    }
    // Compares vectors, so the order of the list has to survive the work being shared between
    // threads, and of equal files the first one listed has to be the one kept.
    EXPECT_EQ(kept, expected);
}

} // namespace
} // namespace tessavane::testing
