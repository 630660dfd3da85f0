#pragma once

#include "domain/models/evolution/evolution_records.h"
#include "domain/models/evolution/user_evolution_chain.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

struct EvolutionUserChainMerge {
    std::vector<EvolutionFamily> families;
    std::vector<EvolutionCardRecord> cards;
};

// The per-set family building and the user-chain merge the evolution catalog load hands its cards to.
class EvolutionCatalogBuilders {
public:
    virtual ~EvolutionCatalogBuilders() = default;

    // The cards grouped by set (set ids ascending) with each set's species identities prepared.
    virtual std::vector<EvolutionCardRecord> preparedCards(const std::vector<EvolutionCardRecord>& cards,
                                                           const std::map<std::string, PokemonID>& aliases) = 0;
    virtual std::vector<EvolutionFamily> families(const std::vector<EvolutionCardRecord>& cards) = 0;
    virtual EvolutionUserChainMerge merge(const std::vector<EvolutionFamily>& families,
                                          const std::vector<EvolutionCardRecord>& cards,
                                          const std::vector<StoredUserEvolutionChain>& chains,
                                          const std::unordered_map<CardID, EvolutionCardRecord>& cardsByID) = 0;
};

// Builds no families: cards pass through unchanged, and no user family is added.
class NoEvolutionCatalogBuilders final : public EvolutionCatalogBuilders {
public:
    std::vector<EvolutionCardRecord> preparedCards(const std::vector<EvolutionCardRecord>& cards,
                                                   const std::map<std::string, PokemonID>& aliases) override;
    std::vector<EvolutionFamily> families(const std::vector<EvolutionCardRecord>& cards) override;
    EvolutionUserChainMerge merge(const std::vector<EvolutionFamily>& families,
                                  const std::vector<EvolutionCardRecord>& cards,
                                  const std::vector<StoredUserEvolutionChain>& chains,
                                  const std::unordered_map<CardID, EvolutionCardRecord>& cardsByID) override;
};

// Card facts of card records, for the species graph.
struct EvolutionSetChainBuilder {
    static std::vector<EvolutionCardFact> facts(const std::vector<EvolutionCardRecord>& cards);
    // The number in "pokemon.national.<n>"; 0 for any other form.
    static std::int64_t nationalPokedexNumber(const PokemonID& id);
};

} // namespace tessavane
