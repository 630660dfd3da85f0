#include "services/images/codec/area_shrink.h"
#include "services/images/codec/platform_image_codec.h"

#include <cmath>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

// Smooth colour gradients with noise on top: both the weights and the rounding of every channel show.
cv::Mat areaShrinkPicture(cv::Size size, int channels, int seed)
{
    cv::Mat picture(size, CV_8UC(channels));
    cv::RNG random(static_cast<std::uint64_t>(seed));
    random.fill(picture, cv::RNG::UNIFORM, 0, 256);
    cv::Mat gradient(size, CV_8UC(channels));
    for (int row = 0; row < size.height; ++row) {
        auto* pixels = gradient.ptr<std::uint8_t>(row);
        for (int column = 0; column < size.width; ++column) {
            for (int channel = 0; channel < channels; ++channel) {
                pixels[column * channels + channel] =
                    static_cast<std::uint8_t>((column * 7 + row * 3 + channel * 50) % 256);
            }
        }
    }
    cv::addWeighted(picture, 0.3, gradient, 0.7, 0, picture);
    return picture;
}

cv::Mat areaShrinkReference(const cv::Mat& source, cv::Size size)
{
    cv::Mat reference;
    cv::resize(source, reference, size, 0, 0, cv::INTER_AREA);
    return reference;
}

struct AreaShrinkCase {
    cv::Size source;
    cv::Size size;
    int channels;
};

TEST(AreaShrinkTest, GivesOpenCVsAreaPixelsToTheBit)
{
    const AreaShrinkCase cases[] = {
        // A 3:4 photo to the outline detector's copy and to the stored copy; the card to its normalized size.
        {{1200, 1600}, {960, 1280}, 4},
        {{1200, 1600}, {1181, 1575}, 4},
        {{1125, 1575}, {750, 1050}, 4},
        // The shadow probe's and the light's copies, and a feature print's, of many taps a pixel.
        {{1125, 1575}, {120, 168}, 4},
        {{1125, 1575}, {281, 393}, 4},
        {{750, 1050}, {64, 88}, 4},
        // Odd sizes, one side kept, a whole factor on one side only, down to one pixel.
        {{397, 211}, {123, 97}, 4},
        {{300, 200}, {300, 150}, 4},
        {{300, 200}, {100, 130}, 4},
        {{37, 53}, {1, 1}, 4},
        // OpenCV's own paths: whole factors, other channel counts.
        {{300, 200}, {150, 100}, 4},
        {{397, 211}, {123, 97}, 3},
        {{397, 211}, {123, 97}, 1},
        // The perceptual hash's grid of a normalized card, and one side kept on one channel.
        {{750, 1050}, {9, 8}, 1},
        {{300, 200}, {300, 130}, 1},
    };
    int seed = 0;
    for (const auto& shrink : cases) {
        SCOPED_TRACE(::testing::Message() << shrink.source << " to " << shrink.size << " x" << shrink.channels);
        const cv::Mat source = areaShrinkPicture(shrink.source, shrink.channels, ++seed);
        cv::Mat result;
        AreaShrink::resize(source, result, shrink.size);
        const cv::Mat reference = areaShrinkReference(source, shrink.size);
        ASSERT_EQ(result.size(), reference.size());
        ASSERT_EQ(result.type(), reference.type());
        EXPECT_EQ(cv::norm(result, reference, cv::NORM_INF), 0);
    }
}

TEST(AreaShrinkTest, ShrinksFourChannelsToTheColoursOpenCVGivesThree)
{
    // Shrinking, enlarging and both at once, and a whole factor.
    const std::pair<cv::Size, cv::Size> cases[] = {
        {{750, 1050}, {64, 88}}, {{40, 40}, {64, 88}}, {{33, 301}, {64, 88}}, {{128, 176}, {64, 88}}};
    int seed = 20;
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(::testing::Message() << from << " to " << to);
        const cv::Mat rgba = areaShrinkPicture(from, 4, ++seed);
        cv::Mat shrunk;
        AreaShrink::resize(rgba, shrunk, to);
        cv::Mat rgb;
        cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
        cv::Mat reference;
        cv::resize(rgb, reference, to, 0, 0, cv::INTER_AREA);
        cv::Mat colours;
        cv::cvtColor(shrunk, colours, cv::COLOR_RGBA2RGB);
        EXPECT_EQ(cv::norm(colours, reference, cv::NORM_INF), 0);
        cv::Mat grey;
        cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
        cv::Mat greyOfThree;
        cv::cvtColor(rgb, greyOfThree, cv::COLOR_RGB2GRAY);
        EXPECT_EQ(cv::norm(grey, greyOfThree, cv::NORM_INF), 0);
    }
}

TEST(AreaShrinkTest, ReadsAPartOfALargerPictureAndWritesIntoTheBufferGiven)
{
    const cv::Mat whole = areaShrinkPicture({640, 480}, 4, 3);
    const cv::Mat part = whole(cv::Rect(13, 21, 401, 333));
    std::vector<std::uint8_t> buffer(150 * 120 * 4);
    cv::Mat result(120, 150, CV_8UC4, buffer.data());
    AreaShrink::resize(part, result, result.size());
    EXPECT_EQ(result.data, buffer.data());
    EXPECT_EQ(cv::norm(result, areaShrinkReference(part, {150, 120}), cv::NORM_INF), 0);
}

TEST(AreaShrinkTest, RedrawShrinksByAreaAndEnlargesLinearly)
{
    const cv::Mat rgba = areaShrinkPicture({211, 157}, 4, 5);
    const ImageBitmap bitmap(rgba.cols, rgba.rows, BitmapAlpha::opaque,
                             std::vector<std::uint8_t>(rgba.datastart, rgba.dataend));
    const auto shrunk = PlatformImageCodec::redraw(bitmap, 140, 100);
    ASSERT_NE(shrunk, nullptr);
    const cv::Mat shrunkPixels(shrunk->height(), shrunk->width(), CV_8UC4,
                               const_cast<std::uint8_t*>(shrunk->pixels().data()));
    EXPECT_EQ(cv::norm(shrunkPixels, areaShrinkReference(rgba, {140, 100}), cv::NORM_INF), 0);

    const auto enlarged = PlatformImageCodec::redraw(bitmap, 300, 200);
    ASSERT_NE(enlarged, nullptr);
    cv::Mat linear;
    cv::resize(rgba, linear, {300, 200}, 0, 0, cv::INTER_LINEAR);
    const cv::Mat enlargedPixels(enlarged->height(), enlarged->width(), CV_8UC4,
                                 const_cast<std::uint8_t*>(enlarged->pixels().data()));
    EXPECT_EQ(cv::norm(enlargedPixels, linear, cv::NORM_INF), 0);
}

TEST(AreaShrinkTest, ARedrawnJPEGMadeInBandsHoldsTheBytesOfTheWholeRedraw)
{
    const cv::Mat rgba = areaShrinkPicture({1200, 1600}, 4, 9);
    const ImageBitmap bitmap(rgba.cols, rgba.rows, BitmapAlpha::opaque,
                             std::vector<std::uint8_t>(rgba.datastart, rgba.dataend));
    // The stored copy of a photo (its height no multiple of a band), a whole factor, one side kept, an enlargement.
    const cv::Size sizes[] = {{1181, 1575}, {600, 800}, {1200, 1571}, {1300, 1700}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size);
        const auto redrawn = PlatformImageCodec::redraw(bitmap, size.width, size.height);
        ASSERT_NE(redrawn, nullptr);
        const auto whole = PlatformImageCodec::jpegData(*redrawn, 0.88);
        const auto banded = PlatformImageCodec::redrawnJPEGData(bitmap, size.width, size.height, 0.88);
        ASSERT_TRUE(whole && banded);
        EXPECT_TRUE(*whole == *banded);
    }
    EXPECT_EQ(PlatformImageCodec::redrawnJPEGData(bitmap, INFINITY, 10, 0.88), std::nullopt);
}

} // namespace
} // namespace tessavane
