#pragma once

#include <cstdint>
#include <vector>

namespace tessavane::testing {

using PictureBytes = std::vector<std::uint8_t>;

// Pictures made by the tests. Each is `width` × `height`: its top-left quarter red, the rest blue, so colour order
// and orientation show in the decoded pixels. With `alpha`, the right half is fully transparent.
PictureBytes jpegPicture(int width, int height, int exifOrientation = 0);
PictureBytes progressiveJPEGPicture(int width, int height);
// Adobe's inverted CMYK, as print workflows write it.
PictureBytes cmykJPEGPicture(int width, int height);
PictureBytes pngPicture(int width, int height, bool alpha = false);
// 16 bits per sample.
PictureBytes deepPNGPicture(int width, int height);
// Adam7-interlaced RGBA.
PictureBytes interlacedPNGPicture(int width, int height, bool alpha = false);
PictureBytes webpPicture(int width, int height, bool alpha = false);
// Empty when libheif has no HEVC encoder here.
PictureBytes heicPicture(int width, int height);
// A valid one-bit grey PNG of that size, every pixel black, compressed to a few kilobytes.
PictureBytes bilevelPNG(int width, int height);

} // namespace tessavane::testing
