#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// How candidate discovery found a catalog card; stored as the case name.
enum class CandidateDiscoverySource {
    collectorNumberAndTotal,
    collectorNumber,
    setAndCollector,
    nameLike,
    nameFTS,
    visualFallback,
    onlineLookup,
};

std::string_view toString(CandidateDiscoverySource source);
// Case-sensitive; unknown text gives none.
std::optional<CandidateDiscoverySource> candidateDiscoverySourceFromString(std::string_view text);
void to_json(nlohmann::json& json, CandidateDiscoverySource source);
// Throws JSONCoding::DecodingError for a text that names no source.
void from_json(const nlohmann::json& json, CandidateDiscoverySource& source);

} // namespace tessavane
