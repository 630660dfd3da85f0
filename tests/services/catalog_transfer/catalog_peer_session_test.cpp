/*
 * Runs a desktop and a phone in one process, each with its own database, link session and catalog
 * services, joined by loopback transports that point at each other. Both share one task queue and
 * manual timers, so nothing moves until a test drains the queue or advances a timer. A push
 * travels as an offer, the phone's acceptance, a resource or chunk frames, the import, and a
 * status report back. A second fixture writes the phone's messages by hand to see how the desktop
 * receives intact, damaged and badly announced transfers. The checks read the databases, the
 * folders and the messages recorded by the transports.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/checksum/checksum.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/json/json_coding.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "loopback_catalog_transport.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/personal_data/personal_data_integrity_snapshot.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;
namespace Events = PeerLinkTransportEvents;

// One device: its catalog database, link session, services and catalog peer session.
struct LoopbackDevice {
    LoopbackDevice(PeerLinkRole role, std::string name, SerialTaskQueue& executor, ManualTimerSource& linkTimers,
                   ManualTimerSource& timers)
        : defaults(catalog.folder() / "defaults.json")
    {
        // The raw pointer is taken before ownership moves into the session. It lets tests inspect
        // and steer the transport, and is not to be deleted through this member.
        auto owned = std::make_unique<LoopbackCatalogTransport>(executor, catalog.folder() / "tmp");
        transport = owned.get();
        session = std::make_unique<PeerLinkSession>(role, std::move(owned), name, nullptr,
                                                    std::make_unique<PeerLinkTrustedPeersStore>(defaults),
                                                    PeerLinkSession::Environment{executor, linkTimers, nullptr});
        // The callbacks capture this, so a device must stay where it was built. Sharing is read at
        // the time of each call, which lets a test switch it off later. Jobs run inline on the
        // caller instead of on a worker, so draining the queue also completes the work they hold.
        peer = std::make_shared<CatalogPeerSession>(
            *session, snapshots, importer, catalog.database(), catalog.folder(), [this] { return sharing; },
            [this](const CatalogManifest& manifest) { imported.push_back(manifest); },
            CatalogPeerSession::Environment{executor, timers, [](std::function<void()> job) { job(); },
                                            catalog.folder() / "tmp"});
        // The handler is attached before the session starts, so the catalog peer is in place for
        // whatever the started link delivers.
        session->setCatalogHandler(peer);
        session->start(false);
    }

    PersonalDataIntegritySnapshot personalCounts()
    {
        return CatalogSnapshotStore(catalog.database()).capturePersonalDataIntegritySnapshot();
    }

    // Declaration order matters here. The preferences file lies in the catalog's folder, and the
    // session and the peer refer to members above them; those are therefore built first and
    // destroyed after their users.
    CatalogFixture catalog;
    PreferenceStore defaults;
    ManualTimerSource snapshotTimers;
    CatalogSnapshotService snapshots{snapshotTimers, [](std::function<void()> job) { job(); }};
    NotificationCenter notifications;
    CatalogImportService importer{{.applicationVersion = "1.0.0"}, notifications};
    LoopbackCatalogTransport* transport = nullptr;
    std::unique_ptr<PeerLinkSession> session;
    std::shared_ptr<CatalogPeerSession> peer;
    bool sharing = true;
    // Gains a manifest each time the import callback runs, so its size serves as the number of
    // installs.
    std::vector<CatalogManifest> imported;
};

// An older version and an older change of one card: a catalog the desktop's is newer than.
constexpr const char* phoneFallsBehind =
    "UPDATE cards SET updated_at = '2001-01-01T00:00:00.000Z' WHERE id = 'card.tcgdex.base1-4'; "
    "INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('catalog_version', 'v2024.01.01.0000');";

// Sets up a phone whose catalog is out of date but which owns an item for a card the desktop does
// not have. An import that simply swapped in the desktop's data would lose that item or leave it
// pointing at nothing, which is what the shared checks look for.
class CatalogPeerSessionTest : public ::testing::Test {
protected:
    CatalogPeerSessionTest()
    {
        // Each transport needs its counterpart before connect, since the messages that follow the
        // connection are delivered through this pointer.
        desktop.transport->other = phone.transport;
        phone.transport->other = desktop.transport;
        // The phone's catalog is older than the desktop's, and it holds a copy of a card the desktop lacks.
        auto& phoneDatabase = phone.catalog.database();
        addBaseSetCharmanderLine(phoneDatabase);
        phoneDatabase.execute("INSERT INTO collection_items (id, card_id, quantity, is_for_trade, created_at, "
                              "updated_at) VALUES ('item-charmander', 'card.tcgdex.base1-46', 2, 0, "
                              "'2024-04-01T00:00:00.000Z', '2024-04-01T00:00:00.000Z');");
        SettingsStore(phoneDatabase).setMetadata("catalog_version", "v2024.01.01.0000");
        // Kept so that the test can tell later whether the phone still has its own identity after
        // taking over another device's catalog.
        phoneDeviceID = SyncOutboxStore(phoneDatabase).ensureInstallationIdentity();
        desktop.catalog.database().execute(
            "UPDATE cards SET updated_at = '2030-01-01T00:00:00.000Z' WHERE id = 'card.tcgdex.base1-4';");
        // The baseline is taken after the rows above are inserted and before the devices connect,
        // so any later difference comes from the transfer.
        phoneBefore = phone.personalCounts();
        connect();
    }

    // Each side is told about the other one: the desktop's stream announces the phone, and the
    // phone's stream the desktop. Both events are queued before the queue is drained.
    void connect()
    {
        desktop.transport->stream.yield(Events::Connected{{{std::string(64, 'p')}, "Phone"}});
        phone.transport->stream.yield(Events::Connected{{{std::string(64, 'd')}, "Desk"}});
        settle();
    }

    // Drains the queued tasks but leaves the manual timers alone, so a wait started by a session
    // stays pending until a test advances its timer.
    void settle() { executor.runPending(); }

    // Sends the acceptance straight through the phone's transport rather than by a call on its
    // peer. The desktop must already have an offer open, so tests push and settle first.
    void approveOnThePhone()
    {
        CatalogSyncEnvelope accept;
        accept.kind = CatalogSyncMessageKind::catalogSnapshotAccept;
        accept.sentAt = std::chrono::system_clock::now();
        phone.transport->sendCatalog(accept);
        settle();
    }

    // The common end state of a successful transfer, whichever way the bytes travelled. It
    // compares with the desktop's cached snapshot, so the desktop must have pushed one.
    void expectPhoneInstalledTheDesktopCatalog()
    {
        EXPECT_EQ(phone.peer->transferProgress().stage, "complete");
        EXPECT_EQ(phone.peer->lastError(), std::nullopt);
        // A failed ASSERT returns from this helper only; the calling test goes on with its own
        // checks.
        ASSERT_EQ(phone.imported.size(), 1u);
        EXPECT_EQ(SettingsStore(phone.catalog.database()).metadata("catalog_content_fingerprint"),
                  desktop.snapshots.cachedSnapshot()->manifest.contentFingerprint);
        // The counts, the quantity of 2 and the device id belong to the phone. Together they show
        // that the import took the desktop's catalog and kept the local data.
        EXPECT_EQ(phone.personalCounts(), phoneBefore);
        EXPECT_EQ(phone.catalog.database().scalarInt("SELECT quantity FROM collection_items WHERE id = "
                                                     "'item-charmander';"),
                  2);
        EXPECT_EQ(SettingsStore(phone.catalog.database()).metadata("device_id"), phoneDeviceID);
        // Neither the received file nor its marker may stay behind once the install is done.
        EXPECT_FALSE(fs::exists(phone.catalog.folder() / CatalogFileNames::incoming));
        EXPECT_FALSE(fs::exists(phone.catalog.folder() / CatalogFileNames::incomingMarker));
        EXPECT_EQ(desktop.peer->transferProgress().stage, "complete");
        EXPECT_FALSE(desktop.peer->isSending());
    }

    // The queue and both timer sources come before the devices, which are handed references to
    // them while being constructed and must be destroyed first.
    SerialTaskQueue executor;
    ManualTimerSource linkTimers;
    // The catalog sessions' own waits, driven apart from the link's.
    ManualTimerSource timers;
    LoopbackDevice desktop{PeerLinkRole::desktop, "Desk", executor, linkTimers, timers};
    LoopbackDevice phone{PeerLinkRole::phone, "Phone", executor, linkTimers, timers};
    std::string phoneDeviceID;
    PersonalDataIntegritySnapshot phoneBefore;
};

TEST_F(CatalogPeerSessionTest, ThePhoneApprovesAndInstallsTheCatalogAsOneResource)
{
    desktop.peer->pushSnapshot();
    settle();
    ASSERT_TRUE(phone.peer->pendingIncomingOffer().has_value());
    EXPECT_EQ(phone.peer->transferProgress().stage, "waiting");
    EXPECT_TRUE(desktop.peer->isSending());

    approveOnThePhone();
    expectPhoneInstalledTheDesktopCatalog();
    // One file and no chunk frames: the resource path carried the whole snapshot without touching
    // the fallback.
    EXPECT_EQ(desktop.transport->filesSent, 1);
    EXPECT_EQ(desktop.transport->chunksSent, 0);
    EXPECT_EQ(desktop.peer->lastTransport(), CatalogSnapshotTransport::resource);
    // The phone reports its new catalog back.
    ASSERT_TRUE(desktop.peer->remoteStatus().has_value());
    EXPECT_EQ(desktop.peer->remoteStatus()->contentFingerprint,
              desktop.snapshots.cachedSnapshot()->manifest.contentFingerprint);
}

TEST_F(CatalogPeerSessionTest, AFailedResourceFallsBackToChunkFrames)
{
    desktop.transport->failResources = true;
    desktop.peer->pushSnapshot();
    settle();
    approveOnThePhone();
    expectPhoneInstalledTheDesktopCatalog();
    EXPECT_EQ(desktop.peer->lastTransport(), CatalogSnapshotTransport::chunks);
    // The fallback announces the snapshot a second time under the same transfer ID. The phone
    // approved only once, so that approval has to cover both announcements.
    const auto begins = desktop.transport->sentOf(CatalogSyncMessageKind::catalogSnapshotBegin);
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(begins[0].snapshotBegin->transport, "resource");
    EXPECT_EQ(begins[1].snapshotBegin->transport, "chunks");
    EXPECT_EQ(begins[0].snapshotBegin->transferID, begins[1].snapshotBegin->transferID);
    EXPECT_EQ(desktop.transport->chunksSent, begins[1].snapshotBegin->chunkCount);
    // The fixture's snapshot spans several frames, so at least one progress message went out.
    EXPECT_GE(desktop.transport->chunksSent, 4);
    // One progress message goes out for every four full frames, and the integer division drops the
    // rest: 10 frames would give 2 messages.
    EXPECT_EQ(static_cast<int>(desktop.transport->sentOf(CatalogSyncMessageKind::catalogSyncProgress).size()),
              desktop.transport->chunksSent / 4);
}

TEST_F(CatalogPeerSessionTest, AFullLinkQueueDelaysChunkFramesInsteadOfFailingTheTransfer)
{
    desktop.transport->failResources = true;
    // Arms a single full queue. The counter has to be back at 0 at the end, which proves that the
    // transfer really met it.
    desktop.transport->fullQueues = 1;
    desktop.peer->pushSnapshot();
    settle();
    approveOnThePhone();
    // The third frame found the queue full and waits; nothing failed meanwhile.
    EXPECT_TRUE(desktop.peer->isSending());
    EXPECT_EQ(desktop.peer->lastError(), std::nullopt);
    // Only the catalog sessions' timer moves, so the retry comes from their own pause and no link
    // timeout can interfere.
    timers.advance(CatalogPeerSession::queueFullPause);
    settle();
    expectPhoneInstalledTheDesktopCatalog();
    EXPECT_EQ(desktop.transport->fullQueues, 0);
    // Each frame went once, in order, none lost to a full queue.
    const auto begins = desktop.transport->sentOf(CatalogSyncMessageKind::catalogSnapshotBegin);
    ASSERT_FALSE(begins.empty());
    // The last announcement is the one to compare with, because the first offered the resource
    // that failed.
    EXPECT_EQ(desktop.transport->chunksSent, begins.back().snapshotBegin->chunkCount);
}

TEST_F(CatalogPeerSessionTest, RefusalsReachThePeerWithTheirReasons)
{
    // Sharing off: the manifest request is refused.
    desktop.sharing = false;
    phone.transport->sendCatalog(CatalogSyncEnvelopes::manifestRequest());
    settle();
    auto errors = desktop.transport->sentOf(CatalogSyncMessageKind::catalogSyncError);
    ASSERT_FALSE(errors.empty());
    // The payload holds the error code first and the detailed reason second, and both must reach
    // the phone.
    EXPECT_EQ(errors.back().error, (CatalogSyncErrorPayload{"not-connected", "sharing-disabled"}));
    desktop.sharing = true;

    // A second request while a serve runs.
    CatalogSyncEnvelope request;
    request.kind = CatalogSyncMessageKind::catalogSnapshotRequest;
    request.sentAt = std::chrono::system_clock::now();
    // Nobody approves this offer, so the desktop stays busy with it. The request that follows is
    // turned down, yet the open offer lives on until its timeout below.
    desktop.peer->pushSnapshot();
    settle();
    ASSERT_TRUE(desktop.peer->isSending());
    phone.transport->sendCatalog(request);
    settle();
    // The list is fetched again and its newest entry checked, so the earlier sharing refusal
    // cannot satisfy this expectation.
    errors = desktop.transport->sentOf(CatalogSyncMessageKind::catalogSyncError);
    EXPECT_EQ(errors.back().error, (CatalogSyncErrorPayload{"duplicateTransfer", "in-flight"}));

    // No answer for 180 s ends the wait of that offer.
    timers.advance(CatalogPeerSession::approvalTimeout);
    settle();
    EXPECT_FALSE(desktop.peer->isSending());
    // An unanswered offer ends with the same error kind as a rejected one, and the stage goes back
    // to idle.
    EXPECT_EQ(desktop.peer->lastError(), CatalogSyncError(CatalogSyncError::Kind::catalogRejected));
    EXPECT_EQ(desktop.peer->transferProgress().stage, "idle");
}

TEST_F(CatalogPeerSessionTest, TheSameCatalogIsNotInstalledAgain)
{
    desktop.peer->pushSnapshot();
    settle();
    approveOnThePhone();
    ASSERT_EQ(phone.imported.size(), 1u);

    // The second push is offered and approved like the first. The phone then reports
    // catalogUnchanged, makes no second import callback and removes what it received.
    desktop.peer->pushSnapshot();
    settle();
    approveOnThePhone();
    EXPECT_EQ(phone.imported.size(), 1u);
    EXPECT_EQ(phone.peer->lastError(), CatalogSyncError::catalogUnchanged());
    EXPECT_FALSE(fs::exists(phone.catalog.folder() / CatalogFileNames::incoming));
}

TEST_F(CatalogPeerSessionTest, ACatalogWriteAfterAnUnchangedArrivalIsSeenByTheNextOne)
{
    desktop.peer->pushSnapshot();
    settle();
    approveOnThePhone();
    ASSERT_EQ(phone.imported.size(), 1u);
    // The phone's catalog falls behind again, written on its own connection or on another one.
    const std::function<void(SQLiteDatabase&)> writers[] = {
        [](SQLiteDatabase& live) { live.execute(phoneFallsBehind); },
        [](SQLiteDatabase& live) {
            SQLiteDatabase other(live.filePath());
            other.open();
            other.execute(phoneFallsBehind);
            other.close();
        },
    };
    for (const auto& write : writers) {
        // Counted afresh in each round because installs add up: the first round goes from 1 to 2
        // and the second from 2 to 3. Each round starts with an unchanged arrival, so that result
        // is already known to the phone when the write happens.
        const auto installs = phone.imported.size();
        desktop.peer->pushSnapshot();
        settle();
        approveOnThePhone();
        ASSERT_EQ(phone.peer->lastError(), CatalogSyncError::catalogUnchanged());

        write(phone.catalog.database());
        desktop.peer->pushSnapshot();
        settle();
        approveOnThePhone();
        EXPECT_EQ(phone.peer->lastError(), std::nullopt);
        EXPECT_EQ(phone.imported.size(), installs + 1);
    }
}

// The phone side's messages, written by hand: the desktop receives whatever a peer begins.
class CatalogPeerSessionReceiveTest : public CatalogPeerSessionTest {
protected:
    // Seals a real snapshot of the phone's database and describes it truthfully in begin, except
    // for the catalog version. A test therefore starts from a sound transfer and spoils just the
    // part it is about.
    CatalogPeerSessionReceiveTest()
    {
        const auto sealed =
            phone.snapshots.prepareSnapshot(phone.catalog.database(), phone.catalog.folder() / "out", "tcgdex");
        // The file path must be set before begin is filled, because chunkCount reads the size of
        // that file.
        file = sealed.url;
        manifest = sealed.manifest;
        begin = {UUID::random(),
                 manifest.databaseSize,
                 manifest.checksum,
                 chunkCount(),
                 chunkSize,
                 manifest.catalogVersion,
                 manifest.schemaVersion,
                 manifest.contentFingerprint,
                 std::string("chunks")};
        // The desktop's catalog is newer than anything this phone sends.
        SettingsStore(desktop.catalog.database()).setMetadata("catalog_version", "v2026.06.01.0000");
        // Differs from the version in the manifest on purpose. Since end copies it from begin,
        // both messages still agree with each other.
        begin.catalogVersion = "v2020.01.01.0000";
        desktopBefore = desktop.personalCounts();
        desktopVersion = SettingsStore(desktop.catalog.database()).metadata("catalog_content_fingerprint");
    }

    // Small enough for the snapshot to span at least the three chunks that the damage cases ask
    // for.
    static constexpr std::int64_t chunkSize = 65'536;
    std::int64_t chunkCount() const
    {
        // Rounds up, so a partial last chunk counts: 65,536 bytes give 1 chunk and 65,537 give 2.
        return (static_cast<std::int64_t>(fs::file_size(file)) + chunkSize - 1) / chunkSize;
    }

    void sendToDesktop(CatalogSyncEnvelope envelope)
    {
        phone.transport->sendCatalog(envelope);
        settle();
    }
    void sendChunk(std::uint32_t index)
    {
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(index) * chunkSize);
        std::vector<std::uint8_t> payload(chunkSize);
        in.read(reinterpret_cast<char*>(payload.data()), chunkSize);
        // The last chunk is usually short, so the payload is cut to the bytes actually read. An
        // index past the end would give an empty payload. The stream is opened anew on each call,
        // so a read that hit the end does not affect the next one.
        payload.resize(static_cast<std::size_t>(in.gcount()));
        phone.transport->sendCatalogChunk(CatalogChunkFrame{index, payload}.encoded());
        settle();
    }
    // Repeats what begin holds at the moment of the call, including the transfer ID. Changing
    // begin afterwards leaves an end payload made earlier out of step.
    CatalogSnapshotEndPayload end() const
    {
        return {begin.transferID,     begin.byteCount,     begin.checksum,
                begin.catalogVersion, begin.schemaVersion, begin.fingerprint};
    }
    // The common end state of a refused transfer: the given error, no transfer open, and the same
    // personal data, fingerprint and files as before. It also holds when nothing but the begin was
    // sent.
    void expectDesktopUntouched(const CatalogSyncError& error)
    {
        EXPECT_EQ(desktop.peer->lastError(), error)
            << (desktop.peer->lastError() ? desktop.peer->lastError()->what() : "no error");
        EXPECT_FALSE(desktop.peer->isReceiving());
        EXPECT_EQ(desktop.peer->transferProgress().stage, "idle");
        EXPECT_EQ(desktop.personalCounts(), desktopBefore);
        EXPECT_EQ(SettingsStore(desktop.catalog.database()).metadata("catalog_content_fingerprint"), desktopVersion);
        EXPECT_EQ(desktop.catalog.database().integrityCheck(), "ok");
        for (const auto* name : {CatalogFileNames::incoming, CatalogFileNames::incomingMarker}) {
            EXPECT_FALSE(fs::exists(desktop.catalog.folder() / name)) << name;
        }
        // SQLite keeps its write-ahead log beside the database, so this name would remain if the
        // received file had been opened and not fully cleared away.
        EXPECT_FALSE(fs::exists(desktop.catalog.folder() / (std::string(CatalogFileNames::incoming) + "-wal")));
        EXPECT_TRUE(desktop.imported.empty());
    }

    fs::path file;
    CatalogManifest manifest;
    CatalogSnapshotBeginPayload begin;
    PersonalDataIntegritySnapshot desktopBefore;
    std::optional<std::string> desktopVersion;
};

// Every chunk arrives intact and the end matches the begin, so the refusal can only rest on the
// version: v2020.01.01.0000 against the desktop's v2026.06.01.0000.
TEST_F(CatalogPeerSessionReceiveTest, AnOlderCatalogPushedToTheDesktopIsRefused)
{
    sendToDesktop(CatalogSyncEnvelopes::snapshotBegin(begin));
    for (std::uint32_t index = 0; index < chunkCount(); ++index) {
        sendChunk(index);
    }
    sendToDesktop(CatalogSyncEnvelopes::snapshotEnd(end()));
    expectDesktopUntouched(CatalogSyncError::desktopCatalogOlder());
}

TEST_F(CatalogPeerSessionReceiveTest, DamagedTransfersLeaveTheCatalogWhole)
{
    // With fewer than three chunks, index 2 would lie past the end and the cases below would test
    // something else.
    ASSERT_GE(chunkCount(), 3);
    const auto last = static_cast<std::uint32_t>(chunkCount() - 1);
    auto changedChecksum = end();
    changedChecksum.checksum = std::string(64, '0');
    // A gap is noticed only at the end, by the checksum, while a repeated, backward or
    // out-of-range chunk fails on arrival. The last case sends no chunks and still expects
    // identityMismatch, so the end must be compared with the begin before the content is checked.
    const struct {
        const char* name;
        std::vector<std::uint32_t> chunks;
        CatalogSnapshotEndPayload end;
        CatalogSyncError error;
    } cases[] = {
        {"a missing chunk", {0, 2}, end(), CatalogSyncError::checksumMismatch()},
        {"a repeated chunk", {0, 0}, end(), CatalogSyncError::truncated()},
        {"a chunk falling back", {0, 2, 1}, end(), CatalogSyncError::truncated()},
        {"a chunk past the end", {0, last + 1}, end(), CatalogSyncError::truncated()},
        {"another end checksum", {}, changedChecksum, CatalogSyncError::identityMismatch()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        begin.transferID = UUID::random();
        // The end payloads in the table were built with an earlier transfer ID. Without the new
        // one, they would not match the begin of this round.
        auto caseEnd = testCase.end;
        caseEnd.transferID = begin.transferID;
        sendToDesktop(CatalogSyncEnvelopes::snapshotBegin(begin));
        for (const auto index : testCase.chunks) {
            // Reading the snapshot past its end yields no bytes, so this frame is made by hand
            // with three.
            if (index > last) {
                phone.transport->sendCatalogChunk(CatalogChunkFrame{index, {1, 2, 3}}.encoded());
                settle();
            } else {
                sendChunk(index);
            }
        }
        // A chunk refused on arrival has already closed the transfer. The end is sent only while
        // one is open, so no further message follows the error under test.
        if (desktop.peer->isReceiving()) {
            sendToDesktop(CatalogSyncEnvelopes::snapshotEnd(caseEnd));
        }
        expectDesktopUntouched(testCase.error);
    }
}

TEST_F(CatalogPeerSessionReceiveTest, HostileBeginsAreRefusedWithTheirReason)
{
    // Each case is wrong in one respect. The count for 2^62 adds up, leaving only the size to
    // object to; 524,289 is one more than 2^19, though one such chunk would hold 1000 bytes; and
    // 1000 bytes in chunks of 262,144 need 1 chunk, not 7.
    const struct {
        const char* name;
        std::int64_t byteCount;
        std::int64_t chunkSize;
        std::int64_t chunkCount;
    } cases[] = {
        {"a negative size", -1, 262'144, 1},
        {"a size of 2^62", std::int64_t{1} << 62, 262'144, (std::int64_t{1} << 62) / 262'144},
        {"chunks of no bytes", 1000, 0, 1},
        {"chunks over the frame limit", 1000, 524'289, 1},
        {"a chunk count that does not add up", 1000, 262'144, 7},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new capture for each case keeps a refusal logged by an earlier one from passing the
        // check below.
        CapturedLog log;
        auto hostile = begin;
        hostile.byteCount = testCase.byteCount;
        hostile.chunkSize = testCase.chunkSize;
        hostile.chunkCount = testCase.chunkCount;
        sendToDesktop(CatalogSyncEnvelopes::snapshotBegin(hostile));
        // No chunk or end has been sent, so the begin alone must be refused, before an incoming
        // file is left in the desktop's folder.
        expectDesktopUntouched(CatalogSyncError::malformedMessage());
        const auto errors = desktop.transport->sentOf(CatalogSyncMessageKind::catalogSyncError);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().error->code, "malformedMessage");
        const auto messages = log.messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& line) {
            return line.starts_with("[catalog.sync.receive] begin refused:");
        }));
    }
    // A frame without a transfer open changes nothing.
    phone.transport->sendCatalogChunk(CatalogChunkFrame{0, {1, 2, 3}}.encoded());
    settle();
    EXPECT_FALSE(fs::exists(desktop.catalog.folder() / CatalogFileNames::incoming));
}

} // namespace
} // namespace tessavane::testing
