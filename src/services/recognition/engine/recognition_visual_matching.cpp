/*
 * Turns an enrichment's candidate rows and metadata ranking into a graded, shortened candidate
 * list. `run` chooses between two paths: compareAndFuse scores the scan against artwork and lets
 * the fusion service set order, category and margin, while metadataOnly grades the ranking as it
 * stands. A failed comparison falls back to the second path; a cancelled one yields no outcome.
 * The enrichment state is only read.
 */
#include "services/recognition/engine/recognition_visual_matching.h"

#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "models/recognition/card_recognition_result.h"
#include "services/recognition/candidates/recognition_score_fusion_service.h"
#include "services/recognition/visual/image_similarity_provider.h"
#include "services/recognition/visual/visual_card_index.h"
#include "services/recognition/visual/visual_card_recognition_service.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace tessavane {
namespace {

// Limits the outgoing list only: comparison and fusion still receive the full rows and ranking.
constexpr std::size_t visualMatchingFinalLimit = 8;
// Names the comparison when the service was built without its similarity provider.
constexpr char visualMatchingDefaultAlgorithm[] = "vision-featureprint";
constexpr std::int64_t visualMatchingDefaultVersion = 1;

// Keeps the order and copes with short lists: 11 items give the first 8, 3 items give all 3.
template <typename Item> std::vector<Item> visualMatchingFirstFinal(const std::vector<Item>& items)
{
    const auto count = std::min(items.size(), visualMatchingFinalLimit);
    return {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count)};
}

bool visualMatchingHasReason(const CardRecognitionCandidate& candidate, RecognitionReason reason)
{
    return std::ranges::find(candidate.reasons, reason) != candidate.reasons.end();
}

// The image's own warnings, then those the enrichment gathered: the fusion trusts a poor photo less.
ImageQualityReport visualMatchingFusionQuality(const ImageQualityReport& quality, const EnrichmentState& state)
{
    // Works on a copy, so the caller's report keeps only the image's own warnings.
    auto report = quality;
    report.warnings.insert(report.warnings.end(), state.warnings.begin(), state.warnings.end());
    return report;
}

// The pointer leads into `rows` and holds only while that vector is unchanged. With duplicate ids
// the first row wins; null means no row has the card.
const RecognitionCatalogRow* visualMatchingRowOf(const std::vector<RecognitionCatalogRow>& rows, const CardID& card)
{
    const auto found = std::ranges::find_if(rows, [&](const auto& row) { return row.id == card; });
    return found == rows.end() ? nullptr : &*found;
}

// A candidate the visual comparison alone proposes, with the catalog facts of its row when there is one.
CardRecognitionCandidate visualOnlyCandidate(const VisualRecognitionResult& result, const EnrichmentState& state)
{
    CardRecognitionCandidate candidate;
    candidate.cardID = result.cardID;
    // A missing score ranks as 0, while visualScore below stays empty, so an unscored card remains
    // distinct from a true 0.
    const double score = result.score.value_or(0);
    candidate.score = score;
    candidate.confidence = score;
    candidate.finalScore = score;
    candidate.reasons = result.reasons;
    candidate.visualScore = result.score;
    candidate.visualDistance = result.evidence.wholeCardDistance;
    candidate.visualAvailability = result.evidence.availability;
    // This lookup and the row lookup below may both miss; the candidate is still proposed, with
    // those fields left at their defaults.
    if (const auto sources = state.discoverySources.find(result.cardID.rawValue());
        sources != state.discoverySources.end()) {
        candidate.discoverySources = sources->second;
    }
    if (const auto* row = visualMatchingRowOf(state.candidateRows, result.cardID)) {
        candidate.cardName = row->name;
        candidate.setName = row->setName;
        candidate.seriesName = row->seriesName;
        candidate.collectorNumber = row->collectorNumber;
        candidate.rarityName = row->rarityName;
        candidate.smallImageURL = row->smallImageURL;
        candidate.catalogSupertype = row->supertype;
        candidate.primaryTypeCode = row->primaryTypeCode();
    }
    return candidate;
}

} // namespace

RecognitionVisualMatching::RecognitionVisualMatching(VisualCardRecognitionService* visual, VisualCardIndex* visualIndex,
                                                     const ImageSimilarityProvider* similarity,
                                                     const RecognitionScoreFusionService& fusion, const AppLogger& log)
    : m_visual(visual)
    , m_visualIndex(visualIndex)
    , m_similarity(similarity)
    , m_fusion(fusion)
    , m_log(log)
{
}

VisualMatchingOutcome RecognitionVisualMatching::run(const EnrichmentState& state, const RecognizedCardImage& images,
                                                     const ImageQualityReport& quality,
                                                     const CancellationToken& cancellation) const
{
    const auto fusionQuality = visualMatchingFusionQuality(quality, state);
    if (!m_visual || !state.useVisualMatching || state.candidateRows.empty()) {
        return metadataOnly(state);
    }
    try {
        return compareAndFuse(state, images, fusionQuality, cancellation);
    } catch (const CancellationError&) {
        // Must come before the catch-all, which would otherwise turn a cancelled scan into a
        // logged failure with a metadata result.
        throw CancellationError();
    } catch (...) {
        m_log.error("[Scan] visual-match-failed error=" + describeCurrentException());
    }
    return metadataOnly(state);
}

VisualMatchingOutcome RecognitionVisualMatching::compareAndFuse(const EnrichmentState& state,
                                                                const RecognizedCardImage& images,
                                                                const ImageQualityReport& fusionQuality,
                                                                const CancellationToken& cancellation) const
{
    const auto visualStart = std::chrono::steady_clock::now();
    // Declared outside the `if` so the prepared scope lives until the function returns; declared
    // inside, it would end before the comparison starts.
    std::optional<ImageFeatureGenerationService::ScanScope> scanArtwork;
    if (m_visualIndex) {
        scanArtwork.emplace(m_visualIndex->prepareScanCandidates(state.candidateRows, cancellation));
    }
    const auto comparison = m_visual->compare(images, state.candidateRows, state.rankedCandidates, fusionQuality, false,
                                              cancellation, state.scanPrint, state.normalizedPicture);
    // Stops a scan cancelled during the comparison before any fusion work is done.
    cancellation.throwIfCancelled();

    // Taken from the comparison results before fusion and the cut, so the best distance can belong
    // to a card other than the first final candidate.
    const auto distances = CardRecognitionResult::visualDistances(comparison.results);
    std::vector<CardRecognitionCandidate> fusionInput = state.rankedCandidates;
    // With no ranking, the compared cards themselves become the fusion input. A ranking with even
    // one candidate is passed unchanged, and cards known only to the comparison are not added
    // here.
    if (fusionInput.empty()) {
        for (const auto& result : comparison.results) {
            fusionInput.push_back(visualOnlyCandidate(result, state));
        }
    }
    const auto fused = m_fusion.fuse(fusionInput, comparison.results, state.workingMetadata, fusionQuality);
    const double visualMS = millisecondsSince(visualStart);

    VisualMatchingOutcome outcome;
    outcome.candidates = visualMatchingFirstFinal(fused.candidates);
    outcome.category = fused.category;
    outcome.margin = fused.margin;
    outcome.bestVisualDistance = distances.best;
    outcome.secondBestVisualDistance = distances.secondBest;
    outcome.visualAlgorithmVersion = algorithmVersion();
    outcome.phashMS = comparison.metrics.phashMS;
    outcome.featurePrintMS = comparison.metrics.featurePrintMS;
    outcome.regionMS = comparison.metrics.regionMS;
    // The remainder of the whole span, so it also holds artwork preparation: 120 ms in all, with
    // stages of 20, 50 and 30, leaves 20.
    outcome.fusionMS = visualMS - outcome.phashMS - outcome.featurePrintMS - outcome.regionMS;
    return outcome;
}

VisualMatchingOutcome RecognitionVisualMatching::metadataOnly(const EnrichmentState& state) const
{
    VisualMatchingOutcome outcome;
    outcome.candidates = visualMatchingFirstFinal(state.rankedCandidates);
    if (outcome.candidates.empty()) {
        return outcome;
    }
    const auto& first = outcome.candidates.front();
    // A lone candidate is measured against 0: 0.9 alone has a margin of 0.9, but 0.9 ahead of 0.7
    // has 0.2.
    const double second = outcome.candidates.size() > 1 ? outcome.candidates[1].finalScore : 0;
    outcome.margin = first.finalScore - second;
    // Confidence grades the leader, while the margin comes from finalScore. Visual distances and
    // algorithm version stay empty on this path.
    outcome.category = classifyRecognitionMatch(first.confidence, outcome.margin,
                                                visualMatchingHasReason(first, RecognitionReason::collectorMismatch));
    return outcome;
}

std::string RecognitionVisualMatching::algorithmVersion() const
{
    // Without a provider the result is "vision-featureprint.1".
    if (!m_similarity) {
        return std::string(visualMatchingDefaultAlgorithm) + "." + std::to_string(visualMatchingDefaultVersion);
    }
    return m_similarity->algorithm() + "." + std::to_string(m_similarity->version());
}

} // namespace tessavane
