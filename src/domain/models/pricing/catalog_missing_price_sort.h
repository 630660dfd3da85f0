#pragma once

#include <string_view>

namespace tessavane {

// Sort orders of the missing-prices page.
enum class CatalogMissingPriceSort {
    titleAscending,
    titleDescending,
    setAscending,
    setDescending,
};

// The ORDER BY text over the `eligible` targets; it ends with the card and variant identifiers, so it is total.
std::string_view sqlOrder(CatalogMissingPriceSort sort);

} // namespace tessavane
