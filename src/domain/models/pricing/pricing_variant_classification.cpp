/*
 * One constant table drives both directions between the pricing classifications and their text
 * names: the two templates scan it from the front, by value or by text, and the two public
 * functions merely bind them to it.
 */
#include "domain/models/pricing/pricing_variant_classification.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// Keep the count equal to the number of rows. Too small a count does not compile; too large a one
// adds a value-initialised row whose empty name valueOf would then match for empty text.
constexpr std::array<std::pair<PricingVariantClassification, std::string_view>, 4> classificationNames{{
    {PricingVariantClassification::pending, "pending"},
    {PricingVariantClassification::priced, "priced"},
    {PricingVariantClassification::unavailable, "unavailable"},
    {PricingVariantClassification::failed, "failed"},
}};

template <typename Value, std::size_t Count>
std::string_view nameOf(const std::array<std::pair<Value, std::string_view>, Count>& names, Value value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

template <typename Value, std::size_t Count>
std::optional<Value> valueOf(const std::array<std::pair<Value, std::string_view>, Count>& names, std::string_view text)
{
    for (const auto& [value, name] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view toString(PricingVariantClassification classification)
{
    return nameOf(classificationNames, classification);
}

std::optional<PricingVariantClassification> pricingVariantClassificationFromString(std::string_view text)
{
    return valueOf(classificationNames, text);
}

} // namespace tessavane
