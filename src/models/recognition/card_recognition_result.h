#pragma once

#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/energy_symbol_inspection.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/ocr_observation.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/recognition_stage_metrics.h"
#include "models/recognition/recognition_trace.h"
#include "models/recognition/recognition_warning.h"
#include "models/recognition/recognized_card_image.h"
#include "models/recognition/scan_candidate_diagnostics.h"
#include "models/recognition/scan_classification_outcome.h"
#include "models/recognition/scan_lookup_confidence.h"
#include "models/recognition/scanned_card_metadata.h"
#include "models/recognition/visual_recognition_evidence.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The smallest whole-card feature-print distances among a scan's visual results and how far apart they are.
struct RecognitionVisualDistances {
    std::optional<float> best;
    std::optional<float> secondBest;
    // Present only when both distances are.
    std::optional<float> margin;

    friend bool operator==(const RecognitionVisualDistances&, const RecognitionVisualDistances&) = default;
};

// Everything one recognition of one card image produced; never stored as a document.
struct CardRecognitionResult {
    static constexpr const char* metadataRecognitionVersion = "metadata-v1";
    static constexpr const char* visualRecognitionVersion = "visual-v1";

    RecognizedCardImage normalizedImage;
    // Carries the first candidate's catalog identity when the match is automatic or exact.
    ExtractedCardMetadata extractedMetadata;
    ScannedCardMetadata scannedMetadata;
    OCRCardResult ocr;
    // Fused order, best first; at most eight.
    std::vector<CardRecognitionCandidate> candidates;
    // The first candidate's confidence; 0 without candidates.
    double confidence = 0;
    // Raised by the enrichment, each at most once; the order carries no meaning but takes part in equality.
    std::vector<RecognitionWarning> warnings;
    RecognitionStageMetrics metrics;
    std::string recognitionVersion = metadataRecognitionVersion;
    std::optional<std::string> visualAlgorithmVersion;
    double topCandidateMargin = 0;
    RecognitionMatchCategory matchCategory = RecognitionMatchCategory::none;
    ScanLookupConfidence lookupConfidence = ScanLookupConfidence::unresolved;
    bool onlineLookupUnavailable = false;
    ScanClassificationOutcome classificationOutcome = ScanClassificationOutcome::noMatch;
    std::optional<ScanFailureReason> failureReason;
    std::optional<ScanCandidateDiagnostics> candidateDiagnostics;
    std::optional<RecognitionTrace> recognitionTrace;
    std::optional<float> bestVisualDistance;
    std::optional<float> secondBestVisualDistance;
    std::optional<float> visualDistanceMargin;
    // What the header type-symbol fallback saw, when it ran.
    std::optional<EnergySymbolInspection> energySymbolInspection;
    // Contact sheet of the footer crops the extraction's footer passes read.
    std::optional<std::vector<std::uint8_t>> footerOCRDebugJPEG;

    // "visual-v1" when a visual algorithm version is present, else "metadata-v1".
    static std::string recognitionVersionFor(const std::optional<std::string>& visualAlgorithmVersion);
    // Each warning once, at its first place.
    static std::vector<RecognitionWarning> distinctWarnings(const std::vector<RecognitionWarning>& warnings);
    static RecognitionVisualDistances visualDistances(const std::vector<VisualRecognitionResult>& results);

    // Every field in declaration order, as the candidate hashes its own.
    std::size_t hashValue() const;

    friend bool operator==(const CardRecognitionResult&, const CardRecognitionResult&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CardRecognitionResult> {
    std::size_t operator()(const tessavane::CardRecognitionResult& value) const noexcept { return value.hashValue(); }
};
