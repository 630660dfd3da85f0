#include "services/recognition/image_processing/card_shadow_evening.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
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
ImageBitmap shadowTestCard(std::uint64_t seed, const std::function<double(int, int)>& light, bool fullArt = false)
{
    auto design = renderedCardDesign(seed);
    design.fullArt = fullArt;
    cv::Mat card = testing::decodedBGR(renderCardJPEG(design));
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

// The card turned half round, as a card straightened from a photo may still lie.
ImageBitmap shadowTestTurnedOver(const ImageBitmap& card)
{
    const auto pixels = card.pixels();
    std::vector<std::uint8_t> turned(pixels.size());
    const std::size_t count = pixels.size() / 4;
    for (std::size_t index = 0; index < count; ++index) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(4 * index), 4,
                    turned.begin() + static_cast<std::ptrdiff_t>(4 * (count - 1 - index)));
    }
    return ImageBitmap(card.width(), card.height(), card.alpha(), std::move(turned));
}

TEST(CardShadowEveningTest, AFullArtIsNeverEvenedAsItsPrintIsLighterThanItsGround)
{
    // Evened, the brightest level near each pixel, its white print, would raise the dark panel under the moves to
    // the print's own level and wash the text out.
    const double width = renderedCardWidth;
    const double height = renderedCardHeight;
    const std::function<double(int, int)> lights[] = {
        [](int, int) { return 1.0; },
        [&](int column, int row) { return column > 0.55 * width + 0.3 * (row - height / 2) ? 0.5 : 1.0; },
    };
    for (const std::uint64_t seed : {11U, 12U, 13U, 14U}) {
        for (const auto& light : lights) {
            const auto fullArt = shadowTestCard(seed, light, true);
            const auto standard = shadowTestCard(seed, light);
            for (const bool turnedOver : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "seed " << seed << (turnedOver ? ", turned over" : ""));
                const auto lightPrint = turnedOver ? shadowTestTurnedOver(fullArt) : fullArt;
                EXPECT_TRUE(CardShadowEvening::printsLightOverItsGround(lightPrint));
                EXPECT_EQ(CardShadowEvening::evenedWhenShadowed(lightPrint), nullptr);
                EXPECT_FALSE(CardShadowEvening::printsLightOverItsGround(turnedOver ? shadowTestTurnedOver(standard)
                                                                                    : standard));
            }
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

// The evening as first written, one division per channel of each pixel, by the light measured as the evening
// measures it: the evened card must keep its every byte.
std::vector<std::uint8_t> shadowTestDividedReference(const ImageBitmap& card)
{
    const cv::Mat colour(card.height(), card.width(), CV_8UC4, const_cast<std::uint8_t*>(card.pixels().data()));
    cv::Mat small;
    cv::resize(colour, small, cv::Size(card.width() / 4, card.height() / 4), 0, 0, cv::INTER_AREA);
    std::vector<cv::Mat> channels;
    cv::split(small, channels);
    const int reach = std::max(3, static_cast<int>(std::lround(0.06 * small.cols)));
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(reach | 1, reach | 1));
    std::vector<std::uint8_t> pixels(card.pixels().begin(), card.pixels().end());
    cv::Mat evened(card.height(), card.width(), CV_8UC4, pixels.data());
    for (int channel = 0; channel < 3; ++channel) {
        cv::Mat envelope;
        cv::morphologyEx(channels[static_cast<std::size_t>(channel)], envelope, cv::MORPH_CLOSE, kernel);
        cv::GaussianBlur(envelope, envelope, cv::Size(0, 0), std::max(1.0, reach / 4.0));
        cv::Mat light;
        cv::resize(envelope, light, colour.size(), 0, 0, cv::INTER_LINEAR);
        for (int row = 0; row < evened.rows; ++row) {
            auto* pixel = evened.ptr<cv::Vec4b>(row);
            const auto* level = light.ptr<std::uint8_t>(row);
            for (int column = 0; column < evened.cols; ++column) {
                const double scale = 255.0 / std::max<double>(level[column], 16);
                pixel[column][channel] = cv::saturate_cast<std::uint8_t>(pixel[column][channel] * scale);
            }
        }
    }
    return pixels;
}

TEST(CardShadowEveningTest, EveryChannelIsDividedByItsLightToTheBit)
{
    // A deep shadow, so levels reach the darkest light kept and the brightest saturate.
    const auto card = shadowTestCard(34, [&](int column, int row) {
        return row > 0.55 * renderedCardHeight - 0.2 * (column - renderedCardWidth / 2) ? 0.25 : 1.15;
    });
    const auto evened = CardShadowEvening::evenedWhenShadowed(card);
    ASSERT_NE(evened, nullptr);
    const auto reference = shadowTestDividedReference(card);
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), evened->pixels().begin(), evened->pixels().end()));
}

} // namespace
} // namespace tessavane
