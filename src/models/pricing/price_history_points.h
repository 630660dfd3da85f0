#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/price_snapshot.h"
#include "models/taxonomy/taxonomy_records.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One point of a card's price history chart.
struct PriceHistoryPoint {
    Timestamp date{};
    Decimal value;
    std::string marketplace;

    friend bool operator==(const PriceHistoryPoint&, const PriceHistoryPoint&) = default;
};

namespace PriceHistoryPoints {

// The marketplaces of `known`, in its order, that occur in the history.
std::vector<Marketplace> offeredMarketplaces(const std::vector<Marketplace>& known,
                                             const std::vector<PriceSnapshot>& history);

// One point per snapshot of the selected marketplace (of every marketplace when none is selected), in history order,
// at its market price, else its trend, mid or average; a snapshot with none of them gives no point. Snapshots in
// two or more currencies cannot share one axis: no points at all.
std::vector<PriceHistoryPoint> points(const std::vector<PriceSnapshot>& history,
                                      const std::optional<MarketplaceID>& selected);

} // namespace PriceHistoryPoints

} // namespace tessavane
