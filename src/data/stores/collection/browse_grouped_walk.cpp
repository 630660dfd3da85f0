#include "data/stores/collection/browse_grouped_walk.h"

#include <algorithm>

namespace tessavane {
namespace {

std::string joinedTerms(const BrowseGroupedWalk& walk)
{
    std::string sql;
    for (const auto& key : walk.keys) {
        sql += (sql.empty() ? "(" : ", (") + key.sql + ")";
    }
    return sql;
}

std::string whereSQL(const std::vector<std::string>& predicates)
{
    std::string sql;
    for (const auto& predicate : predicates) {
        sql += (sql.empty() ? " WHERE " : " AND ") + predicate;
    }
    return sql;
}

// Each run of equal leading terms in the order's sequence, with its values and the number of its copies. Grouped
// by the very terms the order sorts by, so a run is exactly what the order counts as equal.
std::string runsSQL(const BrowseGroupedWalk& walk)
{
    return "SELECT " + joinedTerms(walk) + ", COUNT(*)" + walk.from + whereSQL(walk.predicates) + " GROUP BY " +
           joinedTerms(walk) + " ORDER BY " + collectionOrderTermsSQL(walk.keys, walk.ascending);
}

// The copies of one run, sorted by the tie-break. IS matches a run whose term is NULL as well. The run is sorted
// whole and the rows before the page are stepped over: a sort bounded by LIMIT and OFFSET keeps every row up to the
// page's end in a B-tree, which costs more than sorting them all.
std::string runPageSQL(const BrowseGroupedWalk& walk)
{
    auto predicates = walk.predicates;
    for (const auto& key : walk.keys) {
        predicates.push_back("(" + key.sql + ") IS ?");
    }
    return "SELECT ci.id" + walk.from + whereSQL(predicates) + " ORDER BY " + walk.tieOrder;
}

// Appends the copies of the run on which `run` stands, from `within` on, at most `wanted` of them.
void appendRun(SQLiteDatabase& database, const BrowseGroupedWalk& walk, const std::string& sql,
               const SQLiteStatement& run, std::int64_t within, std::int64_t wanted, std::vector<std::string>& ids)
{
    auto statement = database.prepare(sql);
    walk.bind(statement);
    auto index = walk.nextIndex;
    for (std::size_t key = 0; key < walk.keys.size(); ++key) {
        statement.bindColumn(run, static_cast<int>(key), index++);
    }
    for (std::int64_t skipped = 0; skipped < within; ++skipped) {
        if (!statement.step()) {
            return;
        }
    }
    for (std::int64_t taken = 0; taken < wanted && statement.step(); ++taken) {
        ids.push_back(statement.string(0));
    }
}

} // namespace

std::vector<std::string> browsePageByGroups(SQLiteDatabase& database, const BrowseGroupedWalk& walk,
                                            std::int64_t offset, std::int64_t limit)
{
    offset = std::max<std::int64_t>(offset, 0);
    limit = std::max<std::int64_t>(limit, 1);
    const auto runPage = runPageSQL(walk);
    auto runs = database.prepare(runsSQL(walk));
    walk.bind(runs);
    std::vector<std::string> ids;
    std::int64_t runStart = 0;
    const auto countColumn = static_cast<int>(walk.keys.size());
    while (static_cast<std::int64_t>(ids.size()) < limit && runs.step()) {
        const auto copies = runs.int64(countColumn);
        if (runStart + copies > offset) {
            const auto within = std::max<std::int64_t>(offset - runStart, 0);
            appendRun(database, walk, runPage, runs, within, limit - static_cast<std::int64_t>(ids.size()), ids);
        }
        runStart += copies;
    }
    return ids;
}

} // namespace tessavane
