/*
 * Folds a selection into totals and shared attributes. The loop in make adds up copies and values
 * and gathers one vector per attribute, which DesktopMixedValue::reduce then collapses to one
 * value, none or mixed. The two display methods turn the reduced location and condition into text
 * through a common helper.
 */
#include "services/collection/desktop_selection_summary.h"

#include "foundation/localization/l10n.h"
#include "models/pricing/card_valuation_service.h"

#include <set>

namespace tessavane {
namespace {

std::optional<std::string> displayText(const DesktopMixedValue<std::string>& value, std::string_view mixedKey)
{
    switch (value.state) {
    case DesktopMixedValue<std::string>::State::none:
        return std::nullopt;
    case DesktopMixedValue<std::string>::State::mixed:
        return L10n::text(mixedKey);
    case DesktopMixedValue<std::string>::State::value:
        break;
    }
    // Entries that agree on empty text, such as a selection without any condition names, reduce to
    // the value state, so emptiness has to be checked here for them to show nothing.
    if (!value.element || value.element->empty()) {
        return std::nullopt;
    }
    return value.element;
}

} // namespace

DesktopSelectionSummary DesktopSelectionSummary::make(const std::vector<CollectionItemRecord>& records,
                                                      std::string currency, const std::vector<CurrencyRate>& rates)
{
    const CardValuationService conversions(PreferredPricingMarket::automatic, currency, rates);
    DesktopSelectionSummary summary;
    summary.cardCount = static_cast<std::int64_t>(records.size());
    std::set<std::string> setNames;
    std::vector<std::string> conditions;
    std::vector<std::string> locations;
    std::vector<bool> favorites;
    std::vector<bool> trades;
    std::vector<bool> sales;
    for (const auto& record : records) {
        const auto& item = record.item;
        summary.totalCopies += item.quantity;
        std::optional<CardValuationService::Conversion> perCopy;
        // A manual value that cannot be converted leaves perCopy empty; the automatic estimate is
        // not used in its place, as it is looked at only when there is no manual value.
        if (item.manualEstimatedValue) {
            perCopy = conversions.converted(*item.manualEstimatedValue, item.manualValueCurrency.value_or(currency));
        } else if (item.estimatedValue) {
            perCopy = CardValuationService::Conversion{*item.estimatedValue, std::nullopt};
        }
        if (perCopy) {
            // The sum stays absent until a first value arrives, which keeps "no value known" apart
            // from zero. Two copies at 3.50 and one at 4.00 give 11.00.
            summary.estimatedValue = summary.estimatedValue.value_or(Decimal()) + perCopy->amount * item.quantity;
        }
        // Records without a set name are passed over, so "A", "" and "A" still have the common set
        // "A".
        if (!record.setName.empty()) {
            setNames.insert(record.setName);
        }
        // A missing condition name takes part as empty text, so one entry with a condition and one
        // without reduce to mixed.
        conditions.push_back(record.conditionName.value_or(""));
        locations.push_back(record.locationPath);
        favorites.push_back(record.ownedCardFavorite);
        trades.push_back(item.isForTrade);
        sales.push_back(item.isForSale);
    }
    // Moved only after the loop, which still needs the currency for manual values that carry none.
    summary.currency = std::move(currency);
    if (setNames.size() == 1) {
        summary.commonSet = *setNames.begin();
    }
    summary.condition = DesktopMixedValue<std::string>::reduce(conditions);
    summary.location = DesktopMixedValue<std::string>::reduce(locations);
    summary.favorite = DesktopMixedValue<bool>::reduce(favorites);
    summary.trade = DesktopMixedValue<bool>::reduce(trades);
    summary.sale = DesktopMixedValue<bool>::reduce(sales);
    return summary;
}

std::optional<std::string> DesktopSelectionSummary::locationDisplay() const
{
    return displayText(location, "desktop.multiple_locations");
}

std::optional<std::string> DesktopSelectionSummary::conditionDisplay() const
{
    return displayText(condition, "desktop.mixed");
}

} // namespace tessavane
