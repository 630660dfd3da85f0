#pragma once

#include <cstdint>

namespace tessavane {

// Where a paged list stands: the size of a page, the page shown (from 0) and the number of items in all pages.
struct PageWindow {
    std::int64_t pageSize = 0;
    std::int64_t pageIndex = 0;
    std::int64_t totalCount = 0;

    friend bool operator==(const PageWindow&, const PageWindow&) = default;
};

} // namespace tessavane
