#pragma once

#include "foundation/paging/page_window.h"
#include "models/evolution/user_evolution_chain.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tessavane {

// The page arithmetic of the evolution browser: a page counted from 1 of one of the offered sizes.
struct EvolutionChainPager {
    static constexpr std::array<std::int64_t, 4> pageSizes = PageWindow::pageSizeOptions;

    // An offered size stays; any other becomes 25.
    static std::int64_t offeredSize(std::int64_t size)
    {
        return std::find(pageSizes.begin(), pageSizes.end(), size) != pageSizes.end() ? size
                                                                                      : PageWindow::defaultPageSize;
    }

    // The requested page (clamped to the pages there are) of the offered size nearest the request.
    template <typename Item>
    static EvolutionChainPage<Item> page(const std::vector<Item>& items, std::int64_t page, std::int64_t pageSize)
    {
        return EvolutionChainPage<Item>::make(items, page, offeredSize(pageSize));
    }
};

} // namespace tessavane
