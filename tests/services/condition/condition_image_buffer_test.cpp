/*
 * Pins down how a picture becomes luminance and saturation planes, how a region given in fractions
 * of the card is sampled, and what is measured from those samples. Painted planes serve where
 * exact sample values matter; solid bitmaps go through the size cap or straight into rasterized,
 * where one pixel is enough. The last test covers the split of two amounts into percentages.
 */
#include "services/condition/centering_math.h"
#include "services/condition/condition_buffer_fixture.h"
#include "services/condition/condition_image_buffer.h"
#include "services/images/codec/image_bitmap.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

using testing::ConditionPlanes;

// Samples per row, in row order, as (row, count, first column, column step).
struct SampledRow {
    std::size_t row;
    int count;
    std::size_t firstColumn;
    std::size_t step;
    friend bool operator==(const SampledRow&, const SampledRow&) = default;
};

// Relies on sampleIndices going row by row, as a new entry starts whenever the row changes. The
// step is the gap between the last two samples of a row and stays 0 for a row with one sample.
std::vector<SampledRow> sampledRows(const ConditionImageBuffer& buffer, const NormalizedRect& region)
{
    std::vector<SampledRow> rows;
    std::size_t previousColumn = 0;
    for (const std::size_t index : buffer.sampleIndices(region)) {
        const std::size_t row = index / buffer.width();
        const std::size_t column = index % buffer.width();
        if (rows.empty() || rows.back().row != row) {
            rows.push_back({row, 1, column, 0});
        } else {
            rows.back().step = column - previousColumn;
            ++rows.back().count;
        }
        previousColumn = column;
    }
    return rows;
}

ImageBitmap solidBitmap(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t at = 0; at < pixels.size(); at += 4) {
        pixels[at] = r;
        pixels[at + 1] = g;
        pixels[at + 2] = b;
        pixels[at + 3] = 255;
    }
    return ImageBitmap(width, height, BitmapAlpha::opaque, std::move(pixels));
}

TEST(ConditionImageBuffer, ARegionIsReadAsAtMost64SamplesFromItsTop)
{
    // On the whole card the steps are a sixteenth of each side, rounded down: 900 / 16 gives 56
    // and 1260 / 16 gives 78. Columns 0 to 896 make 17 samples, so three rows use 51 and the
    // fourth stops after 13, at the limit of 64. Nothing below row 234 is read.
    const auto buffer = ConditionPlanes(900, 1260).buffer();
    const struct {
        const char* label;
        // A region past the right edge is pulled back to the last column, 899, while one that ends
        // left of the card yields no samples.
        NormalizedRect region;
        std::vector<SampledRow> rows;
    } cases[] = {
        {"whole card", {0, 0, 1, 1}, {{0, 17, 0, 56}, {78, 17, 0, 56}, {156, 17, 0, 56}, {234, 13, 0, 56}}},
        {"centre",
         {0.18, 0.18, 0.64, 0.64},
         {{226, 16, 162, 36}, {276, 16, 162, 36}, {326, 16, 162, 36}, {376, 16, 162, 36}}},
        {"corner", {0, 0, 0.085, 0.085}, {{0, 20, 0, 4}, {6, 20, 0, 4}, {12, 20, 0, 4}, {18, 4, 0, 4}}},
        {"beyond the right edge", {1.2, 0.5, 0.01, 0.001}, {{630, 1, 899, 0}, {631, 1, 899, 0}}},
        {"beyond the left edge", {-0.5, 0.5, 0.1, 0.1}, {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(sampledRows(buffer, testCase.region), testCase.rows) << testCase.label;
    }
    // With no samples there is nothing to average, and both measures give 0.
    EXPECT_EQ(buffer.meanLuminance({-0.5, 0.5, 0.1, 0.1}), 0);
    EXPECT_EQ(buffer.glareFraction({-0.5, 0.5, 0.1, 0.1}), 0);
}

TEST(ConditionImageBuffer, MeasuresMeanMedianAndGlareOfTheSamples)
{
    ConditionPlanes planes(20, 4, 51);
    // A 10-pixel region: four rows of which the last three are brighter or glare.
    const NormalizedRect firstColumns{0, 0, 0.1, 1};
    // This must come before the glare pixel, which overwrites one of the four pixels filled here.
    // With 51 / 255 = 0.2 and 102 / 255 = 0.4, that leaves four samples at 0.2, three at 0.4 and
    // one at 1.0, a mean of 0.375.
    planes.fill([](int column, int row) { return column < 2 && row >= 2; }, 102);
    planes.paint(0, 3, 255, 0);
    const auto buffer = planes.buffer();
    ASSERT_EQ(buffer.sampleIndices(firstColumns).size(), 8u);
    EXPECT_DOUBLE_EQ(buffer.meanLuminance(firstColumns), (4 * 0.2 + 3 * 0.4 + 1.0) / 8);
    // Sorted: 0.2 × 4, 0.4 × 3, 1.0; the upper middle is index 4.
    EXPECT_DOUBLE_EQ(buffer.medianLuminance(firstColumns), 0.4);
    EXPECT_DOUBLE_EQ(buffer.glareFraction(firstColumns), 1.0 / 8);
}

TEST(ConditionImageBuffer, EachSideIsCappedOnItsOwn)
{
    // Width is limited to 900 and height to 1260 independently, so the shape may change: 1000 ×
    // 1000 becomes 900 × 1000. Smaller pictures are not enlarged.
    const std::pair<int, int> sizes[][2] = {
        {{1500, 2100}, {900, 1260}},
        {{1000, 1000}, {900, 1000}},
        {{600, 800}, {600, 800}},
        {{2000, 300}, {900, 300}},
    };
    for (const auto& [input, expected] : sizes) {
        const auto buffer = ConditionImageBuffer::from(solidBitmap(input.first, input.second, 10, 200, 30));
        ASSERT_TRUE(buffer);
        EXPECT_EQ(std::pair(buffer->width(), buffer->height()), expected);
        EXPECT_EQ(buffer->luminance().size(), static_cast<std::size_t>(expected.first) * expected.second);
    }
}

TEST(ConditionImageBuffer, RasterizesRec709LuminanceAndSaturation)
{
    // Fractions are cut off, not rounded: 200, 100, 50 has a luminance of about 117.65, kept as
    // 117, and a saturation of 150 / 200 × 255 = 191.25, kept as 191. Black, whose largest channel
    // is 0, gets a saturation of 0.
    const struct {
        std::uint8_t r, g, b;
        std::uint8_t luminance, saturation;
        bool glare;
    } pixels[] = {
        {255, 255, 255, 255, 0, true}, {0, 0, 0, 0, 0, false},         {255, 0, 0, 54, 255, false},
        {0, 255, 0, 182, 255, false},  {250, 250, 225, 248, 25, true}, {200, 100, 50, 117, 191, false},
    };
    for (const auto& pixel : pixels) {
        const auto buffer = ConditionImageBuffer::rasterized(solidBitmap(1, 1, pixel.r, pixel.g, pixel.b));
        EXPECT_EQ(buffer.luminance()[0], pixel.luminance) << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b);
        EXPECT_EQ(buffer.saturation()[0], pixel.saturation);
        EXPECT_EQ(buffer.isGlare(0), pixel.glare);
    }
    // Both limits are inclusive: glare needs a luminance of at least 243 and a saturation of at
    // most 27.
    EXPECT_FALSE(ConditionImageBuffer::isGlarePixel(242, 0));
    EXPECT_TRUE(ConditionImageBuffer::isGlarePixel(243, 27));
    EXPECT_FALSE(ConditionImageBuffer::isGlarePixel(243, 28));
}

TEST(ConditionImageBuffer, PlanesMustCoverTheWholeRaster)
{
    EXPECT_THROW(ConditionImageBuffer(1, 1, {}, {}), std::invalid_argument);
    EXPECT_THROW(ConditionImageBuffer(2, 2, {1, 2, 3, 4}, {1, 2, 3}), std::invalid_argument);
    // Two empty planes do match an area of 0, yet a raster without pixels is still refused.
    EXPECT_THROW(ConditionImageBuffer(0, 0, {}, {}), std::invalid_argument);
    EXPECT_NO_THROW(ConditionImageBuffer(2, 1, {1, 2}, {3, 4}));
}

TEST(CenteringMath, SharesAreWholePercentsWithinOneTo99)
{
    // The first share is rounded and kept within 1 to 99, and the second is the rest of 100: 1 of
    // 8 is 12.5, which becomes 13 and 87. Two zeros split evenly.
    const struct {
        double first, second;
        std::pair<std::int64_t, std::int64_t> shares;
    } cases[] = {
        {0, 0, {50, 50}}, {30, 10, {75, 25}}, {0.1, 99.9, {1, 99}},
        {1, 0, {99, 1}},  {45, 36, {56, 44}}, {1, 7, {13, 87}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CenteringMath::ratioPair(testCase.first, testCase.second), testCase.shares)
            << testCase.first << " / " << testCase.second;
    }
}

} // namespace
} // namespace tessavane
