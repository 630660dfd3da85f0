/*
 * Runs isNamedBasicEnergy over a table of names, covering case, extra blanks, leading words and
 * the empty string.
 */
#include "models/decks/gameplay_identity.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(GameplayIdentityTest, NamedBasicEnergy)
{
    struct Case {
        std::string_view name;
        bool expected;
    };
    // Double Turbo Energy passes on its name here, yet compute signs it as energy.double turbo
    // energy, so true does not imply a basic-energy signature.
    const Case cases[] = {
        {"Fire Energy", true},
        {"Basic Psychic Energy", true},
        {"  DARKNESS   energy ", true},
        {"Colorless Energy", true},
        {"Basic Dragon Energy", true},
        {"Crystal Energy", true},
        {"Double Turbo Energy", true},
        {"Single Strike Rapid Energy", false},
        {"Special Darkness Energy", false},
        {"Energy", false},
        {"Energy Search", false},
        {"Pokémon", false},
        {"", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(GameplayIdentity::isNamedBasicEnergy(testCase.name), testCase.expected) << testCase.name;
    }
}

} // namespace
} // namespace tessavane
