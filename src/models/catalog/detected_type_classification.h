#pragma once

#include "models/catalog/pokemon_type_classification.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// Where on a card image a type symbol was read.
enum class TypeSymbolRegion {
    headerRow,
    energyCenter,
    energyTitle,
    hpTypeBadge,
    hpTypeBadgeLeading,
    artworkCenter,
};

std::string_view toString(TypeSymbolRegion region);
std::optional<TypeSymbolRegion> typeSymbolRegionFromString(std::string_view text);
// The symbol printed in the card's header row, next to the HP value.
bool isHeaderSymbol(TypeSymbolRegion region);

// How the type was decided.
enum class TypeSymbolMethod {
    symbolTemplate,
    fusedFeatures,
};

std::string_view toString(TypeSymbolMethod method);
std::optional<TypeSymbolMethod> typeSymbolMethodFromString(std::string_view text);

// The role the recognizer gave a detection in candidate selection.
enum class TypeSymbolUsage {
    reducer,
    rankingOnly,
    ignored,
};

std::string_view toString(TypeSymbolUsage usage);
std::optional<TypeSymbolUsage> typeSymbolUsageFromString(std::string_view text);

// The measurements behind one detection, kept for traces and review.
struct TypeSymbolClassificationDiagnostics {
    TypeSymbolRegion cropRegion = TypeSymbolRegion::headerRow;
    PokemonTypeClassification topType = PokemonTypeClassification::normal;
    double topScore = 0;
    std::optional<PokemonTypeClassification> secondType;
    double secondScore = 0;
    double scoreGap = 0;
    double confidence = 0;
    double glyphScore = 0;
    double edgeScore = 0;
    double radialScore = 0;
    double colorScore = 0;
    double grayscaleScore = 0;
    double occupancy = 0;
    TypeSymbolUsage usage = TypeSymbolUsage::ignored;
    bool printedTCGEnergyOnly = false;
    double cropPreparationMS = 0;
    double segmentationMS = 0;
    double comparisonMS = 0;
    double totalMS = 0;
    std::int64_t holeCount = 0;
    double foregroundCoverage = 0;
    std::optional<PokemonTypeClassification> thirdType;
    double thirdScore = 0;
    bool usedInteriorMask = false;

    friend bool operator==(const TypeSymbolClassificationDiagnostics&,
                           const TypeSymbolClassificationDiagnostics&) = default;
};

// A type symbol detected on one scanned card image.
struct DetectedTypeClassification {
    static constexpr double rankingThreshold = 0.48;

    PokemonTypeClassification type = PokemonTypeClassification::normal;
    double confidence = 0;
    TypeSymbolRegion region = TypeSymbolRegion::headerRow;
    TypeSymbolMethod method = TypeSymbolMethod::symbolTemplate;
    std::vector<PokemonTypeClassification> alternatives;
    bool sourcePreserved = false;
    std::optional<TypeSymbolClassificationDiagnostics> diagnostics;

    // Only a detection this confident may take part in ranking.
    bool shouldRank() const { return confidence >= rankingThreshold; }

    friend bool operator==(const DetectedTypeClassification&, const DetectedTypeClassification&) = default;
};

// JSON keys are the field names; absent optionals are left out; decoding requires every other key and throws
// JSONCoding::DecodingError for a missing or mistyped one.
void to_json(nlohmann::json& json, TypeSymbolRegion region);
void from_json(const nlohmann::json& json, TypeSymbolRegion& region);
void to_json(nlohmann::json& json, TypeSymbolMethod method);
void from_json(const nlohmann::json& json, TypeSymbolMethod& method);
void to_json(nlohmann::json& json, TypeSymbolUsage usage);
void from_json(const nlohmann::json& json, TypeSymbolUsage& usage);
void to_json(nlohmann::json& json, const TypeSymbolClassificationDiagnostics& diagnostics);
void from_json(const nlohmann::json& json, TypeSymbolClassificationDiagnostics& diagnostics);
void to_json(nlohmann::json& json, const DetectedTypeClassification& detection);
void from_json(const nlohmann::json& json, DetectedTypeClassification& detection);

} // namespace tessavane
