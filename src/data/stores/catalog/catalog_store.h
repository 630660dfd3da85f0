#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/search_repository.h"
#include "data/repositories/species_repository.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/catalog/card_variant.h"
#include "models/catalog/catalog_counts.h"
#include "models/catalog_transfer/sync_kind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class CatalogIngestStatements;
class EvolutionStore;

struct CardCursor;
struct CatalogCardDetail;
struct CatalogCardSummary;
struct CatalogNameSearchQuery;
struct ExpansionSet;
struct PokemonSpecies;
struct SearchQuery;
struct Series;
struct CatalogIngestCard;
struct CatalogIngestSeries;
struct CatalogIngestSet;
struct CatalogIntegrityReport;
struct CatalogManifest;
struct CatalogSeriesReconcileResult;
struct CatalogSyncPersistentState;
struct CatalogUpdatePersistentJob;
struct SetOverrideRecord;

class CatalogStore final : public SpeciesRepository, public SearchRepository {
public:
    explicit CatalogStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Portable card identities (catalog_store_portable_match.cpp) ----
    // The cards a portable identity stands for (empty texts count as absent), the first step that finds any
    // winning: the internal id; the provider with its card id; the set name with the collector number, narrowed by
    // the card name when that leaves at least one of several. Texts compare exactly.
    std::vector<CardID>
    matchCatalogCards(const std::optional<std::string>& internalID, const std::optional<std::string>& provider,
                      const std::optional<std::string>& providerCardID, const std::optional<std::string>& setName,
                      const std::optional<std::string>& collectorNumber, const std::optional<std::string>& cardName);
    struct NamedCard {
        CardID id;
        std::string name;
    };
    // The cards of a set given as collectors write it (its name, its set code, its provider's set id, the
    // abbreviation printed on its cards or its online code, in any case) whose collector number is one of `numbers`,
    // or is digits of the value `numberValue` ("062" for 62).
    std::vector<NamedCard> cardsBySetAndNumbers(const std::string& set, const std::vector<std::string>& numbers,
                                                std::optional<std::int64_t> numberValue);
    // The same cards in the set's subsets: the sets of its series named after it and something more ("Silver
    // Tempest Trainer Gallery" of "Silver Tempest").
    std::vector<NamedCard> cardsInSubsetsByNumbers(const std::string& set, const std::vector<std::string>& numbers);
    // The card's variant a variant key names: a finish ("holofoil", "Reverse Holo", ...) by any of its catalog keys,
    // another key as it is. None for an absent or empty key.
    std::optional<CardVariantID> variantID(const CardID& cardID, const std::optional<std::string>& key);
    // The card's variants without their attributes, its default first.
    std::vector<CardVariant> cardVariants(const CardID& cardID);
    // The set a portable set reference names: its id, else its provider's set id (a miss there ends the search),
    // else a name only one set has. Never throws: a failing read counts as no match.
    std::optional<SetID> matchSetID(const std::optional<std::string>& setID,
                                    const std::optional<std::string>& setProviderID,
                                    const std::optional<std::string>& setName);

    // ---- Catalog counts, series, set and species reads (catalog_store_reads.cpp) ----
    CatalogCounts catalogCounts();
    // Without the rows of the provider "user".
    CatalogCounts officialCatalogCounts();
    std::vector<Series> allSeries();
    std::optional<Series> series(const SeriesID& id);
    // The sets whose effective series (the override's first) is this one.
    std::vector<ExpansionSet> sets(const SeriesID& seriesID);
    std::vector<ExpansionSet> allSets();
    // The first `limit` sets in browse order: newest release first, undated sets last.
    std::vector<ExpansionSet> recentSets(std::int64_t limit);
    std::optional<ExpansionSet> set(const SetID& id);
    std::vector<PokemonSpecies> allSpecies() override;
    std::optional<PokemonSpecies> species(const PokemonID& id) override;
    // The cards that show the species, oldest set first, then by collector number.
    std::vector<CatalogCardSummary> cards(const PokemonID& pokemonID) override;
    std::optional<Timestamp> lastSyncDate(SyncKind kind);

    // ---- Catalog card full-text search (catalog_store_card_search.cpp) ----
    // Quoted prefix terms joined with AND, so no search text can reach FTS5 syntax; none when no word is usable.
    static std::optional<std::string> ftsMatch(std::string_view text);
    // Ranked by full-text relevance with every filter of the query.
    std::vector<CatalogCardSummary> searchCards(const SearchQuery& query);
    std::vector<CatalogCardSummary> search(const SearchQuery& query) override { return searchCards(query); }
    // The number of cards searchCards finds, limit and offset aside.
    std::int64_t searchCardsCount(const SearchQuery& query);
    std::int64_t searchCount(const SearchQuery& query) override { return searchCardsCount(query); }
    // Name, printed name or number by substring, or any indexed field; ownership, series and set filters only.
    std::vector<CatalogCardSummary> searchCatalogCards(const SearchQuery& query) override;
    std::int64_t searchCatalogCardsCount(const SearchQuery& query) override;

    // ---- Card name search (catalog_store_name_search.cpp) ----
    // Punctuation- and accent-insensitive name match; hints reorder, never filter. HP and types filled in.
    std::vector<CatalogCardSummary> searchCardsByName(const CatalogNameSearchQuery& query) override;
    std::int64_t searchCardsByNameCount(const CatalogNameSearchQuery& query) override;

    // ---- Set card list (catalog_store_set_cards.cpp) ----
    // In collector-number order, with HP, rarity order, types and foil types.
    std::vector<CatalogCardSummary> setBrowseCards(const SetID& setID);
    // A page of the set's cards by the cursor's order (leading integer of the number, the number, the identifier),
    // after the cursor when one is given. Summaries as a search gives them: no HP, types or foil types.
    std::vector<CatalogCardSummary> cardSummaries(const SetID& setID, const std::optional<CardCursor>& after,
                                                  std::int64_t limit);

    // ---- Card detail (catalog_store_card_detail.cpp) ----
    // Absent for an unknown card, or one whose set or effective series row is missing.
    std::optional<CatalogCardDetail> cardDetail(const CardID& id);

    // ---- Catalog identifiers, series and set upsert (catalog_store_upsert.cpp) ----
    // Keys are built from the provider and its identifier; stored identifiers keep their "/".
    SeriesID upsertSeries(const CatalogIngestSeries& series, std::string_view provider);
    // Every column but the key and provider identifiers takes the new value, absent ones included.
    SetID upsertSet(const CatalogIngestSet& set, const SeriesID& seriesID, std::string_view provider);
    std::optional<SeriesID> existingSeriesID(std::string_view provider, std::string_view providerSeriesID);

    // ---- Card upsert (catalog_store_card_upsert.cpp) ----
    // Writes the card with its lookup rows, relationships, artwork, variants and gameplay identity; opens no
    // transaction. Values the record lacks keep what is stored (a missing language included).
    CardID upsertCard(const CatalogIngestCard& card, const SetID& setID, std::string_view provider,
                      std::optional<std::int64_t> officialCardCount, bool reindex);
    // The same write, reindexed, in its own transaction unless one is open.
    CardID upsertCardAtomically(const CatalogIngestCard& card, const SetID& setID, std::string_view provider);
    // The batch card upsert: every card as upsertCard, in one transaction with its statements prepared once; with
    // reindex the index rows are written after the last card. Returns the card keys in the order of the cards.
    // Inside an open transaction it joins that one without a savepoint: a failure leaves its rows to the caller's
    // rollback.
    std::vector<CardID> upsertCards(const std::vector<CatalogIngestCard>& cards, const SetID& setID,
                                    std::string_view provider, std::optional<std::int64_t> officialCardCount,
                                    bool reindex);
    // A card whose set or series is missing ends up without an index row. The row's rowid is the card's rowid.
    void reindexCard(const CardID& cardID);
    void applyUserCreatedDetails(const CardID& cardID, std::optional<std::int64_t> setTotal,
                                 const std::optional<std::string>& printedName,
                                 const std::optional<std::string>& rawJSON);

    // ---- Card relationships and energy types (catalog_store_relationships.cpp) ----
    // ---- Search index repair (catalog_store_search_index_repair.cpp) ----
    // Completes the name folds, then rebuilds cards_fts and the evolution links when the catalog has cards and the
    // index has none; otherwise puts its rows at their cards' rowids (realignCardsSearchIndex). Merges a full-text
    // index left in many segments. The folds and the positions are read in full only when the record of their last
    // check is absent or stale; a full check records them complete.
    void repairEmptyCardsSearchIndex();
    // The same, with the links rebuilt through the given store (and its builder).
    void repairEmptyCardsSearchIndex(EvolutionStore& evolution);
    void repairEmptyCardsSearchIndexIfPresent();
    // Folds the cards stored without name folds (by an older build, in a received catalog, or by SQL) and drops the
    // folds of removed cards. The searches rely on complete folds and never check: this runs where folds can go
    // missing, with the launch repair and after a catalog file swap.
    void completeCardNameFolds();
    // Every cards_fts row again, each at its card's rowid: a bulk ingest writes its cards without reindexing and
    // calls this once at the end.
    void rebuildCardsSearchIndex();
    // Where a launch finds that the name folds and the search rows' positions were complete: the state of the cards
    // they were complete for (counts, rowid bounds, schema and application versions), in database_metadata.
    static constexpr std::string_view searchRowsRecordKey = "catalog_search_rows_complete";
    // Records the folds and the search rows complete; only right after they were checked or built in full.
    void recordCompleteSearchRows();
    // Whether the record matches the cards as they are now; an absent or unreadable one does not.
    bool searchRowsRecordIsCurrent();
    // At launch, before the schema step writes this build's version: a record that no longer matches (another build
    // has opened the file since, whatever it then did) is dropped, so the repair checks in full.
    void dropStaleSearchRowsRecord();
    // The searches take a cards_fts row's rowid for its card's: when some row is elsewhere (an older build, rows
    // carried over from another file), rebuilds the index. Reads every row: at launch and after a file swap.
    void realignCardsSearchIndex();

    // ---- Catalog update job (catalog_store_update_job.cpp) ----
    // Absent when nothing is stored or the stored text no longer decodes.
    std::optional<CatalogUpdatePersistentJob> loadCatalogUpdateJob();
    void saveCatalogUpdateJob(const CatalogUpdatePersistentJob& job);
    // At launch: catalog runs and the job still marked running were cut short, so they become failed.
    void failStaleCatalogSyncRuns();

    // ---- Catalog integrity and series reconciliation (catalog_store_integrity.cpp) ----
    // Whether a report carries the content fingerprint: checks of counts alone do without it (it is then empty).
    enum class ReportFingerprint { computed, omitted };
    CatalogIntegrityReport catalogIntegrityReport(ReportFingerprint fingerprint = ReportFingerprint::computed);
    // Moves sets filed under fragment series back to their series and prunes series nothing references;
    // rows of the provider "user" are never touched. Opens no transaction.
    CatalogSeriesReconcileResult reconcileFragmentedSeries();

    // ---- Set overrides (catalog_store_set_overrides.cpp) ----
    std::optional<SetOverrideRecord> setOverride(const SetID& id);
    // Replaces every value of an existing override; blank texts are stored as NULL.
    void saveSetOverride(const SetOverrideRecord& record);
    void deleteSetOverride(const SetID& id);

    // ---- Catalog manifest and sync metadata (catalog_store_manifest.cpp) ----
    // SHA-256 over the official catalog's counts and high-water marks; the user's own rows do not count.
    std::string catalogContentFingerprint();
    // The same, its largest read run at once on `beside`: another connection to this file that sees the same content
    // while the call runs (a file nothing writes, read on two read-only connections).
    std::string catalogContentFingerprint(SQLiteDatabase& beside);
    // Whether a manifest carries the file's SHA-256: a pass over the whole database, which a comparison of versions
    // and fingerprints does without (its checksum is then empty).
    enum class ManifestChecksum { computed, omitted };
    CatalogManifest currentCatalogManifest(std::string_view source,
                                           ManifestChecksum checksum = ManifestChecksum::computed);
    void applyCatalogSnapshotMetadata(const CatalogManifest& manifest, bool includingSource);
    void markDesktopCatalogSync(Timestamp at);
    // A missing or damaged stored state reads as idle.
    CatalogSyncPersistentState loadCatalogSyncPersistentState();
    void saveCatalogSyncPersistentState(const CatalogSyncPersistentState& state);
    void commitSuccessfulCatalogNetworkSync(const CatalogManifest& manifest, Timestamp syncedAt,
                                            const std::optional<std::string>& deviceName);

private:
    // Steps of the card writes: they run inside whatever transaction the card write runs in.
    void writeCard(CatalogIngestStatements& statements, const CatalogIngestCard& card, const CardID& cardID,
                   const SetID& setID, std::string_view provider, std::optional<std::int64_t> setTotal);
    void replaceCardRelationships(CatalogIngestStatements& statements, const CardID& cardID,
                                  const CatalogIngestCard& card, std::string_view provider);
    void replaceCardTypes(CatalogIngestStatements& statements, const CardID& cardID,
                          const std::vector<std::string>& types, std::string_view provider);
    // `mayHaveRow` false: the card was not stored before this write, so no row of it can sit elsewhere.
    void writeSearchIndexRow(CatalogIngestStatements& statements, const CardID& cardID, bool mayHaveRow);
    // The same for many cards with one delete and one insert, as FTS5 flushes its pending rows after every
    // statement. `wasStored` runs parallel to `cardIDs`; a key listed twice is written once.
    void writeSearchIndexRows(CatalogIngestStatements& statements, const std::vector<CardID>& cardIDs,
                              const std::vector<bool>& wasStored);

    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
