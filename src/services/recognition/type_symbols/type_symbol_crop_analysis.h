#pragma once

#include "services/images/codec/image_bitmap.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// Hue in degrees (0 to under 360), saturation and value in 0...1.
struct TypeSymbolHSV {
    double hue = 0;
    double saturation = 0;
    double value = 0;
};

// The colour of a symbol's body around its glyph.
struct TypeSymbolSampleColor {
    double hue = 0;
    double saturation = 0;
    double value = 0;
    double meanR = 0;
    double meanG = 0;
    double meanB = 0;
};

// What the classifier measures on one N × N symbol canvas; the per-pixel lists run row by row from the top.
struct TypeSymbolAnalyzedCrop {
    std::vector<double> luminance;
    // 1 for pixels of the segmented glyph, else 0.
    std::vector<double> glyph;
    // Sobel magnitude × 0.25, capped at 1; 0 on the outermost rows and columns.
    std::vector<double> edges;
    // Share of glyph pixels in each 45° sector around the glyph centroid; all 0 without glyph.
    std::vector<double> radial;
    TypeSymbolSampleColor fill;
    double occupancy = 0;
    std::int64_t holeCount = 0;
    double foregroundCoverage = 0;
    double holeOffset = 0;
    double verticalTaper = 0;
    double edgeToArea = 0;
    std::int64_t radialPeakCount = 0;
    // A dark ring was found and segmentation kept to its inside.
    bool usedInteriorMask = false;
    double topWidthRatio = 1;
    // False when the fill is a default rather than measured.
    bool fillSampled = false;
};

// The feature extraction shared by templates, classified crops and inspected crops, so both sides of every
// comparison are measured alike. Pure functions.
namespace TypeSymbolCropAnalysis {

// `canvas` is N × N (other sizes are sampled onto N × N); alpha is ignored, so transparent pixels read as black.
// None when N is below 1 or the bitmap holds too few bytes.
std::optional<TypeSymbolAnalyzedCrop> analyze(const ImageBitmap& canvas, int size);

// The mean colour of the canvas's 3-pixel border band, the field the symbol lies on; none as for `analyze`.
std::optional<TypeSymbolSampleColor> borderColor(const ImageBitmap& canvas, int size);

TypeSymbolHSV rgbToHSV(double red, double green, double blue);
// Of channels in 0...1: the weighted luminance (0.299, 0.587, 0.114) and the saturation (max − min) / max, 0 for black.
double luminance(double red, double green, double blue);
double saturation(double red, double green, double blue);
// Circular local maxima above 1.12 × the mean; 0 for fewer than 3 bins.
std::int64_t peakCount(const std::vector<double>& histogram);

} // namespace TypeSymbolCropAnalysis

} // namespace tessavane
