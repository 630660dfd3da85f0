/*
 * Plain data for one scan, from its images and read texts to the predicted, selected and corrected
 * cards. The fields are independent: nothing here keeps the card ids, the correction flag and the
 * status in step.
 */
#pragma once

#include "domain/models/recognition/recognition_status.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <optional>
#include <string>

namespace tessavane {

// One stored scan: a scan_history row with its images, texts, scores and status.
struct ScanHistoryRecord {
    ScanID id;
    std::optional<CollectionItemID> collectionItemID;
    std::optional<CardID> cardID;
    std::optional<ImageID> originalImageID;
    std::optional<ImageID> normalizedImageID;
    std::optional<ImageID> recognitionImageID;
    std::optional<std::string> ocrText;
    // Held as raw text, so the comparison below sees characters and not JSON meaning: the same
    // content with other spacing counts as different.
    std::optional<std::string> ocrJSON;
    std::optional<std::string> parsedMetadataJSON;
    std::optional<CardID> selectedCardID;
    std::optional<double> confidence;
    std::optional<double> topScore;
    // Not derived from correctedCardID; code that sets one has to set the other.
    bool wasCorrected = false;
    std::optional<CardID> initialPredictedCardID;
    std::optional<CardID> correctedCardID;
    RecognitionStatus recognitionStatus = RecognitionStatus::identified;
    std::string recognitionVersion = "metadata-v1";
    std::optional<std::string> visualAlgorithmVersion;
    std::optional<double> finalConfidence;
    std::optional<double> candidateMargin;
    std::optional<std::string> notes;
    // Value-initialised, not set to the time of construction.
    Timestamp createdAt{};
    std::optional<Timestamp> confirmedAt;

    friend bool operator==(const ScanHistoryRecord&, const ScanHistoryRecord&) = default;
};

} // namespace tessavane
