#pragma once

#include "data/database/sqlite_database.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tessavane {

// The secondary indexes of the copies' table set aside while a batch that is large against the table is written,
// and created again, identical, before the batch's transaction commits: an index built from the finished table costs
// a fraction of keeping two dozen of them in step row by row. Unique indexes stay, so every constraint holds for
// each row; so do those led by the card, which the batch's own lookups and stack totals read, and partial ones, and
// any index that is not of our own schema: the set-aside ones are made again from our own statements. Drops
// and creations belong to the caller's transaction: a failure rolls back both.
class CollectionIndexRebuild {
public:
    // Sets nothing aside when `incomingCopies` is fewer than the copies stored. Throws std::logic_error outside a
    // transaction.
    CollectionIndexRebuild(SQLiteDatabase& database, std::size_t incomingCopies);
    CollectionIndexRebuild(const CollectionIndexRebuild&) = delete;
    CollectionIndexRebuild& operator=(const CollectionIndexRebuild&) = delete;

    // Whether indexes are set aside until restore().
    bool isSuspended() const { return !m_definitions.empty(); }
    // Creates the indexes set aside again, in their original order; nothing to do afterwards.
    void restore();

    // A batch below this many copies, or below the copies stored, keeps the indexes: building an index again costs
    // about 40 % of what keeping it in step costs per copy, paid for every copy of the table.
    static constexpr std::size_t minimumBatch = 1'000;

private:
    SQLiteDatabase& m_db;
    std::vector<std::string> m_definitions;
};

} // namespace tessavane
