/*
 * Computes completion ratios in Decimal and guards each division against a zero or negative total.
 */
#include "models/collection/pokemon_collection_summary.h"

#include <cmath>

namespace tessavane {

std::optional<Decimal> PokemonCollectionSummary::completion(std::int64_t uniqueOwned, std::int64_t knownCards)
{
    if (knownCards <= 0) {
        return std::nullopt;
    }
    return Decimal(uniqueOwned).divided(Decimal(knownCards), Decimal::maxScale);
}

double PokemonRepresentation::fraction() const
{
    if (knownSpecies < 1) {
        return 0;
    }
    return Decimal(represented).divided(Decimal(knownSpecies), Decimal::maxScale).toDouble();
}

std::int64_t PokemonRepresentation::completionPercent() const
{
    if (knownSpecies <= 0) {
        return 0;
    }
    // Scaled before rounding: 1 of 8 species is 0.125, then 12.5, which rounds to 13.
    return static_cast<std::int64_t>(std::round(fraction() * 100));
}

} // namespace tessavane
