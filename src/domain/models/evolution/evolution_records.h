#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One Pokémon card as the evolution browser sees it.
struct EvolutionCardRecord {
    CardID id;
    // The one species the card shows; "unlinked.<card id>" when the catalog finds no single species.
    PokemonID pokemonID;
    std::string name;
    std::optional<std::string> collectorNumber;
    SetID setID;
    std::string setName;
    SeriesID seriesID;
    std::string seriesName;
    std::optional<std::int64_t> releaseYear;
    std::optional<std::string> typeName;
    std::string imagePath;
    std::optional<std::string> imageURL;
    std::string setLogoPath;
    std::optional<std::string> setLogoURL;
    std::int64_t ownedQuantity = 0;
    bool isWishlisted = false;
    bool isFavorite = false;
    bool isForTrade = false;
    bool isMultiSpecies = false;
    std::optional<std::string> printedStage;
    bool detailsPending = false;
    std::optional<std::string> evolvesFrom;
    bool anchorsScope = true;

    friend bool operator==(const EvolutionCardRecord&, const EvolutionCardRecord&) = default;
};

// One link between a Pokémon card and one species: the input of the species graph.
struct EvolutionCardFact {
    PokemonID pokemonID;
    std::int64_t nationalPokedexID = 0;
    std::string storedSpeciesName;
    std::string cardName;
    std::optional<std::string> evolveFrom;
    std::string supertype;
    std::int64_t linkedSpeciesCount = 1;

    friend bool operator==(const EvolutionCardFact&, const EvolutionCardFact&) = default;
};

// One species with its resolved parent and family.
struct EvolutionSpeciesRecord {
    PokemonID id;
    std::int64_t nationalPokedexID = 0;
    std::string name;
    std::int64_t generation = 0;
    std::string familyID;
    std::optional<PokemonID> evolvesFromID;

    friend bool operator==(const EvolutionSpeciesRecord&, const EvolutionSpeciesRecord&) = default;
};

// `basic` at depth 0, `stage(n)` below it.
struct EvolutionStageLabel {
    std::int64_t depth = 0;

    static EvolutionStageLabel basic() { return {0}; }
    static EvolutionStageLabel stage(std::int64_t n) { return {n}; }
    bool isBasic() const { return depth == 0; }

    friend bool operator==(const EvolutionStageLabel&, const EvolutionStageLabel&) = default;
};

struct EvolutionSpeciesNode {
    PokemonID id;
    std::int64_t nationalPokedexID = 0;
    std::string name;
    std::int64_t generation = 0;
    std::string familyID;
    std::optional<PokemonID> evolvesFromID;
    std::vector<PokemonID> childIDs;
    std::int64_t depth = 0;
    EvolutionStageLabel stageLabel;
    std::optional<PokemonID> speciesPokemonID;
    std::optional<CardID> preferredCardID;

    friend bool operator==(const EvolutionSpeciesNode&, const EvolutionSpeciesNode&) = default;
};

enum class EvolutionRelationshipSource {
    catalog,
    userDefined,
};

struct EvolutionFamily {
    std::string id;
    std::vector<EvolutionSpeciesNode> members;
    bool isLinear = true;
    std::int64_t longestChainLength = 0;
    EvolutionRelationshipSource source = EvolutionRelationshipSource::catalog;
    std::optional<std::string> coveredUserChainID;
    std::optional<SetID> setID;
    std::optional<SeriesID> seriesID;

    // The shallowest member, then the lowest National Pokédex number, then the first listed; none when empty.
    std::optional<EvolutionSpeciesNode> root() const;
    // Families of species records grouped by family id, ordered by their root's number, then id.
    static std::vector<EvolutionFamily> make(const std::vector<EvolutionSpeciesRecord>& records);

    friend bool operator==(const EvolutionFamily&, const EvolutionFamily&) = default;
};

} // namespace tessavane
