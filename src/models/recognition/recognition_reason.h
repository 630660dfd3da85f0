#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// Why a catalog candidate scored as it did; stored as the case name.
enum class RecognitionReason {
    nameExact,
    nameFuzzy,
    cardFamilyMatch,
    cardClassMatch,
    cardClassMismatch,
    collectorExact,
    collectorClose,
    collectorMismatch,
    hpMatch,
    hpMismatch,
    stageMatch,
    stageMismatch,
    regulationMatch,
    setTotalMatch,
    setTotalMismatch,
    attackMatch,
    illustratorMatch,
    visualStrong,
    visualWeak,
    artworkMatch,
    footerMatch,
    headerMatch,
    symbolMatch,
    editionEvidence,
    possibleShadowless,
    possiblePromoStamp,
    visualUnavailable,
    typeMatch,
    typeMismatch,
    typeSymbolMatch,
    setCodeMatch,
    setCodeMismatch,
};

std::string_view toString(RecognitionReason reason);
// Case-sensitive; unknown text gives none.
std::optional<RecognitionReason> recognitionReasonFromString(std::string_view text);
void to_json(nlohmann::json& json, RecognitionReason reason);
// Throws JSONCoding::DecodingError for a text that names no reason.
void from_json(const nlohmann::json& json, RecognitionReason& reason);

} // namespace tessavane
