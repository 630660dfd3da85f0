#pragma once

#include "foundation/ids/typed_id.h"
#include "models/taxonomy/taxonomy_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One species of the pokemon table with its types in order.
struct PokemonSpecies {
    PokemonID id;
    std::optional<std::int64_t> nationalPokedexID;
    std::string name;
    std::optional<std::int64_t> generation;
    std::optional<std::string> evolutionFamilyID;
    std::optional<PokemonID> evolvesFromID;
    std::optional<std::string> formName;
    std::optional<std::string> regionalForm;
    std::optional<ImageID> imageID;
    std::optional<std::string> metadataSource;
    std::optional<std::string> providerID;
    std::vector<PokemonSpeciesType> types;

    friend bool operator==(const PokemonSpecies&, const PokemonSpecies&) = default;
};

// A species shown on a card, at its position on the card.
struct PokemonCardLink {
    PokemonSpecies pokemon;
    std::int64_t displayOrder = 0;

    friend bool operator==(const PokemonCardLink&, const PokemonCardLink&) = default;
};

// Species facts read from card data.
struct PokemonNameNormalizer {
    // The species inside a card name: known suffixes and the Radiant, Dark and Light prefixes cut, case-sensitive;
    // nothing else folded ("Charizard VMAX" gives "Charizard", "Alolan Vulpix" stays).
    static std::string speciesName(std::string_view cardName);
    // Generation of a National Pokédex number; numbers outside the nine known generations give 10.
    static std::int64_t generation(std::int64_t nationalPokedexNumber);
    // Code of the card_mechanics row the card belongs to, or none.
    static std::optional<std::string> mechanicCode(const std::optional<std::string>& stage,
                                                   const std::optional<std::string>& suffix, std::string_view name);
};

} // namespace tessavane
