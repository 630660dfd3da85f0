#pragma once

#include "foundation/concurrency/cancellation.h"
#include "services/images/codec/image_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessavane {

// An opaque feature print: only the provider that made it reads `data`.
struct ImageFeatureVector {
    std::string algorithm;
    std::int64_t version = 1;
    std::vector<std::uint8_t> data;

    friend bool operator==(const ImageFeatureVector&, const ImageFeatureVector&) = default;
};

// The distance at which two prints count as wholly unlike.
inline constexpr double featurePrintUnlikeDistance = 1.6;

// 1 − distance ÷ 1.6, clamped to 0…1.
inline double featurePrintSimilarity(double distance)
{
    return std::clamp(1.0 - distance / featurePrintUnlikeDistance, 0.0, 1.0);
}

// Makes feature prints of encoded pictures and measures how far two prints lie apart. Implementations hold no
// mutable state and may be used from any thread.
class ImageSimilarityProvider {
public:
    virtual ~ImageSimilarityProvider() = default;

    virtual std::string algorithm() const = 0;
    virtual std::int64_t version() const = 0;
    // Throws AppError::featureUnavailable when no print can be made, CancellationError when cancelled first.
    virtual ImageFeatureVector feature(std::span<const std::uint8_t> encoded,
                                       const CancellationToken& cancellation = {}) const = 0;
    // The print of a picture already decoded: what `feature` makes of the encoded bytes it was decoded from.
    virtual ImageFeatureVector feature(const ImageBitmap& image) const = 0;
    // None for prints of different algorithms or versions, or prints that cannot be read.
    virtual std::optional<float> distance(const ImageFeatureVector& first, const ImageFeatureVector& second) const = 0;
    // A short key of a print of this provider's algorithm and version: the Euclidean distance of two keys follows
    // `distance` of their prints closely enough to shortlist a print's nearest among many, which `distance` then
    // measures. None for a print of another algorithm or version, or one that cannot be read.
    virtual std::optional<std::vector<float>> searchKey(const ImageFeatureVector& print) const = 0;
    virtual std::size_t searchKeyLength() const = 0;

    std::optional<double> similarity(const ImageFeatureVector& first, const ImageFeatureVector& second) const
    {
        const auto measured = distance(first, second);
        if (!measured) {
            return std::nullopt;
        }
        return featurePrintSimilarity(static_cast<double>(*measured));
    }
};

} // namespace tessavane
