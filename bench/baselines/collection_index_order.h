#pragma once

#include "models/collection/collection_sort.h"

#include <string>

namespace tessavane::bench {

// The terms of each collection sort in the order the indexes the browse benchmark walks keep them, over the tables
// of the store's page records (ci, c, st, s, cond, civ); the copy's id breaks ties. Spelled out here, apart from the
// store, so a store whose ORDER BY stops matching those indexes is slower than this baseline instead of slowing it
// too; the collection store's tests hold the store's order to these terms.
inline std::string collectionRecordOrderSQL(CollectionSort sort, bool ascending)
{
    const std::string dir = ascending ? "ASC" : "DESC";
    switch (sort) {
    case CollectionSort::recentlyAdded:
        break;
    case CollectionSort::name:
    case CollectionSort::pokemon:
        return "c.name COLLATE NOCASE " + dir + ", ci.id";
    case CollectionSort::set:
        return "st.name COLLATE NOCASE " + dir + ", c.name COLLATE NOCASE, ci.id";
    case CollectionSort::series:
        return "s.name COLLATE NOCASE " + dir + ", st.name COLLATE NOCASE, ci.id";
    case CollectionSort::collectorNumber:
        return "CAST(c.collector_number AS INTEGER) " + dir + ", c.collector_number, ci.id";
    case CollectionSort::releaseDate:
        return "c.release_date IS NULL, c.release_date " + dir + ", ci.id";
    case CollectionSort::quantity:
        return "ci.quantity " + dir + ", ci.id";
    case CollectionSort::condition:
        return "cond.sort_order " + dir + ", ci.id";
    case CollectionSort::purchasePrice:
        return "ci.purchase_price IS NULL, ci.purchase_price " + dir + ", ci.id";
    case CollectionSort::estimatedValue:
        return "ci.estimated_value IS NULL, ci.estimated_value " + dir + ", ci.id";
    case CollectionSort::duplicateValue:
        return "COALESCE(civ.manual_estimated_value, ci.estimated_value) IS NULL, (MAX(ci.quantity - 1, 0) * "
               "CAST(COALESCE(civ.manual_estimated_value, ci.estimated_value) AS REAL)) " +
               dir + ", ci.id";
    }
    return "ci.created_at " + dir + ", ci.id";
}

// The same terms over the tables of an index walk, where the duplicate value reads a copy's own columns as its index
// keys them (no copy of the benchmark's collection has a manual value).
inline std::string collectionIndexWalkOrderSQL(CollectionSort sort, bool ascending)
{
    if (sort != CollectionSort::duplicateValue) {
        return collectionRecordOrderSQL(sort, ascending);
    }
    return "ci.estimated_value IS NULL, MAX(ci.quantity - 1, 0) * CAST(ci.estimated_value AS REAL) " +
           std::string(ascending ? "ASC" : "DESC") + ", ci.id";
}

} // namespace tessavane::bench
