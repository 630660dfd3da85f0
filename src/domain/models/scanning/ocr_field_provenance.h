#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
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

} // namespace tessavane
