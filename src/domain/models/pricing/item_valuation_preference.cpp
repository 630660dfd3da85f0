/*
 * Translates the valuation preference of an item to text and back, with one table serving both
 * directions.
 */
#include "domain/models/pricing/item_valuation_preference.h"

#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<ItemValuationPreference, std::string_view>, 2> itemValuationPreferenceNames{{
    {ItemValuationPreference::automatic, "automatic"},
    {ItemValuationPreference::manual, "manual"},
}};

} // namespace

// The view refers to a string literal, so it stays valid after the call. A value outside the table
// gives an empty view.
std::string_view toString(ItemValuationPreference value)
{
    for (const auto& [candidate, name] : itemValuationPreferenceNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

// The comparison is exact: "manual" is found, "Manual" gives none.
std::optional<ItemValuationPreference> itemValuationPreferenceFromString(std::string_view text)
{
    for (const auto& [value, name] : itemValuationPreferenceNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
