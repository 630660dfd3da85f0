#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// What a scan was classified as once recognition finished; stored as the case name.
enum class ScanClassificationOutcome {
    autoMatch,
    needsReview,
    pendingEnrichment,
    // No step of the classification produces it.
    catalogUnavailable,
    noTextRead,
    noMatch,
};

// Why a scan stays unidentified; stored as the case name. Absent wherever there is no failure to report.
enum class ScanFailureReason {
    // No step of the classification produces it.
    catalogEmpty,
    ocrNoText,
    ocrWeak,
    metadataNoName,
    noCatalogCandidates,
    confidenceBelowThreshold,
};

std::string_view toString(ScanClassificationOutcome outcome);
// Case-sensitive; unknown text gives none.
std::optional<ScanClassificationOutcome> scanClassificationOutcomeFromString(std::string_view text);
std::string_view toString(ScanFailureReason reason);
// Case-sensitive; unknown text gives none.
std::optional<ScanFailureReason> scanFailureReasonFromString(std::string_view text);

// A JSON text holding the stored text; any other value throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, ScanClassificationOutcome outcome);
void from_json(const nlohmann::json& json, ScanClassificationOutcome& outcome);
void to_json(nlohmann::json& json, ScanFailureReason reason);
void from_json(const nlohmann::json& json, ScanFailureReason& reason);

} // namespace tessavane
