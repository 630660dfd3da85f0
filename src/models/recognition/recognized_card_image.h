#pragma once

#include "models/scanning/frame_geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tessavane {

// How a photo was turned into its normalized card image.
struct ImageNormalizationDiagnostics {
    std::int64_t originalWidth = 0;
    std::int64_t originalHeight = 0;
    // The straightened quadrilateral's bounds in photo pixels, origin top-left; the whole photo when it was already
    // framed to the card. Rectangles covering the same area are equal, whatever the sign of their sides.
    std::optional<FrameRect> detectedBounds;
    std::int64_t normalizedWidth = 0;
    std::int64_t normalizedHeight = 0;
    std::int64_t featureInputWidth = 0;
    std::int64_t featureInputHeight = 0;
    bool didDetectQuad = false;
    bool didPerspectiveCorrect = false;
    std::int64_t orientationQuarterTurns = 0;
    // The photo was already framed to the card, so no outline was searched for.
    bool usedMarqueeCrop = false;
    // The outline straightened lies on a page of several cards beside the point the photo is aimed at: it may be a
    // neighbour of the card photographed.
    bool outlineBesideTheAim = false;
    std::int64_t storedOriginalBytes = 0;
    std::int64_t storedNormalizedBytes = 0;

    // Every field in declaration order, the bounds with their sides made positive.
    std::size_t hashValue() const;

    friend bool operator==(const ImageNormalizationDiagnostics& lhs, const ImageNormalizationDiagnostics& rhs);
};

// The images of one processed photo: the photo as kept for storage, the normalized card image visual matching reads
// and the larger image text recognition reads, each encoded as JPEG.
struct RecognizedCardImage {
    std::vector<std::uint8_t> originalData;
    std::vector<std::uint8_t> normalizedData;
    std::vector<std::uint8_t> ocrData;
    // Of the normalized image.
    std::int64_t width = 0;
    std::int64_t height = 0;
    // False for a photo already framed to the card as well as for one whose outline was not accepted.
    bool didDetectQuad = false;
    ImageNormalizationDiagnostics normalization;

    // Every field in declaration order, the buffers by content.
    std::size_t hashValue() const;

    friend bool operator==(const RecognizedCardImage&, const RecognizedCardImage&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::ImageNormalizationDiagnostics> {
    std::size_t operator()(const tessavane::ImageNormalizationDiagnostics& value) const noexcept
    {
        return value.hashValue();
    }
};

template <> struct std::hash<tessavane::RecognizedCardImage> {
    std::size_t operator()(const tessavane::RecognizedCardImage& value) const noexcept { return value.hashValue(); }
};
