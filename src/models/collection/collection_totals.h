#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// Totals of the whole collection.
struct CollectionSnapshot {
    // Sum of all quantities.
    std::int64_t totalOwned = 0;
    // Distinct (card, print variant) pairs.
    std::int64_t uniqueCards = 0;
    // totalOwned - uniqueCards, at least 0.
    std::int64_t duplicateCards = 0;
    std::int64_t setsRepresented = 0;
    std::int64_t pokemonRepresented = 0;
    // Sum of the quantities of graded copies.
    std::int64_t gradedCount = 0;
    // totalOwned - gradedCount, at least 0.
    std::int64_t rawCount = 0;
    // Cards marked favourite in the per-card flags.
    std::int64_t favoriteCount = 0;
    std::int64_t tradeCount = 0;
    std::int64_t saleCount = 0;
    // Left missing by the store.
    std::optional<Decimal> estimatedRawValue;
    std::string currency = "USD";

    friend bool operator==(const CollectionSnapshot&, const CollectionSnapshot&) = default;
};

// Ownership of one set.
struct SetCollectionCount {
    SetID id;
    std::string name;
    std::string seriesName;
    std::optional<std::int64_t> officialCardCount;
    // Catalog cards in the set.
    std::int64_t catalogCardCount = 0;
    // Distinct cards of the set owned.
    std::int64_t uniqueOwned = 0;
    // Sum of the quantities of owned copies of the set.
    std::int64_t totalPhysical = 0;

    friend bool operator==(const SetCollectionCount&, const SetCollectionCount&) = default;
};

} // namespace tessavane
