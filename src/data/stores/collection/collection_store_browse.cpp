#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/browse_grouped_walk.h"
#include "data/stores/collection/collection_browse_clause.h"
#include "data/stores/collection/collection_row_maps.h"
#include "data/stores/collection/collection_store.h"
#include "foundation/text/text_folding.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace tessavane {

namespace {

struct StackProjection {
    CollectionItemID itemID;
    std::int64_t quantity = 0;
    std::int64_t rows = 0;
    std::int64_t tradeRows = 0;
};

void addOrderJoins(CollectionSort sort, BrowseJoins& joins)
{
    switch (sort) {
    case CollectionSort::name:
    case CollectionSort::pokemon:
    case CollectionSort::collectorNumber:
    case CollectionSort::releaseDate:
        joins.cards = true;
        break;
    case CollectionSort::set:
        joins.sets = true;
        break;
    case CollectionSort::series:
        joins.series = true;
        break;
    case CollectionSort::condition:
        joins.conditions = true;
        break;
    case CollectionSort::duplicateValue:
        joins.valuations = true;
        break;
    case CollectionSort::recentlyAdded:
    case CollectionSort::quantity:
    case CollectionSort::purchasePrice:
    case CollectionSort::estimatedValue:
        break;
    }
}

// Whether a page may walk an order's index and still meet every copy, in the order's exact sequence.
struct WalkSafety {
    // Every copy's card row exists.
    bool cards = false;
    // Besides, every card's set row and every set's series row exist.
    bool sets = false;
    // The sets' places of a set or series order hold one set each.
    bool placesHoldOneSet = false;
    // Every copy's condition is absent or a conditions row, and no two conditions share a place in their order.
    bool conditions = false;
    // No copy has a manual value, so every copy's duplicate value is keyed by its own columns.
    bool noManualValues = false;
};

bool walksSets(CollectionSort sort)
{
    return sort == CollectionSort::set || sort == CollectionSort::series;
}

bool walksCards(CollectionSort sort)
{
    return sort == CollectionSort::name || sort == CollectionSort::pokemon || sort == CollectionSort::collectorNumber ||
           sort == CollectionSort::releaseDate || walksSets(sort);
}

// The cards index a walk of the sort's cards meets the order in; none for a sort that no card column leads.
const char* cardsOrderIndex(CollectionSort sort, bool ascending)
{
    switch (sort) {
    case CollectionSort::name:
    case CollectionSort::pokemon:
        return "idx_cards_name_nocase";
    case CollectionSort::collectorNumber:
        return "idx_cards_collector_order";
    case CollectionSort::releaseDate:
        return ascending ? "idx_cards_release_asc" : "idx_cards_release_desc";
    default:
        return nullptr;
    }
}

// How many of the order's leading terms a walk of the cards' index or of the sets' places meets in order; the rest
// are sorted within each run of equal leading terms. None for an order whose own index meets it whole.
std::size_t walkedLeadingTerms(CollectionSort sort, bool ascending)
{
    switch (sort) {
    case CollectionSort::name:
    case CollectionSort::pokemon:
    case CollectionSort::set:
        return 1;
    case CollectionSort::collectorNumber:
        // Descending, the index meets equal numbers' texts backwards, so they are sorted with the copies.
        return ascending ? 2 : 1;
    case CollectionSort::releaseDate:
    case CollectionSort::series:
        return 2;
    default:
        return 0;
    }
}

// The order's terms that a walk of the cards' index or the sets' places meets in order (`leading`), or the rest, by
// which it sorts each run of equal leading terms.
std::vector<CollectionOrderTerm> walkOrderTerms(const CollectionQuery& query, bool leading)
{
    auto terms = collectionOrderTerms(query.sort);
    const auto split = terms.begin() + static_cast<std::ptrdiff_t>(
                                           std::min(walkedLeadingTerms(query.sort, query.ascending), terms.size()));
    if (leading) {
        terms.erase(split, terms.end());
    } else {
        terms.erase(terms.begin(), split);
    }
    return terms;
}

std::string walkOrderSQL(const CollectionQuery& query, bool leading)
{
    return collectionOrderTermsSQL(walkOrderTerms(query, leading), query.ascending);
}

// The cards in an order's index, each card's copies joined to it.
std::string cardsWalkSQL(const char* cardsIndex, const BrowseClause& clause)
{
    return "\nFROM cards c INDEXED BY " + std::string(cardsIndex) +
           "\nCROSS JOIN collection_items ci INDEXED BY idx_collection_items_card_created ON ci.card_id = c.id" +
           clause.joins.sql(true);
}

std::string itemsWalkSQL(const char* index, const std::string& joins)
{
    return "\nFROM collection_items ci INDEXED BY " + std::string(index) + joins;
}

// Without statistics the planner may sort every copy that a broad filter index finds (or, worse, probe such an
// index once per card). Unless a narrow filter gives few copies to start from, a sort that an index serves walks
// that index and stops after the page: the sort key's own index, or a filter's range already in sort order. A walk
// of the cards reaches only copies whose card exists, so it needs `safety.cards`.
std::string pageFromSQL(const CollectionQuery& query, const BrowseClause& clause, WalkSafety safety)
{
    const auto rest = clause.joins.sql();
    if (clause.isNarrow) {
        return "\nFROM collection_items ci" + rest;
    }
    if (const char* index = cardsOrderIndex(query.sort, query.ascending)) {
        return safety.cards ? cardsWalkSQL(index, clause) : "\nFROM collection_items ci" + rest;
    }
    switch (query.sort) {
    case CollectionSort::quantity:
        return itemsWalkSQL(
            query.ascending ? "idx_collection_items_quantity_asc" : "idx_collection_items_quantity_desc", rest);
    case CollectionSort::purchasePrice:
        return itemsWalkSQL(
            query.ascending ? "idx_collection_items_purchase_asc" : "idx_collection_items_purchase_desc", rest);
    case CollectionSort::recentlyAdded: {
        const char* index = query.locationID    ? "idx_collection_items_location_created"
                            : query.conditionID ? "idx_collection_items_condition_created"
                                                : "idx_collection_items_created_desc";
        return "\nFROM collection_items ci INDEXED BY " + std::string(index) + rest;
    }
    case CollectionSort::estimatedValue:
        return itemsWalkSQL(query.ascending ? "idx_collection_items_value_asc" : "idx_collection_items_value_desc",
                            rest);
    default:
        return "\nFROM collection_items ci" + rest;
    }
}

std::string stackProjectionSQL(const BrowseClause& clause)
{
    return "SELECT MIN(ci.id), SUM(ci.quantity), COUNT(*),\n"
           "SUM(CASE WHEN ci.is_for_trade = 1 THEN 1 ELSE 0 END)" +
           clause.fromSQL() + clause.whereSQL() + " GROUP BY ci.card_id, COALESCE(ci.card_variant_id, '')";
}

// LIMIT and OFFSET take the next two parameter numbers.
SQLiteBinder withPaging(const BrowseClause& clause, const CollectionQuery& query)
{
    const int limitIndex = clause.nextIndex;
    const auto limit = std::max<std::int64_t>(query.limit, 1);
    const auto offset = std::max<std::int64_t>(query.offset, 0);
    return [base = clause.binder(), limitIndex, limit, offset](SQLiteStatement& s) {
        base(s);
        StatementBinder(s, limitIndex)(limit, offset);
    };
}

// The identifiers of one page, in the page's order, as a statement that selects only them.
struct PageIdentifiers {
    std::string sql;
    SQLiteBinder bind;
};

// The copies without a condition (first ascending, last descending), merged with each condition's copies taken in
// the conditions' order: both walks read identifier order from an index, so the page is found without a sort. The
// conditions' rowid stands in for their identifier, which the order never reaches (no two share a place).
PageIdentifiers conditionWalkPage(const CollectionQuery& query)
{
    auto unconditioned = collectionBrowseClause(query);
    unconditioned.predicates.emplace_back("ci.condition_id IS NULL");
    const auto conditioned = collectionBrowseClause(query, unconditioned.nextIndex);
    const std::string dir = query.ascending ? " ASC" : " DESC";
    const std::string copies = "collection_items ci INDEXED BY idx_collection_items_condition_id";
    return {"SELECT id FROM (\nSELECT ci.id AS id, ci.condition_id AS place, ci.condition_id AS tie\nFROM " + copies +
                unconditioned.joins.sql() + unconditioned.whereSQL() +
                "\nUNION ALL\nSELECT ci.id, cond.sort_order, cond.rowid\n"
                "FROM conditions cond INDEXED BY idx_conditions_order\nCROSS JOIN " +
                copies + " ON ci.condition_id = cond.id" + conditioned.joins.sql() + conditioned.whereSQL() +
                "\nORDER BY 2" + dir + ", 3" + dir + ", 1 LIMIT ? OFFSET ?\n)",
            [first = unconditioned.binder(), rest = withPaging(conditioned, query)](SQLiteStatement& s) {
                first(s);
                rest(s);
            }};
}

// The places of the sets in a set or series order, in a temporary table (sets whose own and series' names compare
// equal share one): a page walks the places, each place's cards and their copies, and sorts only the copies of one
// place at a time.
// Returns whether every place holds one set.
bool placeSetsInOrder(SQLiteDatabase& database, const CollectionQuery& query)
{
    database.execute("CREATE TEMP TABLE IF NOT EXISTS browse_set_places (\n"
                     "    place INTEGER NOT NULL,\n    set_id TEXT NOT NULL,\n    PRIMARY KEY (place, set_id)\n"
                     ") WITHOUT ROWID;");
    database.execute("DELETE FROM temp.browse_set_places;");
    const bool bySeries = query.sort == CollectionSort::series;
    const auto order = walkOrderSQL(query, true);
    database.execute("INSERT INTO temp.browse_set_places (place, set_id)\nSELECT DENSE_RANK() OVER (ORDER BY " + order +
                     "), st.id FROM sets st" + (bySeries ? " JOIN series s ON s.id = st.series_id" : "") + ";");
    return database.scalarInt("SELECT COUNT(*) = COUNT(DISTINCT place) FROM temp.browse_set_places;") != 0;
}

// The places in order, each place's cards by set and name, and their copies.
std::string setWalkFromSQL(const BrowseClause& clause)
{
    return "\nFROM temp.browse_set_places sp\n"
           "CROSS JOIN cards c INDEXED BY idx_cards_set ON c.set_id = sp.set_id\n"
           "CROSS JOIN collection_items ci INDEXED BY idx_collection_items_card_created ON ci.card_id = c.id" +
           clause.joins.sql(true);
}

// With one set per place the set's cards come by name from their index, and only copies of equal names are sorted.
PageIdentifiers setWalkPage(const CollectionQuery& query, const BrowseClause& clause, bool placesHoldOneSet)
{
    const std::string set = query.sort == CollectionSort::set && placesHoldOneSet ? "sp.set_id, " : "";
    return {"SELECT ci.id" + setWalkFromSQL(clause) + clause.whereSQL() + "\nORDER BY sp.place, " + set +
                walkOrderSQL(query, false) + " LIMIT ? OFFSET ?",
            withPaging(clause, query)};
}

// The copies without a manual value in the order's index, merged with the copies that have one, found through their
// valuation rows: the order reads an item's own columns unless a manual value stands in for its estimate.
PageIdentifiers duplicateValueWalkPage(const CollectionQuery& query)
{
    auto plain = collectionBrowseClause(query);
    plain.predicates.emplace_back(
        "NOT EXISTS (SELECT 1 FROM collection_item_valuations manual\n"
        "    WHERE manual.collection_item_id = ci.id AND manual.manual_estimated_value IS NOT "
        "NULL)");
    auto valued = collectionBrowseClause(query, plain.nextIndex);
    valued.predicates.insert(valued.predicates.begin(), "manual.manual_estimated_value IS NOT NULL");
    const std::string dir = query.ascending ? " ASC" : " DESC";
    const char* index =
        query.ascending ? "idx_collection_items_duplicate_value_asc" : "idx_collection_items_duplicate_value_desc";
    return {
        "SELECT id FROM (\nSELECT ci.id AS id, ci.estimated_value IS NULL AS unvalued,\n"
        "    MAX(ci.quantity - 1, 0) * CAST(ci.estimated_value AS REAL) AS spare\n"
        "FROM collection_items ci INDEXED BY " +
            std::string(index) + plain.joins.sql() + plain.whereSQL() +
            "\nUNION ALL\n"
            "SELECT ci.id, COALESCE(manual.manual_estimated_value, ci.estimated_value) IS NULL,\n"
            "    MAX(ci.quantity - 1, 0) * CAST(COALESCE(manual.manual_estimated_value, ci.estimated_value) AS REAL)\n"
            "FROM collection_item_valuations manual INDEXED BY idx_collection_item_valuations_manual\n"
            "CROSS JOIN collection_items ci ON ci.id = manual.collection_item_id" +
            valued.joins.sql() + valued.whereSQL() + "\nORDER BY 2, 3" + dir + ", 1 LIMIT ? OFFSET ?\n)",
        [first = plain.binder(), rest = withPaging(valued, query)](SQLiteStatement& s) {
            first(s);
            rest(s);
        }};
}

// Every copy in the order's index alone, when no manual value stands in for an estimate.
PageIdentifiers duplicateValueIndexPage(const CollectionQuery& query, const BrowseClause& clause)
{
    const std::string dir = query.ascending ? " ASC" : " DESC";
    const char* index =
        query.ascending ? "idx_collection_items_duplicate_value_asc" : "idx_collection_items_duplicate_value_desc";
    return {"SELECT ci.id" + itemsWalkSQL(index, clause.joins.sql()) + clause.whereSQL() +
                "\nORDER BY ci.estimated_value IS NULL, MAX(ci.quantity - 1, 0) * CAST(ci.estimated_value AS REAL)" +
                dir + ", ci.id LIMIT ? OFFSET ?",
            withPaging(clause, query)};
}

bool anyManualValue(SQLiteDatabase& database)
{
    return database.scalarInt("SELECT EXISTS (SELECT 1 FROM collection_item_valuations INDEXED BY "
                              "idx_collection_item_valuations_manual WHERE manual_estimated_value IS NOT NULL);") != 0;
}

PageIdentifiers pageIdentifiers(const CollectionQuery& query, const BrowseClause& clause, WalkSafety safety)
{
    if (!clause.isNarrow) {
        if (query.sort == CollectionSort::condition && safety.conditions) {
            return conditionWalkPage(query);
        }
        if (walksSets(query.sort) && safety.sets) {
            return setWalkPage(query, clause, safety.placesHoldOneSet);
        }
        if (query.sort == CollectionSort::duplicateValue) {
            return safety.noManualValues ? duplicateValueIndexPage(query, clause) : duplicateValueWalkPage(query);
        }
    }
    auto pageClause = clause;
    addOrderJoins(query.sort, pageClause.joins);
    return {"SELECT ci.id" + pageFromSQL(query, pageClause, safety) + clause.whereSQL() + "\nORDER BY " +
                collectionOrderSQL(query.sort, query.ascending) + " LIMIT ? OFFSET ?",
            withPaging(clause, query)};
}

// The walks whose leading order terms many copies share (the copies of cards with equal names, numbers or dates, or
// of the sets in one place): a deep page counts the runs of equal terms before it instead of sorting them. The other
// walks meet their whole order in an index.
std::optional<BrowseGroupedWalk> groupedWalk(const CollectionQuery& query, const BrowseClause& clause,
                                             WalkSafety safety)
{
    if (clause.isNarrow || walkedLeadingTerms(query.sort, query.ascending) == 0) {
        return std::nullopt;
    }
    BrowseGroupedWalk walk{.predicates = clause.predicates,
                           .bind = clause.binder(),
                           .nextIndex = clause.nextIndex,
                           .ascending = query.ascending,
                           .tieOrder = walkOrderSQL(query, false)};
    if (walksSets(query.sort)) {
        if (!safety.sets) {
            return std::nullopt;
        }
        // The sets' places stand in for the leading terms they were ranked by.
        walk.from = setWalkFromSQL(clause);
        walk.keys.push_back({"sp.place"});
        return walk;
    }
    if (!safety.cards) {
        return std::nullopt;
    }
    auto pageClause = clause;
    addOrderJoins(query.sort, pageClause.joins);
    walk.from = cardsWalkSQL(cardsOrderIndex(query.sort, query.ascending), pageClause);
    walk.keys = walkOrderTerms(query, true);
    return walk;
}

// Each distinct condition of the copies (found by seeking past the previous one) is a conditions row, and the
// conditions' places in their order are distinct.
bool conditionWalkIsExact(SQLiteDatabase& database)
{
    return database.scalarInt(
               "WITH RECURSIVE used(id) AS (\n"
               "    SELECT MIN(condition_id) FROM collection_items\n"
               "    UNION ALL\n"
               "    SELECT (SELECT MIN(condition_id) FROM collection_items WHERE condition_id > used.id) FROM used\n"
               "    WHERE used.id IS NOT NULL\n"
               ")\n"
               "SELECT NOT EXISTS (SELECT 1 FROM used WHERE used.id IS NOT NULL\n"
               "    AND NOT EXISTS (SELECT 1 FROM conditions cond WHERE cond.id = used.id))\n"
               "AND NOT EXISTS (SELECT 1 FROM conditions GROUP BY sort_order HAVING COUNT(*) > 1);") != 0;
}

// Every card's set row and every set's series row exist: each distinct set of the cards (found by seeking past the
// previous one) is a sets row, and no set names a missing series.
bool everySetAndSeriesExists(SQLiteDatabase& database)
{
    return database.scalarInt(
               "WITH RECURSIVE used(id) AS (\n"
               "    SELECT MIN(set_id) FROM cards\n"
               "    UNION ALL\n"
               "    SELECT (SELECT MIN(set_id) FROM cards WHERE set_id > used.id) FROM used\n"
               "    WHERE used.id IS NOT NULL\n"
               ")\n"
               "SELECT NOT EXISTS (SELECT 1 FROM used WHERE used.id IS NOT NULL\n"
               "    AND NOT EXISTS (SELECT 1 FROM sets st WHERE st.id = used.id))\n"
               "AND NOT EXISTS (SELECT 1 FROM sets st WHERE NOT EXISTS (SELECT 1 FROM series s WHERE s.id = "
               "st.series_id));") != 0;
}

// Newest oldest copy first. Without a filter the stacks table holds the page in its order (when it accounts for
// every copy); a filter groups the copies it keeps.
std::vector<StackProjection> stackPage(SQLiteDatabase& database, const CollectionQuery& query,
                                       const BrowseClause& clause, bool fromStacksTable)
{
    const auto read = [](SQLiteStatement& row) {
        return StackProjection{
            .itemID = CollectionItemID(row.text(0).value_or("")),
            .quantity = row.optionalInt64(1).value_or(0),
            .rows = row.optionalInt64(2).value_or(0),
            .tradeRows = row.optionalInt64(3).value_or(0),
        };
    };
    if (fromStacksTable) {
        return database.query("SELECT item_id, quantity, row_count, trade_row_count\n"
                              "FROM collection_stacks INDEXED BY idx_collection_stacks_newest\n"
                              "ORDER BY first_created_at DESC, item_id LIMIT ? OFFSET ?;",
                              withPaging(clause, query), read);
    }
    return database.query(stackProjectionSQL(clause) +
                              " ORDER BY MIN(ci.created_at) DESC, MIN(ci.id) LIMIT ? OFFSET ?;",
                          withPaging(clause, query), read);
}

CollectionStackTradeState stackTradeState(const StackProjection& stack)
{
    if (stack.tradeRows < 1) {
        return CollectionStackTradeState::notMarked;
    }
    if (stack.rows < 1 || stack.tradeRows < stack.rows) {
        return CollectionStackTradeState::partial;
    }
    return CollectionStackTradeState::marked;
}

// A record is over a kilobyte: growing the vector row by row moved every record up to seven times and touched
// fresh heap pages on every call, which cost more than the page's SQL.
static_assert(std::is_nothrow_move_constructible_v<CollectionItemRecord>);

std::vector<CollectionItemRecord> pageRecords(SQLiteDatabase& database, const std::string& sql,
                                              const SQLiteBinder& bind, std::int64_t limit)
{
    constexpr std::int64_t largestReservation = 500;
    auto statement = database.prepare(sql);
    bind(statement);
    std::vector<CollectionItemRecord> records;
    records.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 1, largestReservation)));
    const SQLiteRowReader row(statement);
    while (statement.step()) {
        records.push_back(mapCollectionRecord(row));
    }
    return records;
}

// The display rows of a page whose identifiers are known, in the page's order.
std::vector<CollectionItemRecord> recordsOfPage(SQLiteDatabase& database, const CollectionQuery& query,
                                                const std::vector<std::string>& itemIDs)
{
    if (itemIDs.empty()) {
        return {};
    }
    const auto sql = SQL::collectionBrowseRecordSelect() + "\nWHERE ci.id IN " + std::string(SQLiteInList::sql) +
                     "\nORDER BY " + collectionOrderSQL(query.sort, query.ascending) + ";";
    return pageRecords(
        database, sql, [list = SQLiteInList(itemIDs).json()](SQLiteStatement& s) { s.bind(list, 1); },
        static_cast<std::int64_t>(itemIDs.size()));
}

// The display rows of a page of stacks' representative copies in one statement, by item identifier.
std::unordered_map<std::string, CollectionItemRecord> stackRecords(SQLiteDatabase& database,
                                                                   const std::vector<StackProjection>& stacks)
{
    std::unordered_map<std::string, CollectionItemRecord> records;
    if (stacks.empty()) {
        return records;
    }
    SQLiteInList itemIDs;
    for (const auto& stack : stacks) {
        itemIDs.add(stack.itemID);
    }
    auto statement = database.prepare(SQL::collectionBrowseRecordSelect() + "\nWHERE ci.id IN " +
                                      std::string(SQLiteInList::sql) + ";");
    bindAll(statement, itemIDs.json());
    const SQLiteRowReader row(statement);
    while (statement.step()) {
        auto record = mapCollectionRecord(row);
        auto id = record.item.id.rawValue();
        records.emplace(std::move(id), std::move(record));
    }
    return records;
}

// A price filter whose copies the query does not list yet.
bool needsPriceResolution(const CollectionQuery& query)
{
    return query.hasPriceFilter() && !query.usablePriceItemIDs;
}

} // namespace

CollectionQuery CollectionStore::resolvingUsablePrices(const CollectionQuery& query, const UsablePriceSource& prices)
{
    if (!needsPriceResolution(query)) {
        return query;
    }
    auto candidatesQuery = query;
    candidatesQuery.pricedOnly = false;
    candidatesQuery.unpricedOnly = false;
    candidatesQuery.stalePriceOnly = false;
    candidatesQuery.representativeStackOnly = false;
    candidatesQuery.aggregateStacks = false;
    candidatesQuery.valueBand = std::nullopt;
    const auto clause = collectionBrowseClause(candidatesQuery);
    const auto priceMap = prices ? prices() : nullptr;
    const auto passes = [&](const UsableCurrentPrice& price) {
        return !(query.pricedOnly && !price.amount) && !(query.unpricedOnly && price.amount) &&
               !(query.stalePriceOnly && !(price.amount && price.freshness == PricingFreshness::stale)) &&
               !(query.valueBand && !(price.amount && contains(*query.valueBand, *price.amount)));
    };
    std::vector<CollectionItemID> kept;
    if (!priceMap) {
        // No price map: an item the map does not know passes no price filter.
    } else if (clause.predicates.empty()) {
        // Nothing else narrows the copies: the price map, made for the content being browsed, holds every one of
        // them, so only the rows of the kept prices are read afterwards.
        for (const auto& [id, price] : *priceMap) {
            if (passes(price)) {
                kept.push_back(id);
            }
        }
    } else {
        for (const auto& id :
             m_db.query("SELECT ci.id" + clause.fromSQL() + clause.whereSQL(), clause.binder(),
                        [](SQLiteStatement& row) { return CollectionItemID(row.text(0).value_or("")); })) {
            if (const auto found = priceMap->find(id); found != priceMap->end() && passes(found->second)) {
                kept.push_back(id);
            }
        }
    }
    auto resolved = query;
    resolved.usablePriceItemIDs = std::move(kept);
    return resolved;
}

std::vector<CollectionItemRecord> CollectionStore::browseCollection(const CollectionQuery& query,
                                                                    const UsablePriceSource& prices)
{
    const auto lock = m_db.exclusiveAccess();
    const auto resolving =
        needsPriceResolution(query) ? std::optional(resolvingUsablePrices(query, prices)) : std::nullopt;
    const auto& resolved = resolving ? *resolving : query;
    const auto clause = collectionBrowseClause(resolved);
    if (!resolved.aggregateStacks) {
        // The page's identifiers first, with only the joins its filters and sort read; then the display columns
        // of those rows alone, in the same order.
        WalkSafety safety;
        if (!clause.isNarrow) {
            safety.cards = walksCards(resolved.sort) && everyCopyReachableFromItsCard();
            safety.sets = safety.cards && walksSets(resolved.sort) && everySetAndSeriesExists(m_db);
            safety.conditions = resolved.sort == CollectionSort::condition && conditionWalkIsExact(m_db);
            safety.noManualValues = resolved.sort == CollectionSort::duplicateValue && !anyManualValue(m_db);
        }
        if (safety.sets) {
            safety.placesHoldOneSet = placeSetsInOrder(m_db, resolved);
        }
        if (const auto walk = groupedWalk(resolved, clause, safety); walk && resolved.offset > 0) {
            return recordsOfPage(m_db, resolved, browsePageByGroups(m_db, *walk, resolved.offset, resolved.limit));
        }
        const auto page = pageIdentifiers(resolved, clause, safety);
        const auto sql = SQL::collectionBrowseRecordSelect() + "\nWHERE ci.id IN (\n" + page.sql + "\n)\nORDER BY " +
                         collectionOrderSQL(resolved.sort, resolved.ascending) + ";";
        return pageRecords(m_db, sql, page.bind, resolved.limit);
    }
    const auto stacks = stackPage(m_db, resolved, clause, clause.predicates.empty() && stacksAccountForEveryCopy());
    std::vector<CollectionItemRecord> records;
    records.reserve(stacks.size());
    auto shown = stackRecords(m_db, stacks);
    for (const auto& stack : stacks) {
        const auto found = shown.find(stack.itemID.rawValue());
        if (found == shown.end()) {
            continue;
        }
        auto* record = &found->second;
        record->item.quantity = stack.quantity;
        record->item.isForTrade = stack.rows > 0 && stack.tradeRows >= stack.rows;
        record->stackQuantity = stack.quantity;
        record->ownershipRowCount = stack.rows;
        record->stackTrade = stackTradeState(stack);
        records.push_back(std::move(*record));
    }
    return records;
}

std::int64_t CollectionStore::browseCollectionCount(const CollectionQuery& query, const UsablePriceSource& prices)
{
    const auto lock = m_db.exclusiveAccess();
    const auto resolving =
        needsPriceResolution(query) ? std::optional(resolvingUsablePrices(query, prices)) : std::nullopt;
    const auto& resolved = resolving ? *resolving : query;
    const auto clause = collectionBrowseClause(resolved);
    if (resolved.aggregateStacks) {
        if (clause.predicates.empty() && stacksAccountForEveryCopy()) {
            return m_db.scalarInt("SELECT COUNT(*) FROM collection_stacks;");
        }
        return m_db.scalarInt("SELECT COUNT(*) FROM (" + stackProjectionSQL(clause) + ");", clause.binder());
    }
    if (!query.usablePriceItemIDs && resolved.usablePriceItemIDs && clause.predicates.size() == 1) {
        // The list made here alone narrows the copies, and it names each copy of the content once.
        return static_cast<std::int64_t>(resolved.usablePriceItemIDs->size());
    }
    return m_db.scalarInt("SELECT COUNT(*)" + clause.fromSQL() + clause.whereSQL() + ";", clause.binder());
}

} // namespace tessavane
