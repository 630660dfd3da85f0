/*
 * Replaces each pixel by the largest value under a disc, without visiting the disc's pixels one by
 * one. The disc is first cut into one horizontal run per row, and the longest run and widest reach
 * then size a table of row maxima. The table must be complete before the final loop, which only
 * combines entries looked up from it.
 */
#include "services/recognition/ocr/disc_dilation.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace tessavane::DiscDilation {
namespace {

// One row of the disc: the columns it spans around the anchor.
struct DiscRun {
    int rowOffset;
    int firstColumn;
    int length;
};

// Everything from the first to the last set column counts as one run, so a row of `element` must
// have no gaps. Offsets are relative to the centre: a full row of a disc 5 wide gives firstColumn
// -2 and length 5.
std::vector<DiscRun> discRuns(const cv::Mat& element)
{
    const cv::Point anchor(element.cols / 2, element.rows / 2);
    std::vector<DiscRun> runs;
    for (int row = 0; row < element.rows; ++row) {
        const auto* values = element.ptr<std::uint8_t>(row);
        int first = -1;
        int last = -1;
        for (int column = 0; column < element.cols; ++column) {
            if (values[column] != 0) {
                first = first < 0 ? column : first;
                last = column;
            }
        }
        if (first >= 0) {
            runs.push_back({row - anchor.y, first - anchor.x, last - first + 1});
        }
    }
    return runs;
}

// Per source row, padded on both sides by `pad` values that never win: level k holds, at each column, the largest of
// the 2^k values from there on.
class RowMaximumTable {
public:
    RowMaximumTable(const cv::Mat& picture, int pad, int longestRun)
        : m_width(picture.cols + 2 * pad)
        , m_levels(std::bit_width(static_cast<unsigned>(std::max(longestRun, 1))))
        , m_rows(picture.rows)
        , m_values(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_levels) *
                       static_cast<std::size_t>(m_rows),
                   -std::numeric_limits<float>::infinity())
    {
        for (int row = 0; row < m_rows; ++row) {
            std::copy_n(picture.ptr<float>(row), picture.cols, level(row, 0) + pad);
            for (int k = 1; k < m_levels; ++k) {
                const float* below = level(row, k - 1);
                float* here = level(row, k);
                const int step = 1 << (k - 1);
                // Two neighbouring spans of the level below make one here. The last `step` columns
                // have no second half and keep minus infinity.
                for (int column = 0; column + step < m_width; ++column) {
                    here[column] = std::max(below[column], below[column + step]);
                }
            }
        }
    }

    float* level(int row, int k)
    {
        return m_values.data() +
               (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_levels) + static_cast<std::size_t>(k)) *
                   static_cast<std::size_t>(m_width);
    }

private:
    int m_width;
    int m_levels;
    int m_rows;
    std::vector<float> m_values;
};

} // namespace

cv::Mat dilated(const cv::Mat& picture, int diameter)
{
    CV_Assert(picture.type() == CV_32FC1);
    const auto element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(diameter, diameter));
    const auto runs = discRuns(element);
    int longest = 1;
    int pad = 0;
    for (const auto& run : runs) {
        longest = std::max(longest, run.length);
        // The furthest reach to either side, so that a run around an edge pixel still reads inside
        // the padded row.
        pad = std::max({pad, -run.firstColumn, run.firstColumn + run.length - 1});
    }
    RowMaximumTable table(picture, pad, longest);
    cv::Mat result(picture.size(), CV_32FC1, cv::Scalar(-std::numeric_limits<float>::infinity()));
    for (int row = 0; row < picture.rows; ++row) {
        float* out = result.ptr<float>(row);
        for (const auto& run : runs) {
            const int source = row + run.rowOffset;
            // Rows beyond the picture add nothing, just as the padding does for columns.
            if (source < 0 || source >= picture.rows) {
                continue;
            }
            // The run's largest value is that of the two power-of-two spans that cover it from either end.
            const int k = std::bit_width(static_cast<unsigned>(run.length)) - 1;
            const float* spans = table.level(source, k);
            const int start = pad + run.firstColumn;
            // The second span ends where the run ends; the overlap is harmless to a maximum. With
            // length 5, k is 2 and `tail` is `start` + 1, so the spans cover columns 0 to 3 and 1
            // to 4 of the run.
            const int tail = start + run.length - (1 << k);
            for (int column = 0; column < picture.cols; ++column) {
                out[column] = std::max(out[column], std::max(spans[column + start], spans[column + tail]));
            }
        }
    }
    return result;
}

} // namespace tessavane::DiscDilation
