#pragma once

#include "services/images/codec/image_bitmap.h"

namespace tessavane {

// Symbol crops are measured on small square canvases: 96 pixels for header-like regions, 64 for the others.
namespace TypeSymbolCropCanvas {

inline constexpr int headerSide = 96;
inline constexpr int centerSide = 64;

// `image` stretched to side × side (aspect not kept): area interpolation when shrinking, cubic when enlarging.
// Keeps the alpha kind; null when side is below 1.
SharedImageBitmap draw(const ImageBitmap& image, int side);
// The same onto width × height; null when either is below 1.
SharedImageBitmap draw(const ImageBitmap& image, int width, int height);

} // namespace TypeSymbolCropCanvas

} // namespace tessavane
