/*
 * Translates graded valuation modes to text and back by scanning one small table in both
 * directions.
 */
#include "domain/models/pricing/graded_valuation_mode.h"

#include <utility>

namespace tessavane {
namespace {

// The array size is written out, so a new mode needs both an entry and a larger count. A count
// above the number of entries would add pairs with an empty name.
constexpr std::array<std::pair<GradedValuationMode, std::string_view>, 4> gradedValuationModeNames{{
    {GradedValuationMode::gradedProvider, "graded_provider"},
    {GradedValuationMode::manual, "manual"},
    {GradedValuationMode::unavailable, "unavailable"},
    {GradedValuationMode::rawReference, "raw_reference"},
}};

} // namespace

std::string_view toString(GradedValuationMode value)
{
    for (const auto& [candidate, name] : gradedValuationModeNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<GradedValuationMode> gradedValuationModeFromString(std::string_view text)
{
    for (const auto& [value, name] : gradedValuationModeNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
