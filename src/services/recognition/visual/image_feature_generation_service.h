#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/recognition_catalog_repository.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/concurrency/shared_outcome.h"
#include "foundation/logging/app_logger.h"
#include "models/memory/memory_pressure_participating.h"
#include "models/recognition/stored_image_feature.h"
#include "services/recognition/visual/candidate_image_providing.h"
#include "services/recognition/visual/card_region_cutter.h"
#include "services/recognition/visual/image_similarity_provider.h"

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class ArtworkStore;

// Computes and stores the visual fingerprints of catalog cards: one image_features row per card, algorithm and
// version with the perceptual hash, the whole-card print and the prints of four regions. A row is reused while
// the card's artwork is unchanged, without decoding the artwork, and only the region prints it lacks are made.
// Concurrent requests for one card share one generation; batches run a bounded number of generations at once, a
// bound that follows memory pressure. A card whose print cannot be made is logged and passed over, so it never
// stops a batch.
class ImageFeatureGenerationService final : public MemoryPressureParticipating {
public:
    // (cards indexed so far, cards pending when the pass began); called on the thread running the pass.
    using Progress = std::function<void(std::int64_t indexed, std::int64_t pendingTotal)>;

    static constexpr char participantID[] = "image-feature-generation";
    static constexpr std::int64_t pageSize = 16;
    static constexpr int defaultWorkers = 2;

    // Without a cutter rows carry no region prints.
    ImageFeatureGenerationService(SQLiteDatabase& database, std::shared_ptr<CandidateImageProviding> images,
                                  std::shared_ptr<const ImageSimilarityProvider> similarity,
                                  std::shared_ptr<RecognitionCatalogRepository> catalog, CardRegionCutter regions = {});

    // "feat." + card id + "." + algorithm + "." + version.
    static std::string rowID(const CardID& cardID, std::string_view algorithm, std::int64_t version);

    // The card's current row, made when needed; none when the card has no artwork. Throws the print's failure,
    // the database's, or CancellationError when cancelled before starting.
    std::optional<StoredImageFeature> feature(const RecognitionCatalogRow& row, bool allowNetwork,
                                              const CancellationToken& cancellation = {});
    // Makes sure each of these cards has a current row.
    void prepareCandidates(const std::vector<CardID>& cardIDs, const CancellationToken& cancellation = {});
    // The same for cards whose catalog rows the caller holds.
    void prepareRows(const std::vector<RecognitionCatalogRow>& rows, const CancellationToken& cancellation = {});
    // Makes rows for every card that needs one, page by page, then removes the rows of cards that left the
    // catalog. A cancelled pass stops between pages and still prunes.
    void prepareCachedImages(std::int64_t initialIndexed, const Progress& progress,
                             const CancellationToken& cancellation = {});

    // Told of every row written with a new whole-card print, on the thread that wrote it and outside the service's
    // lock. Returns a token for removePrintObserver.
    using PrintObserver = std::function<void(const StoredImageFeature&)>;
    int addPrintObserver(PrintObserver observer);
    void removePrintObserver(int token);

    int maxConcurrentWorkers() const;
    SQLiteDatabase& database() const { return m_database; }
    const ImageSimilarityProvider& similarity() const { return *m_similarity; }

    // While a scope is open, each card's answer is kept: one scan reads and checks every candidate's picture once,
    // however often its steps ask. The answers go when the last scope closes.
    class ScanScope {
    public:
        explicit ScanScope(ImageFeatureGenerationService& service);
        ScanScope(ScanScope&& other) noexcept;
        ScanScope(const ScanScope&) = delete;
        ScanScope& operator=(const ScanScope&) = delete;
        ScanScope& operator=(ScanScope&&) = delete;
        ~ScanScope();

    private:
        ImageFeatureGenerationService* m_service;
    };
    [[nodiscard]] ScanScope scanScope() { return ScanScope(*this); }

    std::string memoryParticipantID() const override { return participantID; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    using Generated = SharedOutcome<std::optional<StoredImageFeature>>;
    using Generation = std::shared_future<Generated>;

    std::optional<StoredImageFeature> generate(const RecognitionCatalogRow& row, bool allowNetwork);
    // Prints the regions the row has no print of yet, cut from the normalised artwork.
    void fillRegionPrints(StoredImageFeature& feature, const RecognitionCatalogRow& row,
                          const std::vector<std::uint8_t>& reference) const;
    // A current row that lacks region prints gets them made and stored.
    void completeRegionPrints(StoredImageFeature& feature, const RecognitionCatalogRow& row,
                              const std::vector<std::uint8_t>& reference, ArtworkStore& store) const;
    void tellPrintWritten(const StoredImageFeature& feature) const;
    // Runs the rows with at most maxConcurrentWorkers generations at once, the calling thread taking rows too.
    void runBatch(const std::vector<RecognitionCatalogRow>& rows, const CancellationToken& cancellation);
    // One batch member: a card whose print fails is logged and left for later.
    void generateInBatch(const RecognitionCatalogRow& row, const CancellationToken& cancellation);

    SQLiteDatabase& m_database;
    std::shared_ptr<CandidateImageProviding> m_images;
    std::shared_ptr<const ImageSimilarityProvider> m_similarity;
    std::shared_ptr<RecognitionCatalogRepository> m_catalog;
    CardRegionCutter m_regions;
    AppLogger m_log{AppLogCategory::recognition};

    mutable std::mutex m_mutex;
    std::map<std::string, Generation> m_inFlight;
    int m_openScanScopes = 0;
    std::map<std::string, std::optional<StoredImageFeature>> m_scanAnswers;
    int m_maxWorkers = defaultWorkers;
    MemoryConcurrencyPolicy m_policy;
    std::map<int, PrintObserver> m_printObservers;
    int m_lastObserverToken = 0;
};

} // namespace tessavane
