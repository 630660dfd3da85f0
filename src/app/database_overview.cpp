/*
 * Collects the path, schema version and two counts one after another through temporary stores. An
 * exception from any read leaves the caller with no partly filled overview.
 */
#include "app/database_overview.h"

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"

namespace tessavane {

DatabaseOverview DatabaseOverview::read(SQLiteDatabase& database)
{
    DatabaseOverview overview;
    overview.filePath = database.filePath();
    overview.schemaVersion = database.schemaVersion();
    overview.cardCount = CatalogStore(database).catalogCounts().cards;
    overview.collectionItemCount = CollectionStore(database).collectionItemCount();
    return overview;
}

} // namespace tessavane
