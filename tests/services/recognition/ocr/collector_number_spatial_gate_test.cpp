/*
 * Checks that a text which reads like a collector number is trusted according to where on the card
 * it was found. Each reading becomes a candidate with its parsed number, its region, an
 * eligibility and a spatial score, and the selection then picks the best one that was not
 * rejected. The tests place readings at chosen centres on the standard layout, first to judge
 * single positions and then to let several readings compete.
 */
#include "services/recognition/ocr/collector_number_spatial_gate.h"
#include "support/ocr_observation_at.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The box size is the same for all readings, so they differ just in text, centre and confidence.
OCRObservation gateObservationAt(std::string text, double centerX, double topDownCenterY, double confidence = 0.9)
{
    return observationCentredAt(std::move(text), centerX, topDownCenterY, 0.1, 0.02, confidence);
}

// One position and the judgement expected for it; the text and confidence are the same in every
// case.
struct CollectorGatePositionCase {
    double topDownY;
    double centerX;
    CardOCRRegionKind region;
    CollectorSpatialEligibility eligibility;
    double score;
    const char* reason;
};

TEST(CollectorNumberSpatialGateTest, JudgesANumberByWhereItsCentreLies)
{
    using Eligibility = CollectorSpatialEligibility;
    using Kind = CardOCRRegionKind;
    // The region alone does not decide. In the moves region a number at depth 0.72 is borderline
    // with 0.70, while one at 0.60 is rejected with 0. A number in the title region is rejected
    // with the reason given for the header.
    const CollectorGatePositionCase collectorGateCases[] = {
        {0.92, 0.15, Kind::collector, Eligibility::accepted, 1.0, "collector footer region"},
        {0.78, 0.50, Kind::footerStats, Eligibility::borderline, 0.78, "footer-adjacent metadata region"},
        {0.72, 0.50, Kind::moves, Eligibility::borderline, 0.70, "footer-adjacent metadata region"},
        {0.60, 0.50, Kind::moves, Eligibility::rejected, 0, "outside collector footer region"},
        {0.08, 0.80, Kind::header, Eligibility::rejected, 0, "header region"},
        {0.10, 0.30, Kind::title, Eligibility::rejected, 0, "header region"},
        {0.30, 0.50, Kind::artwork, Eligibility::rejected, 0, "artwork region"},
        {0.30, 0.02, Kind::unknown, Eligibility::rejected, 0, "outside collector footer region"},
    };
    for (const auto& testCase : collectorGateCases) {
        const auto observation = gateObservationAt("025/198", testCase.centerX, testCase.topDownY);
        const auto found =
            CollectorNumberSpatialGate::candidates({observation}, CardOCRRegionLayout::standardPokemon());
        // Even a rejected position gives a candidate, so exactly one is expected in every case.
        ASSERT_EQ(found.size(), 1U);
        const auto& candidate = found.front();
        EXPECT_EQ(candidate.region, testCase.region) << testCase.topDownY;
        EXPECT_EQ(candidate.eligibility, testCase.eligibility) << testCase.topDownY;
        EXPECT_DOUBLE_EQ(candidate.spatialScore, testCase.score) << testCase.topDownY;
        EXPECT_EQ(candidate.reason, testCase.reason) << testCase.topDownY;
    }
}

TEST(CollectorNumberSpatialGateTest, CandidatesCarryTheReadingAndItsBox)
{
    const std::vector<OCRObservation> observations{
        gateObservationAt("Pikachu", 0.3, 0.06),
        gateObservationAt("sv 045 / l98", 0.15, 0.94, 0.7),
    };
    // Pikachu is no number and is skipped, so the one candidate belongs to the second observation,
    // whose box is compared below.
    const auto found = CollectorNumberSpatialGate::candidates(observations, CardOCRRegionLayout::standardPokemon());
    ASSERT_EQ(found.size(), 1U);
    const auto& candidate = found.front();
    EXPECT_EQ(candidate.text, "sv 045 / l98");
    // The raw text is kept as read, while the number loses its space and gets capitals. In the
    // total the letter l is read as the digit 1, so l98 becomes 198.
    EXPECT_EQ(candidate.number, "SV045");
    EXPECT_EQ(candidate.total, "198");
    EXPECT_EQ(candidate.boundingBox.x, observations[1].x);
    EXPECT_EQ(candidate.boundingBox.y, observations[1].y);
    EXPECT_EQ(candidate.boundingBox.width, 0.1);
    EXPECT_EQ(candidate.boundingBox.height, 0.02);
    EXPECT_DOUBLE_EQ(candidate.topDownY, 0.94);
    EXPECT_EQ(candidate.ocrConfidence, 0.7);
    EXPECT_EQ(candidate.syntaxScore, 1.0);
}

TEST(CollectorNumberSpatialGateTest, SelectsByPositionThenConfidenceThenDepth)
{
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    const auto accepted = gateObservationAt("025/198", 0.15, 0.90, 0.5);
    const auto borderline = gateObservationAt("026/198", 0.50, 0.78, 0.99);
    // The accepted position wins with confidence 0.5 over a borderline one with 0.99, so
    // confidence counts only between readings of equal standing.
    EXPECT_EQ(CollectorNumberSpatialGate::select({borderline, accepted}, layout)->number, "025");

    const auto higher = gateObservationAt("001/198", 0.15, 0.86);
    const auto lower = gateObservationAt("002/198", 0.15, 0.95);
    // Both have confidence 0.9, so the deeper one at 0.95 is chosen although it comes second.
    EXPECT_EQ(CollectorNumberSpatialGate::select({higher, lower}, layout)->number, "002");
    const auto sameDepth = gateObservationAt("003/198", 0.80, 0.95);
    // With confidence and depth equal the first reading in the list stays ahead.
    EXPECT_EQ(CollectorNumberSpatialGate::select({lower, sameDepth}, layout)->number, "002");
    const auto moreConfident = gateObservationAt("004/198", 0.15, 0.86, 0.95);
    // A confidence of 0.95 against 0.9 outweighs the greater depth of the other reading.
    EXPECT_EQ(CollectorNumberSpatialGate::select({lower, moreConfident}, layout)->number, "004");

    const auto header = gateObservationAt("1/2", 0.5, 0.05);
    // A number in the header is listed as a candidate with its judgement, but the selection leaves
    // it out and returns nothing.
    EXPECT_EQ(CollectorNumberSpatialGate::candidates({header}, layout).size(), 1U);
    EXPECT_FALSE(CollectorNumberSpatialGate::select({header}, layout));
    EXPECT_FALSE(CollectorNumberSpatialGate::select({gateObservationAt("Pikachu", 0.15, 0.9)}, layout));
}

TEST(CollectorNumberSpatialGateTest, EligibilityNamesRoundTrip)
{
    for (const auto eligibility : {CollectorSpatialEligibility::accepted, CollectorSpatialEligibility::borderline,
                                   CollectorSpatialEligibility::rejected}) {
        EXPECT_EQ(collectorSpatialEligibilityFromString(toString(eligibility)), eligibility);
    }
    EXPECT_EQ(toString(CollectorSpatialEligibility::borderline), "borderline");
    // The names are matched with their case, so a capital letter gives no value.
    EXPECT_FALSE(collectorSpatialEligibilityFromString("Accepted"));
}

} // namespace
} // namespace tessavane
