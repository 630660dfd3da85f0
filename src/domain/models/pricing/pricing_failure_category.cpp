/*
 * Gives each pricing failure category its stored text and finds the category again from that text.
 * Both functions hand the work to one table built at compile time, so writing and reading cannot
 * drift apart.
 */
#include "domain/models/pricing/pricing_failure_category.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// The text equals the enumerator's name except for rateLimited, which is stored as "rate_limited";
// the texts therefore cannot be derived from the names. Stored values depend on these spellings.
constexpr auto pricingFailureCategoryNames =
    enumNames<PricingFailureCategory>({}, {
                                              {PricingFailureCategory::timeout, "timeout"},
                                              {PricingFailureCategory::connection, "connection"},
                                              {PricingFailureCategory::rateLimited, "rate_limited"},
                                              {PricingFailureCategory::server, "server"},
                                              {PricingFailureCategory::unavailable, "unavailable"},
                                              {PricingFailureCategory::unsupported, "unsupported"},
                                              {PricingFailureCategory::cancelled, "cancelled"},
                                              {PricingFailureCategory::unknown, "unknown"},
                                          });

} // namespace

std::string_view toString(PricingFailureCategory category)
{
    return pricingFailureCategoryNames.toString(category);
}

std::optional<PricingFailureCategory> pricingFailureCategoryFromString(std::string_view text)
{
    return pricingFailureCategoryNames.fromString(text);
}

} // namespace tessavane
