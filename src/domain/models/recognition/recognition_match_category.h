#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// How strongly the best catalog candidate of a scan matches, strongest first. Stored as the case name; callers that
// ask for a firm match test for one of the first two.
enum class RecognitionMatchCategory {
    strong,
    likely,
    possible,
    ambiguous,
    weak,
    none,
};

std::string_view toString(RecognitionMatchCategory value);
// Case-sensitive; unknown text gives none.
std::optional<RecognitionMatchCategory> recognitionMatchCategoryFromString(std::string_view text);

} // namespace tessavane
