/*
 * Separates a symbol's glyph from its badge and header background in a small square crop, and
 * measures the glyph's shape and the badge's fill colour. analyze resamples the crop, estimates
 * the background from its frame, marks what differs from it as foreground, and limits the search
 * to the inside of a dark ring if there is one. It then grows the glyph from dark seed pixels and
 * derives the measures from that final mask. Later steps depend on the earlier ones, so their
 * order matters. Masks and planes share one layout, index = row × size + column.
 */
#include "services/recognition/type_symbols/type_symbol_crop_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace tessavane::TypeSymbolCropAnalysis {
namespace {

// The planes of one canvas, row by row from the top.
struct CropAnalysisPixels {
    // The five planes have size × size entries each, with values from 0 to 1.
    int size = 0;
    std::vector<double> red;
    std::vector<double> green;
    std::vector<double> blue;
    std::vector<double> luminance;
    std::vector<double> saturation;

    std::size_t count() const { return red.size(); }
};

// Resamples by nearest neighbour, so the canvas need not be square or match size. Alpha is not
// read. Returns none for a size below 1 or a buffer shorter than four bytes per pixel.
std::optional<CropAnalysisPixels> cropAnalysisReadPixels(const ImageBitmap& canvas, int size)
{
    const auto bytes = canvas.pixels();
    const auto expected = static_cast<std::size_t>(canvas.width()) * static_cast<std::size_t>(canvas.height()) * 4;
    if (size < 1 || bytes.size() < expected) {
        return std::nullopt;
    }
    CropAnalysisPixels pixels;
    pixels.size = size;
    const auto total = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    for (auto* plane : {&pixels.red, &pixels.green, &pixels.blue, &pixels.luminance, &pixels.saturation}) {
        plane->resize(total);
    }
    for (int row = 0; row < size; ++row) {
        const int sourceRow = std::min(canvas.height() * row / size, canvas.height() - 1);
        for (int column = 0; column < size; ++column) {
            // Integer division rounds down: with a canvas 100 wide and size 40, column 39 reads
            // source column 97.
            const int sourceColumn = std::min(canvas.width() * column / size, canvas.width() - 1);
            const auto from = (static_cast<std::size_t>(sourceRow) * static_cast<std::size_t>(canvas.width()) +
                               static_cast<std::size_t>(sourceColumn)) *
                              4;
            const auto index =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(size) + static_cast<std::size_t>(column);
            const double red = bytes[from] / 255.0;
            const double green = bytes[from + 1] / 255.0;
            const double blue = bytes[from + 2] / 255.0;
            pixels.red[index] = red;
            pixels.green[index] = green;
            pixels.blue[index] = blue;
            pixels.luminance[index] = luminance(red, green, blue);
            pixels.saturation[index] = saturation(red, green, blue);
        }
    }
    return pixels;
}

struct CropAnalysisColor {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Averages a frame three pixels wide, assuming the symbol does not reach it. At size 48 that is
// 540 of 2304 pixels; up to size 6 the frame is the whole crop.
CropAnalysisColor cropAnalysisBackground(const CropAnalysisPixels& pixels)
{
    const int size = pixels.size;
    CropAnalysisColor sum;
    int count = 0;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const bool inBand = row < 3 || row >= size - 3 || column < 3 || column >= size - 3;
            if (!inBand) {
                continue;
            }
            const auto index = static_cast<std::size_t>(row * size + column);
            sum.red += pixels.red[index];
            sum.green += pixels.green[index];
            sum.blue += pixels.blue[index];
            ++count;
        }
    }
    if (count == 0) {
        return {0.96, 0.94, 0.86};
    }
    return {sum.red / count, sum.green / count, sum.blue / count};
}

// Gradient strength of the luminance, 0...1. The outermost pixels stay 0 because they lack a full
// set of neighbours.
std::vector<double> cropAnalysisSobel(const std::vector<double>& luminance, int size)
{
    std::vector<double> edges(luminance.size(), 0.0);
    if (size <= 2) {
        return edges;
    }
    const auto at = [&](int row, int column) { return luminance[static_cast<std::size_t>(row * size + column)]; };
    for (int row = 1; row < size - 1; ++row) {
        for (int column = 1; column < size - 1; ++column) {
            const double gx = (at(row - 1, column + 1) + 2 * at(row, column + 1) + at(row + 1, column + 1)) -
                              (at(row - 1, column - 1) + 2 * at(row, column - 1) + at(row + 1, column - 1));
            const double gy = (at(row + 1, column - 1) + 2 * at(row + 1, column) + at(row + 1, column + 1)) -
                              (at(row - 1, column - 1) + 2 * at(row - 1, column) + at(row - 1, column + 1));
            // A straight step from 0 to 1 gives a gradient of 4, which the factor 0.25 maps to 1.
            // Diagonal steps can exceed that and are capped.
            edges[static_cast<std::size_t>(row * size + column)] = std::min(std::sqrt(gx * gx + gy * gy) * 0.25, 1.0);
        }
    }
    return edges;
}

// Straight-line distance in RGB, from 0 for equal colours to about 1.73 between black and white.
double cropAnalysisDistance(const CropAnalysisPixels& pixels, std::size_t index, const CropAnalysisColor& color)
{
    const double red = pixels.red[index] - color.red;
    const double green = pixels.green[index] - color.green;
    const double blue = pixels.blue[index] - color.blue;
    return std::sqrt(red * red + green * green + blue * blue);
}

// What differs from the background. luminances holds the values of the marked pixels alone, in
// index order, and the centroid is in pixel columns and rows.
struct CropAnalysisForeground {
    std::vector<bool> mask;
    std::vector<double> luminances;
    double centroidX = 0;
    double centroidY = 0;
    std::size_t count = 0;
};

CropAnalysisForeground cropAnalysisForeground(const CropAnalysisPixels& pixels, const std::vector<double>& edges,
                                              const CropAnalysisColor& background, double backgroundLuminance)
{
    // A dark background gets wider tolerances in all four tests than a light one.
    const bool light = backgroundLuminance >= 0.4;
    const double maxDistance = light ? 0.1 : 0.16;
    const double maxSaturation = light ? 0.18 : 0.22;
    const double maxLuminanceStep = light ? 0.1 : 0.14;
    const double maxEdge = light ? 0.22 : 0.28;
    CropAnalysisForeground foreground;
    foreground.mask.assign(pixels.count(), false);
    double sumX = 0;
    double sumY = 0;
    for (std::size_t index = 0; index < pixels.count(); ++index) {
        // A pixel is background only if it passes all four tests; failing one makes it foreground.
        // A strong edge is therefore foreground even when its colour matches, and so is a pixel
        // whose saturation reaches the limit.
        const bool isBackground = cropAnalysisDistance(pixels, index, background) <= maxDistance &&
                                  pixels.saturation[index] < maxSaturation &&
                                  std::abs(pixels.luminance[index] - backgroundLuminance) <= maxLuminanceStep &&
                                  edges[index] <= maxEdge;
        if (isBackground) {
            continue;
        }
        foreground.mask[index] = true;
        foreground.luminances.push_back(pixels.luminance[index]);
        sumX += static_cast<double>(index % static_cast<std::size_t>(pixels.size));
        sumY += static_cast<double>(index / static_cast<std::size_t>(pixels.size));
        ++foreground.count;
    }
    const double half = pixels.size / 2.0;
    // Without foreground the centroid is the middle of the crop, which avoids dividing by zero.
    foreground.centroidX = foreground.count > 0 ? sumX / static_cast<double>(foreground.count) : half;
    foreground.centroidY = foreground.count > 0 ? sumY / static_cast<double>(foreground.count) : half;
    return foreground;
}

// Takes a copy because it sorts. An even count yields the upper of the two middle values, and an
// empty list the neutral 0.5.
double cropAnalysisMedian(std::vector<double> values)
{
    if (values.empty()) {
        return 0.5;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Where the glyph may lie: the whole crop, or a disc inside the badge's dark outline when usedRing
// is set.
struct CropAnalysisInterior {
    std::vector<bool> mask;
    bool usedRing = false;
};

// Looks for a dark outline around the foreground's centroid and, if it finds one, leaves it out of
// the mask. Otherwise the outline, as dark as a glyph, would itself seed glyph pixels. With too
// little or too compact foreground the mask stays the whole crop.
CropAnalysisInterior cropAnalysisInteriorMask(const CropAnalysisForeground& foreground,
                                              const std::vector<double>& luminance, int size)
{
    CropAnalysisInterior interior{std::vector<bool>(luminance.size(), true), false};
    if (foreground.count < 24) {
        return interior;
    }
    const auto distanceAt = [&](std::size_t index) {
        const double dx = static_cast<double>(index % static_cast<std::size_t>(size)) - foreground.centroidX;
        const double dy = static_cast<double>(index / static_cast<std::size_t>(size)) - foreground.centroidY;
        return std::sqrt(dx * dx + dy * dy);
    };
    std::vector<double> distances;
    distances.reserve(foreground.count);
    for (std::size_t index = 0; index < luminance.size(); ++index) {
        if (foreground.mask[index]) {
            distances.push_back(distanceAt(index));
        }
    }
    std::sort(distances.begin(), distances.end());
    // The 90th percentile serves as the radius instead of the maximum, so a few stray pixels far
    // out do not inflate it. With 101 distances this is entry 90 of the sorted list.
    const double r90 = distances[static_cast<std::size_t>(static_cast<double>(distances.size() - 1) * 0.9)];
    if (r90 < 8) {
        return interior;
    }
    std::size_t ring = 0;
    std::size_t darkRing = 0;
    std::size_t inner = 0;
    std::size_t innerForeground = 0;
    for (std::size_t index = 0; index < luminance.size(); ++index) {
        const double distance = distanceAt(index);
        // With r90 at 20, the ring runs from 16 to 21.6 and the inner part ends before 15.2.
        // Pixels between the two are counted in neither.
        if (distance >= 0.8 * r90 && distance <= 1.08 * r90) {
            ++ring;
            darkRing += foreground.mask[index] && luminance[index] <= 0.22 ? 1 : 0;
        } else if (distance < 0.76 * r90) {
            ++inner;
            innerForeground += foreground.mask[index] ? 1 : 0;
        }
    }
    // At least a tenth of the ring must be dark foreground, and at least 6 % of the inner part
    // must be foreground. The zero checks come first because both counts are divisors.
    const bool ringFound = ring > 0 && inner > 0 && static_cast<double>(darkRing) / static_cast<double>(ring) >= 0.1 &&
                           static_cast<double>(innerForeground) / static_cast<double>(inner) >= 0.06;
    if (!ringFound) {
        return interior;
    }
    for (std::size_t index = 0; index < luminance.size(); ++index) {
        // The disc ends just inside the ring's inner limit: 15.6 against 16 for an r90 of 20.
        interior.mask[index] = distanceAt(index) <= 0.78 * r90;
    }
    interior.usedRing = true;
    return interior;
}

// Uses two thresholds: pixels at or below seed start the glyph, and neighbours at or below grow
// join it. With 0.34 and 0.42, a pixel of 0.40 counts when a chain of accepted pixels links it to
// a seed, but not when it stands alone. Both kinds must be foreground and inside the mask. A
// negative seed matches nothing and gives an empty glyph.
std::vector<double> cropAnalysisGrowGlyph(const std::vector<double>& luminance, const std::vector<bool>& foreground,
                                          const std::vector<bool>& inside, int size, double seed, double grow)
{
    std::vector<double> glyph(luminance.size(), 0.0);
    std::vector<std::size_t> stack;
    for (std::size_t index = 0; index < luminance.size(); ++index) {
        if (inside[index] && foreground[index] && luminance[index] <= seed) {
            glyph[index] = 1;
            stack.push_back(index);
        }
    }
    while (!stack.empty()) {
        const std::size_t index = stack.back();
        stack.pop_back();
        const int row = static_cast<int>(index / static_cast<std::size_t>(size));
        const int column = static_cast<int>(index % static_cast<std::size_t>(size));
        // Diagonal neighbours count as connected, so thin slanted strokes stay in one piece.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nextRow = row + dy;
                const int nextColumn = column + dx;
                if ((dx == 0 && dy == 0) || nextRow < 0 || nextRow >= size || nextColumn < 0 || nextColumn >= size) {
                    continue;
                }
                const auto next = static_cast<std::size_t>(nextRow * size + nextColumn);
                if (inside[next] && foreground[next] && glyph[next] == 0 && luminance[next] <= grow) {
                    // Marked when pushed, not when popped, so no pixel enters the stack twice.
                    glyph[next] = 1;
                    stack.push_back(next);
                }
            }
        }
    }
    return glyph;
}

std::size_t cropAnalysisCount(const std::vector<double>& glyph)
{
    return static_cast<std::size_t>(std::count_if(glyph.begin(), glyph.end(), [](double value) { return value > 0; }));
}

// Floods the 4-connected non-glyph pixels from `start`; returns the pixels reached.
std::vector<std::size_t> cropAnalysisFlood(const std::vector<double>& glyph, std::vector<bool>& visited, int size,
                                           std::size_t start)
{
    std::vector<std::size_t> reached;
    // visited is shared between calls. A start that is glyph or already reached gives an empty
    // result, which lets callers try pixel after pixel and meet each region once.
    if (visited[start] || glyph[start] > 0) {
        return reached;
    }
    std::vector<std::size_t> stack{start};
    visited[start] = true;
    while (!stack.empty()) {
        const std::size_t index = stack.back();
        stack.pop_back();
        reached.push_back(index);
        const int row = static_cast<int>(index / static_cast<std::size_t>(size));
        const int column = static_cast<int>(index % static_cast<std::size_t>(size));
        // Diagonals are left out on purpose of the glyph's own 8-connectivity: a slanted line one
        // pixel wide still closes off a hole instead of leaking through its corners.
        const int neighbours[4][2] = {{row, column - 1}, {row, column + 1}, {row - 1, column}, {row + 1, column}};
        for (const auto& neighbour : neighbours) {
            if (neighbour[0] < 0 || neighbour[0] >= size || neighbour[1] < 0 || neighbour[1] >= size) {
                continue;
            }
            const auto next = static_cast<std::size_t>(neighbour[0] * size + neighbour[1]);
            if (!visited[next] && glyph[next] == 0) {
                visited[next] = true;
                stack.push_back(next);
            }
        }
    }
    return reached;
}

// Floods inwards from all four sides. Non-glyph pixels still unvisited afterwards are enclosed by
// the glyph, which is what both hole functions build on.
std::vector<bool> cropAnalysisOutsideVisited(const std::vector<double>& glyph, int size)
{
    std::vector<bool> visited(glyph.size(), false);
    for (int index = 0; index < size; ++index) {
        for (const auto& [row, column] :
             {std::pair{0, index}, std::pair{size - 1, index}, std::pair{index, 0}, std::pair{index, size - 1}}) {
            cropAnalysisFlood(glyph, visited, size, static_cast<std::size_t>(row * size + column));
        }
    }
    return visited;
}

// Counts enclosed regions of at least four pixels; smaller ones are treated as noise. The flood
// marks a region as visited, so its other pixels return empty and do not count it again.
std::int64_t cropAnalysisHoleCount(const std::vector<double>& glyph, int size)
{
    auto visited = cropAnalysisOutsideVisited(glyph, size);
    std::int64_t holes = 0;
    for (int row = 1; row < size - 1; ++row) {
        for (int column = 1; column < size - 1; ++column) {
            if (cropAnalysisFlood(glyph, visited, size, static_cast<std::size_t>(row * size + column)).size() > 3) {
                ++holes;
            }
        }
    }
    return holes;
}

// Distance from the glyph's centroid to that of its largest hole, as a fraction of size. A hole
// centred at (24, 20) in a glyph centred at (24, 26) gives 6 / 48 = 0.125 at size 48. Without a
// hole the result is 0, the same as for a perfectly centred one.
double cropAnalysisHoleOffset(const std::vector<double>& glyph, int size, double glyphX, double glyphY)
{
    auto visited = cropAnalysisOutsideVisited(glyph, size);
    // Starting at 3 applies the same minimum as the hole count. Of equally large holes the first
    // one met is kept.
    std::size_t largest = 3;
    std::optional<std::pair<double, double>> centroid;
    for (std::size_t index = 0; index < glyph.size(); ++index) {
        const auto region = cropAnalysisFlood(glyph, visited, size, index);
        if (region.size() <= largest) {
            continue;
        }
        largest = region.size();
        double sumX = 0;
        double sumY = 0;
        for (const auto pixel : region) {
            sumX += static_cast<double>(pixel % static_cast<std::size_t>(size));
            sumY += static_cast<double>(pixel / static_cast<std::size_t>(size));
        }
        centroid = {sumX / static_cast<double>(region.size()), sumY / static_cast<double>(region.size())};
    }
    if (!centroid) {
        return 0;
    }
    return std::hypot(centroid->first - glyphX, centroid->second - glyphY) / size;
}

// First and last row holding glyph pixels, both inclusive.
struct CropAnalysisRows {
    int top = 0;
    int bottom = 0;
};

std::optional<CropAnalysisRows> cropAnalysisGlyphRows(const std::vector<double>& glyph, int size)
{
    std::optional<CropAnalysisRows> rows;
    for (std::size_t index = 0; index < glyph.size(); ++index) {
        if (glyph[index] == 0) {
            continue;
        }
        const int row = static_cast<int>(index / static_cast<std::size_t>(size));
        if (!rows) {
            rows = CropAnalysisRows{row, row};
        }
        rows->top = std::min(rows->top, row);
        rows->bottom = std::max(rows->bottom, row);
    }
    return rows;
}

// Glyph pixels near the bottom divided by those near the top: above 1 the glyph is heavier below,
// under 1 heavier above. An empty glyph gives 0.
double cropAnalysisVerticalTaper(const std::vector<double>& glyph, int size)
{
    const auto rows = cropAnalysisGlyphRows(glyph, size);
    if (!rows) {
        return 0;
    }
    // The band is added to the edge row, so it covers band + 1 rows. A glyph 30 rows high gives 9,
    // hence ten rows at either end.
    const int band = static_cast<int>(std::floor(std::max(rows->bottom - rows->top + 1, 1) * 0.32));
    double top = 0;
    double bottom = 0;
    for (std::size_t index = 0; index < glyph.size(); ++index) {
        if (glyph[index] == 0) {
            continue;
        }
        const int row = static_cast<int>(index / static_cast<std::size_t>(size));
        top += row <= rows->top + band ? 1 : 0;
        bottom += row >= rows->bottom - band ? 1 : 0;
    }
    return bottom / std::max(top, 1.0);
}

// Compares extents rather than pixel counts, so gaps within a band count towards its width. A top
// band spanning columns 10 to 29 over a bottom band spanning 18 to 21 gives 20 / 4 = 5. Note that
// this is top over bottom, the reverse of the vertical taper.
double cropAnalysisTopWidthRatio(const std::vector<double>& glyph, int size)
{
    const auto rows = cropAnalysisGlyphRows(glyph, size);
    if (size == 0 || !rows) {
        // Without glyph both bands are empty and measure 1 wide.
        return 1;
    }
    const int band = std::max(static_cast<int>(std::floor(std::max(rows->bottom - rows->top + 1, 1) * 0.3)), 1);
    // Starting values outside the valid columns let the first glyph pixel replace both minimum and
    // maximum.
    int topMin = size;
    int topMax = -1;
    int bottomMin = size;
    int bottomMax = -1;
    for (std::size_t index = 0; index < glyph.size(); ++index) {
        if (glyph[index] == 0) {
            continue;
        }
        const int row = static_cast<int>(index / static_cast<std::size_t>(size));
        const int column = static_cast<int>(index % static_cast<std::size_t>(size));
        if (row <= rows->top + band) {
            topMin = std::min(topMin, column);
            topMax = std::max(topMax, column);
        }
        if (row >= rows->bottom - band) {
            bottomMin = std::min(bottomMin, column);
            bottomMax = std::max(bottomMax, column);
        }
    }
    const double topWidth = topMax >= 0 ? topMax - topMin + 1 : 1;
    const double bottomWidth = bottomMax >= 0 ? bottomMax - bottomMin + 1 : 1;
    return topWidth / std::max(bottomWidth, 1.0);
}

// Averages the badge colour around the glyph. The choice of pixels is loosened in steps while
// fewer than ten are found, and each step replaces the previous choice. sampled tells the caller
// whether the colour was measured or is a fixed substitute.
TypeSymbolSampleColor cropAnalysisFill(const CropAnalysisPixels& pixels, const CropAnalysisForeground& foreground,
                                       const CropAnalysisInterior& interior, const std::vector<double>& glyph,
                                       const CropAnalysisColor& background, double backgroundLuminance, bool& sampled)
{
    const auto gather = [&](auto accepts) {
        std::vector<std::size_t> chosen;
        for (std::size_t index = 0; index < pixels.count(); ++index) {
            // The interior mask applies to each choice, which keeps a dark outline out of the
            // average.
            if (interior.mask[index] && accepts(index)) {
                chosen.push_back(index);
            }
        }
        return chosen;
    };
    auto chosen = gather([&](std::size_t index) {
        return foreground.mask[index] && glyph[index] == 0 &&
               (pixels.saturation[index] >= 0.16 || cropAnalysisDistance(pixels, index, background) > 0.16);
    });
    // The second choice drops the non-glyph condition but asks for more saturation. The third
    // needs a found ring and takes everything in the disc except glyph, so a pale fill close to
    // the background colour is still measured.
    if (chosen.size() < 10) {
        chosen = gather([&](std::size_t index) { return foreground.mask[index] && pixels.saturation[index] >= 0.18; });
        if (chosen.size() < 10 && interior.usedRing) {
            chosen = gather([&](std::size_t index) { return glyph[index] == 0; });
        }
    }
    // Ten pixels are the aim, not a requirement: a single one in the last choice still counts as
    // sampled.
    sampled = !chosen.empty();
    if (!sampled) {
        // Nothing to measure. On a very light background the RGB part is the background itself
        // while the HSV part is fixed; otherwise the result is a neutral grey.
        if (backgroundLuminance > 0.8) {
            return {50, 0.06, 0.92, background.red, background.green, background.blue};
        }
        return {0, 0, 0.5, 0.5, 0.5, 0.5};
    }
    CropAnalysisColor sum;
    for (const auto index : chosen) {
        sum.red += pixels.red[index];
        sum.green += pixels.green[index];
        sum.blue += pixels.blue[index];
    }
    const auto count = static_cast<double>(chosen.size());
    const double red = sum.red / count;
    const double green = sum.green / count;
    const double blue = sum.blue / count;
    // The average is taken in RGB and converted afterwards. Hues cannot be averaged directly: 350
    // and 10 degrees would give 180 instead of 0.
    const auto hsv = rgbToHSV(red, green, blue);
    return {hsv.hue, hsv.saturation, hsv.value, red, green, blue};
}

// Share of glyph pixels in each of eight 45 degree sectors around the glyph's centroid. Rows grow
// downwards, so the sectors run clockwise from the right: straight below is sector 2, left is 4
// and above is 6. The shares sum to 1, or are all 0 for an empty glyph.
std::vector<double> cropAnalysisRadial(const std::vector<double>& glyph, int size, double glyphX, double glyphY)
{
    std::vector<double> radial(8, 0.0);
    double total = 0;
    for (std::size_t index = 0; index < glyph.size(); ++index) {
        if (glyph[index] == 0) {
            continue;
        }
        const double row = static_cast<double>(index / static_cast<std::size_t>(size));
        const double column = static_cast<double>(index % static_cast<std::size_t>(size));
        double angle = std::atan2(row - glyphY, column - glyphX);
        // atan2 returns negative angles for pixels above the centroid; they are moved into the
        // range up to a full turn.
        if (angle < 0) {
            angle += 2 * std::numbers::pi;
        }
        // A tiny negative angle plus a full turn can round to exactly a full turn, which would
        // give sector 8. The limit keeps it in the last one.
        const auto bin =
            std::min(static_cast<std::size_t>(std::floor(angle / (2 * std::numbers::pi) * 8)), std::size_t{7});
        radial[bin] += 1;
        total += 1;
    }
    if (total > 0) {
        for (auto& share : radial) {
            share /= total;
        }
    }
    return radial;
}

} // namespace

// The weights sum to 1, so inputs from 0 to 1 stay in that range and a grey keeps its value. Pure
// red gives 0.299 and pure blue 0.114.
double luminance(double red, double green, double blue)
{
    return 0.299 * red + 0.587 * green + 0.114 * blue;
}

double saturation(double red, double green, double blue)
{
    const double high = std::max({red, green, blue});
    const double low = std::min({red, green, blue});
    // Black has no saturation; the check avoids dividing by zero. The colour (0.8, 0.6, 0.4) gives
    // 0.5.
    return high > 0 ? (high - low) / high : 0;
}

// Expects channels from 0 to 1 and returns the hue in degrees from 0 up to 360, with saturation
// and value from 0 to 1.
TypeSymbolHSV rgbToHSV(double red, double green, double blue)
{
    const double high = std::max({red, green, blue});
    const double low = std::min({red, green, blue});
    const double delta = high - low;
    double hue = 0;
    // Nearly grey colours keep hue 0, because dividing by a tiny delta would turn noise into an
    // arbitrary hue.
    if (delta > 0.0001) {
        if (high == red) {
            hue = 60 * std::fmod((green - blue) / delta, 6.0);
        } else if (high == green) {
            hue = 60 * ((blue - red) / delta + 2);
        } else {
            hue = 60 * ((red - green) / delta + 4);
        }
        // Reds leaning towards blue come out negative, since fmod keeps the sign: (1, 0, 0.5)
        // gives -30 and becomes 330.
        if (hue < 0) {
            hue += 360;
        }
    }
    return {hue, high > 0 ? delta / high : 0, high};
}

// Counts local maxima that stand more than 12 % above the mean, treating the histogram as a
// circle. For 0.3, 0.05, 0.3, 0.05, 0.1, 0.05, 0.1, 0.05 the mean is 0.125 and the threshold 0.14,
// so two peaks count. Fewer than three bins give 0.
std::int64_t peakCount(const std::vector<double>& histogram)
{
    const std::size_t count = histogram.size();
    if (count < 3) {
        return 0;
    }
    double sum = 0;
    for (const double value : histogram) {
        sum += value;
    }
    const double mean = sum / static_cast<double>(count);
    std::int64_t peaks = 0;
    for (std::size_t bin = 0; bin < count; ++bin) {
        const double value = histogram[bin];
        // Adding count before subtracting 1 keeps the unsigned index from wrapping at bin 0. Equal
        // neighbours pass, so two adjacent bins of the same height both count.
        if (value >= histogram[(bin + count - 1) % count] && value >= histogram[(bin + 1) % count] &&
            value > 1.12 * mean) {
            ++peaks;
        }
    }
    return peaks;
}

// Uses the same resampling and frame as analyze, so for equal arguments it reports the background
// that analyze works with.
std::optional<TypeSymbolSampleColor> borderColor(const ImageBitmap& canvas, int size)
{
    const auto pixels = cropAnalysisReadPixels(canvas, size);
    if (!pixels) {
        return std::nullopt;
    }
    const auto border = cropAnalysisBackground(*pixels);
    const auto hsv = rgbToHSV(border.red, border.green, border.blue);
    return TypeSymbolSampleColor{hsv.hue, hsv.saturation, hsv.value, border.red, border.green, border.blue};
}

// Returns none only when the pixels cannot be read. A crop without a recognisable glyph still
// yields a result, with the neutral values of the individual measures.
std::optional<TypeSymbolAnalyzedCrop> analyze(const ImageBitmap& canvas, int size)
{
    const auto pixels = cropAnalysisReadPixels(canvas, size);
    if (!pixels) {
        return std::nullopt;
    }
    const auto background = cropAnalysisBackground(*pixels);
    const double backgroundLuminance = luminance(background.red, background.green, background.blue);
    TypeSymbolAnalyzedCrop crop;
    crop.luminance = pixels->luminance;
    crop.edges = cropAnalysisSobel(crop.luminance, size);
    const auto foreground = cropAnalysisForeground(*pixels, crop.edges, background, backgroundLuminance);
    const double median = cropAnalysisMedian(foreground.luminances);
    const auto interior = cropAnalysisInteriorMask(foreground, crop.luminance, size);
    crop.usedInteriorMask = interior.usedRing;

    // A dark badge on a light header (median at most 0.28) would leave no pixel to seed from; its glyph is then
    // measured against the badge, as on a dark background.
    const bool lightBackground = backgroundLuminance > 0.75 && median > 0.28;
    // The thresholds follow the foreground's median luminance up to a cap. On a light background a
    // median of 0.60 gives seed 0.32 and grow 0.42. A dark badge with median 0.25 gives 0.11 and
    // 0.21. Seed stays below grow in both cases.
    const double seed = lightBackground ? std::min(median - 0.28, 0.34) : std::min(median - 0.14, 0.42);
    const double grow = lightBackground ? std::min(median - 0.18, 0.42) : std::min(median - 0.04, 0.54);
    crop.glyph = cropAnalysisGrowGlyph(crop.luminance, foreground.mask, interior.mask, size, seed, grow);
    // Too few dark pixels: the glyph is replaced by the strong edges inside the mask, so a glyph
    // without enough dark pixels still leaves a shape to measure.
    if (cropAnalysisCount(crop.glyph) < 8) {
        for (std::size_t index = 0; index < crop.glyph.size(); ++index) {
            crop.glyph[index] = interior.mask[index] && crop.edges[index] > 0.32 ? 1 : 0;
        }
    }
    const double total = static_cast<double>(size) * size;
    crop.holeCount = cropAnalysisHoleCount(crop.glyph, size);
    // A large glyph without a hole may have had its opening filled by growing too far. At size 48
    // this applies from 369 pixels on. The glyph is grown again with stricter thresholds, for
    // example 0.26 and 0.36 instead of 0.34 and 0.42.
    if (crop.holeCount == 0 && static_cast<double>(cropAnalysisCount(crop.glyph)) / total > 0.16) {
        auto tight =
            cropAnalysisGrowGlyph(crop.luminance, foreground.mask, interior.mask, size, seed - 0.08, grow - 0.06);
        const auto tightHoles = cropAnalysisHoleCount(tight, size);
        // The stricter glyph is taken only if it opens a hole and is still large enough; otherwise
        // the first one stays.
        if (tightHoles >= 1 && cropAnalysisCount(tight) >= 8) {
            crop.glyph = std::move(tight);
            crop.holeCount = tightHoles;
        }
    }

    // Has to wait for the final glyph, because the first and third choice of fill pixels leave
    // glyph pixels out.
    crop.fill =
        cropAnalysisFill(*pixels, foreground, interior, crop.glyph, background, backgroundLuminance, crop.fillSampled);
    const auto glyphPixels = cropAnalysisCount(crop.glyph);
    // The middle of the crop stands in for the centroid of an empty glyph, and edgeToArea then
    // keeps its initial value.
    double glyphX = size / 2.0;
    double glyphY = size / 2.0;
    if (glyphPixels > 0) {
        double sumX = 0;
        double sumY = 0;
        double sumEdges = 0;
        for (std::size_t index = 0; index < crop.glyph.size(); ++index) {
            if (crop.glyph[index] > 0) {
                sumX += static_cast<double>(index % static_cast<std::size_t>(size));
                sumY += static_cast<double>(index / static_cast<std::size_t>(size));
                sumEdges += crop.edges[index];
            }
        }
        const auto count = static_cast<double>(glyphPixels);
        glyphX = sumX / count;
        glyphY = sumY / count;
        // Mean edge strength over the glyph's pixels: thin strokes score higher than solid areas,
        // whose inner pixels have little gradient.
        crop.edgeToArea = sumEdges / count;
    }
    // The hole offset and the radial shares both need the centroid computed above.
    crop.holeOffset = cropAnalysisHoleOffset(crop.glyph, size, glyphX, glyphY);
    crop.verticalTaper = cropAnalysisVerticalTaper(crop.glyph, size);
    crop.radial = cropAnalysisRadial(crop.glyph, size, glyphX, glyphY);
    crop.radialPeakCount = peakCount(crop.radial);
    // occupancy is the glyph's share of the crop. foregroundCoverage is the share of all pixels
    // that differ from the background, badge and outline included.
    crop.occupancy = static_cast<double>(glyphPixels) / total;
    crop.foregroundCoverage = static_cast<double>(foreground.count) / total;
    crop.topWidthRatio = cropAnalysisTopWidthRatio(crop.glyph, size);
    return crop;
}

} // namespace tessavane::TypeSymbolCropAnalysis
