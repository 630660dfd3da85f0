/*
 * Tests the picture prints behind visual matching: how a distance becomes a similarity, which
 * input is refused, and whether a simulated photo stays closer to its own card than to another.
 * Cards are rendered from designs, degraded to resemble a photo, turned into prints with feature
 * and compared with distance or similarity. A picture that cannot give a print raises an AppError,
 * whereas two prints that cannot be compared give an empty result, so callers handle the two cases
 * differently.
 */
#include "foundation/errors/app_error.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_region_extractor.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/visual_match_thresholds.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <bit>
#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

std::vector<std::uint8_t> hueGridTestPNG(int width, int height, std::uint8_t red)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Green rises from left to right while red and blue stay constant, so the picture has
            // a gradient and changing hues. At width 64 the last column reaches 63 * 255 / 64, or
            // 251.
            pixels.insert(pixels.end(), {red, static_cast<std::uint8_t>(x * 255 / width), 60, 255});
        }
    }
    return *PlatformImageCodec::pngData(ImageBitmap(width, height, BitmapAlpha::opaque, std::move(pixels)));
}

// Everything but name and type is fixed, so two cards made here differ only in what those two
// fields change in the rendering.
RenderedCardDesign hueGridTestDesign(std::string name, std::string type)
{
    RenderedCardDesign design;
    design.name = std::move(name);
    design.type = std::move(type);
    design.stage = "Basic";
    design.hp = 70;
    design.attacks = {{"Quick Attack", "20", 1, ""}};
    design.setCode = "SVI";
    design.language = "EN";
    design.number = "047";
    design.total = "198";
    design.regulationMark = "G";
    return design;
}

RenderedCardDesign hueGridTestEnergy()
{
    RenderedCardDesign design;
    design.family = CardFamily::energy;
    design.name = "Lightning Energy";
    design.type = "Lightning";
    design.classLine = "Basic Energy";
    design.setCode = "SVE";
    design.language = "EN";
    design.number = "012";
    design.illustrator = "Mira Okada";
    return design;
}

TEST(HueGradientGridSimilarityProviderTest, SimilarityOfDistanceFollowsTheSharedScale)
{
    // The scale is 1 - distance / 1.6, cut off at 0: 0.4 gives 0.75 and 0.8 gives 0.5, while 2.0
    // gives 0 and not -0.25.
    const std::vector<std::pair<double, double>> cases = {{0, 1}, {0.4, 0.75}, {0.8, 0.5}, {1.6, 0}, {2.0, 0}};
    for (const auto& [distance, similarity] : cases) {
        EXPECT_DOUBLE_EQ(featurePrintSimilarity(distance), similarity) << distance;
    }
}

TEST(HueGradientGridSimilarityProviderTest, PicturesBelowThirtyTwoPixelsOrUndecodableBytesGiveNoPrint)
{
    const HueGradientGridSimilarityProvider provider;
    const auto expectUnavailable = [&](const std::vector<std::uint8_t>& bytes) {
        try {
            provider.feature(bytes);
            // Reached only if feature returned normally. ADD_FAILURE does not throw, so it is not
            // mistaken for the expected error below.
            ADD_FAILURE() << "a print was made";
        } catch (const AppError& error) {
            EXPECT_EQ(error.kind(), AppError::Kind::featureUnavailable);
        }
    };
    // One short side is enough for refusal: the height of 64 does not make up for a width of 31.
    expectUnavailable(hueGridTestPNG(31, 64, 10));
    expectUnavailable({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    // 32 by 32 is the smallest picture accepted, which fixes the limit exactly together with the
    // 31 above.
    const auto print = provider.feature(hueGridTestPNG(32, 32, 10));
    EXPECT_EQ(print.algorithm, "hue-gradient-grid");
    EXPECT_EQ(print.version, 1);
    EXPECT_EQ(provider.distance(print, print), 0.0F);
}

TEST(HueGradientGridSimilarityProviderTest, MixedAlgorithmsVersionsAndUnreadableBlobsGiveNoDistance)
{
    const HueGradientGridSimilarityProvider provider;
    const auto print = provider.feature(hueGridTestPNG(64, 64, 200));
    // Each variant starts as a copy of a valid print and changes one thing, so a refusal can only
    // be due to that change.
    auto otherVersion = print;
    otherVersion.version = 2;
    auto otherCase = print;
    // Algorithm names are compared with regard to case.
    otherCase.algorithm = "Hue-Gradient-Grid";
    auto truncated = print;
    // Removes exactly one 4-byte value, so the rest still divides evenly into values and only the
    // total length gives it away.
    truncated.data.resize(truncated.data.size() - 4);
    auto badMagic = print;
    badMagic.data[0] = 'X';
    // A stored value that is no number, in any of the print's blocks: the header is 12 bytes, values 4 each.
    const auto withValue = [&](std::size_t index, float value) {
        auto changed = print;
        const auto bits = std::bit_cast<std::uint32_t>(value);
        for (int byte = 0; byte < 4; ++byte) {
            // Writes the value with its lowest byte first, whatever the byte order of the machine.
            // Index 2, for example, fills bytes 20 to 23, and 1.0 is stored as 00 00 80 3F.
            changed.data[12 + index * 4 + static_cast<std::size_t>(byte)] =
                static_cast<std::uint8_t>(bits >> (8 * byte));
        }
        return changed;
    };
    // A blob of 12 + 4n bytes holds n values, so the last index is n - 1. First, middle and last
    // positions are used below so that a check of one block alone would not pass.
    const auto lastValue = (print.data.size() - 12) / 4 - 1;
    auto notANumber = withValue(0, std::numeric_limits<float>::quiet_NaN());
    auto infinite = withValue(lastValue, std::numeric_limits<float>::infinity());
    auto negativeInfinite = withValue(lastValue / 2, -std::numeric_limits<float>::infinity());
    const auto largest = withValue(lastValue, std::numeric_limits<float>::max());
    // The largest float is finite and therefore still a valid value. It is the counterpart to the
    // infinities: the check must refuse what is no number, not what is merely large.
    EXPECT_NE(provider.distance(print, largest), std::nullopt);
    for (const auto* other :
         {&otherVersion, &otherCase, &truncated, &badMagic, &notANumber, &infinite, &negativeInfinite}) {
        // The bad print is the second argument here and the first one below, so both sides have to
        // be validated.
        EXPECT_EQ(provider.distance(print, *other), std::nullopt);
        EXPECT_EQ(provider.similarity(*other, print), std::nullopt);
    }
}

TEST(HueGradientGridSimilarityProviderTest, SameCardPhotographedStaysCloserThanAnotherCard)
{
    const HueGradientGridSimilarityProvider provider;
    const auto card = renderCardPNG(hueGridTestDesign("Pikachu", "Lightning"));
    const auto other = renderCardPNG(hueGridTestDesign("Charmander", "Fire"));
    // Imitates a photo: reduced to 0.4 of the size, blurred, with noise added and compressed as
    // JPEG. The same settings are used in the other photo tests, which keeps their results
    // comparable.
    const auto photo = degraded(card, {.scale = 0.4, .blurSigma = 1.2, .noiseSigma = 6, .jpegQuality = 70});
    const auto cardPrint = provider.feature(card);
    const auto same = provider.similarity(cardPrint, provider.feature(photo));
    const auto different = provider.similarity(cardPrint, provider.feature(other));
    ASSERT_TRUE(same && different);
    EXPECT_GT(*same, 0.85);
    // The margin matters as well as the order: the other card has to stay at least 0.1 behind, so
    // that a match is not decided by noise.
    EXPECT_GT(*same, *different + 0.1);
}

TEST(HueGradientGridSimilarityProviderTest, PrintingsThatDifferOnlyInTheirIdentityLineStayApart)
{
    // Basic energies share all their artwork: the illustrator and collector line are what sets them apart.
    const auto printing = hueGridTestEnergy();
    // Only the number and the illustrator change, so the two cards differ in a few small
    // characters and nowhere else.
    auto reprint = printing;
    reprint.number = "034";
    reprint.illustrator = "Tomas Reyes";
    const HueGradientGridSimilarityProvider provider;
    const auto card = renderCardPNG(printing);
    const auto photo =
        provider.feature(degraded(card, {.scale = 0.4, .blurSigma = 1.2, .noiseSigma = 6, .jpegQuality = 70}));
    const auto own = provider.distance(photo, provider.feature(card));
    const auto other = provider.distance(photo, provider.feature(renderCardPNG(reprint)));
    ASSERT_TRUE(own && other);
    // Only the order is checked, without a margin, because such small print moves the distance
    // very little.
    EXPECT_LT(*own, *other);
}

TEST(HueGradientGridSimilarityProviderTest, PhotographedHeaderStillEarnsItsMatch)
{
    // A header's plain bottom must not compare as the noise of the photo.
    const HueGradientGridSimilarityProvider provider;
    const auto card = renderCardPNG(hueGridTestEnergy());
    const auto photo = degraded(card, {.scale = 0.4, .blurSigma = 1.2, .noiseSigma = 6, .jpegQuality = 70});
    // Both pictures are normalised before cutting, so the reduced photo and the full card pass
    // through the same preparation and the layout's header bounds fall on the same part of each.
    const auto header = [](const std::vector<std::uint8_t>& picture) {
        return *CardRegionExtractor::extract(CachedCandidateImageProvider::normalized(picture),
                                             CardLayoutProfile::energy)
                    .header;
    };
    const auto similarity = provider.similarity(provider.feature(header(card)), provider.feature(header(photo)));
    ASSERT_TRUE(similarity);
    // Compared with the shared threshold rather than a number of its own, so raising that
    // threshold beyond what a photo can reach makes this test fail.
    EXPECT_GE(*similarity, VisualMatchThresholds::headerMatch);
}

} // namespace
} // namespace tessavane
