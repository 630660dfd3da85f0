#pragma once

#include "services/images/codec/image_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <opencv2/core.hpp>

// The 8-bit grey a text recogniser reads of a bitmap, as shown over white.
namespace tessavane::GreyOverWhite {

// The grey of the `width` by `height` pixels from (`left`, `top`), which lie inside `image`: the rounded Rec. 601
// luma of the colours, which are premultiplied (what shows over black), with the uncovered part added back.
cv::Mat rect(const ImageBitmap& image, int left, int top, int width, int height);

// One pixel's grey, as `rect` gives it.
inline std::uint8_t ofPixel(const std::uint8_t* rgba)
{
    const int luma = (rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114 + 500) / 1000;
    return static_cast<std::uint8_t>(std::min(255, luma + 255 - rgba[3]));
}

} // namespace tessavane::GreyOverWhite
