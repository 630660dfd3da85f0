#include "services/recognition/image_processing/card_shadow_evening.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// A straightened card, its light changed by `light` (a factor per pixel, from its column and row).
ImageBitmap shadowTestCard(std::uint64_t seed, const std::function<double(int, int)>& light)
{
    cv::Mat card = testing::decodedBGR(renderCardJPEG(renderedCardDesign(seed)));
    for (int row = 0; row < card.rows; ++row) {
        auto* pixel = card.ptr<cv::Vec3b>(row);
        for (int column = 0; column < card.cols; ++column) {
            const double factor = light(column, row);
            for (int channel = 0; channel < 3; ++channel) {
                pixel[column][channel] = cv::saturate_cast<std::uint8_t>(pixel[column][channel] * factor);
            }
        }
    }
    cv::Mat rgba;
    cv::cvtColor(card, rgba, cv::COLOR_BGR2RGBA);
    return ImageBitmap(rgba.cols, rgba.rows, BitmapAlpha::opaque,
                       std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * 4));
}

double shadowTestGrey(const ImageBitmap& image, int column, int row)
{
    const auto* pixel = image.pixels().data() + (static_cast<std::size_t>(row) * image.width() + column) * 4;
    return (pixel[0] + pixel[1] + pixel[2]) / 3.0;
}

TEST(CardShadowEveningTest, OnlyAHardShadowsEdgeAcrossTheCardIsEvenedOut)
{
    struct Case {
        std::string name;
        std::function<double(int, int)> light;
        bool shadow;
    };
    const double width = renderedCardWidth;
    const double height = renderedCardHeight;
    const Case cases[] = {
        {"even light", [](int, int) { return 1.0; }, false},
        // A lamp's light falling off smoothly across the card is no shadow's edge.
        {"light falling off", [&](int column, int row) { return 1.0 - 0.35 * (column / width + row / height) / 2; },
         false},
        {"a straight edge's shadow over the right part",
         [&](int column, int row) { return column > 0.55 * width + 0.3 * (row - height / 2) ? 0.5 : 1.0; }, true},
        {"a box's corner in the lower left",
         [&](int column, int row) { return column < 0.45 * width && row > 0.4 * height ? 0.4 : 1.0; }, true},
    };
    for (const auto& [name, light, shadow] : cases) {
        SCOPED_TRACE(name);
        for (const std::uint64_t seed : {11U, 12U, 13U}) {
            const auto card = shadowTestCard(seed, light);
            EXPECT_EQ(CardShadowEvening::showsHardShadow(card), shadow) << "seed " << seed;
            EXPECT_EQ(CardShadowEvening::evenedWhenShadowed(card) != nullptr, shadow) << "seed " << seed;
        }
    }
}

TEST(CardShadowEveningTest, TheCardsPaperReadsAsLightInTheShadowAsOutOfIt)
{
    // The lower part of the card in shadow: its footer band, left of the number, lies on either side of the edge.
    const auto card = shadowTestCard(21, [&](int column, int row) {
        return row > 0.7 * renderedCardHeight + 0.1 * (column - renderedCardWidth / 2) ? 0.45 : 1.0;
    });
    const auto evened = CardShadowEvening::evenedWhenShadowed(card);
    ASSERT_NE(evened, nullptr);
    const int column = static_cast<int>(0.5 * renderedCardWidth);
    // The card's plain panel just above and below the edge there.
    const int lit = static_cast<int>(0.62 * renderedCardHeight);
    const int shaded = static_cast<int>(0.8 * renderedCardHeight);
    ASSERT_LT(shadowTestGrey(card, column, shaded), 0.6 * shadowTestGrey(card, column, lit));
    EXPECT_NEAR(shadowTestGrey(*evened, column, shaded), shadowTestGrey(*evened, column, lit), 25);
}

} // namespace
} // namespace tessavane
