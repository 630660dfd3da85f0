/*
 * Covers the values that describe a photographed card: quality warnings derived from image
 * measurements, the stored texts of those warnings, image data with its normalization details,
 * cropped regions and stage timings. The warning tests fix both the limits and the order of the
 * list. The others check value equality and matching hashes, with attention to absent against
 * empty data, rectangles with negative sizes and signed zeros.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/card_region_set.h"
#include "models/recognition/image_quality_report.h"
#include "models/recognition/recognition_stage_metrics.h"
#include "models/recognition/recognized_card_image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

TEST(ImageQualityReportTest, RaisesTheQualityWarningsInRuleOrderWithTheMissingOutlineLast)
{
    using Warning = RecognitionWarning;
    struct QualityWarningCase {
        const char* name;
        double blurScore;
        double brightness;
        double contrast;
        double coverage;
        bool didDetectQuad;
        std::vector<Warning> expected;
    };
    // The limits themselves raise nothing: blur 18, brightness 0.18 and coverage 0.28 give an
    // empty list. Brightness 0.88 is not yet too bright, yet with contrast 0.11 it is glare, while
    // 0.82 is not glare even at contrast 0.05. Uniform white breaks three rules at once and lists
    // them as blurry, tooBright, glare.
    const QualityWarningCase cases[] = {
        {"framed photo", 40, 0.5, 0.4, 1, false, {Warning::noCardDetected}},
        {"rejected outline, dark and far",
         40,
         0.1,
         0.4,
         0.2,
         false,
         {Warning::tooDark, Warning::moveCloser, Warning::noCardDetected}},
        {"bright with low contrast", 40, 0.85, 0.1, 0.9, true, {Warning::glare}},
        {"too bright with low contrast", 40, 0.9, 0.1, 0.9, true, {Warning::tooBright, Warning::glare}},
        {"no readable pixels", 0, 0, 1, 1, true, {Warning::blurry, Warning::tooDark}},
        {"uniform white", 0, 1, 0, 1, true, {Warning::blurry, Warning::tooBright, Warning::glare}},
        {"every bound met", 18, 0.18, 0.12, 0.28, true, {}},
        {"upper bounds met", 18, 0.88, 0.11, 0.28, true, {Warning::glare}},
        {"glare bound met", 18, 0.82, 0.05, 0.28, true, {}},
    };
    for (const auto& testCase : cases) {
        // The measurements are judged first and the outline second, which is why noCardDetected
        // comes after the other warnings. The second step must also keep the coverage it was
        // given.
        const auto report =
            ImageQualityReport::analyzed(testCase.blurScore, testCase.brightness, testCase.contrast, testCase.coverage)
                .markingCardOutline(testCase.didDetectQuad);
        EXPECT_EQ(report.warnings, testCase.expected) << testCase.name;
        EXPECT_EQ(report.coverage, testCase.coverage) << testCase.name;
    }
}

TEST(RecognitionWarningTest, StoredTextsAreTheCaseNamesExactly)
{
    const char* names[] = {"blurry",         "glare",   "tooDark",      "tooBright",      "moveCloser",
                           "noCardDetected", "weakOCR", "catalogEmpty", "noCatalogMatch", "onlineLookupUnavailable"};
    // Each text goes to a warning and back, then through JSON. The assertion stops the test before
    // an unknown name would be dereferenced.
    for (const auto* name : names) {
        const auto warning = recognitionWarningFromString(name);
        ASSERT_TRUE(warning) << name;
        EXPECT_EQ(toString(*warning), name);
        EXPECT_EQ(nlohmann::json(*warning).get<RecognitionWarning>(), *warning);
    }
    EXPECT_FALSE(recognitionWarningFromString("WeakOCR"));
    // The plain lookup answers an unknown text with an empty optional, but reading it from JSON
    // throws, so a stored list cannot silently lose a warning.
    EXPECT_THROW(nlohmann::json("weakOcr").get<RecognitionWarning>(), JSONCoding::DecodingError);
}

// The stored byte counts agree with the data: three original bytes and two normalized ones.
RecognizedCardImage recognizedImageSample()
{
    return {.originalData = {1, 2, 3},
            .normalizedData = {4, 5},
            .ocrData = {6},
            .width = 750,
            .height = 1050,
            .normalization = {.originalWidth = 744,
                              .originalHeight = 1039,
                              .detectedBounds = FrameRect{0, 0, 744, 1039},
                              .normalizedWidth = 750,
                              .normalizedHeight = 1050,
                              .usedMarqueeCrop = true,
                              .storedOriginalBytes = 3,
                              .storedNormalizedBytes = 2}};
}

TEST(RecognizedCardImageTest, EveryFieldTakesPartInEqualityAndHashing)
{
    const auto image = recognizedImageSample();
    EXPECT_EQ(recognizedImageSample(), image);
    EXPECT_EQ(recognizedImageSample().hashValue(), image.hashValue());

    auto otherBytes = image;
    // The count changes while normalizedData keeps its two bytes, so the difference has to be
    // found inside the nested normalization details.
    otherBytes.normalization.storedNormalizedBytes = 3;
    EXPECT_NE(otherBytes, image);
    EXPECT_NE(otherBytes.hashValue(), image.hashValue());

    auto otherData = image;
    otherData.ocrData = {7};
    EXPECT_NE(otherData, image);
    EXPECT_NE(otherData.hashValue(), image.hashValue());

    auto withoutBounds = image;
    withoutBounds.normalization.detectedBounds.reset();
    EXPECT_NE(withoutBounds, image);
}

TEST(RecognizedCardImageTest, BoundsDrawnFromTheOtherCornerAreTheSameBounds)
{
    auto diagnostics = recognizedImageSample().normalization;
    auto flipped = diagnostics;
    // A negative size runs back from the origin: x covers 744 - 744 = 0 to 744, and y covers 0 to
    // 1039. That is the same area as the sample, so the hash must also work on the normalized
    // corners and not on the raw numbers.
    flipped.detectedBounds = FrameRect{744, 1039, -744, -1039};
    EXPECT_EQ(flipped, diagnostics);
    EXPECT_EQ(flipped.hashValue(), diagnostics.hashValue());
    // Here x covers 744 - 743 = 1 to 744, one unit narrower than the sample, so the bounds differ.
    flipped.detectedBounds = FrameRect{744, 0, -743, 1039};
    EXPECT_NE(flipped, diagnostics);
}

TEST(CardRegionSetTest, AnAbsentRegionDiffersFromAnEmptyOne)
{
    const CardRegionSet regions{.header = std::vector<std::uint8_t>{1}, .artwork = std::vector<std::uint8_t>{2}};
    auto emptyEdition = regions;
    // A region that was cut out but has no bytes is not the same as a region that was never there.
    emptyEdition.edition = std::vector<std::uint8_t>{};
    EXPECT_NE(emptyEdition, regions);
    EXPECT_NE(emptyEdition.hashValue(), regions.hashValue());
    auto moved = regions;
    // The same bytes under other names must not compare equal, so the hash has to depend on which
    // region holds them.
    std::swap(moved.header, moved.artwork);
    EXPECT_NE(moved, regions);
    EXPECT_NE(moved.hashValue(), regions.hashValue());
}

TEST(RecognitionStageMetricsTest, ComparesEveryTimingByValue)
{
    const RecognitionStageMetrics metrics{.ocrMS = 120.5, .totalMS = 300, .candidateCount = 4, .footerOCRMS = 0};
    auto negativeZero = metrics;
    // Negative zero equals zero but has another bit pattern. A hash over the raw bits would give
    // equal metrics different hashes and break lookups in hashed containers.
    negativeZero.footerOCRMS = -0.0;
    EXPECT_EQ(negativeZero, metrics);
    EXPECT_EQ(negativeZero.hashValue(), metrics.hashValue());
    auto footer = metrics;
    footer.footerOCRMS = 12;
    EXPECT_NE(footer, metrics);
    EXPECT_NE(footer.hashValue(), metrics.hashValue());
}

} // namespace
} // namespace tessavane
