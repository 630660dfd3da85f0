#pragma once

#include <cstdint>
#include <vector>

// Small files that declare huge pictures, made the way an attacker would: what each costs a decoder is in its size,
// not in its bytes.
namespace tessavane::testing {

using HostilePicture = std::vector<std::uint8_t>;

// A progressive JPEG (SOF2) of `components` (1 or 3, none subsampled) whose one DC-first scan carries no entropy
// data: about 120 bytes that libjpeg decodes to flat grey after keeping every coefficient of the whole picture.
HostilePicture progressiveJPEGBomb(int width, int height, int components);

// A lossless WebP (VP8L) of one colour in 28 bytes: libwebp allocates the whole picture as 32-bit ARGB.
HostilePicture losslessWebPBomb(int width, int height);

// A valid PNG whose samples are all zero: colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA), bit
// depth, Adam7 or not. Zero rows deflate a thousandfold, so 16384 × 8192 RGBA takes about 520 kB.
struct FlatPNG {
    int width = 0;
    int height = 0;
    int colourType = 6;
    int bitDepth = 8;
    bool interlaced = false;
    // The share of the picture's rows its image data inflates to; below 1 the chunks are whole but cannot fill it.
    double dataShare = 1;
};
HostilePicture flatPNG(const FlatPNG& picture);

} // namespace tessavane::testing
