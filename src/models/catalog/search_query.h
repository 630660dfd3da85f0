#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/pokemon_type_classification.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One catalog card search; an absent filter means no restriction. Callers choose the defaults.
struct SearchQuery {
    std::string text;
    std::optional<bool> ownedOnly;
    std::optional<bool> missingOnly;
    std::optional<bool> wishlistOnly;
    std::optional<bool> duplicateOnly;
    std::optional<bool> forTradeOnly;
    std::optional<bool> forSaleOnly;
    std::optional<SeriesID> seriesID;
    std::optional<SetID> setID;
    std::optional<RarityID> rarityID;
    std::optional<ArtistID> artistID;
    std::optional<TCGTypeID> tcgTypeID;
    std::optional<PokemonTypeClassification> pokemonType;
    // Read by the search queries for energy-type words in the text.
    bool typeTokenExpandsResults = false;
    std::optional<PokemonID> pokemonID;
    std::optional<RegulationMarkID> regulationMarkID;
    std::optional<std::string> supertype;
    // The provider ids of series whose cards the search leaves out ("tcgp" for a paper deck).
    std::vector<std::string> excludedProviderSeriesIDs;
    int limit = 0;
    int offset = 0;

    friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

} // namespace tessavane
