#include "services/recognition/image_processing/card_shadow_evening.h"

#include "services/images/codec/area_shrink.h"
#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/images/codec/grey_level_histogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace tessavane::CardShadowEvening {
namespace {

// The card is searched on a copy this wide.
constexpr int eveningProbeWidth = 120;
// The brightest level near a pixel is taken over this share of the card's width: wider than a letter or a printed
// rule, narrower than the card's panels.
constexpr double eveningEnvelopeShare = 0.06;
// Lines are tried every this many degrees and probe pixels; each is read at this many points, the step across it
// this far either side (share of the width).
constexpr double eveningAngleStep = 3;
constexpr double eveningOffsetStep = 2;
constexpr int eveningSamples = 32;
constexpr double eveningStepReach = 0.035;
// A shadow darkens by at least this much (natural log of the ratio, about a fifth) and at most this much (about
// seven tenths), by the same share to within this all along its edge.
constexpr double eveningLeastStep = 0.22;
constexpr double eveningMostStep = 1.3;
constexpr double eveningStepSpread = 0.25;
// A shadow darkens every channel by nearly the same share (natural logs this far apart at most); printed colours
// meeting change them apart.
constexpr double eveningChannelSpread = 0.4;
// The natural log of the level (plus one) a channel must reach on both sides to be compared: about 40.
constexpr double eveningLeastChannelLog = 3.7;
// The edge runs on from the card's own edge for at least this share of the card's width.
constexpr double eveningLeastRun = 0.35;
// Lines this close to a side of the card and this near its direction are the card's own printed frame.
constexpr double eveningFrameReach = 0.12;
constexpr double eveningFrameDegrees = 12;
// The evened copy keeps levels off zero where the light is lowest.
constexpr double eveningDarkestLight = 16;

// The brightest level near each pixel, text and thin lines closed over, smoothed.
cv::Mat eveningEnvelope(const cv::Mat& channel, int reach)
{
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(reach | 1, reach | 1));
    cv::Mat envelope;
    cv::morphologyEx(channel, envelope, cv::MORPH_CLOSE, kernel);
    cv::GaussianBlur(envelope, envelope, cv::Size(0, 0), std::max(1.0, reach / 4.0));
    return envelope;
}

// Every channel level divided by every light level, as the evening computes it: a pixel then costs a lookup.
using EveningLevels = std::array<std::array<std::uint8_t, 256>, 256>;

const EveningLevels& eveningLevels()
{
    static const EveningLevels levels = [] {
        EveningLevels table{};
        for (int light = 0; light < 256; ++light) {
            const double scale = 255.0 / std::max<double>(light, eveningDarkestLight);
            for (int value = 0; value < 256; ++value) {
                table[static_cast<std::size_t>(light)][static_cast<std::size_t>(value)] =
                    cv::saturate_cast<std::uint8_t>(value * scale);
            }
        }
        return table;
    }();
    return levels;
}

double eveningLogAt(const cv::Mat& logLight, double x, double y)
{
    const int column = std::clamp(static_cast<int>(std::lround(x)), 0, logLight.cols - 1);
    const int row = std::clamp(static_cast<int>(std::lround(y)), 0, logLight.rows - 1);
    return logLight.at<float>(row, column);
}

// The step in light between two points, the same share in every channel as a shadow darkens (0 when the channels
// change apart, as where a printed colour meets another).
double eveningColourlessStep(const std::array<cv::Mat, 3>& logLight, const cv::Point2d& lit, const cv::Point2d& dark)
{
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    double sum = 0;
    int measured = 0;
    for (const auto& channel : logLight) {
        const double bright = eveningLogAt(channel, lit.x, lit.y);
        const double dim = eveningLogAt(channel, dark.x, dark.y);
        // A channel near black on either side says nothing of a share.
        if (std::min(bright, dim) < eveningLeastChannelLog) {
            continue;
        }
        least = std::min(least, bright - dim);
        most = std::max(most, bright - dim);
        sum += bright - dim;
        ++measured;
    }
    return measured >= 2 && most - least <= eveningChannelSpread ? sum / measured : 0;
}

// The line through `centre` along `direction`, clipped to the card's rectangle: its two ends, if it crosses.
bool eveningClipped(cv::Point2d centre, cv::Point2d direction, cv::Size size, cv::Point2d& from, cv::Point2d& to)
{
    double low = -1e9;
    double high = 1e9;
    const double starts[2] = {centre.x, centre.y};
    const double steps[2] = {direction.x, direction.y};
    const double limits[2] = {static_cast<double>(size.width - 1), static_cast<double>(size.height - 1)};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(steps[axis]) < 1e-9) {
            if (starts[axis] < 0 || starts[axis] > limits[axis]) {
                return false;
            }
            continue;
        }
        double a = (0 - starts[axis]) / steps[axis];
        double b = (limits[axis] - starts[axis]) / steps[axis];
        if (a > b) {
            std::swap(a, b);
        }
        low = std::max(low, a);
        high = std::min(high, b);
    }
    if (high - low < 1) {
        return false;
    }
    from = centre + direction * low;
    to = centre + direction * high;
    return true;
}

// The longest stretch, from either end of the line, along which the step across it keeps one sign and one size, as a
// share of the line; `stepAt` gives the step at a sample (0 the line's first, `samples` - 1 its last), read only as far
// as the stretch goes.
template <typename StepAt> double eveningShadowRun(int samples, StepAt stepAt)
{
    double best = 0;
    for (const bool fromStart : {true, false}) {
        const auto at = [&](int index) { return stepAt(fromStart ? index : samples - 1 - index); };
        const double first = at(0);
        if (std::abs(first) < eveningLeastStep || std::abs(first) > eveningMostStep) {
            continue;
        }
        int length = 0;
        double sum = 0;
        for (int index = 0; index < samples; ++index) {
            const double step = index == 0 ? first : at(index);
            const double mean = length == 0 ? step : sum / length;
            if (step * first <= 0 || std::abs(step) < eveningLeastStep || std::abs(step - mean) > eveningStepSpread) {
                break;
            }
            sum += step;
            ++length;
        }
        best = std::max(best, static_cast<double>(length) / samples);
    }
    return best;
}

bool eveningAlongFrame(double degrees, double offsetShare)
{
    const double turned = std::fmod(degrees, 90.0);
    const bool alongSide = turned <= eveningFrameDegrees || turned >= 90 - eveningFrameDegrees;
    return alongSide && (offsetShare <= eveningFrameReach || offsetShare >= 1 - eveningFrameReach);
}

// Print is looked for in square tiles this wide (share of the card's width) on a copy this wide, where body text
// keeps its strokes apart from the ground, in the card's lower band and, as a card straightened may still be upside
// down, its upper band, inside its border.
constexpr int eveningPrintProbeWidth = 280;
constexpr double eveningPrintTileShare = 0.1;
constexpr double eveningPrintBandTop = 0.45;
constexpr double eveningPrintBandBottom = 0.95;
constexpr double eveningPrintSide = 0.06;
// A tile holds print where its lightest and darkest twentieths lie this many levels apart, its middle level within
// the third of that span nearest the ground, and at most this share of it on the print's side of halfway: strokes,
// not a patch of another shade.
constexpr int eveningPrintLeastContrast = 40;
constexpr double eveningPrintMostStrokes = 0.3;

struct EveningTileLevels {
    int dark = 0;
    int middle = 0;
    int light = 0;
    // The share of the tile lighter than halfway from its dark level to its light.
    double lightShare = 0;
};

EveningTileLevels eveningTileLevels(const cv::Mat& tile)
{
    const GreyLevelHistogram histogram(tile);
    EveningTileLevels levels{
        .dark = histogram.levelAt(0.05), .middle = histogram.levelAt(0.5), .light = histogram.levelAt(0.95)};
    levels.lightShare = histogram.shareAbove((levels.dark + levels.light) / 2);
    return levels;
}

// How many tiles of a band hold light print and how many dark.
struct EveningBandPrint {
    int light = 0;
    int dark = 0;

    int lean() const { return std::abs(light - dark); }
};

EveningBandPrint eveningBandPrint(const cv::Mat& grey, double topShare, double bottomShare)
{
    const int tile = std::max(4, static_cast<int>(std::lround(eveningPrintTileShare * grey.cols)));
    const int left = static_cast<int>(std::lround(eveningPrintSide * grey.cols));
    const int right = grey.cols - left;
    const int top = static_cast<int>(std::lround(topShare * grey.rows));
    const int bottom = static_cast<int>(std::lround(bottomShare * grey.rows));
    EveningBandPrint print;
    for (int y = top; y + tile <= bottom; y += tile) {
        for (int x = left; x + tile <= right; x += tile) {
            const auto levels = eveningTileLevels(grey(cv::Rect(x, y, tile, tile)));
            const int spread = levels.light - levels.dark;
            if (spread < eveningPrintLeastContrast) {
                continue;
            }
            if (3 * (levels.middle - levels.dark) < spread && levels.lightShare <= eveningPrintMostStrokes) {
                ++print.light;
            } else if (3 * (levels.light - levels.middle) < spread &&
                       levels.lightShare >= 1 - eveningPrintMostStrokes) {
                ++print.dark;
            }
        }
    }
    return print;
}

// A copy of the card `width` pixels wide, its shape kept; empty for a card too small to look at.
cv::Mat eveningProbe(const ImageBitmap& card, int width)
{
    cv::Mat small;
    if (card.width() < 16 || card.height() < 16) {
        return small;
    }
    const cv::Size size(
        width, std::max(1, static_cast<int>(std::lround(width * static_cast<double>(card.height()) / card.width()))));
    AreaShrink::resize(bitmapPixelMatrix(card), small, size);
    return small;
}

} // namespace

bool printsLightOverItsGround(const ImageBitmap& card)
{
    const auto small = eveningProbe(card, eveningPrintProbeWidth);
    if (small.empty()) {
        return false;
    }
    cv::Mat grey;
    cv::cvtColor(small, grey, cv::COLOR_RGBA2GRAY);
    // The body's print is all of one kind, the artwork's of either: the band leaning the more one way is the body.
    const auto lower = eveningBandPrint(grey, eveningPrintBandTop, eveningPrintBandBottom);
    const auto upper = eveningBandPrint(grey, 1 - eveningPrintBandBottom, 1 - eveningPrintBandTop);
    const auto& body = lower.lean() >= upper.lean() ? lower : upper;
    return body.light > body.dark;
}

bool showsHardShadow(const ImageBitmap& card)
{
    const auto small = eveningProbe(card, eveningProbeWidth);
    if (small.empty()) {
        return false;
    }
    const cv::Size probeSize = small.size();
    std::vector<cv::Mat> channels;
    cv::split(small, channels);
    const int reach = std::max(3, static_cast<int>(std::lround(eveningEnvelopeShare * eveningProbeWidth)));
    std::array<cv::Mat, 3> logLight;
    for (int channel = 0; channel < 3; ++channel) {
        eveningEnvelope(channels[static_cast<std::size_t>(channel)], reach)
            .convertTo(logLight[static_cast<std::size_t>(channel)], CV_32F);
        cv::log(logLight[static_cast<std::size_t>(channel)] + 1, logLight[static_cast<std::size_t>(channel)]);
    }

    const double across = eveningStepReach * eveningProbeWidth;
    const cv::Point2d middle(probeSize.width / 2.0, probeSize.height / 2.0);
    const double farthest = std::hypot(probeSize.width, probeSize.height) / 2;
    for (double degrees = 0; degrees < 180; degrees += eveningAngleStep) {
        const double angle = degrees * std::numbers::pi / 180;
        const cv::Point2d direction(std::cos(angle), std::sin(angle));
        const cv::Point2d normal(-direction.y, direction.x);
        for (double offset = -farthest; offset <= farthest; offset += eveningOffsetStep) {
            const cv::Point2d centre = middle + normal * offset;
            // Where the line lies across the card, as a share of its width or height: frame lines lie at the sides.
            const double offsetShare = std::abs(direction.x) > std::abs(direction.y) ? centre.y / probeSize.height
                                                                                     : centre.x / probeSize.width;
            if (eveningAlongFrame(degrees, offsetShare)) {
                continue;
            }
            cv::Point2d from;
            cv::Point2d to;
            if (!eveningClipped(centre, direction, probeSize, from, to) ||
                cv::norm(to - from) < eveningLeastRun * std::min(probeSize.width, probeSize.height)) {
                continue;
            }
            const auto stepAt = [&](int sample) {
                const cv::Point2d point = from + (to - from) * ((sample + 0.5) / eveningSamples);
                return eveningColourlessStep(logLight, point + normal * across, point - normal * across);
            };
            if (eveningShadowRun(eveningSamples, stepAt) * cv::norm(to - from) >= eveningLeastRun * probeSize.width) {
                return true;
            }
        }
    }
    return false;
}

SharedImageBitmap evenedWhenShadowed(const ImageBitmap& card)
{
    // Light print over a darker ground is the brightest level near it: evened, the ground would rise to the print's
    // own level and wash it out.
    if (!showsHardShadow(card) || printsLightOverItsGround(card)) {
        return nullptr;
    }
    // The light is measured on a quarter-size copy, where closing over letters is cheap, and laid back at full size.
    const cv::Mat colour = bitmapPixelMatrix(card);
    const cv::Size reduced(std::max(1, card.width() / 4), std::max(1, card.height() / 4));
    cv::Mat small;
    AreaShrink::resize(colour, small, reduced);
    std::vector<cv::Mat> channels;
    cv::split(small, channels);
    const int reach = std::max(3, static_cast<int>(std::lround(eveningEnvelopeShare * reduced.width)));
    std::array<cv::Mat, 3> light;
    for (int channel = 0; channel < 3; ++channel) {
        cv::resize(eveningEnvelope(channels[static_cast<std::size_t>(channel)], reach),
                   light[static_cast<std::size_t>(channel)], colour.size(), 0, 0, cv::INTER_LINEAR);
    }
    const auto& evenedLevel = eveningLevels();
    std::vector<std::uint8_t> pixels(card.pixels().size());
    cv::Mat evened(card.height(), card.width(), CV_8UC4, pixels.data());
    for (int row = 0; row < evened.rows; ++row) {
        const auto* from = colour.ptr<cv::Vec4b>(row);
        auto* pixel = evened.ptr<cv::Vec4b>(row);
        const std::uint8_t* level[3] = {light[0].ptr<std::uint8_t>(row), light[1].ptr<std::uint8_t>(row),
                                        light[2].ptr<std::uint8_t>(row)};
        for (int column = 0; column < evened.cols; ++column) {
            for (int channel = 0; channel < 3; ++channel) {
                pixel[column][channel] = evenedLevel[level[channel][column]][from[column][channel]];
            }
            pixel[column][3] = from[column][3];
        }
    }
    return std::make_shared<const ImageBitmap>(card.width(), card.height(), card.alpha(), std::move(pixels));
}

} // namespace tessavane::CardShadowEvening
