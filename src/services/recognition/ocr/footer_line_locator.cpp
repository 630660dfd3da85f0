#include "services/recognition/ocr/footer_line_locator.h"

#include "services/images/codec/bitmap_pixel_matrix.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace tessavane::FooterLineLocator {
namespace {

// A pixel is ink where a stroke thinner than this (share of the card's height), dark or light, differs this much (grey
// levels) from what lies around it.
constexpr double lineStrokeReach = 0.012;
constexpr double lineInkContrast = 22;
// A row is a text row where this share of it is ink, and at least this share of the busiest row's.
constexpr double lineRowInkShare = 0.03;
constexpr double lineRowOfBusiest = 0.3;
// A row inked nearly all along is an edge (the card's own, a panel's), not text.
constexpr double lineEdgeRowShare = 0.75;
// Rows of one line may be this far apart (share of the card's height) where strokes thin out.
constexpr double lineRowGap = 0.002;
// Small text: a line this tall at most (share of the card's height), and at least this tall.
constexpr double lineSmallestHeight = 0.006;
constexpr double lineTallestHeight = 0.032;

cv::Mat lineGrey(const ImageBitmap& card, const cv::Rect& area)
{
    const cv::Mat rgba = bitmapPixelMatrix(card);
    cv::Mat grey;
    cv::cvtColor(rgba(area), grey, cv::COLOR_RGBA2GRAY);
    return grey;
}

// Per row, the share of ink pixels.
std::vector<double> lineRowInk(const cv::Mat& grey, int strokeReach)
{
    const auto kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(strokeReach, strokeReach));
    cv::Mat dark;
    cv::Mat light;
    cv::morphologyEx(grey, dark, cv::MORPH_BLACKHAT, kernel);
    cv::morphologyEx(grey, light, cv::MORPH_TOPHAT, kernel);
    const cv::Mat ink = (dark >= lineInkContrast) | (light >= lineInkContrast);
    std::vector<double> rows(static_cast<std::size_t>(grey.rows));
    for (int row = 0; row < grey.rows; ++row) {
        rows[static_cast<std::size_t>(row)] =
            static_cast<double>(cv::countNonZero(ink.row(row))) / std::max(grey.cols, 1);
    }
    return rows;
}

struct LineRows {
    int first = 0;
    int last = 0;
};

// The bands of text rows from row `from` to row `to` (all of them when not given), judged against the busiest of
// those rows.
std::vector<LineRows> lineBands(const std::vector<double>& rows, int gap, int from = 0, int to = -1)
{
    to = to < 0 ? static_cast<int>(rows.size()) : to;
    double busiest = 0;
    for (int row = from; row < to; ++row) {
        const double share = rows[static_cast<std::size_t>(row)];
        busiest = share <= lineEdgeRowShare ? std::max(busiest, share) : busiest;
    }
    const double threshold = std::max(lineRowInkShare, lineRowOfBusiest * busiest);
    std::vector<LineRows> bands;
    for (int row = from; row < to; ++row) {
        const double share = rows[static_cast<std::size_t>(row)];
        if (share < threshold || share > lineEdgeRowShare) {
            continue;
        }
        if (!bands.empty() && row - bands.back().last <= gap + 1) {
            bands.back().last = row;
        } else {
            bands.push_back({row, row});
        }
    }
    return bands;
}

// The bands of the whole area. With `belowBusierLines` the area's last rows are left out (the card's edge, the surface
// beyond: a band there is dropped anyway), and the bands below the one holding the busiest row are found again
// against the busiest of the rows below it.
std::vector<LineRows> lineBandsSearched(const std::vector<double>& rows, int gap, LineSearch search)
{
    if (search == LineSearch::wholeArea) {
        return lineBands(rows, gap);
    }
    const int to = static_cast<int>(rows.size()) - gap - 2;
    auto bands = lineBands(rows, gap, 0, std::max(to, 0));
    if (bands.empty()) {
        return bands;
    }
    const auto busiestRow = [&](const LineRows& band) {
        return *std::max_element(rows.begin() + band.first, rows.begin() + band.last + 1);
    };
    const auto busiest = std::ranges::max_element(
        bands, [&](const LineRows& first, const LineRows& second) { return busiestRow(first) < busiestRow(second); });
    const int from = busiest->last + gap + 2;
    if (from >= to) {
        return bands;
    }
    bands.erase(busiest + 1, bands.end());
    const auto below = lineBands(rows, gap, from, to);
    bands.insert(bands.end(), below.begin(), below.end());
    return bands;
}

} // namespace

std::vector<FooterTextLine> smallTextLines(const ImageBitmap& card, const NormalizedRect& inner,
                                           const NormalizedRect& area, LineSearch search)
{
    const double cardWidth = inner.width * card.width();
    const double cardHeight = inner.height * card.height();
    if (cardWidth < 32 || cardHeight < 64) {
        return {};
    }
    const int left = static_cast<int>(std::lround(inner.x * card.width() + area.x * cardWidth));
    const int right = static_cast<int>(std::lround(inner.x * card.width() + area.maxX() * cardWidth));
    const int top = static_cast<int>(std::lround(inner.y * card.height() + area.y * cardHeight));
    const int bottom = static_cast<int>(std::lround(inner.y * card.height() + area.maxY() * cardHeight));
    const cv::Rect searched =
        cv::Rect(left, top, right - left, bottom - top) & cv::Rect(0, 0, card.width(), card.height());
    if (searched.width < 16 || searched.height < 16) {
        return {};
    }
    const cv::Mat grey = lineGrey(card, searched);
    const auto rows = lineRowInk(grey, std::max(3, static_cast<int>(std::lround(lineStrokeReach * cardHeight)) | 1));
    std::vector<FooterTextLine> lines;
    for (const auto& band : lineBandsSearched(rows, static_cast<int>(std::lround(lineRowGap * cardHeight)), search)) {
        const double height = (band.last - band.first + 1) / cardHeight;
        // A band reaching the searched part's bottom may be cut off or the surface beyond a card's edge; one reaching
        // its top is a line above it, cut off.
        if (band.last >= searched.height - 1 || (band.first == 0 && area.y > 0) || height < lineSmallestHeight ||
            height > lineTallestHeight) {
            continue;
        }
        const double centre = searched.y + (band.first + band.last + 1) / 2.0;
        lines.push_back({.centreY = (centre - inner.y * card.height()) / cardHeight, .height = height});
    }
    return lines;
}

std::optional<FooterTextLine> lowestSmallTextLine(const ImageBitmap& card, const NormalizedRect& inner)
{
    const auto lines = smallTextLines(card, inner, leftFooterArea);
    if (lines.empty()) {
        return std::nullopt;
    }
    return lines.back();
}

NormalizedRect placedOnLine(const NormalizedRect& crop, const std::optional<FooterTextLine>& line,
                            double expectedCentreY, double reach)
{
    if (!line || std::abs(line->centreY - expectedCentreY) < lineKeptWithin) {
        return crop;
    }
    const double shift = std::clamp(line->centreY - expectedCentreY, -reach, reach);
    auto placed = crop;
    placed.y = std::clamp(crop.y + shift, 0.0, std::max(0.0, 1 - crop.height));
    return placed;
}

} // namespace tessavane::FooterLineLocator
