/*
 * Tests a copy's price against each filter in turn, the first failure rejecting it; pricedOnly and
 * unpricedOnly together reject every copy.
 */
#include "models/collection/usable_current_price.h"

namespace tessavane {

bool UsablePriceFilter::passes(const std::optional<UsableCurrentPrice>& price) const
{
    const bool priced = price && price->isPriced();
    if (pricedOnly && !priced) {
        return false;
    }
    if (unpricedOnly && priced) {
        return false;
    }
    if (stalePriceOnly && !(price && price->isStale())) {
        return false;
    }
    return !valueBand || (price && price->isInBand(*valueBand));
}

} // namespace tessavane
