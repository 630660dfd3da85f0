#pragma once

#include "services/images/codec/image_bitmap.h"
#include "services/recognition/visual/image_similarity_provider.h"

namespace tessavane {

// A feature print computed from the picture alone: blocks of a hue/saturation/value histogram (whole picture and a
// 2 × 3 grid), a 16 × 22 grid of grey levels, a 4 × 4 grid of gradient orientations and a finer 48 × 12 grid of
// the grey detail in the bottom band (where cards print their illustrator and collector line), each block
// L2-normalised (faint band detail stays short, so plain bands do not compare as noise). Pictures too small for
// letters at that grid (region crops) leave the band empty, and a band either picture lacks is left out of the
// distance.
// The distance is the block-weighted Euclidean distance: pictures with nothing in common approach 1.6, the same card
// photographed lies close to 0. Stored as "TVFP", a format version and little-endian float32 values.
class HueGradientGridSimilarityProvider final : public ImageSimilarityProvider {
public:
    static constexpr char algorithmName[] = "hue-gradient-grid";
    static constexpr std::int64_t currentVersion = 1;
    // Pictures narrower or lower than this give no print.
    static constexpr int minimumDimension = 32;

    explicit HueGradientGridSimilarityProvider(std::int64_t version = currentVersion)
        : m_version(version)
    {
    }

    std::string algorithm() const override { return algorithmName; }
    std::int64_t version() const override { return m_version; }
    ImageFeatureVector feature(std::span<const std::uint8_t> encoded,
                               const CancellationToken& cancellation = {}) const override;
    std::optional<float> distance(const ImageFeatureVector& first, const ImageFeatureVector& second) const override;
    // The blocks weighted as the distance weighs them, projected at random onto a few dimensions (a fixed sparse
    // projection, the same in every run): distances between prints are kept within a few per cent.
    std::optional<std::vector<float>> searchKey(const ImageFeatureVector& print) const override;
    std::size_t searchKeyLength() const override { return searchKeyDimensions; }
    static constexpr std::size_t searchKeyDimensions = 128;

    // Throws AppError::featureUnavailable below the minimum dimension.
    ImageFeatureVector feature(const ImageBitmap& image) const override;

private:
    std::int64_t m_version;
};

} // namespace tessavane
