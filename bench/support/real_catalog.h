#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// The real English catalog fixture (an xz-compressed TCGdex export) for the benchmarks. Every reader returns
// nothing when the file is absent or unreadable, so a benchmark that needs it can skip.
namespace tessavane {
class SQLiteDatabase;
}

namespace tessavane::bench {

struct IngestSet {
    CatalogIngestSet set;
    std::size_t seriesIndex = 0;
    std::vector<CatalogIngestCard> cards;
};

// Series, then sets in the file's order, each with its cards in the file's order.
struct IngestCatalog {
    std::vector<CatalogIngestSeries> series;
    std::vector<IngestSet> sets;
    std::size_t cardCount = 0;
};

bool fullCatalogPresent();

// The decompressed and parsed file.
std::optional<nlohmann::json> readFullCatalogDocument();

// The file as the ingest records a catalog source hands to the store.
std::optional<IngestCatalog> readFullCatalog();

// The catalog stored card by card through the catalog store in one transaction, as a sync stores it; the stored
// cards' identifiers in file order.
std::vector<CardID> storeCatalogCardByCard(SQLiteDatabase& database, const IngestCatalog& catalog);

} // namespace tessavane::bench
