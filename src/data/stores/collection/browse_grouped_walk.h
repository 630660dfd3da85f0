#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_order_terms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

// A page statement in parts, for an order whose leading terms an index walk meets in order while the rest of the
// order (the tie-break) must be sorted within each run of rows with equal leading terms.
struct BrowseGroupedWalk {
    // "\nFROM ..." with every join the filters and the order read.
    std::string from;
    std::vector<std::string> predicates;
    // Binds the predicates' parameters, numbered up to `nextIndex`.
    SQLiteBinder bind;
    int nextIndex = 1;
    // The leading terms the walk meets in order, and the order's direction they take.
    std::vector<CollectionOrderTerm> keys;
    bool ascending = true;
    // The order within one run of equal leading terms ("ci.id").
    std::string tieOrder;
};

// The identifiers of the walk's copies from `offset` on, at most `limit` of them, in the order's sequence. The runs of
// equal leading terms before the page are counted, not sorted; only the runs holding the page are sorted.
std::vector<std::string> browsePageByGroups(SQLiteDatabase& database, const BrowseGroupedWalk& walk,
                                            std::int64_t offset, std::int64_t limit);

} // namespace tessavane
