#include "services/recognition/ocr/wiener_deconvolution.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace tessavane::WienerDeconvolution {
namespace {

// The kernel on a `width` x `height` grid, its centre on the origin and wrapped round, as the transform wants it.
cv::Mat wienerKernelOnGrid(const cv::Mat& kernel, int width, int height)
{
    const int reachY = kernel.rows / 2;
    const int reachX = kernel.cols / 2;
    cv::Mat grid = cv::Mat::zeros(height, width, CV_32F);
    for (int row = 0; row < kernel.rows; ++row) {
        for (int column = 0; column < kernel.cols; ++column) {
            grid.at<float>((row - reachY + height) % height, (column - reachX + width) % width) =
                kernel.at<float>(row, column);
        }
    }
    return grid;
}

} // namespace

cv::Mat undone(const cv::Mat& grey, const cv::Mat& kernel, double noiseToSignal)
{
    if (grey.empty() || kernel.empty()) {
        return grey.clone();
    }
    // Mirrored margins, twice the kernel's reach, keep the picture's edges from wrapping round onto each other.
    const int margin = 2 * (std::max(kernel.rows, kernel.cols) / 2);
    cv::Mat padded;
    cv::copyMakeBorder(grey, padded, margin, margin, margin, margin, cv::BORDER_REFLECT);
    const int width = cv::getOptimalDFTSize(padded.cols);
    const int height = cv::getOptimalDFTSize(padded.rows);
    cv::copyMakeBorder(padded, padded, 0, height - padded.rows, 0, width - padded.cols, cv::BORDER_REFLECT);
    cv::Mat picture;
    cv::Mat blur;
    cv::dft(padded, picture, cv::DFT_COMPLEX_OUTPUT);
    cv::dft(wienerKernelOnGrid(kernel, width, height), blur, cv::DFT_COMPLEX_OUTPUT);
    const auto noise = static_cast<float>(noiseToSignal);
    for (int row = 0; row < height; ++row) {
        auto* value = picture.ptr<cv::Vec2f>(row);
        const auto* response = blur.ptr<cv::Vec2f>(row);
        for (int column = 0; column < width; ++column) {
            const cv::Vec2f h = response[column];
            const cv::Vec2f f = value[column];
            const float power = h[0] * h[0] + h[1] * h[1] + noise;
            // The conjugate of the blur's response times the picture's, over the response's power and the noise's.
            value[column] = cv::Vec2f((h[0] * f[0] + h[1] * f[1]) / power, (h[0] * f[1] - h[1] * f[0]) / power);
        }
    }
    cv::Mat restored;
    cv::idft(picture, restored, cv::DFT_REAL_OUTPUT | cv::DFT_SCALE);
    restored = restored(cv::Rect(margin, margin, grey.cols, grey.rows)).clone();
    cv::min(cv::max(restored, 0.0), 1.0, restored);
    return restored;
}

} // namespace tessavane::WienerDeconvolution
