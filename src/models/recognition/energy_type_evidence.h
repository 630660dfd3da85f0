#pragma once

#include "models/catalog/detected_type_classification.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/recognition/card_type_symbol_evidence.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The symbol printed beside an energy card's title. Only decoded from stored scans and written back unchanged; the
// resolvers read `detectedType`, `confidence` and `classified`.
struct EnergyTitleSymbolEvidence {
    std::optional<PokemonTypeClassification> detectedType;
    double confidence = 0;
    double cropQuality = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool basicTokenFound = false;
    bool energyTokenFound = false;
    bool gapCalculated = false;
    bool cropObtained = false;
    bool classified = false;
    std::int64_t holeCount = 0;
    double occupancy = 0;
    std::optional<std::string> topCandidates;

    // Every field in declaration order, enumerations by their stored name.
    std::size_t hashValue() const;

    friend bool operator==(const EnergyTitleSymbolEvidence&, const EnergyTitleSymbolEvidence&) = default;
};

// Which evidence decided an energy card's type; stored as the case name.
enum class EnergyTypeResolutionSource {
    exactFooterCatalogIdentity,
    footerCandidateConsensus,
    headerRowSymbol,
    titleSymbol,
    centerSymbol,
    consensus,
    unknown,
};

std::string_view toString(EnergyTypeResolutionSource source);
std::optional<EnergyTypeResolutionSource> energyTypeResolutionSourceFromString(std::string_view text);
// The catalog, not a picture, decided the type.
bool isCatalogAuthoritative(EnergyTypeResolutionSource source);

// What is known about an energy card's type, and which type was decided. The default value is the empty evidence.
struct EnergyTypeEvidence {
    std::optional<PokemonTypeClassification> footerType;
    double footerConfidence = 0;
    std::optional<PokemonTypeClassification> headerSymbolType;
    double headerSymbolConfidence = 0;
    std::optional<PokemonTypeClassification> titleSymbolType;
    double titleSymbolConfidence = 0;
    std::optional<PokemonTypeClassification> centerSymbolType;
    double centerSymbolConfidence = 0;
    std::optional<PokemonTypeClassification> resolvedType;
    double resolvedConfidence = 0;
    EnergyTypeResolutionSource resolutionSource = EnergyTypeResolutionSource::unknown;
    // A present header, title or centre type differs from the resolved one.
    bool disagreement = false;
    std::optional<CardTypeSymbolEvidence> headerSymbol;
    std::optional<EnergyTitleSymbolEvidence> titleSymbol;
    std::optional<DetectedTypeClassification> visualCenter;
    // The catalog card whose type was imposed.
    std::optional<std::string> catalogCardName;
    // The exact catalog row overruled a type already resolved from other evidence.
    bool catalogTypeInvariantFailed = false;

    // Every field in declaration order, enumerations by their stored name.
    std::size_t hashValue() const;

    friend bool operator==(const EnergyTypeEvidence&, const EnergyTypeEvidence&) = default;
};

// Keys are the field names; absent optionals are left out and read as absent when missing or null; every other key
// is required. Failures throw JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const EnergyTitleSymbolEvidence& evidence);
void from_json(const nlohmann::json& json, EnergyTitleSymbolEvidence& evidence);
void to_json(nlohmann::json& json, EnergyTypeResolutionSource source);
void from_json(const nlohmann::json& json, EnergyTypeResolutionSource& source);
void to_json(nlohmann::json& json, const EnergyTypeEvidence& evidence);
void from_json(const nlohmann::json& json, EnergyTypeEvidence& evidence);

} // namespace tessavane
