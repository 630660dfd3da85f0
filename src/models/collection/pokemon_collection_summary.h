#pragma once

#include <cstdint>
#include <optional>
#include <string>
// Below a standard header: Qt's moc cannot read <concepts> when it is the first header a file pulls in.
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"

namespace tessavane {

// One species of the Pokédex with how the collection covers it: the cards that show it, the distinct ones owned and
// the copies of those.
struct PokemonCollectionSummary {
    PokemonID id;
    std::string name;
    std::optional<std::int64_t> nationalPokedexID;
    std::optional<std::int64_t> generation;
    std::int64_t knownCards = 0;
    std::int64_t uniqueOwned = 0;
    std::int64_t physicalCopies = 0;
    // Unique owned over known cards, a fraction from 0; absent without known cards.
    std::optional<Decimal> catalogCompletion;

    // At least one distinct card of the species is owned.
    bool isRepresented() const { return uniqueOwned >= 1; }
    // The completion fraction of these counts, as `catalogCompletion` holds it.
    static std::optional<Decimal> completion(std::int64_t uniqueOwned, std::int64_t knownCards);

    friend bool operator==(const PokemonCollectionSummary&, const PokemonCollectionSummary&) = default;
};

// How many species of the Pokédex the collection represents.
struct PokemonRepresentation {
    std::int64_t represented = 0;
    std::int64_t knownSpecies = 0;

    // Represented over known species as a fraction; 0 without known species.
    double fraction() const;
    // The fraction in whole percent, halves away from zero; 0 without known species.
    std::int64_t completionPercent() const;

    friend bool operator==(const PokemonRepresentation&, const PokemonRepresentation&) = default;
};

} // namespace tessavane
