#include "services/images/codec/area_shrink.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessavane::AreaShrink {
namespace {

// One source pixel's share of a result pixel along an axis.
struct AreaTap {
    int source = 0;
    float weight = 0;
};

// The taps of every result pixel along an axis, result by result and each in source order, weighed exactly as
// OpenCV weighs them: the covered share of each source cell over the result cell's width, computed in double and
// stored as float. Also the first tap of each result pixel, and the end.
struct AreaTaps {
    std::vector<AreaTap> taps;
    std::vector<int> starts;
};

AreaTaps areaTaps(int sourceLength, int length, double scale)
{
    AreaTaps result;
    result.taps.reserve(static_cast<std::size_t>(sourceLength) * 2);
    result.starts.reserve(static_cast<std::size_t>(length) + 1);
    for (int index = 0; index < length; ++index) {
        result.starts.push_back(static_cast<int>(result.taps.size()));
        const double from = index * scale;
        const double to = from + scale;
        const double cell = std::min(scale, sourceLength - from);
        int first = static_cast<int>(std::ceil(from));
        int last = static_cast<int>(std::floor(to));
        last = std::min(last, sourceLength - 1);
        first = std::min(first, last);
        if (first - from > 1e-3) {
            result.taps.push_back({first - 1, static_cast<float>((first - from) / cell)});
        }
        for (int source = first; source < last; ++source) {
            result.taps.push_back({source, static_cast<float>(1.0 / cell)});
        }
        if (to - last > 1e-3) {
            result.taps.push_back({last, static_cast<float>(std::min(std::min(to - last, 1.0), cell) / cell)});
        }
    }
    result.starts.push_back(static_cast<int>(result.taps.size()));
    return result;
}

// OpenCV's own test for its whole-factor path, which computes differently.
bool areaWholeFactors(cv::Size source, cv::Size size)
{
    const double scaleX = 1.0 / (static_cast<double>(size.width) / source.width);
    const double scaleY = 1.0 / (static_cast<double>(size.height) / source.height);
    return std::abs(scaleX - cv::saturate_cast<int>(scaleX)) < DBL_EPSILON &&
           std::abs(scaleY - cv::saturate_cast<int>(scaleY)) < DBL_EPSILON;
}

// A tap past the count most result pixels have, added after the others in order.
struct AreaExtraTap {
    int column;
    int source;
    float weight;
};

// The count of taps most result pixels have.
int areaCommonTaps(const AreaTaps& taps)
{
    const int width = static_cast<int>(taps.starts.size()) - 1;
    std::vector<int> counted;
    for (int column = 0; column < width; ++column) {
        const auto count = static_cast<std::size_t>(taps.starts[column + 1] - taps.starts[column]);
        counted.resize(std::max(counted.size(), count + 1));
        ++counted[count];
    }
    return static_cast<int>(std::max_element(counted.begin(), counted.end()) - counted.begin());
}

// Every result pixel's first `common` taps, in order, to `padded(column, tap, source, weight)`, padded where it has
// fewer with taps of no weight (which add exactly nothing); the taps past them to `extras`.
template <typename Padded>
void areaSplitTaps(const AreaTaps& taps, int common, const Padded& padded, std::vector<AreaExtraTap>& extras)
{
    const int width = static_cast<int>(taps.starts.size()) - 1;
    for (int column = 0; column < width; ++column) {
        const int first = taps.starts[column];
        const int count = taps.starts[column + 1] - first;
        for (int tap = 0; tap < std::max(count, common); ++tap) {
            const auto& one = taps.taps[static_cast<std::size_t>(first + std::min(tap, count - 1))];
            if (tap >= common) {
                extras.push_back({column, one.source, one.weight});
            } else {
                padded(column, tap, one.source, tap < count ? one.weight : 0.0f);
            }
        }
    }
}

// One channel, where OpenCV adds each result pixel's taps one after another, every addition waiting on the last: here
// the taps of all result pixels of a row go in step, the first `common` of each (padded with taps of no weight, which
// add exactly nothing) and the few past them after, so the additions of different pixels overlap.
struct AreaGreyColumns {
    // Tap by tap, then column by column.
    std::vector<int> sources;
    std::vector<float> weights;
    int common = 0;
    std::vector<AreaExtraTap> extras;
};

AreaGreyColumns areaGreyColumns(const AreaTaps& taps)
{
    AreaGreyColumns columns;
    const int width = static_cast<int>(taps.starts.size()) - 1;
    columns.common = areaCommonTaps(taps);
    columns.sources.resize(static_cast<std::size_t>(columns.common) * width);
    columns.weights.resize(columns.sources.size());
    areaSplitTaps(
        taps, columns.common,
        [&](int column, int tap, int source, float weight) {
            const auto at = static_cast<std::size_t>(tap) * width + column;
            columns.sources[at] = source;
            columns.weights[at] = weight;
        },
        columns.extras);
    return columns;
}

void areaShrinkGrey(const cv::Mat& source, cv::Mat& result)
{
    const AreaGreyColumns columns =
        areaGreyColumns(areaTaps(source.cols, result.cols, 1.0 / (static_cast<double>(result.cols) / source.cols)));
    const AreaTaps rows = areaTaps(source.rows, result.rows, 1.0 / (static_cast<double>(result.rows) / source.rows));
    const int width = result.cols;
    cv::parallel_for_(
        cv::Range(0, result.rows),
        [&](const cv::Range& range) {
            std::vector<float> across(static_cast<std::size_t>(width));
            std::vector<float> sums(across.size());
            int acrossRow = -1;
            for (int row = range.start; row < range.end; ++row) {
                std::fill(sums.begin(), sums.end(), 0.0f);
                for (int tap = rows.starts[row]; tap < rows.starts[row + 1]; ++tap) {
                    const auto& one = rows.taps[static_cast<std::size_t>(tap)];
                    // A source row split between two result rows is shrunk across once.
                    if (one.source != acrossRow) {
                        const auto* pixels = source.ptr<std::uint8_t>(one.source);
                        std::fill(across.begin(), across.end(), 0.0f);
                        const int* sources = columns.sources.data();
                        const float* weights = columns.weights.data();
                        for (int step = 0; step < columns.common; ++step, sources += width, weights += width) {
                            for (int column = 0; column < width; ++column) {
                                across[static_cast<std::size_t>(column)] += pixels[sources[column]] * weights[column];
                            }
                        }
                        for (const auto& extra : columns.extras) {
                            across[static_cast<std::size_t>(extra.column)] += pixels[extra.source] * extra.weight;
                        }
                        acrossRow = one.source;
                    }
                    for (std::size_t column = 0; column < sums.size(); ++column) {
                        sums[column] += one.weight * across[column];
                    }
                }
                auto* target = result.ptr<std::uint8_t>(row);
                for (int column = 0; column < width; ++column) {
                    target[column] = cv::saturate_cast<std::uint8_t>(sums[static_cast<std::size_t>(column)]);
                }
            }
        },
        static_cast<double>(result.total()) / (1 << 16));
}

#if defined(__SSE2__)

__m128 areaPixel(const std::uint8_t* pixel)
{
    int packed = 0;
    std::memcpy(&packed, pixel, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero), zero));
}

// Every result column's taps: the first `common` of each, so the loop over them always runs the same length, and
// the few past them; sources as offsets of a pixel's first byte.
struct AreaColumns {
    std::vector<int> sources;
    // Each weight four times over, one for each channel.
    std::vector<float> weights;
    int common = 0;
    std::vector<AreaExtraTap> extras;
};

AreaColumns areaColumns(const AreaTaps& taps)
{
    AreaColumns columns;
    columns.common = areaCommonTaps(taps);
    areaSplitTaps(
        taps, columns.common,
        [&](int, int, int source, float weight) {
            columns.sources.push_back(source * 4);
            columns.weights.insert(columns.weights.end(), 4, weight);
        },
        columns.extras);
    for (auto& extra : columns.extras) {
        extra.source *= 4;
    }
    return columns;
}

// One source row shrunk across: each result pixel the sum of its taps' pixels times their weights, from zero, in
// tap order (OpenCV adds into a zeroed row the same way).
template <int Taps> void areaRowAcross(const std::uint8_t* row, const AreaColumns& columns, int width, float* across)
{
    const int taps = Taps > 0 ? Taps : columns.common;
    const int* sources = columns.sources.data();
    const float* weights = columns.weights.data();
    for (int column = 0; column < width; ++column, sources += taps, weights += taps * 4) {
        __m128 sum = _mm_setzero_ps();
        for (int tap = 0; tap < taps; ++tap) {
            sum = _mm_add_ps(sum, _mm_mul_ps(areaPixel(row + sources[tap]), _mm_loadu_ps(weights + tap * 4)));
        }
        _mm_storeu_ps(across + static_cast<std::ptrdiff_t>(column) * 4, sum);
    }
    for (const auto& extra : columns.extras) {
        float* sum = across + static_cast<std::ptrdiff_t>(extra.column) * 4;
        _mm_storeu_ps(
            sum, _mm_add_ps(_mm_loadu_ps(sum), _mm_mul_ps(areaPixel(row + extra.source), _mm_set1_ps(extra.weight))));
    }
}

void areaRowAcrossAny(const std::uint8_t* row, const AreaColumns& columns, int width, float* across)
{
    if (columns.common == 2) {
        areaRowAcross<2>(row, columns, width, across);
    } else if (columns.common == 3) {
        areaRowAcross<3>(row, columns, width, across);
    } else {
        areaRowAcross<0>(row, columns, width, across);
    }
}

// Rounded to nearest, ties to even, and saturated: what cv::saturate_cast<uchar>(float) does.
void areaStore(__m128 sum, std::uint8_t* pixel)
{
    const __m128i rounded = _mm_cvtps_epi32(sum);
    const __m128i narrow = _mm_packs_epi32(rounded, rounded);
    const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(narrow, narrow));
    std::memcpy(pixel, &packed, 4);
}

// One result row from the source rows it covers, each already shrunk across: the sum of their weights times them,
// from zero, in row order.
template <int Taps>
void areaRowDown(const float* const* across, const float* weights, int taps, int width, std::uint8_t* row)
{
    if constexpr (Taps > 0) {
        // Held apart from what the row's bytes are written over.
        const float* rows[Taps];
        __m128 rowWeights[Taps];
        for (int tap = 0; tap < Taps; ++tap) {
            rows[tap] = across[tap];
            rowWeights[tap] = _mm_set1_ps(weights[tap]);
        }
        for (int column = 0; column < width; ++column) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(column) * 4;
            __m128 sum = _mm_setzero_ps();
            for (int tap = 0; tap < Taps; ++tap) {
                sum = _mm_add_ps(sum, _mm_mul_ps(rowWeights[tap], _mm_loadu_ps(rows[tap] + at)));
            }
            areaStore(sum, row + at);
        }
    } else {
        for (int column = 0; column < width; ++column) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(column) * 4;
            __m128 sum = _mm_setzero_ps();
            for (int tap = 0; tap < taps; ++tap) {
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(weights[tap]), _mm_loadu_ps(across[tap] + at)));
            }
            areaStore(sum, row + at);
        }
    }
}

// The taps of a four-channel shrink, both ways.
struct AreaRGBAPlan {
    AreaColumns columns;
    AreaTaps rows;
    int rowTaps = 1;
    int width = 0;

    AreaRGBAPlan(cv::Size source, cv::Size size)
        : columns(
              areaColumns(areaTaps(source.width, size.width, 1.0 / (static_cast<double>(size.width) / source.width))))
        , rows(areaTaps(source.height, size.height, 1.0 / (static_cast<double>(size.height) / source.height)))
        , width(size.width)
    {
        for (int row = 0; row < size.height; ++row) {
            rowTaps = std::max(rowTaps, rows.starts[row + 1] - rows.starts[row]);
        }
    }
};

// Result rows made in order. The source rows of the result row being made, shrunk across, each once: a result row
// shares at most its first source row with the one before, so as many rows as a result row covers are kept.
class AreaRGBARows {
public:
    explicit AreaRGBARows(const AreaRGBAPlan& plan)
        : m_plan(plan)
        , m_rowFloats(static_cast<std::size_t>(plan.width) * 4)
        , m_ring(m_rowFloats * static_cast<std::size_t>(plan.rowTaps))
        , m_ringRows(static_cast<std::size_t>(plan.rowTaps), -1)
        , m_across(static_cast<std::size_t>(plan.rowTaps))
        , m_weights(static_cast<std::size_t>(plan.rowTaps))
    {
    }

    void make(const cv::Mat& source, int row, std::uint8_t* target)
    {
        const int first = m_plan.rows.starts[row];
        const int taps = m_plan.rows.starts[row + 1] - first;
        for (int tap = 0; tap < taps; ++tap) {
            const auto& one = m_plan.rows.taps[static_cast<std::size_t>(first + tap)];
            const auto slot = static_cast<std::size_t>(one.source % m_plan.rowTaps);
            float* shrunk = m_ring.data() + slot * m_rowFloats;
            if (m_ringRows[slot] != one.source) {
                areaRowAcrossAny(source.ptr<std::uint8_t>(one.source), m_plan.columns, m_plan.width, shrunk);
                m_ringRows[slot] = one.source;
            }
            m_across[static_cast<std::size_t>(tap)] = shrunk;
            m_weights[static_cast<std::size_t>(tap)] = one.weight;
        }
        if (taps == 2) {
            areaRowDown<2>(m_across.data(), m_weights.data(), taps, m_plan.width, target);
        } else if (taps == 3) {
            areaRowDown<3>(m_across.data(), m_weights.data(), taps, m_plan.width, target);
        } else {
            areaRowDown<0>(m_across.data(), m_weights.data(), taps, m_plan.width, target);
        }
    }

private:
    const AreaRGBAPlan& m_plan;
    std::size_t m_rowFloats;
    std::vector<float> m_ring;
    std::vector<int> m_ringRows;
    std::vector<const float*> m_across;
    std::vector<float> m_weights;
};

void areaShrinkRGBA(const cv::Mat& source, cv::Mat& result)
{
    const AreaRGBAPlan plan(source.size(), result.size());
    // Rows are shared out as OpenCV shares them; each stripe starts its own sums, so the split changes nothing.
    cv::parallel_for_(
        cv::Range(0, result.rows),
        [&](const cv::Range& range) {
            AreaRGBARows rows(plan);
            for (int row = range.start; row < range.end; ++row) {
                rows.make(source, row, result.ptr<std::uint8_t>(row));
            }
        },
        static_cast<double>(result.total()) / (1 << 16));
}

#endif

} // namespace

namespace {

bool areaShrinks(const cv::Mat& source, cv::Size size)
{
    return size.width >= 1 && size.height >= 1 && size.width <= source.cols && size.height <= source.rows &&
           size != source.size();
}

} // namespace

bool shrinksInBands(const cv::Mat& source, cv::Size size)
{
#if defined(__SSE2__)
    return source.type() == CV_8UC4 && areaShrinks(source, size) && !areaWholeFactors(source.size(), size);
#else
    return false;
#endif
}

#if defined(__SSE2__)
struct BandShrink::State {
    const cv::Mat& source;
    AreaRGBAPlan plan;
    AreaRGBARows rows;

    State(const cv::Mat& picture, cv::Size size)
        : source(picture)
        , plan(picture.size(), size)
        , rows(plan)
    {
    }
};

BandShrink::BandShrink(const cv::Mat& source, cv::Size size)
    : m_state(std::make_unique<State>(source, size))
{
}

void BandShrink::rows(int first, cv::Mat& band)
{
    for (int row = 0; row < band.rows; ++row) {
        m_state->rows.make(m_state->source, first + row, band.ptr<std::uint8_t>(row));
    }
}
#else
struct BandShrink::State {};
BandShrink::BandShrink(const cv::Mat&, cv::Size) {}
void BandShrink::rows(int, cv::Mat&) {}
#endif

BandShrink::~BandShrink() = default;

void resize(const cv::Mat& source, cv::Mat& result, cv::Size size)
{
    const bool shrinks = areaShrinks(source, size);
#if defined(__SSE2__)
    if (source.type() == CV_8UC4 && shrinks && !areaWholeFactors(source.size(), size)) {
        result.create(size, source.type());
        areaShrinkRGBA(source, result);
        return;
    }
#endif
    if (source.type() == CV_8UC1 && shrinks && !areaWholeFactors(source.size(), size)) {
        result.create(size, source.type());
        areaShrinkGrey(source, result);
        return;
    }
    cv::resize(source, result, size, 0, 0, cv::INTER_AREA);
}

} // namespace tessavane::AreaShrink
