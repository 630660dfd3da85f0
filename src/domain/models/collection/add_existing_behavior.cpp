/*
 * Converts AddExistingBehavior to and from its text through one table that serves both directions.
 */
#include "domain/models/collection/add_existing_behavior.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<AddExistingBehavior, std::string_view>, 3> names{{
    {AddExistingBehavior::ask, "ask"},
    {AddExistingBehavior::incrementWhenCompatible, "incrementWhenCompatible"},
    {AddExistingBehavior::alwaysCreateCopy, "alwaysCreateCopy"},
}};

} // namespace

std::string_view toString(AddExistingBehavior value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    // A value without a row gives an empty text.
    return {};
}

// The match is exact and case-sensitive: "ask" is found, "Ask" gives no value, and the caller
// chooses the fallback.
std::optional<AddExistingBehavior> addExistingBehaviorFromString(std::string_view text)
{
    for (const auto& [value, name] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
