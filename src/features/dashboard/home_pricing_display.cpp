/*
 * Turns a pricing summary into the value card's texts. Both functions check the loaded flag first,
 * so the defaults of an unloaded summary are never shown as figures.
 */
#include "features/dashboard/home_pricing_display.h"

#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"

namespace tessavane::HomePricingDisplay {
namespace {

// Enough digits that the one-digit percentage rounds as the formatter would round the exact ratio.
constexpr int ratioScale = 12;

} // namespace

std::string valueText(const CollectionPricingSummary& summary, std::int64_t totalOwned, bool loaded)
{
    if (!loaded) {
        return {};
    }
    // A missing value counts as unpriced only when copies are owned; with none it falls through to
    // zero.
    if (!summary.catalogValue && totalOwned != 0) {
        return L10n::text("home.no_pricing");
    }
    return MoneyFormatter::display(summary.catalogValue.value_or(Decimal(0)), summary.currency).value_or("");
}

std::optional<std::string> coverageText(const CollectionPricingSummary& summary, bool loaded)
{
    // Also keeps the division below from dividing by zero. For example, 1 priced of 3 gives
    // 0.333333333333.
    if (!loaded || summary.ownedItemCount <= 0) {
        return std::nullopt;
    }
    const auto ratio = Decimal(summary.pricedItemCount).divided(Decimal(summary.ownedItemCount), ratioScale);
    const auto percentage = MoneyFormatter::percent(ratio).value_or("");
    return L10n::resolved("home.priced_coverage", "%@ priced", {percentage});
}

} // namespace tessavane::HomePricingDisplay
