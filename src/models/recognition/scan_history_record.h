#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/recognition_status.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One stored scan: a scan_history row with its images, texts, scores and status; `id` is its identity.
struct ScanHistoryRecord {
    ScanID id;
    std::optional<CollectionItemID> collectionItemID;
    std::optional<CardID> cardID;
    std::optional<ImageID> originalImageID;
    std::optional<ImageID> normalizedImageID;
    std::optional<ImageID> recognitionImageID;
    std::optional<std::string> ocrText;
    std::optional<std::string> ocrJSON;
    std::optional<std::string> parsedMetadataJSON;
    std::optional<CardID> selectedCardID;
    std::optional<double> confidence;
    std::optional<double> topScore;
    bool wasCorrected = false;
    std::optional<CardID> initialPredictedCardID;
    std::optional<CardID> correctedCardID;
    RecognitionStatus recognitionStatus = RecognitionStatus::identified;
    std::string recognitionVersion = "metadata-v1";
    std::optional<std::string> visualAlgorithmVersion;
    std::optional<double> finalConfidence;
    std::optional<double> candidateMargin;
    std::optional<std::string> notes;
    Timestamp createdAt{};
    std::optional<Timestamp> confirmedAt;
    // Read only: where the photo of the copy the scan was committed to lies, as its image row keeps it.
    std::optional<std::string> collectionPhotoPath;

    // Every field in declaration order; numbers by value (0 and -0 alike), the status by its stored name.
    std::size_t hashValue() const;

    friend bool operator==(const ScanHistoryRecord&, const ScanHistoryRecord&) = default;
};

// One catalog candidate of a stored scan: a scan_candidates row, read back in rank order.
struct ScanCandidateRecord {
    ScanID scanID;
    CardID cardID;
    // The candidate's position in the result, from 1.
    std::int64_t rank = 0;
    double score = 0;
    double nameScore = 0;
    double numberScore = 0;
    double hpScore = 0;
    double setScore = 0;
    double regulationScore = 0;
    // The candidate's attack-text score.
    double otherScore = 0;
    std::optional<double> visualScore;
    std::optional<double> finalScore;
    std::optional<double> phashScore;
    std::optional<double> featurePrintScore;
    std::optional<double> artworkScore;
    std::optional<double> headerScore;
    std::optional<double> footerScore;
    std::optional<double> symbolScore;
    Timestamp createdAt{};

    // One record per candidate of a result, ranked from 1 in the result's order.
    static std::vector<ScanCandidateRecord>
    fromCandidates(const ScanID& scanID, const std::vector<CardRecognitionCandidate>& candidates, Timestamp createdAt);

    // Every field in declaration order; numbers by value (0 and -0 alike).
    std::size_t hashValue() const;

    friend bool operator==(const ScanCandidateRecord&, const ScanCandidateRecord&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::ScanHistoryRecord> {
    std::size_t operator()(const tessavane::ScanHistoryRecord& value) const noexcept { return value.hashValue(); }
};

template <> struct std::hash<tessavane::ScanCandidateRecord> {
    std::size_t operator()(const tessavane::ScanCandidateRecord& value) const noexcept { return value.hashValue(); }
};
