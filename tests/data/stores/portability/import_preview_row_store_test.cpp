/*
 * Writes import preview rows of mixed match kinds into a store and checks that they come back
 * unchanged, both as pages by position and as the list left for review. The row builder makes each
 * row from its position, and rowsWritten returns the appended rows so that the tests can compare
 * them with what the store reads back. The last test holds two stores open at once and checks that
 * rows of one do not show in the other.
 */
#include "data/stores/portability/import_preview_row_store.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

ImportPreviewRow row(std::size_t position, ImportMatchKind kind)
{
    ImportPreviewRow made;
    made.id = "row-" + std::to_string(position);
    made.matchKind = kind;
    if (kind == ImportMatchKind::ambiguous) {
        made.candidateIDs = {CardID("card-a"), CardID("card-\"b\"")};
        made.reason = "ambiguous";
    } else if (kind == ImportMatchKind::exactInternal) {
        made.cardID = CardID("card-" + std::to_string(position));
        made.candidateIDs = {*made.cardID};
    } else if (kind == ImportMatchKind::invalid) {
        made.reason = "invalid-quantity";
    }
    // The comma, quotes, line break and Japanese text would show any loss in escaping or encoding.
    // The position goes into name and quantity, so rows of the same kind still differ.
    CollectionExportItem item;
    item.cardName = "Pikachu \u30D4\u30AB\u30C1\u30E5\u30A6 " + std::to_string(position);
    item.notes = "a, \"b\"\nc";
    item.quantity = static_cast<std::int64_t>(position);
    made.setPayload(item);
    return made;
}

// Written in file order with a kind that cycles, so every page and the review list cross several kinds.
std::vector<ImportPreviewRow> rowsWritten(ImportPreviewRowStore& store, std::size_t count)
{
    constexpr ImportMatchKind kinds[] = {ImportMatchKind::exactInternal, ImportMatchKind::ambiguous,
                                         ImportMatchKind::setAndNumber, ImportMatchKind::unresolved,
                                         ImportMatchKind::invalid};
    std::vector<ImportPreviewRow> written;
    store.appending([&] {
        for (std::size_t position = 0; position < count; ++position) {
            written.push_back(row(position, kinds[position % std::size(kinds)]));
            store.append(written.back());
        }
    });
    return written;
}

TEST(ImportPreviewRowStoreTest, PagesGiveBackEveryRowAsWrittenInFileOrder)
{
    ImportPreviewRowStore store;
    const auto written = rowsWritten(store, 23);
    ASSERT_EQ(store.count(), 23);
    // Of 23 rows, the page at 20 gets 3 of the 10 asked for, the page at 23 starts just past the
    // last row and is empty, and a count of 0 gives nothing even where rows exist.
    const struct {
        std::int64_t first;
        std::size_t count;
        std::size_t expected;
    } pages[] = {{0, 10, 10}, {10, 10, 10}, {20, 10, 3}, {23, 10, 0}, {5, 0, 0}};
    for (const auto& page : pages) {
        const auto read = store.page(page.first, page.count);
        ASSERT_EQ(read.size(), page.expected) << page.first;
        for (std::size_t index = 0; index < read.size(); ++index) {
            EXPECT_EQ(read[index], written[static_cast<std::size_t>(page.first) + index]) << read[index].id;
        }
    }
    EXPECT_EQ(store.page(0, 1).front().payload().notes, "a, \"b\"\nc");
}

TEST(ImportPreviewRowStoreTest, ReviewRowsAreTheAmbiguousUnresolvedAndInvalidOnesInOrder)
{
    ImportPreviewRowStore store;
    const auto written = rowsWritten(store, 12);
    std::vector<ImportPreviewRow> expected;
    // The five kinds take turns, so rows 1, 3, 4, 6, 8, 9 and 11 of the 12 are expected: a limit
    // of 100 returns all seven, a limit of 2 returns rows 1 and 3.
    std::copy_if(written.begin(), written.end(), std::back_inserter(expected),
                 [](const ImportPreviewRow& candidate) { return leavesForReview(candidate.matchKind); });
    EXPECT_EQ(store.reviewRows(100), expected);
    EXPECT_EQ(store.reviewRows(2), std::vector(expected.begin(), expected.begin() + 2));
}

TEST(ImportPreviewRowStoreTest, EachStoreKeepsItsOwnRows)
{
    ImportPreviewRowStore first;
    ImportPreviewRowStore second;
    rowsWritten(first, 3);
    EXPECT_TRUE(second.page(0, 10).empty());
    EXPECT_EQ(first.page(0, 10).size(), 3U);
}

} // namespace
} // namespace tessavane
