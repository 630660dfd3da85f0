/*
 * Cuts a card picture into regions given as fractions of its size and encodes each as a JPEG. The
 * layout profile picks one of three rectangle sets, a rectangle becomes whole pixels and a copied
 * bitmap, and that copy goes to the encoder. The full extraction decodes once and builds on the
 * compared regions, so both entry points cut and encode those alike. No state is kept between
 * calls, and a failed step shows as an empty value.
 */
#include "services/recognition/image_processing/card_region_extractor.h"

#include "services/images/codec/platform_image_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tessavane::CardRegionExtractor {
namespace {

constexpr double regionExtractorJPEGQuality = 0.86;

// A region the layout lacks, a crop that is too small and a failed encode all end as an absent
// value, so one bad region leaves the others standing.
CardRegionSet::Crop regionExtractorEncoded(const ImageBitmap& image, const std::optional<NormalizedRect>& rect)
{
    if (!rect) {
        return std::nullopt;
    }
    const auto part = crop(image, *rect);
    if (!part) {
        return std::nullopt;
    }
    return PlatformImageCodec::jpegData(*part, regionExtractorJPEGQuality);
}

} // namespace

CardRegionRectangles rectanglesOf(CardLayoutProfile profile)
{
    switch (profile) {
    case CardLayoutProfile::trainer:
    case CardLayoutProfile::energy:
        return CardRegionRectangles::trainerAndEnergy;
    case CardLayoutProfile::classic:
        return CardRegionRectangles::classic;
    // A profile added later lands here without a warning, so give it a case above if its card is
    // cut differently.
    default:
        return CardRegionRectangles::standard;
    }
}

CardLayoutRegions regions(CardLayoutProfile profile)
{
    switch (rectanglesOf(profile)) {
    case CardRegionRectangles::trainerAndEnergy:
        // Filled by position in the order header, artwork, body, footer, symbol, edition: two
        // swapped rectangles would still compile. Regions may overlap, as the symbol lies inside
        // the footer.
        return {{0.06, 0, 0.88, 0.16},    {0.10, 0.14, 0.80, 0.38}, {0.08, 0.50, 0.84, 0.32},
                {0.04, 0.82, 0.92, 0.18}, {0.74, 0.84, 0.20, 0.12}, std::nullopt};
    case CardRegionRectangles::classic:
        return {{0.04, 0, 0.92, 0.18},    {0.08, 0.16, 0.84, 0.40}, {0.06, 0.54, 0.88, 0.28},
                {0.04, 0.82, 0.92, 0.18}, {0.72, 0.84, 0.22, 0.12}, NormalizedRect{0.04, 0.52, 0.24, 0.16}};
    case CardRegionRectangles::standard:
        break;
    }
    return {{0.04, 0, 0.92, 0.20},    {0.08, 0.15, 0.84, 0.45}, {0.06, 0.50, 0.88, 0.35},
            {0.04, 0.80, 0.92, 0.20}, {0.74, 0.82, 0.20, 0.14}, NormalizedRect{0.04, 0.56, 0.22, 0.14}};
}

CardRegionSet extract(std::span<const std::uint8_t> imageData, CardLayoutProfile profile)
{
    // Normalized images carry no orientation, so the upright decode is the picture as stored.
    const auto image = PlatformImageCodec::orientedImage(imageData);
    if (!image) {
        return {};
    }
    const auto layout = regions(profile);
    auto set = comparedRegions(*image, profile);
    set.body = regionExtractorEncoded(*image, layout.body);
    set.edition = regionExtractorEncoded(*image, layout.edition);
    return set;
}

CardRegionSet comparedRegions(const ImageBitmap& image, CardLayoutProfile profile)
{
    const auto layout = regions(profile);
    CardRegionSet set;
    set.header = regionExtractorEncoded(image, layout.header);
    set.artwork = regionExtractorEncoded(image, layout.artwork);
    set.footer = regionExtractorEncoded(image, layout.footer);
    set.symbol = regionExtractorEncoded(image, layout.symbol);
    return set;
}

SharedImageBitmap crop(const ImageBitmap& image, const NormalizedRect& rect)
{
    const double width = image.width();
    const double height = image.height();
    // On an image 733 wide, x 0.04 and width 0.92 give 29.32 and 703.68, so columns 29 up to but
    // not including 704 are kept.
    const double left = std::floor(rect.x * width);
    const double top = std::floor(rect.y * height);
    const double right = std::ceil((rect.x + rect.width) * width);
    const double bottom = std::ceil((rect.y + rect.height) * height);
    // Must come before the casts: clamping lets NaN through, and converting NaN to int is
    // undefined.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
        return nullptr;
    }
    const auto minX = static_cast<int>(std::clamp(left, 0.0, width));
    const auto minY = static_cast<int>(std::clamp(top, 0.0, height));
    const auto maxX = static_cast<int>(std::clamp(right, 0.0, width));
    const auto maxY = static_cast<int>(std::clamp(bottom, 0.0, height));
    const int cropWidth = maxX - minX;
    const int cropHeight = maxY - minY;
    // Also turns away a rectangle wholly outside the image, whose clamped edges coincide, before
    // the sizes are cast to unsigned.
    if (cropWidth < minimumCropSide || cropHeight < minimumCropSide) {
        return nullptr;
    }
    const auto source = image.pixels();
    const auto rowBytes = static_cast<std::size_t>(cropWidth) * 4;
    // Filled row by row, never cleared first.
    std::vector<std::uint8_t> pixels;
    pixels.reserve(rowBytes * static_cast<std::size_t>(cropHeight));
    for (int row = 0; row < cropHeight; ++row) {
        // Source rows are stepped by their own stride, while the copy is packed at four bytes a
        // pixel.
        const auto from =
            source.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(minY + row) * image.bytesPerRow() +
                                                         static_cast<std::size_t>(minX) * 4);
        pixels.insert(pixels.end(), from, from + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return std::make_shared<const ImageBitmap>(cropWidth, cropHeight, image.alpha(), std::move(pixels));
}

} // namespace tessavane::CardRegionExtractor
