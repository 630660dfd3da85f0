#pragma once

#include "models/evolution/evolution_records.h"
#include "models/evolution/evolution_user_chain_merger.h"
#include "models/evolution/user_evolution_chain.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The steps of the evolution catalog load that turn its cards into families: identity preparation, the per-set
// chains and the user-chain merge. Tests may replace a step by overriding it.
class EvolutionCatalogBuilders {
public:
    virtual ~EvolutionCatalogBuilders() = default;

    // The cards grouped by set (set ids ascending) with each set's species identities prepared.
    virtual std::vector<EvolutionCardRecord> preparedCards(const std::vector<EvolutionCardRecord>& cards,
                                                           const std::map<std::string, PokemonID>& aliases);
    virtual std::vector<EvolutionFamily> families(const std::vector<EvolutionCardRecord>& cards);
    virtual EvolutionUserChainMerge merge(std::vector<EvolutionFamily> families, std::vector<EvolutionCardRecord> cards,
                                          const std::vector<StoredUserEvolutionChain>& chains,
                                          const std::unordered_map<CardID, EvolutionCardRecord>& cardsByID);
};

} // namespace tessavane
