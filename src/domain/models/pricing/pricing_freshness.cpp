/*
 * Converts price freshness to text and JSON and back. The JSON functions build on the text
 * functions, so one table sets the spelling for both; they differ on unknown input, where the text
 * lookup gives none and the JSON reader throws.
 */
#include "domain/models/pricing/pricing_freshness.h"

#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<PricingFreshness, std::string_view>, 4> pricingFreshnessNames{{
    {PricingFreshness::fresh, "fresh"},
    {PricingFreshness::aging, "aging"},
    {PricingFreshness::stale, "stale"},
    {PricingFreshness::unknown, "unknown"},
}};

} // namespace

std::string_view toString(PricingFreshness value)
{
    for (const auto& [candidate, name] : pricingFreshnessNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<PricingFreshness> pricingFreshnessFromString(std::string_view text)
{
    for (const auto& [value, name] : pricingFreshnessNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

// Found by nlohmann::json through argument-dependent lookup, so it must stay in the enum's
// namespace.
void to_json(nlohmann::json& json, PricingFreshness value)
{
    json = std::string(toString(value));
}

void from_json(const nlohmann::json& json, PricingFreshness& value)
{
    // A string is taken without its JSON quotes, which dump would keep and the lookup would not
    // match. Other kinds are dumped only to name them in the error: 3 becomes "3", matches nothing
    // and throws, leaving value unchanged.
    const auto text = json.is_string() ? json.get<std::string>() : json.dump();
    const auto decoded = pricingFreshnessFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown PricingFreshness: " + text);
    }
    value = *decoded;
}

} // namespace tessavane
