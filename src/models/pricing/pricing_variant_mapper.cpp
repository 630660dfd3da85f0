/*
 * Reduces the many spellings of a print variant to a few internal keys. A label is first
 * compacted, then looked up in a fixed table; a card variant tries its provider key before its
 * display name.
 */
#include "models/pricing/pricing_variant_mapper.h"

#include "models/catalog/card_variant.h"

#include <array>
#include <utility>

namespace tessavane::PricingVariantMapper {
namespace {

// The left texts must be in compacted form, lower case without blanks, underscores or hyphens, or
// no label can match them. Several labels share a key: "1st Edition" and "1st Edition Holofoil"
// both become first_edition, so the foil detail is dropped.
constexpr std::array<std::pair<std::string_view, std::string_view>, 23> labelKeys{{
    {"normal", "normal"},
    {"unlimited", "normal"},
    {"nonholo", "normal"},
    {"nonfoil", "normal"},
    {"standard", "normal"},
    {"holo", "holo"},
    {"holofoil", "holo"},
    {"holofoilunlimited", "holo"},
    {"unlimitedholofoil", "holo"},
    {"unlimitedholo", "holo"},
    {"foil", "holo"},
    {"reverse", "reverse"},
    {"reverseholo", "reverse"},
    {"reverseholofoil", "reverse"},
    {"1stedition", "first_edition"},
    {"firstedition", "first_edition"},
    {"1steditionholo", "first_edition"},
    {"1steditionholofoil", "first_edition"},
    {"firsteditionholo", "first_edition"},
    {"firsteditionholofoil", "first_edition"},
    {"promo", "promotional"},
    {"promotional", "promotional"},
    {"wpromo", "promotional"},
}};

// Lower case without blanks, underscores and hyphens, so "Reverse Holofoil" and "reverse_holofoil" meet.
std::string compacted(std::string_view label)
{
    std::string result;
    result.reserve(label.size());
    for (const char character : label) {
        if (character == ' ' || character == '_' || character == '-') {
            continue;
        }
        // Only the letters A to Z are lowered, whatever the locale; other bytes pass unchanged.
        result.push_back(character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character);
    }
    return result;
}

} // namespace

std::optional<std::string> internalKey(std::string_view providerLabel)
{
    const auto key = compacted(providerLabel);
    // Covers a label made only of separators, such as " - ", as well as an empty one.
    if (key.empty()) {
        return std::nullopt;
    }
    for (const auto& [label, internal] : labelKeys) {
        if (label == key) {
            return std::string(internal);
        }
    }
    return std::nullopt;
}

std::optional<std::string> internalKey(const CardVariant& variant)
{
    // An unrecognized provider key does not end the search; the display name still gets its turn.
    if (variant.providerVariantKey) {
        if (auto key = internalKey(*variant.providerVariantKey)) {
            return key;
        }
    }
    return internalKey(variant.displayName);
}

bool isUnknown(const CardVariant* variant)
{
    // The null test comes first, so the variant is read only when there is one.
    return variant == nullptr || !internalKey(*variant);
}

} // namespace tessavane::PricingVariantMapper
