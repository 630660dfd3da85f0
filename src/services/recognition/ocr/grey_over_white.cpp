#include "services/recognition/ocr/grey_over_white.h"

#include <opencv2/core/hal/intrin.hpp>

namespace tessavane::GreyOverWhite {
namespace {

#if CV_SIMD128
// Sixteen pixels at once. The weighted sum stays below 2^18: divided by 8 it stays below 2^15, where multiplying by
// ⌈2^22 / 125⌉ and shifting back by 22 divides by 125 exactly.
int greyOverWhiteVectors(const std::uint8_t* source, std::uint8_t* target, int count)
{
    constexpr int lanes = cv::v_uint8x16::nlanes;
    const cv::v_uint32x4 red = cv::v_setall_u32(299);
    const cv::v_uint32x4 green = cv::v_setall_u32(587);
    const cv::v_uint32x4 blue = cv::v_setall_u32(114);
    const cv::v_uint32x4 half = cv::v_setall_u32(500);
    const cv::v_uint32x4 perHundredTwentyFive = cv::v_setall_u32(33555);
    const cv::v_uint32x4 white = cv::v_setall_u32(255);
    const auto luma = [&](const cv::v_uint32x4& r, const cv::v_uint32x4& g, const cv::v_uint32x4& b,
                          const cv::v_uint32x4& a) {
        const cv::v_uint32x4 sum = r * red + g * green + b * blue + half;
        const cv::v_uint32x4 quotient = ((sum >> 3) * perHundredTwentyFive) >> 22;
        return cv::v_min(quotient + (white - a), white);
    };
    const auto quarter = [&](const cv::v_uint16x8& r, const cv::v_uint16x8& g, const cv::v_uint16x8& b,
                             const cv::v_uint16x8& a) {
        cv::v_uint32x4 r0, r1, g0, g1, b0, b1, a0, a1;
        cv::v_expand(r, r0, r1);
        cv::v_expand(g, g0, g1);
        cv::v_expand(b, b0, b1);
        cv::v_expand(a, a0, a1);
        return cv::v_pack(luma(r0, g0, b0, a0), luma(r1, g1, b1, a1));
    };
    int done = 0;
    for (; done + lanes <= count; done += lanes, source += 4 * lanes) {
        cv::v_uint8x16 r, g, b, a;
        cv::v_load_deinterleave(source, r, g, b, a);
        cv::v_uint16x8 r0, r1, g0, g1, b0, b1, a0, a1;
        cv::v_expand(r, r0, r1);
        cv::v_expand(g, g0, g1);
        cv::v_expand(b, b0, b1);
        cv::v_expand(a, a0, a1);
        cv::v_store(target + done, cv::v_pack(quarter(r0, g0, b0, a0), quarter(r1, g1, b1, a1)));
    }
    return done;
}
#else
int greyOverWhiteVectors(const std::uint8_t*, std::uint8_t*, int)
{
    return 0;
}
#endif

} // namespace

cv::Mat rect(const ImageBitmap& image, int left, int top, int width, int height)
{
    cv::Mat grey(height, width, CV_8UC1);
    const auto pixels = image.pixels();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = pixels.data() + static_cast<std::size_t>(top + row) * image.bytesPerRow() +
                                     static_cast<std::size_t>(left) * 4;
        auto* target = grey.ptr<std::uint8_t>(row);
        const int done = greyOverWhiteVectors(source, target, width);
        for (int column = done; column < width; ++column) {
            target[column] = ofPixel(source + 4 * static_cast<std::size_t>(column));
        }
    }
    return grey;
}

} // namespace tessavane::GreyOverWhite
