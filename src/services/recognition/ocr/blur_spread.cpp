#include "services/recognition/ocr/blur_spread.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace tessavane::BlurSpread {
namespace {

// The value `rank` places from the smallest of `values`, as `std::nth_element` would give it, found among the few
// values of its histogram bin only: the bins keep the values' order, so the bin that holds the rank holds the value.
float blurValueAtRank(const cv::Mat& values, std::size_t rank)
{
    constexpr int bins = 4096;
    double largest = 0;
    cv::minMaxLoc(values, nullptr, &largest);
    const float perBin = largest > 0 ? static_cast<float>(bins / largest) : 0.0F;
    const auto binOf = [perBin](float value) { return std::min(bins - 1, static_cast<int>(value * perBin)); };
    std::vector<std::size_t> counts(bins, 0);
    for (int row = 0; row < values.rows; ++row) {
        const float* line = values.ptr<float>(row);
        for (int column = 0; column < values.cols; ++column) {
            ++counts[static_cast<std::size_t>(binOf(line[column]))];
        }
    }
    int bin = 0;
    std::size_t below = 0;
    while (below + counts[static_cast<std::size_t>(bin)] <= rank) {
        below += counts[static_cast<std::size_t>(bin++)];
    }
    std::vector<float> inBin;
    inBin.reserve(counts[static_cast<std::size_t>(bin)]);
    for (int row = 0; row < values.rows; ++row) {
        const float* line = values.ptr<float>(row);
        for (int column = 0; column < values.cols; ++column) {
            if (binOf(line[column]) == bin) {
                inBin.push_back(line[column]);
            }
        }
    }
    const auto cut = inBin.begin() + static_cast<std::ptrdiff_t>(rank - below);
    std::nth_element(inBin.begin(), cut, inBin.end());
    return *cut;
}

// How far blur spreads the picture's edges, in its pixels: a step of contrast C blurred by a Gaussian of deviation s
// has a steepest slope of C / (s √(2π)), so the median of C / (slope √(2π)) over the steepest hundredth of the
// pixels estimates s.
} // namespace

double sigma(const cv::Mat& grey)
{
    constexpr int window = 15;
    constexpr double steepestShare = 0.01;
    constexpr float flatSlope = 0.01F;
    // Each grey level's value on the 0...1 scale the slopes are taken on.
    cv::Mat scale(1, 256, CV_8UC1);
    for (int level = 0; level < 256; ++level) {
        scale.at<std::uint8_t>(0, level) = static_cast<std::uint8_t>(level);
    }
    cv::Mat levelOf;
    scale.convertTo(levelOf, CV_32F, 1.0 / 255);
    cv::Mat levels;
    grey.convertTo(levels, CV_32F, 1.0 / 255);
    cv::Mat dx;
    cv::Mat dy;
    cv::Mat slope;
    cv::Sobel(levels, dx, CV_32F, 1, 0, 3, 1.0 / 8);
    cv::Sobel(levels, dy, CV_32F, 0, 1, 3, 1.0 / 8);
    cv::magnitude(dx, dy, slope);
    // The brightest and darkest grey around each pixel, on whole levels: the same pixels as on the 0...1 scale.
    cv::Mat highest;
    cv::Mat lowest;
    const auto square = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(window, window));
    cv::dilate(grey, highest, square);
    cv::erode(grey, lowest, square);
    const auto rank = static_cast<std::size_t>(static_cast<double>(slope.total() - 1) * (1 - steepestShare));
    const float steep = std::max(blurValueAtRank(slope, rank), flatSlope);
    const float* level = levelOf.ptr<float>(0);
    const double spreadPerContrast = std::sqrt(2 * CV_PI);
    std::vector<double> spreads;
    for (int row = 0; row < slope.rows; ++row) {
        const float* slopes = slope.ptr<float>(row);
        const std::uint8_t* high = highest.ptr<std::uint8_t>(row);
        const std::uint8_t* low = lowest.ptr<std::uint8_t>(row);
        for (int column = 0; column < slope.cols; ++column) {
            const float value = slopes[column];
            if (value >= steep) {
                const double contrast = level[high[column]] - level[low[column]];
                spreads.push_back(contrast / (value * spreadPerContrast));
            }
        }
    }
    if (spreads.empty()) {
        return 0;
    }
    const auto middle = spreads.begin() + static_cast<std::ptrdiff_t>(spreads.size() / 2);
    std::nth_element(spreads.begin(), middle, spreads.end());
    return *middle;
}

} // namespace tessavane::BlurSpread
