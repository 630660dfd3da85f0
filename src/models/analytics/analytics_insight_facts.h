#pragma once

#include "models/analytics/analytics_row_records.h"
#include "models/analytics/named_count.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

// The figures behind the insight sections. Unless a field says otherwise a grouped list counts copies in `count`
// and distinct cards in `secondary`, most copies first. Groups without a language, location, grading company,
// grade or rarity collect under "unspecified", "unassigned", "other", "ungraded" and "unknown".
struct AnalyticsInsightFacts {
    // Distinct cards of the filtered collection.
    std::int64_t catalogOwned = 0;
    // Cards in the catalog.
    std::int64_t catalogTotal = 0;
    std::vector<NamedCount> languages;
    // "pokemon", "trainer", "energy", each only with copies.
    std::vector<NamedCount> families;
    std::vector<NamedCount> locations;
    // The copies of the "unassigned" location entry.
    std::int64_t unassignedCopies = 0;
    std::vector<NamedCount> gradingCompanies;
    std::vector<NamedCount> grades;
    // Oldest year first.
    std::vector<NamedCount> releaseYears;
    // Distinct cards with an item marked for trade.
    std::int64_t tradeUnique = 0;
    // Copies of the stacks holding an item marked for trade.
    std::int64_t tradeCopies = 0;
    // Stacks holding a copy marked for trade.
    std::int64_t tradeMarkedRows = 0;
    // Stacks with more than one copy.
    std::int64_t duplicateGroups = 0;
    std::int64_t tradableDuplicateGroups = 0;
    // Stacks with more than one copy and none marked for trade, and their extra copies.
    std::int64_t opportunityCards = 0;
    std::int64_t opportunityCopies = 0;
    std::int64_t wishlistTotal = 0;
    // Wishlist entries whose card is owned.
    std::int64_t wishlistOwned = 0;
    std::vector<std::string> trackedSetIDs;
    // Every catalog set with cards (narrowed only by series and set), by series name then set name.
    std::vector<AnalyticsSetProgress> matrix;
    // One entry per matrix row, in the same order.
    std::vector<AnalyticsSetOwnership> setOwnership;
    // At most 8: `count` extra copies, `secondary` stacks.
    std::vector<NamedCount> duplicateBySet;
    std::vector<NamedCount> duplicateByPokemon;
    std::vector<NamedCount> duplicateByRarity;
    // At most 8: `count` items marked for trade, `secondary` their copies.
    std::vector<NamedCount> tradeBySet;
    std::vector<NamedCount> tradeByRarity;
    std::vector<NamedCount> tradeByLanguage;
    // At most 6, keyed "<company>|<grade>": `count` copies, `secondary` items.
    std::vector<NamedCount> gradingPairs;
    // Copies carrying a value whose price was last refreshed more than seven days ago.
    std::int64_t stalePricedCopies = 0;
    std::vector<NamedCount> duplicateByLanguage;
    // At most 12, per type name: `count` stacks marked for trade, `secondary` their copies.
    std::vector<NamedCount> tradeByType;

    friend bool operator==(const AnalyticsInsightFacts&, const AnalyticsInsightFacts&) = default;
};

} // namespace tessavane
