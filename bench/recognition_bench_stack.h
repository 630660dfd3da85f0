/*
 * Builds the card recognition service over one SQLite catalog and one storage folder, and measures
 * the OCR work each photo causes. The constructor wires the parts in dependency order: the opened
 * database first, then the image cache, artwork and features, and last the service that reads
 * through them. One counting recogniser serves the text routes, so a benchmark can reset it, run a
 * recognition through the service and then read the passes and milliseconds spent.
 */
#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/card_region_cutter.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/local_visual_card_recognition_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "support/real_catalog/installed_real_catalog.h"

#include <chrono>
#include <memory>
#include <vector>

namespace tessavane {

// ---- The service as the application builds it ----

// The recogniser the service reads with, counting the passes and the time they take since the last `reset`: what a
// photo costs in Tesseract work, beside the time it takes.
class RecognitionBenchCountingRecognizer final : public TextRecognizer {
public:
    std::vector<OCRObservation> recognize(const ImageBitmap& image, const TextRecognitionRequest& request) override
    {
        const auto start = std::chrono::steady_clock::now();
        // The pass and its time are added only after this call returns, so a recognition that
        // throws counts for neither. A call that finds no lines still counts as one pass.
        auto lines = m_tesseract.recognize(image, request);
        ++m_passes;
        m_milliseconds += millisecondsSince(start);
        return lines;
    }

    // Clears the figures only; the Tesseract recogniser stays as it is, so a later photo is not
    // charged for building a new one.
    void reset()
    {
        m_passes = 0;
        m_milliseconds = 0;
    }
    int passes() const { return m_passes; }
    double milliseconds() const { return m_milliseconds; }

private:
    TesseractTextRecognizer m_tesseract;
    int m_passes = 0;
    double m_milliseconds = 0;
};

// Everything the service needs, over one catalog database and one storage root; offline, so candidate artwork is
// only what lies on disk.
struct RecognitionBenchStack {
    // Declared first and so destroyed last: the stores and services below receive the database as
    // a plain reference, not as a shared pointer that would keep it open.
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<ImageCacheManager> cache;
    std::shared_ptr<LocalCatalogArtworkService> artwork;
    std::shared_ptr<const HueGradientGridSimilarityProvider> similarity;
    std::shared_ptr<ImageFeatureGenerationService> features;
    std::shared_ptr<VisualCardIndex> index;
    std::shared_ptr<RecognitionCatalogStore> catalog;
    std::shared_ptr<RecognitionBenchCountingRecognizer> recognizer;
    std::unique_ptr<MetadataCardRecognitionService> service;
    // Whether the catalog held at least one whole print feature at construction; it is not updated
    // when features are generated later.
    bool printsStored = false;

    RecognitionBenchStack(const std::filesystem::path& databaseFile, const std::filesystem::path& storageRoot)
    {
        database = std::make_shared<SQLiteDatabase>(databaseFile);
        database->open();
        // As every start does: the indexes of this version are made.
        database->ensureSchema("1.0.0");
        // The reachability check answers false every time, which is what keeps the cache's client
        // off the network.
        const auto offline =
            std::make_shared<CurlHTTPTransport>(CurlHTTPTransport::Options{.isNetworkReachable = [] { return false; }});
        cache = ImageCacheManager::create(
            {.rootURL = storageRoot, .client = std::make_shared<HTTPClient>(offline, std::chrono::milliseconds(0))});
        artwork = std::make_shared<LocalCatalogArtworkService>(*database, storageRoot);
        similarity = std::make_shared<HueGradientGridSimilarityProvider>();
        catalog = std::make_shared<RecognitionCatalogStore>(*database);
        // Uses the same similarity provider and the same kind of region cutter as the visual
        // service below, so print features and photo features are made alike and can be compared.
        features = std::make_shared<ImageFeatureGenerationService>(
            *database, std::make_shared<CachedCandidateImageProvider>(cache, artwork), similarity, catalog,
            cardLayoutRegionCutter());
        index =
            std::make_shared<VisualCardIndex>(*database, features, artwork, similarity, VisualCardIndex::GraphWorker{},
                                              visualCardIndexGraphFolder(storageRoot));
        MetadataCardRecognitionDependencies dependencies;
        recognizer = std::make_shared<RecognitionBenchCountingRecognizer>();
        dependencies.ocr = std::make_shared<CardOCRService>(recognizer, std::make_shared<FooterIdentityPasses>());
        // The same object as the OCR service's recogniser, so `passes()` adds up both routes: two
        // card passes and one frame pass read as 3.
        dependencies.frameText = recognizer;
        dependencies.catalog = catalog;
        dependencies.visual =
            std::make_shared<LocalVisualCardRecognitionService>(features, similarity, cardLayoutRegionCutter());
        dependencies.visualIndex = index;
        dependencies.similarity = similarity;
        // The dependencies are moved from here on; the members keep their own shared pointers to
        // the parts.
        service = std::make_unique<MetadataCardRecognitionService>(*database, std::move(dependencies));
        // Only features of the current algorithm and version count, so a catalog filled by another
        // version gives false.
        printsStored = ArtworkStore(*database).countWholeFeatures(similarity->algorithm(), similarity->version()) > 0;
    }
};

} // namespace tessavane
