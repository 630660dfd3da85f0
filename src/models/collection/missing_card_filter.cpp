/*
 * Supplies the stored text of each missing-cards sort and tells whether the separate ascending
 * flag matters for it.
 */
#include "models/collection/missing_card_filter.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr auto missingCardSortNames =
    enumNames<MissingCardSort>({}, {
                                       {MissingCardSort::collectorNumber, "collectorNumber"},
                                       {MissingCardSort::name, "name"},
                                       {MissingCardSort::rarity, "rarity"},
                                       {MissingCardSort::estimatedValueAscending, "estimatedValueAscending"},
                                       {MissingCardSort::estimatedValueDescending, "estimatedValueDescending"},
                                   });

} // namespace

std::string_view toString(MissingCardSort value)
{
    return missingCardSortNames.toString(value);
}

bool usesDirection(MissingCardSort sort)
{
    // Tests for the two exceptions, so a sort added later counts as using the direction unless it
    // is excluded here. For the value sorts the direction is already part of the enumerator.
    return sort != MissingCardSort::estimatedValueAscending && sort != MissingCardSort::estimatedValueDescending;
}

} // namespace tessavane
