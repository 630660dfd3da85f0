#pragma once

#include "foundation/decimal/decimal.h"
#include "models/catalog/catalog_card.h"

#include <optional>
#include <string>

namespace tessavane {

// One card of a set's missing-cards list: its summary (no HP, types or finishes) with the facts the list shows.
struct MissingCardRecord {
    CatalogCardSummary summary;
    bool isCore = false;
    // Always the negation of isCore.
    bool isSecret = true;
    bool isWishlisted = false;
    // Market value and currency of the card's latest price observation.
    std::optional<Decimal> cachedPrice;
    std::optional<std::string> cachedCurrency;

    friend bool operator==(const MissingCardRecord&, const MissingCardRecord&) = default;
};

} // namespace tessavane
