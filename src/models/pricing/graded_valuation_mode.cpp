/*
 * Converts graded valuation modes to and from their raw text, with one table serving both
 * directions so that they cannot drift apart.
 */
#include "models/pricing/graded_valuation_mode.h"

#include "foundation/json/enum_names.h"

#include <utility>

namespace tessavane {
namespace {

// The texts are stored values and differ from the enumerators' spelling, as "raw_reference" does
// for rawReference. Changing one would leave values already stored under the old text unreadable.
constexpr auto gradedValuationModeNames =
    enumNames<GradedValuationMode>({}, {
                                           {GradedValuationMode::gradedProvider, "graded_provider"},
                                           {GradedValuationMode::manual, "manual"},
                                           {GradedValuationMode::unavailable, "unavailable"},
                                           {GradedValuationMode::rawReference, "raw_reference"},
                                       });

} // namespace

std::string_view toString(GradedValuationMode value)
{
    return gradedValuationModeNames.toString(value);
}

std::optional<GradedValuationMode> gradedValuationModeFromString(std::string_view text)
{
    return gradedValuationModeNames.fromString(text);
}

} // namespace tessavane
