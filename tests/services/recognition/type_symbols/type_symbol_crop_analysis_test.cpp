/*
 * Paints small synthetic badge canvases pixel by pixel and checks what TypeSymbolCropAnalysis
 * measures on them: glyph coverage, holes, shape ratios, radial shares, edges and body colour.
 * Each canvas test builds a bitmap from a paint function of row and column, runs analyze with the
 * bitmap's own side length, and stops if no crop comes back, because the later checks dereference
 * it. The shapes are simple enough for the expected values to be worked out from their geometry
 * and colours. The last test calls the colour conversion and the peak counter directly, without a
 * canvas.
 */
#include "services/recognition/type_symbols/type_symbol_crop_analysis.h"

#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

using CropAnalysisPaint = std::function<std::array<std::uint8_t, 3>(int row, int column)>;

// Pixels are appended row by row as RGBA with alpha fixed at 255, so the paint function is called
// as (row, column), not (x, y), and the order of the two loops has to match the bitmap's row-major
// layout.
ImageBitmap cropAnalysisCanvas(int side, const CropAnalysisPaint& paint)
{
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const auto colour = paint(row, column);
            pixels.insert(pixels.end(), {colour[0], colour[1], colour[2], 255});
        }
    }
    return ImageBitmap(side, side, BitmapAlpha::opaque, std::move(pixels));
}

double cropAnalysisDistanceFromCentre(int row, int column, int side)
{
    // Measures from the pixel's middle, hence the 0.5. With side 96 the centre is at 48, between
    // pixels 47 and 48, so both lie 0.5 away and a painted disc comes out symmetric.
    return std::hypot(row + 0.5 - side / 2.0, column + 0.5 - side / 2.0);
}

TEST(TypeSymbolCropAnalysisTest, UniformLightCanvasHasNoForegroundAndTheDefaultPaperFill)
{
    const auto canvas = cropAnalysisCanvas(96, [](int, int) { return std::array<std::uint8_t, 3>{240, 238, 230}; });
    const auto crop = TypeSymbolCropAnalysis::analyze(canvas, 96);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->occupancy, 0);
    EXPECT_EQ(crop->foregroundCoverage, 0);
    EXPECT_EQ(crop->holeCount, 0);
    EXPECT_EQ(crop->radial, std::vector<double>(8, 0.0));
    // Without a glyph the width ratio takes the neutral value 1, whereas the taper and the hole
    // offset are 0.
    EXPECT_EQ(crop->topWidthRatio, 1);
    EXPECT_EQ(crop->verticalTaper, 0);
    EXPECT_EQ(crop->holeOffset, 0);
    EXPECT_FALSE(crop->fillSampled);
    EXPECT_FALSE(crop->usedInteriorMask);
    // These are fixed defaults, not measurements: 240, 238, 230 itself would give hue 48,
    // saturation 0.042 and value 0.94.
    EXPECT_DOUBLE_EQ(crop->fill.hue, 50);
    EXPECT_DOUBLE_EQ(crop->fill.saturation, 0.06);
    EXPECT_DOUBLE_EQ(crop->fill.value, 0.92);
    EXPECT_EQ(crop->luminance.size(), 96u * 96u);
}

TEST(TypeSymbolCropAnalysisTest, UniformDarkCanvasFallsBackToMidGrey)
{
    const auto canvas = cropAnalysisCanvas(64, [](int, int) { return std::array<std::uint8_t, 3>{20, 20, 20}; });
    const auto crop = TypeSymbolCropAnalysis::analyze(canvas, 64);
    ASSERT_TRUE(crop);
    EXPECT_FALSE(crop->fillSampled);
    // The canvas grey is 20 / 255, about 0.08, so a value of 0.5 can only come from the fallback.
    EXPECT_DOUBLE_EQ(crop->fill.value, 0.5);
    EXPECT_DOUBLE_EQ(crop->fill.meanR, 0.5);
    EXPECT_DOUBLE_EQ(crop->fill.saturation, 0);
}

TEST(TypeSymbolCropAnalysisTest, DarkRingOnAGreyBadgeIsAGlyphWithOneCentredHole)
{
    const auto canvas = cropAnalysisCanvas(96, [](int row, int column) {
        const double distance = cropAnalysisDistanceFromCentre(row, column, 96);
        // The ring is tested before the disc because it lies inside it; in the other order the
        // disc would paint over it. The grey left within radius 12 is the hole.
        if (distance >= 12 && distance <= 22) {
            return std::array<std::uint8_t, 3>{15, 15, 15};
        }
        return distance <= 40 ? std::array<std::uint8_t, 3>{140, 153, 178} : std::array<std::uint8_t, 3>{245, 240, 220};
    });
    const auto crop = TypeSymbolCropAnalysis::analyze(canvas, 96);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->holeCount, 1);
    EXPECT_LT(crop->holeOffset, 0.02);
    EXPECT_FALSE(crop->usedInteriorMask);
    // The expected share is the ring's area over the canvas: pi * (484 - 144) is about 1068 pixels
    // of 9216, or 0.116. Counting the hole as glyph would give about 0.165 and fail.
    EXPECT_NEAR(crop->occupancy, std::numbers::pi * (22 * 22 - 12 * 12) / (96.0 * 96.0), 0.01);
    EXPECT_NEAR(crop->topWidthRatio, 1, 0.05);
    EXPECT_NEAR(crop->verticalTaper, 1, 0.05);
    EXPECT_TRUE(crop->fillSampled);
    // For 140, 153, 178 blue is largest, so the hue is 240 + 60 * (140 - 153) / 38, about 219.5.
    EXPECT_NEAR(crop->fill.hue, 220, 2);
    double radialSum = 0;
    for (const double share : crop->radial) {
        radialSum += share;
        // A centred ring spreads evenly over the eight radial bins, so each holds about 1/8; the
        // tolerance allows for pixel steps.
        EXPECT_NEAR(share, 0.125, 0.02);
    }
    EXPECT_NEAR(radialSum, 1, 1e-9);
    // The edge map is blank on the outermost rows and columns.
    for (int index = 0; index < 96; ++index) {
        // Index alone walks along the top row, and index * 96 walks down the first column.
        EXPECT_EQ(crop->edges[static_cast<std::size_t>(index)], 0);
        EXPECT_EQ(crop->edges[static_cast<std::size_t>(index * 96)], 0);
    }
}

TEST(TypeSymbolCropAnalysisTest, RedDiscWithDarkTriangleSamplesTheRedBody)
{
    // A red disc on paper with a dark triangle pointing up: the fill is read from the disc around the glyph.
    const auto canvas = cropAnalysisCanvas(96, [](int row, int column) {
        const double distance = cropAnalysisDistanceFromCentre(row, column, 96);
        // Integer division widens the triangle by one pixel on each side every second row: 1 pixel
        // at row 30, 37 pixels at row 66. Its lower corners are about 26 from the centre, well
        // inside the disc of radius 40.
        const bool triangle = row >= 30 && row <= 66 && std::abs(column - 48) <= (row - 30) / 2;
        if (triangle) {
            return std::array<std::uint8_t, 3>{12, 12, 12};
        }
        return distance <= 40 ? std::array<std::uint8_t, 3>{237, 56, 41} : std::array<std::uint8_t, 3>{245, 240, 220};
    });
    const auto crop = TypeSymbolCropAnalysis::analyze(canvas, 96);
    ASSERT_TRUE(crop);
    EXPECT_TRUE(crop->fillSampled);
    // For 237, 56, 41 the hue is 60 * (56 - 41) / 196, about 4.6, and the saturation is 196 / 237,
    // about 0.83. The dark glyph or the paper mixed into the sample would pull these away.
    EXPECT_NEAR(crop->fill.hue, 4.6, 1.5);
    EXPECT_GT(crop->fill.saturation, 0.7);
    EXPECT_EQ(crop->holeCount, 0);
    // The apex is at the top, so the top is narrow compared with the rest and the taper rises
    // above 1; the ring and the bar, with even tops, stay near 1.
    EXPECT_LT(crop->topWidthRatio, 0.3);
    EXPECT_GT(crop->verticalTaper, 1.5);
}

TEST(TypeSymbolCropAnalysisTest, DarkBadgeOnPaperKeepsItsDarkerGlyph)
{
    // A dark grey disc with a near-black bar on paper: the glyph is the bar, not nothing.
    const auto canvas = cropAnalysisCanvas(96, [](int row, int column) {
        const double distance = cropAnalysisDistanceFromCentre(row, column, 96);
        const bool bar = row >= 40 && row <= 56 && column >= 26 && column <= 70;
        if (bar) {
            return std::array<std::uint8_t, 3>{13, 13, 13};
        }
        return distance <= 40 ? std::array<std::uint8_t, 3>{71, 61, 56} : std::array<std::uint8_t, 3>{245, 240, 220};
    });
    const auto crop = TypeSymbolCropAnalysis::analyze(canvas, 96);
    ASSERT_TRUE(crop);
    // The bar covers 17 rows by 45 columns, 765 of 9216 pixels or 0.083. Taking the whole dark
    // disc as glyph would give about 0.55.
    EXPECT_NEAR(crop->occupancy, 17.0 * 45 / (96.0 * 96.0), 0.01);
    EXPECT_EQ(crop->holeCount, 0);
    EXPECT_GT(crop->topWidthRatio, 0.9);
}

TEST(TypeSymbolCropAnalysisTest, HueSaturationValueAndPeaks)
{
    struct CropAnalysisHSVCase {
        double red, green, blue, hue, saturation, value;
    };
    // The 330 case covers the wrap below zero: red leads, 60 * (0 - 0.5) is -30, and 360 is added.
    // Grey and black have no spread between channels, so hue and saturation must come out as 0 and
    // not as a division by zero.
    const CropAnalysisHSVCase cases[] = {
        {1, 0, 0, 0, 1, 1},     {0, 1, 0, 120, 1, 1},       {0, 0, 1, 240, 1, 1},
        {1, 0, 0.5, 330, 1, 1}, {0.5, 0.5, 0.5, 0, 0, 0.5}, {0, 0, 0, 0, 0, 0},
    };
    for (const auto& testCase : cases) {
        const auto hsv = TypeSymbolCropAnalysis::rgbToHSV(testCase.red, testCase.green, testCase.blue);
        EXPECT_NEAR(hsv.hue, testCase.hue, 1e-9) << testCase.red << "," << testCase.green << "," << testCase.blue;
        EXPECT_NEAR(hsv.saturation, testCase.saturation, 1e-9);
        EXPECT_NEAR(hsv.value, testCase.value, 1e-9);
    }
    // Two bins give no peak even though 0.4 stands above 0.1, and a flat histogram has no bin
    // above its neighbours.
    EXPECT_EQ(TypeSymbolCropAnalysis::peakCount({0.4, 0.1}), 0);
    EXPECT_EQ(TypeSymbolCropAnalysis::peakCount(std::vector<double>(8, 0.125)), 0);
    // Circular: the last bin is a neighbour of the first.
    EXPECT_EQ(TypeSymbolCropAnalysis::peakCount({0.3, 0.05, 0.05, 0.2, 0.05, 0.05, 0.05, 0.25}), 2);
}

} // namespace
} // namespace tessavane
