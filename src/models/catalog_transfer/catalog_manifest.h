#pragma once

#include "foundation/time/iso8601.h"

#include <compare>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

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
// Compares the runs of digits as numbers, position by position, a missing position counting as 0: "1.10" comes
// after "1.9", and "v2025.03.07" equals "v2025.3.7.0". A run too long for 64 bits is skipped.
std::strong_ordering compare(std::string_view lhs, std::string_view rhs);
// A version no catalog made by `now` can have: later than a day after it, a margin that covers every time zone.
bool isImpossiblyLate(std::string_view version, Timestamp now);
} // namespace CatalogVersion

// How an incoming catalog compares with the installed one.
enum class CatalogVersionDecision {
    identical,
    remoteNewer,
    localNewer,
    versionFingerprintConflict,
    schemaMismatch,
    remoteMissing,
    localMissing,
};

std::string_view toString(CatalogVersionDecision decision);

namespace CatalogVersionDecisions {
// The schema version both sides must hold.
inline constexpr std::int64_t supportedSchema = 8;
// Schema first, then fingerprint, then version; a local catalog that is newer or differs at the same version is
// logged.
CatalogVersionDecision resolve(const std::optional<CatalogManifest>& local,
                               const std::optional<CatalogManifest>& remote, std::int64_t supportedSchema);
} // namespace CatalogVersionDecisions

} // namespace tessavane
