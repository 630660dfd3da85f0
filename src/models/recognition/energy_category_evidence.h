#pragma once

#include "models/catalog/card_family.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// How strongly a scan looks like an energy card; stored as the case name.
enum class EnergyCategoryStrength {
    none,
    weak,
    medium,
    strong,
};

std::string_view toString(EnergyCategoryStrength strength);
// Exactly the four case names; anything else gives none.
std::optional<EnergyCategoryStrength> energyCategoryStrengthFromString(std::string_view text);
// Evidence this strong sends recognition to the energy candidate pool.
bool prefersEnergyPool(EnergyCategoryStrength strength);

// Whether a scanned card's title reads as an energy card, and how surely.
struct EnergyCategoryEvidence {
    bool titleContainsEnergy = false;
    bool titleContainsBasic = false;
    // "Basic Energy", "Energy" or the cleaned title words; none when no energy title was found.
    std::optional<std::string> normalizedTitle;
    // The title words as read, joined by single spaces; none when the title band held no text.
    std::optional<std::string> rawTitleText;
    double titleOCRConfidence = 0;
    double energyLayoutScore = 0;
    bool centerSymbolPresent = false;
    bool pokemonHPStructureDetected = false;
    CardFamily inferredSupertype = CardFamily::unknown;
    double supertypeConfidence = 0;
    bool energyTokenFound = false;
    bool basicTokenFound = false;
    EnergyCategoryStrength strength = EnergyCategoryStrength::none;
    std::optional<CardClass> cardClass;

    // Every field in declaration order, enumerations by their stored name.
    std::size_t hashValue() const;

    friend bool operator==(const EnergyCategoryEvidence&, const EnergyCategoryEvidence&) = default;
};

// Keys are the field names; the three optionals are left out when absent and read as absent when missing or null;
// every other key is required. Failures throw JSONCoding::DecodingError.
void to_json(nlohmann::json& json, EnergyCategoryStrength strength);
void from_json(const nlohmann::json& json, EnergyCategoryStrength& strength);
void to_json(nlohmann::json& json, const EnergyCategoryEvidence& evidence);
void from_json(const nlohmann::json& json, EnergyCategoryEvidence& evidence);

} // namespace tessavane
