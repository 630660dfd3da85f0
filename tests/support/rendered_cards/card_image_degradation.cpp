/*
 * Decodes a picture, then scales, blurs, adds noise and encodes again. Noise comes after the blur,
 * which would otherwise smooth it away, and both work on the scaled pixels. Unusable bytes or
 * scales throw before any of the later steps run.
 */
#include "support/rendered_cards/card_image_degradation.h"

#include "support/encoded_pictures/encoded_pictures.h"

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace tessavane {
namespace {

cv::Mat degradationDecoded(const Bytes& image)
{
    if (image.empty()) {
        throw std::invalid_argument("no image to degrade");
    }
    cv::Mat decoded = testing::decodedBGR(image);
    if (decoded.empty()) {
        throw std::invalid_argument("the image to degrade does not decode");
    }
    return decoded;
}

cv::Mat degradationScaled(const cv::Mat& image, double scale)
{
    if (!std::isfinite(scale) || scale <= 0) {
        throw std::invalid_argument("the scale leaves no pixel");
    }
    // lround takes halves away from zero: 601 x 825 at scale 0.5 becomes 301 x 413.
    const int width = static_cast<int>(std::lround(image.cols * scale));
    const int height = static_cast<int>(std::lround(image.rows * scale));
    if (width < 1 || height < 1) {
        throw std::invalid_argument("the scale leaves no pixel");
    }
    // A scale that rounds to the same size returns the input's own pixels, not resampled.
    if (width == image.cols && height == image.rows) {
        return image;
    }
    cv::Mat scaled;
    cv::resize(image, scaled, cv::Size(width, height), 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
    return scaled;
}

// cv::RNG with a fixed seed draws the same noise on every run.
cv::Mat degradationNoisy(const cv::Mat& image, double sigma, std::uint64_t seed)
{
    // Three channels, so each colour of a pixel gets its own noise value.
    cv::Mat noise(image.size(), CV_32FC3);
    cv::RNG random(seed);
    random.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
    cv::Mat levels;
    // The sum needs floats, as noise may be negative. Converting back rounds and clamps: 250 + 9.4
    // = 259.4 becomes 255.
    image.convertTo(levels, CV_32FC3);
    levels += noise;
    cv::Mat noisy;
    levels.convertTo(noisy, CV_8UC3);
    return noisy;
}

} // namespace

Bytes degraded(const Bytes& image, const CardImageDegradation& degradation)
{
    cv::Mat result = degradationScaled(degradationDecoded(image), degradation.scale);
    if (degradation.blurSigma > 0) {
        // A zero kernel size lets OpenCV derive it from the sigma.
        cv::GaussianBlur(result, result, cv::Size(0, 0), degradation.blurSigma);
    }
    if (degradation.noiseSigma > 0) {
        result = degradationNoisy(result, degradation.noiseSigma, degradation.noiseSeed);
    }
    const auto encoded =
        degradation.jpegQuality ? testing::jpegOf(result, *degradation.jpegQuality) : testing::pngOf(result);
    return Bytes(encoded.begin(), encoded.end());
}

} // namespace tessavane
