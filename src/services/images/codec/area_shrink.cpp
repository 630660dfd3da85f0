#include "services/images/codec/area_shrink.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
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

#if defined(__SSE2__)

__m128 areaPixel(const std::uint8_t* pixel)
{
    int packed = 0;
    std::memcpy(&packed, pixel, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero), zero));
}

// Every result column's taps padded to the same count with taps of no weight, which add exactly nothing: the loop
// over a column's taps then always runs the same length.
struct AreaColumns {
    std::vector<int> sources;
    std::vector<float> weights;
    int taps = 0;
};

AreaColumns areaColumns(const AreaTaps& taps)
{
    AreaColumns columns;
    const int width = static_cast<int>(taps.starts.size()) - 1;
    for (int column = 0; column < width; ++column) {
        columns.taps = std::max(columns.taps, taps.starts[column + 1] - taps.starts[column]);
    }
    for (int column = 0; column < width; ++column) {
        const int first = taps.starts[column];
        const int count = taps.starts[column + 1] - first;
        for (int tap = 0; tap < columns.taps; ++tap) {
            const auto& one = taps.taps[static_cast<std::size_t>(first + std::min(tap, count - 1))];
            columns.sources.push_back(one.source * 4);
            columns.weights.push_back(tap < count ? one.weight : 0.0f);
        }
    }
    return columns;
}

// One source row shrunk across: each result pixel the sum of its taps' pixels times their weights, from zero, in
// tap order (OpenCV adds into a zeroed row the same way).
template <int Taps> void areaRowAcross(const std::uint8_t* row, const AreaColumns& columns, int width, float* across)
{
    const int taps = Taps > 0 ? Taps : columns.taps;
    const int* sources = columns.sources.data();
    const float* weights = columns.weights.data();
    for (int column = 0; column < width; ++column, sources += taps, weights += taps) {
        __m128 sum = _mm_setzero_ps();
        for (int tap = 0; tap < taps; ++tap) {
            sum = _mm_add_ps(sum, _mm_mul_ps(areaPixel(row + sources[tap]), _mm_set1_ps(weights[tap])));
        }
        _mm_storeu_ps(across + static_cast<std::ptrdiff_t>(column) * 4, sum);
    }
}

// Rounded to nearest, ties to even, and saturated: what cv::saturate_cast<uchar>(float) does.
void areaStore(const float* sums, int width, std::uint8_t* row)
{
    for (int column = 0; column < width; ++column) {
        const __m128i rounded = _mm_cvtps_epi32(_mm_loadu_ps(sums + static_cast<std::ptrdiff_t>(column) * 4));
        const __m128i narrow = _mm_packs_epi32(rounded, rounded);
        const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(narrow, narrow));
        std::memcpy(row + static_cast<std::ptrdiff_t>(column) * 4, &packed, 4);
    }
}

void areaShrinkRGBA(const cv::Mat& source, cv::Mat& result)
{
    const AreaColumns columns =
        areaColumns(areaTaps(source.cols, result.cols, 1.0 / (static_cast<double>(result.cols) / source.cols)));
    const AreaTaps rows = areaTaps(source.rows, result.rows, 1.0 / (static_cast<double>(result.rows) / source.rows));
    const int width = result.cols;
    // Rows are shared out as OpenCV shares them; each stripe starts its own sums, so the split changes nothing.
    cv::parallel_for_(
        cv::Range(0, result.rows),
        [&](const cv::Range& range) {
            std::vector<float> across(static_cast<std::size_t>(width) * 4);
            std::vector<float> sums(across.size());
            int acrossRow = -1;
            for (int row = range.start; row < range.end; ++row) {
                std::fill(sums.begin(), sums.end(), 0.0f);
                for (int tap = rows.starts[row]; tap < rows.starts[row + 1]; ++tap) {
                    const auto& one = rows.taps[static_cast<std::size_t>(tap)];
                    // A source row split between two result rows is shrunk across once.
                    if (one.source != acrossRow) {
                        const auto* pixels = source.ptr<std::uint8_t>(one.source);
                        if (columns.taps == 2) {
                            areaRowAcross<2>(pixels, columns, width, across.data());
                        } else if (columns.taps == 3) {
                            areaRowAcross<3>(pixels, columns, width, across.data());
                        } else {
                            areaRowAcross<0>(pixels, columns, width, across.data());
                        }
                        acrossRow = one.source;
                    }
                    const __m128 weight = _mm_set1_ps(one.weight);
                    for (std::size_t at = 0; at < sums.size(); at += 4) {
                        _mm_storeu_ps(&sums[at], _mm_add_ps(_mm_loadu_ps(&sums[at]),
                                                            _mm_mul_ps(weight, _mm_loadu_ps(&across[at]))));
                    }
                }
                areaStore(sums.data(), width, result.ptr<std::uint8_t>(row));
            }
        },
        static_cast<double>(result.total()) / (1 << 16));
}

#endif

} // namespace

void resize(const cv::Mat& source, cv::Mat& result, cv::Size size)
{
#if defined(__SSE2__)
    const bool shrinks = size.width >= 1 && size.height >= 1 && size.width <= source.cols &&
                         size.height <= source.rows && size != source.size();
    if (source.type() == CV_8UC4 && shrinks && !areaWholeFactors(source.size(), size)) {
        result.create(size, source.type());
        areaShrinkRGBA(source, result);
        return;
    }
#endif
    cv::resize(source, result, size, 0, 0, cv::INTER_AREA);
}

} // namespace tessavane::AreaShrink
