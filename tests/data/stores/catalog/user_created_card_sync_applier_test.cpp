/*
 * Applies a received user-made card and then its tombstone, and checks the card, its set and the
 * sync metadata after each step.
 */
#include "data/stores/catalog/user_created_card_sync_applier.h"
#include "data/stores/sync_outbox/sync_store_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane::testing {
namespace {

class UserCreatedCardSyncApplierTest : public SyncStoreFixture {};

TEST_F(UserCreatedCardSyncApplierTest, AReceivedUserCardIsWrittenUnderTheUserProviderAndItsTombstoneLeavesTheCard)
{
    // The type list has an empty entry between its commas, which must not stop the card from being
    // written.
    auto card = record(SyncEntityType::userCreatedCard, "user-card-7",
                       {{"name", "Garden Pikachu"},
                        {"setName", "Garden Finds"},
                        {"collectorNumber", "7"},
                        {"hp", "60"},
                        {"types", "Lightning,,Colorless"}},
                       2);
    UserCreatedCardSyncApplier(db()).applyUserCreatedCardRecord(card);
    EXPECT_EQ(count("cards", "primary_provider = 'user' AND name = 'Garden Pikachu' AND collector_number = '7'"), 1);
    EXPECT_EQ(count("sets", "name = 'Garden Finds'"), 1);
    // The last synced value is the 2 passed with the record.
    EXPECT_EQ(outbox().entityMetadataRaw(SyncEntityType::userCreatedCard, "user-card-7")->lastSynced, 2);
    // Applying a received change must not queue it for sending again.
    EXPECT_EQ(count("sync_outbox"), 0);

    UserCreatedCardSyncApplier(db()).applyUserCreatedCardRecord(
        tombstone(SyncEntityType::userCreatedCard, "user-card-7", 3));
    // The tombstone marks only the metadata as deleted; the card row stays.
    EXPECT_EQ(count("cards", "name = 'Garden Pikachu'"), 1);
    EXPECT_TRUE(outbox().entityMetadataRaw(SyncEntityType::userCreatedCard, "user-card-7")->deletedAt.has_value());
}

} // namespace
} // namespace tessavane::testing
