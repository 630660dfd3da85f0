/*
 * Builds the card records and species identifiers that the evolution tests share, so that each
 * test spells out only what matters to it.
 */
#pragma once

#include "models/evolution/evolution_records.h"

#include <optional>
#include <string>

namespace tessavane::testing {

// A single-species card record of set "s1" in series "series1"; tests change what they need.
inline EvolutionCardRecord evolutionCard(const std::string& id, const std::string& species, const std::string& name,
                                         std::optional<std::string> stage = std::nullopt,
                                         std::optional<std::string> evolvesFrom = std::nullopt,
                                         std::optional<std::string> collectorNumber = std::nullopt)
{
    // Fields not assigned here keep their defaults, so a test that needs an owned quantity or a
    // multi-species card sets that on the returned copy.
    EvolutionCardRecord card;
    card.id = CardID(id);
    card.pokemonID = PokemonID(species);
    card.name = name;
    card.collectorNumber = std::move(collectorNumber);
    card.setID = SetID("s1");
    card.setName = "Set One";
    card.seriesID = SeriesID("series1");
    card.seriesName = "Series One";
    card.printedStage = std::move(stage);
    card.evolvesFrom = std::move(evolvesFrom);
    return card;
}

// The number is written without padding: 25 gives "pokemon.national.25", the form from which the
// set chain builder reads the number back.
inline std::string nationalSpecies(int number)
{
    return "pokemon.national." + std::to_string(number);
}

} // namespace tessavane::testing
