// The words of a review where a deletion met an edit, for conflicts the real engine records against the
// CouchDB-protocol test server on 127.0.0.1.

#include "features/cloud_sync/sync_conflict_texts.h"
#include "foundation/localization/l10n.h"
#include "services/cloud_sync/cloud_sync_device.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;

// Two devices share one database on one server, and each test starts with both in step. Whichever
// device syncs its change second is the one that records the conflict, so the order of syncs
// decides which side counts as local.
class SyncConflictDeletionWordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so the pointers below are not used while
        // null.
        if (!CouchTestServer::isAvailable()) {
            GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
        }
        server = std::make_unique<CouchTestServer>();
        desk = std::make_unique<SyncDevice>(*server, database);
        laptop = std::make_unique<SyncDevice>(*server, database);
        desk->addCopies(0, 2);
        // The desk syncs first so that its copies are on the server when the laptop syncs.
        ASSERT_EQ(desk->coordinator().syncNow(), CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle));
        ASSERT_EQ(laptop->coordinator().syncNow(),
                  CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle));
    }

    static void addToQuantity(SyncDevice& device, const std::string& itemID, std::int64_t by)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with its failure
        // recorded.
        ASSERT_TRUE(
            CollectionStore(device.db())
                .incrementCollectionQuantity(CollectionItemID(itemID), by, CollectionActivitySource::manual, true));
    }

    static SyncConflictRecord onlyConflict(SyncDevice& device)
    {
        const auto open = device.cloudState().openConflicts();
        EXPECT_EQ(open.size(), 1u);
        // The size check above does not stop the function, so an empty list gives a default record
        // instead of calling front() on nothing.
        return open.empty() ? SyncConflictRecord{} : open.front();
    }

    // GoogleTest builds a new fixture for each test, so each gets its own database name. The
    // server is declared before the devices and therefore outlives them.
    std::string database = CouchTestServer::freshDatabaseName();
    std::unique_ptr<CouchTestServer> server;
    std::unique_ptr<SyncDevice> desk;
    std::unique_ptr<SyncDevice> laptop;
};

TEST_F(SyncConflictDeletionWordsTest, AnEditMetByADeletionSaysTheOtherDeviceDeletedItAndWhatChangedHere)
{
    // "item-0" starts with one copy; the laptop adds two while it is away, the desk deletes it meanwhile.
    addToQuantity(*laptop, "item-0", 2);
    desk->deleteCopy("item-0");
    ASSERT_EQ(desk->coordinator().syncNow(), CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle));

    laptop->coordinator().syncNow();
    const auto conflict = onlyConflict(*laptop);
    const auto shown = SyncConflictTexts::copySummaries(conflict);
    // The local side shows the resulting quantity, 1 + 2 = 3, not the amount added.
    EXPECT_EQ(shown.local, L10n::text("cloud.conflict_field.quantity") + ": 3");
    EXPECT_EQ(shown.remote, L10n::text("cloud.deleted"));
    EXPECT_EQ(SyncConflictTexts::explanationKey(conflict), "cloud.deleted_elsewhere_changed_here");
}

TEST_F(SyncConflictDeletionWordsTest, ADeletionMetByAnEditSaysThisComputerDeletedItAndWhatChangedThere)
{
    // Here the edit reaches the server first, so the desk meets the conflict and its own deletion
    // is the local side.
    laptop->editNotes("item-1", "kept in the tin");
    ASSERT_EQ(laptop->coordinator().syncNow(), CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle));
    // The desk deletes the copy it has not seen the notes of, and sends the deletion.
    desk->deleteCopy("item-1");
    desk->coordinator().syncNow();

    const auto conflict = onlyConflict(*desk);
    const auto shown = SyncConflictTexts::copySummaries(conflict);
    EXPECT_EQ(shown.local, L10n::text("cloud.deleted"));
    EXPECT_EQ(shown.remote, L10n::text("cloud.conflict_field.notes") + ": kept in the tin");
    EXPECT_EQ(SyncConflictTexts::explanationKey(conflict), "cloud.deleted_here_changed_elsewhere");
}

} // namespace
} // namespace tessavane
