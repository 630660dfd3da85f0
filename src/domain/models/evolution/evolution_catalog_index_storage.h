#pragma once

#include "domain/models/catalog/card_family.h"
#include "domain/models/evolution/evolution_catalog_index.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavane {

// The body of an index: its tables, and what the board queries read of every card and family, worked out once.
// Card pointers point into `cards`, which never changes after construction.
struct EvolutionCatalogIndex::Storage {
    struct CardFacts {
        std::string nameSearchForm;
        // `EvolutionAlias::key` of the trimmed name, for the plain-name rule.
        std::string plainNameKey;
        std::int64_t wordCount = 0;
        std::int64_t collectorRank = 0;
        std::optional<CardEvolutionStage> stage;
    };

    struct FamilyFacts {
        std::string rootName;
        std::vector<std::string> memberSearchForms;
        // Into `searchTextByFamily`; none without search parts.
        const std::string* searchText = nullptr;
    };

    std::vector<EvolutionFamily> families;
    std::vector<EvolutionCardRecord> cards;
    std::int64_t unresolvedEvolveFromCount = 0;
    std::unordered_map<PokemonID, std::vector<const EvolutionCardRecord*>> cardsByPokemon;
    std::unordered_map<CardID, const EvolutionCardRecord*> cardsByID;
    std::unordered_map<SetID, std::unordered_set<std::string>> familiesBySet;
    std::unordered_map<SeriesID, std::unordered_set<std::string>> familiesBySeries;
    std::unordered_map<std::string, std::string> searchTextByFamily;

    std::vector<CardFacts> cardFacts;
    std::vector<FamilyFacts> familyFacts;
    // The positions in `families` of the families under a set or series, in family order.
    std::unordered_map<SetID, std::vector<std::size_t>> familyPositionsBySet;
    std::unordered_map<SeriesID, std::vector<std::size_t>> familyPositionsBySeries;
    std::unordered_map<SetID, const EvolutionCardRecord*> firstCardOfSet;

    const CardFacts& facts(const EvolutionCardRecord* card) const
    {
        return cardFacts[static_cast<std::size_t>(card - cards.data())];
    }
};

} // namespace tessavane
