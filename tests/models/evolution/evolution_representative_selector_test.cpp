/*
 * Pins the order of preference by which one card is picked to stand for a species. Single-species
 * cards come before multi-species ones, then the wanted stage, the plain species name, the number
 * read from the collector number and finally the identifier decide. Most tests go through
 * chosenID, which reduces the choice to an identifier, and set up rivals so that a later criterion
 * would pick the other card.
 */
#include "evolution_test_cards.h"
#include "models/evolution/evolution_representative_selector.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

using testing::evolutionCard;

std::string chosenID(const std::vector<EvolutionCardRecord>& cards, const std::string& species,
                     std::optional<CardEvolutionStage> stage = std::nullopt)
{
    const auto chosen = EvolutionRepresentativeSelector::choose(cards, species, stage);
    return chosen ? chosen->id.rawValue() : "none";
}

TEST(EvolutionRepresentativeSelectorTest, AMultiSpeciesCardIsChosenOnlyWhenNothingElseIs)
{
    // The multi-species card has the wanted stage, the exact name and the lower number, yet it
    // loses, so the kind of card is weighed before all of these. Among multi-species cards alone
    // the usual order applies, and number 0 beats 1.
    auto multi = evolutionCard("card.a", "pokemon.national.25", "Pikachu", "Stage 2", std::nullopt, "1");
    multi.isMultiSpecies = true;
    const auto single = evolutionCard("card.z", "pokemon.national.25", "Pikachu ex", "Basic", std::nullopt, "200");
    EXPECT_EQ(chosenID({multi, single}, "Pikachu", CardEvolutionStage::stage2), "card.z");
    auto otherMulti = multi;
    otherMulti.id = CardID("card.b");
    otherMulti.collectorNumber = "0";
    EXPECT_EQ(chosenID({multi, otherMulti}, "Pikachu"), "card.b");
    EXPECT_EQ(chosenID({}, "Pikachu"), "none");
}

TEST(EvolutionRepresentativeSelectorTest, StageThenPlainNameThenNumberThenIdentifier)
{
    const auto stage2 = evolutionCard("card.s2", "p", "Charizard ex", "Stage 2", std::nullopt, "100");
    const auto unstaged = evolutionCard("card.none", "p", "Charizard", std::nullopt, std::nullopt, "1");
    const auto basic = evolutionCard("card.basic", "p", "Charizard", "Basic", std::nullopt, "0");
    // The printed Stage 2 wins despite its longer name and number 100. Once it is gone, a card
    // with no printed stage beats one printed with a different stage, even though the Basic has
    // the lower number 0.
    EXPECT_EQ(chosenID({basic, unstaged, stage2}, "Charizard", CardEvolutionStage::stage2), "card.s2");
    EXPECT_EQ(chosenID({basic, unstaged}, "Charizard", CardEvolutionStage::stage2), "card.none");
    // Without a wanted stage the printed stages play no part.
    EXPECT_EQ(chosenID({unstaged, basic, stage2}, "Charizard"), "card.basic");

    // The name is compared without regard to case or outer spaces, and a plain name outweighs the
    // lower number: 99 wins over 1.
    const auto dark = evolutionCard("card.dark", "p", "Dark Charizard", std::nullopt, std::nullopt, "1");
    const auto plain = evolutionCard("card.plain", "p", " charizard ", std::nullopt, std::nullopt, "99");
    EXPECT_EQ(chosenID({dark, plain}, "Charizard"), "card.plain");

    const struct {
        const char* first;
        const char* second;
        const char* chosen;
    } numbers[] = {{"7", "12", "card.1"}, {"12", "7", "card.2"}, {"012", "12", "card.1"}, {"TG05", "6", "card.1"}};
    // Numbers compare by value, since as text "12" would come before "7". "012" and "12" both read
    // as 12, so the identifier settles it, and "TG05" reads as 5, which is below 6. Listing card.2
    // first shows that the position in the list does not produce the card.1 results.
    for (const auto& pair : numbers) {
        const auto one = evolutionCard("card.1", "p", "Pikachu", std::nullopt, std::nullopt, pair.first);
        const auto two = evolutionCard("card.2", "p", "Pikachu", std::nullopt, std::nullopt, pair.second);
        EXPECT_EQ(chosenID({two, one}, "Pikachu"), pair.chosen) << pair.first << " / " << pair.second;
    }
    // When every criterion ties, the card listed first is kept.
    const auto first = evolutionCard("card.same", "p", "Pikachu", "Basic", std::nullopt, "3");
    auto second = first;
    second.setName = "Listed second";
    EXPECT_EQ(EvolutionRepresentativeSelector::choose({first, second}, "Pikachu", std::nullopt)->setName, "Set One");
}

TEST(EvolutionRepresentativeSelectorTest, PlainNamesNeedTheSpeciesKeyAndItsWordCount)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Pikachu", "  ", false},       {"Pikachu V", "Pikachu", false},           {"  Pikachu  ", "Pikachu", true},
        {"Mr. Mime", "Mr. Mime", true}, {"Radiant Charizard", "Charizard", false},
    };
    // The rival has the same number and a smaller identifier, so it wins unless the name of card.b
    // counts as plain. "Pikachu V" has two words against one and fails, and a blank species makes
    // no name plain.
    for (const auto& [name, species, plain] : cases) {
        const auto card = evolutionCard("card.b", "p", name, std::nullopt, std::nullopt, "5");
        const auto rival = evolutionCard("card.a", "p", "Someone Else", std::nullopt, std::nullopt, "5");
        EXPECT_EQ(chosenID({rival, card}, species) == "card.b", plain) << name << " / " << species;
    }
}

TEST(EvolutionRepresentativeSelectorTest, CollectorValuesReadTheNumericCharacters)
{
    // The largest 64-bit value stands for no usable number, so such a card comes after those with
    // one. Digits are joined across other characters, which turns "25/198" into 25198, and a run
    // of twenty nines does not fit the type and also counts as none.
    constexpr auto none = std::numeric_limits<std::int64_t>::max();
    const std::pair<std::optional<std::string>, std::int64_t> cases[] = {
        {"TG07", 7},          {"SWSH050", 50},  {"12a", 12},
        {"25/198", 25198},    {"?", none},      {"", none},
        {std::nullopt, none}, {"\u00bd", none}, {"99999999999999999999", none},
        {"\u0663", none},
    };
    for (const auto& [number, value] : cases) {
        EXPECT_EQ(EvolutionRepresentativeSelector::collectorValue(number), value) << number.value_or("(none)");
    }
}

} // namespace
} // namespace tessavane
