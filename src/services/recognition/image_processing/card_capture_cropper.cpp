#include "services/recognition/image_processing/card_capture_cropper.h"

#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/recognition/image_processing/card_edge_bands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace tessavane::CardCaptureCropper {
namespace {

constexpr double cropCardAspect = 63.0 / 88.0;
// A 3:4 camera still (0.75) lies 0.034 from a card's 0.716: the shape alone never passes it as a crop.
constexpr double cropAspectTolerance = 0.03;
// The band between these shares of the shorter side (the outermost pixels carry antialiasing and cutting errors),
// the ring inside it that must differ.
constexpr double cropBandFrom = 0.006;
constexpr double cropBandTo = 0.025;
constexpr double cropInnerFrom = 0.07;
constexpr double cropInnerTo = 0.10;
// Colour distance (0-255 levels) within which a pixel matches the band's colour.
constexpr double cropColourReach = 42;
constexpr double cropBandUniformShare = 0.7;
constexpr double cropBandSidesReach = 60;
constexpr double cropInnerDifferentShare = 0.35;
// An outline covering at least this much of a card-shaped, bordered picture is the card's own printed frame.
constexpr double cropInnerFrameCoverage = 0.75;
// A card's artwork window lies across the card, spans most of its width and sits in one half of it (its centre this
// far from the card's, as a share of the card's length).
constexpr double cropArtworkWindowSpan = 0.7;
constexpr double cropArtworkWindowNearestOffset = 0.08;
constexpr double cropArtworkWindowFarthestOffset = 0.32;

cv::Vec3d cropMedianColour(const cv::Mat& strip)
{
    std::array<std::vector<std::uint8_t>, 3> channels;
    for (int row = 0; row < strip.rows; ++row) {
        for (int column = 0; column < strip.cols; ++column) {
            const auto& pixel = strip.at<cv::Vec3b>(row, column);
            for (int channel = 0; channel < 3; ++channel) {
                channels[channel].push_back(pixel[channel]);
            }
        }
    }
    cv::Vec3d median;
    for (int channel = 0; channel < 3; ++channel) {
        auto& values = channels[channel];
        if (values.empty()) {
            return median;
        }
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        median[channel] = values[values.size() / 2];
    }
    return median;
}

// An outline across the picture, spanning most of its width in one half of it: the artwork window of a picture that
// is a card itself, not a card of its own.
bool liesWhereArtworkWindowIs(const ScoredCardQuad& outline, int width, int height)
{
    const auto box = outline.bounds();
    const bool acrossPicture = (box.width > box.height) != (width > height);
    const double pictureShorter = std::min(width, height);
    const double pictureLonger = std::max(width, height);
    const double centreAlong =
        width > height ? (box.x + box.width / 2) / pictureLonger : (box.y + box.height / 2) / pictureLonger;
    const double offset = std::abs(centreAlong - 0.5);
    return acrossPicture && std::max(box.width, box.height) >= cropArtworkWindowSpan * pictureShorter &&
           offset >= cropArtworkWindowNearestOffset && offset <= cropArtworkWindowFarthestOffset;
}

} // namespace

bool hasCardCropShape(int width, int height)
{
    const double ratio = static_cast<double>(width) / std::max(height, 1);
    const bool cardShaped = std::abs(ratio - cropCardAspect) < cropAspectTolerance ||
                            std::abs(1 / std::max(ratio, 0.01) - cropCardAspect) < cropAspectTolerance;
    if (!cardShaped) {
        return false;
    }
    if (std::max(width, height) < 1656) {
        return true;
    }
    return static_cast<double>(width) * height < 2'400'000;
}

bool hasCardBorderBand(const ImageBitmap& image)
{
    // Judged at full resolution: on a small copy a textured table averages out into a band of one colour.
    const cv::Mat rgba = bitmapPixelMatrix(image);
    cv::Mat colour;
    cv::cvtColor(rgba, colour, cv::COLOR_RGBA2RGB);

    const auto bands = CardEdgeBands::sideStrips(colour.size(), cropBandFrom, cropBandTo);
    const auto inner = CardEdgeBands::sideStrips(colour.size(), cropInnerFrom, cropInnerTo);
    std::array<cv::Vec3d, 4> bandColours;
    for (int side = 0; side < 4; ++side) {
        if (bands[side].width < 1 || bands[side].height < 1 || inner[side].width < 1 || inner[side].height < 1) {
            return false;
        }
        const cv::Mat band = colour(bands[side]);
        bandColours[side] = cropMedianColour(band);
        if (CardEdgeBands::shareNear(band, bandColours[side], cropColourReach) < cropBandUniformShare) {
            return false;
        }
    }
    for (int side = 1; side < 4; ++side) {
        if (cv::norm(bandColours[side] - bandColours[0]) > cropBandSidesReach) {
            return false;
        }
    }
    // A plain surface is uniform at its edges too; a card changes colour just inside its border.
    double different = 0;
    for (int side = 0; side < 4; ++side) {
        different += 1 - CardEdgeBands::shareNear(colour(inner[side]), bandColours[side], cropColourReach);
    }
    return different / 4 >= cropInnerDifferentShare;
}

bool isAlreadyCardFramed(const ImageBitmap& image, const std::optional<ScoredCardQuad>& usableOutline)
{
    if (!hasCardCropShape(image.width(), image.height())) {
        return false;
    }
    if (usableOutline && usableOutline->coverage < cropInnerFrameCoverage &&
        !liesWhereArtworkWindowIs(*usableOutline, image.width(), image.height())) {
        return false;
    }
    return hasCardBorderBand(image);
}

} // namespace tessavane::CardCaptureCropper
