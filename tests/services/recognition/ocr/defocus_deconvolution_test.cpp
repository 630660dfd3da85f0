#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/blur_spread.h"
#include "services/recognition/ocr/defocus_deconvolution.h"
#include "support/rendered_cards/card_photo_conditions.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

// A rendered card's grey on the 0...1 scale, as the radius is measured on it.
cv::Mat defocusTestCard(std::uint64_t seed)
{
    const auto design = renderedCardDesign(seed, CardFamily::pokemon, RenderedCardFooterEra::scarletViolet);
    const auto drawn = PlatformImageCodec::orientedImage(renderCardPNG(design));
    if (!drawn) {
        return {};
    }
    cv::Mat grey;
    cv::cvtColor(cv::Mat(drawn->height(), drawn->width(), CV_8UC4, const_cast<std::uint8_t*>(drawn->pixels().data()),
                         drawn->bytesPerRow()),
                 grey, cv::COLOR_RGBA2GRAY);
    return grey;
}

cv::Mat defocusTestLevels(const cv::Mat& grey)
{
    cv::Mat levels;
    grey.convertTo(levels, CV_32F, 1.0 / 255);
    return levels;
}

// The radius comes from where the spectrum shows the disc's first zero; a sharp card and a Gaussian blur, whose
// spectra fall without a dip, show no disc.
TEST(DefocusDeconvolutionTest, TheDiscsRadiusIsFoundOnADefocusedCardAndNoneOnASharpOrGaussianBlurredOne)
{
    for (const std::uint64_t seed : {1, 4}) {
        const auto card = defocusTestCard(seed);
        ASSERT_FALSE(card.empty());
        const double smallest = 0.0025 * card.rows;
        const double largest = 0.02 * card.rows;
        for (const double radius : {8.0, 12.0, 16.0}) {
            cv::Mat blurred = card.clone();
            CardPhotoConditions::defocus(blurred, radius);
            const auto found = DefocusDeconvolution::discRadius(defocusTestLevels(blurred), smallest, largest);
            ASSERT_TRUE(found) << "seed " << seed << ", radius " << radius;
            EXPECT_NEAR(*found, radius, 0.1 * radius) << "seed " << seed;
        }
        EXPECT_FALSE(DefocusDeconvolution::discRadius(defocusTestLevels(card), smallest, largest)) << "seed " << seed;
        cv::Mat gaussian;
        cv::GaussianBlur(card, gaussian, cv::Size(), 5);
        EXPECT_FALSE(DefocusDeconvolution::discRadius(defocusTestLevels(gaussian), smallest, largest))
            << "seed " << seed;
    }
}

// Undoing the disc draws a defocused card's edges steep again, where a disc under a pixel leaves the picture as it is.
TEST(DefocusDeconvolutionTest, UndoingTheDiscDrawsTheCardsEdgesSteepAgain)
{
    const auto card = defocusTestCard(2);
    ASSERT_FALSE(card.empty());
    cv::Mat blurred = card.clone();
    CardPhotoConditions::defocus(blurred, 10);
    const auto levels = defocusTestLevels(blurred);
    const auto restored = DefocusDeconvolution::undone(levels, 10, 0.01);
    ASSERT_EQ(restored.size(), card.size());
    cv::Mat restoredGrey;
    restored.convertTo(restoredGrey, CV_8U, 255);
    EXPECT_LT(BlurSpread::sigma(restoredGrey), 0.6 * BlurSpread::sigma(blurred));
    EXPECT_EQ(cv::norm(DefocusDeconvolution::undone(levels, 0.5, 0.01), levels, cv::NORM_INF), 0);
}

} // namespace
} // namespace tessavane
