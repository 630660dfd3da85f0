#pragma once

#include "data/database/sqlite_database.h"
#include "data/database/sqlite_row_reader.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/artwork/artwork_prefetch_failure_kind.h"
#include "models/artwork/catalog_image_download_job.h"
#include "models/artwork/reference_artwork_rows.h"
#include "models/artwork/registered_artwork_record.h"
#include "models/artwork/set_offline_artwork_status.h"
#include "models/catalog/card_image_record.h"
#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/recognition_catalog_row.h"
#include "models/recognition/recognition_readiness.h"
#include "models/recognition/stored_image_feature.h"
#include "models/recognition/visual_index_progress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessavane {

class ArtworkStore {
public:
    explicit ArtworkStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Artwork registry, offline status and prefetch failures (artwork_store_registry.cpp) ----
    std::int64_t catalogCardCount();
    std::int64_t countRegisteredArtworkRecords();
    std::int64_t countRegisteredArtworkCards();
    std::int64_t countMissingArtworkCards();
    bool cardExists(const CardID& id);
    std::vector<RegisteredArtworkRecord> registeredArtworkRecords(std::int64_t limit, std::int64_t offset);
    // Where a walk over the registered rows stands: after the row with this card, kind text and identifier.
    struct RegisteredArtworkKey {
        std::string cardID;
        std::string kind;
        std::string imageID;

        friend bool operator==(const RegisteredArtworkKey&, const RegisteredArtworkKey&) = default;
    };
    struct RegisteredArtworkPage {
        std::vector<RegisteredArtworkRecord> records;
        // The key of the page's last row; none for an empty page.
        std::optional<RegisteredArtworkKey> last;
    };
    // The rows of registeredArtworkRecords, in the same order, `limit` after `after`: each page seeks straight to
    // its key, so a walk reads every row once, and rows cleared behind it make it skip none.
    RegisteredArtworkPage registeredArtworkRecordsAfter(const std::optional<RegisteredArtworkKey>& after,
                                                        std::int64_t limit);
    // Cards with a local picture and no current feature print.
    std::int64_t countCardsNeedingFeatureIndex(std::string_view algorithm, std::int64_t version);
    std::vector<RecognitionCatalogRow> cardsNeedingFeatureIndex(std::string_view algorithm, std::int64_t version,
                                                                std::int64_t limit, std::int64_t offset);
    // Where a walk over the cards needing a print stands: after the card with this name and id.
    struct FeatureIndexPageKey {
        std::string name;
        std::string cardID;

        friend bool operator==(const FeatureIndexPageKey&, const FeatureIndexPageKey&) = default;
    };
    // The same cards in name then id order, `limit` after `after`: each page seeks to its key, so cards that get
    // their print behind the walk never make it skip one still waiting.
    std::vector<RecognitionCatalogRow> cardsNeedingFeatureIndexAfter(std::string_view algorithm, std::int64_t version,
                                                                     std::int64_t limit,
                                                                     const std::optional<FeatureIndexPageKey>& after);
    // Pairs of a feature row and a local picture of its card that disagree on version, data or checksum.
    std::int64_t countStaleFeatures(std::string_view algorithm, std::int64_t version);
    // Clears the local path of small card pictures at the given paths; others are skipped. Returns rows changed.
    std::int64_t clearCatalogSmallThumbnailPaths(const std::vector<std::string>& relativePaths);

    std::int64_t artworkCount(const SetID& setID);
    std::int64_t featureCount(const SetID& setID, std::string_view algorithm, std::int64_t version);
    std::int64_t prefetchFailureCount(const SetID& setID);
    // Sets stored with the series, set overrides not applied.
    std::int64_t countSetsStoredInSeries(const SeriesID& seriesID);
    SetOfflineArtworkStatus offlineArtworkStatus(const SetID& setID, std::string_view algorithm, std::int64_t version);
    OfflineArtworkCounts offlineArtworkStatus(const std::vector<SetID>& setIDs, std::string_view algorithm,
                                              std::int64_t version);
    std::unordered_map<SetID, SetOfflineArtworkStatus> offlineArtworkStatusBySet(std::string_view algorithm,
                                                                                 std::int64_t version);
    std::vector<CardID> cardsNeedingFeaturePrefetch(const std::vector<SetID>& setIDs, std::string_view algorithm,
                                                    std::int64_t version, std::int64_t limit, std::int64_t offset);
    void clearPrefetchFailure(const CardID& cardID);
    void recordPrefetchFailure(const CardID& cardID, ArtworkPrefetchFailureKind kind,
                               const std::optional<std::string>& message);

    // ---- Catalog image download bookkeeping (artwork_store_downloads.cpp) ----
    // Absent when nothing is stored or the stored text no longer decodes.
    std::optional<CatalogImageDownloadJob> loadCatalogImageDownloadJob();
    void saveCatalogImageDownloadJob(const CatalogImageDownloadJob& job);
    std::vector<CatalogImageDownloadHistoryEntry> loadCatalogImageDownloadHistory();
    // Keeps the first five entries (the caller passes them newest first).
    void saveCatalogImageDownloadHistory(const std::vector<CatalogImageDownloadHistoryEntry>& entries);
    std::vector<CatalogImageDownloadCard> catalogImageDownloadCandidates(const std::vector<SetID>& setIDs,
                                                                         bool retryFailedOnly, std::int64_t limit,
                                                                         std::int64_t offset);

    // ---- Image features and recognition runs (artwork_store_features.cpp) ----
    struct IndexedWholeFeature {
        CardID cardID;
        Blob featureData;
        std::string sourceChecksum;
        // The row's own identifier: with the card id, the key the next page starts after.
        std::string rowID;

        friend bool operator==(const IndexedWholeFeature&, const IndexedWholeFeature&) = default;
    };
    // Where a walk over the stored prints stands: after the row with this card id and row id. The default key
    // starts before the first row.
    struct FeaturePageKey {
        std::string cardID;
        std::string rowID;

        friend bool operator==(const FeaturePageKey&, const FeaturePageKey&) = default;
    };
    std::optional<StoredImageFeature> storedFeature(const CardID& cardID, std::string_view algorithm,
                                                    std::int64_t version);
    // Inserts, or refreshes the prints, checksum and algorithm of the row with the feature's id.
    void upsertFeature(const StoredImageFeature& feature);
    // The next `limit` rows with a non-empty print of the algorithm and version, in card id then row id order,
    // after `after`. Each page seeks straight to its key, so a walk costs one read of every row, and rows added
    // or removed behind the walk never make it skip or repeat a row.
    std::vector<IndexedWholeFeature> indexedWholeFeatures(std::string_view algorithm, std::int64_t version,
                                                          std::int64_t limit, const FeaturePageKey& after = {});
    // The non-empty prints of the algorithm and version of every card named `name` (letter case aside), in card id
    // then row id order. A search's rows carry no source checksum (it is left empty): none reads it.
    std::vector<IndexedWholeFeature> wholeFeaturesNamed(std::string_view name, std::string_view algorithm,
                                                        std::int64_t version);
    // A card of the catalog as a search by name needs it: where it was printed and under which number.
    struct NamedCard {
        CardID id;
        std::string setID;
        std::optional<std::string> collectorNumber;
        std::optional<std::int64_t> setTotal;

        friend bool operator==(const NamedCard&, const NamedCard&) = default;
    };
    // Every card of a catalog set named `name` (letter case aside), printed or not, in card id order.
    std::vector<NamedCard> cardsNamed(std::string_view name);
    // The non-empty prints of the algorithm and version of the given cards, in card id then row id order, without
    // their source checksum as `wholeFeaturesNamed`.
    std::vector<IndexedWholeFeature> wholeFeaturesOf(const std::vector<CardID>& cardIDs, std::string_view algorithm,
                                                     std::int64_t version);
    // How many rows hold a whole-card print written with this algorithm and version: it changes whenever one is
    // added or removed, and reading it reads none of the prints.
    std::int64_t countWholeFeatures(std::string_view algorithm, std::int64_t version);
    // What the rows holding whole-card prints of this algorithm and version look like from their indexes alone:
    // their count, their row numbers summed and the latest time one was written. A print added, removed or written
    // again moves it; reading it reads none of the prints.
    struct WholeFeatureStamp {
        std::int64_t count = 0;
        double rowNumbers = 0;
        std::string latestWrite;

        friend bool operator==(const WholeFeatureStamp&, const WholeFeatureStamp&) = default;
    };
    WholeFeatureStamp wholeFeatureStamp(std::string_view algorithm, std::int64_t version);
    std::int64_t countCardsWithLocalImages();
    // Removes the feature rows of cards that left the catalog.
    void pruneOrphanFeatures();
    // Removes every stored feature row, so recognition prepares every card again.
    void deleteAllFeatures();
    VisualIndexProgress visualIndexProgress(std::string_view algorithm, std::int64_t version);
    RecognitionReadiness featureCounts();
    // The run and all its candidates, or nothing.
    void insertRecognitionRun(const ScanID& scanID, std::string_view version,
                              const std::optional<std::string>& visualVersion, std::optional<double> confidence,
                              std::optional<double> margin, const std::optional<std::string>& metricsJSON,
                              const std::vector<CardRecognitionCandidate>& candidates);

    // ---- Card image records (artwork_store_card_images.cpp) ----
    // The columns of a card_images read, in the order cardImageRecord maps them.
    static constexpr std::string_view cardImageColumns =
        "id, card_id, set_id, kind, provider, remote_url, local_relative_path, checksum_sha256, width, height, "
        "mime_type, perceptual_hash, created_at, updated_at";
    static CardImageRecord cardImageRecord(const SQLiteRowReader& row);
    std::optional<CardImageRecord> imageRecord(const ImageID& id);
    // On an existing row: card, set, kind, provider and creation stay; the remote URL is replaced even by none,
    // path, checksum, size and MIME type only by present values.
    void upsertImage(const CardImageRecord& record);
    // An unknown identifier is no error.
    void deleteImageRecord(const ImageID& id);
    // Absent checksum or dimensions keep the stored values; an unknown identifier touches nothing.
    void markImageLocal(std::string_view path, const std::optional<std::string>& checksum,
                        std::optional<std::pair<std::int64_t, std::int64_t>> dimensions, const ImageID& id);
    // Forgets the row's local file; an unknown identifier touches nothing.
    void clearImageLocalPath(const ImageID& id);
    // Of the files (relative to the storage root), each once, those no image row names: a file another row names
    // stays, as two photos may share one.
    std::vector<std::string> unnamedLocalFiles(const std::vector<std::string>& paths);

    // ---- Reference artwork (artwork_store_reference.cpp) ----
    std::vector<ReferenceArtworkSeriesLogoRow> referenceArtworkSeriesLogoRows();
    std::vector<ReferenceArtworkSetLogoRow> referenceArtworkSetLogoRows();
    std::vector<ReferenceArtworkSetSymbolRow> referenceArtworkSetSymbolRows();
    std::unordered_set<std::string> referenceArtworkPermanentFailureKeys();
    std::int64_t referenceArtworkPermanentFailureCount();
    void clearReferenceArtworkFailure(std::string_view assetKey);
    void recordReferenceArtworkFailure(std::string_view assetKey, std::string_view kind, std::string_view entityID,
                                       std::string_view failureKind, std::string_view message);

private:
    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
