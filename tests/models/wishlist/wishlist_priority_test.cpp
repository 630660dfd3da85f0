/*
 * Checks that the wishlist priorities keep their order and convert to and from their stored texts.
 */
#include "models/wishlist/wishlist_priority.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(WishlistPriorityTest, StoredTextsInOrderAndOtherTextsAreNone)
{
    const char* texts[] = {"high", "medium", "low"};
    // texts must hold one entry per priority, as the loop runs over the priority list.
    for (std::size_t index = 0; index < allWishlistPriorities.size(); ++index) {
        EXPECT_EQ(toString(allWishlistPriorities[index]), texts[index]);
        EXPECT_EQ(wishlistPriorityFromString(texts[index]), allWishlistPriorities[index]);
    }
    // Matching is exact, capitals included.
    EXPECT_FALSE(wishlistPriorityFromString("High").has_value());
    EXPECT_FALSE(wishlistPriorityFromString("").has_value());
}

} // namespace
} // namespace tessavane
