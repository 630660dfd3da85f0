/*
 * Checks the paging arithmetic: page count, page index, page size changes and the rows cut out for
 * a page. A window is written as page size, zero-based page index and total row count, and
 * compared as a whole value. The cases lean on the edges, where an index or a total has to be
 * clamped instead of kept.
 */
#include "foundation/paging/page_window.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>

namespace tessavane {
namespace {

// Rows are numbered from 1, so a value tells its position: with 25 rows a page, the page at index
// 1 starts with 26. The count must not be negative, since it is cast to an unsigned size.
std::vector<int> rows(int count)
{
    std::vector<int> result(static_cast<std::size_t>(count));
    std::iota(result.begin(), result.end(), 1);
    return result;
}

TEST(PageWindowTest, NewWindowHasOneEmptyPage)
{
    const PageWindow window;
    EXPECT_EQ(window, (PageWindow{25, 0, 0}));
    EXPECT_EQ(window.pageCount(), 1);
    EXPECT_EQ(window.lastPageIndex(), 0);
    EXPECT_EQ(window.rangeStart(), 0);
    EXPECT_EQ(window.rangeEnd(), 0);
    EXPECT_TRUE(window.slice(rows(10)).empty());
}

TEST(PageWindowTest, PageCountRoundsUp)
{
    // 250 rows fill ten pages of 25 and row 251 opens an eleventh. A page size of 0 or a negative
    // total still gives one page, so nothing divides by zero.
    const struct {
        std::int64_t pageSize;
        std::int64_t total;
        std::int64_t pages;
    } cases[] = {{25, 230, 10}, {25, 250, 10}, {25, 251, 11}, {25, 1, 1}, {0, 50, 1}, {25, -3, 1}};
    for (const auto& testCase : cases) {
        const PageWindow window{testCase.pageSize, 0, testCase.total};
        EXPECT_EQ(window.pageCount(), testCase.pages) << testCase.pageSize << " " << testCase.total;
        EXPECT_EQ(window.lastPageIndex(), testCase.pages - 1);
    }
}

TEST(PageWindowTest, PageSizeChangeKeepsTheFirstShownRow)
{
    // The new index is the first shown row divided by the new size: index 3 of 25 starts after 75
    // rows, and 75 / 50 gives 1. Requests for 30 and for 0 both end at a size of 25. With no rows,
    // index 5 falls back to 0.
    const struct {
        PageWindow before;
        std::int64_t size;
        PageWindow after;
    } cases[] = {
        {{25, 3, 230}, 50, {50, 1, 230}}, {{100, 2, 230}, 25, {25, 8, 230}}, {{25, 3, 230}, 30, {25, 3, 230}},
        {{50, 4, 230}, 0, {25, 8, 230}},  {{25, 5, 0}, 100, {100, 0, 0}},    {{25, 9, 230}, 100, {100, 2, 230}},
    };
    for (const auto& testCase : cases) {
        PageWindow window = testCase.before;
        window.setPageSize(testCase.size);
        EXPECT_EQ(window, testCase.after) << testCase.size;
    }
}

TEST(PageWindowTest, NavigationStaysInRange)
{
    PageWindow window{25, 0, 100};
    window.goPrevious();
    EXPECT_EQ(window.pageIndex, 0);
    window.goNext();
    EXPECT_EQ(window.pageIndex, 1);
    window.goToPage(4);
    window.goNext();
    EXPECT_EQ(window.pageIndex, 3);

    // goToPage() takes a page number that starts at 1, so page 2 is index 1. 100 rows give indexes
    // 0 to 3, and the smallest integer must clamp without overflowing when it is turned into an
    // index.
    const struct {
        std::int64_t page;
        std::int64_t index;
    } pages[] = {{0, 0}, {-4, 0}, {99, 3}, {2, 1}, {INT64_MIN, 0}, {INT64_MAX, 3}};
    for (const auto& testCase : pages) {
        window.goToPage(testCase.page);
        EXPECT_EQ(window.pageIndex, testCase.index) << testCase.page;
    }
}

TEST(PageWindowTest, TotalCountClampsIndex)
{
    PageWindow window{25, 8, 230};
    // 40 rows need two pages, so index 8 drops to 1. A negative total is stored as 0.
    window.updateTotalCount(40);
    EXPECT_EQ(window, (PageWindow{25, 1, 40}));
    window.updateTotalCount(-5);
    EXPECT_EQ(window, (PageWindow{25, 0, 0}));
}

TEST(PageWindowTest, SliceNeverPassesTheTotal)
{
    // The total and the array may disagree. 10 rows under a total of 30 leave the second page
    // empty, and a total of 2 hides the third row.
    const struct {
        PageWindow window;
        int arraySize;
        std::vector<int> expected;
    } cases[] = {
        {{25, 1, 30}, 30, {26, 27, 28, 29, 30}},
        {{25, 1, 30}, 10, {}},
        {{25, 0, 3}, 3, {1, 2, 3}},
        {{25, 0, 2}, 3, {1, 2}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.window.slice(rows(testCase.arraySize)), testCase.expected) << testCase.arraySize;
    }
}

} // namespace
} // namespace tessavane
