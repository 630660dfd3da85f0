/*
 * Checks how the recognized words of one line become observations. The line is first split into
 * segments wherever the gap between words is too wide, then a segment's words are joined into one
 * text with one box. The first group of cases fixes the splitting through the resulting texts. The
 * second fixes the box, which goes from pixels of the read image to fractions of the whole card,
 * and the confidence, which goes from percent to a share of one.
 */
#include "services/recognition/ocr/recognized_text_lines.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The words share the top at 100, so cases differ only in the horizontal gaps and the heights that
// set the limit.
RecognizedWord recognizedLineWord(std::string text, int left, int right, int height = 40, double confidence = 90)
{
    return {.text = std::move(text),
            .confidence = confidence,
            .left = left,
            .top = 100,
            .right = right,
            .bottom = 100 + height};
}

// Runs both steps as they are meant to be chained, segments() first and observation() on what it
// returns. The placement is left empty because only the text is looked at.
std::vector<std::string> recognizedSegmentTexts(const std::vector<RecognizedWord>& line)
{
    std::vector<std::string> texts;
    for (const auto& segment : RecognizedTextLines::segments(line)) {
        texts.push_back(RecognizedTextLines::observation(segment, {}).text);
    }
    return texts;
}

struct RecognizedLineSegmentCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits or underscores.
    const char* name;
    std::vector<RecognizedWord> line;
    std::vector<std::string> expected;
};

class RecognizedTextLineSegmentTest : public ::testing::TestWithParam<RecognizedLineSegmentCase> {};

TEST_P(RecognizedTextLineSegmentTest, SplitsOnlyWhereAGapExceedsOneAndAHalfMedianWordHeights)
{
    EXPECT_EQ(recognizedSegmentTexts(GetParam().line), GetParam().expected);
}

// A gap runs from one word's right to the next word's left. "HP" starts 1400 - 300 = 1100 after
// the title and splits off, while "60" follows 15 after "HP" and joins. In the case with the
// median 30, the gaps are 55 - 10 = 45, at the limit and joined, then 116 - 70 = 46, which splits.
// With the blank words left out, "Basic" and "Pokémon" are 150 - 120 = 30 apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecognizedTextLineSegmentTest,
    ::testing::Values(
        RecognizedLineSegmentCase{"TitleAndHitPointsApart",
                                  {recognizedLineWord("Pikachu", 60, 300), recognizedLineWord("HP", 1400, 1460),
                                   recognizedLineWord("60", 1475, 1520)},
                                  {"Pikachu", "HP 60"}},
        // 1.5 × 40 = 60: a gap of exactly that stays one segment, one pixel more splits.
        RecognizedLineSegmentCase{"GapAtTheLimitJoins",
                                  {recognizedLineWord("Thunder", 0, 200), recognizedLineWord("Shock", 260, 400)},
                                  {"Thunder Shock"}},
        RecognizedLineSegmentCase{"GapPastTheLimitSplits",
                                  {recognizedLineWord("Thunder", 0, 200), recognizedLineWord("Shock", 261, 400)},
                                  {"Thunder", "Shock"}},
        // Heights 20 and 40 have the median 30, so the limit is 45.
        RecognizedLineSegmentCase{"EvenCountTakesTheMiddleMean",
                                  {recognizedLineWord("a", 0, 10, 20), recognizedLineWord("b", 55, 70, 40),
                                   recognizedLineWord("c", 116, 130, 40), recognizedLineWord("d", 131, 140, 20)},
                                  {"a b", "c d"}},
        // A blank word neither joins nor splits: its neighbours are measured against each other.
        RecognizedLineSegmentCase{"BlankWordsAreLeftOut",
                                  {recognizedLineWord(" ", 0, 10), recognizedLineWord("Basic", 20, 120),
                                   recognizedLineWord("", 200, 900), recognizedLineWord("Pokémon", 150, 320)},
                                  {"Basic Pokémon"}},
        RecognizedLineSegmentCase{
            "OnlyBlankWordsGiveNothing", {recognizedLineWord(" ", 0, 10), recognizedLineWord("\t", 20, 30)}, {}},
        RecognizedLineSegmentCase{"EmptyLineGivesNothing", {}, {}}),
    [](const auto& info) { return info.param.name; });

struct RecognizedLineBoxCase {
    const char* name;
    // Tells where the read image lay on the card: the whole card's size in pixels, the region's
    // corner on it, and how much the region was enlarged before reading.
    RecognizedImagePlacement placement;
    std::vector<RecognizedWord> segment;
    OCRObservation expected;
};

class RecognizedTextLineBoxTest : public ::testing::TestWithParam<RecognizedLineBoxCase> {};

TEST_P(RecognizedTextLineBoxTest, BoxIsTheWordsUnionInWholeCardFractionsFromTheLowerLeftCorner)
{
    const auto& sample = GetParam();
    const auto observation = RecognizedTextLines::observation(sample.segment, sample.placement);
    EXPECT_EQ(observation.text, sample.expected.text);
    EXPECT_DOUBLE_EQ(observation.confidence, sample.expected.confidence);
    // The fractions come from divisions, so they are compared within a tiny tolerance rather than
    // bit for bit.
    EXPECT_NEAR(observation.x, sample.expected.x, 1e-12);
    EXPECT_NEAR(observation.y, sample.expected.y, 1e-12);
    EXPECT_NEAR(observation.width, sample.expected.width, 1e-12);
    EXPECT_NEAR(observation.height, sample.expected.height, 1e-12);
    // The observation carries only its box; no region is filled in at this step.
    EXPECT_FALSE(observation.sourceRegion.has_value());
}

// On the whole card the union is 100 to 300 across and 200 to 260 down, so x is 0.1, width 0.2,
// height 60 / 2000 = 0.03 and y = 1 - 260 / 2000 = 0.87; the confidence is the mean of 90 and 70.
// In the enlarged region the left is 20 / 2 + 30 = 40, giving 0.04, and the bottom 100 / 2 + 90 =
// 140, giving 0.93. Spaces around the text are trimmed, and a confidence of 140 is held at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecognizedTextLineBoxTest,
    ::testing::Values(
        RecognizedLineBoxCase{"WholeCard",
                              {.cardWidth = 1000, .cardHeight = 2000},
                              {{.text = "HP", .confidence = 90, .left = 100, .top = 200, .right = 180, .bottom = 260},
                               {.text = "60", .confidence = 70, .left = 200, .top = 210, .right = 300, .bottom = 250}},
                              {.text = "HP 60", .confidence = 0.8, .x = 0.1, .y = 0.87, .width = 0.2, .height = 0.03}},
        // A region read at twice the size: pixels halve, then the region's corner is added.
        RecognizedLineBoxCase{
            "EnlargedRegion",
            {.cardWidth = 1000, .cardHeight = 2000, .left = 30, .top = 90, .scale = 2},
            {{.text = " Lightning ", .confidence = 100, .left = 20, .top = 40, .right = 220, .bottom = 100}},
            {.text = "Lightning", .confidence = 1, .x = 0.04, .y = 0.93, .width = 0.1, .height = 0.015}},
        RecognizedLineBoxCase{"ConfidenceStaysWithinOne",
                              {.cardWidth = 100, .cardHeight = 100},
                              {{.text = "x", .confidence = 140, .left = 0, .top = 0, .right = 100, .bottom = 100}},
                              {.text = "x", .confidence = 1, .x = 0, .y = 0, .width = 1, .height = 1}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tessavane
