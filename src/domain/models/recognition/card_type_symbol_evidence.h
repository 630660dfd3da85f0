#pragma once

#include "domain/models/catalog/detected_type_classification.h"
#include "domain/models/catalog/pokemon_type_classification.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// How the header-row symbol detector fared; stored as the case name. Only a detection may decide a type.
enum class HeaderTypeSymbolStatus {
    detected,
    typeSymbolUnavailable,
    multipleSymbols,
    layoutUnsupported,
};

std::string_view toString(HeaderTypeSymbolStatus status);
std::optional<HeaderTypeSymbolStatus> headerTypeSymbolStatusFromString(std::string_view text);

// The header-row type symbol found on one card image.
struct CardTypeSymbolEvidence {
    // A detection decides a type only from these bounds up.
    static constexpr double usableConfidence = 0.48;
    static constexpr double usableCropQuality = 0.42;

    std::optional<PokemonTypeClassification> detectedType;
    double confidence = 0;
    double cropQuality = 0;
    // The symbol's rectangle in fractions of the image, origin top-left; zero size when nothing was found.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    HeaderTypeSymbolStatus status = HeaderTypeSymbolStatus::typeSymbolUnavailable;
    std::optional<DetectedTypeClassification> classification;

    // Every field in declaration order, enumerations by their stored name.
    std::size_t hashValue() const;

    friend bool operator==(const CardTypeSymbolEvidence&, const CardTypeSymbolEvidence&) = default;
};

// Keys are the field names; absent optionals are left out and read as absent when missing or null; every other
// key is required. Failures throw JSONCoding::DecodingError.
void to_json(nlohmann::json& json, HeaderTypeSymbolStatus status);
void from_json(const nlohmann::json& json, HeaderTypeSymbolStatus& status);
void to_json(nlohmann::json& json, const CardTypeSymbolEvidence& evidence);
void from_json(const nlohmann::json& json, CardTypeSymbolEvidence& evidence);

} // namespace tessavane
