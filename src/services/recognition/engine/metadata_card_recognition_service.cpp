/*
 * Turns one card photo into a recognition result: text and metadata are extracted first, then
 * matched against the catalog and, where the collaborators for it exist, against pictures. Both
 * enrichment entry points end in enrichReading, which makes a fresh EnrichmentState and hands it
 * through discovery, visual expansion, ranking, matching and assembly. The steps build on what
 * earlier ones left in that state, so their order matters. The collaborators are set at
 * construction and shared between calls, while the working data of a scan stays in local
 * variables.
 */
#include "services/recognition/engine/metadata_card_recognition_service.h"

#include "data/stores/recognition/recognition_catalog_store.h"
#include "models/recognition/recognition_match_category.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"
#include "services/recognition/engine/collector_number_misread.h"
#include "services/recognition/engine/recognition_result_assembly.h"
#include "services/recognition/engine/recognition_visual_matching.h"
#include "services/recognition/ocr/ocr_service.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"
#include "services/recognition/visual/image_similarity_provider.h"
#include "services/recognition/visual/visual_card_index.h"
#include "services/recognition/visual/visual_card_recognition_service.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace tessavane {
namespace {

// Gives the engine a usable future in either case. A valid one is returned without waiting, so a
// classifier still being built does not hold up construction. An empty one has no shared state to
// read, so a classifier is built here, on the calling thread.
std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>>
recognitionServiceReadyClassifier(std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>> given)
{
    if (given.valid()) {
        return given;
    }
    // The promise ends with this function, but the shared future keeps the state and its value
    // alive, and since the value is already set, reading it does not wait.
    std::promise<std::shared_ptr<const TypeSymbolRecognitionService>> built;
    built.set_value(std::make_shared<TypeSymbolRecognitionService>());
    return built.get_future().share();
}

// The extraction's timings where the extraction measured them, the enrichment's where it did; the type-symbol
// and total times add up.
RecognitionStageMetrics recognitionServiceJoinedMetrics(const RecognitionStageMetrics& extraction,
                                                        const RecognitionStageMetrics& enrichment)
{
    // Copying the enrichment first keeps the times that only it measured; the lines below then
    // replace the extraction's fields. With totals of 300 ms and 120 ms the joined total is 420
    // ms.
    auto joined = enrichment;
    joined.preparationMS = extraction.preparationMS;
    joined.detectionMS = extraction.detectionMS;
    joined.correctionMS = extraction.correctionMS;
    joined.ocrMS = extraction.ocrMS;
    joined.parseMS = extraction.parseMS;
    joined.footerOCRMS = extraction.footerOCRMS;
    joined.typeSymbolMS = extraction.typeSymbolMS + enrichment.typeSymbolMS;
    joined.totalMS = extraction.totalMS + enrichment.totalMS;
    return joined;
}

// The first candidate of a scan whose number was mended, or whose card may be a neighbour of the one photographed,
// held under a strong match.
void recognitionServiceHeldBelowStrong(VisualMatchingOutcome& outcome)
{
    if (outcome.candidates.empty()) {
        return;
    }
    // Only the front candidate is lowered, and only when it lies above the ceiling; the margin and
    // the order of the list stay as matching left them.
    auto& first = outcome.candidates.front();
    first.confidence = std::min(first.confidence, CollectorNumberMisread::mendedConfidenceCeiling);
    // The category set by matching belongs to the confidence before the cap, so it is worked out
    // again, and a collector mismatch has to be passed along once more.
    const bool contradicted =
        std::ranges::find(first.reasons, RecognitionReason::collectorMismatch) != first.reasons.end();
    outcome.category = classifyRecognitionMatch(first.confidence, outcome.margin, contradicted);
}

} // namespace

MetadataCardRecognitionService::MetadataCardRecognitionService(SQLiteDatabase& database,
                                                               MetadataCardRecognitionDependencies dependencies)
    : m_processor(std::move(dependencies.frameText))
    , m_ocr(std::move(dependencies.ocr))
    , m_catalog(dependencies.catalog ? std::move(dependencies.catalog)
                                     : std::make_shared<RecognitionCatalogStore>(database))
    , m_catalogStatus(dependencies.catalogStatus ? std::move(dependencies.catalogStatus)
                                                 : std::make_shared<StoreRecognitionCatalogStatus>(database))
    , m_searcher{database}
    , m_visual(std::move(dependencies.visual))
    , m_visualIndex(std::move(dependencies.visualIndex))
    , m_similarity(std::move(dependencies.similarity))
    , m_typeSymbols(recognitionServiceReadyClassifier(std::move(dependencies.typeSymbols)))
    , m_artworkPrefetcher(std::move(dependencies.artworkPrefetcher))
{
    // The member is tested because the parameter's pointer has been moved from and is null by now,
    // whatever the caller passed.
    if (!m_ocr) {
        throw std::invalid_argument("card recognition needs a text recogniser");
    }
}

MetadataCardRecognitionService::~MetadataCardRecognitionService() = default;

CardRecognitionResult MetadataCardRecognitionService::recognize(std::span<const std::uint8_t> imageData,
                                                                const CancellationToken& cancellation)
{
    // The payload is kept for the whole call, since its times, footer picture and acquisition log
    // are copied into the result after the enrichment.
    auto payload = extractMetadata(imageData, cancellation);
    auto result = enrichExtracted(payload, cancellation);
    result.metrics = recognitionServiceJoinedMetrics(payload.metrics, result.metrics);
    result.footerOCRDebugJPEG = payload.footerContactSheet.jpeg();
    // The trace and its footer part are both optional: without a trace the log is dropped, and
    // without a footer only the trace carries it.
    if (result.recognitionTrace) {
        result.recognitionTrace->footerAcquisitionLog = payload.footerAcquisitionLog;
        if (result.recognitionTrace->footer) {
            result.recognitionTrace->footer->acquisitionLog = payload.footerAcquisitionLog;
        }
    }
    return result;
}

CardRecognitionResult
MetadataCardRecognitionService::enrichDraft(const RecognizedCardImage& images, const ExtractedCardMetadata& extracted,
                                            const ScannedCardMetadata& scanned, const OCRCardResult& ocr,
                                            const ImageQualityReport& quality, const CancellationToken& cancellation)
{
    // A draft brings no decoded picture and no print, so the state starts with neither.
    return enrichReading(images, extracted, scanned, ocr, quality, cancellation, nullptr, std::nullopt);
}

CardRecognitionResult MetadataCardRecognitionService::enrichExtracted(const ExtractedScanPayload& payload,
                                                                      const CancellationToken& cancellation)
{
    return enrichReading(payload.images, payload.metadata, payload.scanned, payload.ocr, payload.quality, cancellation,
                         payload.normalizedPicture, payload.normalizedPrint);
}

CardRecognitionResult MetadataCardRecognitionService::enrichReading(
    const RecognizedCardImage& images, const ExtractedCardMetadata& extracted, const ScannedCardMetadata& scanned,
    const OCRCardResult& ocr, const ImageQualityReport& quality, const CancellationToken& cancellation,
    const SharedImageBitmap& normalizedPicture, const std::optional<ImageFeatureVector>& normalizedPrint)
{
    // Discovery, expansion and ranking take no token, so a cancellation that arrives during them
    // can be noticed in matching at the earliest.
    cancellation.throwIfCancelled();
    EnrichmentState state;
    state.enrichmentStart = EnrichmentState::Clock::now();
    // Later steps work on this copy, and the caller's extracted metadata stays as it was read.
    state.workingMetadata = extracted;
    state.normalizedPicture = normalizedPicture;
    state.scanPrint = normalizedPrint;
    state.photoBlurred = std::ranges::find(quality.warnings, RecognitionWarning::blurry) != quality.warnings.end();
    discoverCandidates(state, ocr);
    expandFromVisualIndex(state, images);
    rankAndResolveType(state, images, ocr);
    // Started before matching so that the artwork can load while the pictures are compared; the
    // choice therefore rests on the ranking alone, and matching may still put another card first.
    prefetchStableTopCandidate(state.rankedCandidates);
    const RecognitionVisualMatching matching(m_visual.get(), m_visualIndex.get(), m_similarity.get(), m_fusion, m_log);
    auto outcome = matching.run(state, images, quality, cancellation);
    // A neighbour on a binder page is read as surely as the card photographed would be: what was read cannot tell
    // them apart.
    if (state.collectorNumberMended || images.normalization.outlineBesideTheAim) {
        // This has to sit between matching and assembly: matching produces the confidence it caps,
        // and assembly copies and classifies that confidence.
        recognitionServiceHeldBelowStrong(outcome);
    }
    return assembleRecognitionResult(state, outcome, images, scanned, ocr, m_log);
}

std::vector<RecognitionCatalogRow>
MetadataCardRecognitionService::mergeRows(const std::vector<RecognitionCatalogRow>& local,
                                          const std::vector<RecognitionCatalogRow>& remote, std::size_t limit)
{
    std::vector<RecognitionCatalogRow> merged;
    std::unordered_set<std::string> seen;
    const auto keep = [&](const RecognitionCatalogRow& row) {
        // The limit is tested before the insert, so a full list takes no further ids. Remote A, B
        // and local B, C give A, B, C with a limit of 3 and A, B with a limit of 2.
        if (merged.size() < limit && seen.insert(row.id.rawValue()).second) {
            merged.push_back(row);
        }
    };
    // Remote rows go first, so when both lists hold a card the remote row is the one kept.
    for (const auto& row : remote) {
        keep(row);
    }
    for (const auto& row : local) {
        keep(row);
    }
    return merged;
}

} // namespace tessavane
