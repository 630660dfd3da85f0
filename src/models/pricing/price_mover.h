#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <optional>
#include <string>

namespace tessavane {

// A card whose price moved between two observations of the same card, variant and marketplace. No amount is
// optional: a movement from an absent or zero price, or without change, is no mover.
struct PriceMover {
    CardID cardID;
    std::optional<CardVariantID> variantID;
    MarketplaceID marketplaceID;
    std::string cardName;
    std::string setName;
    Decimal previous;
    Decimal current;
    // current − previous.
    Decimal change;
    // change ÷ previous, as a fraction: 0.25 is a rise of a quarter.
    Decimal percent;
    std::string currency;

    // "<card>|<variant or empty>|<marketplace>".
    std::string id() const;

    friend bool operator==(const PriceMover&, const PriceMover&) = default;
};

// The look-back period of price movers. Never stored.
enum class PriceMoverPeriod {
    oneDay,
    sevenDays,
    thirtyDays,
    ninetyDays,
};

// `now` less 24 hours, or 7, 30 or 90 days.
Timestamp startDate(PriceMoverPeriod period, Timestamp now);

} // namespace tessavane
