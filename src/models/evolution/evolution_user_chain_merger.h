#pragma once

#include "models/evolution/evolution_records.h"
#include "models/evolution/user_evolution_chain.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

struct EvolutionUserChainMerge {
    std::vector<EvolutionFamily> families;
    std::vector<EvolutionCardRecord> cards;
};

// Merges the chains the user defined into the catalog's families: a chain that restates a catalog family of its
// set covers it and lends it its cards; any other valid chain becomes a family "user.<chain id>"; an invalid one
// is left out. Pure.
struct EvolutionUserChainMerger {
    // The merged families (catalog families in their order, then user families in chain-id order) and the catalog
    // cards followed by the cards the user families attach.
    static EvolutionUserChainMerge merge(std::vector<EvolutionFamily> families, std::vector<EvolutionCardRecord> cards,
                                         const std::vector<StoredUserEvolutionChain>& chains,
                                         const std::unordered_map<CardID, EvolutionCardRecord>& cardsByID);
    // The first catalog family of the set (or of no set) whose members are exactly these catalog species, each
    // evolving from the one before it.
    static std::optional<std::string> catalogFamilyID(const std::vector<PokemonID>& species, const SetID& setID,
                                                      const std::vector<EvolutionFamily>& families);
};

} // namespace tessavane
