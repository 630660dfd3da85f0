#pragma once

#include <cstdint>

namespace tessavane {

// Copies added to the collection since the start of the current calendar week and month.
struct HomeActivityTotals {
    std::int64_t addedThisWeek = 0;
    std::int64_t addedThisMonth = 0;

    friend bool operator==(const HomeActivityTotals&, const HomeActivityTotals&) = default;
};

} // namespace tessavane
