#pragma once

#include "models/collection/collection_sort.h"

#include <span>
#include <string>
#include <vector>

namespace tessavane {

// One term of a browse order over the tables of SQL::collectionBrowseRecordSelect(), spelled with its collation as an
// ORDER BY writes it ("c.name COLLATE NOCASE").
struct CollectionOrderTerm {
    std::string sql;
    // Takes the sort's direction; the other terms always ascend.
    bool followsDirection = false;
};

// The sort's order, leading term first, ending with the copy's id that breaks every tie. The first page's ORDER BY
// and the deep walk's keys are both made from it.
std::vector<CollectionOrderTerm> collectionOrderTerms(CollectionSort sort);

// The terms as an ORDER BY lists them, comma-separated, each that follows the direction with " ASC" or " DESC".
std::string collectionOrderTermsSQL(std::span<const CollectionOrderTerm> terms, bool ascending);

// The browse's ORDER BY terms for the sort.
std::string collectionOrderSQL(CollectionSort sort, bool ascending);

} // namespace tessavane
