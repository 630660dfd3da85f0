/*
 * Pins down how a score, its margin and a contradiction flag map to a match category, and how
 * categories convert to and from text. The table sits on or near the limits between categories, so
 * moving a limit or changing the order of the rules is likely to break a row.
 */
#include "models/recognition/recognition_match_category.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

TEST(RecognitionMatchCategoryTest, ClassifiesScoreMarginAndContradiction)
{
    struct MatchCategoryCase {
        double score;
        double margin;
        bool contradictions;
        RecognitionMatchCategory expected;
    };
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    // A low score comes first: 0.30 is none despite a margin of 0.50. At 0.95 a margin of 0.05 is
    // ambiguous, 0.10 likely and 0.12 strong. A contradiction turns 0.60 with margin 0.05 from
    // possible into ambiguous, but leaves 0.95 with margin 0.10 likely. Comparisons with NaN are
    // false, so that margin counts as neither narrow nor wide and 0.80 ends as possible.
    const MatchCategoryCase cases[] = {
        {0.95, 0.10, false, RecognitionMatchCategory::likely},
        {0.95, 0.12, false, RecognitionMatchCategory::strong},
        {0.95, 0.05, false, RecognitionMatchCategory::ambiguous},
        {0.30, 0.50, false, RecognitionMatchCategory::none},
        {0.27, 0, true, RecognitionMatchCategory::none},
        {0.60, 0.05, true, RecognitionMatchCategory::ambiguous},
        {0.60, 0.05, false, RecognitionMatchCategory::possible},
        {0.95, 0.10, true, RecognitionMatchCategory::likely},
        {0.40, 0, false, RecognitionMatchCategory::weak},
        {0.58, 0, false, RecognitionMatchCategory::possible},
        {0.75, 0.08, false, RecognitionMatchCategory::likely},
        {0.28, 0, false, RecognitionMatchCategory::none},
        {0.80, notANumber, false, RecognitionMatchCategory::possible},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(classifyRecognitionMatch(testCase.score, testCase.margin, testCase.contradictions), testCase.expected)
            << testCase.score << " " << testCase.margin << " " << testCase.contradictions;
    }
}

TEST(RecognitionMatchCategoryTest, ReadsOnlyExactTexts)
{
    EXPECT_EQ(recognitionMatchCategoryFromString("likely"), RecognitionMatchCategory::likely);
    EXPECT_EQ(recognitionMatchCategoryFromString("Likely"), std::nullopt);
    EXPECT_EQ(toString(RecognitionMatchCategory::ambiguous), "ambiguous");
}

} // namespace
} // namespace tessavane
