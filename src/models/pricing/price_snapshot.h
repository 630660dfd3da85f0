#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/price_observation_kind.h"

#include <optional>
#include <string>

namespace tessavane {

// One stored price observation of a card (or of one of its variants) at one marketplace. Every amount is in
// `currency`; an amount the marketplace did not report stays absent, never zero.
struct PriceSnapshot {
    PriceSnapshotID id;
    // None when the snapshot is not tied to a known card.
    std::optional<CardID> cardID;
    // None for a card-level price.
    std::optional<CardVariantID> cardVariantID;
    std::optional<MarketplaceProductID> marketplaceProductID;
    MarketplaceID marketplaceID;
    std::string marketplaceName;
    std::string currency;
    std::optional<ConditionID> conditionID;
    std::optional<Decimal> low;
    std::optional<Decimal> mid;
    std::optional<Decimal> high;
    std::optional<Decimal> market;
    std::optional<Decimal> directLow;
    std::optional<Decimal> average;
    std::optional<Decimal> trend;
    std::optional<Decimal> average1Day;
    std::optional<Decimal> average7Day;
    std::optional<Decimal> average30Day;
    std::optional<Timestamp> providerTimestamp;
    Timestamp retrievedAt{};
    std::string dataSource;
    PriceObservationKind observationKind = PriceObservationKind::localSnapshot;
    // Identifies identical observations; computed by the observation store.
    std::string observationHash;
    // The provider's answer, kept for diagnosis.
    std::optional<std::string> rawPayload;

    friend bool operator==(const PriceSnapshot&, const PriceSnapshot&) = default;
};

} // namespace tessavane
