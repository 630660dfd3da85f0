/*
 * Lists the active filters of a CollectionQuery as chips, titles them and takes single filters off
 * again. A chip is mostly just a kind: the set, language, grade and similar values stay in the
 * query, so a title needs the query the chip was made from. of() defines which filters count as
 * visible, and removing() calls it to learn whether any are left. A new kind has to be handled in
 * of(), removing(), id() and the titles alike, and in both hash and equality if it carries a
 * value.
 */
#include "models/analytics/analytics_filter_chip.h"

#include "foundation/localization/l10n.h"
#include "models/catalog/foil_type.h"
#include "models/collection/collection_query.h"
#include "models/collection/hash_combiner.h"

namespace tessavane {
namespace {

using Kind = AnalyticsFilterChip::Kind;

// Enough for kinds without a value of their own; the other members keep their defaults, and
// neither equality nor hash reads them for such kinds.
AnalyticsFilterChip chip(Kind kind)
{
    return AnalyticsFilterChip{.kind = kind};
}

// The query's label under `key` verbatim, else the localized text of `fallbackKey`.
std::string labelOr(const CollectionQuery& query, const std::string& key, std::string_view fallbackKey)
{
    const auto label = query.chipLabels.find(key);
    return label != query.chipLabels.end() ? label->second : L10n::text(fallbackKey);
}

// The localization key of the chips whose title is one fixed text.
std::string_view fixedTitleKey(Kind kind)
{
    switch (kind) {
    case Kind::duplicates:
        return "intelligence.duplicate_copies";
    case Kind::notForTrade:
        return "intelligence.duplicate_opportunity";
    case Kind::forTrade:
        return "collection.for_trade";
    case Kind::favorites:
        return "collection.favorites";
    case Kind::graded:
        return "collection.graded";
    case Kind::raw:
        return "collection.raw";
    case Kind::unassignedStorage:
        return "intelligence.storage_unassigned";
    case Kind::priced:
        return "intelligence.priced_cards";
    case Kind::unpriced:
        return "intelligence.unpriced_cards";
    case Kind::stalePrice:
        return "pricing.stale";
    case Kind::representativeStacks:
        return "collection.unique_cards";
    case Kind::unspecifiedLanguage:
        return "intelligence.language_unspecified";
    // Kinds whose title depends on the chip or the query end here with an empty key. title()
    // handles those itself and does not ask for them.
    default:
        return {};
    }
}

// Stacks stay aggregated only while a flag that needs them remains.
void applyStackRule(CollectionQuery& query)
{
    // With `duplicatesOnly` and `forTradeOnly` both set, removing one keeps the stacks and
    // removing the second ends them. The rule only ever clears `aggregateStacks`; turning it on is
    // left to whoever sets the flags.
    if (!query.representativeStackOnly && !query.duplicatesOnly && !query.notForTradeOnly && !query.forTradeOnly) {
        query.aggregateStacks = false;
    }
}

} // namespace

// Fixed per kind, except that type, family and foil append their value. A set chip is "set"
// whichever set is chosen, so the id tells chips apart within one query but not across queries.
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
    // Reached only by a kind that has no case above. As the switch has no default, a compiler can
    // warn when a new kind is left out.
    return {};
}

// Mixes in a value for the same three kinds that operator== compares by value. The two switches
// must change together, or equal chips could get different hashes.
std::size_t AnalyticsFilterChip::hashValue() const
{
    HashCombiner combiner;
    combiner.add(static_cast<int>(kind));
    switch (kind) {
    case Kind::pokemonType:
        combiner.add(toString(type));
        break;
    case Kind::cardCategory:
        combiner.add(toString(category));
        break;
    case Kind::foil:
        combiner.add(toString(finish));
        break;
    default:
        break;
    }
    return combiner.value();
}

// Set chips of two different sets are equal, because the chip does not hold the set. Two foil
// chips are equal only with the same finish.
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

// The order of the calls is the order of the chips: flags first, then type and category, then the
// filters by value. `aggregateStacks`, `analyticsOrigin` and the labels yield no chip.
std::vector<AnalyticsFilterChip> of(const CollectionQuery& query)
{
    std::vector<AnalyticsFilterChip> chips;
    // The chip argument is built before the condition is looked at. It therefore must not
    // dereference an optional that may be empty.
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
    // Written as a plain `if` instead of add(), since the type may be read only when it is
    // present. The foil finish below is handled the same way.
    if (query.pokemonType) {
        chips.push_back(AnalyticsFilterChip{.kind = Kind::pokemonType, .type = *query.pokemonType});
    }
    // The category is not an optional; `all` stands for no filter and so gets no chip.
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

// Works on a copy and leaves the given query as it was. Only the kind is looked at: a type chip
// clears whatever type the query holds, even if the chip names another.
CollectionQuery removing(const CollectionQuery& query, const AnalyticsFilterChip& removed)
{
    CollectionQuery copy = query;
    switch (removed.kind) {
    case Kind::duplicates:
        copy.duplicatesOnly = false;
        // Runs after the flag is cleared, as the rule looks at what remains. Called earlier, it
        // would still see this flag and keep the stacks.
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
    // Clears its own flag alone. A query from gradingCompany() keeps its company filter and that
    // chip when the graded chip goes.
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
        // Back to `all`, the value of() treats as no category filter.
        copy.cardCategory = CollectionCardCategoryFilter::all;
        break;
    case Kind::setName:
        copy.setID.reset();
        // The label leaves together with its filter. Left behind, it would title the chip of a set
        // chosen later without a label of its own. The same holds for the other labelled filters
        // below.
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
    // The origin lasts as long as any filter does. A query from releaseYear() has one chip, so
    // removing it drops the origin too; one from gradingCompany() has two and keeps its origin
    // after the first removal.
    if (of(copy).empty()) {
        copy.analyticsOrigin.reset();
    }
    return copy;
}

// Type, category and foil titles come from the chip's own value, the rest from the query or a
// fixed text. Where the query lacks the value, a general heading is shown in its place.
std::string title(const CollectionQuery& query, const AnalyticsFilterChip& chip)
{
    switch (chip.kind) {
    case Kind::pokemonType:
        return pokemonTypeDisplayName(chip.type);
    case Kind::cardCategory:
        return L10n::text(collectionCardCategoryTitleKey(chip.category));
    case Kind::setName:
        return labelOr(query, "set", "catalog.sets");
    case Kind::languageName:
        return labelOr(query, "language", "intelligence.by_language");
    case Kind::rarityName:
        return labelOr(query, "rarity", "intelligence.by_rarity");
    case Kind::locationName:
        return labelOr(query, "location", "intelligence.by_storage");
    case Kind::gradingCompanyName:
        return labelOr(query, "company", "intelligence.grading_companies");
    case Kind::grade:
        // A stored label comes first, then the grade itself, then the general text. gradingPair()
        // and grade() store a label, so the bare grade serves queries that have one without it.
        if (query.chipLabels.contains("grade") || !query.grade) {
            return labelOr(query, "grade", "intelligence.grade_distribution");
        }
        return *query.grade;
    case Kind::releaseYear:
        return query.releaseYear ? std::to_string(*query.releaseYear) : L10n::text("intelligence.release_year");
    case Kind::valueBand:
        return L10n::text(query.valueBand ? labelKey(*query.valueBand) : "intelligence.value_bands");
    case Kind::pokemonName:
        return labelOr(query, "pokemon", "intelligence.top_pokemon");
    case Kind::foil:
        return L10n::text(foilTitleKey(chip.finish));
    default:
        // Only the kinds with one fixed text arrive here, and fixedTitleKey() has a key for each
        // of them.
        return L10n::text(fixedTitleKey(chip.kind));
    }
}

} // namespace AnalyticsFilterChips

} // namespace tessavane
