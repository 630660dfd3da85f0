#pragma once

namespace tessavane {

// What making one card's large picture present came to.
enum class CatalogArtworkEnsureResult {
    // A valid large picture was on disk already.
    alreadyCached,
    downloaded,
    // A user-created card: nothing is fetched.
    skippedUserCreated,
    // The source has no picture for the card.
    unavailable,
    failed,
};

} // namespace tessavane
