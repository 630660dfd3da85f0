/*
 * Builds the services that read card photos and connects them in order of need. One similarity
 * provider serves the feature generation, the local visual recognition, the visual index and the
 * card recognition, which sits at the end of the chain and receives nearly everything made before
 * it. The type symbols are prepared on another thread meanwhile and reach the recognition as a
 * shared future, so construction does not wait for them. Three of the services are registered with
 * the memory service, and the launch policy decides whether scans get an artwork prefetcher.
 */
#include "app/wiring/recognition_wiring.h"

#include "app/wiring/artwork_wiring.h"
#include "app/wiring/core_wiring.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "services/condition/local_card_condition_analysis_service.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/images/scan_candidate_artwork_prefetch_gate.h"
#include "services/memory/memory_management_service.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/engine/recognition_catalog_status.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/card_region_cutter.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/local_visual_card_recognition_service.h"
#include "services/recognition/visual/visual_card_index.h"

namespace tessavane {

// The order of the assignments matters: they copy members into the next service, so a line moved
// above the one that fills its member would pass on a null pointer or an empty future, and nothing
// here would report it.
RecognitionWiring::RecognitionWiring(const CoreWiring& core, const ArtworkWiring& artwork, LaunchPolicy policy)
    : m_policy(policy)
{
    auto& database = *core.database();
    // Give a replacement to all users at once: features made by one provider and compared by
    // another would not be measured alike.
    m_imageSimilarity = std::make_shared<HueGradientGridSimilarityProvider>();
    m_featureGeneration = std::make_shared<ImageFeatureGenerationService>(
        database, std::make_shared<CachedCandidateImageProvider>(core.imageCache(), artwork.catalogArtwork()),
        m_imageSimilarity, std::make_shared<RecognitionCatalogStore>(database), cardLayoutRegionCutter());
    m_localVisualRecognition = std::make_shared<LocalVisualCardRecognitionService>(
        m_featureGeneration, m_imageSimilarity, cardLayoutRegionCutter());
    // Made under either policy, since scanArtworkPrefetcher() hands it out regardless. The gate is
    // passed as a plain pointer to a shared object that this class does not own.
    m_scanArtworkPrefetcher = std::make_shared<CatalogScanArtworkPrefetcher>(
        CatalogScanArtworkPrefetcher::Options{.cache = core.imageCache(),
                                              .decodedCache = core.decodedImages(),
                                              .catalogArtwork = artwork.catalogArtwork(),
                                              .gate = &ScanCandidateArtworkPrefetchGate::shared()});
    // The async launch policy starts the work at once instead of at the first get(). share() makes
    // the future copyable, so this class and the recognition service can both hold it; an
    // exception thrown while drawing is rethrown from get() to each holder that asks.
    m_typeSymbolRecognition = std::async(std::launch::async, [] {
                                  return std::shared_ptr<const TypeSymbolRecognitionService>(
                                      std::make_shared<TypeSymbolRecognitionService>());
                              }).share();
    // Its recognisers are made on first use: nothing is read until the first scan.
    const auto textRecognizer = std::make_shared<TesseractTextRecognizer>();
    // The same text recogniser also goes to the card recognition below as its frame text reader,
    // so both use one instance.
    m_textRecognition = std::make_shared<CardOCRService>(textRecognizer, std::make_shared<FooterIdentityPasses>());
    m_visualCardIndex = std::make_shared<VisualCardIndex>(database, m_featureGeneration, artwork.catalogArtwork(),
                                                          m_imageSimilarity, VisualCardIndex::GraphWorker{},
                                                          visualCardIndexGraphFolder(core.storageRoot()));
    m_cardRecognition = std::make_shared<MetadataCardRecognitionService>(
        database, MetadataCardRecognitionDependencies{.ocr = m_textRecognition,
                                                      .frameText = textRecognizer,
                                                      .catalog = std::make_shared<RecognitionCatalogStore>(database),
                                                      .catalogStatus = std::make_shared<StoreRecognitionCatalogStatus>(
                                                          core.stores().catalog, core.stores().settings),
                                                      .visual = m_localVisualRecognition,
                                                      .visualIndex = m_visualCardIndex,
                                                      .similarity = m_imageSimilarity,
                                                      .typeSymbols = m_typeSymbolRecognition,
                                                      .artworkPrefetcher = automaticArtworkPrefetcher()});
    // Registration comes after the card recognition is complete, so the memory service does not
    // get a participant whose collaborators are still being made.
    core.memory().registerParticipant(m_featureGeneration);
    core.memory().registerParticipant(m_cardRecognition);
    core.memory().registerParticipant(m_visualCardIndex);
    m_conditionAnalysis = LocalCardConditionAnalysisService::live();
}

RecognitionWiring::~RecognitionWiring()
{
    // The recognition service may outlive the container with its copy of the future; the drawing thread may not.
    if (m_typeSymbolRecognition.valid()) {
        // Waiting on a future without shared state is undefined behaviour, hence the check of
        // valid() first.
        m_typeSymbolRecognition.wait();
    }
}

std::shared_ptr<CatalogScanArtworkPrefetcher> RecognitionWiring::automaticArtworkPrefetcher() const
{
    // Null tells the receiver to do without prefetching; the card recognition and the scan queue
    // both get their prefetcher through this choice.
    return m_policy.startsBackgroundWork ? m_scanArtworkPrefetcher : nullptr;
}

} // namespace tessavane
