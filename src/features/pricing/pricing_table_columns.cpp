/*
 * Decides, from the content width alone, which columns the two pricing tables show, and gives each
 * column its title key and width bounds. Nothing is stored, so callers should pass the same width
 * to the column list, the width lookup and compactButtons for the three to agree.
 */
#include "features/pricing/pricing_table_columns.h"

namespace tessavane::PricingTableColumns {
namespace {

// The limit itself is not narrow: 819 is, 820 is not.
bool isNarrow(double contentWidth)
{
    return contentWidth < mediumWidth;
}

// Here the limit is included, so 1180 already shows the series.
bool isWide(double contentWidth)
{
    return contentWidth >= wideWidth;
}

// Narrow pages get a slot sized for the compact buttons. The final 0 leaves both variants without
// an upper bound.
Width actionWidth(double contentWidth)
{
    return isNarrow(contentWidth) ? Width{36, 44, 0} : Width{120, 132, 0};
}

} // namespace

// The push order is the display order. A width of 800 gives five columns (card, set, market price,
// status, action), 1100 gives eight, and 1180 adds the series for all nine.
std::vector<PricingLedgerColumn> ledger(double contentWidth)
{
    std::vector<PricingLedgerColumn> columns{PricingLedgerColumn::card, PricingLedgerColumn::set};
    if (isWide(contentWidth)) {
        columns.push_back(PricingLedgerColumn::series);
    }
    if (!isNarrow(contentWidth)) {
        columns.push_back(PricingLedgerColumn::variant);
        columns.push_back(PricingLedgerColumn::quantity);
    }
    columns.push_back(PricingLedgerColumn::marketPrice);
    if (!isNarrow(contentWidth)) {
        columns.push_back(PricingLedgerColumn::totalValue);
    }
    columns.push_back(PricingLedgerColumn::status);
    columns.push_back(PricingLedgerColumn::action);
    return columns;
}

// Follows the same two limits: four columns at 800, five at 1100 and six at 1180.
std::vector<PricingMissingColumn> missing(double contentWidth)
{
    std::vector<PricingMissingColumn> columns{PricingMissingColumn::card, PricingMissingColumn::set};
    if (isWide(contentWidth)) {
        columns.push_back(PricingMissingColumn::series);
    }
    if (!isNarrow(contentWidth)) {
        columns.push_back(PricingMissingColumn::variant);
    }
    columns.push_back(PricingMissingColumn::status);
    columns.push_back(PricingMissingColumn::action);
    return columns;
}

// Shares its limit with actionWidth, so the buttons shrink at the same width as their column.
bool compactButtons(double contentWidth)
{
    return isNarrow(contentWidth);
}

// Returns a localization key, not display text. The views point to string literals, so they stay
// valid for the whole run.
std::string_view titleKey(PricingLedgerColumn column)
{
    switch (column) {
    case PricingLedgerColumn::card:
        return "pricing.build.column_card";
    case PricingLedgerColumn::set:
        return "desktop.column_set";
    case PricingLedgerColumn::series:
        return "pricing.build.column_series";
    case PricingLedgerColumn::variant:
        return "pricing.build.column_variant";
    case PricingLedgerColumn::quantity:
        return "desktop.column_quantity";
    case PricingLedgerColumn::marketPrice:
        return "pricing.market_price";
    case PricingLedgerColumn::totalValue:
        return "pricing.total_value";
    case PricingLedgerColumn::status:
        return "pricing.build.column_status";
    case PricingLedgerColumn::action:
        return "pricing.build.column_action";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new column lacks a title.
    return "pricing.build.column_card";
}

// The set column uses a different key here than in the ledger table.
std::string_view titleKey(PricingMissingColumn column)
{
    switch (column) {
    case PricingMissingColumn::card:
        return "pricing.build.column_card";
    case PricingMissingColumn::set:
        return "pricing.build.column_set";
    case PricingMissingColumn::series:
        return "pricing.build.column_series";
    case PricingMissingColumn::variant:
        return "pricing.build.column_variant";
    case PricingMissingColumn::status:
        return "pricing.build.column_status";
    case PricingMissingColumn::action:
        return "pricing.build.column_action";
    }
    return "pricing.build.column_card";
}

// Only the action column depends on contentWidth. The minimums of the columns shown at 820 add up
// to 726 and those at 1180 to 806, so they fit; a raised minimum should be checked against both
// limits.
Width width(PricingLedgerColumn column, double contentWidth)
{
    switch (column) {
    case PricingLedgerColumn::card:
        return {140, 220, 0};
    case PricingLedgerColumn::set:
        return {90, 140, 220};
    case PricingLedgerColumn::series:
        return {80, 120, 180};
    case PricingLedgerColumn::variant:
        return {72, 100, 140};
    case PricingLedgerColumn::quantity:
        return {48, 64, 80};
    case PricingLedgerColumn::marketPrice:
    case PricingLedgerColumn::totalValue:
        return {88, 104, 128};
    case PricingLedgerColumn::status:
        return {80, 100, 120};
    case PricingLedgerColumn::action:
        return actionWidth(contentWidth);
    }
    return {};
}

// Matches the ledger's widths except for the status, which starts at 90 and has no upper bound
// here, so it can take up spare room.
Width width(PricingMissingColumn column, double contentWidth)
{
    switch (column) {
    case PricingMissingColumn::card:
        return {140, 220, 0};
    case PricingMissingColumn::set:
        return {90, 140, 220};
    case PricingMissingColumn::series:
        return {80, 120, 180};
    case PricingMissingColumn::variant:
        return {72, 100, 140};
    case PricingMissingColumn::status:
        return {90, 120, 0};
    case PricingMissingColumn::action:
        return actionWidth(contentWidth);
    }
    return {};
}

} // namespace tessavane::PricingTableColumns
