/*
 * Checks how a lookup score, a collector-number flag and a candidate count become a confidence
 * grade, and how that grade is stored as text. The grading test walks a table of scores lying on
 * or just under the bounds. The text test compares the JSON conversion with the plain string
 * parser.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/scan_lookup_confidence.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

TEST(ScanLookupConfidenceTest, GradesTheTopScoreWithInclusiveBounds)
{
    struct LookupGradeCase {
        double score;
        bool hasCollectorNumber;
        ScanLookupConfidence expected;
    };
    // A score equal to a bound gets the better grade: 0.65 is medium, 0.6499 is low. The collector
    // number matters at 0.92, where it lifts high to exact, but not at 0.9199. NaN compares false
    // with any bound and must end as unresolved.
    const LookupGradeCase cases[] = {
        {0.92, true, ScanLookupConfidence::exact},
        {0.92, false, ScanLookupConfidence::high},
        {0.9199, true, ScanLookupConfidence::high},
        {0.85, false, ScanLookupConfidence::high},
        {0.65, true, ScanLookupConfidence::medium},
        {0.6499, false, ScanLookupConfidence::low},
        {0.35, false, ScanLookupConfidence::low},
        {0.3499, true, ScanLookupConfidence::unresolved},
        {std::numeric_limits<double>::quiet_NaN(), true, ScanLookupConfidence::unresolved},
    };
    for (const auto& testCase : cases) {
        // The count must not sway the grade, so each row is repeated with none, one and several
        // candidates.
        for (const std::int64_t candidateCount : {0, 1, 8}) {
            EXPECT_EQ(scanLookupConfidenceFrom(testCase.score, testCase.hasCollectorNumber, candidateCount),
                      testCase.expected)
                << testCase.score << " " << candidateCount;
        }
    }
}

TEST(ScanLookupConfidenceTest, StoredTextsAreExact)
{
    EXPECT_EQ(nlohmann::json(ScanLookupConfidence::medium), "medium");
    EXPECT_EQ(nlohmann::json("unresolved").get<ScanLookupConfidence>(), ScanLookupConfidence::unresolved);
    // Matching is case-sensitive on both routes, but the parser reports an unknown word as nullopt
    // while JSON decoding throws.
    EXPECT_EQ(scanLookupConfidenceFromString("Exact"), std::nullopt);
    EXPECT_THROW(nlohmann::json("Low").get<ScanLookupConfidence>(), JSONCoding::DecodingError);
    EXPECT_THROW(nlohmann::json(1).get<ScanLookupConfidence>(), JSONCoding::DecodingError);
}

} // namespace
} // namespace tessavane
