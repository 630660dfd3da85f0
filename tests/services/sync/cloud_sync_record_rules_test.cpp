/*
 * Checks how deletions travel between devices that sync one collection through a real
 * CouchDB-protocol server. Each test lets a first device upload some copies and the others fetch
 * them, makes local changes, then runs sync passes in turn and reads each device's tables and the
 * server's snapshot. A plain deletion must spread without a conflict, while a deletion that meets
 * an edit must wait for a decision on the editing device. Without the server the tests are
 * skipped.
 */
#include "services/sync/cloud_sync_device.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using Kind = CollectionCloudSyncStatus::Kind;

// One server for the suite, a fresh database and fresh devices for every test.
class CloudSyncRecordRulesTest : public ::testing::Test {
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
        // The server pointer stays null when the server isn't installed. Skipping here keeps the
        // test body from running, so the bodies can dereference it.
        if (!server) {
            GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
        }
    }

    // The devices of one account, each having made its first pass with the copies of the first.
    std::vector<SyncDevice*> devicesSharing(std::size_t count, int copies)
    {
        std::vector<SyncDevice*> made;
        for (std::size_t index = 0; index < count; ++index) {
            devices.push_back(std::make_unique<SyncDevice>(*server, database));
            made.push_back(devices.back().get());
            // The first device fills the collection and syncs before the next one is created, so
            // the later devices receive these copies on their first pass instead of adding their
            // own. The returned pointers belong to the devices member and end when it is cleared.
            if (index == 0) {
                made[0]->db().execute("DELETE FROM collection_locations WHERE id != 'loc-main';");
                made[0]->addCopies(0, copies);
            }
            EXPECT_EQ(made.back()->coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        }
        for (auto* each : made) {
            EXPECT_EQ(each->copies(), copies);
        }
        return made;
    }

    // Devices sync one after another, so a change sent by the last one can reach the first only in
    // the following round; hence the tests ask for two. The status isn't checked here, and the
    // callers judge by the tables instead.
    static void passes(const std::vector<SyncDevice*>& each, int count)
    {
        for (int round = 0; round < count; ++round) {
            for (auto* device : each) {
                device->coordinator().syncNow();
            }
        }
    }

    static inline std::unique_ptr<CouchTestServer> server;
    std::string database = CouchTestServer::freshDatabaseName();
    std::vector<std::unique_ptr<SyncDevice>> devices;
};

TEST_F(CloudSyncRecordRulesTest, ADeletionIsGoneEverywhereWithNoConflict)
{
    for (const std::size_t count : {2u, 3u}) {
        // A new database name and new devices keep the records of the previous loop turn out of
        // this one.
        database = CouchTestServer::freshDatabaseName();
        devices.clear();
        const auto each = devicesSharing(count, 4);
        each[0]->deleteCopy("item-1");
        passes(each, 2);
        for (auto* device : each) {
            EXPECT_EQ(device->copies(), 3) << count << " devices";
            EXPECT_EQ(device->scalar("SELECT COUNT(*) FROM collection_items WHERE id = 'item-1';"), 0);
            EXPECT_EQ(device->scalar("SELECT COUNT(*) FROM sync_conflicts;"), 0);
            EXPECT_EQ(device->openOutboxRows(), 0);
        }
        const auto snapshot = each[0]->provider().fetchCollectionSnapshot();
        EXPECT_EQ(snapshot.live.size(), 3u);
        // The server still remembers the deleted record by name beside the three live ones, which
        // is how a device that syncs later can learn of the deletion.
        EXPECT_EQ(snapshot.deletedRecordNames, std::vector<std::string>{"item-1"});
    }
}

TEST_F(CloudSyncRecordRulesTest, ADeletionMeetingAnEditIsOneConflictOnTheEditingDeviceThatDecides)
{
    for (const bool keepEdit : {true, false}) {
        database = CouchTestServer::freshDatabaseName();
        devices.clear();
        const auto each = devicesSharing(3, 4);
        auto& deleting = *each[0];
        auto& editing = *each[1];
        deleting.deleteCopy("item-2");
        ASSERT_EQ(deleting.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        // The deletion is already on the server, and this device hasn't synced since, so it edits
        // a copy that the server lists as deleted. Its next pass finds the disagreement.
        editing.editNotes("item-2", "kept in the blue binder");
        passes(each, 2);

        EXPECT_EQ(editing.openConflicts("deleteVersusEdit"), 1);
        EXPECT_EQ(editing.scalar("SELECT COUNT(*) FROM sync_conflicts;"), 1);
        EXPECT_EQ(editing.text("SELECT notes FROM collection_items WHERE id = 'item-2';"), "kept in the blue binder");
        // The open conflict stays local to the editing device. The others follow the deletion and
        // hold three of the four copies.
        for (auto* other : {each[0], each[2]}) {
            EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM sync_conflicts;"), 0);
            EXPECT_EQ(other->copies(), 3);
        }
        EXPECT_EQ(deleting.provider().fetchCollectionSnapshot().deletedRecordNames, std::vector<std::string>{"item-2"});

        const auto conflictID = editing.text("SELECT id FROM sync_conflicts;").value_or("");
        // The decision is made on one device and needs further passes to reach the rest: keeping
        // the edit brings item-2 back for four copies, taking the deletion leaves three.
        editing.coordinator().resolveConflict(SyncConflictID(conflictID), keepEdit);
        passes(each, 2);
        for (auto* device : each) {
            EXPECT_EQ(device->copies(), keepEdit ? 4 : 3) << (keepEdit ? "edit kept" : "deletion taken");
            EXPECT_EQ(device->openConflicts("deleteVersusEdit"), 0);
            EXPECT_EQ(device->openOutboxRows(), 0);
        }
        if (keepEdit) {
            EXPECT_EQ(deleting.text("SELECT notes FROM collection_items WHERE id = 'item-2';"),
                      "kept in the blue binder");
        }
    }
}

} // namespace
} // namespace tessavane
