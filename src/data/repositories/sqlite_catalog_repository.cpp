/*
 * Forwards catalog reads and writes to a store built over the shared database for that one call,
 * so the repository holds no catalog state of its own and its results are whatever the store
 * returned. Ingest runs from parent to child: upserting a series yields the SeriesID that a set
 * needs, and upserting the set yields the SetID that its cards need. Nothing here catches
 * exceptions or posts a change notification, so a caller that writes must tell interested screens
 * itself.
 */
#include "data/repositories/sqlite_catalog_repository.h"

#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"

namespace tessavane {

// The pointer is dereferenced without a check in every other method, so it must not be null. This
// class only passes the database on by reference and calls nothing on it, which is why the forward
// declaration in the header is enough here.
SQLiteCatalogRepository::SQLiteCatalogRepository(std::shared_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

std::optional<CatalogCardDetail> SQLiteCatalogRepository::card(const CardID& id)
{
    return CatalogStore(*m_database).cardDetail(id);
}

std::vector<CatalogCardSummary> SQLiteCatalogRepository::setBrowseCards(const SetID& setID)
{
    return CatalogStore(*m_database).setBrowseCards(setID);
}

// Pages by cursor: the caller hands back the position it reached together with a limit, and no
// paging position is remembered between calls.
std::vector<CatalogCardSummary>
SQLiteCatalogRepository::cardSummaries(const SetID& setID, const std::optional<CardCursor>& after, std::int64_t limit)
{
    return CatalogStore(*m_database).cardSummaries(setID, after, limit);
}

std::vector<ExpansionSet> SQLiteCatalogRepository::recentSets(std::int64_t limit)
{
    return CatalogStore(*m_database).recentSets(limit);
}

std::vector<Series> SQLiteCatalogRepository::seriesList()
{
    return CatalogStore(*m_database).allSeries();
}

std::optional<Series> SQLiteCatalogRepository::series(const SeriesID& id)
{
    return CatalogStore(*m_database).series(id);
}

std::vector<ExpansionSet> SQLiteCatalogRepository::sets(const SeriesID& seriesID)
{
    return CatalogStore(*m_database).sets(seriesID);
}

std::vector<ExpansionSet> SQLiteCatalogRepository::allSets()
{
    return CatalogStore(*m_database).allSets();
}

std::optional<ExpansionSet> SQLiteCatalogRepository::set(const SetID& id)
{
    return CatalogStore(*m_database).set(id);
}

CatalogCounts SQLiteCatalogRepository::catalogCounts()
{
    return CatalogStore(*m_database).catalogCounts();
}

std::optional<SetCollectionCount> SQLiteCatalogRepository::setCollectionCount(const SetID& setID)
{
    // The one call that goes to CollectionStore: the count concerns owned copies in the set, which
    // the collection store reads, though callers ask for it through the catalog interface.
    return CollectionStore(*m_database).setCollectionCount(setID);
}

std::optional<SetOverrideRecord> SQLiteCatalogRepository::setOverride(const SetID& id)
{
    return CatalogStore(*m_database).setOverride(id);
}

void SQLiteCatalogRepository::saveSetOverride(const SetOverrideRecord& record)
{
    CatalogStore(*m_database).saveSetOverride(record);
}

void SQLiteCatalogRepository::deleteSetOverride(const SetID& id)
{
    CatalogStore(*m_database).deleteSetOverride(id);
}

// `provider` is a view that is not copied at this level, so the text behind it must stay alive
// until the call returns. The same holds for the other upsert overloads.
SeriesID SQLiteCatalogRepository::upsert(const CatalogIngestSeries& series, std::string_view provider)
{
    return CatalogStore(*m_database).upsertSeries(series, provider);
}

SetID SQLiteCatalogRepository::upsert(const CatalogIngestSet& set, const SeriesID& seriesID, std::string_view provider)
{
    return CatalogStore(*m_database).upsertSet(set, seriesID, provider);
}

CardID SQLiteCatalogRepository::upsert(const CatalogIngestCard& card, const SetID& setID, std::string_view provider)
{
    // A single card goes through the store's atomic variant, while the list overload below hands
    // over all its cards in one store call. Replacing that call with a loop over this one would
    // split the batch into separate writes.
    return CatalogStore(*m_database).upsertCardAtomically(card, setID, provider);
}

std::vector<CardID> SQLiteCatalogRepository::upsert(const std::vector<CatalogIngestCard>& cards, const SetID& setID,
                                                    std::string_view provider)
{
    // The last two arguments are fixed here and not offered by the ingest interface, so every
    // batch that comes through this repository is written with the same choices.
    return CatalogStore(*m_database).upsertCards(cards, setID, provider, std::nullopt, true);
}

void SQLiteCatalogRepository::applyUserCreatedDetails(const CardID& cardID, std::optional<std::int64_t> setTotal,
                                                      const std::optional<std::string>& printedName,
                                                      const std::optional<std::string>& rawJSON)
{
    CatalogStore(*m_database).applyUserCreatedDetails(cardID, setTotal, printedName, rawJSON);
}

void SQLiteCatalogRepository::failStaleCatalogSyncRuns()
{
    CatalogStore(*m_database).failStaleCatalogSyncRuns();
}

std::optional<CatalogUpdatePersistentJob> SQLiteCatalogRepository::loadCatalogUpdateJob()
{
    return CatalogStore(*m_database).loadCatalogUpdateJob();
}

void SQLiteCatalogRepository::saveCatalogUpdateJob(const CatalogUpdatePersistentJob& job)
{
    CatalogStore(*m_database).saveCatalogUpdateJob(job);
}

} // namespace tessavane
