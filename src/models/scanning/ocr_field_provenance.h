#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// How far one field of a user-made card form can be trusted; stored as the case name.
enum class OCRFieldProvenance {
    ocrConfident,
    ocrUncertain,
    userEntered,
    blank,
};

std::string_view toString(OCRFieldProvenance provenance);
// Case-sensitive; unknown text gives none.
std::optional<OCRFieldProvenance> ocrFieldProvenanceFromString(std::string_view text);
void to_json(nlohmann::json& json, OCRFieldProvenance provenance);
// Throws JSONCoding::DecodingError for a text that names no case.
void from_json(const nlohmann::json& json, OCRFieldProvenance& provenance);

// One recognised field with how far it can be trusted. Values below the drop threshold are not kept at all;
// those below the trust threshold are kept but marked uncertain.
struct OCRFieldSnapshot {
    static constexpr double dropThreshold = 0.55;
    static constexpr double trustThreshold = 0.8;

    // Trimmed; absent when nothing usable was read.
    std::optional<std::string> value;
    std::optional<double> confidence;
    OCRFieldProvenance provenance = OCRFieldProvenance::blank;

    // A blank value is blank whatever its confidence; no confidence (or not a number) is trusted.
    static OCRFieldSnapshot from(const std::optional<std::string>& value, std::optional<double> confidence);

    friend bool operator==(const OCRFieldSnapshot&, const OCRFieldSnapshot&) = default;
};

} // namespace tessavane
