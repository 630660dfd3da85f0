#pragma once

#include "data/database/sqlite_database.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The copies an import commit may merge later rows into, by merge key, in a scratch database of its own: a file of
// many rows of one card keeps none of them in memory and never reads the card's copies twice. The oldest copy under
// a key stays the one rows merge into. A key is a card's identifier, a unit separator and a SHA-256 digest in
// hexadecimal; the digest is held as its 32 bytes, and a bit filter over the digests answers most keys the index
// does not hold without reading it. Used by one commit at a time.
class ImportMergeIndex {
public:
    struct Entry {
        std::string copyID;
        // Stored, plus what the import added so far.
        std::int64_t quantity = 0;
    };

    // `expectedKeys` sizes the filter; more keys only make it answer "maybe" more often.
    explicit ImportMergeIndex(std::size_t expectedKeys = 0);

    // Runs `body` as one write of what it adds.
    template <typename Body> void writing(Body&& body) { m_db.transaction(std::forward<Body>(body)); }
    std::optional<Entry> find(const std::string& key) const;
    // Adds the copy under the key unless one is there already. Keys added in their order cost the least.
    void add(const std::string& key, const std::string& copyID, std::int64_t quantity);
    void setQuantity(const std::string& key, std::int64_t quantity);

private:
    bool mayHold(const std::string& key) const;

    mutable SQLiteDatabase m_db;
    std::vector<std::uint64_t> m_filter;
};

} // namespace tessavane
