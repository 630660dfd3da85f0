#include "data/database/bounded_page_cache.h"

#include <string>

namespace tessavane {

BoundedPageCache::BoundedPageCache(SQLiteDatabase& database, std::int64_t kibibytes)
    : m_db(database)
    , m_previous(database.scalarInt("PRAGMA cache_size;"))
{
    m_db.execute("PRAGMA cache_size = -" + std::to_string(kibibytes) + ";");
}

BoundedPageCache::~BoundedPageCache()
{
    try {
        m_db.execute("PRAGMA cache_size = " + std::to_string(m_previous) + ";");
    } catch (const std::exception&) {
        // A connection that cannot take the pragma keeps the bounded cache: slower, never wrong.
    }
}

} // namespace tessavane
