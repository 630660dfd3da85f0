#pragma once

#include "models/recognition/recognition_catalog_row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// A catalog card's artwork and a fingerprint of the file it came from: the bytes as read, or the picture in the
// reference shape, as the operation that gave it says.
struct CandidateReferenceImage {
    std::vector<std::uint8_t> data;
    // Lower-case hexadecimal SHA-256 of the bytes as stored or downloaded, so it compares with card_images.
    std::string checksum;

    friend bool operator==(const CandidateReferenceImage&, const CandidateReferenceImage&) = default;
};

// Gives feature generation the reference artwork of catalog cards; safe from several workers at once. Reading and
// redrawing are apart, so a stored print whose source is unchanged is reused without decoding anything.
class CandidateImageProviding {
public:
    virtual ~CandidateImageProviding() = default;
    // The artwork as read or downloaded, not yet redrawn; none when no artwork can be had; never throws.
    virtual std::optional<CandidateReferenceImage> referenceSource(const RecognitionCatalogRow& row,
                                                                   bool allowNetwork) = 0;
    // Artwork bytes in the reference shape; the bytes unchanged when they do not decode.
    virtual std::vector<std::uint8_t> normalizedImage(const std::vector<std::uint8_t>& source) const = 0;

    // The artwork in the reference shape, with the checksum of its source.
    std::optional<CandidateReferenceImage> referenceImage(const RecognitionCatalogRow& row, bool allowNetwork)
    {
        auto image = referenceSource(row, allowNetwork);
        if (image) {
            image->data = normalizedImage(image->data);
        }
        return image;
    }
};

} // namespace tessavane
