/*
 * Applies a received personal image record and then its tombstone, in that order because the
 * tombstone needs a stored row to remove, and reads back the image, the copy's link and the
 * outbox.
 */
#include "data/stores/artwork/personal_image_sync_applier.h"
#include "data/stores/sync_outbox/sync_store_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane::testing {
namespace {

class PersonalImageSyncApplierTest : public SyncStoreFixture {};

TEST_F(PersonalImageSyncApplierTest, AReceivedPersonalImageLinksItsCopyAndItsTombstoneUnlinksAndRemovesIt)
{
    auto image = record(SyncEntityType::personalImage, "image-1", {{"itemID", "item-pikachu-1"}}, 2);
    image.asset = PersonalSyncAsset{std::string(64, 'a'), "Images/Collection/item-pikachu-1/front.jpg", 1200};
    PersonalImageSyncApplier(db()).applyPersonalImageMetadata(image);
    // The record names only the copy, so the card ID expected here has to be found through itemID.
    EXPECT_EQ(text("SELECT card_id || '|' || kind || '|' || provider || '|' || local_relative_path || '|' || "
                   "mime_type FROM card_images WHERE id = 'image-1';"),
              "card.tcgdex.base1-58|collectionPhoto|local|Images/Collection/item-pikachu-1/front.jpg|image/jpeg");
    EXPECT_EQ(text("SELECT user_photo_image_id FROM collection_items WHERE id = 'item-pikachu-1';"), "image-1");
    // Counts over the whole table, so a link set on another copy as well would show.
    EXPECT_EQ(count("collection_items", "user_photo_image_id IS NOT NULL"), 1);

    auto removal = tombstone(SyncEntityType::personalImage, "image-1", 3);
    removal.fields = {{"itemID", "item-pikachu-1"}};
    PersonalImageSyncApplier(db()).applyPersonalImageMetadata(removal);
    EXPECT_EQ(count("card_images", "id = 'image-1'"), 0);
    EXPECT_EQ(text("SELECT user_photo_image_id FROM collection_items WHERE id = 'item-pikachu-1';"), std::nullopt);
    // Checked after both calls: applying received changes must leave nothing waiting to be sent.
    EXPECT_EQ(count("sync_outbox", "status != 'acknowledged'"), 0);
}

} // namespace
} // namespace tessavane::testing
