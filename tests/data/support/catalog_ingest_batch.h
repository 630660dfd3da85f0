#pragma once

#include "data/database/sqlite_database.h"
#include "models/catalog_ingest/catalog_ingest_card.h"

#include <string>
#include <vector>

namespace tessavane::testing {

// A card record with only its provider id, name and local id "1".
CatalogIngestCard cardRecord(std::string providerID, std::string name);

// Cards for the base set of CatalogFixture: new fully read cards with every kind of child row, cards already stored
// (one fully read, one a listing) and a card that comes twice.
std::vector<CatalogIngestCard> batchOfIngestCards();

// Every row a card write touches, without the write times, sorted table by table.
std::vector<std::string> catalogRows(SQLiteDatabase& database);

} // namespace tessavane::testing
