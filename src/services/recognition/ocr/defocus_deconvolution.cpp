#include "services/recognition/ocr/defocus_deconvolution.h"

#include "services/recognition/ocr/wiener_deconvolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace tessavane::DefocusDeconvolution {
namespace {

// The disc's weights, centred, summing to one.
cv::Mat defocusDisc(double radius)
{
    const int reach = static_cast<int>(std::ceil(radius)) + 1;
    cv::Mat disc = cv::Mat::zeros(2 * reach + 1, 2 * reach + 1, CV_32F);
    cv::circle(disc, cv::Point(reach, reach), static_cast<int>(std::lround(radius)), cv::Scalar(1), cv::FILLED,
               cv::LINE_AA);
    disc /= cv::sum(disc)[0];
    return disc;
}

// The mean log power of `grey`'s spectrum at each whole frequency radius below half a tile, over its tiles half
// overlapping, each windowed: apart for the frequencies nearer the horizontal axis and those nearer the vertical one.
// Empty for a picture smaller than a tile.
std::array<std::vector<double>, 2> defocusRadialLogPower(const cv::Mat& grey, int tile)
{
    cv::Mat window;
    cv::createHanningWindow(window, cv::Size(tile, tile), CV_32F);
    cv::Mat power = cv::Mat::zeros(tile, tile, CV_32F);
    int tiles = 0;
    for (int top = 0; top + tile <= grey.rows; top += tile / 2) {
        for (int left = 0; left + tile <= grey.cols; left += tile / 2) {
            const cv::Mat part = grey(cv::Rect(left, top, tile, tile));
            cv::Mat spectrum;
            cv::dft((part - cv::mean(part)[0]).mul(window), spectrum, cv::DFT_COMPLEX_OUTPUT);
            std::array<cv::Mat, 2> parts;
            cv::split(spectrum, parts.data());
            cv::Mat magnitude;
            cv::magnitude(parts[0], parts[1], magnitude);
            power += magnitude.mul(magnitude);
            ++tiles;
        }
    }
    if (tiles == 0) {
        return {};
    }
    // Keeps the logarithm finite over a flat picture.
    constexpr double faintest = 1e-12;
    std::array<std::vector<double>, 2> sums;
    std::array<std::vector<int>, 2> counts;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        sums[axis].assign(static_cast<std::size_t>(tile / 2), 0);
        counts[axis].assign(sums[axis].size(), 0);
    }
    for (int row = 0; row < tile; ++row) {
        const int fy = row < tile / 2 ? row : row - tile;
        for (int column = 0; column < tile; ++column) {
            const int fx = column < tile / 2 ? column : column - tile;
            const auto radius = static_cast<std::size_t>(std::lround(std::hypot(fx, fy)));
            const std::size_t axis = std::abs(fx) >= std::abs(fy) ? 0 : 1;
            if (radius < sums[axis].size()) {
                sums[axis][radius] += std::log(power.at<float>(row, column) / tiles + faintest);
                ++counts[axis][radius];
            }
        }
    }
    for (std::size_t axis = 0; axis < 2; ++axis) {
        for (std::size_t radius = 0; radius < sums[axis].size(); ++radius) {
            sums[axis][radius] /= std::max(1, counts[axis][radius]);
        }
    }
    return sums;
}

// The frequency, in cycles per tile, of the first dip of `levels` between `lowest` and `highest` that falls clearly
// below the rise after it; none when no dip stands out.
std::optional<double> defocusFirstDip(const std::vector<double>& levels, int lowest, int highest)
{
    // The dip must fall this far (natural log of power) below the rise after it within a few frequencies: the noise
    // of a spectrum averaged over a card's tiles stays under it.
    constexpr double dipDepth = 0.2;
    constexpr int riseReach = 4;
    const int last = std::min(highest, static_cast<int>(levels.size()) - riseReach - 1);
    for (int at = std::max(2, lowest); at <= last; ++at) {
        const double before = levels[static_cast<std::size_t>(at - 1)];
        const double level = levels[static_cast<std::size_t>(at)];
        const double after = levels[static_cast<std::size_t>(at + 1)];
        double rise = after;
        for (int next = at + 1; next <= at + riseReach; ++next) {
            rise = std::max(rise, levels[static_cast<std::size_t>(next)]);
        }
        if (level <= before && level < after && rise - level >= dipDepth) {
            // The dip between whole frequencies, from the parabola through it and its neighbours.
            return at + 0.5 * (before - after) / (before - 2 * level + after);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<double> discRadius(const cv::Mat& grey, double smallest, double largest)
{
    constexpr int tile = 256;
    constexpr double firstZeroCycles = 3.8317 / (2 * CV_PI);
    // A disc is round: its first zero lies at the same frequency across the print's lines and along them, where the
    // dips of a print's own rhythm (letters, bars, a texture) lie at one only.
    constexpr double agreement = 0.15;
    if (!(smallest > 0) || !(largest >= smallest)) {
        return std::nullopt;
    }
    const auto levels = defocusRadialLogPower(grey, tile);
    if (levels[0].empty()) {
        return std::nullopt;
    }
    const int lowest = static_cast<int>(std::floor(firstZeroCycles * tile / largest));
    const int highest = static_cast<int>(std::ceil(firstZeroCycles * tile / smallest));
    const auto across = defocusFirstDip(levels[0], lowest, highest);
    const auto along = defocusFirstDip(levels[1], lowest, highest);
    if (!across || !along || std::abs(*across - *along) > agreement * std::max(*across, *along)) {
        return std::nullopt;
    }
    return firstZeroCycles * tile / ((*across + *along) / 2);
}

cv::Mat undone(const cv::Mat& grey, double radius, double noiseToSignal)
{
    if (!(radius >= 1) || grey.empty()) {
        return grey.clone();
    }
    return WienerDeconvolution::undone(grey, defocusDisc(radius), noiseToSignal);
}

} // namespace tessavane::DefocusDeconvolution
