/*
 * Builds the identity of a price mover and the start of its look-back period.
 */
#include "models/pricing/price_mover.h"

#include <chrono>

namespace tessavane {

std::string PriceMover::id() const
{
    std::string result = cardID.rawValue();
    result += '|';
    if (variantID) {
        result += variantID->rawValue();
    }
    // This second bar is written even without a variant, so the marketplace stays the third part:
    // "c1||m1".
    result += '|';
    result += marketplaceID.rawValue();
    return result;
}

Timestamp startDate(PriceMoverPeriod period, Timestamp now)
{
    using std::chrono::days;
    using std::chrono::hours;
    switch (period) {
    case PriceMoverPeriod::oneDay:
        return now - hours(24);
    case PriceMoverPeriod::sevenDays:
        return now - days(7);
    case PriceMoverPeriod::thirtyDays:
        return now - days(30);
    case PriceMoverPeriod::ninetyDays:
        return now - days(90);
    }
    // Reached only by a value outside the enum, which gives a period of no length.
    return now;
}

} // namespace tessavane
