/*
 * Counts the pixels of each grey level once, then answers both questions by summing counts, from
 * the dark end or from the light end.
 */
#include "services/images/codec/grey_level_histogram.h"

#include <algorithm>

namespace tessavane {

GreyLevelHistogram::GreyLevelHistogram(const cv::Mat& grey)
{
    for (int row = 0; row < grey.rows; ++row) {
        const auto* level = grey.ptr<std::uint8_t>(row);
        for (int column = 0; column < grey.cols; ++column) {
            ++m_counts[level[column]];
        }
    }
    m_total = static_cast<std::int64_t>(grey.total());
}

int GreyLevelHistogram::levelAt(double share) const
{
    const double wanted = share * static_cast<double>(m_total);
    std::int64_t seen = 0;
    // With 3 pixels at level 0 and 7 at level 200, a share of 0.5 wants 5: level 0 has seen 3, so
    // the answer is 200.
    for (int level = 0; level < 256; ++level) {
        seen += m_counts[static_cast<std::size_t>(level)];
        if (static_cast<double>(seen) >= wanted) {
            return level;
        }
    }
    // Reached when `share` is above 1.
    return 255;
}

double GreyLevelHistogram::shareAbove(int level) const
{
    if (m_total == 0) {
        return 0;
    }
    std::int64_t lighter = 0;
    for (int above = std::max(level + 1, 0); above < 256; ++above) {
        lighter += m_counts[static_cast<std::size_t>(above)];
    }
    return static_cast<double>(lighter) / static_cast<double>(m_total);
}

} // namespace tessavane
