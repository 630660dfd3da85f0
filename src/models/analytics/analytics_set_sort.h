#pragma once

#include "models/analytics/analytics_row_records.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// How the page orders its set-progress rows. Raw texts are the case names.
enum class AnalyticsSetSort {
    // Highest completion first.
    completion,
    // Fewest missing cards (total − owned) first.
    missing,
    // Most distinct cards owned first.
    owned,
    // By set name, A to Z, letter case ignored.
    name,
    // Most wishlist cards first.
    wishlist,
    // Most duplicate copies first.
    duplicates,
};

inline constexpr std::array<AnalyticsSetSort, 6> allAnalyticsSetSorts{
    AnalyticsSetSort::completion, AnalyticsSetSort::missing,  AnalyticsSetSort::owned,
    AnalyticsSetSort::name,       AnalyticsSetSort::wishlist, AnalyticsSetSort::duplicates};

std::string_view toString(AnalyticsSetSort value);
std::optional<AnalyticsSetSort> analyticsSetSortFromString(std::string_view text);
std::string_view labelKey(AnalyticsSetSort value);

// A stably sorted copy: rows the order finds equal keep their input order.
std::vector<AnalyticsSetProgress> ordered(AnalyticsSetSort sort, const std::vector<AnalyticsSetProgress>& rows);

} // namespace tessavane
