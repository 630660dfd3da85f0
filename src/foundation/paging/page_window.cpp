/*
 * Computes page counts, row ranges and page moves for a paged list. Each change of position goes
 * through clampedIndex, which relies on pageCount being at least 1.
 */
#include "foundation/paging/page_window.h"

namespace tessavane {

std::int64_t PageWindow::pageCount() const
{
    if (pageSize >= 1 && totalCount >= 1) {
        // Rounds up: 101 items at 25 a page give 125 / 25 = 5 pages.
        return (totalCount + pageSize - 1) / pageSize;
    }
    return 1;
}

std::int64_t PageWindow::lastPageIndex() const
{
    return std::max(pageCount() - 1, std::int64_t{0});
}

std::int64_t PageWindow::clampedIndex(std::int64_t index) const
{
    return std::min(lastPageIndex(), std::max(index, std::int64_t{0}));
}

std::int64_t PageWindow::rangeStart() const
{
    return std::min(totalCount, pageSize * pageIndex);
}

std::int64_t PageWindow::rangeEnd() const
{
    return std::min(totalCount, rangeStart() + pageSize);
}

void PageWindow::setPageSize(std::int64_t size)
{
    // Taken before pageSize changes. Page 2 at size 75 starts at row 150; at size 100 that row
    // gives index 150 / 100 = 1.
    const auto start = rangeStart();
    const bool offered = std::find(pageSizeOptions.begin(), pageSizeOptions.end(), size) != pageSizeOptions.end();
    pageSize = offered ? size : defaultPageSize;
    if (totalCount == 0) {
        pageIndex = 0;
        return;
    }
    pageIndex = clampedIndex(start / pageSize);
}

void PageWindow::updateTotalCount(std::int64_t count)
{
    totalCount = std::max(count, std::int64_t{0});
    // A shrinking list pulls the page back: index 4 with 30 items at size 25 becomes 1.
    pageIndex = clampedIndex(pageIndex);
}

void PageWindow::goPrevious()
{
    pageIndex = clampedIndex(pageIndex - 1);
}

void PageWindow::goNext()
{
    pageIndex = clampedIndex(pageIndex + 1);
}

void PageWindow::goToPage(std::int64_t pageNumber)
{
    // Clamped before the shift to an index, so the smallest page number cannot overflow.
    pageIndex = clampedIndex(std::max(pageNumber, std::int64_t{1}) - 1);
}

} // namespace tessavane
