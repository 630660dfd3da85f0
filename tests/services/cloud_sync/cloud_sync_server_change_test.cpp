#include "foundation/localization/l10n.h"
#include "models/cloud_sync/collection_sync_screen_state.h"
#include "services/cloud_sync/cloud_sync_device.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using Kind = CollectionCloudSyncStatus::Kind;
using PhaseKind = CollectionSyncScreenState::Phase::Kind;

// A server that is not the one the collection synced with: moved to, or refusing what it is sent.
class CloudSyncServerChangeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (CouchTestServer::isAvailable()) {
            server = std::make_unique<CouchTestServer>();
        }
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (!server) {
            GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
        }
    }

    SyncDevice& device(std::size_t index)
    {
        while (devices.size() <= index) {
            devices.push_back(std::make_unique<SyncDevice>(*server, database));
        }
        return *devices[index];
    }

    // What the cloud sync page shows the collector now.
    static CollectionSyncScreenState screen(SyncDevice& device)
    {
        return CollectionSyncScreenState::make(true, device.coordinator().diagnostics(), false);
    }

    static std::set<std::string> liveCopies(SyncDevice& reader)
    {
        std::set<std::string> names;
        for (const auto& record : reader.provider().fetchCollectionSnapshot().live) {
            names.insert(record.recordName);
        }
        return names;
    }

    static inline std::unique_ptr<CouchTestServer> server;
    std::string database = CouchTestServer::freshDatabaseName();
    std::vector<std::unique_ptr<SyncDevice>> devices;
};

TEST_F(CloudSyncServerChangeTest, AfterAMoveToAnotherServerTheResetSyncsEveryCopyThere)
{
    auto& desk = device(0);
    desk.addCopies(0, 12);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    std::set<std::string> copies;
    for (int index = 0; index < 12; ++index) {
        copies.insert("item-" + std::to_string(index));
    }
    ASSERT_EQ(liveCopies(desk), copies);

    CouchTestServer moved;
    desk.moveTo(moved);
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::pausedAccountChange));
    EXPECT_EQ(screen(desk).phase.kind, PhaseKind::pausedAccountChange);

    desk.coordinator().resetSyncState();
    // Nothing is up to date before a pass reached the new server: every copy waits to go there.
    const auto reset = screen(desk);
    EXPECT_EQ(reset.phase.kind, PhaseKind::pending);
    EXPECT_NE(reset.statusText(), L10n::text("cloud.synced"));
    EXPECT_GE(reset.pendingCount, 12);
    EXPECT_TRUE(reset.syncNowEnabled);

    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(liveCopies(desk), copies);
    EXPECT_EQ(desk.openOutboxRows(), 0);
    EXPECT_EQ(desk.copies(), 12);
    const auto synced = screen(desk);
    EXPECT_EQ(synced.phase.kind, PhaseKind::synced);
    EXPECT_EQ(synced.pendingCount, 0);
    // The new server's account is the one remembered now: the next pass is an ordinary one.
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(desk.lastRunResult(), "ok");
}

TEST_F(CloudSyncServerChangeTest, AServerThatRefusesWritesStillGivesItsChangesAndTheRefusalIsShown)
{
    auto& desk = device(0);
    auto& laptop = device(1);
    desk.addCopies(0, 5);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    ASSERT_EQ(laptop.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    desk.addCopies(5, 3);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    laptop.editNotes("item-1", "from the laptop");

    server->refuseWrites();
    // The database's creation is refused too; the download still runs.
    laptop.transport().clear();
    const auto refused = laptop.coordinator().syncNow();
    server->acceptWrites();
    EXPECT_EQ(laptop.copies(), 8);
    EXPECT_GE(laptop.transport().requests("PUT", "/" + database), 1u);
    EXPECT_EQ(refused, CollectionCloudSyncStatus::of(Kind::error));
    EXPECT_EQ(laptop.lastRunResult(), "classified");
    EXPECT_EQ(laptop.text("SELECT last_error_class FROM sync_state WHERE scope = 'collection';"),
              "serverRecordChanged");
    const auto shown = screen(laptop);
    EXPECT_EQ(shown.phase.kind, PhaseKind::failed);
    EXPECT_TRUE(shown.syncNowEnabled);
    EXPECT_EQ(laptop.openOutboxRows(), 1);

    // A database the refusing server does not hold is no zone to read from.
    server->refuseWrites();
    SyncDevice elsewhere(*server, CouchTestServer::freshDatabaseName());
    elsewhere.addCopyByHand(1);
    EXPECT_EQ(elsewhere.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::error));
    server->acceptWrites();
    EXPECT_EQ(elsewhere.text("SELECT last_error_class FROM sync_state WHERE scope = 'collection';"),
              "serverRecordChanged");
    EXPECT_EQ(screen(elsewhere).phase.kind, PhaseKind::failed);

    EXPECT_EQ(laptop.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(laptop.openOutboxRows(), 0);
    EXPECT_EQ(screen(laptop).phase.kind, PhaseKind::synced);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(desk.text("SELECT notes FROM collection_items WHERE id = 'item-1';"), "from the laptop");
}

} // namespace
} // namespace tessavane
