#pragma once

#include "foundation/time/iso8601.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace tessavane {

// Describes one catalog database: a sealed snapshot or the installed catalog.
struct CatalogManifest {
    std::int64_t schemaVersion = 0;
    std::string catalogVersion;
    Timestamp createdAt;
    std::int64_t databaseSize = 0;
    std::string checksum;
    std::int64_t seriesCount = 0;
    std::int64_t setCount = 0;
    std::int64_t cardCount = 0;
    std::int64_t pricingRecordCount = 0;
    std::string source;
    // Two catalogs with the same fingerprint hold the same catalog content.
    std::string contentFingerprint;

    friend bool operator==(const CatalogManifest&, const CatalogManifest&) = default;
};

// All eleven keys are written and required; a missing key, a wrong type or an unreadable date throws
// JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const CatalogManifest& manifest);
void from_json(const nlohmann::json& json, CatalogManifest& manifest);

// Version texts of catalogs ("v2025.03.07.0905").
namespace CatalogVersion {
// Year, month, day, hour and minute of the instant in the current time zone.
std::string make(Timestamp instant);
} // namespace CatalogVersion

} // namespace tessavane
