#pragma once

#include <string>

namespace tessavane {

// A card's favourite flag as stored: whether it is a favourite and when that last changed.
struct CardFavoriteFlag {
    bool isFavorite = false;
    std::string changedAt;
};

} // namespace tessavane
