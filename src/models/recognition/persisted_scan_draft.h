#pragma once

#include "models/recognition/card_recognition_result.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/hybrid_match_explanation.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/recognition_warning.h"
#include "models/recognition/scan_classification_outcome.h"
#include "models/recognition/scan_lookup_confidence.h"
#include "models/recognition/scanned_card_metadata.h"
#include "models/scanning/ocr_field_provenance.h"
#include "models/scanning/user_created_card_draft.h"

#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The part of a recognition stored with a scan (its parsed-metadata JSON), so the scan can be shown, reviewed,
// retried or made into a user card without recognising it again. A reduced draft holds the two metadata forms and
// perhaps the hash; a full one also the verdict of the enrichment and the candidates' explanations.
struct PersistedScanDraft {
    ScannedCardMetadata scanned;
    ExtractedCardMetadata extracted;
    std::optional<ScanClassificationOutcome> classificationOutcome;
    std::optional<RecognitionMatchCategory> matchCategory;
    std::optional<ScanLookupConfidence> lookupConfidence;
    std::optional<bool> onlineLookupUnavailable;
    std::optional<std::vector<RecognitionWarning>> warnings;
    // The scan image's difference hash as 16 lowercase hexadecimal digits.
    std::optional<std::string> perceptualHash;
    std::optional<std::map<std::string, OCRFieldProvenance>> fieldProvenance;
    std::optional<UserCreatedCardDraft> userCardDraft;
    // Keyed by the text of the candidate's card identifier.
    std::optional<std::map<std::string, HybridMatchExplanation>> candidateExplanations;

    // The full draft of a finished recognition. Of candidates sharing a card identifier the first explanation is
    // kept; without any explanation the map is absent rather than empty.
    static PersistedScanDraft fromResult(const CardRecognitionResult& result,
                                         std::optional<std::string> perceptualHash);
    // Stored text back into a draft; none, silently, for text that is not a valid draft.
    static std::optional<PersistedScanDraft> decode(std::string_view text);

    std::size_t hashValue() const;

    friend bool operator==(const PersistedScanDraft&, const PersistedScanDraft&) = default;
};

// Keys are the field names; absent optionals are left out and read as absent when missing or null; "scanned" and
// "extracted" are required. A wrong value or an unknown enumeration text anywhere fails the whole draft with
// JSONCoding::DecodingError. Written through JSONCoding::encodeToString, which refuses numbers that are not finite.
void to_json(nlohmann::json& json, const PersistedScanDraft& draft);
void from_json(const nlohmann::json& json, PersistedScanDraft& draft);

} // namespace tessavane

template <> struct std::hash<tessavane::PersistedScanDraft> {
    std::size_t operator()(const tessavane::PersistedScanDraft& value) const noexcept { return value.hashValue(); }
};
