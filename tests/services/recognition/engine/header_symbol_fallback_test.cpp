/*
 * Checks how a type symbol read from a card's header row replaces, clears or leaves alone the type
 * a scan already carries. The tests on judge feed it hand-built evidence, so the limits are tried
 * without running a detector. The tests on apply go in through image bytes and tell a detector
 * that ran from one that had no picture by whether an inspection comes back. The last test covers
 * the family the detector is told to look for.
 */
#include "services/recognition/engine/engine_test_support.h"
#include "services/recognition/engine/header_symbol_fallback.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The one confidence goes into both the evidence and its classification, so an accepted outcome
// can be compared with either.
CardTypeSymbolEvidence headerFallbackEvidence(double confidence, double cropQuality,
                                              HeaderTypeSymbolStatus status = HeaderTypeSymbolStatus::detected)
{
    CardTypeSymbolEvidence evidence;
    evidence.detectedType = PokemonTypeClassification::fire;
    evidence.confidence = confidence;
    evidence.cropQuality = cropQuality;
    evidence.x = 0.8;
    evidence.y = 0.03;
    evidence.width = 0.08;
    evidence.height = 0.06;
    evidence.status = status;
    evidence.classification =
        DetectedTypeClassification{.type = PokemonTypeClassification::fire, .confidence = confidence};
    return evidence;
}

// The scan starts out as water while the evidence says fire, so a type that was replaced, cleared
// or left alone can be told apart.
ExtractedCardMetadata headerFallbackScan()
{
    return ExtractedCardMetadata{
        .probableName = "Charmander",
        .cardFamily = CardFamily::pokemon,
        .detectedType = DetectedTypeClassification{.type = PokemonTypeClassification::water, .confidence = 0.7}};
}

TEST(HeaderSymbolFallbackTest, TheSymbolStandsFromPointFortyEightAndCropQualityPointFortyTwo)
{
    struct Case {
        double confidence;
        double cropQuality;
        HeaderTypeSymbolStatus status;
        bool accepted;
    };
    // The first row sits exactly on both limits, which are therefore inclusive. The next two miss
    // one limit by 0.001 each, and the last passes both numbers by far but fails on its status
    // alone.
    const std::vector<Case> cases{
        {0.48, 0.42, HeaderTypeSymbolStatus::detected, true},
        {0.479, 0.42, HeaderTypeSymbolStatus::detected, false},
        {0.48, 0.419, HeaderTypeSymbolStatus::detected, false},
        {0.9, 0.9, HeaderTypeSymbolStatus::multipleSymbols, false},
    };
    const TypeSymbolInspectionFrame frame{.region = TypeSymbolRegion::headerRow, .holeCount = 1};
    for (const auto& reading : cases) {
        const auto evidence = headerFallbackEvidence(reading.confidence, reading.cropQuality, reading.status);
        const auto outcome = HeaderSymbolFallback::judge(headerFallbackScan(), evidence, frame);
        const auto& type = outcome.metadata.catalogType;
        ASSERT_TRUE(type);
        EXPECT_TRUE(type->visualFallbackInvoked);
        EXPECT_EQ(type->visualFallbackUsed, reading.accepted) << reading.confidence << " " << reading.cropQuality;
        EXPECT_FALSE(type->visualIgnoredBecauseIdentity);
        EXPECT_FALSE(type->catalogCardID);
        if (reading.accepted) {
            EXPECT_EQ(type->type, PokemonTypeClassification::fire);
            EXPECT_EQ(type->source, CatalogTypeResolutionSource::headerSymbolFallback);
            EXPECT_DOUBLE_EQ(type->confidence, reading.confidence);
            EXPECT_EQ(outcome.metadata.detectedType, evidence.classification);
        } else {
            EXPECT_FALSE(type->type);
            EXPECT_EQ(type->source, CatalogTypeResolutionSource::unknown);
            EXPECT_EQ(type->confidence, 0);
            // A refused symbol also clears the water type the scan came in with, rather than
            // falling back on it.
            EXPECT_FALSE(outcome.metadata.detectedType);
        }
        ASSERT_TRUE(outcome.inspection);
        EXPECT_EQ(outcome.inspection->header, frame);
        // This follows the status and not the verdict: the 0.479 row is refused, yet its header
        // still counts as detected.
        EXPECT_EQ(outcome.inspection->headerDetected, reading.status == HeaderTypeSymbolStatus::detected);
        EXPECT_FALSE(outcome.inspection->title);
        EXPECT_FALSE(outcome.inspection->center);
    }
}

TEST(HeaderSymbolFallbackTest, WithoutADecodableImageTheFallbackShowsAsRunAndUnused)
{
    RecognizedCardImage images;
    // Three bytes are no image in any format, and both pictures must fail, since either one alone
    // would be enough for the detector to run.
    images.normalizedData = {1, 2, 3};
    images.ocrData = {4, 5, 6};
    const auto scan = headerFallbackScan();
    const auto outcome = HeaderSymbolFallback::apply(scan, images, {}, *testing::engineTypeSymbols().get());

    EXPECT_FALSE(outcome.inspection);
    ASSERT_TRUE(outcome.metadata.catalogType);
    EXPECT_EQ(*outcome.metadata.catalogType,
              (CatalogTypeResolution{.source = CatalogTypeResolutionSource::unknown, .visualFallbackInvoked = true}));
    // With the catalog type put back, equality covers every other compared field. The water type
    // must survive here, unlike after a refused symbol, because nothing was inspected.
    auto rest = outcome.metadata;
    rest.catalogType = scan.catalogType;
    EXPECT_EQ(rest, scan);
}

TEST(HeaderSymbolFallbackTest, AnUndecodableNormalisedImageFallsBackOnTheTextRecognitionImage)
{
    RecognizedCardImage images;
    images.normalizedData = {1, 2, 3};
    images.ocrData = testing::engineCardPhoto();
    const auto outcome =
        HeaderSymbolFallback::apply(headerFallbackScan(), images, {}, *testing::engineTypeSymbols().get());
    // The detector ran on the card: an inspection exists, which an image-less fallback never has.
    EXPECT_TRUE(outcome.inspection);
    ASSERT_TRUE(outcome.metadata.catalogType);
    EXPECT_TRUE(outcome.metadata.catalogType->visualFallbackInvoked);
}

TEST(HeaderSymbolFallbackTest, EnergyTitleEvidenceMakesTheDetectorSearchForAnEnergyCard)
{
    auto scan = headerFallbackScan();
    EXPECT_EQ(HeaderSymbolFallback::detectorFamily(scan), CardFamily::pokemon);
    for (const auto strength : {EnergyCategoryStrength::medium, EnergyCategoryStrength::strong}) {
        // Both the scan and the evidence name pokemon as the family, so an energy answer can only
        // come from the strength.
        scan.energyCategory = EnergyCategoryEvidence{};
        scan.energyCategory->strength = strength;
        scan.energyCategory->inferredSupertype = CardFamily::pokemon;
        EXPECT_EQ(HeaderSymbolFallback::detectorFamily(scan), CardFamily::energy);
    }
    // The evidence left by the last pass stays in place, so only the strength differs from the
    // cases above.
    scan.energyCategory->strength = EnergyCategoryStrength::weak;
    EXPECT_EQ(HeaderSymbolFallback::detectorFamily(scan), CardFamily::pokemon);
}

} // namespace
} // namespace tessavane
