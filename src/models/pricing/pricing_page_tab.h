#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The pricing page's tab; its raw value is its identity in pickers.
enum class PricingPageTab {
    priced,
    missing,
    all,
};

// Declaration order: the order of the tab picker.
inline constexpr std::array<PricingPageTab, 3> allPricingPageTabs{PricingPageTab::priced, PricingPageTab::missing,
                                                                  PricingPageTab::all};

// "priced", "missing", "all".
std::string_view toString(PricingPageTab tab);
// Exact, case-sensitive raw values only; any other text gives none.
std::optional<PricingPageTab> pricingPageTabFromString(std::string_view text);
// The localization key of the tab's label.
std::string_view titleKey(PricingPageTab tab);

// The pricing page's status filter. `failed` and `unavailable` describe catalog targets, so on ledger rows they keep
// nothing.
enum class PricingStatusFilter {
    all,
    priced,
    missing,
    failed,
    unavailable,
};

// Declaration order: the order of the status picker.
inline constexpr std::array<PricingStatusFilter, 5> allPricingStatusFilters{
    PricingStatusFilter::all, PricingStatusFilter::priced, PricingStatusFilter::missing, PricingStatusFilter::failed,
    PricingStatusFilter::unavailable};

// "all", "priced", "missing", "failed", "unavailable".
std::string_view toString(PricingStatusFilter filter);
// Exact, case-sensitive raw values only; any other text gives none.
std::optional<PricingStatusFilter> pricingStatusFilterFromString(std::string_view text);
std::string_view titleKey(PricingStatusFilter filter);

} // namespace tessavane
