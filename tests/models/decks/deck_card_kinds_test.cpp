/*
 * Checks the rules that sort deck cards by kind: basic Energy, ACE SPEC and Prism Star, and the
 * name under which copies are counted together. The table of copy-limit names asks only whether
 * two prints get equal names, so the normalised spelling itself is not pinned there. An absent
 * kind, rarity or stage is valid input, and the tables include such cases.
 */
#include "models/decks/deck_card_kinds.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(DeckCardKindsTest, BasicEnergyNeedsABasicNameAndTheNormalKind)
{
    struct Case {
        const char* name;
        std::optional<std::string> kind;
        bool basic;
    };
    // Name and kind must both fit. A missing kind does not disqualify a basic name, as with Fairy
    // Energy, but a Special kind does, and Normal does not rescue a name like Prism Energy.
    const std::vector<Case> cases{
        {"Basic Lightning Energy", "Normal", true},
        {"Fire Energy", "Normal", true},
        {"Fairy Energy", std::nullopt, true},
        // Old Special Energy printed under a basic name, and Special Energy the catalog marks Normal.
        {"Darkness Energy", "Special", false},
        {"Prism Energy", "Normal", false},
        {"Team Rocket's Energy", "Normal", false},
        {"Voltaic Lightning Energy", "Normal", false},
        {"Double Turbo Energy", std::nullopt, false},
        {"Jet Energy", "Special", false},
    };
    for (const auto& [name, kind, basic] : cases) {
        EXPECT_EQ(DeckCardKinds::isBasicEnergy(name, kind), basic) << name;
    }
}

TEST(DeckCardKindsTest, AceSpecComesFromTheRarityOrTheName)
{
    EXPECT_TRUE(DeckCardKinds::isAceSpec("Prime Catcher", "ACE SPEC Rare"));
    EXPECT_TRUE(DeckCardKinds::isAceSpec("Computer Search (ACE SPEC)", std::nullopt));
    EXPECT_FALSE(DeckCardKinds::isAceSpec("Master Ball", "Uncommon"));
}

TEST(DeckCardKindsTest, AceSpecAlsoComesFromTheRuleTextOrAKnownPrint)
{
    BattleDeckCard line;
    line.name = "Master Ball";
    line.rarity = "Rare";
    // Name and rarity do not make this an ACE SPEC, so the first result rests on the card id; the
    // next id, with the rest unchanged, gives false. Adding the rules text to that same line then
    // turns it true.
    line.cardID = CardID("card.tcgdex.bw10-94");
    EXPECT_TRUE(DeckCardKinds::isAceSpec(line));
    line.cardID = CardID("card.tcgdex.ex8-88");
    EXPECT_FALSE(DeckCardKinds::isAceSpec(line));
    line.rulesText = "Ace Spec: You can't have more than 1 ACE SPEC card in your deck.";
    EXPECT_TRUE(DeckCardKinds::isAceSpec(line));
}

TEST(DeckCardKindsTest, TheCopyLimitNameKeepsTheMarksTheGameReads)
{
    struct Case {
        const char* name;
        std::optional<std::string> stage;
        const char* otherName;
        std::optional<std::string> otherStage;
        bool sameName;
    };
    // Case and apostrophe style are ignored, but ex and EX stay apart. The stage also counts:
    // Dialga at LEVEL-UP matches Dialga LV.X, not the Basic Dialga. The δ is dropped for Pikachu,
    // which has a stage, yet kept for Mystery Plate, which has none. A bracketed name at the end,
    // as in Boss's Orders (Giovanni), is dropped.
    const std::vector<Case> cases{
        {"Farfetch’d", "Basic", "Farfetch'd", "Basic", true},
        {"Ho-oh", "Basic", "Ho-Oh", std::nullopt, true},
        {"Pikachu", "Basic", "PIKACHU", "Basic", true},
        {"Lysandre ◇", std::nullopt, "Lysandre", std::nullopt, false},
        {"Pikachu ex", "Basic", "Pikachu", "Basic", false},
        // A Pokémon-EX is not a Pokémon ex, however the catalog spells the hyphen.
        {"Mew EX", "Basic", "Mew ex", "Basic", false},
        {"Reshiram-EX", "Basic", "Reshiram EX", "Basic", true},
        {"Dialga", "LEVEL-UP", "Dialga", "Basic", false},
        {"Dialga", "LEVEL-UP", "Dialga LV.X", "LEVEL-UP", true},
        // Fossils restored or evolved, and babies, keep one name.
        {"Aerodactyl", "RESTORED", "Aerodactyl", "Stage1", true},
        {"Nidoran♀", "Basic", "Nidoran♂", "Basic", false},
        {"Nidoran ♀", "Basic", "Nidoran♀", "Basic", true},
        {"Pikachu δ", "Basic", "Pikachu", "Basic", true},
        {"Mystery Plate δ", std::nullopt, "Mystery Plate α", std::nullopt, false},
        {"Professor's Research (Professor Oak)", std::nullopt, "Professor’s Research", std::nullopt, true},
        {"Boss's Orders (Giovanni)", std::nullopt, "Boss's Orders (Lysandre)", std::nullopt, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeckCardKinds::copyLimitName(c.name, c.stage) ==
                      DeckCardKinds::copyLimitName(c.otherName, c.otherStage),
                  c.sameName)
            << c.name << " / " << c.otherName;
    }
    EXPECT_EQ(DeckCardKinds::copyLimitName("  ", std::nullopt), "");
    // The ◇ decides here: the same name without it is not a Prism Star.
    EXPECT_TRUE(DeckCardKinds::isPrismStar("Lysandre ◇"));
    EXPECT_FALSE(DeckCardKinds::isPrismStar("Lysandre"));
}

} // namespace
} // namespace tessavane
