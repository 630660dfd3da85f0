#pragma once

#include <nlohmann/json_fwd.hpp>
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

// Grades the best candidate from its confidence, its lead over the second and whether evidence speaks against it.
// A margin that is not a number passes neither of the two high-score margin tests.
RecognitionMatchCategory classifyRecognitionMatch(double score, double margin, bool contradictions);

// A JSON text holding the stored text; any other value throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, RecognitionMatchCategory value);
void from_json(const nlohmann::json& json, RecognitionMatchCategory& value);

} // namespace tessavane
