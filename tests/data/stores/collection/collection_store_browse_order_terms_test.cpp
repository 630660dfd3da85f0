#include "baselines/collection_index_order.h"
#include "data/database/collection_test_support.h"
#include "data/database/statements_run_by.h"
#include "data/stores/collection/collection_store.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// The browse benchmark's baseline walks each sort's index with the order terms spelled out apart from the store: the
// store's pages must be ordered by exactly those terms, first and deep alike, or an order that no longer matches its
// index would slow the store while the baseline stays fast, and this test says which sort drifted.
class CollectionBrowseOrderTermsTest : public testing::EmptyCollectionFixture {
protected:
    // Two copies of one card, so a page one copy deep starts inside a run of equal leading terms.
    CollectionBrowseOrderTermsTest()
    {
        insert(makeItem("copy-a", Keys::charizard, 2));
        insert(makeItem("copy-b", Keys::charizard, 1));
    }

    std::vector<std::string> statementsOfPage(CollectionSort sort, bool ascending, std::int64_t offset)
    {
        CollectionQuery query;
        query.sort = sort;
        query.ascending = ascending;
        query.limit = 50;
        query.offset = offset;
        return testing::statementsRunBy(db(),
                                        [&] { static_cast<void>(CollectionStore(db()).browseCollection(query, {})); });
    }
};

// Every ORDER BY of the statements, in the order they ran, each up to its LIMIT, its window's closing parenthesis or
// the statement's end.
std::vector<std::string> orderClauses(const std::vector<std::string>& statements)
{
    static constexpr std::string_view keyword = "ORDER BY ";
    std::vector<std::string> clauses;
    for (const auto& sql : statements) {
        for (auto start = sql.find(keyword); start != std::string::npos; start = sql.find(keyword, start)) {
            start += keyword.size();
            auto end = start;
            for (int depth = 0; end < sql.size(); ++end) {
                const char c = sql[end];
                if ((c == ')' && depth == 0) || c == ';' || c == '\n' ||
                    (depth == 0 && sql.compare(end, 6, " LIMIT") == 0)) {
                    break;
                }
                depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            }
            clauses.push_back(sql.substr(start, end - start));
        }
    }
    return clauses;
}

// Whether the leading terms ordered by one statement (the runs of a deep walk, or the ranking of the sets' places)
// and the tie order of a later one (the copies of a run) make the terms.
bool walkOrdersBy(const std::vector<std::string>& clauses, const std::string& terms)
{
    for (std::size_t leading = 0; leading < clauses.size(); ++leading) {
        for (auto tie = leading + 1; tie < clauses.size(); ++tie) {
            if (clauses[leading] + ", " + clauses[tie] == terms) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(CollectionBrowseOrderTermsTest, EveryPageIsOrderedByTheTermsItsIndexKeeps)
{
    // The sorts whose deep pages count runs of equal leading terms, as the cards' index or the sets' places meet them.
    const std::vector<CollectionSort> runWalks{
        CollectionSort::name,   CollectionSort::pokemon,         CollectionSort::set,
        CollectionSort::series, CollectionSort::collectorNumber, CollectionSort::releaseDate};
    for (const auto sort : allCollectionSorts) {
        for (const bool ascending : {true, false}) {
            for (const std::int64_t offset : {0, 1}) {
                const auto statements = statementsOfPage(sort, ascending, offset);
                const auto page = std::string(toString(sort)) + (ascending ? " ascending" : " descending") +
                                  (offset == 0 ? ", first page" : ", deep page");
                const auto expected = "\nORDER BY " + bench::collectionRecordOrderSQL(sort, ascending) + ";";
                EXPECT_TRUE(
                    std::ranges::any_of(statements, [&](const std::string& sql) { return sql.ends_with(expected); }))
                    << page << ": no statement ends with" << expected;
                if (offset > 0 && std::ranges::find(runWalks, sort) != runWalks.end()) {
                    const auto walked = bench::collectionIndexWalkOrderSQL(sort, ascending);
                    EXPECT_TRUE(walkOrdersBy(orderClauses(statements), walked))
                        << page << ": the walk's runs and their copies are not ordered by " << walked;
                }
            }
        }
    }
}

} // namespace
} // namespace tessavane
