#pragma once

#include <cstdint>

namespace tessavane {

// Counts of the user's personal rows, taken before and after an operation that replaces the database file.
// The field order is the order the guard checks them in.
struct PersonalDataIntegritySnapshot {
    std::int64_t collectionRows = 0;
    std::int64_t collectionQuantity = 0;
    std::int64_t wishlistItems = 0;
    std::int64_t decks = 0;
    std::int64_t trackedSets = 0;
    std::int64_t userCreatedCards = 0;
    std::int64_t scanHistory = 0;
    std::int64_t activityEvents = 0;
    std::int64_t collectionPhotos = 0;
    std::int64_t userEvolutionChains = 0;
    std::int64_t valuations = 0;
    std::int64_t priceAlerts = 0;

    friend bool operator==(const PersonalDataIntegritySnapshot&, const PersonalDataIntegritySnapshot&) = default;
};

// Personal image references in the database and the personal image files on disk.
struct PersonalAssetIntegritySnapshot {
    std::int64_t collectionPhotoReferences = 0;
    std::int64_t scanOriginalReferences = 0;
    std::int64_t collectionPhotoFiles = 0;
    std::int64_t scanOriginalFiles = 0;
    std::int64_t fileBytes = 0;

    friend bool operator==(const PersonalAssetIntegritySnapshot&, const PersonalAssetIntegritySnapshot&) = default;
};

} // namespace tessavane
