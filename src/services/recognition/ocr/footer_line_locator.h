#pragma once

#include "models/geometry/normalized_rect.h"
#include "services/images/codec/image_bitmap.h"

#include <optional>
#include <vector>

namespace tessavane {

// Where a straightened card prints its identity line: the lowest line of small text along the bottom of its left
// part, and the lines of small text elsewhere along its bottom, where older cards print their number. Cards differ in
// how high they print it, and an outline found a little too large moves it on the picture.
namespace FooterLineLocator {

// Top-down, as shares of the inner card rectangle's height.
struct FooterTextLine {
    double centreY = 0;
    double height = 0;
};

// Where the identity line starts: the left part of the inner card along its bottom.
inline constexpr NormalizedRect leftFooterArea{.x = 0.02, .y = 0.84, .width = 0.58, .height = 0.16};

// How a search treats a short line below a busier one (a number alone under a text box's lines).
enum class LineSearch {
    // Rows count as text against the busiest row of the whole area: a short line there is taken for specks.
    wholeArea,
    // Below the busiest band, the rows are searched again against their own busiest row.
    belowBusierLines,
};

// The lines of small text within `area` (fractions of the inner card) of the card inside `inner` (fractions of the
// picture, top-left origin), top-down; a band cut off by the area's bottom is left out.
std::vector<FooterTextLine> smallTextLines(const ImageBitmap& card, const NormalizedRect& inner,
                                           const NormalizedRect& area, LineSearch search = LineSearch::wholeArea);

// The lowest of those lines in `leftFooterArea`; none when the bottom shows no line of small text, as on a blank or
// unreadable picture.
std::optional<FooterTextLine> lowestSmallTextLine(const ImageBitmap& card, const NormalizedRect& inner);

// How far the line may lie from where a crop expects it and the crop still stays where it is: a crop that already
// holds the line reads it as well as one moved onto it.
inline constexpr double lineKeptWithin = 0.008;

// `crop` (fractions of the inner card) moved up or down by how far the card's own line lies from `expectedCentreY`,
// at most `reach`, and kept on the card; left where it is while the line lies within `lineKeptWithin`.
NormalizedRect placedOnLine(const NormalizedRect& crop, const std::optional<FooterTextLine>& line,
                            double expectedCentreY, double reach);

} // namespace FooterLineLocator

} // namespace tessavane
