#pragma once

#include "models/geometry/normalized_rect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

class ImageBitmap;

// The sampled pixels of one region: at most `maximumCount` plane indices, taken row by row from the region's top.
class ConditionRegionSamples {
public:
    static constexpr std::size_t maximumCount = 64;

    void add(std::size_t index) { m_indices[m_count++] = index; }
    bool full() const { return m_count == maximumCount; }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const std::size_t* begin() const { return m_indices.data(); }
    const std::size_t* end() const { return m_indices.data() + m_count; }

private:
    std::array<std::size_t, maximumCount> m_indices{};
    std::size_t m_count = 0;
};

// What the samples of one region hold: how many are glare pixels, and how many of the others are at least as bright
// as a threshold.
struct ConditionRegionTally {
    std::size_t samples = 0;
    std::size_t glare = 0;
    std::size_t bright = 0;

    std::size_t nonGlare() const { return samples - glare; }
    // 0 without samples.
    double glareShare() const;
    // Bright among the non-glare samples; 0 without any.
    double brightShare() const;
};

// The raster every condition analyzer measures: a straightened card as one 8-bit luminance plane and one 8-bit
// saturation plane, row-major from the top-left corner. Immutable and safe to share between threads.
class ConditionImageBuffer {
public:
    using Plane = std::vector<std::uint8_t>;

    static constexpr int maximumWidth = 900;
    static constexpr int maximumHeight = 1260;

    // Throws std::invalid_argument unless both sides are at least 1 and each plane holds width × height values.
    ConditionImageBuffer(int width, int height, Plane luminance, Plane saturation);

    // The image scaled so that neither side passes its maximum (each side capped on its own, so the aspect may
    // change), then rasterized; none when the scaled image cannot be made.
    static std::optional<ConditionImageBuffer> from(const ImageBitmap& image);
    // The planes of the image at its own size: Rec. 709 luminance and HSV saturation of its (premultiplied) colours.
    static ConditionImageBuffer rasterized(const ImageBitmap& image);
    // Of `width` × `height` pixels of R, G, B, A bytes, rows without padding.
    static ConditionImageBuffer rasterized(const std::uint8_t* rgba, int width, int height);

    // Bright and nearly colourless: luminance above 242 with saturation at most 27.
    static bool isGlarePixel(std::uint8_t luminance, std::uint8_t saturation)
    {
        return luminance > 242 && saturation <= 27;
    }
    // Nearly colourless: the tone of bare card stock where the print is rubbed off. A printed frame, yellow or any
    // other colour, is far more saturated.
    static bool isPalePixel(std::uint8_t saturation) { return saturation <= 64; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    const Plane& luminance() const { return m_luminance; }
    const Plane& saturation() const { return m_saturation; }

    // Of the pixel at the column and row, each clamped into the raster; 0 to 1.
    double luminanceAt(std::int64_t column, std::int64_t row) const;
    bool isGlare(std::size_t index) const { return isGlarePixel(m_luminance[index], m_saturation[index]); }
    double luminanceAtIndex(std::size_t index) const { return m_luminance[index] / 255.0; }

    // A sparse grid over the region: about 16 steps across and down, at most 64 pixels, read from the region's top
    // row down. A region beyond the right or bottom edge is read on the last column or row; one beyond the left or
    // top edge gives no sample.
    ConditionRegionSamples sampleIndices(const NormalizedRect& region) const;

    // Each 0 to 1, and 0 when the region gives no sample.
    double meanLuminance(const NormalizedRect& region) const;
    // The upper middle of the sorted samples for an even count.
    double medianLuminance(const NormalizedRect& region) const;
    double glareFraction(const NormalizedRect& region) const;
    // Counts as bright the pale samples at least as bright as `brightThreshold` (a luminance from 0 to 1): the
    // samples of whitened stock, not those of a bright printed frame.
    ConditionRegionTally whiteningTally(const NormalizedRect& region, double brightThreshold) const;
    // The luminance below which `share` (0 to 1) of the samples of all the regions lie; 0 without samples.
    double luminanceQuantile(const std::vector<NormalizedRect>& regions, double share) const;

private:
    int m_width;
    int m_height;
    Plane m_luminance;
    Plane m_saturation;
};

} // namespace tessavane
