/*
 * Carries out each catalog build step by passing its arguments straight to the set-chain builder
 * or the user-chain merger, so overriding one step leaves the others as they are.
 */
#include "models/evolution/evolution_catalog_builders.h"

#include "models/evolution/evolution_set_chain_builder.h"

namespace tessavane {

std::vector<EvolutionCardRecord>
EvolutionCatalogBuilders::preparedCards(const std::vector<EvolutionCardRecord>& cards,
                                        const std::map<std::string, PokemonID>& aliases)
{
    return EvolutionSetChainBuilder::preparedCards(cards, aliases);
}

std::vector<EvolutionFamily> EvolutionCatalogBuilders::families(const std::vector<EvolutionCardRecord>& cards)
{
    return EvolutionSetChainBuilder::families(cards);
}

EvolutionUserChainMerge
EvolutionCatalogBuilders::merge(std::vector<EvolutionFamily> families, std::vector<EvolutionCardRecord> cards,
                                const std::vector<StoredUserEvolutionChain>& chains,
                                const std::unordered_map<CardID, EvolutionCardRecord>& cardsByID)
{
    // Families and cards arrive as this call's own vectors and are moved on, so neither is copied
    // again here.
    return EvolutionUserChainMerger::merge(std::move(families), std::move(cards), chains, cardsByID);
}

} // namespace tessavane
