#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// What may have gone wrong in one recognition. The first six are image-quality warnings of the quality report; the
// next three are raised by the enrichment and are the ones a recognition result holds. Stored as the case name.
enum class RecognitionWarning {
    blurry,
    glare,
    tooDark,
    tooBright,
    moveCloser,
    noCardDetected,
    weakOCR,
    catalogEmpty,
    noCatalogMatch,
    // Kept for stored drafts; no step raises it.
    onlineLookupUnavailable,
};

std::string_view toString(RecognitionWarning warning);
// Exact, case-sensitive stored text only.
std::optional<RecognitionWarning> recognitionWarningFromString(std::string_view text);

// A JSON text holding the stored text; any other value throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, RecognitionWarning warning);
void from_json(const nlohmann::json& json, RecognitionWarning& warning);

} // namespace tessavane
