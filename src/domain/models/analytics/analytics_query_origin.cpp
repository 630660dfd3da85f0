/*
 * Gives each analytics origin a fixed text and turns such a text back into the origin. Both
 * directions read the same table, so a name can't differ between writing and reading.
 */
#include "domain/models/analytics/analytics_query_origin.h"

#include "foundation/json/enum_names.h"

#include <utility>

namespace tessavane {
namespace {

// The texts are spelled out and not derived from the enumerators, so renaming an enumerator leaves
// its text unchanged. Changing a text, on the other hand, means that strings written with the old
// one no longer match a row. A new origin needs its own row here to be covered in both directions.
constexpr auto analyticsQueryOriginNames =
    enumNames<AnalyticsQueryOrigin>({}, {
                                            {AnalyticsQueryOrigin::uniqueStacks, "uniqueStacks"},
                                            {AnalyticsQueryOrigin::duplicateCopies, "duplicateCopies"},
                                            {AnalyticsQueryOrigin::duplicateOpportunity, "duplicateOpportunity"},
                                            {AnalyticsQueryOrigin::tradeInventory, "tradeInventory"},
                                            {AnalyticsQueryOrigin::type, "type"},
                                            {AnalyticsQueryOrigin::family, "family"},
                                            {AnalyticsQueryOrigin::language, "language"},
                                            {AnalyticsQueryOrigin::rarity, "rarity"},
                                            {AnalyticsQueryOrigin::storage, "storage"},
                                            {AnalyticsQueryOrigin::grading, "grading"},
                                            {AnalyticsQueryOrigin::releaseYear, "releaseYear"},
                                            {AnalyticsQueryOrigin::favorites, "favorites"},
                                            {AnalyticsQueryOrigin::pricing, "pricing"},
                                            {AnalyticsQueryOrigin::valueBand, "valueBand"},
                                            {AnalyticsQueryOrigin::pokemon, "pokemon"},
                                            {AnalyticsQueryOrigin::foil, "foil"},
                                            {AnalyticsQueryOrigin::set, "set"},
                                            {AnalyticsQueryOrigin::ownership, "ownership"},
                                        });

} // namespace

// Unlike the download state's conversion, this one passes no substitute text to the table.
std::string_view toString(AnalyticsQueryOrigin value)
{
    return analyticsQueryOriginNames.toString(value);
}

// The result is optional, so callers have to deal with text that names no origin.
std::optional<AnalyticsQueryOrigin> analyticsQueryOriginFromString(std::string_view text)
{
    return analyticsQueryOriginNames.fromString(text);
}

} // namespace tessavane
