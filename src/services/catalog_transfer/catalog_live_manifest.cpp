#include "services/catalog_transfer/catalog_live_manifest.h"

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"

namespace tessavane {

CatalogManifest CatalogLiveManifest::read(SQLiteDatabase& database, const std::string& source)
{
    // The mark reads the file's data version first, so another connection's commit moves the stamp too.
    const auto mark = database.changeMark();
    const auto stamp = mark ? std::optional(mark->stamp) : std::nullopt;
    return *m_kept.value(stamp, source, [&database, &source] {
        return CatalogStore(database).currentCatalogManifest(source, CatalogStore::ManifestChecksum::omitted);
    });
}

} // namespace tessavane
