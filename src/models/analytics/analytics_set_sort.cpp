/*
 * Orders set-progress rows by a chosen criterion and translates that criterion to and from its raw
 * text and to its localization key. Sorting goes through one comparison function that looks at a
 * single figure or name per criterion, and a stable sort applies it to a copy of the rows.
 */
#include "models/analytics/analytics_set_sort.h"

#include "foundation/json/enum_names.h"
#include "foundation/text/localized_comparison.h"

#include <algorithm>

namespace tessavane {
namespace {

// One table serves both directions, so a text written by toString reads back as the same case.
constexpr auto setSortNames = enumNames<AnalyticsSetSort>({}, {
                                                                  {AnalyticsSetSort::completion, "completion"},
                                                                  {AnalyticsSetSort::missing, "missing"},
                                                                  {AnalyticsSetSort::owned, "owned"},
                                                                  {AnalyticsSetSort::name, "name"},
                                                                  {AnalyticsSetSort::wishlist, "wishlist"},
                                                                  {AnalyticsSetSort::duplicates, "duplicates"},
                                                              });

// Tells whether a must stand before b. The comparisons are strict, as the sort requires: two rows
// with the same figure precede each other in neither direction and count as equal.
bool setSortPrecedes(AnalyticsSetSort sort, const AnalyticsSetProgress& a, const AnalyticsSetProgress& b)
{
    switch (sort) {
    case AnalyticsSetSort::completion:
        return a.percentage > b.percentage;
    case AnalyticsSetSort::missing:
        // Ascending, unlike the other figures: 90 of 100 owned leaves 10 missing and comes before
        // 30 of 50, which leaves 20.
        return a.total - a.ownedUnique < b.total - b.ownedUnique;
    case AnalyticsSetSort::owned:
        return a.ownedUnique > b.ownedUnique;
    case AnalyticsSetSort::name:
        return Text::localizedCaseInsensitiveCompare(a.setName, b.setName) < 0;
    case AnalyticsSetSort::wishlist:
        return a.wishlistCards > b.wishlistCards;
    case AnalyticsSetSort::duplicates:
        return a.duplicateCopies > b.duplicateCopies;
    }
    // Reached only by a value outside the enum; all rows then count as equal and keep their order.
    return false;
}

} // namespace

std::string_view toString(AnalyticsSetSort value)
{
    return setSortNames.toString(value);
}

std::optional<AnalyticsSetSort> analyticsSetSortFromString(std::string_view text)
{
    return setSortNames.fromString(text);
}

std::string_view labelKey(AnalyticsSetSort value)
{
    switch (value) {
    case AnalyticsSetSort::completion:
        return "intelligence.sort_completion";
    case AnalyticsSetSort::missing:
        return "intelligence.sort_missing";
    case AnalyticsSetSort::owned:
        return "intelligence.sort_owned";
    case AnalyticsSetSort::name:
        return "intelligence.sort_name";
    case AnalyticsSetSort::wishlist:
        return "intelligence.sort_wishlist_overlap";
    case AnalyticsSetSort::duplicates:
        return "intelligence.sort_duplicate_copies";
    }
    return {};
}

std::vector<AnalyticsSetProgress> ordered(AnalyticsSetSort sort, const std::vector<AnalyticsSetProgress>& rows)
{
    auto sorted = rows;
    // Stability matters because no criterion has a tie-breaker: sets with equal figures stay as
    // the caller passed them.
    std::ranges::stable_sort(sorted, [sort](const AnalyticsSetProgress& a, const AnalyticsSetProgress& b) {
        return setSortPrecedes(sort, a, b);
    });
    return sorted;
}

} // namespace tessavane
