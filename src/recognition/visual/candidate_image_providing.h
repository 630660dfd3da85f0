#pragma once

#include "domain/models/recognition/recognition_catalog_row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// A catalog card's reference artwork: the picture in one fixed shape and a fingerprint of the file it came from.
struct CandidateReferenceImage {
    std::vector<std::uint8_t> data;
    // Lower-case hexadecimal SHA-256 of the bytes as stored or downloaded, so it compares with card_images.
    std::string checksum;

    friend bool operator==(const CandidateReferenceImage&, const CandidateReferenceImage&) = default;
};

// Gives feature generation the reference artwork of catalog cards; safe from several workers at once.
class CandidateImageProviding {
public:
    virtual ~CandidateImageProviding() = default;
    // None when no artwork can be had; never throws.
    virtual std::optional<CandidateReferenceImage> referenceImage(const RecognitionCatalogRow& row,
                                                                  bool allowNetwork) = 0;
};

} // namespace tessavane
