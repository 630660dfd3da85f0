#pragma once

#include "services/condition/condition_image_buffer.h"

#include <cstdint>
#include <functional>

namespace tessavane::testing {

// Planes painted pixel by pixel, then frozen into a buffer. Saturation defaults to a coloured card body, so only
// pixels painted as glare count as glare.
struct ConditionPlanes {
    int width;
    int height;
    ConditionImageBuffer::Plane luminance;
    ConditionImageBuffer::Plane saturation;

    ConditionPlanes(int width, int height, std::uint8_t body = 60, std::uint8_t bodySaturation = 120)
        : width(width)
        , height(height)
        , luminance(static_cast<std::size_t>(width) * height, body)
        , saturation(static_cast<std::size_t>(width) * height, bodySaturation)
    {
    }

    void paintIndex(std::size_t index, std::uint8_t lum, std::uint8_t sat)
    {
        luminance[index] = lum;
        saturation[index] = sat;
    }
    void paint(int column, int row, std::uint8_t lum, std::uint8_t sat = 120)
    {
        paintIndex(static_cast<std::size_t>(row) * width + column, lum, sat);
    }
    // Every pixel whose column and row satisfy `inside`.
    void fill(const std::function<bool(int, int)>& inside, std::uint8_t lum, std::uint8_t sat = 120)
    {
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                if (inside(column, row)) {
                    paint(column, row, lum, sat);
                }
            }
        }
    }

    ConditionImageBuffer buffer() const { return ConditionImageBuffer(width, height, luminance, saturation); }
};

} // namespace tessavane::testing
