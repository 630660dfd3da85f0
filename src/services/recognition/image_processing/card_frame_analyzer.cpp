#include "services/recognition/image_processing/card_frame_analyzer.h"

#include "services/recognition/image_processing/card_quad_detector.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace tessavane::CardFrameAnalyzer {
namespace {

// The grey copy that sharpness and luminance are measured on.
constexpr double frameAnalyzerMetricsSide = 160;
// The copy the card is looked for in; the box is normalized, so detail beyond
// this buys nothing.
constexpr double frameAnalyzerDetectionSide = 640;

struct FrameQualityMetrics {
    double sharpness = 0;
    double luminance = 0.5;
};

bool frameAnalyzerTurnsQuarter(ImageOrientation orientation)
{
    const int raw = static_cast<int>(orientation);
    return raw >= 5 && raw <= 8;
}

bool frameAnalyzerBytesFit(const LiveCameraFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * 3) {
        return false;
    }
    const auto needed = static_cast<std::size_t>(frame.stride) * static_cast<std::size_t>(frame.height - 1) +
                        static_cast<std::size_t>(frame.width) * 3;
    return frame.rgb.size() >= needed;
}

// The size of the frame shrunk uniformly so its longer side is at most `maxSide` (never enlarged; each side rounded,
// at least 1).
cv::Size frameAnalyzerReducedSize(cv::Size size, double maxSide)
{
    const double scale = std::min(maxSide / std::max(size.width, size.height), 1.0);
    return {std::max(1, static_cast<int>(std::lround(scale * size.width))),
            std::max(1, static_cast<int>(std::lround(scale * size.height)))};
}

// `image` at `size`, averaged over the pixels each new one covers.
cv::Mat frameAnalyzerResized(const cv::Mat& image, cv::Size size)
{
    if (image.size() == size) {
        return image;
    }
    cv::Mat reduced;
    cv::resize(image, reduced, size, 0, 0, cv::INTER_AREA);
    return reduced;
}

// Sharpness and luminance of the grey copy at `size`, drawn from `rgb` (the frame or a reduced copy of it).
FrameQualityMetrics frameAnalyzerQualityMetrics(const cv::Mat& rgb, cv::Size size)
{
    cv::Mat grey;
    cv::cvtColor(frameAnalyzerResized(rgb, size), grey, cv::COLOR_RGB2GRAY);
    if (grey.cols < 3 || grey.rows < 3) {
        return {};
    }
    double sum = 0;
    for (int y = 0; y < grey.rows; ++y) {
        const auto* row = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x) {
            sum += row[x];
        }
    }
    const double luminance = sum / (static_cast<double>(grey.total()) * 255);

    double laplacianSum = 0;
    double laplacianSquares = 0;
    for (int y = 1; y < grey.rows - 1; ++y) {
        const auto* up = grey.ptr<std::uint8_t>(y - 1);
        const auto* row = grey.ptr<std::uint8_t>(y);
        const auto* down = grey.ptr<std::uint8_t>(y + 1);
        for (int x = 1; x < grey.cols - 1; ++x) {
            const double value = up[x] + down[x] + row[x - 1] + row[x + 1] - 4.0 * row[x];
            laplacianSum += value;
            laplacianSquares += value * value;
        }
    }
    const double count = static_cast<double>(grey.cols - 2) * (grey.rows - 2);
    const double mean = laplacianSum / count;
    return {std::max(laplacianSquares / count - mean * mean, 0.0), luminance};
}

// The picture as the viewer sees it: turned and mirrored by its EXIF
// orientation.
cv::Mat frameAnalyzerOriented(const cv::Mat& image, ImageOrientation orientation)
{
    cv::Mat turned;
    switch (orientation) {
    case ImageOrientation::upMirrored:
        cv::flip(image, turned, 1);
        return turned;
    case ImageOrientation::down:
        cv::rotate(image, turned, cv::ROTATE_180);
        return turned;
    case ImageOrientation::downMirrored:
        cv::flip(image, turned, 0);
        return turned;
    case ImageOrientation::leftMirrored:
        cv::transpose(image, turned);
        return turned;
    case ImageOrientation::right:
        cv::rotate(image, turned, cv::ROTATE_90_CLOCKWISE);
        return turned;
    case ImageOrientation::rightMirrored:
        cv::rotate(image, turned, cv::ROTATE_90_CLOCKWISE);
        cv::flip(turned, turned, 0);
        return turned;
    case ImageOrientation::left:
        cv::rotate(image, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
        return turned;
    case ImageOrientation::up:
        break;
    }
    return image;
}

// The detected card's bounding box, normalized with the origin at the
// bottom-left, and the detector's confidence.
void frameAnalyzerFindCard(const cv::Mat& reduced, ImageOrientation orientation, CardFrameObservation& observation)
{
    cv::Mat oriented = frameAnalyzerOriented(reduced, orientation);
    if (!oriented.isContinuous()) {
        oriented = oriented.clone();
    }
    CardQuadDetectionLimits limits;
    limits.maximumResults = 1;
    const auto quads =
        CardQuadDetector::detectInRGB(std::span<const std::uint8_t>(oriented.data, oriented.total() * 3), oriented.cols,
                                      oriented.rows, static_cast<int>(oriented.step[0]), limits);
    if (quads.empty()) {
        return;
    }
    const auto& corners = quads.front().corners;
    const auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const double width = oriented.cols;
    const double height = oriented.rows;
    const FrameRect topLeft =
        FrameRect{minX / width, minY / height, (maxX - minX) / width, (maxY - minY) / height}.intersected({0, 0, 1, 1});
    observation.boundingBox = {topLeft.x, 1 - topLeft.y - topLeft.height, topLeft.width, topLeft.height};
    observation.coverage = topLeft.width * topLeft.height;
    observation.rectangleConfidence = quads.front().confidence;
}

} // namespace

CardFrameObservation analyze(const LiveCameraFrame& frame)
{
    CardFrameObservation observation;
    if (frame.width > 0 && frame.height > 0) {
        const auto width = static_cast<double>(frame.width);
        const auto height = static_cast<double>(frame.height);
        observation.sourceSize =
            frameAnalyzerTurnsQuarter(frame.orientation) ? FrameSize{height, width} : FrameSize{width, height};
    }
    observation.meanLuminance = FrameQualityMetrics{}.luminance;
    if (!frameAnalyzerBytesFit(frame)) {
        return observation;
    }
    // OpenCV only reads through this header; the pixels are never written.
    const cv::Mat rgb(frame.height, frame.width, CV_8UC3, const_cast<std::uint8_t*>(frame.rgb.data()),
                      static_cast<std::size_t>(frame.stride));
    try {
        // The frame is read once: the grey copy is drawn from the detection copy.
        const cv::Mat reduced =
            frameAnalyzerResized(rgb, frameAnalyzerReducedSize(rgb.size(), frameAnalyzerDetectionSide));
        const auto metrics =
            frameAnalyzerQualityMetrics(reduced, frameAnalyzerReducedSize(rgb.size(), frameAnalyzerMetricsSide));
        observation.sharpness = metrics.sharpness;
        observation.meanLuminance = metrics.luminance;
        frameAnalyzerFindCard(reduced, frame.orientation, observation);
    } catch (const cv::Exception&) {
        // A frame OpenCV cannot handle simply shows no card.
    }
    return observation;
}

} // namespace tessavane::CardFrameAnalyzer
