#pragma once

#include "models/catalog/pokemon_type_classification.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// How a scan's type was settled once catalog candidates existed; stored as the case name.
enum class CatalogTypeResolutionSource {
    exactCatalogIdentity,
    footerCandidateConsensus,
    headerSymbolFallback,
    unknown,
};

std::string_view toString(CatalogTypeResolutionSource source);

// The type the exact catalog identity or the header-symbol fallback settled for a scan.
struct CatalogTypeResolution {
    std::optional<PokemonTypeClassification> type;
    CatalogTypeResolutionSource source = CatalogTypeResolutionSource::unknown;
    // 1 for an exact identity, the header symbol's confidence for the fallback, 0 otherwise.
    double confidence = 0;
    std::optional<std::string> catalogCardID;
    std::optional<std::string> catalogCardName;
    bool visualFallbackInvoked = false;
    bool visualFallbackUsed = false;
    // An exact catalog identity set the visual evidence aside.
    bool visualIgnoredBecauseIdentity = false;

    // Every field in declaration order, enumerations by their stored name.
    std::size_t hashValue() const;

    friend bool operator==(const CatalogTypeResolution&, const CatalogTypeResolution&) = default;
};

// Keys are the field names; absent optionals are left out and read as absent when missing or null; every other key
// is required. Failures throw JSONCoding::DecodingError.
void to_json(nlohmann::json& json, CatalogTypeResolutionSource source);
void from_json(const nlohmann::json& json, CatalogTypeResolutionSource& source);
void to_json(nlohmann::json& json, const CatalogTypeResolution& resolution);
void from_json(const nlohmann::json& json, CatalogTypeResolution& resolution);

} // namespace tessavane
