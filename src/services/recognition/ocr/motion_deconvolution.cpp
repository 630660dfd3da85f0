#include "services/recognition/ocr/motion_deconvolution.h"

#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/recognition/ocr/wiener_deconvolution.h"

#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace tessavane::MotionDeconvolution {
namespace {

// How much stronger the edges across the streak's direction must be than those along it: a card's print alone stays
// well under it, a streak of a few letters' strokes lies over it.
constexpr double streakAnisotropy = 1.6;
// How far (as a share of the slope's own power) the slope along a streak must fall off a streak's length away, and how
// deep, as a share of that echo, the echo across it may be.
struct StreakEchoLimits {
    double depth = 0;
    double acrossShare = 0;
};
constexpr StreakEchoLimits streakEchoLimits{.depth = 0.12, .acrossShare = 0.6};
// The limits a card at half its size is looked at with first: looser, as a streak half as long echoes less cleanly,
// so that only what could not pass at full size is ruled out there, at a quarter of the cost.
constexpr StreakEchoLimits halfSizeStreakEchoLimits{.depth = 0.08, .acrossShare = 0.8};
// How far, in degrees, the streak may run from the direction the edges are weakest along.
constexpr int streakDirectionReach = 15;

// The direction a picture's edges are weakest along, and how much stronger they are across it.
struct EdgeDirection {
    double angle = 0;
    double anisotropy = 1;
};

// Where a slope falls off again along a direction: the lag, in pixels, and how far, as a share of its own power.
struct SlopeEcho {
    double lag = 0;
    double level = 0;
};

// The direction the edges are weakest along, from the picture's structure tensor; none for a flat picture.
std::optional<EdgeDirection> weakestEdgeDirection(const cv::Mat& gx, const cv::Mat& gy)
{
    const double xx = cv::sum(gx.mul(gx))[0];
    const double xy = cv::sum(gx.mul(gy))[0];
    const double yy = cv::sum(gy.mul(gy))[0];
    const double half = (xx + yy) / 2;
    const double spread = std::sqrt(std::max(0.0, half * half - (xx * yy - xy * xy)));
    const double weakest = half - spread;
    if (!(weakest > 0)) {
        return std::nullopt;
    }
    // The strongest edges lie across 0.5 atan2(2xy, xx - yy); the streak runs a quarter turn from there.
    double angle = 0.5 * std::atan2(2 * xy, xx - yy) + CV_PI / 2;
    angle = angle >= CV_PI ? angle - CV_PI : angle;
    return EdgeDirection{.angle = angle, .anisotropy = (half + spread) / weakest};
}

// The picture's slopes across and down, and the direction its edges are weakest along, where they are weaker that
// way than print alone leaves them.
struct StreakedEdges {
    cv::Mat across;
    cv::Mat down;
    EdgeDirection direction;
};

std::optional<StreakedEdges> streakedEdges(const cv::Mat& grey)
{
    StreakedEdges edges;
    cv::Sobel(grey, edges.across, CV_32F, 1, 0);
    cv::Sobel(grey, edges.down, CV_32F, 0, 1);
    const auto direction = weakestEdgeDirection(edges.across, edges.down);
    if (!direction || direction->anisotropy < streakAnisotropy) {
        return std::nullopt;
    }
    edges.direction = *direction;
    return edges;
}

// `correlation` at the lag (`x`, `y`), between its whole lags.
double correlationAt(const cv::Mat& correlation, double x, double y)
{
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    const double across = x - left;
    const double down = y - top;
    const auto at = [&](int column, int row) {
        return static_cast<double>(
            correlation.at<float>((row % correlation.rows + correlation.rows) % correlation.rows,
                                  (column % correlation.cols + correlation.cols) % correlation.cols));
    };
    return (1 - down) * ((1 - across) * at(left, top) + across * at(left + 1, top)) +
           down * ((1 - across) * at(left, top + 1) + across * at(left + 1, top + 1));
}

// The autocorrelations of the picture's slopes across and down, and their cross-correlation, lags up to `reach` each
// way unwrapped: together they give the autocorrelation of the slope along any direction.
struct SlopeCorrelations {
    cv::Mat across;
    cv::Mat down;
    cv::Mat both;

    // The autocorrelation of the slope along `angle` at the lag (`x`, `y`), as a share of its own at no lag.
    double along(double angle, double x, double y) const
    {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double atNoLag =
            c * c * across.at<float>(0, 0) + 2 * c * s * both.at<float>(0, 0) + s * s * down.at<float>(0, 0);
        if (!(atNoLag > 0)) {
            return 0;
        }
        // The slope along a direction correlates with itself the same both ways: only the cross term's even part
        // counts.
        const double crossed = (correlationAt(both, x, y) + correlationAt(both, -x, -y)) / 2;
        return (c * c * correlationAt(across, x, y) + 2 * c * s * crossed + s * s * correlationAt(down, x, y)) /
               atNoLag;
    }
};

SlopeCorrelations slopeCorrelations(const cv::Mat& gx, const cv::Mat& gy, int reach)
{
    const int width = cv::getOptimalDFTSize(gx.cols + reach);
    const int height = cv::getOptimalDFTSize(gx.rows + reach);
    const auto spectrumOf = [&](const cv::Mat& slope) {
        cv::Mat padded;
        cv::copyMakeBorder(slope - cv::mean(slope)[0], padded, 0, height - slope.rows, 0, width - slope.cols,
                           cv::BORDER_CONSTANT, 0);
        // Packed: a real picture's spectrum is symmetric, half of it is all there is to work out.
        cv::Mat spectrum;
        cv::dft(padded, spectrum);
        return spectrum;
    };
    const auto correlated = [](const cv::Mat& first, const cv::Mat& second) {
        cv::Mat product;
        cv::mulSpectrums(first, second, product, 0, true);
        cv::Mat correlation;
        cv::idft(product, correlation, cv::DFT_REAL_OUTPUT | cv::DFT_SCALE);
        return correlation;
    };
    const auto x = spectrumOf(gx);
    const auto y = spectrumOf(gy);
    return {.across = correlated(x, x), .down = correlated(y, y), .both = correlated(x, y)};
}

// The lag along `angle`, between `shortest` and `longest`, where the slope along it correlates lowest with itself;
// none when the lowest lies at either end.
std::optional<SlopeEcho> deepestEcho(const SlopeCorrelations& correlations, double angle, int shortest, int longest)
{
    std::vector<double> levels;
    for (int lag = shortest - 1; lag <= longest + 1; ++lag) {
        levels.push_back(correlations.along(angle, lag * std::cos(angle), lag * std::sin(angle)));
    }
    std::size_t deepest = 1;
    for (std::size_t at = 1; at + 1 < levels.size(); ++at) {
        deepest = levels[at] < levels[deepest] ? at : deepest;
    }
    const double before = levels[deepest - 1];
    const double level = levels[deepest];
    const double after = levels[deepest + 1];
    if (!(level < before && level < after)) {
        return std::nullopt;
    }
    // Between whole lags, from the parabola through the lowest and its neighbours.
    const double offset = 0.5 * (before - after) / (before - 2 * level + after);
    return SlopeEcho{.lag = shortest - 1 + static_cast<double>(deepest) + offset, .level = level};
}

// A streak and how deep the slope along it echoes.
struct StreakEcho {
    MotionStreak streak;
    double level = 0;
};

// Where the slope along `around` echoes deepest, between `shortest` and `longest` pixels away and within
// `streakDirectionReach` degrees of that direction: a streak echoes at its own length and direction, wherever its
// slope is looked along near it. The structure tensor's direction leans towards the print's own rows and columns, and
// along those the letters echo too, often deeper than a streak: only the directions near it are looked at. None when
// the deepest lies on the edge of what is looked at.
std::optional<StreakEcho> deepestStreakNear(const SlopeCorrelations& correlations, double around, int shortest,
                                            int longest)
{
    const double reach = streakDirectionReach * CV_PI / 180;
    const auto looked = [&](int x, int y) {
        const double distance = std::hypot(x, y);
        const double apart = std::fmod(std::abs(std::atan2(y, x) - around), CV_PI);
        return distance >= shortest && distance <= longest && std::min(apart, CV_PI - apart) <= reach;
    };
    std::optional<StreakEcho> deepest;
    cv::Point at;
    // A lag and its opposite correlate alike: the lower half plane is all there is to look at.
    for (int y = 0; y <= longest; ++y) {
        for (int x = -longest; x <= longest; ++x) {
            if ((y == 0 && x < 0) || !looked(x, y)) {
                continue;
            }
            const double level = correlations.along(around, x, y);
            if (!deepest || level < deepest->level) {
                deepest = StreakEcho{.streak = {}, .level = level};
                at = {x, y};
            }
        }
    }
    if (!deepest) {
        return std::nullopt;
    }
    // Between whole lags, from the parabolas through the lowest and its neighbours each way.
    const auto between = [&](int dx, int dy) -> std::optional<double> {
        const double before = correlations.along(around, at.x - dx, at.y - dy);
        const double after = correlations.along(around, at.x + dx, at.y + dy);
        if (!(deepest->level < before && deepest->level < after)) {
            return std::nullopt;
        }
        return 0.5 * (before - after) / (before - 2 * deepest->level + after);
    };
    const auto across = between(1, 0);
    const auto down = between(0, 1);
    if (!across || !down) {
        return std::nullopt;
    }
    const double x = at.x + *across;
    const double y = at.y + *down;
    deepest->streak = {.length = std::hypot(x, y), .angle = std::fmod(std::atan2(y, x) + CV_PI, CV_PI)};
    return deepest;
}

// The streak's weights, centred, summing to one.
cv::Mat streakKernel(const MotionStreak& streak)
{
    const int reach = static_cast<int>(std::ceil(streak.length / 2)) + 1;
    cv::Mat kernel = cv::Mat::zeros(2 * reach + 1, 2 * reach + 1, CV_32F);
    // The line's ends to a sixteenth of a pixel.
    constexpr int fraction = 4;
    constexpr double scale = 1 << fraction;
    const double dx = std::cos(streak.angle) * streak.length / 2;
    const double dy = std::sin(streak.angle) * streak.length / 2;
    cv::line(kernel,
             cv::Point(static_cast<int>(std::lround((reach - dx) * scale)),
                       static_cast<int>(std::lround((reach - dy) * scale))),
             cv::Point(static_cast<int>(std::lround((reach + dx) * scale)),
                       static_cast<int>(std::lround((reach + dy) * scale))),
             cv::Scalar(1), 1, cv::LINE_AA, fraction);
    kernel /= cv::sum(kernel)[0];
    return kernel;
}

// The streak `grey` shows, between `shortest` and `longest` pixels, its echo within `limits`.
std::optional<MotionStreak> streakWithin(const cv::Mat& grey, double shortest, double longest,
                                         const StreakEchoLimits& limits)
{
    if (grey.empty() || !(shortest >= 2) || !(longest > shortest)) {
        return std::nullopt;
    }
    const auto edges = streakedEdges(grey);
    if (!edges) {
        return std::nullopt;
    }
    const int reach = static_cast<int>(std::ceil(longest)) + 2;
    const auto correlations = slopeCorrelations(edges->across, edges->down, reach);
    const int first = static_cast<int>(std::ceil(shortest));
    const int last = static_cast<int>(std::floor(longest));
    const auto best = deepestStreakNear(correlations, edges->direction.angle, first, last);
    if (!best || best->level > -limits.depth) {
        return std::nullopt;
    }
    // Print blurred alike every way echoes across the streak as deeply as along it.
    const auto across = deepestEcho(correlations, best->streak.angle + CV_PI / 2, first, last);
    if (across && across->level < limits.acrossShare * best->level) {
        return std::nullopt;
    }
    return best->streak;
}

} // namespace

std::optional<MotionStreak> streak(const cv::Mat& grey, double shortest, double longest)
{
    return streakWithin(grey, shortest, longest, streakEchoLimits);
}

cv::Mat undone(const cv::Mat& grey, const MotionStreak& streak, double noiseToSignal)
{
    if (!(streak.length >= 2)) {
        return grey.clone();
    }
    return WienerDeconvolution::undone(grey, streakKernel(streak), noiseToSignal);
}

namespace {

// The streak over the card's RGBA `pixels`, measured inside its border, whose straight edges would only add edges of
// their own. It is looked for on the card at half its size first: a card without a streak, most photos, costs a
// quarter as much to rule out so.
std::optional<MotionStreak> cardStreak(const cv::Mat& pixels, double shortest, double longest)
{
    constexpr double border = 0.05;
    const cv::Rect inside(static_cast<int>(border * pixels.cols), static_cast<int>(border * pixels.rows),
                          static_cast<int>((1 - 2 * border) * pixels.cols),
                          static_cast<int>((1 - 2 * border) * pixels.rows));
    cv::Mat grey;
    cv::cvtColor(pixels(inside), grey, cv::COLOR_RGBA2GRAY);
    cv::Mat levels;
    grey.convertTo(levels, CV_32F, 1.0 / 255);
    cv::Mat half;
    cv::resize(levels, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    if (!streakWithin(half, shortest / 2, longest / 2, halfSizeStreakEchoLimits)) {
        return std::nullopt;
    }
    return streak(levels, shortest, longest);
}

// The card with `found` undone in its brightness, which the recogniser reads letters from; its colours keep their
// blur, and the undoing costs a third of what it would in each colour.
SharedImageBitmap undoneInBrightness(const ImageBitmap& card, const cv::Mat& pixels, const MotionStreak& found)
{
    // The noise a photo's sensor and JPEG leave, against the print's power: less draws the noise as strokes, more
    // leaves the letters smeared.
    constexpr double noiseToSignal = 0.01;
    cv::Mat rgb;
    cv::cvtColor(pixels, rgb, cv::COLOR_RGBA2RGB);
    cv::Mat levels;
    rgb.convertTo(levels, CV_32F, 1.0 / 255);
    cv::cvtColor(levels, levels, cv::COLOR_RGB2YCrCb);
    std::array<cv::Mat, 3> channels;
    cv::split(levels, channels.data());
    channels[0] = undone(channels[0], found, noiseToSignal);
    cv::merge(channels.data(), channels.size(), levels);
    cv::cvtColor(levels, levels, cv::COLOR_YCrCb2RGB);
    cv::Mat bytes;
    levels.convertTo(bytes, CV_8U, 255);
    cv::Mat rgba;
    cv::cvtColor(bytes, rgba, cv::COLOR_RGB2RGBA);
    return std::make_shared<const ImageBitmap>(card.width(), card.height(), card.alpha(),
                                               std::vector<std::uint8_t>(rgba.datastart, rgba.dataend));
}

} // namespace

SharedImageBitmap steadied(const ImageBitmap& card, double shortest, double longest)
{
    if (card.width() < 16 || card.height() < 16) {
        return nullptr;
    }
    try {
        const cv::Mat pixels = bitmapPixelMatrix(card);
        const auto found = cardStreak(pixels, shortest, longest);
        return found ? undoneInBrightness(card, pixels, *found) : nullptr;
    } catch (const cv::Exception&) {
        return nullptr;
    }
}

} // namespace tessavane::MotionDeconvolution
