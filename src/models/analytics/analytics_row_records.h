#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/price_mover.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Copies are the sum of item quantities; a stack is all items of one card and one variant (no variant counts as the
// empty variant); distinct cards count card identifiers whatever the variant.

// The headline counts of the filtered collection.
struct AnalyticsKPIFacts {
    // Copies.
    std::int64_t totalPhysical = 0;
    // Distinct stacks.
    std::int64_t uniqueCards = 0;
    // totalPhysical − uniqueCards, never below 0.
    std::int64_t extraCopies = 0;
    // Copies of graded items.
    std::int64_t gradedCount = 0;
    // totalPhysical − gradedCount, never below 0.
    std::int64_t rawCount = 0;
    // Distinct cards carrying the favourite flag.
    std::int64_t favoriteCount = 0;
    std::int64_t setsStarted = 0;
    std::int64_t pokemonRepresented = 0;
    // Pokémon in the catalog, whatever the filter.
    std::int64_t pokemonKnown = 0;
    // Distinct cards with neither picture stored locally.
    std::int64_t missingImageCount = 0;
    // Distinct cards whose catalog details were never fetched.
    std::int64_t missingHydrationCount = 0;

    friend bool operator==(const AnalyticsKPIFacts&, const AnalyticsKPIFacts&) = default;
};

// One calendar day of collection activity.
struct AnalyticsActivityRawPoint {
    // The start of the local day named by the first ten characters of the activity times.
    Timestamp day{};
    // Copies added, increased, imported or restored that day.
    std::int64_t added = 0;
    // Copies removed that day.
    std::int64_t removed = 0;

    friend bool operator==(const AnalyticsActivityRawPoint&, const AnalyticsActivityRawPoint&) = default;
};

// One stack held more than once. Identity: id().
struct AnalyticsDuplicateRow {
    CardID cardID;
    std::optional<CardVariantID> variantID;
    // The representative item: the stack's smallest item identifier.
    CollectionItemID itemID;
    std::string name;
    // A set override's name first.
    std::string setName;
    std::int64_t copies = 0;
    // copies − 1, never below 0.
    std::int64_t extraCopies = 0;
    // The extra copies' value at the representative item's unit price; set by the assembler for priced stacks.
    std::optional<Decimal> value;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> variantName;
    // At least one item of the stack is marked for trade.
    bool isForTrade = false;

    // "<card>|<variant>", nothing after the bar without a variant.
    std::string id() const;

    friend bool operator==(const AnalyticsDuplicateRow&, const AnalyticsDuplicateRow&) = default;
};

// One recently added item. Identity: `itemID`.
struct AnalyticsRecentCard {
    CollectionItemID itemID;
    CardID cardID;
    std::string name;
    std::string setName;
    Timestamp createdAt{};

    friend bool operator==(const AnalyticsRecentCard&, const AnalyticsRecentCard&) = default;
};

// One set of the set matrix with its owned count.
struct AnalyticsSetOwnership {
    std::string setID;
    std::string setName;
    std::string seriesID;
    std::string seriesName;
    std::int64_t ownedUnique = 0;

    friend bool operator==(const AnalyticsSetOwnership&, const AnalyticsSetOwnership&) = default;
};

// The completion of one set. Identity: `setID`. Matrix rows carry the series identifier and no master counts;
// set-progress rows carry the master counts and an empty series identifier.
struct AnalyticsSetProgress {
    SetID setID;
    std::string setName;
    std::string seriesName;
    // Distinct cards owned (official cards only when the set has a core count).
    std::int64_t ownedUnique = 0;
    // Cards the set counts: its core count when it has one, else all its cards.
    std::int64_t total = 0;
    // ownedUnique ÷ total as a fraction; 0 when total is 0.
    Decimal percentage;
    std::optional<std::int64_t> masterOwned;
    std::optional<std::int64_t> masterTotal;
    std::string seriesID;
    std::int64_t wishlistCards = 0;
    // Extra copies of the set's stacks held more than once.
    std::int64_t duplicateCopies = 0;
    std::int64_t tradeMarkedStacks = 0;

    friend bool operator==(const AnalyticsSetProgress&, const AnalyticsSetProgress&) = default;
};

// The price movers the database computes for the streaming payload, already ordered and cut.
struct AnalyticsBoundedMovers {
    std::vector<PriceMover> gainers;
    std::vector<PriceMover> decliners;
    // At least one owned card had two observations at different times within the period.
    bool hasHistory = false;

    friend bool operator==(const AnalyticsBoundedMovers&, const AnalyticsBoundedMovers&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::AnalyticsDuplicateRow> {
    std::size_t operator()(const tessavane::AnalyticsDuplicateRow& row) const noexcept;
};
template <> struct std::hash<tessavane::AnalyticsRecentCard> {
    std::size_t operator()(const tessavane::AnalyticsRecentCard& card) const noexcept;
};
template <> struct std::hash<tessavane::AnalyticsSetProgress> {
    std::size_t operator()(const tessavane::AnalyticsSetProgress& row) const noexcept;
};
