/*
 * Gives each drill-down origin two texts: a stable name that can be read back into the enum, and a
 * localization key for its title. The names live in one table used in both directions, while the
 * title keys come from a switch. The two are independent, so renaming a title key does not affect
 * names that were written earlier. A new origin needs an entry in both, and in the header's list
 * of all origins.
 */
#include "models/analytics/analytics_query_origin.h"

#include "foundation/json/enum_names.h"

#include <utility>

namespace tessavane {
namespace {

// One table serves writing and reading, so a name produced by toString reads back as the same
// origin. Changing a text here means that names stored under the old text no longer match.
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

std::string_view toString(AnalyticsQueryOrigin value)
{
    return analyticsQueryOriginNames.toString(value);
}

// The result is empty for unknown text, so callers have to decide what to do without an origin.
std::optional<AnalyticsQueryOrigin> analyticsQueryOriginFromString(std::string_view text)
{
    return analyticsQueryOriginNames.fromString(text);
}

// The keys can't be derived from the case names: family, for example, uses a general card category
// key, and three of the origins borrow titles from the collection group. The returned views refer
// to string literals and stay valid for the whole run.
std::string_view titleKey(AnalyticsQueryOrigin value)
{
    // There is no default case, so a compiler with switch warnings turned on can point out an
    // origin that has no title.
    switch (value) {
    case AnalyticsQueryOrigin::uniqueStacks:
        return "collection.unique_cards";
    case AnalyticsQueryOrigin::duplicateCopies:
        return "intelligence.duplicate_copies";
    case AnalyticsQueryOrigin::duplicateOpportunity:
        return "intelligence.duplicate_opportunity";
    case AnalyticsQueryOrigin::tradeInventory:
        return "intelligence.trade_inventory";
    case AnalyticsQueryOrigin::type:
        return "intelligence.by_pokemon_type";
    case AnalyticsQueryOrigin::family:
        return "collection.card_category_all";
    case AnalyticsQueryOrigin::language:
        return "intelligence.by_language";
    case AnalyticsQueryOrigin::rarity:
        return "intelligence.by_rarity";
    case AnalyticsQueryOrigin::storage:
        return "intelligence.by_storage";
    case AnalyticsQueryOrigin::grading:
        return "intelligence.condition_split";
    case AnalyticsQueryOrigin::releaseYear:
        return "intelligence.release_year";
    case AnalyticsQueryOrigin::favorites:
        return "collection.favorites";
    case AnalyticsQueryOrigin::pricing:
        return "intelligence.pricing_summary";
    case AnalyticsQueryOrigin::valueBand:
        return "intelligence.value_bands";
    case AnalyticsQueryOrigin::pokemon:
        return "intelligence.top_pokemon";
    case AnalyticsQueryOrigin::foil:
        return "intelligence.foil_distribution";
    case AnalyticsQueryOrigin::set:
        return "intelligence.set_completion";
    case AnalyticsQueryOrigin::ownership:
        return "intelligence.ownership_composition";
    }
    // Reached only by a value outside the declared cases, such as one cast from an integer; the
    // title key is then empty.
    return {};
}

} // namespace tessavane
