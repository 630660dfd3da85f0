/*
 * Checks the thresholds of CandidateDiscoveryRules with tables of inputs placed on and beside each
 * boundary. What was read on the card sets a candidate limit, and the neighbor, merge and rank
 * limits are then worked out from that number alone. The other tests cover when text is weak, when
 * few or poor rows call for a wider search, and which searches are named as sources. No database
 * or image is needed, as each input is built in place.
 */
#include "services/recognition/engine/candidate_discovery_rules.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The first three fields are the reading; the last three limits follow from candidate, so rows
// with equal candidate values must agree in them.
struct DiscoveryLimitCase {
    std::optional<std::string> collectorNumber;
    std::optional<std::string> name;
    std::optional<std::int64_t> hp;
    std::int64_t candidate, neighbors, merged, ranked;
};

TEST(CandidateDiscoveryRulesTest, TheLimitsFollowWhatWasReadOnTheCard)
{
    // Number with name gives 10, either one with HP 25, a name alone 50, and neither of them 100.
    // From 10 the neighbors rise to 24 and the merge to 40; from 100 the rank limit falls to 50.
    const std::vector<DiscoveryLimitCase> cases{
        {"62", "Pikachu", std::nullopt, 10, 24, 40, 10},
        {"62", "Pikachu", 60, 10, 24, 40, 10},
        {"62", std::nullopt, 60, 25, 25, 40, 25},
        {std::nullopt, "Pikachu", 60, 25, 25, 40, 25},
        {std::nullopt, "Pikachu", std::nullopt, 50, 50, 50, 50},
        {std::nullopt, std::nullopt, 60, 100, 100, 100, 50},
        {std::nullopt, std::nullopt, std::nullopt, 100, 100, 100, 50},
        // An empty text still counts as read.
        {"", "", std::nullopt, 10, 24, 40, 10},
    };
    for (const auto& limits : cases) {
        const ExtractedCardMetadata metadata{
            .probableName = limits.name, .collectorNumber = limits.collectorNumber, .hp = limits.hp};
        const auto candidate = CandidateDiscoveryRules::candidateLimit(metadata);
        EXPECT_EQ(candidate, limits.candidate) << limits.name.value_or("-") << limits.collectorNumber.value_or("-");
        EXPECT_EQ(CandidateDiscoveryRules::neighborLimit(candidate), limits.neighbors);
        EXPECT_EQ(CandidateDiscoveryRules::mergeLimit(candidate), limits.merged);
        EXPECT_EQ(CandidateDiscoveryRules::rankLimit(candidate), limits.ranked);
    }
}

TEST(CandidateDiscoveryRulesTest, ShortOrUnsureTextIsWeak)
{
    struct Case {
        std::string text;
        double confidence;
        bool weak;
    };
    // Either ground is enough: three characters are weak even at 0.9, and 0.349 is weak however
    // long the text. Exactly 0.35 passes. The accented text is split into adjacent literals
    // because a hex escape would take the following e as another digit.
    const std::vector<Case> cases{
        {"abc", 0.9, true},
        {"abcd", 0.35, false},
        {"Pikachu HP 60", 0.349, true},
        // Whole user-perceived characters: four accented letters are not three.
        {"e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81",
         0.9, false},
        {"", 0.9, true},
    };
    for (const auto& reading : cases) {
        const OCRCardResult ocr{
            .observations = {}, .combinedText = reading.text, .averageConfidence = reading.confidence};
        EXPECT_EQ(CandidateDiscoveryRules::isWeakOCR(ocr), reading.weak) << reading.text;
    }
}

TEST(CandidateDiscoveryRulesTest, FewRowsExpandWithoutAskingTheQualityAndManyOnlyBelowPointFour)
{
    struct Case {
        std::size_t rows;
        double quality;
        bool expands;
        bool asked;
    };
    const std::vector<Case> cases{
        {0, 0.9, true, false}, {2, 0.9, true, false}, {3, 0.39, true, true},
        {3, 0.4, false, true}, {40, 0.1, true, true},
    };
    for (const auto& gate : cases) {
        bool asked = false;
        // The quality comes as a callback so that the test can see whether it was asked for: with
        // 0 or 2 rows it must not run.
        const auto expands = CandidateDiscoveryRules::rowsCallForExpansion(gate.rows, [&] {
            asked = true;
            return gate.quality;
        });
        EXPECT_EQ(expands, gate.expands) << gate.rows << " rows at " << gate.quality;
        EXPECT_EQ(asked, gate.asked) << gate.rows << " rows at " << gate.quality;
    }
}

TEST(CandidateDiscoveryRulesTest, SourcesSayWhichSearchesFoundRows)
{
    // Only a footer filter that removed rows, here 12 down to 3, adds setAndCollector; 12 left at
    // 12 adds nothing.
    RecognitionCandidatePool narrowed;
    narrowed.footerFilterCandidateCountBefore = 12;
    narrowed.footerFilterCandidateCountAfter = 3;
    RecognitionCandidatePool unfiltered;
    unfiltered.footerFilterCandidateCountBefore = 12;
    unfiltered.footerFilterCandidateCountAfter = 12;
    const ExtractedCardMetadata numbered{.collectorNumber = "62"};

    // Vectors are compared, so the order of the sources counts too. The two rows found by name add
    // no source of their own.
    EXPECT_EQ(
        CandidateDiscoveryRules::discoverySources(numbered, narrowed, {.name = 2, .number = 4, .like = 1, .fts = 2}),
        (std::vector{CandidateDiscoverySource::collectorNumber, CandidateDiscoverySource::setAndCollector,
                     CandidateDiscoverySource::nameLike, CandidateDiscoverySource::nameFTS}));
    EXPECT_EQ(CandidateDiscoveryRules::discoverySources({}, unfiltered, {.name = 1, .number = 0, .like = 0, .fts = 1}),
              std::vector{CandidateDiscoverySource::nameFTS});
    EXPECT_TRUE(CandidateDiscoveryRules::discoverySources({}, std::nullopt, {}).empty());
}

} // namespace
} // namespace tessavane
