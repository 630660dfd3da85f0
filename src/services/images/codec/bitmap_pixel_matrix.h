#pragma once

#include "services/images/codec/image_bitmap.h"

#include <opencv2/core.hpp>

namespace tessavane {

// The bitmap's own R, G, B, A bytes as an 8-bit four-channel matrix, not copied: valid while the bitmap lives, and
// only ever read through, as a bitmap is never changed once made.
cv::Mat bitmapPixelMatrix(const ImageBitmap& bitmap);

} // namespace tessavane
