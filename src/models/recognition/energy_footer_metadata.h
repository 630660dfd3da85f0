#pragma once

#include "models/recognition/catalog_set_identity.h"

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace tessavane {

// The printing identity read from a card's bottom line (set code, language, collector number and printed
// total), the catalog set it was mapped to, and how sure each part is. Stored with every scan.
struct EnergyFooterMetadata {
    static constexpr double strongIdentityConfidence = 0.72;

    // The raw texts of the footer tokens joined by single spaces; empty when no footer token was found.
    std::string rawOCRText;
    std::optional<std::string> rawSetCode;
    // With a trailing language mark split off and normalised like catalog set codes.
    std::optional<std::string> normalizedSetCode;
    // The part before the slash.
    std::optional<std::string> collectorNumber;
    // The part after the slash.
    std::optional<std::string> collectorTotal;
    std::optional<std::string> setSymbolCandidate;
    std::optional<std::string> mappedSetID;
    std::optional<std::string> mappedSetTitle;
    std::optional<CatalogSetCodeProvenance> mappingProvenance;
    // 0 while no mapping exists.
    double mappingConfidence = 0;
    double collectorConfidence = 0;
    double confidence = 0;
    // Set code and collector number came from one pair of tokens side by side on the footer line.
    bool pairedSpatially = false;
    std::optional<std::string> languageCode;
    // Absent until the footer has been resolved against the catalog.
    std::optional<CatalogSetIdentityResolution> identityResolution;

    // The footer alone names the printing: a set code and a number read as a pair, confidently. Empty texts
    // count as present.
    bool isStrongPrintingIdentity() const;

    std::size_t hashValue() const;

    friend bool operator==(const EnergyFooterMetadata&, const EnergyFooterMetadata&) = default;
};

// Keys are the field names; absent optionals are left out and a null reads as absent; every other key is
// required. Failures throw JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const EnergyFooterMetadata& footer);
void from_json(const nlohmann::json& json, EnergyFooterMetadata& footer);

} // namespace tessavane

template <> struct std::hash<tessavane::EnergyFooterMetadata> {
    std::size_t operator()(const tessavane::EnergyFooterMetadata& value) const noexcept { return value.hashValue(); }
};
