#pragma once

#include "foundation/ids/typed_id.h"
#include "models/evolution/evolution_record_fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tessavane {

// One Pokémon card as the evolution browser sees it.
struct EvolutionCardRecord {
    CardID id;
    // The one species the card shows (empty when the catalog finds no single species); on a card a user chain
    // attaches, its node in that chain's family.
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
    // Only anchoring cards file a user family without species links under a set or series.
    bool anchorsScope = true;

    auto fields() const
    {
        return std::tie(id, pokemonID, name, collectorNumber, setID, setName, seriesID, seriesName, releaseYear,
                        typeName, imagePath, imageURL, setLogoPath, setLogoURL, ownedQuantity, isWishlisted, isFavorite,
                        isForTrade, isMultiSpecies, printedStage, detailsPending, evolvesFrom, anchorsScope);
    }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionCardRecord)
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

    auto fields() const
    {
        return std::tie(pokemonID, nationalPokedexID, storedSpeciesName, cardName, evolveFrom, supertype,
                        linkedSpeciesCount);
    }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionCardFact)
};

// One species with its resolved parent and family.
struct EvolutionSpeciesRecord {
    PokemonID id;
    std::int64_t nationalPokedexID = 0;
    std::string name;
    std::int64_t generation = 0;
    std::string familyID;
    std::optional<PokemonID> evolvesFromID;

    auto fields() const { return std::tie(id, nationalPokedexID, name, generation, familyID, evolvesFromID); }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionSpeciesRecord)
};

// `basic` at depth 0, `stage(n)` for a member n links below the first stage.
struct EvolutionStageLabel {
    std::int64_t depth = 0;

    static EvolutionStageLabel basic() { return {0}; }
    static EvolutionStageLabel stage(std::int64_t n) { return {n}; }
    bool isBasic() const { return depth == 0; }

    auto fields() const { return std::tie(depth); }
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

    auto fields() const
    {
        return std::tie(id, nationalPokedexID, name, generation, familyID, evolvesFromID, childIDs, depth, stageLabel,
                        speciesPokemonID, preferredCardID);
    }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionSpeciesNode)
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

    auto fields() const
    {
        return std::tie(id, members, isLinear, longestChainLength, source, coveredUserChainID, setID, seriesID);
    }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionFamily)
};

// How far a completion has got.
enum class EvolutionProgressStatus {
    notStarted,
    inProgress,
    complete,
};

} // namespace tessavane

TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionCardRecord)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionCardFact)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionSpeciesRecord)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionStageLabel)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionSpeciesNode)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionFamily)
