#pragma once

namespace tessavane {

// Sort orders of the missing-prices page.
enum class CatalogMissingPriceSort {
    titleAscending,
    titleDescending,
    setAscending,
    setDescending,
};

} // namespace tessavane
