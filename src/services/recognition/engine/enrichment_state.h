#pragma once

#include "models/catalog/catalog_counts.h"
#include "models/recognition/candidate_discovery_source.h"
#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/energy_symbol_inspection.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/recognition_candidate_pool.h"
#include "models/recognition/recognition_catalog_row.h"
#include "models/recognition/recognition_match_breakdown.h"
#include "models/recognition/recognition_warning.h"
#include "services/recognition/visual/image_similarity_provider.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The values one enrichment builds up and hands from step to step: discovery fills the first group, type resolution
// and the visual-index expansion the second. Nothing of it outlives the call.
struct EnrichmentState {
    using Clock = std::chrono::steady_clock;

    // Candidate discovery.
    ExtractedCardMetadata workingMetadata;
    CatalogCounts catalogCounts;
    std::vector<RecognitionWarning> warnings;
    // The photo's quality check found it blurred.
    bool photoBlurred = false;
    bool useVisualMatching = true;
    bool useMetadataMatching = true;
    std::int64_t candidateLimit = 100;
    RecognitionMatchBreakdown matchBreakdown;
    std::optional<RecognitionCandidatePool> candidatePool;
    std::vector<RecognitionCatalogRow> candidateRows;
    // How many of the first candidate rows were found by the moves read, name and number having found nothing.
    std::size_t rowsFoundByMoves = 0;
    // How many of the first candidate rows stay ahead of the visual neighbours: those the reads single out, then
    // those the moves read found.
    std::size_t rowsAhead = 0;
    std::unordered_map<std::string, std::vector<CandidateDiscoverySource>> discoverySources;
    Clock::time_point enrichmentStart;
    Clock::time_point searchStart;

    // Visual-index expansion, ranking and type resolution.
    std::int64_t visualFallbackCount = 0;
    Clock::time_point searchEnd;
    std::int64_t rankLimit = 50;
    // The scan's whole-card print, when the expansion made one; the visual comparison uses it again.
    std::optional<ImageFeatureVector> scanPrint;
    // The normalized image as the expansion decoded it for that print; the visual comparison reads it again.
    SharedImageBitmap normalizedPicture;
    // Per card id, how alike the expansion found the card's print to the scan's.
    std::unordered_map<std::string, double> neighborSimilarity;
    // The number or total read was replaced by the printing's the other reads point to.
    bool collectorNumberMended = false;
    std::vector<CardRecognitionCandidate> rankedCandidates;
    std::optional<EnergySymbolInspection> headerInspection;
    double typeSymbolMS = 0;

    // Appends a warning unless it is already there.
    void addWarning(RecognitionWarning warning);
};

} // namespace tessavane
