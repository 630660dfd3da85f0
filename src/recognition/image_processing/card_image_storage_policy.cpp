#include "recognition/image_processing/card_image_storage_policy.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>

namespace tessavane::CardImageStoragePolicy {
namespace {

std::optional<int> longerSide(const Bytes& data)
{
    try {
        // Orientation does not change the longer side, so the stored frame is measured as it is.
        const auto image = cv::imdecode(data, cv::IMREAD_UNCHANGED | cv::IMREAD_IGNORE_ORIENTATION);
        if (image.empty()) {
            return std::nullopt;
        }
        return std::max(image.cols, image.rows);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

cv::Mat scaledToFit(const cv::Mat& image, int maxPixel)
{
    const double scale = static_cast<double>(maxPixel) / std::max(image.cols, image.rows);
    const int width = std::max(1, static_cast<int>(std::lround(image.cols * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(image.rows * scale)));
    cv::Mat scaled;
    cv::resize(image, scaled, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    return scaled;
}

std::optional<Bytes> encodedJPEG(const cv::Mat& image, double quality)
{
    const int jpegQuality = std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100);
    Bytes encoded;
    if (!cv::imencode(".jpg", image, encoded, {cv::IMWRITE_JPEG_QUALITY, jpegQuality}) || encoded.empty()) {
        return std::nullopt;
    }
    return encoded;
}

} // namespace

Bytes optimizeCapturedJPEG(const Bytes& data, int maxPixel, double quality)
{
    if (const auto side = longerSide(data); side && *side <= maxPixel) {
        return data;
    }
    try {
        const auto upright = cv::imdecode(data, cv::IMREAD_COLOR);
        if (upright.empty()) {
            return data;
        }
        if (std::max(upright.cols, upright.rows) > maxPixel) {
            return encodedJPEG(scaledToFit(upright, maxPixel), quality).value_or(data);
        }
        const auto reencoded = encodedJPEG(upright, quality);
        return reencoded && reencoded->size() < data.size() ? *reencoded : data;
    } catch (const cv::Exception&) {
        return data;
    }
}

} // namespace tessavane::CardImageStoragePolicy
