#pragma once

#include "models/recognition/candidate_discovery_source.h"
#include "models/recognition/recognition_stage_metrics.h"
#include "models/recognition/recognized_card_image.h"
#include "models/recognition/visual_recognition_evidence.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The diagnostic record a recognition result may carry. It gives the result its complete shape; the recognition
// engine returns every result without one and nothing stores, shows or reads it. In memory only: no JSON form.
// Every record compares and hashes over all its fields in declaration order.

// What text recognition read, as the extracted metadata holds it.
struct OCRTrace {
    std::optional<std::string> title;
    std::optional<double> titleConfidence;
    std::optional<std::string> cardFamily;
    std::optional<std::string> cardClass;
    std::optional<std::int64_t> hp;
    std::optional<double> hpConfidence;
    std::optional<std::string> collectorNumber;
    std::optional<double> collectorConfidence;
    std::optional<std::string> setTotal;
    std::vector<std::string> abilities;
    std::vector<std::string> attacks;
    std::optional<std::int64_t> retreatCost;
    std::optional<std::string> weakness;
    std::optional<std::string> resistance;
    std::optional<std::string> stage;
    std::optional<std::string> regulationMark;
    std::optional<std::string> illustrator;
    double averageConfidence = 0;

    std::size_t hashValue() const;
    friend bool operator==(const OCRTrace&, const OCRTrace&) = default;
};

// How many catalog candidates each discovery query found, and which sources found each card.
struct CandidateDiscoveryTrace {
    std::int64_t likeCount = 0;
    std::int64_t ftsCount = 0;
    std::int64_t numberCount = 0;
    std::int64_t visualFallbackCount = 0;
    std::int64_t mergedCount = 0;
    // Card identifiers.
    std::vector<std::string> mergedIDs;
    // By card identifier.
    std::map<std::string, std::vector<CandidateDiscoverySource>> sourcesByID;

    std::size_t hashValue() const;
    friend bool operator==(const CandidateDiscoveryTrace&, const CandidateDiscoveryTrace&) = default;
};

// What the visual comparison did.
struct VisualMatchingTrace {
    bool requested = false;
    bool indexAvailable = false;
    bool candidateArtworkAvailable = false;
    bool featureComparisonExecuted = false;
    std::int64_t comparisonsPerformed = 0;
    std::optional<std::string> fallbackReason;
    std::optional<float> bestDistance;
    std::optional<float> secondBestDistance;

    std::size_t hashValue() const;
    friend bool operator==(const VisualMatchingTrace&, const VisualMatchingTrace&) = default;
};

// One candidate as the comparison saw it, with a verdict per matched field.
struct CandidateTrace {
    std::string cardID;
    std::optional<float> visualDistance;
    std::optional<double> visualScore;
    VisualMatchAvailability visualAvailability = VisualMatchAvailability::unavailable;
    std::optional<std::string> artworkReason;
    bool catalogPresent = false;
    bool artworkPresent = false;
    bool featurePrintPresent = false;
    std::string nameMatch;
    std::string hpMatch;
    std::string numberMatch;
    std::string setTotalMatch;
    std::string textMatch;
    std::vector<CandidateDiscoverySource> discoverySources;

    std::size_t hashValue() const;
    friend bool operator==(const CandidateTrace&, const CandidateTrace&) = default;
};

// One candidate's place in the final ranking.
struct RankingTraceEntry {
    std::string cardID;
    std::optional<float> visualDistance;
    std::optional<double> visualScore;
    double metadataScore = 0;
    double combinedScore = 0;
    double confidence = 0;

    std::size_t hashValue() const;
    friend bool operator==(const RankingTraceEntry&, const RankingTraceEntry&) = default;
};

// Counts of catalog cards by their state in the visual card index.
struct VisualIndexCoverage {
    std::int64_t totalCards = 0;
    std::int64_t indexed = 0;
    std::int64_t missingArtwork = 0;
    std::int64_t pending = 0;
    std::int64_t failed = 0;
    std::int64_t stale = 0;

    std::size_t hashValue() const;
    friend bool operator==(const VisualIndexCoverage&, const VisualIndexCoverage&) = default;
};

// How the type symbol was classified, with its scores and timings in milliseconds.
struct TypeSymbolTrace {
    std::string topType;
    std::optional<std::string> secondType;
    double scoreGap = 0;
    double confidence = 0;
    std::string region;
    std::string method;
    std::string usage;
    double glyphScore = 0;
    double edgeScore = 0;
    double radialScore = 0;
    double colorScore = 0;
    double grayscaleScore = 0;
    double occupancy = 0;
    double cropPreparationMS = 0;
    double segmentationMS = 0;
    double comparisonMS = 0;
    double totalMS = 0;

    std::size_t hashValue() const;
    friend bool operator==(const TypeSymbolTrace&, const TypeSymbolTrace&) = default;
};

// One catalog set the footer's code could name, before and after the printed total was weighed.
struct FooterSetCandidateTrace {
    std::string setID;
    std::string setTitle;
    std::string normalizedCode;
    double codeSimilarity = 0;
    std::optional<std::int64_t> expectedPrintedTotal;
    std::string totalCompatibility;
    double confidenceBeforeTotal = 0;
    double confidenceAfterTotal = 0;
    std::vector<std::string> evidence;

    std::size_t hashValue() const;
    friend bool operator==(const FooterSetCandidateTrace&, const FooterSetCandidateTrace&) = default;
};

// How the footer identity was read and mapped, and what it did to the candidates.
struct FooterIdentityTrace {
    std::string rawOCRText;
    std::optional<std::string> normalizedCode;
    std::optional<std::string> resolvedSetID;
    std::optional<std::string> resolvedSetTitle;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> printedTotal;
    std::optional<std::string> languageCode;
    double confidence = 0;
    double mappingConfidence = 0;
    std::optional<std::string> mappingProvenance;
    std::optional<double> mismatchPenalty;
    std::int64_t candidateCountBefore = 0;
    std::int64_t candidateCountAfterSet = 0;
    std::int64_t candidateCountAfterCollector = 0;
    bool didReduceCandidates = false;
    bool didChangeWinner = false;
    std::optional<std::string> printedTotalOCR;
    std::optional<std::int64_t> normalizedPrintedTotal;
    bool printedTotalUsable = false;
    std::vector<FooterSetCandidateTrace> setCandidatesBeforeTotal;
    std::vector<FooterSetCandidateTrace> setCandidatesAfterTotal;
    std::optional<double> confidenceBeforeTotal;
    std::optional<double> confidenceAfterTotal;
    std::optional<std::string> resolvedSetBeforeTotal;
    std::optional<std::string> resolvedSetAfterTotal;
    bool printedTotalChangedResolvedSet = false;
    // The same footer reading log as the trace's `footerAcquisitionLog`.
    std::string acquisitionLog;

    std::size_t hashValue() const;
    friend bool operator==(const FooterIdentityTrace&, const FooterIdentityTrace&) = default;
};

struct RecognitionTrace {
    std::string inputLabel;
    ImageNormalizationDiagnostics normalization;
    OCRTrace ocr;
    CandidateDiscoveryTrace discovery;
    VisualMatchingTrace visual;
    std::vector<CandidateTrace> candidates;
    std::vector<RankingTraceEntry> ranking;
    std::string selectionExplanation;
    std::string confidenceLabel;
    RecognitionStageMetrics timings;
    std::optional<VisualIndexCoverage> indexStatus;
    std::optional<TypeSymbolTrace> typeSymbol;
    std::optional<FooterIdentityTrace> footer;
    // The extraction stage's footer reading log.
    std::string footerAcquisitionLog;

    // A copy holding the extraction stage's footer log, in the footer part too when there is one.
    RecognitionTrace withFooterAcquisitionLog(const std::string& log) const;

    std::size_t hashValue() const;
    friend bool operator==(const RecognitionTrace&, const RecognitionTrace&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::RecognitionTrace> {
    std::size_t operator()(const tessavane::RecognitionTrace& value) const noexcept { return value.hashValue(); }
};
