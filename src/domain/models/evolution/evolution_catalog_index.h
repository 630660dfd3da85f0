#pragma once

#include "domain/models/evolution/evolution_records.h"

#include <cstdint>
#include <vector>

namespace tessavane {

// The evolution catalog handed to the evolution browser: its families, their cards and how many evolves-from
// names found no species.
struct EvolutionCatalogIndex {
    EvolutionCatalogIndex() = default;
    EvolutionCatalogIndex(std::vector<EvolutionFamily> families, std::vector<EvolutionCardRecord> cards,
                          std::int64_t unresolvedEvolveFromCount)
        : families(std::move(families))
        , cards(std::move(cards))
        , unresolvedEvolveFromCount(unresolvedEvolveFromCount)
    {
    }

    std::vector<EvolutionFamily> families;
    std::vector<EvolutionCardRecord> cards;
    std::int64_t unresolvedEvolveFromCount = 0;
};

} // namespace tessavane
