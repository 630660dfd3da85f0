#pragma once

#include "models/catalog/foil_type.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/collection/collection_card_category_filter.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tessavane {

struct CollectionQuery;

// One removable constraint of an analytics drill-down query. Three kinds carry the value they stand for.
struct AnalyticsFilterChip {
    enum class Kind {
        duplicates,
        notForTrade,
        forTrade,
        favorites,
        graded,
        raw,
        unassignedStorage,
        priced,
        unpriced,
        stalePrice,
        representativeStacks,
        unspecifiedLanguage,
        pokemonType,
        cardCategory,
        setName,
        languageName,
        rarityName,
        locationName,
        gradingCompanyName,
        grade,
        releaseYear,
        valueBand,
        pokemonName,
        foil,
    };

    Kind kind = Kind::duplicates;
    // Read only for the kind of the same name.
    PokemonTypeClassification type = PokemonTypeClassification::normal;
    CollectionCardCategoryFilter category = CollectionCardCategoryFilter::all;
    FoilType finish = FoilType::standard;

    // The chip's stable identity in lists ("duplicates", "type-fire", "family-trainer", "foil-holofoil", ...).
    std::string id() const;

    std::size_t hashValue() const;

    friend bool operator==(const AnalyticsFilterChip& left, const AnalyticsFilterChip& right);
};

namespace AnalyticsFilterChips {

// The chips of a query, representative stacks first, then in declaration order.
std::vector<AnalyticsFilterChip> of(const CollectionQuery& query);
// A copy of the query without the chip's constraint; without any chip left it is no drill-down any more.
CollectionQuery removing(const CollectionQuery& query, const AnalyticsFilterChip& chip);
// The chip's title against this query: a chip label verbatim where the query has one, else the chip's own text.
std::string title(const CollectionQuery& query, const AnalyticsFilterChip& chip);

} // namespace AnalyticsFilterChips

} // namespace tessavane

template <> struct std::hash<tessavane::AnalyticsFilterChip> {
    std::size_t operator()(const tessavane::AnalyticsFilterChip& chip) const noexcept { return chip.hashValue(); }
};
