#include "services/recognition/image_processing/card_quad_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <vector>

namespace tessavane::CardQuadEdges {
namespace {

// The settings a plain photo's edges are found with: a light blur and thresholds low enough for a pale card on a pale
// table.
constexpr double quadEdgesPlainLow = 20;
constexpr double quadEdgesPlainHigh = 60;
// A surface whose fine texture leaves more of the photo than this on the plain edges (a patterned cloth, a grainy
// table) hides a card's outline among its own edges: it is smoothed harder and the thresholds rise to where only this
// share of its gradients reaches.
constexpr double quadEdgesBusyShare = 0.12;
constexpr double quadEdgesTexturedSigma = 2.5;
constexpr double quadEdgesTexturedEdgeShare = 0.05;
constexpr int quadEdgesGradientBins = 2048;

// The colour channels, without the alpha channel nothing reads.
std::vector<cv::Mat> quadEdgesColourChannels(const cv::Mat& colour)
{
    std::vector<cv::Mat> channels;
    cv::split(colour, channels);
    channels.resize(std::min<std::size_t>(3, channels.size()));
    return channels;
}

std::vector<cv::Mat> quadEdgesChannels(const std::vector<cv::Mat>& colourChannels, double sigma)
{
    std::vector<cv::Mat> channels;
    for (const auto& channel : colourChannels) {
        cv::Mat smooth;
        if (sigma > 0) {
            cv::GaussianBlur(channel, smooth, cv::Size(0, 0), sigma);
        } else {
            cv::GaussianBlur(channel, smooth, cv::Size(5, 5), 0);
        }
        channels.push_back(smooth);
    }
    return channels;
}

// Per pixel, the strongest gradient of any channel, as Canny measures it. The 3 × 3 derivatives of 8-bit pixels are
// whole numbers, and so are their squared lengths, exact in single precision: each pixel's strongest squared length
// is found in integers, and only it is rooted, which gives the very values rooting every channel's in floats gave. All
// are rooted in one vectorised pass, correctly rounded as one by one.
cv::Mat quadEdgesGradient(const std::vector<cv::Mat>& channels)
{
    cv::Mat squared = cv::Mat::zeros(channels.front().size(), CV_32S);
    for (const auto& channel : channels) {
        cv::Mat dx;
        cv::Mat dy;
        cv::Sobel(channel, dx, CV_16S, 1, 0, 3);
        cv::Sobel(channel, dy, CV_16S, 0, 1, 3);
        for (int row = 0; row < squared.rows; ++row) {
            const auto* across = dx.ptr<std::int16_t>(row);
            const auto* down = dy.ptr<std::int16_t>(row);
            auto* strongest = squared.ptr<std::int32_t>(row);
            for (int column = 0; column < squared.cols; ++column) {
                const std::int32_t length = across[column] * across[column] + down[column] * down[column];
                strongest[column] = std::max(strongest[column], length);
            }
        }
    }
    cv::Mat lengths;
    squared.convertTo(lengths, CV_32F);
    cv::Mat gradient;
    cv::sqrt(lengths, gradient);
    return gradient;
}

// The gradient strength only `share` of the pixels reach.
double quadEdgesGradientReachedBy(const cv::Mat& gradient, double share)
{
    std::vector<std::size_t> counts(quadEdgesGradientBins, 0);
    for (int row = 0; row < gradient.rows; ++row) {
        const auto* values = gradient.ptr<float>(row);
        for (int column = 0; column < gradient.cols; ++column) {
            ++counts[std::min(static_cast<std::size_t>(values[column]), counts.size() - 1)];
        }
    }
    const auto wanted = static_cast<std::size_t>(share * static_cast<double>(gradient.total()));
    std::size_t above = 0;
    for (std::size_t bin = counts.size(); bin-- > 0;) {
        above += counts[bin];
        if (above > wanted) {
            return static_cast<double>(bin + 1);
        }
    }
    return 0;
}

cv::Mat quadEdgesCanny(const std::vector<cv::Mat>& channels, cv::Size size, double low, double high)
{
    cv::Mat edges = cv::Mat::zeros(size, CV_8UC1);
    for (const auto& channel : channels) {
        cv::Mat channelEdges;
        cv::Canny(channel, channelEdges, low, high, 3, true);
        edges |= channelEdges;
    }
    return edges;
}

bool quadEdgesBusy(const cv::Mat& edges)
{
    return static_cast<double>(cv::countNonZero(edges)) / static_cast<double>(edges.total()) > quadEdgesBusyShare;
}

// The plain edges of every colour channel joined, or none once those of the first channels already make the photo
// busy: what they leave is only counted, and the joined edges only grow with each channel, so the rest cannot
// change that count's verdict.
std::optional<cv::Mat> quadEdgesPlainEdges(const std::vector<cv::Mat>& colourChannels, cv::Size size)
{
    cv::Mat edges = cv::Mat::zeros(size, CV_8UC1);
    for (const auto& channel : colourChannels) {
        cv::Mat smooth;
        cv::GaussianBlur(channel, smooth, cv::Size(5, 5), 0);
        cv::Mat channelEdges;
        cv::Canny(smooth, channelEdges, quadEdgesPlainLow, quadEdgesPlainHigh, 3, true);
        edges |= channelEdges;
        if (quadEdgesBusy(edges)) {
            return std::nullopt;
        }
    }
    return edges;
}

} // namespace

cv::Mat found(const cv::Mat& colour)
{
    const auto colourChannels = quadEdgesColourChannels(colour);
    if (auto plain = quadEdgesPlainEdges(colourChannels, colour.size())) {
        return std::move(*plain);
    }
    const auto smoothed = quadEdgesChannels(colourChannels, quadEdgesTexturedSigma);
    const double high = std::max(quadEdgesPlainHigh,
                                 quadEdgesGradientReachedBy(quadEdgesGradient(smoothed), quadEdgesTexturedEdgeShare));
    return quadEdgesCanny(smoothed, colour.size(), high / 2, high);
}

} // namespace tessavane::CardQuadEdges
