/*
 * Grades a scan's best candidate by fixed score and margin thresholds, and converts the grade to
 * and from its stored text. One table serves the text and the JSON functions, so both forms use
 * the same names. The grading is a chain of tests in which the first hit decides, so the order of
 * the tests is part of the result.
 */
#include "models/recognition/recognition_match_category.h"

#include "foundation/json/enum_names.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

constexpr auto matchCategoryTexts = enumNames<RecognitionMatchCategory>(
    {"recognition match category"}, {
                                        {RecognitionMatchCategory::strong, "strong"},
                                        {RecognitionMatchCategory::likely, "likely"},
                                        {RecognitionMatchCategory::possible, "possible"},
                                        {RecognitionMatchCategory::ambiguous, "ambiguous"},
                                        {RecognitionMatchCategory::weak, "weak"},
                                        {RecognitionMatchCategory::none, "none"},
                                    });

// Scores and margins are compared on the same scale. Except for the two margins below 0.10 and the
// contradiction margin, each threshold is inclusive: a score of exactly 0.28 passes the floor.
constexpr double matchCategoryFloor = 0.28;
constexpr double matchCategoryContradictionMargin = 0.10;
constexpr double matchCategoryStrongScore = 0.88;
constexpr double matchCategoryStrongMargin = 0.12;
constexpr double matchCategoryLikelyScore = 0.75;
constexpr double matchCategoryLikelyMargin = 0.08;
constexpr double matchCategoryPossibleScore = 0.58;
constexpr double matchCategoryWeakScore = 0.40;

} // namespace

std::string_view toString(RecognitionMatchCategory value)
{
    return matchCategoryTexts.toString(value, "none");
}

std::optional<RecognitionMatchCategory> recognitionMatchCategoryFromString(std::string_view text)
{
    return matchCategoryTexts.fromString(text);
}

RecognitionMatchCategory classifyRecognitionMatch(double score, double margin, bool contradictions)
{
    if (score < matchCategoryFloor) {
        return RecognitionMatchCategory::none;
    }
    // Runs before the high-score tests so that contradicting evidence overrides them: score 0.90
    // with margin 0.09 is ambiguous here, yet likely without contradictions. With a margin of 0.10
    // or more the contradictions no longer matter.
    if (contradictions && margin < matchCategoryContradictionMargin) {
        return RecognitionMatchCategory::ambiguous;
    }
    if (score >= matchCategoryStrongScore && margin >= matchCategoryStrongMargin) {
        return RecognitionMatchCategory::strong;
    }
    // Also catches top scores whose lead is too small for strong: 0.90 with margin 0.10 ends here.
    if (score >= matchCategoryLikelyScore && margin >= matchCategoryLikelyMargin) {
        return RecognitionMatchCategory::likely;
    }
    // Not the complement of the test above: a NaN margin fails both and falls through.
    if (score >= matchCategoryLikelyScore && margin < matchCategoryLikelyMargin) {
        return RecognitionMatchCategory::ambiguous;
    }
    // With a numeric margin only scores from 0.58 up to but excluding 0.75 arrive here; a score of
    // 0.90 with a NaN margin does too.
    if (score >= matchCategoryPossibleScore) {
        return RecognitionMatchCategory::possible;
    }
    if (score >= matchCategoryWeakScore) {
        return RecognitionMatchCategory::weak;
    }
    // Reached by scores from 0.28 to below 0.40, and by a NaN score, which fails every comparison
    // above.
    return RecognitionMatchCategory::none;
}

void to_json(nlohmann::json& json, RecognitionMatchCategory value)
{
    json = matchCategoryTexts.encode(value);
}

void from_json(const nlohmann::json& json, RecognitionMatchCategory& value)
{
    value = matchCategoryTexts.decode(json);
}

} // namespace tessavane
