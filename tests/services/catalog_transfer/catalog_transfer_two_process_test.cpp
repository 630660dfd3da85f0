#include "data/repositories/catalog_repositories.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/notifications/notification_center.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "models/personal_data/personal_data_integrity_snapshot.h"
#include "services/catalog_transfer/catalog_desktop_services.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/feedback/executor_timer_source.h"
#include "services/peer_link/linked_desktop.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_phone_process.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;

// The desktop inside the test process: a catalog, the link endpoint and the catalog session on its executor.
class CatalogDesktop {
public:
    explicit CatalogDesktop(const fs::path& storage)
        : endpoint(browsingDesktop(storage))
    {
        endpoint->call([&] {
            peer = std::make_shared<CatalogPeerSession>(
                endpoint->session(), snapshots, importer, catalog.database(), catalog.folder() / "sync",
                [] { return true; }, nullptr,
                CatalogPeerSession::Environment{endpoint->executor(), endpoint->timers(),
                                                [](std::function<void()> job) { job(); }, endpoint->temporaryFolder()});
            endpoint->session().setCatalogHandler(peer);
        });
    }
    ~CatalogDesktop()
    {
        endpoint->call([&] { endpoint->session().setCatalogHandler(nullptr); });
        endpoint.reset();
    }

    // Waits for the serve of the last push to end; its error, if any.
    std::optional<CatalogSyncError> waitForServeEnd()
    {
        EXPECT_TRUE(endpoint->waitUntil(
            [&] { return !peer->isSending() && peer->transferProgress().stage != "preparing"; }, peerPatience));
        return endpoint->call([&] { return peer->lastError(); });
    }

    CatalogFixture catalog;
    ManualTimerSource snapshotTimers;
    CatalogSnapshotService snapshots{snapshotTimers, [](std::function<void()> job) { job(); }};
    NotificationCenter notifications;
    CatalogImportService importer{{.applicationVersion = "1.0.0"}, notifications};
    std::unique_ptr<PeerLinkEndpoint> endpoint;
    std::shared_ptr<CatalogPeerSession> peer;
};

// Holds the desktop's serve of chunk frames, once it has handed the link a given number of them, until the link to the
// phone is gone. The serve hands the link one frame per executor turn and its observers run after each turn: counted
// from the offer, those turns come to at least the frames handed over, so the hold always comes before the last frame,
// however loaded the machine. Nothing may call into the desktop while it holds.
class ChunkServeHold {
public:
    explicit ChunkServeHold(CatalogDesktop& desktop)
        : m_desktop(desktop)
    {
        m_token = m_desktop.endpoint->call([&] { return m_desktop.peer->addObserver([this] { turnEnded(); }); });
    }
    ~ChunkServeHold()
    {
        m_desktop.endpoint->call([&] { m_desktop.peer->removeObserver(m_token); });
    }

    void holdAfter(int turns) { m_turnsLeft = turns; }
    bool waitUntilHolding() const
    {
        const auto deadline = std::chrono::steady_clock::now() + peerPatience;
        while (!m_holding && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m_holding;
    }

private:
    void turnEnded()
    {
        if (m_turnsLeft <= 0 || !m_desktop.peer->isSending() || --m_turnsLeft > 0) {
            return;
        }
        m_holding = true;
        const auto deadline = std::chrono::steady_clock::now() + peerPatience;
        while (m_desktop.endpoint->transport().hasActivePeer() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    CatalogDesktop& m_desktop;
    int m_token = 0;
    std::atomic<int> m_turnsLeft = 0;
    std::atomic<bool> m_holding = false;
};

// What the phone's database holds that a transfer must never change or must change, read after its process ended.
struct PhoneCatalogFacts {
    PersonalDataIntegritySnapshot personal;
    std::optional<std::string> deviceID;
    std::optional<std::string> fingerprint;
    std::int64_t charmanderCopies = 0;

    static PhoneCatalogFacts read(const fs::path& path)
    {
        SQLiteDatabase database(path);
        database.open();
        PhoneCatalogFacts facts;
        facts.personal = CatalogSnapshotStore(database).capturePersonalDataIntegritySnapshot();
        facts.deviceID = SettingsStore(database).metadata("device_id");
        facts.fingerprint = CatalogStore(database).catalogContentFingerprint();
        facts.charmanderCopies =
            database.scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM collection_items WHERE id = 'item-charmander';");
        database.close();
        return facts;
    }
};

// A phone process with storage and a catalog of its own: older than the desktop's, holding a copy of a card the
// desktop's catalog lacks.
class CatalogPhone {
public:
    CatalogPhone()
    {
        fs::create_directories(catalog.parent_path());
        SQLiteDatabase database(catalog);
        database.open();
        database.ensureSchema("1.0.0");
        fillSmallCatalog(database);
        addBaseSetCharmanderLine(database);
        database.execute("INSERT INTO collection_items (id, card_id, quantity, is_for_trade, created_at, updated_at) "
                         "VALUES ('item-charmander', 'card.tcgdex.base1-46', 2, 0, '2024-04-01T00:00:00.000Z', "
                         "'2024-04-01T00:00:00.000Z');");
        SettingsStore(database).setMetadata("catalog_version", "v2024.01.01.0000");
        SyncOutboxStore(database).ensureInstallationIdentity();
        database.close();
        before = PhoneCatalogFacts::read(catalog);
    }

    std::unique_ptr<PhoneProcess> start(PeerLinkEndpoint& desktop, std::vector<std::string> options = {})
    {
        options.insert(options.begin(), {"--catalog", catalog.string()});
        return std::make_unique<PhoneProcess>(storage.path(), "Phone", browsePortOf(desktop), std::move(options));
    }

    void expectNoIncomingFiles() const
    {
        for (const std::string& name :
             {std::string(CatalogFileNames::incoming), std::string(CatalogFileNames::incoming) + "-wal",
              std::string(CatalogFileNames::incomingMarker)}) {
            EXPECT_FALSE(fs::exists(catalog.parent_path() / name)) << name;
        }
    }

    // The size of the link's partial file of the resource on the way, if there is one.
    std::optional<std::uintmax_t> partialResourceSize() const
    {
        std::error_code error;
        const fs::directory_iterator partial(storage.path() / "tmp" / "PeerLinkIncoming", error);
        if (error || partial == fs::directory_iterator()) {
            return std::nullopt;
        }
        return partial->file_size();
    }

    TemporaryDirectory storage;
    fs::path catalog = storage.path() / "catalog" / "catalog.sqlite";
    PhoneCatalogFacts before;
};

class CatalogTransferTwoProcessTest : public ::testing::Test {
protected:
    void push(bool preferResource)
    {
        desktop.endpoint->call([&] {
            desktop.peer->setPreferResourceTransfer(preferResource);
            desktop.peer->pushSnapshot();
        });
    }

    TemporaryDirectory desktopStorage;
    CatalogDesktop desktop{desktopStorage.path()};
};

// The desktop as the application has it, with the catalog sync coordinator over the shared link runtime.
class CoordinatedDesktop : public LinkedDesktop, public CatalogDesktopServices {
public:
    explicit CoordinatedDesktop(const fs::path& storage)
        : LinkedDesktop(storage)
    {
        call([&] {
            coordinator = std::make_shared<PhoneCatalogSharingCoordinator>(
                catalog.database(), snapshots, importer, settings, catalog.folder(), runtime,
                PhoneCatalogSharingCoordinator::Environment{
                    executor(), timers(), [](std::function<void()> job) { job(); },
                    PeerLinkFolders::prepareTemporaryFolder(this->storage()), defaults(), "Desk", notifications});
            coordinator->bootstrap([this] { booted = true; });
        });
        EXPECT_TRUE(waitUntil([&] { return booted.load(); }));
    }
    ~CoordinatedDesktop()
    {
        shutDown([&] { coordinator.reset(); });
    }

    std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator;
    std::atomic<bool> booted = false;
};

TEST(PhoneCatalogSharingCoordinatorLinkTest, TheCoordinatorPairsANewPhoneSendsItTheCatalogAndRecordsItCompleted)
{
    TemporaryDirectory storage;
    CoordinatedDesktop desktop(storage.path());
    CatalogPhone phoneSide;
    PhoneProcess phone(phoneSide.storage.path(), "Phone", desktop.browsePort(),
                       {"--catalog", phoneSide.catalog.string()});
    ASSERT_FALSE(phone.fingerprint.empty());
    TemporaryDirectory otherStorage;
    PhoneProcess other(otherStorage.path(), "Other Phone", desktop.browsePort());
    ASSERT_FALSE(other.fingerprint.empty());

    // Once both phones show, the connect button and the one picked: it is not trusted yet, so both users confirm the
    // code. (A press before anything was found restarts discovery, on another port in this test.)
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.coordinator->discoveredPeers().size() == 2; }));
    desktop.call([&] {
        desktop.coordinator->connectPhone();
        desktop.coordinator->invitePeer({phone.fingerprint});
    });
    ASSERT_TRUE(phone.waitFor("code ")) << phone.transcript();
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.coordinator->inboundInvitationName().has_value(); }));
    desktop.call([&] { desktop.coordinator->acceptPairingInvitation(); });
    phone.send("accept");
    ASSERT_TRUE(phone.waitFor("connected ")) << phone.transcript();
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.coordinator->canSendCatalog(); }));
    EXPECT_EQ(desktop.call([&] { return desktop.coordinator->peerName(); }), "Phone");
    EXPECT_FALSE(desktop.call([&] { return desktop.coordinator->isSearchingForPeer(); }));

    std::atomic<bool> sent = false;
    desktop.call([&] { desktop.coordinator->sendCatalog([&] { sent = true; }); });
    ASSERT_TRUE(phone.waitFor("catalog-offer ")) << phone.transcript();
    phone.send("catalog-accept");
    ASSERT_TRUE(phone.waitFor("catalog-imported ")) << phone.transcript();
    ASSERT_TRUE(desktop.waitUntil([&] { return sent.load(); }));

    const auto state =
        desktop.call([&] { return CatalogStore(desktop.catalog.database()).loadCatalogSyncPersistentState(); });
    EXPECT_EQ(state.currentSyncState, CatalogSyncRuntimeState::completed);
    EXPECT_EQ(state.lastSuccessfulDeviceName, "Phone");
    EXPECT_FALSE(state.lastSyncFailureCode);
    phone.quit();
    EXPECT_EQ(PhoneCatalogFacts::read(phoneSide.catalog).fingerprint, state.lastSuccessfulFingerprint);
    // The phone not picked was never invited: nothing connected to it.
    other.quit();
    const auto lines = other.lines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const auto& line) {
        return line.find("remote_camera_session_connecting") != std::string::npos;
    })) << other.transcript();
}

TEST_F(CatalogTransferTwoProcessTest, ThePhoneApprovesAndInstallsAsOneResourceOrAsChunkFrames)
{
    for (const bool preferResource : {true, false}) {
        const std::string road = preferResource ? "resource" : "chunks";
        SCOPED_TRACE(road);
        CatalogPhone phoneSide;
        auto phone = phoneSide.start(*desktop.endpoint);
        ASSERT_FALSE(phone->fingerprint.empty());
        pairDesktopWithPhone(*desktop.endpoint, *phone);

        push(preferResource);
        ASSERT_TRUE(phone->waitFor("catalog-offer ")) << phone->transcript();
        phone->send("catalog-accept");
        const auto imported = phone->waitFor("catalog-imported ");
        ASSERT_TRUE(imported) << phone->transcript();
        EXPECT_EQ(desktop.waitForServeEnd(), std::nullopt);
        const auto sealed = desktop.endpoint->call([&] { return desktop.snapshots.cachedSnapshot(); });
        ASSERT_TRUE(sealed);
        EXPECT_EQ(*imported, "catalog-imported " + sealed->manifest.contentFingerprint + " " + road);
        EXPECT_EQ(desktop.endpoint->call([&] { return desktop.peer->lastTransport(); }),
                  preferResource ? CatalogSnapshotTransport::resource : CatalogSnapshotTransport::chunks);
        EXPECT_EQ(desktop.endpoint->call([&] { return desktop.peer->transferProgress().stage; }), "complete");
        phone->quit();

        const auto after = PhoneCatalogFacts::read(phoneSide.catalog);
        EXPECT_EQ(after.personal, phoneSide.before.personal);
        EXPECT_EQ(after.deviceID, phoneSide.before.deviceID);
        EXPECT_EQ(after.charmanderCopies, 2);
        EXPECT_EQ(after.fingerprint, sealed->manifest.contentFingerprint);
        phoneSide.expectNoIncomingFiles();
    }
}

TEST_F(CatalogTransferTwoProcessTest, APhoneKilledHalfwayKeepsItsCatalogAndTheDesktopRecordsAFailure)
{
    // A catalog large enough that half of it is still on the way when the phone dies.
    desktop.endpoint->call(
        [&] { desktop.catalog.database().execute("UPDATE cards SET provider_raw_json = hex(zeroblob(2500000));"); });
    for (const bool preferResource : {true, false}) {
        SCOPED_TRACE(preferResource ? "resource" : "chunks");
        CatalogPhone phoneSide;
        // A resource ends only once the phone has taken it all: the phone itself stops at half of it. Chunk frames
        // the desktop may queue whole ahead of the phone: its serve is held past 60 % of them.
        auto phone =
            phoneSide.start(*desktop.endpoint, preferResource ? std::vector<std::string>{"--freeze-resource", "0.5"}
                                                              : std::vector<std::string>{});
        pairDesktopWithPhone(*desktop.endpoint, *phone);
        ChunkServeHold hold(desktop);
        push(preferResource);
        ASSERT_TRUE(phone->waitFor("catalog-offer ")) << phone->transcript();
        const auto sealed = desktop.endpoint->call([&] { return desktop.snapshots.cachedSnapshot(); });
        ASSERT_TRUE(sealed);
        const auto size = sealed->manifest.databaseSize;
        if (!preferResource) {
            hold.holdAfter(static_cast<int>(
                CatalogSyncProtocol::chunkCount(size, CatalogSyncProtocol::desktopChunkSize) * 6 / 10));
        }
        phone->send("catalog-accept");

        // Killed halfway, while the desktop's serve is still on its way.
        if (preferResource) {
            const auto frozen = phone->waitFor("catalog-frozen ");
            ASSERT_TRUE(frozen) << phone->transcript();
            EXPECT_EQ(*frozen, "catalog-frozen " + std::to_string(size / 2));
            EXPECT_EQ(phoneSide.partialResourceSize(), static_cast<std::uintmax_t>(size / 2));
            EXPECT_TRUE(desktop.endpoint->call([&] { return desktop.peer->isSending(); }));
        } else {
            ASSERT_TRUE(phone->waitFor("catalog-progress 5")) << phone->transcript();
            ASSERT_TRUE(hold.waitUntilHolding());
            EXPECT_TRUE(fs::exists(phoneSide.catalog.parent_path() / CatalogFileNames::incomingMarker));
        }
        phone->kill();

        EXPECT_NE(desktop.waitForServeEnd(), std::nullopt);
        EXPECT_NE(desktop.endpoint->call([&] { return desktop.peer->transferProgress().stage; }), "complete");

        // The phone's next start clears what the receive left.
        phoneSide.start(*desktop.endpoint)->quit();
        const auto after = PhoneCatalogFacts::read(phoneSide.catalog);
        EXPECT_EQ(after.personal, phoneSide.before.personal);
        EXPECT_EQ(after.fingerprint, phoneSide.before.fingerprint);
        EXPECT_EQ(after.deviceID, phoneSide.before.deviceID);
        phoneSide.expectNoIncomingFiles();
        EXPECT_EQ(phoneSide.partialResourceSize(), std::nullopt);
    }
}

} // namespace
} // namespace tessavane::testing
