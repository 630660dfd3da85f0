/*
 * Converts the valuation preference to and from its raw text; both directions read the same table,
 * so a value written by one is understood by the other.
 */
#include "models/pricing/item_valuation_preference.h"

#include "foundation/json/enum_names.h"

#include <utility>

namespace tessavane {
namespace {

// Stored data holds these texts, so an entry may be added but an existing text must stay as it is.
constexpr auto itemValuationPreferenceNames =
    enumNames<ItemValuationPreference>({}, {
                                               {ItemValuationPreference::automatic, "automatic"},
                                               {ItemValuationPreference::manual, "manual"},
                                           });

} // namespace

std::string_view toString(ItemValuationPreference value)
{
    return itemValuationPreferenceNames.toString(value);
}

std::optional<ItemValuationPreference> itemValuationPreferenceFromString(std::string_view text)
{
    return itemValuationPreferenceNames.fromString(text);
}

} // namespace tessavane
