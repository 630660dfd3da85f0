#pragma once

#include "foundation/logging/app_logger.h"
#include "models/memory/memory_pressure_participating.h"
#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/recognition_catalog_row.h"
#include "services/recognition/candidates/card_candidate_ranking_service.h"
#include "services/recognition/candidates/card_candidate_search_service.h"
#include "services/recognition/candidates/recognition_score_fusion_service.h"
#include "services/recognition/engine/card_recognition_service.h"
#include "services/recognition/engine/enrichment_state.h"
#include "services/recognition/engine/header_symbol_fallback.h"
#include "services/recognition/engine/recognition_catalog_status.h"
#include "services/recognition/image_processing/card_image_processing_service.h"

#include <cstddef>
#include <future>
#include <memory>
#include <vector>

namespace tessavane {

class ImageSimilarityProvider;
class OCRService;
class RecognitionCatalogRepository;
class ScanCandidateArtworkPrefetching;
class SQLiteDatabase;
class TextRecognizer;
class TypeSymbolRecognitionService;
class VisualCardIndex;
class VisualCardRecognitionService;

struct ScanArtworkCandidate;

// The artwork the scan review shows for a candidate: the card's large catalog picture with its small one beside it.
ScanArtworkCandidate scanArtworkCandidate(const CardRecognitionCandidate& candidate);

// The collaborators that vary. `ocr` is required; the optional ones may stay null (no visual matching, no index
// expansion, no prefetch). Null catalog readers are made over the database.
struct MetadataCardRecognitionDependencies {
    std::shared_ptr<OCRService> ocr;
    // Reads a whole photo in which no card outline is credible, to locate the card from its text; optional.
    std::shared_ptr<TextRecognizer> frameText;
    // Set codes, regulation marks, footer resolution, match counts, siblings and rows by id.
    std::shared_ptr<RecognitionCatalogRepository> catalog;
    // Catalog counts and the recognition switches.
    std::shared_ptr<RecognitionCatalogStatus> catalogStatus;
    std::shared_ptr<VisualCardRecognitionService> visual;
    std::shared_ptr<VisualCardIndex> visualIndex;
    std::shared_ptr<const ImageSimilarityProvider> similarity;
    // The header-symbol classifier, possibly still being built on a worker; one is built at construction when this
    // holds no future.
    std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>> typeSymbols;
    std::shared_ptr<ScanCandidateArtworkPrefetching> artworkPrefetcher;
};

// The recognition engine: one photo becomes a recognition result in two stages, extraction (normalise, read, parse,
// resolve the footer) and enrichment (discovery, visual-index expansion, ranking, type resolution, visual matching,
// assembly). It keeps nothing between scans, so overlapping calls need no lock of its own, and it locks no
// collaborator across a stage. Logs in the "recognition" category.
class MetadataCardRecognitionService final : public ScanMetadataExtracting,
                                             public ScannerScratchReleasing,
                                             public MemoryPressureParticipating {
public:
    static constexpr char participantID[] = "card-recognition";

    MetadataCardRecognitionService(SQLiteDatabase& database, MetadataCardRecognitionDependencies dependencies);
    ~MetadataCardRecognitionService() override;

    CardRecognitionResult recognize(std::span<const std::uint8_t> imageData,
                                    const CancellationToken& cancellation = {}) override;
    ExtractedScanPayload extractMetadata(std::span<const std::uint8_t> imageData,
                                         const CancellationToken& cancellation = {}) override;
    CardRecognitionResult enrichDraft(const RecognizedCardImage& images, const ExtractedCardMetadata& extracted,
                                      const ScannedCardMetadata& scanned, const OCRCardResult& ocr,
                                      const ImageQualityReport& quality,
                                      const CancellationToken& cancellation = {}) override;
    CardRecognitionResult enrichExtracted(const ExtractedScanPayload& payload,
                                          const CancellationToken& cancellation = {}) override;

    void releaseScannerScratch() override;
    std::string memoryParticipantID() const override { return participantID; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

    // `remote` then `local`, each card once at its first position, at most `limit` rows.
    static std::vector<RecognitionCatalogRow> mergeRows(const std::vector<RecognitionCatalogRow>& local,
                                                        const std::vector<RecognitionCatalogRow>& remote,
                                                        std::size_t limit);

    // The enrichment's steps, each on the state of one call (its working metadata set), in this order; public so
    // each can be driven on its own.
    // Discovery: catalog counts, warnings, switches, limit, then the candidate rows and their sources.
    void discoverCandidates(EnrichmentState& state, const OCRCardResult& ocr) const;
    // Widens thin or weakly read candidate rows with the visual index's nearest neighbours.
    void expandFromVisualIndex(EnrichmentState& state, const RecognizedCardImage& images) const;
    // Energy evidence, ranking, exact identity or the header symbol fallback.
    void rankAndResolveType(EnrichmentState& state, const RecognizedCardImage& images, const OCRCardResult& ocr) const;
    // Reads the header-row type symbol of the card's image and lets the type resolver judge it.
    HeaderSymbolFallbackOutcome applyHeaderSymbolFallback(const ExtractedCardMetadata& metadata,
                                                          const RecognizedCardImage& images,
                                                          const OCRCardResult& ocr) const;
    // Starts loading the artwork of the top candidate when the metadata alone grades it strong or likely.
    void prefetchStableTopCandidate(const std::vector<CardRecognitionCandidate>& ranked) const;

private:
    std::vector<CardRecognitionCandidate> rankedWithSources(const EnrichmentState& state) const;
    // The enrichment, starting from the normalized picture and print when the extraction made them.
    CardRecognitionResult enrichReading(const RecognizedCardImage& images, const ExtractedCardMetadata& extracted,
                                        const ScannedCardMetadata& scanned, const OCRCardResult& ocr,
                                        const ImageQualityReport& quality, const CancellationToken& cancellation,
                                        const SharedImageBitmap& normalizedPicture,
                                        const std::optional<ImageFeatureVector>& normalizedPrint);

    CardImageProcessingService m_processor;
    std::shared_ptr<OCRService> m_ocr;
    std::shared_ptr<RecognitionCatalogRepository> m_catalog;
    std::shared_ptr<RecognitionCatalogStatus> m_catalogStatus;
    CardCandidateSearchService m_searcher;
    CardCandidateRankingService m_ranker;
    std::shared_ptr<VisualCardRecognitionService> m_visual;
    std::shared_ptr<VisualCardIndex> m_visualIndex;
    std::shared_ptr<const ImageSimilarityProvider> m_similarity;
    RecognitionScoreFusionService m_fusion;
    std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>> m_typeSymbols;
    std::shared_ptr<ScanCandidateArtworkPrefetching> m_artworkPrefetcher;
    AppLogger m_log{AppLogCategory::recognition};
};

} // namespace tessavane
