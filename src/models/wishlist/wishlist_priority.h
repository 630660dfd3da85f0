#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// How much the user wants a wishlist entry.
enum class WishlistPriority {
    high,
    medium,
    low,
};

inline constexpr std::array<WishlistPriority, 3> allWishlistPriorities{WishlistPriority::high, WishlistPriority::medium,
                                                                       WishlistPriority::low};

std::string_view toString(WishlistPriority value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<WishlistPriority> wishlistPriorityFromString(std::string_view text);

} // namespace tessavane
