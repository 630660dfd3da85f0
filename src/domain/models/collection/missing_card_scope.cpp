/*
 * Converts MissingCardScope to its text and back by scanning one small table in both directions.
 */
#include "domain/models/collection/missing_card_scope.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<MissingCardScope, std::string_view>, 3> names{{
    {MissingCardScope::all, "all"},
    {MissingCardScope::owned, "owned"},
    {MissingCardScope::missing, "missing"},
}};

} // namespace

std::string_view toString(MissingCardScope value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

// The match is exact and case-sensitive: "owned" gives a value, while "Owned" or an empty text
// gives nullopt.
std::optional<MissingCardScope> missingCardScopeFromString(std::string_view text)
{
    for (const auto& [value, name] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
