/*
 * Holds the logic of a browse request: counting its filters, clearing them, choosing the empty
 * state and hashing the whole request. The empty state builds on the filter count, so a filter
 * left out of the count also goes unnoticed there. A new field has to be considered separately in
 * the count, the reset and the hash, since each lists the fields by hand.
 */
#include "models/collection/collection_query.h"

#include "foundation/text/text_folding.h"
#include "models/collection/hash_combiner.h"

#include <array>

namespace tessavane {
namespace {

// Hashes presence first and the enumerator's number second, so an absent value differs from a
// present enumerator numbered 0.
template <typename Value> HashCombiner& addEnum(HashCombiner& combiner, const std::optional<Value>& value)
{
    return value ? combiner.addHash(1).addHash(static_cast<std::size_t>(*value)) : combiner.addHash(0);
}

} // namespace

int CollectionQuery::activeFilterCount() const
{
    const std::array flags{favoritesOnly,
                           gradedOnly,
                           rawOnly,
                           forTradeOnly,
                           forSaleOnly,
                           duplicatesOnly,
                           notForTradeOnly,
                           unassignedLocationOnly,
                           pricedOnly,
                           unpricedOnly,
                           stalePriceOnly,
                           unspecifiedLanguageOnly,
                           representativeStackOnly};
    // Optionals count by presence alone, so a set value counts even if it is an empty grade or a
    // release year of 0.
    const std::array presentValues{conditionID.has_value(),      setID.has_value(),       seriesID.has_value(),
                                   pokemonID.has_value(),        languageID.has_value(),  locationID.has_value(),
                                   foilType.has_value(),         pokemonType.has_value(), rarityID.has_value(),
                                   gradingCompanyID.has_value(), grade.has_value(),       releaseYear.has_value(),
                                   valueBand.has_value()};
    int count = 0;
    for (const bool active : flags) {
        count += active ? 1 : 0;
    }
    for (const bool active : presentValues) {
        count += active ? 1 : 0;
    }
    // The category has no absent state; `all` stands for no filter. Favourites only, a set and the
    // trainer category together give 1 + 1 + 1 = 3.
    if (cardCategory != CollectionCardCategoryFilter::all) {
        ++count;
    }
    return count;
}

// Resets field by field instead of assigning a fresh query, because text, sort and paging must
// survive. The offset stays as it was, so a caller wanting the first page has to set it to 0
// itself.
void CollectionQuery::clearFilters()
{
    favoritesOnly = false;
    gradedOnly = false;
    rawOnly = false;
    forTradeOnly = false;
    forSaleOnly = false;
    duplicatesOnly = false;
    notForTradeOnly = false;
    unassignedLocationOnly = false;
    pricedOnly = false;
    unpricedOnly = false;
    stalePriceOnly = false;
    unspecifiedLanguageOnly = false;
    representativeStackOnly = false;
    aggregateStacks = false;
    conditionID.reset();
    setID.reset();
    seriesID.reset();
    pokemonID.reset();
    variantID.reset();
    foilType.reset();
    languageID.reset();
    locationID.reset();
    pokemonType.reset();
    rarityID.reset();
    gradingCompanyID.reset();
    grade.reset();
    releaseYear.reset();
    valueBand.reset();
    // Goes together with the price filters: a leftover list would still restrict the browse to the
    // old copies.
    usablePriceItemIDs.reset();
    analyticsOrigin.reset();
    cardCategory = CollectionCardCategoryFilter::all;
    chipLabels.clear();
}

std::optional<CollectionBrowseEmptyKind>
CollectionQuery::browseEmptyKind(bool hasResults, bool isLoading, const std::optional<std::string>& searchText) const
{
    // Loading is checked along with results, so an unfinished browse isn't reported as empty.
    if (hasResults || isLoading) {
        return std::nullopt;
    }
    // A given but blank searchText still replaces `text`: with `text` "abc" and searchText "", the
    // search counts as blank and the filters decide.
    if (!Text::isBlank(searchText.value_or(text))) {
        return CollectionBrowseEmptyKind::noMatches;
    }
    const auto count = activeFilterCount();
    if (count == 0) {
        return CollectionBrowseEmptyKind::collectionEmpty;
    }
    // Two filters can't be blamed on the category alone: trainer plus graded only gives 2 and ends
    // as noMatches.
    if (count > 1) {
        return CollectionBrowseEmptyKind::noMatches;
    }
    // Exactly one filter is active here. If the category isn't `all`, it is that filter; otherwise
    // some other filter is, and the switch falls through to noMatches.
    switch (cardCategory) {
    case CollectionCardCategoryFilter::pokemon:
        return CollectionBrowseEmptyKind::noPokemon;
    case CollectionCardCategoryFilter::trainer:
        return CollectionBrowseEmptyKind::noTrainer;
    case CollectionCardCategoryFilter::energy:
        return CollectionBrowseEmptyKind::noEnergy;
    case CollectionCardCategoryFilter::all:
        break;
    }
    return CollectionBrowseEmptyKind::noMatches;
}

bool CollectionQuery::hasPriceFilter() const
{
    return pricedOnly || unpricedOnly || stalePriceOnly || valueBand.has_value();
}

// Covers the fields that equality compares, paging and cursor included, so the same filters on
// another page normally hash differently.
std::size_t CollectionQuery::hashValue() const
{
    HashCombiner combiner;
    combiner.add(text).add(favoritesOnly).add(gradedOnly).add(rawOnly).add(forTradeOnly).add(forSaleOnly);
    combiner.add(conditionID).add(setID).add(seriesID).add(pokemonID).add(variantID);
    addEnum(combiner, foilType);
    combiner.add(languageID).add(locationID).addHash(static_cast<std::size_t>(sort)).add(ascending).add(cardID);
    addEnum(combiner, pokemonType);
    combiner.addHash(static_cast<std::size_t>(cardCategory));
    combiner.add(duplicatesOnly).add(notForTradeOnly).add(unassignedLocationOnly).add(pricedOnly);
    combiner.add(unpricedOnly).add(stalePriceOnly).add(unspecifiedLanguageOnly).add(representativeStackOnly);
    combiner.add(aggregateStacks).add(rarityID).add(gradingCompanyID).add(grade).add(releaseYear);
    addEnum(combiner, valueBand);
    if (usablePriceItemIDs) {
        // The size is shifted by one so that a present but empty list adds 1 and an absent one
        // adds 0. The two mean different things: no copy passes, against no restriction. Order
        // counts, as it does in vector equality.
        combiner.addHash(usablePriceItemIDs->size() + 1);
        for (const auto& itemID : *usablePriceItemIDs) {
            combiner.add(itemID);
        }
    } else {
        combiner.addHash(0);
    }
    addEnum(combiner, analyticsOrigin);
    combiner.addHash(chipLabels.size());
    // The map iterates in key order, so equal maps feed the combiner the same sequence however
    // they were filled.
    for (const auto& [chip, label] : chipLabels) {
        combiner.add(chip).add(label);
    }
    if (afterCreatedAt) {
        combiner.addHash(1).addHash(hashOf(*afterCreatedAt));
    } else {
        combiner.addHash(0);
    }
    combiner.add(afterID).add(offset).add(limit);
    return combiner.value();
}

} // namespace tessavane
