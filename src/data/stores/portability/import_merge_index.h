#pragma once

#include "data/database/sqlite_database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// The copies an import commit may merge later rows into, by merge key, in a scratch database of its own: a file of
// many rows of one card keeps none of them in memory and never reads the card's copies twice. The oldest copy under
// a key stays the one rows merge into. Used by one commit at a time.
class ImportMergeIndex {
public:
    struct Entry {
        std::string copyID;
        // Stored, plus what the import added so far.
        std::int64_t quantity = 0;
    };

    ImportMergeIndex();

    // Runs `body` as one write of what it adds.
    template <typename Body> void writing(Body&& body) { m_db.transaction(std::forward<Body>(body)); }
    std::optional<Entry> find(const std::string& key) const;
    // Adds the copy under the key unless one is there already.
    void add(const std::string& key, const std::string& copyID, std::int64_t quantity);
    void setQuantity(const std::string& key, std::int64_t quantity);

private:
    mutable SQLiteDatabase m_db;
};

} // namespace tessavane
