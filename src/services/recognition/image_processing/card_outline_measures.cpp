#include "services/recognition/image_processing/card_outline_measures.h"

#include "services/recognition/image_processing/card_edge_bands.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace tessavane::CardOutlineMeasures {
namespace {

// An outline this far from 63:88 scores no aspect at all.
constexpr double measuresAspectReach = 0.15;
// Each hypothesis is judged on a small upright copy of its inside.
constexpr int measuresProbeWidth = 90;
constexpr int measuresProbeHeight = 126;
// The border band and the ring outside it, as shares of the outline's width.
constexpr double measuresBandFrom = 0.012;
constexpr double measuresBandTo = 0.03;
constexpr double measuresOutsideFrom = 0.015;
constexpr double measuresOutsideTo = 0.05;
constexpr double measuresColourReach = 40;
// Mean fine-detail level (grey levels) at which the inside counts as fully detailed.
constexpr double measuresFullDetail = 14;

// Printed lines are read on a larger copy than the rest: a name or an attack is a few pixels high on the probe.
constexpr int measuresTextProbeWidth = 144;
constexpr int measuresTextProbeHeight = 202;
// Detail smeared this far (share of the probe's width) along a line of print joins its letters into a band.
constexpr double measuresTextSmear = 0.25;
// How far from even (0.5) the lines' alignment counts in full: an outline whose printing runs down it is a card's part
// or a box of text, not a card as it stands.
constexpr double measuresTextLinesReach = 0.25;
constexpr double measuresUprightTextLinesReach = 0.15;

cv::Vec3d measuresMeanColour(const cv::Mat& pixels)
{
    const auto mean = cv::mean(pixels);
    return {mean[0], mean[1], mean[2]};
}

// How far each grey level stands from its neighbourhood's: what text and artwork leave, and flat areas do not.
cv::Mat measuresFineDetail(const cv::Mat& grey)
{
    cv::Mat smooth;
    cv::GaussianBlur(grey, smooth, cv::Size(5, 5), 0);
    cv::Mat fine;
    cv::absdiff(grey, smooth, fine);
    return fine;
}

} // namespace

double distance(const FramePoint& a, const FramePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The outline's inside (scaled about its centre by `grow`: above 1 reaches outside it) mapped onto a portrait probe
// of R, G, B pixels.
cv::Mat probe(const cv::Mat& rgba, const std::array<FramePoint, 4>& corners, double grow)
{
    FramePoint centre;
    for (const auto& corner : corners) {
        centre.x += corner.x / 4;
        centre.y += corner.y / 4;
    }
    std::array<cv::Point2f, 4> source;
    for (int corner = 0; corner < 4; ++corner) {
        source[corner] = cv::Point2f(static_cast<float>(centre.x + (corners[corner].x - centre.x) * grow),
                                     static_cast<float>(centre.y + (corners[corner].y - centre.y) * grow));
    }
    const std::array<cv::Point2f, 4> target{cv::Point2f(0, 0), cv::Point2f(measuresProbeWidth, 0),
                                            cv::Point2f(measuresProbeWidth, measuresProbeHeight),
                                            cv::Point2f(0, measuresProbeHeight)};
    cv::Mat warped;
    cv::warpPerspective(rgba, warped, cv::getPerspectiveTransform(source.data(), target.data()),
                        cv::Size(measuresProbeWidth, measuresProbeHeight), cv::INTER_AREA, cv::BORDER_REPLICATE);
    cv::Mat probe;
    cv::cvtColor(warped, probe, cv::COLOR_RGBA2RGB);
    return probe;
}

// A card's border is one colour along each side, and it stands out from the surface right outside it.
double border(const cv::Mat& inside, const cv::Mat& grown, double grow)
{
    const auto bands = CardEdgeBands::sideStrips(inside.size(), measuresBandFrom, measuresBandTo);
    // In the grown probe the outline sits (grow − 1) / (2 grow) in from the edge.
    const double edge = (grow - 1) / (2 * grow);
    const auto outside =
        CardEdgeBands::sideStrips(grown.size(), std::max(0.0, edge - measuresOutsideTo), edge - measuresOutsideFrom);
    double uniform = 0;
    double apart = 0;
    for (int side = 0; side < 4; ++side) {
        const cv::Mat band = inside(bands[side]);
        const auto colour = measuresMeanColour(band);
        uniform += CardEdgeBands::shareNear(band, colour, measuresColourReach) / 4;
        apart += (1 - CardEdgeBands::shareNear(grown(outside[side]), colour, measuresColourReach)) / 4;
    }
    return uniform * apart;
}

// Text and artwork leave fine detail; a filled rectangle of clutter is flat inside.
double detail(const cv::Mat& inside)
{
    cv::Mat grey;
    cv::cvtColor(inside, grey, cv::COLOR_RGB2GRAY);
    const auto fine = measuresFineDetail(grey);
    const cv::Rect inner(static_cast<int>(0.08 * measuresProbeWidth), static_cast<int>(0.06 * measuresProbeHeight),
                         static_cast<int>(0.84 * measuresProbeWidth), static_cast<int>(0.88 * measuresProbeHeight));
    return std::min(cv::mean(fine(inner))[0] / measuresFullDetail, 1.0);
}

// How much the fine detail inside lines up across rather than down: smeared along the printed lines the detail keeps
// the bands of the lines and the gaps between them, smeared across them it evens out.
double textLines(const cv::Mat& rgba, const std::array<FramePoint, 4>& corners)
{
    std::array<cv::Point2f, 4> source;
    for (int corner = 0; corner < 4; ++corner) {
        source[corner] = cv::Point2f(static_cast<float>(corners[corner].x), static_cast<float>(corners[corner].y));
    }
    const std::array<cv::Point2f, 4> target{cv::Point2f(0, 0), cv::Point2f(measuresTextProbeWidth, 0),
                                            cv::Point2f(measuresTextProbeWidth, measuresTextProbeHeight),
                                            cv::Point2f(0, measuresTextProbeHeight)};
    cv::Mat warped;
    cv::warpPerspective(rgba, warped, cv::getPerspectiveTransform(source.data(), target.data()),
                        cv::Size(measuresTextProbeWidth, measuresTextProbeHeight), cv::INTER_AREA,
                        cv::BORDER_REPLICATE);
    cv::Mat grey;
    cv::cvtColor(warped, grey, cv::COLOR_RGBA2GRAY);
    cv::Mat fine;
    measuresFineDetail(grey).convertTo(fine, CV_32F);
    const int smear = static_cast<int>(measuresTextSmear * measuresTextProbeWidth);
    cv::Mat along;
    cv::Mat down;
    cv::blur(fine, along, cv::Size(smear, 1));
    cv::blur(fine, down, cv::Size(1, smear));
    const cv::Rect inner(smear / 2, smear / 2, measuresTextProbeWidth - smear, measuresTextProbeHeight - smear);
    cv::Scalar mean;
    cv::Scalar alongSpread;
    cv::Scalar downSpread;
    cv::meanStdDev(along(inner), mean, alongSpread);
    cv::meanStdDev(down(inner), mean, downSpread);
    const double total = alongSpread[0] * alongSpread[0] + downSpread[0] * downSpread[0];
    return total <= 1e-9 ? 0.5 : alongSpread[0] * alongSpread[0] / total;
}

// -1...0: lines running down the outline in full, to none or lines running across it. Only the wrong way counts: a
// card printed with few lines (a full art, an energy) is no less a card. An upright outline is most often the card
// as it lies, its artwork's shapes running any way: only lines clearly running down it count against it.
double textLinesShare(double textLines, bool sideways)
{
    const double from = sideways ? 0.5 : uprightTextLinesFrom;
    const double reach = sideways ? measuresTextLinesReach : measuresUprightTextLinesReach;
    return std::clamp((textLines - from) / reach, -1.0, 0.0);
}

double aspect(const ScoredCardQuad& quad)
{
    // Opposite sides averaged, so a tilted card measures as its own shape.
    const auto& p = quad.points;
    const double across = (distance(p[0], p[1]) + distance(p[3], p[2])) / 2;
    const double down = (distance(p[0], p[3]) + distance(p[1], p[2])) / 2;
    const double ratio = std::min(across, down) / std::max({across, down, 1.0});
    return std::max(0.0, 1 - std::abs(ratio - cardAspect) / measuresAspectReach);
}

// A landscape outline is a card lying sideways; it is taken as turned a quarter clockwise (its top to the right), and
// text recognition turns it over when that reading finds nothing.
std::array<FramePoint, 4> upright(const std::array<FramePoint, 4>& corners)
{
    const double across = distance(corners[0], corners[1]) + distance(corners[3], corners[2]);
    const double down = distance(corners[0], corners[3]) + distance(corners[1], corners[2]);
    if (across <= down) {
        return corners;
    }
    return {corners[1], corners[2], corners[3], corners[0]};
}

bool landscape(const ScoredCardQuad& quad)
{
    const auto box = quad.bounds();
    return box.width > box.height;
}

} // namespace tessavane::CardOutlineMeasures
