/*
 * Maps the coverage method to and from its text through one table, and condenses a ledger's
 * summary into the collection's value, item counts and coverage.
 */
#include "models/pricing/collection_valuation_summary.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

constexpr auto pricingCoverageMethodNames =
    enumNames<PricingCoverageMethod>({}, {{PricingCoverageMethod::uniqueItems, "uniqueItems"}});

} // namespace

std::string_view toString(PricingCoverageMethod value)
{
    return pricingCoverageMethodNames.toString(value);
}

std::optional<PricingCoverageMethod> pricingCoverageMethodFromString(std::string_view text)
{
    return pricingCoverageMethodNames.fromString(text);
}

CollectionValuationSummary CollectionValuationSummary::fromLedger(const CollectionPricingSummary& summary)
{
    // Fields not named here keep their defaults, so cost basis and both gain figures stay none.
    CollectionValuationSummary result{
        .estimatedValue = summary.catalogValue,
        .currency = summary.currency,
        .uniqueItems = summary.ownedItemCount,
        .valuedUniqueItems = summary.pricedItemCount,
        .missingUniqueItems = summary.missingItemCount,
    };
    // Guards the division: an empty collection leaves the coverage none rather than dividing by
    // zero. With 3 of 4 items priced it is 0.75, a fraction despite the field's name.
    if (summary.ownedItemCount > 0) {
        result.coveragePercent =
            Decimal(summary.pricedItemCount).divided(Decimal(summary.ownedItemCount), Decimal::maxScale);
    }
    return result;
}

} // namespace tessavane
