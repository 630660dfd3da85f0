#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"

#include "foundation/errors/app_error.h"
#include "services/images/codec/area_shrink.h"
#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/visual/gradient_orientation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

// Card-shaped working size (63:88).
constexpr int hueGridWidth = 64;
constexpr int hueGridHeight = 88;

constexpr int hueGridHueBins = 12;
constexpr int hueGridValueBins = 2;
constexpr int hueGridGreyBins = 4;
constexpr int hueGridColourBins = hueGridHueBins * hueGridValueBins + hueGridGreyBins;
constexpr int hueGridColourColumns = 2;
constexpr int hueGridColourRows = 3;
constexpr int hueGridGreyColumns = 16;
constexpr int hueGridGreyRows = 22;
constexpr int hueGridGradientCells = 4;
constexpr int hueGridOrientationBins = GradientOrientation::eighths;
// Cards print their illustrator and collector line in this band; printings that share all their artwork (basic
// energies) differ only there, so it is kept at a finer grid than the rest.
constexpr double hueGridIdentityTop = 0.8;
constexpr double hueGridIdentityBottom = 0.985;
constexpr int hueGridIdentityColumns = 48;
constexpr int hueGridIdentityRows = 12;
// The band minus its blur (in cells) keeps the letters and drops lighting that drifts across the card.
constexpr double hueGridIdentityBlurCells = 2.0;
// Detail shorter than this is scaled as if it had this length: a plain band (the bottom of a header crop) stays
// near zero instead of blowing its noise up to a full block.
constexpr double hueGridIdentityMinimumLength = 0.5;
// Pixels per cell below which the band is left empty: region crops are too small for letters to show at this grid.
constexpr int hueGridIdentityMinimumCellPixels = 4;
constexpr std::size_t hueGridIdentityBlock = 4;

// Below this saturation (or value) a pixel counts as grey, whatever its hue.
constexpr float hueGridMinimumSaturation = 0.2F;
constexpr float hueGridMinimumValue = 0.15F;

struct HueGridBlock {
    int length;
    double weight;
};

// Whole-picture colour, colour by place, grey layout, gradient orientation, identity band; the distance divides by
// the weights of the blocks it compares. The identity band weighs least: it is what sets apart printings that share
// all their artwork, and on a photo it is the first thing blur, light and distance take away, where its noise would
// outweigh the layout and colour that survive and push a card's own printing behind its namesakes.
constexpr std::array<HueGridBlock, 5> hueGridBlocks{{
    {hueGridColourBins, 0.1125},
    {hueGridColourBins * hueGridColourColumns * hueGridColourRows, 0.1875},
    {hueGridGreyColumns * hueGridGreyRows, 0.225},
    {hueGridGradientCells * hueGridGradientCells * hueGridOrientationBins, 0.225},
    {hueGridIdentityColumns * hueGridIdentityRows, 0.05},
}};

constexpr std::size_t hueGridValueCount()
{
    std::size_t count = 0;
    for (const auto& block : hueGridBlocks) {
        count += static_cast<std::size_t>(block.length);
    }
    return count;
}

constexpr std::array<std::uint8_t, 4> hueGridMagic{'T', 'V', 'F', 'P'};
constexpr std::uint32_t hueGridFormatVersion = 1;
constexpr std::size_t hueGridHeaderBytes = 12;

// Hue in degrees 0…360 from R, G, B (never OpenCV's 0…179), saturation and value 0…1.
struct HueGridHSV {
    float hue;
    float saturation;
    float value;
};

// `std::fmod(shifted, 6)`, without the library call for every pixel of every print: in (-6, 12) one exact subtraction
// gives the same value.
float hueGridWrappedHue(float shifted)
{
    if (shifted >= 6.0F && shifted < 12.0F) {
        return shifted - 6.0F;
    }
    return shifted > -6.0F && shifted < 6.0F ? shifted : std::fmod(shifted, 6.0F);
}

HueGridHSV hueGridHSV(float r, float g, float b)
{
    const float maximum = std::max({r, g, b});
    const float minimum = std::min({r, g, b});
    const float chroma = maximum - minimum;
    HueGridHSV hsv{0, maximum > 0 ? chroma / maximum : 0, maximum};
    if (chroma > 0) {
        if (maximum == r) {
            hsv.hue = 60.0F * hueGridWrappedHue((g - b) / chroma + 6.0F);
        } else if (maximum == g) {
            hsv.hue = 60.0F * ((b - r) / chroma + 2.0F);
        } else {
            hsv.hue = 60.0F * ((r - g) / chroma + 4.0F);
        }
    }
    return hsv;
}

int hueGridColourBin(const HueGridHSV& hsv)
{
    if (hsv.saturation < hueGridMinimumSaturation || hsv.value < hueGridMinimumValue) {
        const int grey = static_cast<int>(hsv.value * hueGridGreyBins);
        return hueGridHueBins * hueGridValueBins + std::min(grey, hueGridGreyBins - 1);
    }
    const int hue = std::min(static_cast<int>(hsv.hue / 360.0F * hueGridHueBins), hueGridHueBins - 1);
    const int value = hsv.value < 0.6F ? 0 : 1;
    return hue * hueGridValueBins + value;
}

// Square roots first (so large bins do not drown the rest), then unit length; an all-zero block stays zero.
void hueGridNormalise(std::span<float> block, bool squareRoot)
{
    double sum = 0;
    for (auto& value : block) {
        if (squareRoot) {
            value = std::sqrt(std::max(value, 0.0F));
        }
        sum += static_cast<double>(value) * value;
    }
    if (sum <= 0) {
        return;
    }
    const auto scale = static_cast<float>(1.0 / std::sqrt(sum));
    for (auto& value : block) {
        value *= scale;
    }
}

void hueGridColourBlocks(const cv::Mat& rgb, std::span<float> whole, std::span<float> places)
{
    for (int y = 0; y < rgb.rows; ++y) {
        const auto* row = rgb.ptr<cv::Vec3b>(y);
        const int placeRow = y * hueGridColourRows / rgb.rows;
        for (int x = 0; x < rgb.cols; ++x) {
            const auto hsv = hueGridHSV(row[x][0] / 255.0F, row[x][1] / 255.0F, row[x][2] / 255.0F);
            const int place = placeRow * hueGridColourColumns + x * hueGridColourColumns / rgb.cols;
            const int bin = hueGridColourBin(hsv);
            whole[static_cast<std::size_t>(bin)] += 1;
            places[static_cast<std::size_t>(place * hueGridColourBins + bin)] += 1;
        }
    }
    hueGridNormalise(whole, true);
    for (int place = 0; place < hueGridColourColumns * hueGridColourRows; ++place) {
        hueGridNormalise(places.subspan(static_cast<std::size_t>(place * hueGridColourBins), hueGridColourBins), true);
    }
    // The places together count as one block of unit length.
    const auto share = static_cast<float>(1.0 / std::sqrt(hueGridColourColumns * hueGridColourRows));
    for (auto& value : places) {
        value *= share;
    }
}

void hueGridGreyLayout(const cv::Mat& grey, std::span<float> block)
{
    cv::Mat cells;
    cv::resize(grey, cells, cv::Size(hueGridGreyColumns, hueGridGreyRows), 0, 0, cv::INTER_AREA);
    double mean = 0;
    for (int y = 0; y < cells.rows; ++y) {
        for (int x = 0; x < cells.cols; ++x) {
            mean += cells.at<float>(y, x);
        }
    }
    mean /= static_cast<double>(block.size());
    std::size_t index = 0;
    for (int y = 0; y < cells.rows; ++y) {
        for (int x = 0; x < cells.cols; ++x) {
            block[index++] = static_cast<float>(cells.at<float>(y, x) - mean);
        }
    }
    hueGridNormalise(block, false);
}

void hueGridGradients(const cv::Mat& grey, std::span<float> block)
{
    cv::Mat dx;
    cv::Mat dy;
    cv::Sobel(grey, dx, CV_32F, 1, 0, 3);
    cv::Sobel(grey, dy, CV_32F, 0, 1, 3);
    for (int y = 0; y < grey.rows; ++y) {
        const int cellRow = y * hueGridGradientCells / grey.rows;
        for (int x = 0; x < grey.cols; ++x) {
            const float gx = dx.at<float>(y, x);
            const float gy = dy.at<float>(y, x);
            const float magnitude = std::sqrt(gx * gx + gy * gy);
            if (magnitude <= 0) {
                continue;
            }
            // Orientation without sign: an edge and its inverse look alike under other lighting.
            const int bin = GradientOrientation::eighthOfHalfTurn(gx, gy);
            const int cell = cellRow * hueGridGradientCells + x * hueGridGradientCells / grey.cols;
            block[static_cast<std::size_t>(cell * hueGridOrientationBins + bin)] += magnitude;
        }
    }
    hueGridNormalise(block, true);
}

// Taken from the full-size picture: at the working size the letters are gone.
void hueGridIdentityBand(const cv::Mat& rgba, std::span<float> block)
{
    const int top = static_cast<int>(std::lround(hueGridIdentityTop * rgba.rows));
    const int bottom = std::min(rgba.rows, static_cast<int>(std::lround(hueGridIdentityBottom * rgba.rows)));
    if (bottom - top < hueGridIdentityRows * hueGridIdentityMinimumCellPixels ||
        rgba.cols < hueGridIdentityColumns * hueGridIdentityMinimumCellPixels) {
        return;
    }
    cv::Mat grey8;
    cv::cvtColor(rgba.rowRange(top, bottom), grey8, cv::COLOR_RGBA2GRAY);
    cv::Mat grey;
    grey8.convertTo(grey, CV_32F, 1.0 / 255.0);
    cv::Mat cells;
    cv::resize(grey, cells, cv::Size(hueGridIdentityColumns, hueGridIdentityRows), 0, 0, cv::INTER_AREA);
    cv::Mat blurred;
    cv::GaussianBlur(cells, blurred, cv::Size(0, 0), hueGridIdentityBlurCells);
    const cv::Mat detail = cells - blurred;
    const auto scale = static_cast<float>(1.0 / std::max(cv::norm(detail), hueGridIdentityMinimumLength));
    std::transform(detail.begin<float>(), detail.end<float>(), block.begin(),
                   [&](float value) { return value * scale; });
}

std::vector<float> hueGridDescriptor(const ImageBitmap& image)
{
    const cv::Mat rgba = bitmapPixelMatrix(image);
    // Area averaging weighs every channel alike, so the four-channel picture shrinks to the same colours as its
    // three channels would, on the faster path, and only the small copy is converted.
    cv::Mat smallRGBA;
    AreaShrink::resize(rgba, smallRGBA, cv::Size(hueGridWidth, hueGridHeight));
    cv::Mat small;
    cv::cvtColor(smallRGBA, small, cv::COLOR_RGBA2RGB);
    cv::Mat grey8;
    cv::cvtColor(small, grey8, cv::COLOR_RGB2GRAY);
    cv::Mat grey;
    grey8.convertTo(grey, CV_32F, 1.0 / 255.0);

    std::vector<float> values(hueGridValueCount(), 0.0F);
    std::span<float> all(values);
    std::array<std::span<float>, hueGridBlocks.size()> blocks;
    std::size_t offset = 0;
    for (std::size_t index = 0; index < hueGridBlocks.size(); ++index) {
        blocks[index] = all.subspan(offset, static_cast<std::size_t>(hueGridBlocks[index].length));
        offset += blocks[index].size();
    }
    hueGridColourBlocks(small, blocks[0], blocks[1]);
    hueGridGreyLayout(grey, blocks[2]);
    hueGridGradients(grey, blocks[3]);
    hueGridIdentityBand(rgba, blocks[hueGridIdentityBlock]);
    return values;
}

void hueGridAppend(std::vector<std::uint8_t>& data, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        data.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

std::uint32_t hueGridRead(std::span<const std::uint8_t> data, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int index = 0; index < 4; ++index) {
        value |= static_cast<std::uint32_t>(data[offset + static_cast<std::size_t>(index)]) << (8 * index);
    }
    return value;
}

std::vector<std::uint8_t> hueGridEncode(const std::vector<float>& values)
{
    std::vector<std::uint8_t> data(hueGridMagic.begin(), hueGridMagic.end());
    data.reserve(hueGridHeaderBytes + values.size() * 4);
    hueGridAppend(data, hueGridFormatVersion);
    hueGridAppend(data, static_cast<std::uint32_t>(values.size()));
    for (const float value : values) {
        hueGridAppend(data, std::bit_cast<std::uint32_t>(value));
    }
    return data;
}

std::uint32_t hueGridWord(std::span<const std::uint8_t> data, std::size_t index)
{
    const std::size_t offset = hueGridHeaderBytes + index * 4;
    if constexpr (std::endian::native == std::endian::little) {
        // The stored order is the machine's: one load instead of four.
        std::uint32_t word = 0;
        std::memcpy(&word, data.data() + offset, sizeof word);
        return word;
    } else {
        return hueGridRead(data, offset);
    }
}

float hueGridValue(std::span<const std::uint8_t> data, std::size_t index)
{
    return std::bit_cast<float>(hueGridWord(data, index));
}

// An encoded print of this version whose every value is a number.
bool hueGridReadable(std::span<const std::uint8_t> data)
{
    const std::size_t count = hueGridValueCount();
    if (data.size() != hueGridHeaderBytes + count * 4 ||
        !std::equal(hueGridMagic.begin(), hueGridMagic.end(), data.begin()) ||
        hueGridRead(data, 4) != hueGridFormatVersion || hueGridRead(data, 8) != count) {
        return false;
    }
    // A value is infinite or not a number exactly when its exponent bits are all set; every value is looked at, so
    // the loop runs without a branch.
    constexpr std::uint32_t exponent = 0x7F800000U;
    bool finite = true;
    for (std::size_t index = 0; index < count; ++index) {
        finite &= (hueGridWord(data, index) & exponent) != exponent;
    }
    return finite;
}

std::optional<std::vector<float>> hueGridDecode(std::span<const std::uint8_t> data)
{
    if (!hueGridReadable(data)) {
        return std::nullopt;
    }
    std::vector<float> values(hueGridValueCount());
    for (std::size_t index = 0; index < values.size(); ++index) {
        values[index] = hueGridValue(data, index);
    }
    return values;
}

// One term of a descriptor value's share in the key: the key dimension it adds to and its weighted sign.
struct HueGridKeyTerm {
    std::uint32_t dimension;
    float factor;
};

// An Achlioptas projection: each descriptor value takes part in a key dimension with chance one in three, with a
// random sign, scaled so that squared distances are kept in expectation. Drawn from a fixed seed, so keys of every
// run agree. Kept per descriptor value: a key is made by adding each value into the dimensions it takes part in,
// each dimension summing its terms in value order.
std::vector<std::vector<HueGridKeyTerm>> hueGridKeyProjection()
{
    constexpr std::size_t dimensions = HueGradientGridSimilarityProvider::searchKeyDimensions;
    std::uint64_t state = 0x7E55A7A9E5EEDULL;
    const auto next = [&state] {
        // splitmix64: the same sequence on every platform.
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    const double scale = std::sqrt(3.0 / static_cast<double>(dimensions));
    std::vector<std::vector<HueGridKeyTerm>> projection;
    projection.reserve(hueGridValueCount());
    for (std::size_t blockIndex = 0; blockIndex < hueGridBlocks.size(); ++blockIndex) {
        // A block weighs in the distance by its weight on the squared difference.
        const double weight = std::sqrt(hueGridBlocks[blockIndex].weight);
        for (int inBlock = 0; inBlock < hueGridBlocks[blockIndex].length; ++inBlock) {
            auto& terms = projection.emplace_back();
            for (std::uint32_t dimension = 0; dimension < dimensions; ++dimension) {
                const auto draw = next() % 6;
                if (draw < 2) {
                    terms.push_back({dimension, static_cast<float>((draw == 0 ? scale : -scale) * weight)});
                }
            }
        }
    }
    return projection;
}

// The `length` values from `offset` on are all zero.
bool hueGridEmpty(std::span<const std::uint8_t> data, std::size_t offset, std::size_t length)
{
    for (std::size_t index = offset; index < offset + length; ++index) {
        if (hueGridValue(data, index) != 0.0F) {
            return false;
        }
    }
    return true;
}

} // namespace

ImageFeatureVector HueGradientGridSimilarityProvider::feature(std::span<const std::uint8_t> encoded,
                                                              const CancellationToken& cancellation) const
{
    cancellation.throwIfCancelled();
    const auto image = PlatformImageCodec::visionReadyImage(encoded, minimumDimension);
    if (!image) {
        throw AppError::featureUnavailable();
    }
    return feature(*image);
}

ImageFeatureVector HueGradientGridSimilarityProvider::feature(const ImageBitmap& image) const
{
    if (image.width() < minimumDimension || image.height() < minimumDimension) {
        throw AppError::featureUnavailable();
    }
    return {algorithmName, m_version, hueGridEncode(hueGridDescriptor(image))};
}

std::optional<float> HueGradientGridSimilarityProvider::distance(const ImageFeatureVector& first,
                                                                 const ImageFeatureVector& second) const
{
    if (first.algorithm != second.algorithm || first.version != second.version) {
        return std::nullopt;
    }
    // Read in place: a comparison runs for every candidate of every scan, and decoding would copy both prints.
    const std::span<const std::uint8_t> a(first.data);
    const std::span<const std::uint8_t> b(second.data);
    if (!hueGridReadable(a) || !hueGridReadable(b)) {
        return std::nullopt;
    }
    double total = 0;
    double weights = 0;
    std::size_t offset = 0;
    for (std::size_t blockIndex = 0; blockIndex < hueGridBlocks.size(); ++blockIndex) {
        const auto& block = hueGridBlocks[blockIndex];
        const auto length = static_cast<std::size_t>(block.length);
        const std::size_t start = offset;
        offset += length;
        // A band either picture lacks is left out, and the other blocks carry the distance alone.
        if (blockIndex == hueGridIdentityBlock && (hueGridEmpty(a, start, length) || hueGridEmpty(b, start, length))) {
            continue;
        }
        double squared = 0;
        for (std::size_t index = start; index < start + length; ++index) {
            const double difference = static_cast<double>(hueGridValue(a, index)) - hueGridValue(b, index);
            squared += difference * difference;
        }
        total += block.weight * squared;
        weights += block.weight;
    }
    return static_cast<float>(std::sqrt(total / weights));
}

std::optional<std::vector<float>> HueGradientGridSimilarityProvider::searchKey(const ImageFeatureVector& print) const
{
    if (print.algorithm != algorithmName || print.version != m_version) {
        return std::nullopt;
    }
    const auto values = hueGridDecode(print.data);
    if (!values) {
        return std::nullopt;
    }
    static const auto projection = hueGridKeyProjection();
    std::vector<float> key(searchKeyDimensions, 0.0F);
    for (std::size_t value = 0; value < projection.size(); ++value) {
        // Empty bins add nothing: most of a picture's colour bins are.
        const float x = (*values)[value];
        if (x == 0.0F) {
            continue;
        }
        for (const auto& term : projection[value]) {
            key[term.dimension] += term.factor * x;
        }
    }
    return key;
}

} // namespace tessavane
