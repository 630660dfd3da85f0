/*
 * Checks the completion figures derived from a part and a total, and what they become when the
 * total is zero or negative.
 */
#include "models/collection/pokemon_collection_summary.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(PokemonRepresentationTest, CompletionPercentRoundsHalvesAwayFromZero)
{
    struct Case {
        std::int64_t represented;
        std::int64_t knownSpecies;
        std::int64_t percent;
    };
    // 1 of 8 is 12.5 percent and rounds up to 13, while 1 of 3 is 33.3 and rounds down to 33. A
    // total of 0 or -1 gives 0 percent.
    const Case cases[] = {{1, 3, 33}, {2, 3, 67}, {1, 8, 13}, {3, 3, 100}, {0, 0, 0}, {4, -1, 0}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.represented) + " of " + std::to_string(testCase.knownSpecies));
        EXPECT_EQ((PokemonRepresentation{testCase.represented, testCase.knownSpecies}.completionPercent()),
                  testCase.percent);
    }
    EXPECT_DOUBLE_EQ((PokemonRepresentation{1, 4}.fraction()), 0.25);
    EXPECT_DOUBLE_EQ((PokemonRepresentation{1, 0}.fraction()), 0);
}

TEST(PokemonCollectionSummaryTest, CompletionIsAbsentWithoutKnownCards)
{
    EXPECT_EQ(PokemonCollectionSummary::completion(1, 4), Decimal::fromString("0.25"));
    EXPECT_EQ(PokemonCollectionSummary::completion(0, 0), std::nullopt);
}

} // namespace
} // namespace tessavane
