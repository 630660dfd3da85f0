#pragma once

#include <cstdint>

namespace tessavane {

// Row counts of the catalog's cards, sets and series.
struct CatalogCounts {
    std::int64_t cards = 0;
    std::int64_t sets = 0;
    std::int64_t series = 0;

    friend bool operator==(const CatalogCounts&, const CatalogCounts&) = default;
};

} // namespace tessavane
