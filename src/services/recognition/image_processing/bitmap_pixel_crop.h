#pragma once

#include "models/scanning/frame_geometry.h"
#include "services/images/codec/image_bitmap.h"

namespace tessavane {

// Cuts whole-pixel rectangles out of bitmaps.
namespace BitmapPixelCrop {

// The rectangle rounded outward to whole pixels and cut to an image of that size; the zero rectangle when nothing
// finite remains.
FrameRect integralInside(const FrameRect& rect, FrameSize imageSize);

// The pixels under an integral rectangle that lies inside the image; null when it is empty or leaves the image.
SharedImageBitmap crop(const ImageBitmap& image, const FrameRect& integralRect);

} // namespace BitmapPixelCrop

} // namespace tessavane
