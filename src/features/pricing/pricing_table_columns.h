#pragma once

#include <string_view>
#include <vector>

namespace tessavane {

// The columns of the pricing page's ledger table, in their order.
enum class PricingLedgerColumn {
    card,
    set,
    series,
    variant,
    quantity,
    marketPrice,
    totalValue,
    status,
    action,
};

// The columns of the missing-price table, in their order.
enum class PricingMissingColumn {
    card,
    set,
    series,
    variant,
    status,
    action,
};

// Which columns the page's width leaves: below 820 points neither variant, quantity nor total (and compact refresh
// buttons), below 1180 no series.
namespace PricingTableColumns {

constexpr double mediumWidth = 820;
constexpr double wideWidth = 1180;
// The width the tables assume before the page is first measured.
constexpr double unmeasuredWidth = 1100;

std::vector<PricingLedgerColumn> ledger(double contentWidth);
std::vector<PricingMissingColumn> missing(double contentWidth);
bool compactButtons(double contentWidth);

std::string_view titleKey(PricingLedgerColumn column);
std::string_view titleKey(PricingMissingColumn column);

struct Width {
    int minimum = 0;
    int ideal = 0;
    // 0: no upper bound.
    int maximum = 0;
};
Width width(PricingLedgerColumn column, double contentWidth);
Width width(PricingMissingColumn column, double contentWidth);

} // namespace PricingTableColumns

} // namespace tessavane
