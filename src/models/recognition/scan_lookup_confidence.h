#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// How firmly a scan was resolved to one catalog card, firmest first. Stored as the case name.
enum class ScanLookupConfidence {
    // A high score that the collector number confirmed.
    exact,
    high,
    medium,
    low,
    // A low score, no usable score or no candidate.
    unresolved,
};

std::string_view toString(ScanLookupConfidence value);
// Exact stored text only; any other text, other capitalisations included, gives none.
std::optional<ScanLookupConfidence> scanLookupConfidenceFromString(std::string_view text);

// The grade of the top candidate's score, bounds inclusive: exact needs the collector number to confirm it; a score
// that is not a number is unresolved. The candidate count does not change the grade.
ScanLookupConfidence scanLookupConfidenceFrom(double score, bool hasCollectorNumber, std::int64_t candidateCount);

// A JSON text holding the stored text; any other value throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, ScanLookupConfidence value);
void from_json(const nlohmann::json& json, ScanLookupConfidence& value);

} // namespace tessavane
