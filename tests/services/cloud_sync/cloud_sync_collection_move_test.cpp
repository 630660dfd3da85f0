#include "foundation/localization/l10n.h"
#include "models/cloud_sync/collection_sync_screen_state.h"
#include "services/cloud_sync/cloud_sync_device.h"

#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using Kind = CollectionCloudSyncStatus::Kind;
using PhaseKind = CollectionSyncScreenState::Phase::Kind;
using Copies = std::map<std::string, SyncFieldMap>;

const auto idle = CollectionCloudSyncStatus::of(Kind::idle);

// A collection moved onto a server that already holds it: back to the one it came from, or onto the one another
// computer of the collector moved to first. The suite's server is the first one; each test starts a second.
class CloudSyncCollectionMoveTest : public testing::SyncDevicesTest {
protected:
    // Reset Sync after the server address changed, as the account change card offers it, then a pass.
    static CollectionCloudSyncStatus moveWithReset(SyncDevice& device, const CouchTestServer& to)
    {
        device.moveTo(to);
        EXPECT_EQ(device.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::pausedAccountChange));
        device.coordinator().resetSyncState();
        return device.coordinator().syncNow();
    }

    static void setQuantity(SyncDevice& device, const std::string& itemID, std::int64_t quantity)
    {
        CollectionStore collection(device.db());
        const auto item = collection.collectionItem(CollectionItemID(itemID));
        ASSERT_TRUE(item.has_value());
        ASSERT_TRUE(collection.incrementCollectionQuantity(item->id, quantity - item->quantity,
                                                           CollectionActivitySource::manual, true));
    }

    // Every copy this computer holds, field by field.
    static Copies localCopies(SyncDevice& device)
    {
        Copies copies;
        for (const auto& record : device.store().localCollectionSyncRecords()) {
            copies[record.recordName] = withImpliedOwnedCopyValues(record).fields;
        }
        return copies;
    }

    // Every live copy the server holds, as a computer that never synced reads them.
    Copies serverCopies(const CouchTestServer& on)
    {
        SyncDevice reader(on, database);
        Copies copies;
        for (const auto& record : reader.provider().fetchCollectionSnapshot().live) {
            copies[record.recordName] = withImpliedOwnedCopyValues(record).fields;
        }
        return copies;
    }

    static std::optional<std::string> field(const Copies& copies, const std::string& name, const std::string& key)
    {
        const auto copy = copies.find(name);
        if (copy == copies.end()) {
            return std::nullopt;
        }
        const auto value = copy->second.find(key);
        return value == copy->second.end() ? std::nullopt : std::optional(value->second);
    }

    static void expectSettled(SyncDevice& device, const std::string& who)
    {
        EXPECT_EQ(device.scalar("SELECT COUNT(*) FROM sync_conflicts WHERE resolution = 'unresolved';"), 0) << who;
        EXPECT_EQ(device.openOutboxRows(), 0) << who;
        const auto shown = CollectionSyncScreenState::make(true, device.coordinator().diagnostics(), false);
        EXPECT_EQ(shown.phase.kind, PhaseKind::synced) << who;
    }
};

TEST_F(CloudSyncCollectionMoveTest, MovingBackToTheFirstServerKeepsTheEditsMadeOnTheSecond)
{
    auto& desk = device(0);
    desk.addCopies(0, 5);
    desk.editNotes("item-3", "sleeved");
    ASSERT_EQ(desk.coordinator().syncNow(), idle);
    CouchTestServer second;
    ASSERT_EQ(moveWithReset(desk, second), idle);

    desk.editPurchasePrice("item-0", 9);
    desk.editNotes("item-3", "in the red binder");
    setQuantity(desk, "item-1", 7);
    ASSERT_EQ(desk.coordinator().syncNow(), idle);

    desk.moveTo(*server);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::pausedAccountChange));
    desk.coordinator().resetSyncState();
    const auto waiting = CollectionSyncScreenState::make(true, desk.coordinator().diagnostics(), false);
    EXPECT_EQ(waiting.phase.kind, PhaseKind::pending);
    // The first server's copies are this computer's own earlier ones: every edit made since is the newer one, and
    // only the edited copies go up again, with the activity entry of the quantity change.
    desk.transport().clear();
    EXPECT_EQ(desk.coordinator().syncNow(), idle);
    const auto sent = desk.transport().bulkDocsSizes();
    EXPECT_EQ(std::accumulate(sent.begin(), sent.end(), std::size_t{0}), 4u);

    for (const auto& [where, copies] :
         {std::pair{"here", localCopies(desk)}, {"on the first server", serverCopies(*server)}}) {
        EXPECT_EQ(field(copies, "item-0", "purchasePrice"), "9") << where;
        EXPECT_EQ(field(copies, "item-3", "notes"), "in the red binder") << where;
        EXPECT_EQ(field(copies, "item-1", "quantity"), "7") << where;
        EXPECT_EQ(copies.size(), 5u) << where;
    }
    EXPECT_EQ(localCopies(desk), serverCopies(*server));
    expectSettled(desk, "desk");
    // Nothing is sent again, nothing comes back changed.
    EXPECT_EQ(desk.coordinator().syncNow(), idle);
    EXPECT_EQ(desk.text("SELECT notes FROM collection_items WHERE id = 'item-3';"), "in the red binder");
}

TEST_F(CloudSyncCollectionMoveTest, TwoComputersMovingOneAfterTheOtherEndEqualWithTheLaterOnesChanges)
{
    auto& first = device(0);
    auto& later = device(1);
    first.addCopies(0, 5);
    first.editNotes("item-3", "sleeved");
    ASSERT_EQ(first.coordinator().syncNow(), idle);
    ASSERT_EQ(later.coordinator().syncNow(), idle);
    CouchTestServer second;
    ASSERT_EQ(moveWithReset(first, second), idle);

    // The later computer goes on with the first server a while.
    later.editNotes("item-0", "from the later one");
    later.editNotes("item-3", "in the red binder");
    setQuantity(later, "item-1", 4);
    later.editPurchasePrice("item-2", 9);
    later.deleteCopy("item-4");
    later.addCopyByHand(7);
    ASSERT_EQ(later.coordinator().syncNow(), idle);

    // Notes that differ on both sides, with nothing to tell which came first, are the collector's to choose.
    EXPECT_EQ(moveWithReset(later, second), CollectionCloudSyncStatus::conflict(1));
    ASSERT_EQ(later.openConflicts("notes"), 1);
    // Edited again before the review is settled: this computer's copy is kept as it is now.
    later.editNotes("item-3", "in the red binder, second sleeve");
    const auto conflict = later.text("SELECT id FROM sync_conflicts WHERE resolution = 'unresolved';");
    later.coordinator().resolveConflict(SyncConflictID(*conflict), true);
    for (int round = 0; round < 2; ++round) {
        first.coordinator().syncNow();
        later.coordinator().syncNow();
    }

    const auto onFirst = localCopies(first);
    EXPECT_EQ(onFirst, localCopies(later));
    EXPECT_EQ(onFirst, serverCopies(second));
    EXPECT_EQ(field(onFirst, "item-0", "notes"), "from the later one");
    EXPECT_EQ(field(onFirst, "item-3", "notes"), "in the red binder, second sleeve");
    EXPECT_EQ(field(onFirst, "item-1", "quantity"), "4");
    EXPECT_EQ(field(onFirst, "item-2", "purchasePrice"), "9");
    EXPECT_FALSE(onFirst.contains("item-4"));
    EXPECT_TRUE(onFirst.contains("item-7"));
    expectSettled(first, "first");
    expectSettled(later, "later");
}

// A copy deleted on one computer stays deleted when the other moves onto the same server, whichever moves first.
TEST_F(CloudSyncCollectionMoveTest, ADeletionSurvivesTheOtherComputersMoveInEitherOrder)
{
    for (const bool deleterMovesFirst : {true, false}) {
        SCOPED_TRACE(deleterMovesFirst ? "the deleting computer moves first" : "the deleting computer moves later");
        database = CouchTestServer::freshDatabaseName();
        devices.clear();
        auto& keeping = device(0);
        auto& deleting = device(1);
        keeping.addCopies(0, 4);
        ASSERT_EQ(keeping.coordinator().syncNow(), idle);
        ASSERT_EQ(deleting.coordinator().syncNow(), idle);
        CouchTestServer second;
        if (deleterMovesFirst) {
            ASSERT_EQ(moveWithReset(deleting, second), idle);
            deleting.deleteCopy("item-2");
            ASSERT_EQ(deleting.coordinator().syncNow(), idle);
            EXPECT_EQ(moveWithReset(keeping, second), idle);
        } else {
            ASSERT_EQ(moveWithReset(keeping, second), idle);
            // Edited and synced with the first server after the other computer left it, then deleted, and another
            // edit made, before the move and never synced there.
            deleting.editNotes("item-2", "edited before deleting");
            ASSERT_EQ(deleting.coordinator().syncNow(), idle);
            deleting.deleteCopy("item-2");
            deleting.editNotes("item-0", "moved with me");
            EXPECT_EQ(moveWithReset(deleting, second), idle);
        }
        keeping.coordinator().syncNow();
        deleting.coordinator().syncNow();

        for (auto* each : {&keeping, &deleting}) {
            EXPECT_EQ(each->scalar("SELECT COUNT(*) FROM collection_items WHERE id = 'item-2';"), 0);
            EXPECT_EQ(each->copies(), 3);
            expectSettled(*each, each == &keeping ? "keeping" : "deleting");
        }
        EXPECT_FALSE(serverCopies(second).contains("item-2"));
        EXPECT_EQ(localCopies(keeping), localCopies(deleting));
        if (!deleterMovesFirst) {
            EXPECT_EQ(keeping.text("SELECT notes FROM collection_items WHERE id = 'item-0';"), "moved with me");
        }
    }
}

} // namespace
} // namespace tessavane
