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

} // namespace
} // namespace tessavane
