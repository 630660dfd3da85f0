#include "services/recognition/ocr/card_header_facts.h"
#include "support/ocr_observation_at.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

OCRObservation headerFactAt(std::string text, double centerX, double topDownCenterY, double confidence = 0.9)
{
    return observationCentredAt(std::move(text), centerX, topDownCenterY, 0.08, 0.03, confidence);
}

const CardOCRRegionLayout& headerFactsLayout()
{
    return CardOCRRegionLayout::standardPokemon();
}

TEST(CardHeaderFactsTest, HPIsReadRightMostFirstFromTheTop)
{
    const std::vector<OCRObservation> observations{
        headerFactAt("HP 60", 0.60, 0.05), headerFactAt("HP 120", 0.85, 0.055),
        headerFactAt("HP 90", 0.85, 0.60), // among the moves: not a candidate
    };
    const auto hp = CardHeaderFacts::extractHP(observations, headerFactsLayout());
    ASSERT_TRUE(hp);
    EXPECT_EQ(hp->value, 120);
    EXPECT_EQ(hp->observation, observations[1]);

    // Outside every header rectangle but near the top.
    const auto edge = headerFactAt("HP 70", 0.01, 0.15, 0.6);
    const auto edgeHP = CardHeaderFacts::extractHP({edge}, headerFactsLayout());
    ASSERT_TRUE(edgeHP);
    EXPECT_EQ(edgeHP->value, 70);
    EXPECT_DOUBLE_EQ(edgeHP->confidence, 0.6);
    EXPECT_FALSE(CardHeaderFacts::extractHP({observations[2]}, headerFactsLayout()));
}

TEST(CardHeaderFactsTest, ASplitHPLabelTakesTheNumberBesideIt)
{
    const auto label = headerFactAt(" hp ", 0.75, 0.05, 0.8);
    const auto number = headerFactAt("120", 0.85, 0.05, 0.95);
    const auto hp = CardHeaderFacts::extractHP({label, number}, headerFactsLayout());
    ASSERT_TRUE(hp);
    EXPECT_EQ(hp->value, 120);
    EXPECT_DOUBLE_EQ(hp->confidence, 0.8);
    EXPECT_EQ(hp->observation, number);

    const struct {
        const char* text;
        double centerX;
        double topDownCenterY;
    } headerFactsFarOrOutOfRange[] = {
        {"120", 0.55, 0.1005}, // just over 0.05 below the label, left of where a lone figure is the HP
        {"120", 0.4695, 0.05}, // just over 0.28 to its side
        {"20", 0.85, 0.05},    {"500", 0.85, 0.05}, {"12O", 0.85, 0.05},
    };
    for (const auto& testCase : headerFactsFarOrOutOfRange) {
        const auto neighbour = headerFactAt(testCase.text, testCase.centerX, testCase.topDownCenterY);
        EXPECT_FALSE(CardHeaderFacts::extractHP({label, neighbour}, headerFactsLayout()))
            << testCase.text << " at " << testCase.centerX << ", " << testCase.topDownCenterY;
    }
}

// A blurred header keeps the big figure and loses its small label to a sign or two, or wholly; the figure is still
// the HP, less surely.
TEST(CardHeaderFactsTest, AFigureWhoseLabelBlurredIsTheHP)
{
    const struct {
        const char* text;
        double centerX;
        std::optional<int> hp;
    } headerFactsBlurredLabels[] = {
        {"\u201c#70 \u00a9", 0.84, 70},   // the label a quote and a sign, the type symbol a copyright mark
        {"e110 \u00a9", 0.81, 110},       // the label a letter
        {"x#70", 0.84, 70},               // two signs
        {"120", 0.84, 120},               // the label lost
        {"310\" \u00a9", 0.81, 310},      // the label printed after the figure, a quote
        {"170\u201c", 0.81, 170},         // the same, a curly quote
        {"17\u00a2", 0.81, std::nullopt}, // a figure's last digit lost to the label
        {"310wxz", 0.81, std::nullopt},   // a word after the figure
        {"wx#70", 0.84, std::nullopt},    // a word, not a blurred label
        {"#75", 0.84, std::nullopt},      // no card prints HP off the tens
        {"#70", 0.40, std::nullopt},      // the name's side of the header
        {"#70 #80", 0.84, std::nullopt},  // two figures: which one is not known
        {"Stage 1", 0.84, std::nullopt},  // a stage's figure is no HP
    };
    for (const auto& testCase : headerFactsBlurredLabels) {
        const auto hp =
            CardHeaderFacts::extractHP({headerFactAt(testCase.text, testCase.centerX, 0.1, 0.7)}, headerFactsLayout());
        EXPECT_EQ(hp ? std::optional(hp->value) : std::nullopt, testCase.hp) << testCase.text;
        if (hp) {
            EXPECT_LT(hp->confidence, 0.7) << testCase.text;
        }
    }
}

TEST(CardHeaderFactsTest, ClassOnTheRightMustBeSpecific)
{
    const struct {
        const char* text;
        double centerX;
        std::optional<CardClass> expected;
    } headerFactsClassCases[] = {
        {"Item", 0.2, CardClass::item},
        {"Item", 0.8, CardClass::item},
        {"Trainer", 0.8, std::nullopt},
        {"Trainer", 0.2, CardClass::trainer},
        {"Basic Energy", 0.8, CardClass::basicEnergy},
        {"Energy card", 0.8, std::nullopt},
        {"Pikachu", 0.2, std::nullopt},
    };
    for (const auto& testCase : headerFactsClassCases) {
        const auto observation = headerFactAt(testCase.text, testCase.centerX, 0.04, 0.7);
        const auto found = CardHeaderFacts::extractClassification({observation}, headerFactsLayout());
        EXPECT_EQ(found ? std::optional(found->value) : std::nullopt, testCase.expected)
            << testCase.text << " at " << testCase.centerX;
        if (found) {
            EXPECT_DOUBLE_EQ(found->confidence, 0.7);
            EXPECT_EQ(found->observation, observation);
        }
    }
}

TEST(CardHeaderFactsTest, ClassIsTakenInReadingOrder)
{
    const std::vector<OCRObservation> observations{
        headerFactAt("Supporter", 0.3, 0.12),
        headerFactAt("Trainer", 0.85, 0.03), // skipped on the right
        headerFactAt("Item", 0.2, 0.04),
    };
    const auto found = CardHeaderFacts::extractClassification(observations, headerFactsLayout());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value, CardClass::item);
}

TEST(CardHeaderFactsTest, StageSkipsClassWordsAndTakesTheTopmostStage)
{
    const std::vector<OCRObservation> observations{
        headerFactAt("Stage 2", 0.3, 0.12, 0.5), headerFactAt("STAGE 1", 0.3, 0.08, 0.7),
        headerFactAt("Basic", 0.3, 0.03, 0.9),   // names no class, so it gives the stage
        headerFactAt("Basic Energy", 0.7, 0.02), // names a class: skipped
    };
    const auto stage = CardHeaderFacts::extractStage(observations, headerFactsLayout());
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->stage, "Basic");
    EXPECT_DOUBLE_EQ(stage->confidence, 0.9);

    const std::vector<OCRObservation> withoutBasic{observations[0], observations[1], observations[3]};
    const auto stageOne = CardHeaderFacts::extractStage(withoutBasic, headerFactsLayout());
    ASSERT_TRUE(stageOne);
    EXPECT_EQ(stageOne->stage, "Stage 1");
    EXPECT_DOUBLE_EQ(stageOne->confidence, 0.7);
    EXPECT_FALSE(CardHeaderFacts::extractStage({headerFactAt("Stage 1", 0.3, 0.6)}, headerFactsLayout()));
}

TEST(CardHeaderFactsTest, NameFallbackReadsTheFirstTenLines)
{
    const std::vector<std::string> lines{"Basic", "HP 60", "Radiant Charizard", "Charizard"};
    const auto pokemon = CardHeaderFacts::extractNameFallback(lines, CardFamily::pokemon);
    ASSERT_TRUE(pokemon);
    EXPECT_EQ(pokemon->text, "Charizard");
    EXPECT_DOUBLE_EQ(pokemon->confidence, 0.45);
    EXPECT_TRUE(pokemon->candidates.empty());
    EXPECT_EQ(CardHeaderFacts::extractNameFallback(lines, CardFamily::unknown)->text, "Radiant Charizard");
    EXPECT_EQ(CardHeaderFacts::extractNameFallback(lines, CardFamily::trainer)->text, "Radiant Charizard");

    std::vector<std::string> eleven(10, "30+");
    eleven.push_back("Pikachu");
    EXPECT_FALSE(CardHeaderFacts::extractNameFallback(eleven, CardFamily::unknown));
    EXPECT_FALSE(CardHeaderFacts::extractNameFallback({}, CardFamily::unknown));
}

TEST(CardHeaderFactsTest, TheTitleOfPlainTextIsTheLineBeforeTheHitPoints)
{
    const struct {
        std::vector<std::string> lines;
        std::optional<std::string> name;
    } textTitleCases[] = {
        {{"Basic", "Mr. Mime", "HP 80", "Psychic 30"}, "Mr. Mime"},
        {{"VSTAR", "Arceus VSTAR", "HP 280"}, "Arceus VSTAR"},
        // After the hit points only a single word may be a name: moves are often two.
        {{"Basic", "HP 60", "Quick Attack", "Pikachu"}, "Pikachu"},
        {{"Basic", "HP 60", "Quick Attack"}, std::nullopt},
        {{"Basic", "Radiant Charizard", "Charizard"}, "Charizard"},
    };
    for (const auto& testCase : textTitleCases) {
        const auto name = CardHeaderFacts::extractTextTitle(testCase.lines, CardFamily::pokemon);
        EXPECT_EQ(name ? std::optional(name->text) : std::nullopt, testCase.name) << testCase.lines[1];
        EXPECT_DOUBLE_EQ(name ? name->confidence : 0.45, 0.45);
    }
}

TEST(CardHeaderFactsTest, CollectorConfidenceWeighsThePosition)
{
    const auto& layout = headerFactsLayout();
    const auto footer = headerFactAt("025/198", 0.15, 0.92, 0.9);
    const auto accepted = CardHeaderFacts::extractCollector({footer}, layout);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->number, "025");
    EXPECT_EQ(accepted->total, "198");
    EXPECT_DOUBLE_EQ(accepted->confidence, 0.9);

    const auto aboveFooter = headerFactAt("TG05/TG30", 0.5, 0.72, 0.8);
    const auto borderline = CardHeaderFacts::extractCollector({aboveFooter}, layout);
    ASSERT_TRUE(borderline);
    EXPECT_EQ(borderline->number, "TG05");
    EXPECT_DOUBLE_EQ(borderline->confidence, 0.8 * (0.55 + 0.45 * 0.70));

    EXPECT_FALSE(CardHeaderFacts::extractCollector({headerFactAt("025/198", 0.3, 0.05)}, layout));
    EXPECT_FALSE(CardHeaderFacts::extractCollector({}, layout));
}

} // namespace
} // namespace tessavane
