#pragma once

#include "domain/models/collection/usable_current_price.h"
#include "domain/models/pricing/currency_rate.h"

#include <string>
#include <vector>

namespace tessavane {

// Prices every owned copy for the collection browse's price filters, in the TCGplayer market and the given currency,
// converting through the given rates. The valuation itself lives above the data layer.
class CollectionUsablePriceValuator {
public:
    virtual ~CollectionUsablePriceValuator() = default;

    virtual UsableCurrentPrices usableCurrentPrices(const std::string& preferredCurrency,
                                                    const std::vector<CurrencyRate>& rates) = 0;
};

} // namespace tessavane
