#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/analytics/analytics_query_origin.h"
#include "models/analytics/analytics_value_band.h"
#include "models/catalog/foil_type.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/collection/collection_card_category_filter.h"
#include "models/collection/collection_sort.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The empty state a browse without results shows.
enum class CollectionBrowseEmptyKind {
    // Nothing filtered or searched: the collection itself is empty.
    collectionEmpty,
    // Only the card-category filter is active and nothing of that category is owned.
    noPokemon,
    noTrainer,
    noEnergy,
    // A search or other filters left nothing.
    noMatches,
};

// The one request for browsing the collection: search text, filters, sort and page window.
struct CollectionQuery {
    std::string text;
    // Copies whose card carries the per-card favourite flag.
    bool favoritesOnly = false;
    bool gradedOnly = false;
    bool rawOnly = false;
    // With aggregateStacks: stacks with at least one copy for trade.
    bool forTradeOnly = false;
    bool forSaleOnly = false;
    std::optional<ConditionID> conditionID;
    std::optional<SetID> setID;
    std::optional<SeriesID> seriesID;
    std::optional<PokemonID> pokemonID;
    std::optional<CardVariantID> variantID;
    std::optional<FoilType> foilType;
    std::optional<LanguageID> languageID;
    // Copies stored directly at that location.
    std::optional<LocationID> locationID;
    CollectionSort sort = CollectionSort::recentlyAdded;
    bool ascending = false;
    // The scope of one card's owned-copies list.
    std::optional<CardID> cardID;
    std::optional<PokemonTypeClassification> pokemonType;
    CollectionCardCategoryFilter cardCategory = CollectionCardCategoryFilter::all;
    // (card, variant) pairs owned more than once in total.
    bool duplicatesOnly = false;
    // (card, variant) pairs owned more than once of which no copy is for trade.
    bool notForTradeOnly = false;
    bool unassignedLocationOnly = false;
    bool pricedOnly = false;
    bool unpricedOnly = false;
    bool stalePriceOnly = false;
    bool unspecifiedLanguageOnly = false;
    // Only the representative row (smallest id) of each (card, variant) pair.
    bool representativeStackOnly = false;
    // Browse (card, variant) stacks instead of rows.
    bool aggregateStacks = false;
    std::optional<RarityID> rarityID;
    std::optional<GradingCompanyID> gradingCompanyID;
    std::optional<std::string> grade;
    std::optional<std::int64_t> releaseYear;
    std::optional<AnalyticsValueBand> valueBand;
    // Filled in by the store when a price filter is set: the copies that pass the price filters. When present the
    // browse restricts itself to these instead of applying the price filters.
    std::optional<std::vector<CollectionItemID>> usablePriceItemIDs;
    std::optional<AnalyticsQueryOrigin> analyticsOrigin;
    // Display labels of the analytics chips, keyed by chip.
    std::map<std::string, std::string> chipLabels;
    // Cursor fields no browse reads (paging goes by offset and limit); kept for equality.
    std::optional<Timestamp> afterCreatedAt;
    std::optional<CollectionItemID> afterID;
    std::int64_t offset = 0;
    std::int64_t limit = 25;

    // Active filters; text, variant, card scope, aggregateStacks, sort, paging and analytics fields never count.
    int activeFilterCount() const;
    // Resets every filter (aggregateStacks, usable-price set and analytics fields included); keeps text, sort,
    // direction, card scope, cursor and paging.
    void clearFilters();
    // The empty state to show, or none while loading or with results. A given searchText replaces `text`.
    std::optional<CollectionBrowseEmptyKind> browseEmptyKind(bool hasResults, bool isLoading,
                                                             const std::optional<std::string>& searchText) const;
    // Whether one of the filters judged on usable current prices is set.
    bool hasPriceFilter() const;

    std::size_t hashValue() const;

    friend bool operator==(const CollectionQuery&, const CollectionQuery&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CollectionQuery> {
    std::size_t operator()(const tessavane::CollectionQuery& query) const noexcept { return query.hashValue(); }
};
