/*
 * Translates wishlist priorities to and from text through a single constant table, so both
 * directions agree.
 */
#include "models/wishlist/wishlist_priority.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// A priority added to the enum needs a row here as well as a place in allWishlistPriorities.
// Renaming a text changes what wishlistPriorityFromString accepts, so text written under the old
// name would no longer be read.
constexpr auto wishlistPriorityNames =
    enumNames<WishlistPriority>({"WishlistPriority"}, {
                                                          {WishlistPriority::high, "high"},
                                                          {WishlistPriority::medium, "medium"},
                                                          {WishlistPriority::low, "low"},
                                                      });

} // namespace

std::string_view toString(WishlistPriority value)
{
    return wishlistPriorityNames.toString(value);
}

std::optional<WishlistPriority> wishlistPriorityFromString(std::string_view text)
{
    return wishlistPriorityNames.fromString(text);
}

} // namespace tessavane
