#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/usable_current_price.h"
#include "models/pricing/currency_rate.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Prices owned copies for the collection browse's price filters, in the TCGplayer market and the given currency,
// converting through the given rates. The valuation itself lives above the data layer.
class CollectionUsablePriceValuator {
public:
    using CopyVisit = std::function<void(const CardID&, const CollectionItemID&, const UsableCurrentPrice&)>;

    virtual ~CollectionUsablePriceValuator() = default;

    // Every owned copy, priced or not, with its card; with `cards`, only the copies of those cards.
    virtual void visitUsableCurrentPrices(const std::string& preferredCurrency, const std::vector<CurrencyRate>& rates,
                                          const std::optional<std::vector<CardID>>& cards, const CopyVisit& visit) = 0;
};

} // namespace tessavane
