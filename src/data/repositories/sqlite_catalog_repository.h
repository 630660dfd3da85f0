/*
 * Declares one class that serves two interfaces over the same database: the reading side used for
 * browsing and the ingest side that writes series, sets and cards. Code that holds either
 * interface reaches the same object, so a set written through one is looked up through the same
 * stores by the other. The only state is the shared database pointer.
 */
#pragma once

#include "data/repositories/catalog_ingest_repository.h"
#include "data/repositories/catalog_repositories.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// A forward declaration suffices because shared_ptr can be held, copied and destroyed while its
// target type is incomplete; only code that calls the database needs its full header.
class SQLiteDatabase;

// The catalog as the browsing, details and picker screens read it, and as catalog synchronisation and user-made
// cards write it. Set overrides are the collector's own names and dates over a set.
class SQLiteCatalogRepository final : public CardRepository, public CatalogIngestRepository {
public:
    explicit SQLiteCatalogRepository(std::shared_ptr<SQLiteDatabase> database);

    // CardRepository (its set() serves the ingest too)
    std::optional<CatalogCardDetail> card(const CardID& id) override;
    std::vector<CatalogCardSummary> setBrowseCards(const SetID& setID) override;
    std::vector<CatalogCardSummary> cardSummaries(const SetID& setID, const std::optional<CardCursor>& after,
                                                  std::int64_t limit) override;
    std::vector<ExpansionSet> recentSets(std::int64_t limit) override;
    std::vector<Series> seriesList() override;
    std::optional<Series> series(const SeriesID& id) override;
    std::vector<ExpansionSet> sets(const SeriesID& seriesID) override;
    std::vector<ExpansionSet> allSets() override;
    // This single override satisfies the declaration of set() in both base interfaces, so its
    // signature has to keep matching both of them.
    std::optional<ExpansionSet> set(const SetID& id) override;
    CatalogCounts catalogCounts() override;
    std::optional<SetCollectionCount> setCollectionCount(const SetID& setID) override;
    std::optional<SetOverrideRecord> setOverride(const SetID& id) override;
    void saveSetOverride(const SetOverrideRecord& record) override;
    void deleteSetOverride(const SetID& id) override;

    // CatalogIngestRepository
    SeriesID upsert(const CatalogIngestSeries& series, std::string_view provider) override;
    // Takes the SeriesID returned by the series overload, so the series must be upserted first;
    // the card overloads need this method's SetID in the same way.
    SetID upsert(const CatalogIngestSet& set, const SeriesID& seriesID, std::string_view provider) override;
    CardID upsert(const CatalogIngestCard& card, const SetID& setID, std::string_view provider) override;
    std::vector<CardID> upsert(const std::vector<CatalogIngestCard>& cards, const SetID& setID,
                               std::string_view provider) override;
    void applyUserCreatedDetails(const CardID& cardID, std::optional<std::int64_t> setTotal,
                                 const std::optional<std::string>& printedName,
                                 const std::optional<std::string>& rawJSON) override;
    void failStaleCatalogSyncRuns() override;
    std::optional<CatalogUpdatePersistentJob> loadCatalogUpdateJob() override;
    void saveCatalogUpdateJob(const CatalogUpdatePersistentJob& job) override;

private:
    // Shared ownership: the database stays open to this repository for as long as the repository
    // lives, whoever else lets go of it.
    std::shared_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane
