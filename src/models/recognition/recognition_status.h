#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Where a scan stands in recognition and review. Stored as the case name.
enum class RecognitionStatus {
    processing,
    identified,
    confirmed,
    rejected,
    pendingEnrichment,
    unidentified,
    cancelled,
};

std::string_view toString(RecognitionStatus value);
// Case-sensitive; unknown text gives none.
std::optional<RecognitionStatus> recognitionStatusFromString(std::string_view text);

} // namespace tessavane
