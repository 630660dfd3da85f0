#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <optional>
#include <string>

namespace tessavane {

// One stored price observation of a card (or of one of its variants) at one marketplace.
struct PriceSnapshot {
    PriceSnapshotID id;
    // None when the snapshot is not tied to a known card.
    std::optional<CardID> cardID;
    // None for a card-level price.
    std::optional<CardVariantID> cardVariantID;
    MarketplaceID marketplaceID;
    std::string marketplaceName;
    std::string currency;
    std::optional<Decimal> low;
    std::optional<Decimal> mid;
    std::optional<Decimal> high;
    std::optional<Decimal> market;
    std::optional<Decimal> average;
    std::optional<Decimal> trend;
    std::optional<Timestamp> providerTimestamp;
    Timestamp retrievedAt{};
    std::string dataSource;

    friend bool operator==(const PriceSnapshot&, const PriceSnapshot&) = default;
};

} // namespace tessavane
