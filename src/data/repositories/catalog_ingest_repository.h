#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"
#include "models/catalog_transfer/catalog_update_persistent_job.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The catalog writes of catalog synchronisation and user-made cards. `provider` is the catalog provider's identifier.
class CatalogIngestRepository {
public:
    virtual ~CatalogIngestRepository() = default;

    virtual SeriesID upsert(const CatalogIngestSeries& series, std::string_view provider) = 0;
    virtual SetID upsert(const CatalogIngestSet& set, const SeriesID& seriesID, std::string_view provider) = 0;
    // The card with its full-text row, in its own transaction unless one is open.
    virtual CardID upsert(const CatalogIngestCard& card, const SetID& setID, std::string_view provider) = 0;
    // Many cards of one set with the rows one-by-one upserts would give: one transaction (joining an open one),
    // statements prepared once, full-text rows written after the last card. Returns the keys in the cards' order.
    virtual std::vector<CardID> upsert(const std::vector<CatalogIngestCard>& cards, const SetID& setID,
                                       std::string_view provider) = 0;
    virtual void applyUserCreatedDetails(const CardID& cardID, std::optional<std::int64_t> setTotal,
                                         const std::optional<std::string>& printedName,
                                         const std::optional<std::string>& rawJSON) = 0;
    virtual void failStaleCatalogSyncRuns() = 0;
    virtual std::optional<CatalogUpdatePersistentJob> loadCatalogUpdateJob() = 0;
    virtual void saveCatalogUpdateJob(const CatalogUpdatePersistentJob& job) = 0;
    // The synchronisation reads sets through this interface too.
    virtual std::optional<ExpansionSet> set(const SetID& id) = 0;
};

} // namespace tessavane
