/*
 * Reduces a card image to one luminance byte and one saturation byte per pixel, and answers
 * questions about its regions from a sparse set of pixels. `from` caps the size and hands the
 * bytes to `rasterized`, which fills both planes from shared look-up tables; the constructor then
 * checks that the planes fit the size. The region measures all start from `sampleIndices`, so its
 * clamping, spacing and limit of 64 samples shape their results.
 */
#include "services/condition/condition_image_buffer.h"

#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/images/codec/image_bitmap.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace tessavane {
namespace {

// The spacing is the region's extent divided by this, rounded down, so an axis can give more than
// 16 points: 900 columns are stepped by 56, which gives 17.
constexpr std::int64_t conditionSamplerSteps = 16;

// Per-channel luminance terms and the saturation of every (max, min) byte pair, computed with the per-pixel formula
// once, so the planes are filled by look-ups.
struct ConditionRasterTables {
    std::array<double, 256> red{};
    std::array<double, 256> green{};
    std::array<double, 256> blue{};
    std::vector<std::uint8_t> saturation = std::vector<std::uint8_t>(256 * 256);

    ConditionRasterTables()
    {
        for (int value = 0; value < 256; ++value) {
            const double channel = value / 255.0;
            red[value] = 0.2126 * channel;
            green[value] = 0.7152 * channel;
            blue[value] = 0.0722 * channel;
        }
        // Starts at 1 because black would divide by zero; its entry stays 0.
        for (int largest = 1; largest < 256; ++largest) {
            for (int smallest = 0; smallest <= largest; ++smallest) {
                const double high = largest / 255.0;
                const double low = smallest / 255.0;
                const double value = std::min((high - low) / high * 255, 255.0);
                // The cast drops the fraction: bytes 200 and 150 give (200 - 150) / 200 × 255 =
                // 63.75, stored as 63 and so just inside the pale limit of 64.
                saturation[largest * 256 + smallest] = static_cast<std::uint8_t>(value);
            }
        }
    }

    std::uint8_t luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) const
    {
        return static_cast<std::uint8_t>(std::min((red[r] + green[g] + blue[b]) * 255, 255.0));
    }
};

const ConditionRasterTables& conditionRasterTables()
{
    // Built on the first call and only read afterwards; if several threads arrive together, C++
    // lets one build it while the others wait.
    static const ConditionRasterTables tables;
    return tables;
}

// Out-of-range fractions saturate instead of overflowing the pixel arithmetic.
std::int64_t conditionPixelBound(double value)
{
    // Converting a double beyond the integer's range is undefined. This limit is far past any
    // raster and still leaves room to subtract two bounds. Infinity is clamped too, but NaN would
    // pass through, so `sampleIndices` refuses non-finite regions first.
    constexpr double limit = 1e12;
    return static_cast<std::int64_t>(std::clamp(value, -limit, limit));
}

} // namespace

double ConditionRegionTally::glareShare() const
{
    return samples == 0 ? 0 : static_cast<double>(glare) / static_cast<double>(samples);
}

double ConditionRegionTally::brightShare() const
{
    // Glare is left out of the divisor too, so a reflection does not dilute the share: 64 samples
    // with 14 glare and 10 bright give 10 / 50 = 0.2.
    return nonGlare() == 0 ? 0 : static_cast<double>(bright) / static_cast<double>(nonGlare());
}

ConditionImageBuffer::ConditionImageBuffer(int width, int height, Plane luminance, Plane saturation)
    : m_width(width)
    , m_height(height)
    , m_luminance(std::move(luminance))
    , m_saturation(std::move(saturation))
{
    // A negative side counts as 0 here, since the cast would turn it into a huge number; the check
    // below still refuses it. That check measures the members because the parameters have been
    // moved from.
    const auto pixels = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    if (width < 1 || height < 1 || m_luminance.size() != pixels || m_saturation.size() != pixels) {
        throw std::invalid_argument("condition buffer planes do not match its size");
    }
}

std::optional<ConditionImageBuffer> ConditionImageBuffer::from(const ImageBitmap& image)
{
    // A side under its maximum is kept, so an image is never enlarged: 1200 × 1000 becomes 900 ×
    // 1000.
    const int width = std::min(image.width(), maximumWidth);
    const int height = std::min(image.height(), maximumHeight);
    if (width == image.width() && height == image.height()) {
        return rasterized(image.pixels().data(), width, height);
    }
    try {
        // The bitmap's own R, G, B, A bytes: no channel order to convert.
        const cv::Mat source = bitmapPixelMatrix(image);
        // Area averaging where many source pixels meet in one; a straightened card (1500 × 2100 to 900 × 1260) is a
        // gentle reduction, for which bilinear gives the same picture many times faster.
        const bool strong = width * 2 < image.width() || height * 2 < image.height();
        cv::Mat scaled;
        // Area averaging starts once either side shrinks to less than half: 900 × 2 is below a
        // width of 1900, but not below 1500.
        cv::resize(source, scaled, cv::Size(width, height), 0, 0, strong ? cv::INTER_AREA : cv::INTER_LINEAR);
        // `rasterized` walks the bytes without row padding, so a matrix with gaps between its rows
        // would be read askew.
        if (!scaled.isContinuous() || scaled.cols != width || scaled.rows != height) {
            return std::nullopt;
        }
        return rasterized(scaled.ptr<std::uint8_t>(), width, height);
    } catch (const std::exception&) {
        // OpenCV's exceptions derive from std::exception, so a failed resize ends as no buffer.
        return std::nullopt;
    }
}

ConditionImageBuffer ConditionImageBuffer::rasterized(const ImageBitmap& image)
{
    return rasterized(image.pixels().data(), image.width(), image.height());
}

ConditionImageBuffer ConditionImageBuffer::rasterized(const std::uint8_t* rgba, int width, int height)
{
    const auto& tables = conditionRasterTables();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    Plane luminance(count);
    Plane saturation(count);
    const std::uint8_t* pixel = rgba;
    // The fourth byte of a pixel, alpha, is skipped. The caller must supply width × height × 4
    // bytes.
    for (std::size_t index = 0; index < count; ++index, pixel += 4) {
        const std::uint8_t r = pixel[0];
        const std::uint8_t g = pixel[1];
        const std::uint8_t b = pixel[2];
        luminance[index] = tables.luminance(r, g, b);
        const std::uint8_t largest = std::max({r, g, b});
        const std::uint8_t smallest = std::min({r, g, b});
        // The larger byte comes first, as in the table's layout; an unequal pair the other way
        // round would find an entry left at 0.
        saturation[index] = tables.saturation[largest * 256 + smallest];
    }
    return ConditionImageBuffer(width, height, std::move(luminance), std::move(saturation));
}

double ConditionImageBuffer::luminanceAt(std::int64_t column, std::int64_t row) const
{
    const auto x = std::clamp<std::int64_t>(column, 0, m_width - 1);
    const auto y = std::clamp<std::int64_t>(row, 0, m_height - 1);
    return m_luminance[static_cast<std::size_t>(y * m_width + x)] / 255.0;
}

ConditionRegionSamples ConditionImageBuffer::sampleIndices(const NormalizedRect& region) const
{
    ConditionRegionSamples samples;
    if (!std::isfinite(region.x) || !std::isfinite(region.y) || !std::isfinite(region.width) ||
        !std::isfinite(region.height)) {
        return samples;
    }
    const std::int64_t x0 = conditionPixelBound(std::floor(region.x * m_width));
    const std::int64_t y0 = conditionPixelBound(std::floor(region.y * m_height));
    const std::int64_t x1 = conditionPixelBound(std::ceil((region.x + region.width) * m_width));
    const std::int64_t y1 = conditionPixelBound(std::ceil((region.y + region.height) * m_height));
    // The spacing comes from the unclamped bounds, so a region hanging over an edge keeps its own
    // grid. From 0.25 to 0.75 of a 900 × 1260 raster, columns run from 225 to 675 by 28 and rows
    // from 315 by 39: 17 samples a row, so the limit of 64 is met in the fourth row, at 432.
    const std::int64_t columnStep = x1 - x0 < conditionSamplerSteps ? 1 : (x1 - x0) / conditionSamplerSteps;
    const std::int64_t rowStep = y1 - y0 < conditionSamplerSteps ? 1 : (y1 - y0) / conditionSamplerSteps;
    // The start stops at the last pixel while the end may reach one past it. A region wholly to
    // the right thus keeps one column, and one wholly to the left ends at 0 and gives nothing.
    const std::int64_t firstColumn = std::clamp<std::int64_t>(x0, 0, m_width - 1);
    const std::int64_t columnEnd = std::clamp<std::int64_t>(x1, 0, m_width);
    const std::int64_t firstRow = std::clamp<std::int64_t>(y0, 0, m_height - 1);
    const std::int64_t rowEnd = std::clamp<std::int64_t>(y1, 0, m_height);
    for (std::int64_t row = firstRow; row < rowEnd && !samples.full(); row += rowStep) {
        for (std::int64_t column = firstColumn; column < columnEnd && !samples.full(); column += columnStep) {
            samples.add(static_cast<std::size_t>(row * m_width + column));
        }
    }
    return samples;
}

double ConditionImageBuffer::meanLuminance(const NormalizedRect& region) const
{
    const auto samples = sampleIndices(region);
    if (samples.empty()) {
        return 0;
    }
    double sum = 0;
    for (const std::size_t index : samples) {
        sum += luminanceAtIndex(index);
    }
    return sum / static_cast<double>(samples.size());
}

double ConditionImageBuffer::medianLuminance(const NormalizedRect& region) const
{
    const auto samples = sampleIndices(region);
    if (samples.empty()) {
        return 0;
    }
    std::array<std::uint8_t, ConditionRegionSamples::maximumCount> values{};
    std::size_t count = 0;
    for (const std::size_t index : samples) {
        values[count++] = m_luminance[index];
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(count / 2);
    // Orders just the filled part of the array; the zeros behind `count` would pull the median
    // down. With 64 samples the value at position 32 is taken.
    std::nth_element(values.begin(), middle, values.begin() + static_cast<std::ptrdiff_t>(count));
    return *middle / 255.0;
}

double ConditionImageBuffer::glareFraction(const NormalizedRect& region) const
{
    const auto samples = sampleIndices(region);
    if (samples.empty()) {
        return 0;
    }
    const auto glare =
        std::count_if(samples.begin(), samples.end(), [this](std::size_t index) { return isGlare(index); });
    return static_cast<double>(glare) / static_cast<double>(samples.size());
}

ConditionRegionTally ConditionImageBuffer::whiteningTally(const NormalizedRect& region, double brightThreshold) const
{
    ConditionRegionTally counts;
    for (const std::size_t index : sampleIndices(region)) {
        ++counts.samples;
        // Glare is tested first, because a reflection is itself bright and pale and would
        // otherwise pass for whitened stock.
        if (isGlare(index)) {
            ++counts.glare;
        } else if (isPalePixel(m_saturation[index]) && luminanceAtIndex(index) >= brightThreshold) {
            ++counts.bright;
        }
    }
    return counts;
}

double ConditionImageBuffer::luminanceQuantile(const std::vector<NormalizedRect>& regions, double share) const
{
    std::vector<std::uint8_t> values;
    values.reserve(regions.size() * ConditionRegionSamples::maximumCount);
    for (const NormalizedRect& region : regions) {
        // Regions of different size weigh alike once each fills its 64 samples, and a pixel shared
        // by two regions can count twice.
        for (const std::size_t index : sampleIndices(region)) {
            values.push_back(m_luminance[index]);
        }
    }
    if (values.empty()) {
        return 0;
    }
    // A share of 1 would point one past the end, hence the cap. With 128 samples a share of 0.9
    // gives 115.2, so position 115 of the sorted order.
    const auto position =
        std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())));
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(position);
    std::nth_element(values.begin(), at, values.end());
    return *at / 255.0;
}

} // namespace tessavane
