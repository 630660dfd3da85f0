#pragma once

#include "data/database/sqlite_database.h"

#include <cstdint>

namespace tessavane {

// Bounds the connection's page cache until it goes, then gives the connection its own size back: for one large
// write, whose pages past the bound go to the write-ahead log early, which the commit writes them to anyway.
class BoundedPageCache {
public:
    BoundedPageCache(SQLiteDatabase& database, std::int64_t kibibytes);
    ~BoundedPageCache();
    BoundedPageCache(const BoundedPageCache&) = delete;
    BoundedPageCache& operator=(const BoundedPageCache&) = delete;

private:
    SQLiteDatabase& m_db;
    std::int64_t m_previous;
};

} // namespace tessavane
