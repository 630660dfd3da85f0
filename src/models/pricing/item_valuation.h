#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "models/pricing/card_valuation.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// The value of one owned copy: unit and line value, cost basis and unrealized change, with the valuation behind.
struct ItemValuation {
    CollectionItemID id;
    CardID cardID;
    std::string cardName;
    SetID setID;
    std::string setName;
    std::string seriesName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> variantName;
    std::int64_t quantity = 1;
    bool isGraded = false;
    std::optional<Decimal> purchasePrice;
    std::optional<std::string> purchaseCurrency;
    std::optional<Decimal> unitValue;
    std::optional<Decimal> lineValue;
    std::optional<Decimal> costBasis;
    std::optional<Decimal> unrealizedChange;
    // A fraction: 0.25 is a gain of 25 percent.
    std::optional<Decimal> unrealizedPercent;
    CardValuation valuation;

    friend bool operator==(const ItemValuation&, const ItemValuation&) = default;
};

} // namespace tessavane
