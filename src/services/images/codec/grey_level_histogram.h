#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>

namespace tessavane {

// How many pixels of an 8-bit grey picture lie at each level.
class GreyLevelHistogram {
public:
    explicit GreyLevelHistogram(const cv::Mat& grey);

    // The lowest level at or below which at least `share` of the pixels lie; 0 for an empty picture.
    int levelAt(double share) const;
    // The share of the pixels lighter than `level`; 0 for an empty picture.
    double shareAbove(int level) const;

private:
    std::array<std::int64_t, 256> m_counts{};
    std::int64_t m_total = 0;
};

} // namespace tessavane
