/*
 * Holds the builder that adds no families, and the conversion of card records into the facts the
 * species graph takes as input. The conversion goes card by card and keeps the order, reading the
 * Pokédex number out of each species id and deriving a species name from the card name.
 */
#include "domain/models/evolution/evolution_catalog_builders.h"

#include "domain/models/catalog/pokemon_species.h"

#include <charconv>

namespace tessavane {

std::vector<EvolutionCardRecord>
NoEvolutionCatalogBuilders::preparedCards(const std::vector<EvolutionCardRecord>& cards,
                                          const std::map<std::string, PokemonID>&)
{
    return cards;
}

std::vector<EvolutionFamily> NoEvolutionCatalogBuilders::families(const std::vector<EvolutionCardRecord>&)
{
    return {};
}

EvolutionUserChainMerge NoEvolutionCatalogBuilders::merge(const std::vector<EvolutionFamily>& families,
                                                          const std::vector<EvolutionCardRecord>& cards,
                                                          const std::vector<StoredUserEvolutionChain>&,
                                                          const std::unordered_map<CardID, EvolutionCardRecord>&)
{
    // Stored user chains are ignored, so families and cards come back as they were given.
    return {families, cards};
}

std::int64_t EvolutionSetChainBuilder::nationalPokedexNumber(const PokemonID& id)
{
    constexpr std::string_view prefix = "pokemon.national.";
    std::string_view text = id.rawValue();
    // On an id shorter than the prefix, substr returns what there is, so the comparison fails
    // without reading past the end. Ids such as "unlinked.<card id>" end here with 0.
    if (text.substr(0, prefix.size()) != prefix) {
        return 0;
    }
    text.remove_prefix(prefix.size());
    // std::from_chars accepts no leading plus sign, so one is dropped first: "+25" reads as 25.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The digits must run to the end of the text: "25" gives 25, while "25a" stops early and gives
    // 0, as does a number too large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    return number;
}

std::vector<EvolutionCardFact> EvolutionSetChainBuilder::facts(const std::vector<EvolutionCardRecord>& cards)
{
    std::vector<EvolutionCardFact> facts;
    facts.reserve(cards.size());
    for (const auto& card : cards) {
        EvolutionCardFact fact;
        fact.pokemonID = card.pokemonID;
        fact.nationalPokedexID = nationalPokedexNumber(card.pokemonID);
        fact.storedSpeciesName = PokemonNameNormalizer::speciesName(card.name);
        // A name that normalizes to nothing falls back to the full card name.
        if (fact.storedSpeciesName.empty()) {
            fact.storedSpeciesName = card.name;
        }
        fact.cardName = card.name;
        fact.evolveFrom = card.evolvesFrom;
        fact.supertype = "Pokemon";
        // The record only tells whether there are several species, not how many, so 2 stands for
        // any number above one.
        fact.linkedSpeciesCount = card.isMultiSpecies ? 2 : 1;
        facts.push_back(std::move(fact));
    }
    return facts;
}

} // namespace tessavane
