/*
 * Rates an image from a coarse grid of 64 luma values, so the cost does not grow with its size.
 * samples reads the grid once, and analyze derives blur, brightness and contrast from that list
 * before handing them to the report with the coverage.
 */
#include "services/recognition/image_processing/card_image_quality_analysis.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tessavane::CardImageQualityAnalysis {

std::vector<double> samples(const ImageBitmap* image)
{
    if (image == nullptr || image->pixels().empty()) {
        return {};
    }
    const auto pixels = image->pixels();
    const int width = image->width();
    const int height = image->height();
    const std::size_t bytesPerPixel = std::max(ImageBitmap::bitsPerPixel / 8, 1);
    const std::size_t last = pixels.size() - 1;
    std::vector<double> luma;
    luma.reserve(64);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Takes the first pixel of each eighth: a width of 750 gives columns 0, 93, 187 and so
            // on to 656. Images under 8 pixels a side repeat pixels, so the list still has 64
            // entries.
            const int x = std::min(column * width / 8, width - 1);
            const int y = std::min(row * height / 8, height - 1);
            const std::size_t offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(image->bytesPerRow()) +
                                       static_cast<std::size_t>(x) * bytesPerPixel;
            // Limiting each index to the last byte keeps the read inside the buffer when it is
            // shorter than the row size implies.
            const double red = pixels[std::min(offset, last)];
            const double green = pixels[std::min(offset + 1, last)];
            const double blue = pixels[std::min(offset + 2, last)];
            // The weights add up to 1, so luma runs from 0 for black to 1 for white.
            luma.push_back(0.2126 * red / 255 + 0.7152 * green / 255 + 0.0722 * blue / 255);
        }
    }
    return luma;
}

double contrastScore(const std::vector<double>& samples)
{
    if (samples.empty()) {
        return 1;
    }
    const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    double squares = 0;
    for (const double sample : samples) {
        squares += (sample - mean) * (sample - mean);
    }
    // A deviation of 0.2 scores 0.6; anything from one third up scores the full 1.
    return std::min(3 * std::sqrt(squares / static_cast<double>(samples.size())), 1.0);
}

double laplacianVariance(const std::vector<double>& samples)
{
    if (samples.size() < 16) {
        return 0;
    }
    double total = 0;
    for (std::size_t index = 1; index + 1 < samples.size(); ++index) {
        // An even ramp such as 0.1, 0.2, 0.3 adds nothing, while 0.2, 0.8, 0.2 adds 1.2. The list
        // is read as one line, so the end of a row is also compared with the start of the next.
        total += std::abs(samples[index - 1] - 2 * samples[index] + samples[index + 1]);
    }
    return total;
}

ImageQualityReport analyze(const ImageBitmap* image, double coverage)
{
    const auto luma = samples(image);
    // The fixed 64 matches samples, which returns either 64 values or none. Without pixels the
    // report gets blur 0, brightness 0 and contrast 1.
    const double brightness = luma.empty() ? 0 : std::accumulate(luma.begin(), luma.end(), 0.0) / 64;
    return ImageQualityReport::analyzed(laplacianVariance(luma), brightness, contrastScore(luma), coverage);
}

} // namespace tessavane::CardImageQualityAnalysis
