#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessavane {

// Where a paged list stands: the size of a page, the page shown (from 0) and the number of items in all pages.
// Out-of-range input is clamped, never refused.
struct PageWindow {
    static constexpr std::array<std::int64_t, 4> pageSizeOptions{25, 50, 75, 100};
    static constexpr std::int64_t defaultPageSize = 25;

    std::int64_t pageSize = defaultPageSize;
    std::int64_t pageIndex = 0;
    std::int64_t totalCount = 0;

    // At least 1: an empty result still has one empty page.
    std::int64_t pageCount() const;
    std::int64_t lastPageIndex() const;
    std::int64_t clampedIndex(std::int64_t index) const;
    // The shown page's rows, from `rangeStart` up to but not including `rangeEnd`.
    std::int64_t rangeStart() const;
    std::int64_t rangeEnd() const;

    // Sizes other than the options become 25; the first row now shown stays on the page shown afterwards.
    void setPageSize(std::int64_t size);
    void updateTotalCount(std::int64_t count);
    void goPrevious();
    void goNext();
    // `pageNumber` counts from 1, as the user sees it.
    void goToPage(std::int64_t pageNumber);

    // The shown page's rows of an in-memory result, never past `totalCount`.
    template <typename Row> std::vector<Row> slice(const std::vector<Row>& rows) const
    {
        const auto size = static_cast<std::int64_t>(rows.size());
        const auto start = std::clamp(rangeStart(), std::int64_t{0}, size);
        const auto end = std::clamp(rangeEnd(), std::int64_t{0}, size);
        if (start >= end) {
            return {};
        }
        if (start == 0 && end == size) {
            return rows;
        }
        return std::vector<Row>(rows.begin() + static_cast<std::ptrdiff_t>(start),
                                rows.begin() + static_cast<std::ptrdiff_t>(end));
    }

    friend bool operator==(const PageWindow&, const PageWindow&) = default;
};

} // namespace tessavane
