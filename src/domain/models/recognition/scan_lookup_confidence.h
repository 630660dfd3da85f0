#pragma once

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

} // namespace tessavane
