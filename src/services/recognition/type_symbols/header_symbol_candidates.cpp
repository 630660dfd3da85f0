/*
 * Finds round marks in a header's search rectangle and ranks them as symbol candidates in card
 * coordinates. The rectangle is cropped and shrunk, the colour of its frame is taken as
 * background, and differing pixels are masked, grouped into connected components, filtered by
 * shape and size, and scored. When no resulting candidate is colourful, a second pass over the
 * same pixels tries to join scattered pieces into one blob, which then leads the list. The two
 * predicates at the end work on that list and rely on its order and on the blob's exact values. No
 * state is kept between calls.
 */
#include "services/recognition/type_symbols/header_symbol_candidates.h"

#include "foundation/sorting/stable_merge_sort.h"
#include "services/recognition/image_processing/card_region_extractor.h"
#include "services/recognition/type_symbols/type_symbol_crop_analysis.h"
#include "services/recognition/type_symbols/type_symbol_crop_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

namespace tessavane::HeaderSymbolCandidates {
namespace {

// Upper limit for the longer side of the working copy. The pixel limits further down, such as 18
// pixels per component or a blob radius of 4, are counted in this scale and shift in meaning if it
// changes.
constexpr int candidatesWorkingSide = 180;
// Serves twice: find gives up on a cut smaller than this, and the scaled copy is never made
// smaller than this on either side.
constexpr int candidatesSmallestSide = 12;

// The working copy of the search crop, channels 0...1, rows from the top.
struct CandidatesPixels {
    // All five planes hold one value per pixel at row * width + column, so an index from one is
    // valid in the others.
    int width = 0;
    int height = 0;
    std::vector<double> red;
    std::vector<double> green;
    std::vector<double> blue;
    std::vector<double> luminance;
    std::vector<double> saturation;

    std::size_t count() const { return red.size(); }
};

// The header's background colour, against which each mask pixel is compared.
struct CandidatesBorder {
    double red = 0;
    double green = 0;
    double blue = 0;
    double luminance = 0;
    double saturation = 0;
};

// Saturation and luminance are sums until candidatesFromComponent divides them by the pixel count.
// The box limits are inclusive, so an extent is max - min + 1.
struct CandidatesComponent {
    double sumX = 0;
    double sumY = 0;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    double saturation = 0;
    double luminance = 0;
    std::size_t pixels = 0;
};

std::optional<CandidatesPixels> candidatesPixels(const ImageBitmap& cut)
{
    // Capped at 1 so a small cut is not enlarged: 900 x 300 gives 0.2 and a copy of 180 x 60,
    // while 120 x 40 keeps its size.
    const double factor =
        std::min(static_cast<double>(candidatesWorkingSide) / std::max(cut.width(), cut.height()), 1.0);
    // The floor can change the proportions: a 600 x 30 cut scales to 180 x 9 and is drawn as 180 x
    // 12. Later conversions to card units therefore scale each axis on its own.
    const int width = std::max(static_cast<int>(std::lround(factor * cut.width())), candidatesSmallestSide);
    const int height = std::max(static_cast<int>(std::lround(factor * cut.height())), candidatesSmallestSide);
    const auto canvas = TypeSymbolCropCanvas::draw(cut, width, height);
    if (!canvas) {
        return std::nullopt;
    }
    CandidatesPixels pixels;
    pixels.width = width;
    pixels.height = height;
    // The canvas is read as four bytes per pixel, of which the fourth is ignored.
    const auto bytes = canvas->pixels();
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (auto* plane : {&pixels.red, &pixels.green, &pixels.blue, &pixels.luminance, &pixels.saturation}) {
        plane->resize(count);
    }
    for (std::size_t index = 0; index < count; ++index) {
        const double red = bytes[index * 4] / 255.0;
        const double green = bytes[index * 4 + 1] / 255.0;
        const double blue = bytes[index * 4 + 2] / 255.0;
        pixels.red[index] = red;
        pixels.green[index] = green;
        pixels.blue[index] = blue;
        pixels.luminance[index] = TypeSymbolCropAnalysis::luminance(red, green, blue);
        pixels.saturation[index] = TypeSymbolCropAnalysis::saturation(red, green, blue);
    }
    return pixels;
}

// Takes its own copy because nth_element reorders the values. With an even count it returns the
// upper of the two middle values, and 0 for an empty list.
double candidatesMedian(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The median of the 2-pixel frame per channel: the card's own border or text reaching one edge of the search
// rectangle must not shift the header colour the other edges show.
CandidatesBorder candidatesBorder(const CandidatesPixels& pixels)
{
    std::vector<double> reds;
    std::vector<double> greens;
    std::vector<double> blues;
    for (int row = 0; row < pixels.height; ++row) {
        for (int column = 0; column < pixels.width; ++column) {
            const bool frame = row < 2 || row >= pixels.height - 2 || column < 2 || column >= pixels.width - 2;
            if (!frame) {
                continue;
            }
            const auto index = static_cast<std::size_t>(row * pixels.width + column);
            reds.push_back(pixels.red[index]);
            greens.push_back(pixels.green[index]);
            blues.push_back(pixels.blue[index]);
        }
    }
    CandidatesBorder border;
    border.red = candidatesMedian(std::move(reds));
    border.green = candidatesMedian(std::move(greens));
    border.blue = candidatesMedian(std::move(blues));
    // Derived from the median colour rather than taken as medians of their own planes, so both
    // values belong to the colour that the distance test uses.
    border.luminance = TypeSymbolCropAnalysis::luminance(border.red, border.green, border.blue);
    border.saturation = TypeSymbolCropAnalysis::saturation(border.red, border.green, border.blue);
    return border;
}

// Passing one of the three limits is enough to mark a pixel. The braces at the call sites fill the
// fields by position, so their order matters.
struct CandidatesThresholds {
    double saturation;
    double distance;
    double luminanceStep;
};

// The first working column right of the HP text: the symbol stands beside it, and its round digits are no symbol.
int candidatesFirstColumn(const CandidatesPixels& pixels, const HeaderTypeSymbolRegion& region)
{
    // Without HP bounds no column is excluded; the width test also keeps the division below valid.
    if (!region.hpBounds || region.searchRect.width <= 0) {
        return 0;
    }
    // For a search rectangle from 0.5 with width 0.25 and HP text ending at 0.625, the share is
    // 0.5, which is column 90 of 180. Rounding up drops a partly covered column. Text ending
    // beyond the rectangle clamps to the full width, which leaves the mask empty.
    const double share = (region.hpBounds->maxX() - region.searchRect.x) / region.searchRect.width;
    return std::clamp(static_cast<int>(std::ceil(share * pixels.width)), 0, pixels.width);
}

std::vector<bool> candidatesMask(const CandidatesPixels& pixels, const CandidatesBorder& border,
                                 const CandidatesThresholds& thresholds, int firstColumn)
{
    std::vector<bool> mask(pixels.count(), false);
    for (std::size_t index = 0; index < pixels.count(); ++index) {
        // These columns are only barred from the mask; their frame pixels still count towards the
        // background colour.
        if (static_cast<int>(index % static_cast<std::size_t>(pixels.width)) < firstColumn) {
            continue;
        }
        const double luminance = pixels.luminance[index];
        // Dark print on a light header is text, never the symbol's body.
        if (border.luminance > 0.55 && luminance < 0.03) {
            continue;
        }
        const double distance =
            std::sqrt(std::pow(pixels.red[index] - border.red, 2) + std::pow(pixels.green[index] - border.green, 2) +
                      std::pow(pixels.blue[index] - border.blue, 2));
        // Saturation counts above the header's own, so a type-tinted header stays background.
        const double saturation = pixels.saturation[index] - border.saturation;
        // With a header saturation of 0.3 and a limit of 0.2, a pixel needs 0.5 to pass on
        // saturation. A pale symbol on a tinted header gives a negative difference there and can
        // pass only by colour distance or luminance step.
        mask[index] = saturation >= thresholds.saturation || distance > thresholds.distance ||
                      std::abs(luminance - border.luminance) > thresholds.luminanceStep;
    }
    return mask;
}

// Labels start at 1 and index the returned components from there; `labels` receives them per pixel (0 for none).
std::vector<CandidatesComponent> candidatesComponents(const CandidatesPixels& pixels, const std::vector<bool>& mask,
                                                      std::vector<int>& labels)
{
    const int width = pixels.width;
    const int height = pixels.height;
    labels.assign(mask.size(), 0);
    std::vector<CandidatesComponent> components;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < mask.size(); ++start) {
        if (!mask[start] || labels[start] != 0) {
            continue;
        }
        const int label = static_cast<int>(components.size()) + 1;
        CandidatesComponent component;
        // The limits start outside the image, so the first pixel visited sets all four.
        component.minX = width;
        component.minY = height;
        component.maxX = -1;
        component.maxY = -1;
        // A pixel is labelled when it is pushed, not when it is popped. Otherwise several
        // neighbours could push it and it would be counted more than once.
        labels[start] = label;
        stack.push_back(start);
        // Flood fill with an explicit stack, so a component covering much of the cut does not
        // deepen the call stack.
        while (!stack.empty()) {
            const std::size_t index = stack.back();
            stack.pop_back();
            const int row = static_cast<int>(index / static_cast<std::size_t>(width));
            const int column = static_cast<int>(index % static_cast<std::size_t>(width));
            component.sumX += column;
            component.sumY += row;
            component.minX = std::min(component.minX, column);
            component.minY = std::min(component.minY, row);
            component.maxX = std::max(component.maxX, column);
            component.maxY = std::max(component.maxY, row);
            component.saturation += pixels.saturation[index];
            component.luminance += pixels.luminance[index];
            ++component.pixels;
            // Row and column of the four direct neighbours. Areas touching only at a corner become
            // separate components.
            const int neighbours[4][2] = {{row, column - 1}, {row, column + 1}, {row - 1, column}, {row + 1, column}};
            for (const auto& neighbour : neighbours) {
                // The column check is as needed as the row check: without it the last pixel of a
                // row would connect to the first of the next.
                if (neighbour[0] < 0 || neighbour[0] >= height || neighbour[1] < 0 || neighbour[1] >= width) {
                    continue;
                }
                const auto next = static_cast<std::size_t>(neighbour[0] * width + neighbour[1]);
                if (mask[next] && labels[next] == 0) {
                    labels[next] = label;
                    stack.push_back(next);
                }
            }
        }
        components.push_back(component);
    }
    return components;
}

// Shape is judged in working pixels and size in fractions of the card. A component failing one
// test is dropped; the rest are scored from 0 to 1.
std::optional<HeaderSymbolCandidate> candidatesFromComponent(const CandidatesComponent& component,
                                                             const CandidatesPixels& pixels,
                                                             const CandidatesBorder& border,
                                                             const HeaderTypeSymbolRegion& region)
{
    if (component.pixels < 18) {
        return std::nullopt;
    }
    const double count = static_cast<double>(component.pixels);
    const double boxWidth = component.maxX - component.minX + 1;
    const double boxHeight = component.maxY - component.minY + 1;
    // A box of 20 x 15 has 1.33 and stays, while 20 x 14 has 1.43 and is dropped.
    const double aspect = boxWidth / boxHeight;
    if (aspect < 0.68 || aspect > 1.42) {
        return std::nullopt;
    }
    // A solid disc fills about 0.785 of its box. The low limit leaves room for a symbol with holes
    // in it, but not for thin outlines or strokes.
    const double fill = count / (boxWidth * boxHeight);
    if (fill < 0.34) {
        return std::nullopt;
    }
    // Compares the pixel count with the disc that fits the box's shorter side. It measures
    // coverage, not outline: a solid square also reaches the cap of 1, and a 20 x 20 box with 157
    // pixels gets about 0.5.
    const double discArea = std::numbers::pi * std::pow(std::min(boxWidth, boxHeight) / 2, 2);
    const double circularity = discArea <= 1 ? 1 : std::min(count / discArea, 1.0);
    if (circularity < 0.4) {
        return std::nullopt;
    }
    const auto& search = region.searchRect;
    // A mark 45 pixels wide in a 180-pixel copy of a search rectangle 0.4 wide is 0.1 of the
    // card's width.
    const double cardWidth = boxWidth / pixels.width * search.width;
    const double cardHeight = boxHeight / pixels.height * search.height;
    const double size = std::max(cardWidth, cardHeight);
    // The lower limit is a fifth below the expected minimum. The upper one is at least 0.26, so a
    // smaller expected maximum does not narrow it.
    if (size < 0.8 * region.expectedScaleRangeMin || size > std::max(region.expectedScaleRangeMax, 0.26)) {
        return std::nullopt;
    }
    const bool touchesFrame = component.minX <= 1 || component.minY <= 1 || component.maxX >= pixels.width - 2 ||
                              component.maxY >= pixels.height - 2;
    // A dark area on a light header is dropped only if it also reaches the edge of the cut and
    // covers more than 12 % of it; a dark mark standing free is kept.
    const bool largeDark = border.luminance > 0.55 && component.luminance / count < 0.12 && touchesFrame &&
                           count > 0.12 * static_cast<double>(pixels.count());
    if (largeDark) {
        return std::nullopt;
    }
    HeaderSymbolCandidate candidate;
    candidate.normalized = {search.x + component.minX / static_cast<double>(pixels.width) * search.width,
                            search.y + component.minY / static_cast<double>(pixels.height) * search.height, cardWidth,
                            cardHeight};
    candidate.circularity = circularity;
    candidate.saturation = component.saturation / count;
    // A solid disc starts at about 0.38 + 0.28 + 0.13 = 0.79. Colour lifts it to 0.89, and the
    // ideal size to just over 1, which the final clamp cuts.
    double quality = 0.38 + 0.28 * circularity + 0.16 * fill;
    if (candidate.saturation >= 0.18) {
        quality += 0.1;
    }
    // The full 0.12 is given at a size of 0.09, half of it at 0.05 or 0.13, and nothing at 0.01 or
    // below or at 0.17 or above.
    quality += 0.12 * std::max(0.0, 1 - std::min(std::abs(size - 0.09) / 0.08, 1.0));
    const auto& rect = candidate.normalized;
    // Wide marks close to the card's right edge lose 28 % of the score so far. The HP bonus is
    // added afterwards and is not reduced.
    if (rect.maxX() > 0.92 && rect.width > 0.12) {
        quality *= 0.72;
    }
    if (region.hpBounds) {
        const auto& hp = *region.hpBounds;
        const double middle = rect.y + rect.height / 2;
        const double hpMiddle = hp.y + hp.height / 2;
        // The bonus needs nearly the same vertical middle as the HP text and a left edge no more
        // than 0.02 before the text's own.
        if (std::abs(middle - hpMiddle) < 0.04 && rect.x >= hp.x - 0.02) {
            quality += 0.08;
        }
    }
    candidate.quality = std::clamp(quality, 0.0, 1.0);
    return candidate;
}

// Fixed values given to each centroid blob instead of measurements. isCentroidBlob recognises a
// blob by exactly these three, so a blob must be passed on unchanged to stay recognisable.
constexpr double candidatesBlobQuality = 0.58;
constexpr double candidatesBlobCircularity = 0.8;
constexpr double candidatesBlobSaturation = 0.3;

// One colourful blob over the whole cut, for symbols whose body broke into pieces.
std::optional<HeaderSymbolCandidate> candidatesCentroidBlob(const CandidatesPixels& pixels,
                                                            const CandidatesBorder& border,
                                                            const HeaderTypeSymbolRegion& region)
{
    // Compared with find's first mask, less saturation is needed, but more colour distance or
    // luminance step. The components have to be labelled again because this mask differs.
    auto mask = candidatesMask(pixels, border, {0.16, 0.14, 0.18}, candidatesFirstColumn(pixels, region));
    const int width = pixels.width;
    const int height = pixels.height;
    // A mark running across the whole cut is the card's border or a frame line, never a piece of the symbol.
    std::vector<int> labels;
    const auto components = candidatesComponents(pixels, mask, labels);
    for (std::size_t index = 0; index < mask.size(); ++index) {
        if (labels[index] == 0) {
            continue;
        }
        const auto& component = components[static_cast<std::size_t>(labels[index] - 1)];
        // Four pixels of slack: in a 180 x 60 copy, 56 rows or 176 columns already count as
        // running across.
        const bool spansRows = component.maxY - component.minY + 1 >= height - 4;
        const bool spansColumns = component.maxX - component.minX + 1 >= width - 4;
        if (spansRows || spansColumns) {
            // Only the mask is cleared. The labels stay, so the remaining pixels of the same
            // component are still found and removed.
            mask[index] = false;
        }
    }
    double count = 0;
    double sumX = 0;
    double sumY = 0;
    for (std::size_t index = 0; index < mask.size(); ++index) {
        if (mask[index]) {
            count += 1;
            sumX += static_cast<double>(index % static_cast<std::size_t>(width));
            sumY += static_cast<double>(index / static_cast<std::size_t>(width));
        }
    }
    // The lower limit also rules out a count of zero before the divisions below. In a 180 x 60
    // copy the upper limit is 5940 pixels.
    if (count < 24 || count > 0.55 * width * height) {
        return std::nullopt;
    }
    const double centerX = sumX / count;
    const double centerY = sumY / count;
    double spread = 0;
    for (std::size_t index = 0; index < mask.size(); ++index) {
        if (mask[index]) {
            spread += std::pow(static_cast<double>(index % static_cast<std::size_t>(width)) - centerX, 2) +
                      std::pow(static_cast<double>(index / static_cast<std::size_t>(width)) - centerY, 2);
        }
    }
    // Estimates the radius from the root mean square distance to the centre. For a solid disc that
    // distance is the radius divided by the square root of 2, so a disc of radius 20 gives 1.35 *
    // 14.1, about 19.
    const double radius = 1.35 * std::sqrt(spread / count);
    // Pieces spread wider than the cut's shorter side are scattered print or noise, not one broken symbol.
    if (radius < 4 || 2 * radius > std::min(width, height)) {
        return std::nullopt;
    }
    const auto& search = region.searchRect;
    // A radius of 12 in a copy whose shorter side is 60 pixels spans 0.4 of it; with a shorter
    // search extent of 0.25 the size is 0.1.
    const double size = 2 * radius / std::min(width, height) * std::min(search.width, search.height);
    if (size < 0.04 || size > 0.26) {
        return std::nullopt;
    }
    const auto rect = NormalizedRect{search.x + (centerX - radius) / width * search.width,
                                     search.y + (centerY - radius) / height * search.height,
                                     2 * radius / width * search.width, 2 * radius / height * search.height}
                          .clampedToUnit();
    // Checked again per axis, because the clamp may have cut off a part beyond the card and each
    // side is scaled separately.
    if (rect.width < 0.04 || rect.height < 0.04) {
        return std::nullopt;
    }
    return HeaderSymbolCandidate{rect, candidatesBlobQuality, candidatesBlobCircularity, candidatesBlobSaturation};
}

// The card's printed border is at least 3 % of its width and height; read inside the search rectangle, its colour
// would stand for the header's.
HeaderTypeSymbolRegion candidatesInsideBorder(HeaderTypeSymbolRegion region)
{
    constexpr NormalizedRect insideBorder{0.03, 0.03, 0.94, 0.94};
    // A rectangle lying wholly in the border strip has no intersection and is kept as it was, so
    // the search still has an area to look at.
    region.searchRect = region.searchRect.intersection(insideBorder).value_or(region.searchRect);
    return region;
}

} // namespace

// Returns at most maximumCandidates in ranking order, and an empty list when the crop or the
// canvas fails or the cut is too small.
std::vector<HeaderSymbolCandidate> find(const ImageBitmap& image, const HeaderTypeSymbolRegion& searchedRegion)
{
    // Everything below must use this narrowed region, not the parameter: pixel positions are
    // mapped back through the same rectangle that was cropped.
    const auto region = candidatesInsideBorder(searchedRegion);
    const auto& search = region.searchRect;
    const auto cut = CardRegionExtractor::crop(image, {search.x, search.y, search.width, search.height});
    if (!cut || cut->width() < candidatesSmallestSide || cut->height() < candidatesSmallestSide) {
        return {};
    }
    const auto pixels = candidatesPixels(*cut);
    if (!pixels) {
        return {};
    }
    const auto border = candidatesBorder(*pixels);
    const auto mask = candidatesMask(*pixels, border, {0.2, 0.12, 0.16}, candidatesFirstColumn(*pixels, region));
    std::vector<HeaderSymbolCandidate> candidates;
    std::vector<int> labels;
    for (const auto& component : candidatesComponents(*pixels, mask, labels)) {
        if (auto candidate = candidatesFromComponent(component, *pixels, border, region)) {
            candidates.push_back(*candidate);
        }
    }
    // Colour counts again for the order but does not change the stored quality. A colourful mark
    // of 0.7 ranks at 0.86, ahead of a grey one of 0.8, so the list is not strictly sorted by
    // quality.
    const auto key = [](const HeaderSymbolCandidate& candidate) {
        return candidate.quality + (candidate.saturation >= 0.18 ? 0.16 : 0);
    };
    stableMergeSort(candidates, [&](const HeaderSymbolCandidate& first, const HeaderSymbolCandidate& second) {
        return key(first) > key(second);
    });
    // Also false for an empty list, so the blob is tried when no component passed the tests.
    const bool colourful =
        std::any_of(candidates.begin(), candidates.end(),
                    [](const HeaderSymbolCandidate& candidate) { return candidate.saturation >= 0.16; });
    if (!colourful) {
        if (const auto blob = candidatesCentroidBlob(*pixels, border, region)) {
            // Put first after sorting, regardless of its quality of 0.58, and before the list is
            // shortened, so the cut falls on the lowest-ranked components.
            candidates.insert(candidates.begin(), *blob);
        }
    }
    if (candidates.size() > maximumCandidates) {
        candidates.resize(maximumCandidates);
    }
    return candidates;
}

// Exact comparison of floating-point values works here because the blob carries the very
// constants, without any arithmetic on them.
bool isCentroidBlob(const HeaderSymbolCandidate& candidate)
{
    return candidate.quality == candidatesBlobQuality && candidate.circularity == candidatesBlobCircularity &&
           candidate.saturation == candidatesBlobSaturation;
}

// Tells whether the two leading candidates look like a pair of symbols side by side: both round,
// alike in size and quality, and close without covering each other. Only the first two entries are
// read, so the list must still be in find's order.
bool similarSizedTypeMarks(const std::vector<HeaderSymbolCandidate>& candidates)
{
    if (candidates.size() < 2) {
        return false;
    }
    const auto& first = candidates[0];
    const auto& second = candidates[1];
    if (first.circularity < 0.62 || second.circularity < 0.62 || first.quality < 0.48 || second.quality < 0.48) {
        return false;
    }
    const double firstSide = std::max(first.normalized.width, first.normalized.height);
    const double secondSide = std::max(second.normalized.width, second.normalized.height);
    // Longer sides of 0.1 and 0.075 give 0.75 and pass; 0.1 and 0.07 give 0.7 and do not.
    if (std::min(firstSide, secondSide) / std::max(firstSide, secondSide) < 0.72) {
        return false;
    }
    if (std::abs(first.quality - second.quality) >= 0.12) {
        return false;
    }
    const double distance = std::hypot(
        (first.normalized.x + first.normalized.width / 2) - (second.normalized.x + second.normalized.width / 2),
        (first.normalized.y + first.normalized.height / 2) - (second.normalized.y + second.normalized.height / 2));
    // Centres closer than 0.055 are treated as the same mark found twice, and those 0.16 or more
    // apart as unrelated.
    if (distance < 0.055 || distance >= 0.16) {
        return false;
    }
    const double overlapWidth =
        std::min(first.normalized.maxX(), second.normalized.maxX()) - std::max(first.normalized.x, second.normalized.x);
    const double overlapHeight =
        std::min(first.normalized.maxY(), second.normalized.maxY()) - std::max(first.normalized.y, second.normalized.y);
    // Both extents must be positive for a real overlap, since two negative ones would also
    // multiply to a positive area. With a first side of 0.1, an overlap of 0.04 x 0.05 is a share
    // of 0.2 and still counts as a pair. The small floor prevents a division by zero.
    if (overlapWidth > 0 && overlapHeight > 0) {
        return overlapWidth * overlapHeight / std::max(firstSide * firstSide, 0.0001) < 0.22;
    }
    return true;
}

} // namespace tessavane::HeaderSymbolCandidates
