/*
 * Checks how a type symbol is found and read in a card's header row, from the search for round
 * marks to the final evidence. Some tests run the whole detector on flat cards painted with discs
 * or on rendered header cards, others call the candidate search alone, and others hand a made-up
 * classification straight to the finishing step, so that its scoring can be checked to exact
 * numbers. All the detector runs share one classifier.
 */
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/type_symbols/header_row_type_symbol_detector.h"
#include "support/type_symbol_headers/type_symbol_header_cards.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using DetectorType = PokemonTypeClassification;

// The classifier is built at the first call and then reused by every test that runs the detector,
// so no test may depend on it being fresh.
const TypeSymbolRecognitionService& detectorClassifier()
{
    static const TypeSymbolRecognitionService classifier;
    return classifier;
}

// What the detector reads on a rendered Pokémon header card, through the standard layout.
CardTypeSymbolEvidence detectOnRenderedHeader(const TypeSymbolHeaderCard& card)
{
    const auto image = PlatformImageCodec::orientedImage(card.image);
    EXPECT_TRUE(image);
    // The expectation above does not stop a function that returns a value, so a failed decode must
    // leave here before the image is dereferenced.
    if (!image) {
        return {};
    }
    return HeaderRowTypeSymbolDetector::detect(*image, CardFamily::pokemon, card.observations,
                                               CardOCRRegionLayout::standardPokemon(), detectorClassifier());
}

// A light 750 × 1050 card with red discs of `diameter` (fractions of the card width) centred at the given points.
ImageBitmap detectorCardWithDiscs(const std::vector<std::pair<double, double>>& centres, double diameter)
{
    constexpr int width = 750;
    constexpr int height = 1050;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height * 4);
    const double radius = diameter * width / 2;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            bool inside = false;
            for (const auto& [x, y] : centres) {
                // Distances are taken from pixel centres. The x is scaled by the width and the y
                // by the height, but the radius comes from the width alone, which keeps the disc
                // round on a card that is not square. A diameter of 0.05 gives a radius of 18.75
                // pixels, and the point (0.85, 0.1) lies at (637.5, 105).
                inside = inside || std::hypot(column + 0.5 - x * width, row + 0.5 - y * height) <= radius;
            }
            if (inside) {
                pixels.insert(pixels.end(), {230, 60, 40, 255});
            } else {
                pixels.insert(pixels.end(), {236, 232, 220, 255});
            }
        }
    }
    return ImageBitmap(width, height, BitmapAlpha::opaque, std::move(pixels));
}

// A fixed search region of 210 by 157.5 pixels on the 750 × 1050 card. Tests that use it do not
// depend on how a region is worked out from text, and only the layout confidence varies.
HeaderTypeSymbolRegion detectorRegion(double layoutConfidence)
{
    HeaderTypeSymbolRegion region;
    region.cardFamily = CardFamily::pokemon;
    region.layoutProfile = HeaderTypeSymbolLayoutProfile::pokemonStandardHP;
    region.searchRect = {0.7, 0.012, 0.28, 0.15};
    region.expectedScaleRangeMin = 0.045;
    region.expectedScaleRangeMax = 0.18;
    region.layoutConfidence = layoutConfidence;
    return region;
}

// Builds a classifier answer with a top score of 0.8 and a runner-up that trails by the gap: a gap
// of 0.05 puts the second score at 0.75. The runner-up is always water, so asking for water as the
// type makes the first two entries the same.
DetectedTypeClassification detectorClassified(DetectorType type, double gap, double colorScore, std::int64_t holes)
{
    TypeSymbolClassificationDiagnostics diagnostics;
    diagnostics.topType = type;
    diagnostics.topScore = 0.8;
    diagnostics.secondType = DetectorType::water;
    diagnostics.secondScore = 0.8 - gap;
    diagnostics.thirdType = DetectorType::grass;
    diagnostics.thirdScore = 0.3;
    diagnostics.scoreGap = gap;
    diagnostics.colorScore = colorScore;
    diagnostics.occupancy = 0.1;
    diagnostics.holeCount = holes;
    diagnostics.segmentationMS = 0.7;
    DetectedTypeClassification classified;
    classified.type = type;
    classified.confidence = 0.8;
    // Deliberately not the header row, so that a test can see the finishing step replace it.
    classified.region = TypeSymbolRegion::hpTypeBadge;
    classified.method = TypeSymbolMethod::fusedFeatures;
    classified.alternatives = {type};
    classified.diagnostics = diagnostics;
    return classified;
}

TEST(HeaderRowTypeSymbolDetectorTest, TrainerCardsAreAnsweredAtOnce)
{
    // The card does carry a disc, so the empty answer comes from the family and not from a lack of
    // marks.
    const auto image = detectorCardWithDiscs({{0.85, 0.1}}, 0.06);
    const auto evidence = HeaderRowTypeSymbolDetector::detect(
        image, CardFamily::trainer, {}, CardOCRRegionLayout::standardPokemon(), detectorClassifier());
    EXPECT_EQ(evidence.status, HeaderTypeSymbolStatus::typeSymbolUnavailable);
    EXPECT_EQ(evidence.source, CardTypeSymbolSource::headerRowSymbol);
    EXPECT_FALSE(evidence.detectedType);
    EXPECT_FALSE(evidence.region);
    EXPECT_FALSE(evidence.classification);
    EXPECT_TRUE(evidence.topCandidates.empty());
    // No stage ran, so every measure is exactly zero; only the total time may be above it.
    for (const double value :
         {evidence.confidence, evidence.cropQuality, evidence.x, evidence.y, evidence.width, evidence.height,
          evidence.layoutConfidence, evidence.extractionMS, evidence.segmentationMS, evidence.classificationMS}) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_GE(evidence.totalMS, 0);
}

TEST(HeaderRowTypeSymbolDetectorTest, TwoSimilarRoundMarksSideBySideAreNotOneSymbol)
{
    // Each disc is 37.5 pixels wide and their centres are 45 pixels apart, which leaves a gap of
    // 7.5 pixels: two separate marks of equal size and colour.
    const auto image = detectorCardWithDiscs({{0.82, 0.1}, {0.88, 0.1}}, 0.05);
    const auto evidence = HeaderRowTypeSymbolDetector::detect(
        image, CardFamily::pokemon, {}, CardOCRRegionLayout::standardPokemon(), detectorClassifier());
    EXPECT_EQ(evidence.status, HeaderTypeSymbolStatus::multipleSymbols);
    EXPECT_FALSE(evidence.detectedType);
    EXPECT_FALSE(evidence.classification);
    EXPECT_TRUE(evidence.topCandidates.empty());
    EXPECT_EQ(evidence.confidence, 0);
    EXPECT_GT(evidence.cropQuality, 0.48);
    // The evidence still tells where one of the marks lies, here the left one, whose edge is at
    // 0.82 - 0.025 = 0.795, although nothing was classified.
    EXPECT_NEAR(evidence.x, 0.795, 0.01);
    EXPECT_NEAR(evidence.width, 0.05, 0.01);
    ASSERT_TRUE(evidence.region);
    EXPECT_EQ(evidence.layoutConfidence, evidence.region->layoutConfidence);

    // One mark alone is read.
    const auto single =
        HeaderRowTypeSymbolDetector::detect(detectorCardWithDiscs({{0.85, 0.1}}, 0.05), CardFamily::pokemon, {},
                                            CardOCRRegionLayout::standardPokemon(), detectorClassifier());
    // Only the absence of the multiple status is asked for, since a plain red disc has no glyph
    // that would settle its type.
    EXPECT_NE(single.status, HeaderTypeSymbolStatus::multipleSymbols);
}

TEST(HeaderRowTypeSymbolDetectorTest, ABlankHeaderEndsUnclassifiedByFamily)
{
    struct DetectorBlankCase {
        CardFamily family;
        HeaderTypeSymbolStatus status;
        HeaderTypeSymbolLayoutProfile profile;
    };
    // With nothing to find, the family decides the status: an unknown family reports an
    // unsupported layout, while Pokémon and energy cards report that there is no symbol.
    const DetectorBlankCase cases[] = {
        {CardFamily::pokemon, HeaderTypeSymbolStatus::typeSymbolUnavailable,
         HeaderTypeSymbolLayoutProfile::pokemonStandardHP},
        {CardFamily::unknown, HeaderTypeSymbolStatus::layoutUnsupported,
         HeaderTypeSymbolLayoutProfile::unknownCautious},
        {CardFamily::energy, HeaderTypeSymbolStatus::typeSymbolUnavailable,
         HeaderTypeSymbolLayoutProfile::energyHeader},
    };
    const auto blank = detectorCardWithDiscs({}, 0);
    for (const auto& testCase : cases) {
        const auto evidence = HeaderRowTypeSymbolDetector::detect(
            blank, testCase.family, {}, CardOCRRegionLayout::standardPokemon(), detectorClassifier());
        EXPECT_EQ(evidence.status, testCase.status) << toString(testCase.family);
        // Unlike a trainer card, a searched card keeps its region and layout confidence even when
        // no mark was found.
        ASSERT_TRUE(evidence.region);
        EXPECT_EQ(evidence.region->layoutProfile, testCase.profile);
        EXPECT_EQ(evidence.layoutConfidence, evidence.region->layoutConfidence);
        EXPECT_EQ(evidence.cropQuality, 0);
        EXPECT_EQ(evidence.width, 0);
        EXPECT_TRUE(evidence.topCandidates.empty());
        EXPECT_FALSE(evidence.classification);
    }
}

TEST(HeaderRowTypeSymbolDetectorTest, ASearchCropUnderTwelvePixelsHasNoCandidates)
{
    auto region = detectorRegion(0.92);
    // The crop is 0.012 * 750 = 9 pixels wide, below the limit of twelve, though 210 pixels high.
    // The disc is centred in it at 0.806, so it is the narrow crop that yields nothing.
    region.searchRect = {0.8, 0.05, 0.012, 0.2};
    EXPECT_TRUE(HeaderSymbolCandidates::find(detectorCardWithDiscs({{0.806, 0.1}}, 0.05), region).empty());
    // A disc of the same size in a roomy crop is found exactly once, with its left edge at 0.85 -
    // 0.025 = 0.825.
    region.searchRect = {0.7, 0.012, 0.28, 0.15};
    const auto found = HeaderSymbolCandidates::find(detectorCardWithDiscs({{0.85, 0.1}}, 0.05), region);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_GT(found.front().saturation, 0.5);
    EXPECT_GT(found.front().circularity, 0.9);
    EXPECT_NEAR(found.front().normalized.x, 0.825, 0.005);
}

TEST(HeaderRowTypeSymbolDetectorTest, AnUntrustedLayoutScalesTheConfidence)
{
    const auto started = HeaderRowTypeSymbolDetector::Clock::now();
    const HeaderSymbolCandidate candidate{{0.8, 0.05, 0.06, 0.04}, 0.9, 0.9, 0.5};
    const auto classified = detectorClassified(DetectorType::fire, 0.3, 0.9, 0);
    // Both calls get the same classification and candidate, so any difference between the results
    // comes from the layout confidence, 0.92 against 0.42.
    const auto trusted = HeaderRowTypeSymbolDetector::finishClassification(classified, candidate.normalized, candidate,
                                                                           detectorRegion(0.92), 1, 2, started);
    const auto cautious = HeaderRowTypeSymbolDetector::finishClassification(classified, candidate.normalized, candidate,
                                                                            detectorRegion(0.42), 1, 2, started);
    EXPECT_EQ(trusted.status, HeaderTypeSymbolStatus::detected);
    EXPECT_EQ(trusted.detectedType, DetectorType::fire);
    // Quality 0.9 plus 0.06 for a fair occupancy.
    EXPECT_DOUBLE_EQ(trusted.cropQuality, 0.96);
    // The crop quality scales the classifier's score between 0.62 and 1: 0.62 + 0.38 * 0.96 =
    // 0.9848, so 0.8 becomes about 0.788. The low layout confidence then takes it down to about
    // 0.433.
    EXPECT_DOUBLE_EQ(trusted.confidence, 0.8 * (0.62 + 0.38 * 0.96));
    EXPECT_DOUBLE_EQ(cautious.confidence, trusted.confidence * 0.55);
    EXPECT_EQ(trusted.topCandidates.size(), 3u);
    ASSERT_TRUE(trusted.classification);
    // The classification inside the evidence is rewritten to agree with it: it now names the
    // header row and carries the scaled confidence instead of the classifier's 0.8.
    EXPECT_EQ(trusted.classification->region, TypeSymbolRegion::headerRow);
    EXPECT_DOUBLE_EQ(trusted.classification->confidence, trusted.confidence);
    EXPECT_DOUBLE_EQ(trusted.segmentationMS, 0.7);
    EXPECT_DOUBLE_EQ(trusted.x, 0.8);
    EXPECT_DOUBLE_EQ(trusted.layoutConfidence, 0.92);
}

TEST(HeaderRowTypeSymbolDetectorTest, CloseScoresWithAWeakColourAreWithheld)
{
    const auto started = HeaderRowTypeSymbolDetector::Clock::now();
    const HeaderSymbolCandidate candidate{{0.8, 0.05, 0.06, 0.04}, 0.9, 0.9, 0.5};
    const auto region = detectorRegion(0.92);
    // A gap of 0.05 together with a colour score of 0.3 is too little to name a type. The
    // confidence, which would otherwise be about 0.788, must not exceed 0.44.
    const auto ambiguous = HeaderRowTypeSymbolDetector::finishClassification(
        detectorClassified(DetectorType::water, 0.05, 0.3, 0), candidate.normalized, candidate, region, 0, 0, started);
    EXPECT_EQ(ambiguous.status, HeaderTypeSymbolStatus::typeSymbolUnavailable);
    EXPECT_FALSE(ambiguous.detectedType);
    EXPECT_LE(ambiguous.confidence, 0.44);
    // Water is both the first and the second type here, so only water and grass remain as distinct
    // candidates.
    EXPECT_EQ(ambiguous.topCandidates.size(), 2u);
    // The classification stays in the evidence although no type is reported, so a caller has to go
    // by the status or the detected type and not by its presence.
    ASSERT_TRUE(ambiguous.classification);

    // Steel with one hole is accepted at the very same gap and colour score.
    const auto holedSteel = HeaderRowTypeSymbolDetector::finishClassification(
        detectorClassified(DetectorType::steel, 0.05, 0.3, 1), candidate.normalized, candidate, region, 0, 0, started);
    EXPECT_EQ(holedSteel.status, HeaderTypeSymbolStatus::detected);
    EXPECT_EQ(holedSteel.detectedType, DetectorType::steel);
}

TEST(HeaderRowTypeSymbolDetectorTest, ReadsARenderedSymbolOnItsTintedHeaderThroughAPoorCamera)
{
    TypeSymbolHeaderCardRecipe recipe;
    recipe.designSeed = 1;
    recipe.symbol = DetectorType::water;
    recipe.symbolDiameter = 84;
    recipe.warp = 0.004;
    // The 750.0 keeps this a floating-point division of about 0.667; with two integers it would be
    // 0.
    recipe.degradation = {750.0 / 1125, 0.8, 4, 2, 80};
    const auto card = renderTypeSymbolHeaderCard(recipe);
    const auto evidence = detectOnRenderedHeader(card);
    EXPECT_EQ(evidence.status, HeaderTypeSymbolStatus::detected);
    EXPECT_EQ(evidence.detectedType, DetectorType::water);
    EXPECT_GE(evidence.confidence, CardTypeSymbolEvidence::usableConfidence);
    ASSERT_TRUE(evidence.region);
    EXPECT_EQ(evidence.region->layoutProfile, HeaderTypeSymbolLayoutProfile::pokemonStandardHP);
    // The HP bounds come from the text observations that the rendered card brings along.
    EXPECT_TRUE(evidence.region->hpBounds);
    // The classified square covers the drawn symbol.
    EXPECT_LE(evidence.x, card.symbolRect.x + 0.01);
    EXPECT_GE(evidence.x + evidence.width, card.symbolRect.maxX() - 0.01);
}

TEST(HeaderRowTypeSymbolDetectorTest, PaleHeadersReadTheirOwnSymbolAndColourfulOnesStayRead)
{
    // The colourless badge has the colour of its pale header, so only its star stands out; the dark and metal
    // badges lie on pale headers too but show their discs.
    const std::vector<DetectorType> types{DetectorType::normal, DetectorType::dark, DetectorType::steel,
                                          DetectorType::water, DetectorType::fire};
    std::map<DetectorType, int> read;
    // The first three of each type: one per symbol size.
    for (const auto& recipe : typeSymbolHeaderRecipes(10)) {
        // The order matters: the count goes up only for a type on the list, and the fourth and
        // later recipes of that type are skipped. The symbol is dereferenced without a check, so
        // every recipe here must have one.
        if (std::find(types.begin(), types.end(), *recipe.symbol) == types.end() || ++read[*recipe.symbol] > 3) {
            continue;
        }
        const auto evidence = detectOnRenderedHeader(renderTypeSymbolHeaderCard(recipe));
        const auto shown = std::string(toString(*recipe.symbol)) + " at " + std::to_string(recipe.symbolDiameter);
        EXPECT_EQ(evidence.status, HeaderTypeSymbolStatus::detected) << shown;
        EXPECT_EQ(evidence.detectedType, recipe.symbol) << shown;
        EXPECT_GE(evidence.confidence, CardTypeSymbolEvidence::usableConfidence) << shown;
    }
}

TEST(HeaderRowTypeSymbolDetectorTest, RenderedPokemonHeadersWithoutASymbolAreNotDetected)
{
    // Their HP digits, tinted header and card border are all that lies beside the name.
    for (const auto& recipe : typeSymbolFreeHeaderRecipes(4)) {
        // Other families are left out because they take other paths; a trainer card, for one, is
        // answered without any search and would prove nothing here.
        if (recipe.family != CardFamily::pokemon) {
            continue;
        }
        const auto evidence = detectOnRenderedHeader(renderTypeSymbolHeaderCard(recipe));
        // Any status but detected will do, as a header may fail to give a symbol in more than one
        // way.
        EXPECT_NE(evidence.status, HeaderTypeSymbolStatus::detected) << "design " << recipe.designSeed;
        EXPECT_FALSE(evidence.detectedType) << "design " << recipe.designSeed;
    }
}

} // namespace
} // namespace tessavane
