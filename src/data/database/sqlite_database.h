#pragma once

#include "data/database/sqlite_error.h"
#include "data/database/sqlite_statement.h"
#include "domain/models/artwork/artwork_prefetch_failure_kind.h"
#include "domain/models/artwork/catalog_image_download_job.h"
#include "domain/models/artwork/reference_artwork_rows.h"
#include "domain/models/artwork/registered_artwork_record.h"
#include "domain/models/artwork/set_offline_artwork_status.h"
#include "domain/models/audit/audit_records.h"
#include "domain/models/catalog/card_image_record.h"
#include "domain/models/catalog/catalog_counts.h"
#include "domain/models/catalog_sync/sync_kind.h"
#include "domain/models/collection/collection_activity.h"
#include "domain/models/collection/collection_item_record.h"
#include "domain/models/collection/collection_language.h"
#include "domain/models/collection/collection_location.h"
#include "domain/models/collection/collection_query.h"
#include "domain/models/collection/collection_totals.h"
#include "domain/models/collection/usable_current_price.h"
#include "domain/models/condition/condition_analysis_run.h"
#include "domain/models/pricing/currency_rate.h"
#include "domain/models/recognition/card_recognition_candidate.h"
#include "domain/models/recognition/recognition_catalog_row.h"
#include "domain/models/recognition/recognition_readiness.h"
#include "domain/models/recognition/scan_history_record.h"
#include "domain/models/recognition/stored_image_feature.h"
#include "domain/models/recognition/visual_index_progress.h"
#include "domain/models/settings/app_settings.h"
#include "domain/models/sync/personal_sync_record.h"
#include "domain/models/sync/sync_entity_metadata.h"
#include "domain/models/taxonomy/taxonomy_records.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/uuid.h"
#include "foundation/logging/app_logger.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;

namespace tessavane {

class EvolutionRelationshipBuilder;
struct CatalogCardDetail;
struct CatalogCardSummary;
struct CatalogNameSearchQuery;
struct ExpansionSet;
struct PokemonSpecies;
struct SearchQuery;
struct Series;
class EvolutionCatalogBuilders;
struct EvolutionCatalogIndex;
struct StoredUserEvolutionChain;
struct UserEvolutionChainDraft;
struct CatalogIngestCard;
struct CatalogIngestSeries;
struct CatalogIngestSet;
struct CatalogIntegrityReport;
struct CatalogManifest;
struct CatalogSeriesReconcileResult;
struct CatalogSyncPersistentState;
struct CatalogUpdatePersistentJob;
struct SetOverrideRecord;
struct CatalogPricingCoverage;
struct CatalogPriceBuildRecord;
struct CatalogPriceBuildWorkItem;
struct PricingVariantAttempt;
struct CatalogMissingPricePage;
enum class CatalogMissingPriceSort;
enum class MissingPriceStatusFilter;
struct MissingCatalogPriceScope;
struct CatalogForeignKeyViolation;
struct PersonalDataIntegritySnapshot;
struct PersonalAssetIntegritySnapshot;

using SQLiteBinder = std::function<void(SQLiteStatement&)>;

// Owns one SQLite connection and runs one caller at a time. Every SQL statement of the program is a member
// function; the query families of each area are defined in their own sqlite_database_<area>.cpp.
class SQLiteDatabase {
public:
    explicit SQLiteDatabase(std::filesystem::path path);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    void open();
    // Immutable read-only connection for files nothing else writes while they are read.
    void openReadOnly();
    // Closes with sqlite3_close_v2: with statements still alive the connection closes when the last is finalized.
    void close();
    // For a file we did not create (download, snapshot, backup): defensive mode and no trusted schema, both
    // verified before any statement reads the file; then the read-write setup of open(). Never creates the file.
    // Throws, leaving the instance closed, when either setting does not take; requires a closed instance.
    void openUntrusted();

    std::int64_t currentSQLOperationCount() const;
    void resetSQLOperationCount();

    void execute(std::string_view sql);
    SQLiteStatement prepare(std::string_view sql);

    template <typename Map>
    auto query(std::string_view sql, const SQLiteBinder& bind, Map&& map)
        -> std::vector<std::invoke_result_t<Map&, SQLiteStatement&>>;
    template <typename Map>
    auto queryOne(std::string_view sql, const SQLiteBinder& bind, Map&& map)
        -> std::optional<std::invoke_result_t<Map&, SQLiteStatement&>>;
    void run(std::string_view sql, const SQLiteBinder& bind = {});
    std::int64_t scalarInt(std::string_view sql, const SQLiteBinder& bind = {});

    // Runs the body in one write transaction. A nested call runs in a savepoint: its failure rolls back only its
    // own work, and the outer body may catch it and go on.
    template <typename Body> auto transaction(Body&& body) -> std::invoke_result_t<Body&>;

    std::int64_t schemaVersion();
    void setSchemaVersion(std::int64_t version);
    const std::filesystem::path& filePath() const { return m_path; }
    bool isConnectionOpen() const;
    void checkpointWAL();
    std::string integrityCheck();
    std::int64_t foreignKeyViolationCount();
    // Replaces the file by a copy of `source` (copied beside it, then renamed over it) and reopens. The copy must
    // open untrusted, pass quick_check and carry an installed schema; otherwise the live file stays and the
    // connection is reopened on it, whatever step failed.
    void replaceFile(const std::filesystem::path& source);

    // Holds the connection for a sequence of calls that must not interleave with other callers.
    std::unique_lock<std::recursive_mutex> exclusiveAccess() const { return std::unique_lock(m_mutex); }
    std::int64_t transactionDepth() const;

    // ---- Schema installer (sqlite_database_schema.cpp) ----
    // Installs, updates, adopts or refuses the open file; throws AppError.database for a refused version.
    void ensureSchema(std::string_view applicationVersion);
    void recordMigration(std::int64_t version, std::string_view name, std::string_view applicationVersion);
    // Rebuilds cards_fts when the catalog has cards and the index has none.
    void repairEmptyCardsSearchIndex();
    bool isInstalledProductionCatalog(std::int64_t userVersion);
    // True when ensureSchema would adopt the open file as it is: the baseline version or an installed production
    // catalog. An empty file (version 0) is not one.
    bool hasAcceptedInstalledSchema();
    void acceptInstalledProductionCatalog(std::string_view applicationVersion);
    void repairEmptyCardsSearchIndexIfPresent();

    // ---- Evolution data (sqlite_database_evolution.cpp) ----
    // Brings the species evolution links up to date when the catalog's evolution facts changed.
    void rebuildEvolutionRelationships();
    // "integrity-1|<pokemon cards>|<with evolves-from>|<latest updated_at>" over the catalog's Pokémon cards.
    std::string evolutionContentStamp();
    // Replaces the built-in recomputation; the coordinator still allows one rebuild at a time.
    void setEvolutionRelationshipBuilder(std::shared_ptr<EvolutionRelationshipBuilder> builder);

    // ---- Settings (sqlite_database_settings.cpp) ----
    std::optional<std::string> setting(std::string_view key);
    void setSetting(std::string_view value, std::string_view key);
    void deleteSetting(std::string_view key);
    // Missing or unreadable keys keep their defaults; both diagnostics switches are always off after a load.
    AppSettings loadSettings();
    // Writes every key in one transaction, so a failure leaves the stored settings as they were.
    void saveSettings(const AppSettings& settings);

    // ---- Metadata, taxonomy and card images (sqlite_database_metadata.cpp) ----
    std::optional<std::string> metadata(std::string_view key);
    std::vector<Rarity> taxonomyRarities();
    std::vector<Condition> taxonomyConditions();
    std::vector<GradingCompany> taxonomyGradingCompanies();
    std::vector<Marketplace> taxonomyMarketplaces();
    std::optional<CardImageRecord> imageRecord(const ImageID& id);
    // Absent checksum or dimensions keep the stored values; an unknown identifier touches nothing.
    void markImageLocal(std::string_view path, const std::optional<std::string>& checksum,
                        std::optional<std::pair<std::int64_t, std::int64_t>> dimensions, const ImageID& id);

    // ---- Catalog counts, series, set and species reads (sqlite_database_catalog_reads.cpp) ----
    CatalogCounts catalogCounts();
    // Without the rows of the provider "user".
    CatalogCounts officialCatalogCounts();
    std::vector<Series> allSeries();
    std::optional<Series> series(const SeriesID& id);
    // The sets whose effective series (the override's first) is this one.
    std::vector<ExpansionSet> sets(const SeriesID& seriesID);
    std::vector<ExpansionSet> allSets();
    std::optional<ExpansionSet> set(const SetID& id);
    std::vector<PokemonSpecies> allSpecies();
    std::optional<PokemonSpecies> species(const PokemonID& id);
    // The cards that show the species, oldest set first, then by collector number.
    std::vector<CatalogCardSummary> cards(const PokemonID& pokemonID);
    std::optional<Timestamp> lastSyncDate(SyncKind kind);

    // ---- Catalog card full-text search (sqlite_database_card_search.cpp) ----
    // Quoted prefix terms joined with AND, so no search text can reach FTS5 syntax; none when no word is usable.
    static std::optional<std::string> ftsMatch(std::string_view text);
    // Ranked by full-text relevance with every filter of the query.
    std::vector<CatalogCardSummary> searchCards(const SearchQuery& query);
    // Name, printed name or number by substring, or any indexed field; ownership, series and set filters only.
    std::vector<CatalogCardSummary> searchCatalogCards(const SearchQuery& query);
    std::int64_t searchCatalogCardsCount(const SearchQuery& query);

    // ---- Card name search (sqlite_database_card_name_search.cpp) ----
    // Punctuation- and accent-insensitive name match; hints reorder, never filter. HP and types filled in.
    std::vector<CatalogCardSummary> searchCardsByName(const CatalogNameSearchQuery& query);
    std::int64_t searchCardsByNameCount(const CatalogNameSearchQuery& query);

    // ---- Set card list (sqlite_database_set_cards.cpp) ----
    // In collector-number order, with HP, rarity order, types and foil types.
    std::vector<CatalogCardSummary> setBrowseCards(const SetID& setID);

    // ---- Card detail (sqlite_database_card_detail.cpp) ----
    // Absent for an unknown card, or one whose set or effective series row is missing.
    std::optional<CatalogCardDetail> cardDetail(const CardID& id);

    // ---- Catalog identifiers, series and set upsert (sqlite_database_catalog_upsert.cpp) ----
    // Keys are built from the provider and its identifier; stored identifiers keep their "/".
    SeriesID upsertSeries(const CatalogIngestSeries& series, std::string_view provider);
    // Every column but the key and provider identifiers takes the new value, absent ones included.
    SetID upsertSet(const CatalogIngestSet& set, const SeriesID& seriesID, std::string_view provider);
    std::optional<SeriesID> existingSeriesID(std::string_view provider, std::string_view providerSeriesID);

    // ---- Card upsert (sqlite_database_card_upsert.cpp) ----
    // Writes the card with its lookup rows, relationships, artwork, variants and gameplay identity; opens no
    // transaction. Values the record lacks keep what is stored (a missing language included).
    CardID upsertCard(const CatalogIngestCard& card, const SetID& setID, std::string_view provider,
                      std::optional<std::int64_t> officialCardCount, bool reindex);
    // The same write, reindexed, in its own transaction unless one is open.
    CardID upsertCardAtomically(const CatalogIngestCard& card, const SetID& setID, std::string_view provider);
    // A card whose set or series is missing ends up without an index row.
    void reindexCard(const CardID& cardID);
    void applyUserCreatedDetails(const CardID& cardID, std::optional<std::int64_t> setTotal,
                                 const std::optional<std::string>& printedName,
                                 const std::optional<std::string>& rawJSON);

    // ---- Card relationships and energy types (sqlite_database_card_relationships.cpp) ----
private:
    // Steps of the card writes: they run inside whatever transaction the card write runs in.
    void replaceCardRelationships(const CardID& cardID, const CatalogIngestCard& card, std::string_view provider);
    void replaceCardTypes(const CardID& cardID, const std::vector<std::string>& types, std::string_view provider);

public:
    // ---- Catalog update job (sqlite_database_catalog_update_job.cpp) ----
    // Absent when nothing is stored or the stored text no longer decodes.
    std::optional<CatalogUpdatePersistentJob> loadCatalogUpdateJob();
    void saveCatalogUpdateJob(const CatalogUpdatePersistentJob& job);
    // At launch: catalog runs and the job still marked running were cut short, so they become failed.
    void failStaleCatalogSyncRuns();

    // ---- Catalog integrity and series reconciliation (sqlite_database_catalog_integrity.cpp) ----
    CatalogIntegrityReport catalogIntegrityReport();
    // Moves sets filed under fragment series back to their series and prunes series nothing references;
    // rows of the provider "user" are never touched. Opens no transaction.
    CatalogSeriesReconcileResult reconcileFragmentedSeries();

    // ---- Set overrides (sqlite_database_set_overrides.cpp) ----
    std::optional<SetOverrideRecord> setOverride(const SetID& id);
    // Replaces every value of an existing override; blank texts are stored as NULL.
    void saveSetOverride(const SetOverrideRecord& record);
    void deleteSetOverride(const SetID& id);

    // ---- Catalog price build and price checks (sqlite_database_price_build.cpp) ----
    CatalogPricingCoverage catalogPricingCoverage();
    // The idle record when none is stored.
    CatalogPriceBuildRecord catalogPriceBuildRecord();
    void saveCatalogPriceBuildRecord(const CatalogPriceBuildRecord& record);
    // Logs one processed item and forgets those older than 8 hours before it.
    void recordCatalogPriceBuildCompletion(Timestamp at);
    std::vector<Timestamp> catalogPriceBuildCompletions(Timestamp since);
    // The next due card without a usable price, with all its unpriced, not unavailable variants.
    std::optional<CatalogPriceBuildWorkItem> nextCatalogPriceBuildWorkItem(Timestamp now);
    // An absent variant stands for the card-level row (card_variant_id '').
    std::optional<PricingVariantAttempt> pricingVariantAttempt(const CardID& cardID,
                                                               const std::optional<CardVariantID>& variantID);
    void upsertPricingVariantAttempt(const PricingVariantAttempt& attempt);
    void deletePricingVariantAttempt(const CardID& cardID, const std::optional<CardVariantID>& variantID);
    bool variantHasUsablePrice(const CardID& cardID, const std::optional<CardVariantID>& variantID);
    bool variantHasCanonicalTCGplayerPrice(const CardID& cardID, const std::optional<CardVariantID>& variantID);

    // ---- Missing catalog prices (sqlite_database_missing_prices.cpp) ----
    CatalogMissingPricePage missingCatalogPrices(CatalogMissingPriceSort sort, MissingPriceStatusFilter filter,
                                                 std::int64_t limit, std::int64_t offset, Timestamp now,
                                                 const std::optional<std::string>& search,
                                                 const std::optional<std::string>& setName,
                                                 const std::optional<std::string>& seriesName,
                                                 const std::optional<std::string>& variantName);
    MissingCatalogPriceScope missingCatalogPriceScope(MissingPriceStatusFilter filter,
                                                      const std::optional<std::string>& search,
                                                      const std::optional<std::string>& setName,
                                                      const std::optional<std::string>& seriesName,
                                                      const std::optional<std::string>& variantName);
    std::vector<std::string> distinctMissingNames(std::string_view column, std::string_view fromSQL,
                                                  const MissingCatalogPriceScope& scope);

    // ---- Catalog snapshots (sqlite_database_catalog_snapshot.cpp) ----
    // Run on a received snapshot: carries this device's personal tables, user-made catalog rows, job tables,
    // newer prices and kept metadata over from the live file, which is attached read-only. The snapshot is
    // treated as outside data: reopened with openUntrusted, and refused when its schema holds triggers or views.
    void transplantPersonalTables(const std::filesystem::path& livePath);
    void transplantUserOwnedCatalogArtifacts();
    void copyLiveRows(std::string_view table, std::string_view whereSQL);
    void mergeLiveCatalogPricingCache();
    void resetDevicePricingJobsAfterCatalogImport();
    void mergeLiveMetadata();
    // Every table of the schema but SQLite's own and FTS5 shadow tables, by name; unsafe names are dropped.
    std::vector<std::string> userTableNames();
    // The user table names that are neither catalog, device-job, competitive-cache nor bookkeeping tables.
    std::vector<std::string> personalTableNames();
    std::vector<CatalogForeignKeyViolation> foreignKeyViolations();
    // Re-creates the provider-confirmed enriched variants of existing cards in card_variants.
    void reprojectEnrichedVariants();

    // ---- Catalog snapshot swap (sqlite_database_catalog_snapshot_swap.cpp) ----
    // Swaps the prepared file in for the live one, keeping the old one as "catalog-prev.sqlite"; puts it back
    // and throws CatalogSyncError when personal rows or personal image files did not survive. The live file
    // name always points at a whole database file: the swap and the restore are renames over it.
    void replaceFileAtomically(const std::filesystem::path& incomingPath);
    // Throws CatalogSyncError::repositoryReopenFailed when there is no previous file.
    void restorePreviousCatalogIfPresent();
    // Test seam: called with the name of each file step of the swap and the restore; a throw fails that step.
    void setCatalogFileStepProbe(std::function<void(std::string_view step)> probe);

    // ---- Catalog snapshot strip (sqlite_database_catalog_snapshot_strip.cpp) ----
    // Writes a compacted copy of the open database to the target, replacing any file and sidecars there.
    void vacuumInto(const std::filesystem::path& target);
    // Run on a copy for sending: removes personal rows, user-owned catalog rows and device state, then vacuums.
    void stripPersonalTablesForCatalogSnapshot();
    void stripUserOwnedCatalogArtifacts();
    void stripInstallationIdentityMetadata();
    void stripDeviceLocalCatalogSyncMetadata();

    // ---- Personal data integrity snapshots (sqlite_database_personal_integrity.cpp) ----
    PersonalDataIntegritySnapshot capturePersonalDataIntegritySnapshot();
    // Image rows of the open database and personal image files under imageRoot/"Images".
    PersonalAssetIntegritySnapshot capturePersonalAssetIntegritySnapshot(const std::filesystem::path& imageRoot);

    // ---- Catalog manifest and sync metadata (sqlite_database_catalog_manifest.cpp) ----
    void setMetadata(std::string_view value, std::string_view key);
    // SHA-256 over the official catalog's counts and high-water marks; the user's own rows do not count.
    std::string catalogContentFingerprint();
    CatalogManifest currentCatalogManifest(std::string_view source);
    void applyCatalogSnapshotMetadata(const CatalogManifest& manifest, bool includingSource);
    void markMacCatalogSync(Timestamp at);
    // A missing or damaged stored state reads as idle.
    CatalogSyncPersistentState loadCatalogSyncPersistentState();
    void saveCatalogSyncPersistentState(const CatalogSyncPersistentState& state);
    void commitSuccessfulCatalogNetworkSync(const CatalogManifest& manifest, Timestamp syncedAt,
                                            const std::optional<std::string>& macName);

    // ---- User evolution chains (sqlite_database_user_evolution_chains.cpp) ----
    // Validates the chain (throws UserEvolutionChainError, writing nothing) and stores it; returns its id.
    std::string saveUserEvolutionChain(const UserEvolutionChainDraft& draft);
    std::vector<StoredUserEvolutionChain> storedUserEvolutionChains();
    // True when every card shows one species and each species evolves from the one before it.
    bool userEvolutionChainIsCatalogVerified(const std::vector<CardID>& cardIDs);

    // ---- Evolution catalog load (sqlite_database_evolution_catalog.cpp) ----
    EvolutionCatalogIndex loadEvolutionCatalog();
    // Without builders the load returns its cards unassembled and no families.
    void setEvolutionCatalogBuilders(std::shared_ptr<EvolutionCatalogBuilders> builders);

    // ---- Artwork registry, offline status and prefetch failures (sqlite_database_artwork.cpp) ----
    std::int64_t catalogCardCount();
    std::int64_t countRegisteredArtworkRecords();
    std::int64_t countRegisteredArtworkCards();
    std::int64_t countMissingArtworkCards();
    bool cardExists(const CardID& id);
    std::vector<RegisteredArtworkRecord> registeredArtworkRecords(std::int64_t limit, std::int64_t offset);
    // Cards with a local picture and no current feature print.
    std::int64_t countCardsNeedingFeatureIndex(std::string_view algorithm, std::int64_t version);
    std::vector<RecognitionCatalogRow> cardsNeedingFeatureIndex(std::string_view algorithm, std::int64_t version,
                                                                std::int64_t limit, std::int64_t offset);
    // Pairs of a feature row and a local picture of its card that disagree on version, data or checksum.
    std::int64_t countStaleFeatures(std::string_view algorithm, std::int64_t version);
    // Clears the local path of small card pictures at the given paths; others are skipped. Returns rows changed.
    std::int64_t clearCatalogSmallThumbnailPaths(const std::vector<std::string>& relativePaths);

    std::int64_t artworkCount(const SetID& setID);
    std::int64_t featureCount(const SetID& setID, std::string_view algorithm, std::int64_t version);
    std::int64_t prefetchFailureCount(const SetID& setID);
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

    // ---- Catalog image download bookkeeping (sqlite_database_image_download.cpp) ----
    // Absent when nothing is stored or the stored text no longer decodes.
    std::optional<CatalogImageDownloadJob> loadCatalogImageDownloadJob();
    void saveCatalogImageDownloadJob(const CatalogImageDownloadJob& job);
    std::vector<CatalogImageDownloadHistoryEntry> loadCatalogImageDownloadHistory();
    // Keeps the first five entries (the caller passes them newest first).
    void saveCatalogImageDownloadHistory(const std::vector<CatalogImageDownloadHistoryEntry>& entries);
    std::vector<CatalogImageDownloadCard> catalogImageDownloadCandidates(const std::vector<SetID>& setIDs,
                                                                         bool retryFailedOnly, std::int64_t limit,
                                                                         std::int64_t offset);

    // ---- Image features and recognition runs (sqlite_database_image_features.cpp) ----
    struct IndexedWholeFeature {
        CardID cardID;
        Blob featureData;
        std::string sourceChecksum;

        friend bool operator==(const IndexedWholeFeature&, const IndexedWholeFeature&) = default;
    };
    std::optional<StoredImageFeature> storedFeature(const CardID& cardID, std::string_view algorithm,
                                                    std::int64_t version);
    // Inserts, or refreshes the prints, checksum and algorithm of the row with the feature's id.
    void upsertFeature(const StoredImageFeature& feature);
    std::vector<IndexedWholeFeature> indexedWholeFeatures(std::string_view algorithm, std::int64_t version,
                                                          std::int64_t limit, std::int64_t offset);
    std::int64_t countCardsWithLocalImages();
    VisualIndexProgress visualIndexProgress(std::string_view algorithm, std::int64_t version);
    RecognitionReadiness featureCounts();
    // The run and all its candidates, or nothing.
    void insertRecognitionRun(const ScanID& scanID, std::string_view version,
                              const std::optional<std::string>& visualVersion, std::optional<double> confidence,
                              std::optional<double> margin, const std::optional<std::string>& metricsJSON,
                              const std::vector<CardRecognitionCandidate>& candidates);

    // ---- Reference artwork (sqlite_database_reference_artwork.cpp) ----
    std::vector<ReferenceArtworkSeriesLogoRow> referenceArtworkSeriesLogoRows();
    std::vector<ReferenceArtworkSetLogoRow> referenceArtworkSetLogoRows();
    std::vector<ReferenceArtworkSetSymbolRow> referenceArtworkSetSymbolRows();
    std::unordered_set<std::string> referenceArtworkPermanentFailureKeys();
    std::int64_t referenceArtworkPermanentFailureCount();
    void clearReferenceArtworkFailure(std::string_view assetKey);
    void recordReferenceArtworkFailure(std::string_view assetKey, std::string_view kind, std::string_view entityID,
                                       std::string_view failureKind, std::string_view message);

    // ---- Collection reads and browse (sqlite_database_collection_reads.cpp) ----
    std::optional<CollectionItem> collectionItemsRaw(const CollectionItemID& id);
    std::optional<CollectionItemRecord> collectionItemRecord(const CollectionItemID& id);
    // The oldest ungraded stored item a new copy can merge into; none for a graded copy.
    std::optional<CollectionItem> compatibleCollectionItem(const CollectionItem& item);
    std::vector<CollectionItemRecord> items(const LocationID& locationID);
    // Counts and summaries (also sqlite_database_collection_reads.cpp).
    CollectionSnapshot collectionSnapshot();
    // Always 18 entries, in the declaration order of the types.
    std::vector<CollectionTypeCount> collectionTypeCounts();
    // Ordered by the latest acquisition activity, else creation time, newest first.
    std::vector<CollectionItemRecord> recentlyAddedCollection(std::int64_t limit);
    std::optional<SetCollectionCount> setCollectionCount(const SetID& setID);
    std::int64_t ownedQuantity(const CardID& cardID);
    std::vector<CollectionLanguage> collectionLanguages();

    // ---- Collection browse (sqlite_database_collection_browse.cpp) ----
    // The usable current prices of the owned items (the analytics price map); asked only for a price filter.
    using UsablePriceSource = std::function<UsableCurrentPrices()>;
    // One page of item rows, or of (card, variant) stacks with aggregateStacks (newest first).
    std::vector<CollectionItemRecord> browseCollection(const CollectionQuery& query, const UsablePriceSource& prices);
    std::int64_t browseCollectionCount(const CollectionQuery& query, const UsablePriceSource& prices);
    // The query with usablePriceItemIDs filled in when a price filter is set and no list was given.
    CollectionQuery resolvingUsablePrices(const CollectionQuery& query, const UsablePriceSource& prices);

    // ---- Collection full-text row (sqlite_database_collection_search_index.cpp) ----
    // Rewrites the item's collection_fts row; an item whose card, set or series is missing is left without one.
    void reindexCollectionItem(const CollectionItemID& id);

    // ---- Collection writes (sqlite_database_collection_writes.cpp) ----
    // Binds the 33 collection_items columns of the insert to placeholders 1-33.
    static void bindCollectionItem(const CollectionItem& item, SQLiteStatement& statement);
    // The item a captured photo has already been committed to.
    std::optional<CollectionItemID> collectionItemID(const UUID& captureID);
    void recordScannerCapture(const UUID& captureID, const CollectionItemID& itemID);
    // One write transaction (joining an open one) with the valuation, full-text, activity and sync rows. False, with
    // nothing written, when the item's capture was already committed. Quantity below 1 throws AppError.database.
    bool insertCollectionItem(const CollectionItem& item, CollectionActivitySource source, bool enqueueSync,
                              bool recordsActivity);
    // Adds `by` (may be negative) to an existing item's quantity; false when the capture was already committed.
    // An unknown item throws AppError.notFound("collection item"); a result below 1 throws AppError.database.
    bool incrementCollectionQuantity(const CollectionItemID& id, std::int64_t by, CollectionActivitySource source,
                                     bool enqueueSync, const std::optional<UUID>& sourceCaptureID = std::nullopt);
    // Sets or clears a card's favourite flag and mirrors it onto its copies, in a write transaction (joining an
    // open one). An unknown card throws AppError.notFound("card"); an unchanged flag writes nothing.
    void setCardFavoriteFlag(const CardID& cardID, bool isFavorite, bool enqueueSync);
    // Every card in one transaction, each queued for sync like the single form.
    void setCardFavoriteFlags(const std::vector<CardID>& cardIDs, bool isFavorite);
    // Upserts the item's collection_item_valuations row.
    void upsertItemValuation(const CollectionItem& item);
    // Queues a pending owned-variant hydration row for a TCGdex card not yet queued; true when one was added.
    bool enqueueOwnedVariantHydration(const CardID& cardID);

    // ---- Collection updates (sqlite_database_collection_updates.cpp) ----
    // Writes every editable field over the stored row with its favourite, valuation, full-text, activity and sync
    // rows in one write transaction (joining an open one). Throws AppError.database for a quantity below 1 or
    // incomplete grading, and AppError.notFound("collection item") for an unknown id, with nothing written.
    void updateCollectionItem(const CollectionItem& item, bool enqueueSync, bool recordsActivity);

    // ---- Collection deletes and duplicates (sqlite_database_collection_delete.cpp) ----
    // Removes the item with its quantity events, full-text row and scan links; logs a "cardRemoved" activity, queues
    // the delete record and closes open conflicts. Write transaction (joining an open one); an unknown id throws
    // AppError.notFound("collection item") and writes nothing. Failures are logged with the step that ran.
    void deleteCollectionItem(const CollectionItemID& id, bool enqueueSync, CollectionActivitySource source);
    // Every item in one transaction, each queued for sync like a single manual delete; the first failure undoes all.
    void deleteCollectionItems(const std::vector<CollectionItemID>& ids);
    // Inserts a fresh copy (quantity 1, no grading, prices or trade data) and returns its id.
    CollectionItemID duplicateCollectionItem(const CollectionItemID& id);

    // ---- Collection moves (sqlite_database_collection_move.cpp) ----
    // Stores the place (absent values as NULL) with its full-text row, "cardMoved" activity and the item's sync
    // change, in one write transaction (joining an open one). An unknown id throws AppError.notFound.
    void moveCollectionItem(const CollectionItemID& id, const std::optional<LocationID>& locationID,
                            std::optional<std::int64_t> page, std::optional<std::int64_t> slot,
                            CollectionActivitySource source);
    // Every item to the same place in one transaction, each as a manual single move; the first failure undoes all.
    void moveCollectionItems(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
                             std::optional<std::int64_t> page, std::optional<std::int64_t> slot);

    // ---- Sync bookkeeping (sqlite_database_sync_bookkeeping.cpp) ----
    // None of these opens a transaction except enqueueOutbox (which joins an open one); writers call them inside
    // their own write transaction so a failure rolls the bookkeeping back with the change.
    // This installation's device id (lower-case UUID) from database_metadata "device_id", minted when missing.
    std::string ensureInstallationIdentity(bool remintUnowned = false);
    std::optional<SyncEntityMetadata> entityMetadataRaw(SyncEntityType type, std::string_view id);
    // Unreadable or missing maps read as empty.
    SyncFieldMap fieldModifiedMap(SyncEntityType type, std::string_view id);
    void upsertEntityMetadata(const PersonalSyncRecord& record, bool deleted);
    // Raises database_metadata "local_collection_revision" by one.
    void bumpLocalCollectionRevision();
    // Rewrites the entity's newest pending/failed outbox row when none is in flight, else inserts a new one; then
    // records the entity's metadata and, with bumpRevision, raises the revision. Kinds not uploaded are skipped.
    void enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision);
    // The item's current record from its joined row; none when the item (or its card, set, series) is missing.
    std::optional<PersonalSyncRecord> localSyncRecord(const CollectionItemID& itemID);
    // Stamps the changed fields with now and queues the item's record (version + 1); no row, no effect.
    void enqueueLocalCollectionChange(const CollectionItemID& itemID, SyncOperation operation,
                                      const std::vector<std::string>& changedFields);
    // Writes one collection_activity row and, when queuesSyncRecord, its "activity" sync record (create);
    // returns the new row id.
    std::string recordCollectionActivity(const CollectionActivityEntry& entry, bool queuesSyncRecord);
    // One local quantity change for sync (INSERT OR IGNORE, this device as origin).
    void recordQuantityEvent(const CollectionItemID& itemID, std::int64_t delta);
    std::vector<QuantityEvent> quantityEvents(const CollectionItemID& itemID);
    // Closes the entity's unresolved conflicts as "supersededByDeletion".
    void supersedeOpenConflicts(SyncEntityType type, std::string_view entityID);

    // ---- Storage locations (sqlite_database_locations.cpp) ----
    // Ordered by sort order, then name; each with the quantity kept directly there and its path from the root.
    std::vector<CollectionLocation> allLocations();
    std::optional<CollectionLocation> location(const LocationID& id);
    // Write transaction (joining an open one). A parent that is the location itself or one of its descendants throws
    // AppError.database, an unknown parent AppError.notFound; "loc-main" is never queued for sync.
    void insertLocation(const CollectionLocation& location, bool enqueueSync);
    // As insert; an unknown id throws AppError.notFound and the fixed rows keep their parent.
    void updateLocation(const CollectionLocation& location, bool enqueueSync);
    // Moves the copies of the whole subtree to the target (none: no location), reindexing and queueing them, then
    // deletes the subtree, deepest first, in one write transaction. The fixed rows are refused; an unknown id or
    // target throws AppError.notFound.
    void deleteLocation(const LocationID& id, const std::optional<LocationID>& movingCardsTo, bool enqueueSync);
    static SyncFieldMap locationFields(const CollectionLocation& location);

private:
    // The location and all its descendants, ancestors before descendants; ends on a parent cycle.
    std::vector<LocationID> locationIDs(const LocationID& rootID);
    bool locationExists(const LocationID& id);
    void requireAcyclicParent(const CollectionLocation& location);
    // `location` is null for a deletion record.
    void enqueueLocationRecord(const LocationID& id, const CollectionLocation* location, SyncOperation operation);

public:
    // ---- Trade and sale flags (sqlite_database_collection_flags.cpp) ----
    // Sets the flag on every copy of the item's card and variant and the notes on the item alone, in a write
    // transaction (joining an open one). An unknown id throws AppError.notFound; an unchanged group writes the notes
    // only (no activity, no sync).
    void setCollectionTrade(const CollectionItemID& id, bool isForTrade, const std::optional<std::string>& notes);
    // One transaction; each card-and-variant group once, through its first listed item. Unknown ids are skipped.
    void setCollectionTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                            const std::optional<std::string>& notes);
    // Writes the flag, price and notes with a "markedForSale" activity and the item's sync change, in a write
    // transaction (joining an open one). An unknown id throws AppError.notFound.
    void setCollectionSale(const CollectionItemID& id, bool isForSale, const std::optional<Decimal>& askingPrice,
                           const std::optional<std::string>& notes);

    // ---- Inventory audits (sqlite_database_audits.cpp) ----
    std::optional<AuditSession> auditSession(const AuditSessionID& id);
    // The newest session of the location that is not discarded.
    std::optional<AuditSession> latestAuditSession(const LocationID& locationID);
    // Oldest first.
    std::vector<AuditObservation> auditObservations(const AuditSessionID& sessionID);
    // Unresolved issue results of sessions not discarded, newest first, with the names a screen shows.
    std::vector<AuditIssue> unresolvedAuditIssues();
    std::int64_t unresolvedAuditIssueCount();
    // Applies the effect on the named copy (move, removal or recount, source "audit"), stores the resolution,
    // resolves its observation and recounts the session, all in one write transaction (joining an open one).
    void resolveAudit(const AuditResolution& resolution);
    std::vector<AuditExportRow> auditExportRows(const AuditSessionID& sessionID);
    // The copies stored directly at the location, by page, slot, then card name.
    std::vector<AuditExportRow> auditChecklistRows(const LocationID& locationID);

private:
    void refreshAuditCounts(const AuditSessionID& sessionID);
    void applyAuditResolutionEffect(const AuditResolution& resolution);

public:
    // ---- Condition analysis runs (sqlite_database_condition_runs.cpp) ----
    // The stored runs of one copy, newest first; bad stored values read as defaults, never as a failure.
    std::vector<ConditionAnalysisRun> conditionAnalysisRuns(const CollectionItemID& itemID);

    // ---- Collection pricing ledger (sqlite_database_pricing_ledger.cpp) ----

    // ---- Currency rates (sqlite_database_currency_rates.cpp) ----
    // The newest stored rate of the pair, whatever its provider; never the reverse pair, never a derived rate.
    std::optional<CurrencyRate> currencyRate(const std::string& sourceCurrency, const std::string& destinationCurrency);

    // ---- Scan history links (sqlite_database_scan_history.cpp) ----
    std::optional<ScanHistoryRecord> scanRecord(const ScanID& id);
    // The newest scan linked to the item by created_at.
    std::optional<ScanHistoryRecord> latestScan(const CollectionItemID& collectionItemID);
    // Rewrites every column but created_at and candidates_json; an unknown id changes nothing.
    void updateScan(const ScanHistoryRecord& record);

private:
    void requireConnection() const;
    void configureReadWriteConnection();
    void closeHandle();
    void beginTransactionLevel();
    void commitTransactionLevel();
    void rollbackTransactionLevel();

    mutable std::recursive_mutex m_mutex;
    std::filesystem::path m_path;
    sqlite3* m_writer = nullptr;
    std::int64_t m_transactionDepth = 0;
    std::int64_t m_sqlOperationCount = 0;
    AppLogger m_log{AppLogCategory::database};
    std::shared_ptr<EvolutionRelationshipBuilder> m_evolutionBuilder;
    std::function<void(std::string_view)> m_catalogFileStepProbe;
    std::shared_ptr<EvolutionCatalogBuilders> m_evolutionCatalogBuilders;
};

template <typename Map>
auto SQLiteDatabase::query(std::string_view sql, const SQLiteBinder& bind, Map&& map)
    -> std::vector<std::invoke_result_t<Map&, SQLiteStatement&>>
{
    std::lock_guard lock(m_mutex);
    auto statement = prepare(sql);
    if (bind) {
        bind(statement);
    }
    std::vector<std::invoke_result_t<Map&, SQLiteStatement&>> rows;
    while (statement.step()) {
        rows.push_back(map(statement));
    }
    return rows;
}

template <typename Map>
auto SQLiteDatabase::queryOne(std::string_view sql, const SQLiteBinder& bind, Map&& map)
    -> std::optional<std::invoke_result_t<Map&, SQLiteStatement&>>
{
    auto rows = query(sql, bind, std::forward<Map>(map));
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

template <typename Body> auto SQLiteDatabase::transaction(Body&& body) -> std::invoke_result_t<Body&>
{
    using Result = std::invoke_result_t<Body&>;
    std::lock_guard lock(m_mutex);
    beginTransactionLevel();
    try {
        if constexpr (std::is_void_v<Result>) {
            body();
            commitTransactionLevel();
        } else {
            Result result = body();
            commitTransactionLevel();
            return result;
        }
    } catch (...) {
        rollbackTransactionLevel();
        throw;
    }
}

} // namespace tessavane
