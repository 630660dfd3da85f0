#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <span>
#include <vector>

// Picture files for tests, written and read with libjpeg and libpng directly: an encoder of their own, so what the
// application's codec reads is never only what it wrote itself.
namespace tessavane::testing {

using EncodedPicture = std::vector<std::uint8_t>;

// A JPEG of an 8-bit grey, BGR or BGRA picture (alpha dropped) at libjpeg quality 0...100.
EncodedPicture jpegOf(const cv::Mat& image, int quality = 95, bool progressive = false);
// A PNG of an 8- or 16-bit grey, BGR or BGRA picture.
EncodedPicture pngOf(const cv::Mat& image);
// The colours of a JPEG or PNG as 8-bit BGR (alpha dropped, EXIF orientation not applied); empty when the bytes are
// neither or do not decode.
cv::Mat decodedBGR(std::span<const std::uint8_t> bytes);

} // namespace tessavane::testing
