#pragma once

#include "models/catalog/card_family.h"
#include "models/catalog/detected_type_classification.h"
#include "models/recognition/catalog_type_resolution.h"
#include "models/recognition/energy_category_evidence.h"
#include "models/recognition/energy_footer_metadata.h"
#include "models/recognition/energy_type_evidence.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// An attack read from a scanned card.
struct ExtractedCardAttack {
    std::string name;
    std::optional<std::string> damage;
    std::optional<double> confidence;

    // Every field in declaration order, enumerations by their stored name.
    std::size_t hashValue() const;

    friend bool operator==(const ExtractedCardAttack&, const ExtractedCardAttack&) = default;
};

// An ability read from a scanned card.
struct ExtractedCardAbility {
    std::string name;
    std::optional<double> confidence;

    // Every field in declaration order, enumerations by their stored name.
    std::size_t hashValue() const;

    friend bool operator==(const ExtractedCardAbility&, const ExtractedCardAbility&) = default;
};

// The card facts read from one scanned card. The parser fills all but `detectedType`, `energyType` and
// `catalogType`, which the recognition engine settles once it has catalog candidates.
struct ExtractedCardMetadata {
    std::optional<std::string> probableName;
    std::optional<CardFamily> cardFamily;
    std::optional<CardClass> cardClass;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> setTotal;
    std::optional<std::int64_t> hp;
    std::optional<std::string> stage;
    std::optional<std::string> regulationMark;
    std::optional<std::string> illustrator;
    std::vector<std::string> attackNames;
    std::vector<ExtractedCardAttack> attacks;
    std::vector<ExtractedCardAbility> abilities;
    std::optional<std::string> weakness;
    std::optional<std::string> resistance;
    std::optional<std::int64_t> retreatCost;
    std::optional<std::string> editionHint;
    std::string rawText;
    std::optional<double> nameConfidence;
    std::optional<double> classConfidence;
    std::optional<double> hpConfidence;
    std::optional<double> collectorConfidence;
    std::optional<double> stageConfidence;
    std::optional<DetectedTypeClassification> detectedType;
    std::optional<EnergyCategoryEvidence> energyCategory;
    std::optional<EnergyFooterMetadata> energyFooter;
    std::optional<EnergyTypeEvidence> energyType;
    std::optional<CatalogTypeResolution> catalogType;

    // Medium or strong energy title evidence makes an energy card whatever else was parsed; then the parsed family,
    // then the family of the parsed class.
    CardFamily resolvedFamily() const;

    // Every field in declaration order, enumerations by their stored name.
    std::size_t hashValue() const;

    friend bool operator==(const ExtractedCardMetadata&, const ExtractedCardMetadata&) = default;
};

// Keys are the field names; absent optionals are left out and read as absent when missing or null; the lists and
// `rawText` are required. A present nested record that does not decode fails the whole record. Failures throw
// JSONCoding::DecodingError.
void to_json(nlohmann::json& json, const ExtractedCardAttack& attack);
void from_json(const nlohmann::json& json, ExtractedCardAttack& attack);
void to_json(nlohmann::json& json, const ExtractedCardAbility& ability);
void from_json(const nlohmann::json& json, ExtractedCardAbility& ability);
void to_json(nlohmann::json& json, const ExtractedCardMetadata& metadata);
void from_json(const nlohmann::json& json, ExtractedCardMetadata& metadata);

} // namespace tessavane
