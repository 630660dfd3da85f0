#pragma once

#include "models/catalog/card_family.h"
#include "models/evolution/evolution_catalog_index.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

    // One stage's cards in stage order, and its representative.
    struct StageCards {
        std::vector<const EvolutionCardRecord*> cards;
        const EvolutionCardRecord* representative = nullptr;
        // Single-species cards, and those of them owned.
        std::int64_t singleSpeciesCards = 0;
        std::int64_t ownedSingleSpeciesCards = 0;

        bool hasSingleSpeciesCard() const { return singleSpeciesCards > 0; }
        bool isOwned() const { return ownedSingleSpeciesCards > 0; }
    };

    struct FamilyFacts {
        std::string rootName;
        // The root name's key in the user's order, and the identifier composed, for plain text order.
        std::string rootSortKey;
        std::string composedID;
        // The family's place among all families in name order (root sort key, then composed identifier, then
        // position), so a board sort compares two numbers.
        std::size_t nameRank = 0;
        std::vector<std::string> memberSearchForms;
        // Into `searchTexts`; none without search parts.
        std::optional<std::string_view> searchText;
        // The cards standing for the members (of the family's set, for a family of one set), and the stages
        // they make: what every evaluation of the family starts from.
        std::vector<const EvolutionCardRecord*> cards;
        std::vector<StageCards> stages;
        // Per stage: the member's search form and the distinct name search forms of the stage's cards, one a
        // line. A search form never holds a line break, so one is in this text exactly when it is in one of them.
        std::vector<std::string> stageSearchTexts;
        // The board test's coverage over `stages`.
        bool coversEveryMemberFromOneSet = false;
    };

    std::vector<EvolutionFamily> families;
    std::vector<EvolutionCardRecord> cards;
    std::int64_t unresolvedEvolveFromCount = 0;
    std::unordered_map<PokemonID, std::vector<const EvolutionCardRecord*>> cardsByPokemon;
    std::unordered_map<CardID, const EvolutionCardRecord*> cardsByID;
    std::unordered_map<SetID, std::unordered_set<std::string>> familiesBySet;
    std::unordered_map<SeriesID, std::unordered_set<std::string>> familiesBySeries;
    // Every family's search text, end to end in family order.
    std::string searchTexts;
    // Into `searchTexts`.
    std::unordered_map<std::string, std::string_view> searchTextByFamily;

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

    // Each card standing for a member, once, the first time its identifier is met; only those of the family's set
    // when it has one.
    std::vector<const EvolutionCardRecord*> familyCards(const EvolutionFamily& family) const;
    // One stage per member: its cards in collector-rank order and its representative.
    std::vector<StageCards> stages(const EvolutionFamily& family,
                                   const std::vector<const EvolutionCardRecord*>& cards) const;
    // Every member has a stage with a single-species card, there are two or more, and the representatives all
    // come from one set.
    static bool coversEveryMemberFromOneSet(const EvolutionFamily& family, const std::vector<StageCards>& stages);
};

} // namespace tessavane
