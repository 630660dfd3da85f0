/*
 * Checks the deck set-up simulation: the rates it reports from seeded random draws and the ratios
 * it works out from copy counts. Small decks are built in memory and passed to simulate() with an
 * optional attacker identity. One test pins the random generator, the next pins a report for one
 * deck and seed, and the last uses tiny decks to reach the edges. The pinned counts depend on the
 * generator's exact sequence, so a change there shows up in both of the first two tests.
 */
#include "services/decks/deck_setup_simulator.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

BattleDeckCard simulatorLine(std::string name, CardFamily family, std::optional<std::string> stage,
                             std::int64_t quantity, std::vector<BattleCardRole> roles = {})
{
    BattleDeckCard line;
    // The id is built before the next line moves the name away; swapped, it would be made from a
    // moved-from string.
    line.id = BattleDeckCardID(name);
    line.name = std::move(name);
    line.family = family;
    line.stage = std::move(stage);
    line.quantity = quantity;
    line.roles = std::move(roles);
    return line;
}

BattleDeck simulatorDeck(std::vector<BattleDeckCard> lines)
{
    BattleDeck deck;
    deck.id = BattleDeckID("simulated");
    deck.cards = std::move(lines);
    return deck;
}

// 60 cards: a Stage 2 line with its attacker, Rare Candy, draw and search trainers and Energy.
BattleDeck evolutionDeck()
{
    auto attacker = simulatorLine("Charizard ex", CardFamily::pokemon, "Stage 2", 3, {BattleCardRole::primaryAttacker});
    // The tests pass this same identity to simulate(), which ties the attacker to these three
    // copies.
    attacker.gameplayIdentityID = GameplayIdentityID("gi.charizard");
    return simulatorDeck(
        {simulatorLine("Charmander", CardFamily::pokemon, "Basic", 4),
         simulatorLine("Charmeleon", CardFamily::pokemon, "Stage 1", 2), attacker,
         simulatorLine("Pidgey", CardFamily::pokemon, "Basic", 3, {BattleCardRole::secondaryAttacker}),
         simulatorLine("Rare Candy", CardFamily::trainer, std::nullopt, 4),
         simulatorLine("Professor's Research", CardFamily::trainer, std::nullopt, 4, {BattleCardRole::draw}),
         simulatorLine("Nest Ball", CardFamily::trainer, std::nullopt, 4, {BattleCardRole::search}),
         simulatorLine("Switch", CardFamily::trainer, std::nullopt, 26),
         simulatorLine("Basic Fire Energy", CardFamily::energy, std::nullopt, 10)});
}

TEST(DeckSetupSimulatorTest, SplitMixFromStateZero)
{
    SeededGenerator rng(0);
    EXPECT_EQ(rng.next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(rng.next(), 0x6e789e6aa1b965f4ULL);
}

TEST(DeckSetupSimulatorTest, TheReportOfAFixedDeckAndSeedIsFrozen)
{
    const DeckSetupSimulator simulator{1500, 42};
    const auto report = simulator.simulate(evolutionDeck(), GameplayIdentityID("gi.charizard"));
    // Repeating the run on the same const simulator must give an equal report, so a call starts
    // again from the seed.
    EXPECT_EQ(report, simulator.simulate(evolutionDeck(), GameplayIdentityID("gi.charizard")));
    // Seven of the 60 cards are Basics, so a seven-card hand holds at least one with a chance of
    // about 0.601; 908 of 1500 runs is 0.605.
    EXPECT_DOUBLE_EQ(*report.openingBasic, 908 / 1500.0);
    EXPECT_DOUBLE_EQ(*report.primaryAttackerByTurn2, 600 / 1500.0);
    EXPECT_DOUBLE_EQ(*report.evolutionByTurn2, 1093 / 1500.0);
    EXPECT_DOUBLE_EQ(*report.energyByTurn2, 1254 / 1500.0);
    // Four Nest Ball and four Professor's Research make the 8: draw cards count towards search
    // access too, as the Iono deck of 12 below confirms.
    EXPECT_DOUBLE_EQ(report.searchAccess, 8.0 / 12.0);
    EXPECT_DOUBLE_EQ(report.drawAccess, 0.8);
    EXPECT_DOUBLE_EQ(report.energyReliability, 10.0 / 12.0);
    EXPECT_DOUBLE_EQ(report.deadCardDensity, 1.0 - 15.0 / 60.0);
    EXPECT_TRUE(report.hasBackupAttack);
    EXPECT_NE(DeckSetupSimulator({1500, 7}).simulate(evolutionDeck(), GameplayIdentityID("gi.charizard")), report);
}

TEST(DeckSetupSimulatorTest, StaticRatiosAndEdgeDecks)
{
    const DeckSetupSimulator simulator{200, 42};
    const auto basics =
        simulator.simulate(simulatorDeck({simulatorLine("Pidgey", CardFamily::pokemon, "Basic", 5)}), std::nullopt);
    // Five cards are fewer than a full opening hand of seven, and the simulation still has to
    // finish and report a rate.
    EXPECT_EQ(basics.openingBasic, 1.0);
    EXPECT_EQ(basics.energyByTurn2, 0.0);
    EXPECT_EQ(basics.energyReliability, 0.0);

    const auto access = [&](std::int64_t copies) {
        return simulator.simulate(
            simulatorDeck({simulatorLine("Iono", CardFamily::trainer, std::nullopt, copies, {BattleCardRole::draw})}),
            std::nullopt);
    };
    EXPECT_EQ(access(12).searchAccess, 1.0);
    EXPECT_EQ(access(10).drawAccess, 1.0);
    EXPECT_LT(access(10).searchAccess, 1.0);

    // Without an attacker identity a card without one is no attacker; the role alone names it.
    const auto unnamed = simulator.simulate(
        simulatorDeck({simulatorLine("Iono", CardFamily::trainer, std::nullopt, 20),
                       simulatorLine("Pidgey", CardFamily::pokemon, "Basic", 1, {BattleCardRole::secondaryAttacker})}),
        std::nullopt);
    // simulatorLine leaves the identity unset and the argument is nullopt; treating those two as
    // equal would make all 21 cards attackers.
    EXPECT_EQ(unnamed.primaryAttackerByTurn2, 0.0);
    const auto byRole = simulator.simulate(
        simulatorDeck({simulatorLine("Pidgeot", CardFamily::pokemon, "Stage 2", 4,
                                     {BattleCardRole::primaryAttacker, BattleCardRole::secondaryAttacker})}),
        std::nullopt);
    // The deck has no Basic and no Stage 1, yet the rate is 1.0: drawing the attacker counts,
    // being able to evolve into it does not.
    EXPECT_EQ(byRole.primaryAttackerByTurn2, 1.0);
    // The only secondary attacker is the primary attacker's own line, and a card cannot back
    // itself up.
    EXPECT_FALSE(byRole.hasBackupAttack);
}

} // namespace
} // namespace tessavane
