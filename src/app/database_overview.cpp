#include "app/database_overview.h"

#include "data/database/sqlite_database.h"

namespace tessavane {

DatabaseOverview DatabaseOverview::read(SQLiteDatabase& database)
{
    DatabaseOverview overview;
    overview.filePath = database.filePath();
    overview.schemaVersion = database.schemaVersion();
    overview.cardCount = database.scalarInt("SELECT COUNT(*) FROM cards;");
    overview.collectionItemCount = database.scalarInt("SELECT COUNT(*) FROM collection_items;");
    return overview;
}

} // namespace tessavane
