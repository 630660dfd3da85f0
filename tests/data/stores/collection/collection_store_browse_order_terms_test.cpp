#include "baselines/collection_index_order.h"
#include "data/database/collection_test_support.h"
#include "data/database/statements_run_by.h"
#include "data/stores/collection/collection_store.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The browse benchmark's baseline walks each sort's index with the order terms spelled out apart from the store: the
// store's page must be ordered by exactly those terms, or an order that no longer matches its index would slow the
// store while the baseline stays fast, and this test says which sort drifted.
class CollectionBrowseOrderTermsTest : public testing::EmptyCollectionFixture {};

TEST_F(CollectionBrowseOrderTermsTest, EveryPageIsOrderedByTheTermsItsIndexKeeps)
{
    for (const auto sort : allCollectionSorts) {
        for (const bool ascending : {true, false}) {
            CollectionQuery query;
            query.sort = sort;
            query.ascending = ascending;
            query.limit = 50;
            const auto statements = testing::statementsRunBy(
                db(), [&] { static_cast<void>(CollectionStore(db()).browseCollection(query, {})); });
            const auto expected = "\nORDER BY " + bench::collectionRecordOrderSQL(sort, ascending) + ";";
            EXPECT_TRUE(
                std::ranges::any_of(statements, [&](const std::string& sql) { return sql.ends_with(expected); }))
                << toString(sort) << (ascending ? " ascending" : " descending") << ": no statement ends with"
                << expected;
        }
    }
}

} // namespace
} // namespace tessavane
