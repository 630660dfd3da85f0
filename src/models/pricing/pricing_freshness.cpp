/*
 * Converts the freshness of a price to and from text, both for direct callers and for JSON. All
 * four functions use one table, so the JSON text and the plain text are the same set.
 */
#include "models/pricing/pricing_freshness.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

constexpr auto pricingFreshnessNames =
    enumNames<PricingFreshness>({"PricingFreshness"}, {
                                                          {PricingFreshness::fresh, "fresh"},
                                                          {PricingFreshness::aging, "aging"},
                                                          {PricingFreshness::stale, "stale"},
                                                          {PricingFreshness::unknown, "unknown"},
                                                      });

} // namespace

std::string_view toString(PricingFreshness value)
{
    return pricingFreshnessNames.toString(value);
}

std::optional<PricingFreshness> pricingFreshnessFromString(std::string_view text)
{
    return pricingFreshnessNames.fromString(text);
}

// The JSON library finds this pair by argument-dependent lookup, so both must stay in the enum's
// namespace. Without them it would by default write the enum as a number.
void to_json(nlohmann::json& json, PricingFreshness value)
{
    json = pricingFreshnessNames.encode(value);
}

void from_json(const nlohmann::json& json, PricingFreshness& value)
{
    // Assigned only once decoding has succeeded, so a throw leaves the caller's value as it was.
    value = pricingFreshnessNames.decode(json);
}

} // namespace tessavane
