#include "services/recognition/ocr/grey_over_white.h"

#include <opencv2/core/hal/intrin.hpp>

namespace tessavane::GreyOverWhite {
namespace {

#if CV_SIMD128
// Sixteen pixels at once. The weighted sum, below 2^18, is exact as a float, and multiplying it by the float nearest
// a thousandth (a hair above it) and cutting off the fraction divides it by 1000 exactly, since no sum short of a
// whole thousand comes within float rounding of one.
int greyOverWhiteVectors(const std::uint8_t* source, std::uint8_t* target, int count)
{
    constexpr int lanes = cv::v_uint8x16::nlanes;
    const cv::v_int16x8 redGreen(299, 587, 299, 587, 299, 587, 299, 587);
    const cv::v_int16x8 blueHalf(114, 500, 114, 500, 114, 500, 114, 500);
    const cv::v_uint8x16 ones = cv::v_setall_u8(1);
    const cv::v_float32x4 thousandth = cv::v_setall_f32(0.001F);
    const cv::v_int16x8 white = cv::v_setall_s16(255);
    // Four pixels' sums from their colours paired as (red, green) and (blue, 1).
    const auto quotients = [&](const cv::v_uint16x8& redsAndGreens, const cv::v_uint16x8& bluesAndOnes) {
        const cv::v_int32x4 sums = cv::v_dotprod(cv::v_reinterpret_as_s16(redsAndGreens), redGreen) +
                                   cv::v_dotprod(cv::v_reinterpret_as_s16(bluesAndOnes), blueHalf);
        return cv::v_trunc(cv::v_cvt_f32(sums) * thousandth);
    };
    // Eight pixels' grey from their colours paired as above and their coverage.
    const auto greys = [&](const cv::v_uint8x16& redsAndGreens, const cv::v_uint8x16& bluesAndOnes,
                           const cv::v_uint16x8& alphas) {
        cv::v_uint16x8 pairs0, pairs1, blues0, blues1;
        cv::v_expand(redsAndGreens, pairs0, pairs1);
        cv::v_expand(bluesAndOnes, blues0, blues1);
        const cv::v_int16x8 luma = cv::v_pack(quotients(pairs0, blues0), quotients(pairs1, blues1));
        return cv::v_min(luma + (white - cv::v_reinterpret_as_s16(alphas)), white);
    };
    int done = 0;
    for (; done + lanes <= count; done += lanes, source += 4 * lanes) {
        cv::v_uint8x16 r, g, b, a;
        cv::v_load_deinterleave(source, r, g, b, a);
        cv::v_uint8x16 redsAndGreens0, redsAndGreens1, bluesAndOnes0, bluesAndOnes1;
        cv::v_zip(r, g, redsAndGreens0, redsAndGreens1);
        cv::v_zip(b, ones, bluesAndOnes0, bluesAndOnes1);
        cv::v_uint16x8 alphas0, alphas1;
        cv::v_expand(a, alphas0, alphas1);
        cv::v_store(target + done, cv::v_pack_u(greys(redsAndGreens0, bluesAndOnes0, alphas0),
                                                greys(redsAndGreens1, bluesAndOnes1, alphas1)));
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
