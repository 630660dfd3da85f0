/*
 * Converts missing-card scopes to and from text, with one constexpr table serving both directions.
 */
#include "models/collection/missing_card_scope.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// A scope added to the enum needs its entry here as well, since both conversions look only at this
// table. The texts must stay distinct, or reading one back would be ambiguous.
constexpr auto missingCardScopeNames = enumNames<MissingCardScope>({}, {
                                                                           {MissingCardScope::all, "all"},
                                                                           {MissingCardScope::owned, "owned"},
                                                                           {MissingCardScope::missing, "missing"},
                                                                       });

} // namespace

std::string_view toString(MissingCardScope value)
{
    return missingCardScopeNames.toString(value);
}

std::optional<MissingCardScope> missingCardScopeFromString(std::string_view text)
{
    return missingCardScopeNames.fromString(text);
}

} // namespace tessavane
