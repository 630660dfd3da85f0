/*
 * Checks how a collection record works out its foil type and how an item's copy-with-change
 * methods behave. The foil type is derived on demand from two optional texts, the variant key
 * first and the variant name second. The replacing methods return a changed copy and leave the
 * source item as it was, so the tests compare the copy with the original field by field or as a
 * whole.
 */
#include "models/collection/collection_item_record.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

TEST(CollectionItemRecordTest, FoilTypeComesFromTheVariantKeyThenTheVariantName)
{
    struct Case {
        const char* name;
        std::optional<std::string> key;
        std::optional<std::string> variantName;
        std::optional<FoilType> expected;
    };
    // A key that is not recognised hands over to the name instead of ending the search: "mystery"
    // with the name "standard" gives standard. "1st Edition Holofoil" is not matched by the word
    // it contains, so the name decides there too. Case, padding and the space in "Reverse
    // Holofoil" do not matter.
    const Case cases[] = {
        {"raw key wins over name", "reverse_holofoil", "Holofoil", FoilType::reverseHolofoil},
        {"key in other case maps as label", "Reverse Holofoil", std::nullopt, FoilType::reverseHolofoil},
        {"padded key maps as label", " holofoil ", std::nullopt, FoilType::holofoil},
        {"first edition key hands over to name", "1st Edition Holofoil", "Holofoil", FoilType::holofoil},
        {"promo key and no name", "promo", std::nullopt, std::nullopt},
        {"blank key is skipped", "   ", "Normal", FoilType::standard},
        {"unknown key hands over to raw name", "mystery", "standard", FoilType::standard},
        {"unknown label in both", "mystery", "Shadowless", std::nullopt},
        {"neither key nor name", std::nullopt, std::nullopt, std::nullopt},
        {"blank name", std::nullopt, " \n", std::nullopt},
        {"normal key", "normal", std::nullopt, FoilType::standard},
    };
    for (const auto& testCase : cases) {
        CollectionItemRecord record;
        record.variantKey = testCase.key;
        record.variantName = testCase.variantName;
        EXPECT_EQ(record.foilType(), testCase.expected) << testCase.name;
    }
}

TEST(CollectionItemTest, ReplacingQuantityAndTradeKeepEverythingElse)
{
    CollectionItem item;
    item.id = CollectionItemID("item-1");
    item.quantity = 2;
    item.tradeNotes = "swap only";
    item.updatedAt = Timestamp(1000s);

    // The quantity is stored as given, without clamping, so a caller that needs a valid range has
    // to apply it first.
    const auto more = item.replacingQuantity(-4);
    EXPECT_EQ(more.quantity, -4);
    EXPECT_EQ(more.updatedAt, item.updatedAt);
    // Putting the old quantity back must give an item equal to the original, which shows that no
    // other compared field changed, the update time included.
    EXPECT_EQ(more.replacingQuantity(2), item);

    const auto traded = item.replacingForTrade(true);
    EXPECT_TRUE(traded.isForTrade);
    EXPECT_EQ(traded.tradeNotes, item.tradeNotes);
    EXPECT_EQ(traded.updatedAt, item.updatedAt);
}

TEST(CollectionItemTest, ReplacingUserPhotoStampsUpdatedAtAndKeepsScanTimeWhenNoneGiven)
{
    CollectionItem item;
    item.userPhotoImageID = ImageID("photo-1");
    item.scannedAt = Timestamp(500s);
    item.createdAt = Timestamp(100s);
    item.updatedAt = Timestamp(200s);

    // Read before the call, so the stamp that the method takes from the clock cannot be earlier
    // than this.
    const auto before = std::chrono::system_clock::now();
    // The two empty arguments mean different things: an empty photo clears the photo, an empty
    // scan time keeps the 500 s already stored.
    const auto cleared = item.replacingUserPhoto(std::nullopt, std::nullopt);
    EXPECT_FALSE(cleared.userPhotoImageID);
    EXPECT_EQ(cleared.scannedAt, item.scannedAt);
    EXPECT_EQ(cleared.createdAt, item.createdAt);
    EXPECT_GE(cleared.updatedAt, before);

    const auto attached = item.replacingUserPhoto(ImageID("photo-2"), Timestamp(900s));
    EXPECT_EQ(attached.userPhotoImageID, ImageID("photo-2"));
    EXPECT_EQ(attached.scannedAt, Timestamp(900s));
}

TEST(CollectionItemTest, ItemsDifferingInOneFieldAreNotEqualAndHashApart)
{
    CollectionItem item;
    item.id = CollectionItemID("item-1");
    auto other = item;
    EXPECT_EQ(item.hashValue(), other.hashValue());

    other.gradedValuationMode = GradedValuationMode::rawReference;
    EXPECT_NE(item, other);
    EXPECT_NE(item.hashValue(), other.hashValue());

    // An unset page and page 0 are different states, so the hash has to mix in whether a value is
    // present and not just the number.
    auto absentVersusZero = item;
    absentVersusZero.page = 0;
    EXPECT_NE(item.hashValue(), absentVersusZero.hashValue());
}

} // namespace
} // namespace tessavane
