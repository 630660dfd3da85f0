#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// How current a price is.
enum class PricingFreshness {
    fresh,
    aging,
    stale,
    unknown,
};

// Declaration order.
inline constexpr std::array<PricingFreshness, 4> allPricingFreshnesses{
    PricingFreshness::fresh, PricingFreshness::aging, PricingFreshness::stale, PricingFreshness::unknown};

std::string_view toString(PricingFreshness value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<PricingFreshness> pricingFreshnessFromString(std::string_view text);
// Encoded as its text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, PricingFreshness value);
void from_json(const nlohmann::json& json, PricingFreshness& value);

} // namespace tessavane
