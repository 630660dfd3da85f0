/*
 * Applies remote master-rule records to the database and reads the rule table back after each one.
 * The three steps build on each other: a record fills the custom profile, a record for another
 * profile must leave those rules alone, and a tombstone empties them.
 */
#include "data/stores/collection_progress/collection_progress_sync_applier.h"
#include "data/stores/sync_outbox/sync_store_fixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace tessavane {
namespace {

class CollectionProgressSyncApplierTest : public testing::SyncStoreFixture {};

TEST_F(CollectionProgressSyncApplierTest, OnlyTheCustomProfilesRulesAreReplacedEachKeyOnceAndItsTombstoneClearsThem)
{
    const auto rules = [&] {
        return db().query("SELECT variant_key FROM master_set_profile_rules WHERE profile_id = 'msp-custom' "
                          "ORDER BY variant_key;",
                          {}, [](SQLiteStatement& row) { return row.string(0); });
    };
    // Starts from no rules, so whatever is read later was written by the applier.
    db().execute("DELETE FROM master_set_profile_rules WHERE profile_id = 'msp-custom';");

    // The empty part between the commas is dropped and the second "holo" adds no second row.
    CollectionProgressSyncApplier(db()).applyRemoteMasterRule(
        record(SyncEntityType::masterRule, "msp-custom", {{"variantKeys", "holo,,reverse,holo"}}));
    EXPECT_EQ(rules(), (std::vector<std::string>{"holo", "reverse"}));

    CollectionProgressSyncApplier(db()).applyRemoteMasterRule(
        record(SyncEntityType::masterProfile, "msp-other", {{"variantKeys", "normal"}}));
    EXPECT_EQ(rules(), (std::vector<std::string>{"holo", "reverse"}));

    CollectionProgressSyncApplier(db()).applyRemoteMasterRule(tombstone(SyncEntityType::masterProfile, "msp-custom"));
    EXPECT_TRUE(rules().empty());
    // Applied remote changes must not enter the outbox, or they would be sent out again.
    EXPECT_EQ(count("sync_outbox"), 0);
}

} // namespace
} // namespace tessavane
