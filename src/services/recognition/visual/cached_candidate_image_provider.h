#pragma once

#include "services/recognition/visual/candidate_image_providing.h"

#include <memory>
#include <span>

namespace tessavane {

class CatalogArtworkService;
class ImageCacheManager;

// Reads a card's artwork from the image folder (large, then small, then an older recognition picture), registers
// the artwork files it reads, and gives it with the SHA-256 of the file; redrawn to 750 × 1050 as JPEG on request.
// Caches nothing. Downloads only when allowed and nothing is on disk, and then only https addresses of the catalog's
// picture host.
class CachedCandidateImageProvider final : public CandidateImageProviding {
public:
    static constexpr int referenceWidth = 750;
    static constexpr int referenceHeight = 1050;
    static constexpr double referenceJPEGQuality = 0.88;

    // `artwork` may be null: nothing is registered then.
    CachedCandidateImageProvider(std::shared_ptr<ImageCacheManager> cache,
                                 std::shared_ptr<CatalogArtworkService> artwork);

    std::optional<CandidateReferenceImage> referenceSource(const RecognitionCatalogRow& row,
                                                           bool allowNetwork) override;
    std::vector<std::uint8_t> normalizedImage(const std::vector<std::uint8_t>& source) const override
    {
        return normalized(source);
    }

    // The picture stretched to the reference size; the bytes unchanged when they do not decode.
    static std::vector<std::uint8_t> normalized(const std::vector<std::uint8_t>& encoded);

private:
    std::optional<CandidateReferenceImage> downloaded(const RecognitionCatalogRow& row);
    // Records the picture just read as its card's, from the bytes and checksum in hand.
    void registerQuietly(const std::string& relativePath, std::span<const std::uint8_t> data,
                         const std::string& checksum);

    std::shared_ptr<ImageCacheManager> m_cache;
    std::shared_ptr<CatalogArtworkService> m_artwork;
};

} // namespace tessavane
