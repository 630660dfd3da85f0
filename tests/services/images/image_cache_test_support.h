#pragma once

#include "support/encoded_pictures/encoded_pictures.h"

#include <cstdint>
#include <filesystem>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace tessavane::testing {

// A small PNG of the given size.
inline std::vector<std::uint8_t> pngBytes(int width = 8, int height = 6)
{
    const cv::Mat image(height, width, CV_8UC3, cv::Scalar(40, 120, 200));
    return testing::pngOf(image);
}

} // namespace tessavane::testing
