/*
 * Describes each browse sort as a list of SQL terms and renders that list as ORDER BY text. The
 * terms use the table aliases of the browse select (ci, civ, c, st, s, cond), so an alias renamed
 * there has to be renamed here too.
 */
#include "data/stores/collection/collection_order_terms.h"

namespace tessavane {

std::vector<CollectionOrderTerm> collectionOrderTerms(CollectionSort sort)
{
    const CollectionOrderTerm id{"ci.id"};
    switch (sort) {
    case CollectionSort::recentlyAdded:
        // Leaves the switch for the creation-time order at the end, which also serves a value that
        // matches no case.
        break;
    case CollectionSort::name:
    case CollectionSort::pokemon:
        return {{"c.name COLLATE NOCASE", true}, id};
    case CollectionSort::set:
        return {{"st.name COLLATE NOCASE", true}, {"c.name COLLATE NOCASE"}, id};
    case CollectionSort::series:
        return {{"s.name COLLATE NOCASE", true}, {"st.name COLLATE NOCASE"}, id};
    case CollectionSort::collectorNumber:
        // The cast sorts by number, so "9" comes before "10" when ascending; "12a" and "12" both
        // cast to 12 and are then told apart by their text.
        return {{"CAST(c.collector_number AS INTEGER)", true}, {"c.collector_number"}, id};
    case CollectionSort::releaseDate:
        // The IS NULL term is 0 or 1 and does not follow the direction, so cards without a date
        // come last whether the sort ascends or descends. The price and value sorts below do the
        // same.
        return {{"c.release_date IS NULL"}, {"c.release_date", true}, id};
    case CollectionSort::quantity:
        return {{"ci.quantity", true}, id};
    case CollectionSort::condition:
        return {{"cond.sort_order", true}, id};
    case CollectionSort::purchasePrice:
        return {{"ci.purchase_price IS NULL"}, {"ci.purchase_price", true}, id};
    case CollectionSort::estimatedValue:
        return {{"ci.estimated_value IS NULL"}, {"ci.estimated_value", true}, id};
    case CollectionSort::duplicateValue:
        // Values only the copies beyond the first: 4 copies at 2.50 give 3 * 2.50 = 7.50, and a
        // single copy gives 0.
        return {{"COALESCE(civ.manual_estimated_value, ci.estimated_value) IS NULL"},
                {"(MAX(ci.quantity - 1, 0) * CAST(COALESCE(civ.manual_estimated_value, ci.estimated_value) AS REAL))",
                 true},
                id};
    }
    return {{"ci.created_at", true}, id};
}

std::string collectionOrderTermsSQL(std::span<const CollectionOrderTerm> terms, bool ascending)
{
    std::string sql;
    for (const auto& term : terms) {
        // A comma goes before every term but the first. The collector number sort, descending,
        // gives "CAST(c.collector_number AS INTEGER) DESC, c.collector_number, ci.id".
        sql += (sql.empty() ? "" : ", ") + term.sql;
        if (term.followsDirection) {
            sql += ascending ? " ASC" : " DESC";
        }
    }
    return sql;
}

std::string collectionOrderSQL(CollectionSort sort, bool ascending)
{
    return collectionOrderTermsSQL(collectionOrderTerms(sort), ascending);
}

} // namespace tessavane
