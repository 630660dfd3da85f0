/*
 * Translates between a collection query's active filters and the chips that stand for them. One
 * function reads the query and lists a chip for each filter it finds set; another takes a chip and
 * returns a copy of the query with that one filter cleared. The removal calls the listing again on
 * its result, to find out whether the query still has any chip. A filter added to the query
 * therefore has to be handled in the listing, the removal and the identifier together.
 */
#include "domain/models/analytics/analytics_filter_chip.h"

#include "domain/models/collection/collection_query.h"

namespace tessavane {
namespace {

using Kind = AnalyticsFilterChip::Kind;

AnalyticsFilterChip chip(Kind kind)
{
    return AnalyticsFilterChip{.kind = kind};
}

// Stacks stay aggregated only while a flag that needs them remains.
void applyStackRule(CollectionQuery& query)
{
    if (!query.representativeStackOnly && !query.duplicatesOnly && !query.notForTradeOnly && !query.forTradeOnly) {
        query.aggregateStacks = false;
    }
}

} // namespace

// Only the type, category and foil chips carry their value in the identifier. A set chip is "set"
// whichever set the query names, which is enough because a query yields at most one chip of each
// kind. Some of these texts, such as "set" and "company", are also the keys that removing() erases
// from chipLabels, so both places have to change together.
std::string AnalyticsFilterChip::id() const
{
    switch (kind) {
    case Kind::duplicates:
        return "duplicates";
    case Kind::notForTrade:
        return "not-for-trade";
    case Kind::forTrade:
        return "for-trade";
    case Kind::favorites:
        return "favorites";
    case Kind::graded:
        return "graded";
    case Kind::raw:
        return "raw";
    case Kind::unassignedStorage:
        return "unassigned";
    case Kind::priced:
        return "priced";
    case Kind::unpriced:
        return "unpriced";
    case Kind::stalePrice:
        return "stale";
    case Kind::representativeStacks:
        return "unique-stacks";
    case Kind::unspecifiedLanguage:
        return "language-unspecified";
    case Kind::pokemonType:
        return "type-" + std::string(toString(type));
    case Kind::cardCategory:
        return "family-" + std::string(toString(category));
    case Kind::setName:
        return "set";
    case Kind::languageName:
        return "language";
    case Kind::rarityName:
        return "rarity";
    case Kind::locationName:
        return "location";
    case Kind::gradingCompanyName:
        return "company";
    case Kind::grade:
        return "grade";
    case Kind::releaseYear:
        return "year";
    case Kind::valueBand:
        return "band";
    case Kind::pokemonName:
        return "pokemon";
    case Kind::foil:
        return "foil-" + std::string(toString(finish));
    }
    // Reached only by a kind outside the cases above. The switch has no default, so compilers that
    // check enum switches can point out a new kind.
    return {};
}

// Equality follows the same split as id(): the kind decides, and a value is compared only for the
// three kinds that carry one. Two set chips are equal even when they came from queries for
// different sets.
bool operator==(const AnalyticsFilterChip& left, const AnalyticsFilterChip& right)
{
    if (left.kind != right.kind) {
        return false;
    }
    switch (left.kind) {
    case Kind::pokemonType:
        return left.type == right.type;
    case Kind::cardCategory:
        return left.category == right.category;
    case Kind::foil:
        return left.finish == right.finish;
    default:
        return true;
    }
}

namespace AnalyticsFilterChips {

// The order of these calls is the order of the chips in the result. An unfiltered query gives an
// empty list, which removing() relies on.
std::vector<AnalyticsFilterChip> of(const CollectionQuery& query)
{
    std::vector<AnalyticsFilterChip> chips;
    const auto add = [&](bool listed, AnalyticsFilterChip made) {
        if (listed) {
            chips.push_back(made);
        }
    };
    add(query.representativeStackOnly, chip(Kind::representativeStacks));
    add(query.duplicatesOnly, chip(Kind::duplicates));
    add(query.notForTradeOnly, chip(Kind::notForTrade));
    add(query.forTradeOnly, chip(Kind::forTrade));
    add(query.favoritesOnly, chip(Kind::favorites));
    add(query.gradedOnly, chip(Kind::graded));
    add(query.rawOnly, chip(Kind::raw));
    add(query.unassignedLocationOnly, chip(Kind::unassignedStorage));
    add(query.pricedOnly, chip(Kind::priced));
    add(query.unpricedOnly, chip(Kind::unpriced));
    add(query.stalePriceOnly, chip(Kind::stalePrice));
    add(query.unspecifiedLanguageOnly, chip(Kind::unspecifiedLanguage));
    // This test can't go through add: its arguments are evaluated before it looks at the flag, so
    // an empty optional would be dereferenced. The foil type below is handled the same way, while
    // the category is a plain value and can be passed directly.
    if (query.pokemonType) {
        chips.push_back(AnalyticsFilterChip{.kind = Kind::pokemonType, .type = *query.pokemonType});
    }
    add(query.cardCategory != CollectionCardCategoryFilter::all,
        AnalyticsFilterChip{.kind = Kind::cardCategory, .category = query.cardCategory});
    add(query.setID.has_value(), chip(Kind::setName));
    add(query.languageID.has_value(), chip(Kind::languageName));
    add(query.rarityID.has_value(), chip(Kind::rarityName));
    add(query.locationID.has_value(), chip(Kind::locationName));
    add(query.gradingCompanyID.has_value(), chip(Kind::gradingCompanyName));
    add(query.grade.has_value(), chip(Kind::grade));
    add(query.releaseYear.has_value(), chip(Kind::releaseYear));
    add(query.valueBand.has_value(), chip(Kind::valueBand));
    add(query.pokemonID.has_value(), chip(Kind::pokemonName));
    if (query.foilType) {
        chips.push_back(AnalyticsFilterChip{.kind = Kind::foil, .finish = *query.foilType});
    }
    return chips;
}

// Works on a copy and leaves the caller's query as it was. Only the kind of the chip is looked at,
// so a type chip clears the type filter whatever type it holds.
CollectionQuery removing(const CollectionQuery& query, const AnalyticsFilterChip& removed)
{
    CollectionQuery copy = query;
    switch (removed.kind) {
    case Kind::duplicates:
        copy.duplicatesOnly = false;
        applyStackRule(copy);
        break;
    case Kind::notForTrade:
        copy.notForTradeOnly = false;
        applyStackRule(copy);
        break;
    case Kind::forTrade:
        copy.forTradeOnly = false;
        applyStackRule(copy);
        break;
    case Kind::representativeStacks:
        copy.representativeStackOnly = false;
        applyStackRule(copy);
        break;
    case Kind::favorites:
        copy.favoritesOnly = false;
        break;
    case Kind::graded:
        copy.gradedOnly = false;
        break;
    case Kind::raw:
        copy.rawOnly = false;
        break;
    case Kind::unassignedStorage:
        copy.unassignedLocationOnly = false;
        break;
    case Kind::priced:
        copy.pricedOnly = false;
        break;
    case Kind::unpriced:
        copy.unpricedOnly = false;
        break;
    case Kind::stalePrice:
        copy.stalePriceOnly = false;
        break;
    case Kind::unspecifiedLanguage:
        copy.unspecifiedLanguageOnly = false;
        break;
    case Kind::pokemonType:
        copy.pokemonType.reset();
        break;
    case Kind::cardCategory:
        copy.cardCategory = CollectionCardCategoryFilter::all;
        break;
    case Kind::setName:
        copy.setID.reset();
        // The label goes with its filter, or the copy would keep the name of a set it no longer
        // filters by.
        copy.chipLabels.erase("set");
        break;
    case Kind::languageName:
        copy.languageID.reset();
        copy.chipLabels.erase("language");
        break;
    case Kind::rarityName:
        copy.rarityID.reset();
        copy.chipLabels.erase("rarity");
        break;
    case Kind::locationName:
        copy.locationID.reset();
        copy.chipLabels.erase("location");
        break;
    case Kind::gradingCompanyName:
        copy.gradingCompanyID.reset();
        copy.chipLabels.erase("company");
        break;
    case Kind::grade:
        copy.grade.reset();
        copy.chipLabels.erase("grade");
        break;
    case Kind::releaseYear:
        copy.releaseYear.reset();
        break;
    case Kind::valueBand:
        copy.valueBand.reset();
        break;
    case Kind::pokemonName:
        copy.pokemonID.reset();
        copy.chipLabels.erase("pokemon");
        break;
    case Kind::foil:
        copy.foilType.reset();
        break;
    }
    // The origin lasts as long as at least one chip does. With favorites and graded set, removing
    // favorites keeps it and removing graded then clears it. Criteria that of() doesn't list don't
    // keep it alive.
    if (of(copy).empty()) {
        copy.analyticsOrigin.reset();
    }
    return copy;
}

} // namespace AnalyticsFilterChips

} // namespace tessavane
