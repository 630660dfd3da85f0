/*
 * Turns the page's tabs and status filters into raw texts and label keys, and reads the raw texts
 * back. Parsing keeps no table of its own: it walks the list of all values and compares each one's
 * toString, so writing and reading cannot drift apart.
 */
#include "models/pricing/pricing_page_tab.h"

namespace tessavane {

std::string_view toString(PricingPageTab tab)
{
    switch (tab) {
    case PricingPageTab::priced:
        return "priced";
    case PricingPageTab::missing:
        return "missing";
    case PricingPageTab::all:
        return "all";
    }
    // Reached only by a value outside the enumerators; it falls back to the first tab.
    return "priced";
}

std::optional<PricingPageTab> pricingPageTabFromString(std::string_view text)
{
    // A tab left out of allPricingPageTabs could be written but never read back, so a new tab
    // belongs in both places.
    for (const PricingPageTab tab : allPricingPageTabs) {
        if (toString(tab) == text) {
            return tab;
        }
    }
    return std::nullopt;
}

std::string_view titleKey(PricingPageTab tab)
{
    switch (tab) {
    case PricingPageTab::priced:
        return "pricing.tab_priced";
    case PricingPageTab::missing:
        return "pricing.tab_missing";
    case PricingPageTab::all:
        return "pricing.tab_all";
    }
    return "pricing.tab_priced";
}

std::string_view toString(PricingStatusFilter filter)
{
    switch (filter) {
    case PricingStatusFilter::all:
        return "all";
    case PricingStatusFilter::priced:
        return "priced";
    case PricingStatusFilter::missing:
        return "missing";
    case PricingStatusFilter::failed:
        return "failed";
    case PricingStatusFilter::unavailable:
        return "unavailable";
    }
    return "all";
}

std::optional<PricingStatusFilter> pricingStatusFilterFromString(std::string_view text)
{
    for (const PricingStatusFilter filter : allPricingStatusFilters) {
        // The match is exact: "failed" gives the failed filter, "Failed" gives none.
        if (toString(filter) == text) {
            return filter;
        }
    }
    return std::nullopt;
}

std::string_view titleKey(PricingStatusFilter filter)
{
    switch (filter) {
    case PricingStatusFilter::all:
        return "pricing.filter_status_all";
    // The priced and missing filters reuse the tabs' labels, so rewording those keys changes both
    // pickers.
    case PricingStatusFilter::priced:
        return "pricing.tab_priced";
    case PricingStatusFilter::missing:
        return "pricing.tab_missing";
    case PricingStatusFilter::failed:
        return "pricing.build.failed";
    case PricingStatusFilter::unavailable:
        return "pricing.build.unavailable";
    }
    return "pricing.filter_status_all";
}

} // namespace tessavane
