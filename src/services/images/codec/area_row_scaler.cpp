/*
 * Averages a picture down while its rows stream in, holding only the finished result and a few
 * rows of floats. Each row given to addRow is either copied or shrunk across with the column taps
 * worked out in the constructor, then split between the sums of at most two result rows. A result
 * row is rounded to bytes as soon as its last source row is in. Placement rests on m_sourceRow
 * alone, so rows must come in order, top to bottom.
 */
#include "services/images/codec/area_row_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessavane {
namespace {

std::uint8_t premultiplied(std::uint8_t value, std::uint8_t alpha)
{
    // Adding 127 rounds to nearest where plain division would truncate: 150 at alpha 129 gives
    // 19350, and (19350 + 127) / 255 is 76, not 75.
    return static_cast<std::uint8_t>((value * alpha + 127) / 255);
}

} // namespace

AreaRowScaler::AreaRowScaler(int sourceWidth, int sourceHeight, int width, int height, bool premultiply)
    : m_sourceWidth(sourceWidth)
    , m_sourceHeight(sourceHeight)
    , m_width(width)
    , m_height(height)
    , m_premultiply(premultiply)
    , m_scales(width != sourceWidth || height != sourceHeight)
    , m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
{
    // Equal sizes go through copyRow, which needs no taps or float rows, so these stay empty.
    if (m_scales) {
        m_columns = taps(sourceWidth, width);
        m_source.assign(static_cast<std::size_t>(sourceWidth) * 4, 0);
        m_shrunk.assign(static_cast<std::size_t>(width) * 4, 0);
        m_current.assign(m_shrunk.size(), 0);
        m_next.assign(m_shrunk.size(), 0);
    }
}

// With four-byte int and float, 4000 columns shrunk to 1000 take 96000 + 56000 = 152000 bytes.
std::int64_t AreaRowScaler::workingBytes(int sourceWidth, int width)
{
    // Up to two shares and a converted pixel per source column; per result column its taps and three rows of sums.
    return std::int64_t{sourceWidth} * 6 * static_cast<std::int64_t>(sizeof(float)) +
           std::int64_t{width} *
               (2 * static_cast<std::int64_t>(sizeof(int)) + 3 * 4 * static_cast<std::int64_t>(sizeof(float)));
}

// In result units, source pixel i covers [i·n/N, (i+1)·n/N); exact in integers, so the last pixel ends on the last
// result pixel's edge.
AreaRowScaler::Span AreaRowScaler::span(std::int64_t index, std::int64_t sourceLength, std::int64_t length)
{
    // Positions are scaled by sourceLength to stay whole. Shrinking 5 to 3, pixel 1 covers 3 to 6
    // and the boundary lies at 5, so result pixel 0 gets 2/5 of a share and result pixel 1 gets
    // 1/5. As length never exceeds sourceLength, at most one boundary is crossed.
    const std::int64_t start = index * length;
    const std::int64_t end = start + length;
    const std::int64_t first = start / sourceLength;
    const std::int64_t boundary = (first + 1) * sourceLength;
    Span result;
    result.first = static_cast<int>(first);
    // Strictly greater, so a pixel ending right on the boundary has no next share. This keeps the
    // last source pixel from naming a result pixel past the end.
    if (end > boundary) {
        result.firstShare = static_cast<float>(boundary - start) / static_cast<float>(sourceLength);
        result.nextShare = static_cast<float>(end - boundary) / static_cast<float>(sourceLength);
    } else {
        result.firstShare = static_cast<float>(length) / static_cast<float>(sourceLength);
    }
    return result;
}

// Lists the shares in source order, with offset marking where each column's run begins. For 5 to 3
// the shares are 0.6, 0.4 | 0.2, 0.6, 0.2 | 0.4, 0.6, with first 0, 1, 3 and offset 0, 2, 5, 7.
// Each column's shares add up to 1, so no later step divides by a total.
AreaRowScaler::Taps AreaRowScaler::taps(int sourceLength, int length)
{
    Taps result;
    result.first.resize(static_cast<std::size_t>(length));
    result.offset.resize(static_cast<std::size_t>(length) + 1);
    int previous = -1;
    for (int index = 0; index < sourceLength; ++index) {
        const Span span = AreaRowScaler::span(index, sourceLength, length);
        // Reached when a column begins exactly on a source pixel's edge; a column begun by a split
        // pixel is recorded below instead.
        if (span.first != previous) {
            previous = span.first;
            result.first[static_cast<std::size_t>(span.first)] = index;
            result.offset[static_cast<std::size_t>(span.first)] = static_cast<int>(result.shares.size());
        }
        result.shares.push_back(span.firstShare);
        if (span.nextShare > 0) {
            // The next column starts here, with this pixel's other share.
            result.first[static_cast<std::size_t>(span.first) + 1] = index;
            result.offset[static_cast<std::size_t>(span.first) + 1] = static_cast<int>(result.shares.size());
            result.shares.push_back(span.nextShare);
            // Marks the next column as begun, or the following source pixel would overwrite its
            // first and offset and lose the split share.
            previous = span.first + 1;
        }
    }
    // The closing entry gives the last column an end, since shrinkRow reads offset[column + 1].
    result.offset.back() = static_cast<int>(result.shares.size());
    return result;
}

void AreaRowScaler::addRow(const std::uint8_t* rgba)
{
    // Also keeps copyRow inside m_pixels, as it uses the row number unchecked.
    if (m_sourceRow >= m_sourceHeight) {
        return;
    }
    if (!m_scales) {
        copyRow(rgba);
    } else {
        accumulateRow(rgba);
    }
    // Advanced last, because both paths read m_sourceRow as the index of the row in hand.
    ++m_sourceRow;
}

void AreaRowScaler::copyRow(const std::uint8_t* rgba)
{
    std::uint8_t* row = m_pixels.data() + static_cast<std::size_t>(m_sourceRow) * m_width * 4;
    std::memcpy(row, rgba, static_cast<std::size_t>(m_width) * 4);
    if (m_premultiply) {
        for (int x = 0; x < m_width; ++x) {
            std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 4;
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = premultiplied(pixel[channel], pixel[3]);
            }
        }
    }
}

void AreaRowScaler::shrinkRow(const std::uint8_t* rgba)
{
    const std::size_t samples = static_cast<std::size_t>(m_sourceWidth) * 4;
    for (std::size_t index = 0; index < samples; ++index) {
        m_source[index] = rgba[index];
    }
    // Done in floats, so the fractions survive until emitRow rounds once. Alpha itself is averaged
    // unweighted.
    if (m_premultiply) {
        for (std::size_t index = 0; index < samples; index += 4) {
            const float alpha = m_source[index + 3] * (1.0f / 255.0f);
            m_source[index] *= alpha;
            m_source[index + 1] *= alpha;
            m_source[index + 2] *= alpha;
        }
    }
    const float* shares = m_columns.shares.data();
    for (int column = 0; column < m_width; ++column) {
        const auto begin = static_cast<std::size_t>(m_columns.offset[static_cast<std::size_t>(column)]);
        const auto end = static_cast<std::size_t>(m_columns.offset[static_cast<std::size_t>(column) + 1]);
        // A column's source pixels lie side by side, so the first index is enough and the pointer
        // moves along with the taps.
        const float* pixel = &m_source[static_cast<std::size_t>(m_columns.first[static_cast<std::size_t>(column)]) * 4];
        float sum[4] = {0, 0, 0, 0};
        for (std::size_t tap = begin; tap < end; ++tap, pixel += 4) {
            for (int channel = 0; channel < 4; ++channel) {
                sum[channel] += pixel[channel] * shares[tap];
            }
        }
        float* target = &m_shrunk[static_cast<std::size_t>(column) * 4];
        // Overwrites the previous row's values, so m_shrunk needs no clearing between rows.
        for (int channel = 0; channel < 4; ++channel) {
            target[channel] = sum[channel];
        }
    }
}

void AreaRowScaler::accumulateRow(const std::uint8_t* rgba)
{
    shrinkRow(rgba);
    // The rows use the same split as the columns: m_current gathers result row row.first and
    // m_next the one after it.
    const Span row = span(m_sourceRow, m_sourceHeight, m_height);
    for (std::size_t index = 0; index < m_shrunk.size(); ++index) {
        m_current[index] += m_shrunk[index] * row.firstShare;
    }
    if (row.nextShare > 0) {
        for (std::size_t index = 0; index < m_shrunk.size(); ++index) {
            m_next[index] += m_shrunk[index] * row.nextShare;
        }
    }
    // The result row is whole once this source row reaches its lower edge.
    const bool rowEnds = row.nextShare > 0 || m_sourceRow + 1 == m_sourceHeight ||
                         span(m_sourceRow + 1, m_sourceHeight, m_height).first != row.first;
    // A row can end without a split: going from 4 rows to 2, source row 1 stops exactly on the
    // edge, which shows only because source row 2 starts in another result row.
    if (rowEnds) {
        emitRow(row.first, m_current);
        // The share already gathered for the following row becomes its running sum. The buffer
        // just emitted takes the other place and must be zeroed before it gathers again.
        std::swap(m_current, m_next);
        std::fill(m_next.begin(), m_next.end(), 0.0f);
    }
}

void AreaRowScaler::emitRow(int row, std::vector<float>& sums)
{
    if (row >= m_height) {
        return;
    }
    std::uint8_t* target = m_pixels.data() + static_cast<std::size_t>(row) * m_width * 4;
    // The cast truncates, so 76.6 becomes 77.1 and then 77. The cap keeps full white, 255 plus the
    // half, within a byte.
    for (std::size_t index = 0; index < sums.size(); ++index) {
        // Sums are never negative: adding a half rounds them.
        target[index] = static_cast<std::uint8_t>(std::min(sums[index] + 0.5f, 255.0f));
    }
}

} // namespace tessavane
