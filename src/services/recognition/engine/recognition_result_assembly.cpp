/*
 * Builds the final recognition result from the enrichment state and the outcome of visual
 * matching. It fills the result with the reading, candidates, times and diagnostics, has it
 * classified, and then uses that verdict to decide whether the catalog's identity replaces the
 * metadata read. The order is fixed, because classification works on the filled result and the
 * identity depends on the classification. The state is not only read: a no-match warning may be
 * added to it on the way.
 */
#include "services/recognition/engine/recognition_result_assembly.h"

#include "foundation/logging/app_logger.h"
#include "foundation/text/real_number_text.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "models/recognition/scan_classification.h"
#include "services/recognition/ocr/catalog_type_resolver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace tessavane {
namespace {

// Used when the scanned metadata names no language.
constexpr char resultAssemblyDefaultLanguage[] = "en";

bool resultAssemblyHasReason(const CardRecognitionCandidate& candidate, RecognitionReason reason)
{
    return std::ranges::find(candidate.reasons, reason) != candidate.reasons.end();
}

// Adds the no-match warning when the catalog had cards to offer but none came through.
ScanLookupConfidence resultAssemblyLookup(EnrichmentState& state, const VisualMatchingOutcome& outcome)
{
    // With an empty catalog no match was possible, so the lookup is unresolved without a warning.
    if (outcome.candidates.empty()) {
        if (state.catalogCounts.cards >= 1) {
            state.addWarning(RecognitionWarning::noCatalogMatch);
        }
        return ScanLookupConfidence::unresolved;
    }
    const auto& first = outcome.candidates.front();
    // A number counts only if one was read and the first candidate matched it exactly; a number
    // read that differs from the candidate's gives no support here.
    const bool hasCollectorNumber = state.workingMetadata.collectorNumber.has_value() &&
                                    resultAssemblyHasReason(first, RecognitionReason::collectorExact);
    return scanLookupConfidenceFrom(first.confidence, hasCollectorNumber,
                                    static_cast<std::int64_t>(outcome.candidates.size()));
}

RecognitionStageMetrics resultAssemblyMetrics(const EnrichmentState& state, const VisualMatchingOutcome& outcome)
{
    // One reading of the clock serves all the spans, so they share the same end point.
    const auto now = std::chrono::steady_clock::now();
    RecognitionStageMetrics metrics;
    // The current time cancels out, leaving the span from search start to search end. If the
    // search began 80 ms ago and ended 50 ms ago, it took 30 ms.
    metrics.searchMS = durationMilliseconds(now - state.searchStart) - durationMilliseconds(now - state.searchEnd);
    // This runs from the end of the search to the present, so it also covers the visual matching
    // whose parts are listed separately below.
    metrics.rankMS = durationMilliseconds(now - state.searchEnd);
    metrics.phashMS = outcome.phashMS;
    metrics.featurePrintMS = outcome.featurePrintMS;
    metrics.regionMS = outcome.regionMS;
    metrics.fusionMS = outcome.fusionMS;
    // NaN fails the comparison too.
    metrics.typeSymbolMS = state.typeSymbolMS >= 0 ? state.typeSymbolMS : 0;
    metrics.totalMS = durationMilliseconds(now - state.enrichmentStart);
    metrics.candidateCount = static_cast<std::int64_t>(outcome.candidates.size());
    return metrics;
}

ScanCandidateDiagnostics resultAssemblyDiagnostics(const EnrichmentState& state)
{
    ScanCandidateDiagnostics diagnostics;
    diagnostics.catalogSeries = state.catalogCounts.series;
    diagnostics.catalogSets = state.catalogCounts.sets;
    diagnostics.catalogCards = state.catalogCounts.cards;
    diagnostics.nameMatchCount = state.matchBreakdown.name;
    diagnostics.numberMatchCount = state.matchBreakdown.number;
    // Counts the rows as they stand at assembly, not as the first search returned them; the merged
    // count below repeats this figure.
    diagnostics.combinedCandidateCount = static_cast<std::int64_t>(state.candidateRows.size());
    diagnostics.likeCandidateCount = state.matchBreakdown.like;
    diagnostics.ftsCandidateCount = state.matchBreakdown.fts;
    diagnostics.mergedCandidateCount = diagnostics.combinedCandidateCount;
    diagnostics.visualFallbackCount = state.visualFallbackCount;
    // Without a candidate pool the filter counts keep their default values.
    if (const auto& pool = state.candidatePool) {
        diagnostics.energyGateCandidateCountBefore = pool->energyGateCandidateCountBefore;
        diagnostics.energyGateCandidateCountAfter = pool->energyGateCandidateCountAfter;
        diagnostics.footerFilterCandidateCountBefore = pool->footerFilterCandidateCountBefore;
        diagnostics.footerFilterCandidateCountAfter = pool->footerFilterCandidateCountAfter;
        diagnostics.footerSetFilterCandidateCountBefore = pool->footerSetFilterCandidateCountBefore;
        diagnostics.footerSetFilterCandidateCountAfter = pool->footerSetFilterCandidateCountAfter;
        diagnostics.footerCollectorFilterCandidateCountBefore = pool->footerCollectorFilterCandidateCountBefore;
        diagnostics.footerCollectorFilterCandidateCountAfter = pool->footerCollectorFilterCandidateCountAfter;
    }
    return diagnostics;
}

// The catalog's own identity replaces what was read when the match is automatic or the first candidate's evidence
// pins the printing down.
ExtractedCardMetadata resultAssemblyIdentity(const EnrichmentState& state, const VisualMatchingOutcome& outcome,
                                             ScanClassificationOutcome classification)
{
    // Nothing matched, so there is no catalog identity to apply and the reading stands.
    if (outcome.candidates.empty()) {
        return state.workingMetadata;
    }
    const auto& first = outcome.candidates.front();
    // The row is looked up by id because the identity is applied from a catalog row, not from a
    // candidate. If the rows lack that card, the reading is kept unchanged.
    const auto row =
        std::ranges::find_if(state.candidateRows, [&](const auto& item) { return item.id == first.cardID; });
    if (row == state.candidateRows.end()) {
        return state.workingMetadata;
    }
    // The first candidate stands alone either by a wide enough margin or because there is no
    // other; a single candidate passes whatever its margin.
    const bool uniquePool = outcome.margin >= CatalogTypeResolver::uniquePoolMargin || outcome.candidates.size() == 1;
    // An automatic match takes the catalog's identity at once; any other verdict needs the exact
    // identity check to agree.
    if (classification == ScanClassificationOutcome::autoMatch ||
        CatalogTypeResolver::isExactIdentity(first, state.workingMetadata, uniquePool)) {
        return CatalogTypeResolver::applyingExactIdentity(state.workingMetadata, *row);
    }
    return state.workingMetadata;
}

void resultAssemblyLogCompletion(const AppLogger& log, const CardRecognitionResult& result)
{
    // This branch does not return, so a scan with a failure reason logs this line and then a
    // completion line as well.
    if (result.failureReason) {
        log.info("[Scan] unidentified reason=" + std::string(toString(*result.failureReason)) +
                 " classification=" + std::string(toString(result.classificationOutcome)));
    }
    if (result.candidates.empty()) {
        log.info("[Scan] COMPLETE no_match classification=" + std::string(toString(result.classificationOutcome)));
        return;
    }
    const auto& first = result.candidates.front();
    log.info("[Scan] COMPLETE cardID=" + first.cardID.rawValue() + " confidence=" + shortestRealText(first.confidence) +
             " category=" + std::string(toString(result.matchCategory)));
}

} // namespace

CardRecognitionResult assembleRecognitionResult(EnrichmentState& state, const VisualMatchingOutcome& outcome,
                                                const RecognizedCardImage& images, const ScannedCardMetadata& scanned,
                                                const OCRCardResult& ocr, const AppLogger& log)
{
    // Must run before the warnings are copied below, since it may add the no-match warning to the
    // state, and the result would otherwise lack it.
    const auto lookup = resultAssemblyLookup(state, outcome);

    CardRecognitionResult result;
    result.normalizedImage = images;
    result.extractedMetadata = state.workingMetadata;
    result.scannedMetadata = scanned;
    result.ocr = ocr;
    result.candidates = outcome.candidates;
    result.confidence = outcome.candidates.empty() ? 0 : outcome.candidates.front().confidence;
    result.warnings = CardRecognitionResult::distinctWarnings(state.warnings);
    result.metrics = resultAssemblyMetrics(state, outcome);
    result.recognitionVersion = CardRecognitionResult::recognitionVersionFor(outcome.visualAlgorithmVersion);
    result.visualAlgorithmVersion = outcome.visualAlgorithmVersion;
    result.topCandidateMargin = outcome.margin;
    result.matchCategory = outcome.category;
    result.lookupConfidence = lookup;
    result.candidateDiagnostics = resultAssemblyDiagnostics(state);
    result.bestVisualDistance = outcome.bestVisualDistance;
    result.secondBestVisualDistance = outcome.secondBestVisualDistance;
    // The margin needs both distances, so a single compared candidate leaves it unset. Distances
    // of 0.2 and 0.5 give 0.3, and a larger value means the best picture stands out more.
    if (outcome.bestVisualDistance && outcome.secondBestVisualDistance) {
        result.visualDistanceMargin = *outcome.secondBestVisualDistance - *outcome.bestVisualDistance;
    }
    result.energySymbolInspection = state.headerInspection;

    // Classification receives the result itself, so the fields above have to be filled first; at
    // this point the metadata is still the working reading.
    const auto verdict = ScanClassification::classify(result, state.catalogCounts);
    result.classificationOutcome = verdict.outcome;
    result.failureReason = verdict.failureReason;

    // Replaces the working reading set earlier, now that the verdict is known.
    result.extractedMetadata = resultAssemblyIdentity(state, outcome, verdict.outcome);
    // Rebuilt from the final metadata so that both forms describe the same card; of the scanned
    // metadata passed in, only the language is carried over.
    result.scannedMetadata = ScannedCardMetadata::fromExtracted(
        result.extractedMetadata, scanned.language.value_or(resultAssemblyDefaultLanguage));
    // Logged last, because the lines report the failure reason and classification set just above.
    resultAssemblyLogCompletion(log, result);
    return result;
}

} // namespace tessavane
