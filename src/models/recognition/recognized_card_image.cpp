/*
 * Defines equality and hashing for the processed photo and its diagnostics, keeping both in step
 * so the types work as keys of unordered containers. Detected bounds pass through one
 * standardizing step before they are compared or hashed, because a rectangle can be described from
 * different corners. The image's hash builds on the diagnostics' hash, just as its defaulted
 * equality builds on their operator.
 */
#include "models/recognition/recognized_card_image.h"

#include "models/collection/hash_combiner.h"
#include "models/recognition/recognition_record_hashing.h"

#include <tuple>

namespace tessavane {
namespace {

// The same area with non-negative sides, as a rectangle drawn from its other corner.
FrameRect normalizationStandardized(const FrameRect& rect)
{
    auto result = rect;
    if (result.width < 0) {
        // The origin moves before the sign flips, since the shift needs the negative width: x 10
        // with width -4 becomes x 6 with width 4.
        result.x += result.width;
        result.width = -result.width;
    }
    if (result.height < 0) {
        result.y += result.height;
        result.height = -result.height;
    }
    return result;
}

std::optional<FrameRect> normalizationStandardized(const std::optional<FrameRect>& rect)
{
    return rect ? std::optional(normalizationStandardized(*rect)) : std::nullopt;
}

auto normalizationFields(const ImageNormalizationDiagnostics& value)
{
    // Equality sees just what is listed here, so a new field must be added both here and in
    // `hashValue`.
    return std::tuple(value.originalWidth, value.originalHeight, normalizationStandardized(value.detectedBounds),
                      value.normalizedWidth, value.normalizedHeight, value.featureInputWidth, value.featureInputHeight,
                      value.didDetectQuad, value.didPerspectiveCorrect, value.orientationQuarterTurns,
                      value.usedMarqueeCrop, value.outlineBesideTheAim, value.storedOriginalBytes,
                      value.storedNormalizedBytes);
}

} // namespace

bool operator==(const ImageNormalizationDiagnostics& lhs, const ImageNormalizationDiagnostics& rhs)
{
    return normalizationFields(lhs) == normalizationFields(rhs);
}

std::size_t ImageNormalizationDiagnostics::hashValue() const
{
    HashCombiner combiner;
    combiner.add(originalWidth).add(originalHeight);
    const auto bounds = normalizationStandardized(detectedBounds);
    // The presence flag keeps missing bounds distinct from a rectangle of zeros in what is fed to
    // the hash.
    combiner.add(bounds.has_value());
    if (bounds) {
        combiner.add(bounds->x).add(bounds->y).add(bounds->width).add(bounds->height);
    }
    combiner.add(normalizedWidth).add(normalizedHeight).add(featureInputWidth).add(featureInputHeight);
    combiner.add(didDetectQuad).add(didPerspectiveCorrect).add(orientationQuarterTurns).add(usedMarqueeCrop);
    combiner.add(outlineBesideTheAim);
    combiner.add(storedOriginalBytes).add(storedNormalizedBytes);
    return combiner.value();
}

std::size_t RecognizedCardImage::hashValue() const
{
    HashCombiner combiner;
    RecognitionRecordHashing::addBytes(combiner, originalData);
    RecognitionRecordHashing::addBytes(combiner, normalizedData);
    RecognitionRecordHashing::addBytes(combiner, ocrData);
    combiner.add(width).add(height).add(didDetectQuad).addHash(normalization.hashValue());
    return combiner.value();
}

} // namespace tessavane
