/*
 * Checks that remote locations arriving before their parent are held back and then applied in one
 * go. Three records are sent child first, and the parent's arrival releases the whole branch;
 * tables and sync metadata are compared before and after.
 */
#include "data/stores/locations/location_sync_applier.h"
#include "data/stores/sync_outbox/sync_store_fixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace tessavane {
namespace {

class LocationSyncApplierTest : public testing::SyncStoreFixture {};

TEST_F(LocationSyncApplierTest, ALocationWaitsForItsParentAndItsNewestVersionIsAppliedWithItsOwnChildren)
{
    const auto location = [](const std::string& id, const std::string& parent, const std::string& name,
                             std::int64_t version) {
        return record(SyncEntityType::location, id,
                      {{"name", name}, {"kind", "case"}, {"sortOrder", "1"}, {"parentID", parent}}, version);
    };
    LocationSyncApplier(db()).applyRemoteLocation(location("loc-child", "loc-parent", "Old name", 1));
    LocationSyncApplier(db()).applyRemoteLocation(location("loc-child", "loc-parent", "New name", 2));
    LocationSyncApplier(db()).applyRemoteLocation(location("loc-grandchild", "loc-child", "Pocket", 1));
    // Three records leave two links, because version 2 of the child replaces its waiting version
    // 1.
    EXPECT_EQ(count("pending_parent_links"), 2);
    EXPECT_EQ(count("collection_locations", "id = 'loc-child'"), 0);
    // A waiting record has no sync metadata yet, so it does not count as synced.
    EXPECT_FALSE(outbox().entityMetadataRaw(SyncEntityType::location, "loc-child"));

    LocationSyncApplier(db()).applyRemoteLocation(
        record(SyncEntityType::location, "loc-parent", {{"name", "Shelf"}, {"parentID", ""}}));

    // Applying the parent frees the child, which in turn frees the grandchild waiting on it.
    EXPECT_EQ(count("pending_parent_links"), 0);
    // None of the records carried layout_columns, so the 1 is a default.
    EXPECT_EQ(text("SELECT name || '|' || kind || '|' || layout_columns FROM collection_locations WHERE id = "
                   "'loc-child';"),
              "New name|case|1");
    EXPECT_EQ(text("SELECT parent_id FROM collection_locations WHERE id = 'loc-grandchild';"), "loc-child");
    EXPECT_FALSE(text("SELECT parent_id FROM collection_locations WHERE id = 'loc-parent';"));
    EXPECT_EQ(count("sync_entity_metadata", "entity_type = 'location' AND last_synced_version IS NOT NULL"), 3);
    EXPECT_EQ(outbox().entityMetadataRaw(SyncEntityType::location, "loc-child")->lastSynced, 2);
    // Applying remote records must not queue them to be sent back.
    EXPECT_EQ(count("sync_outbox"), 0);
}

} // namespace
} // namespace tessavane
