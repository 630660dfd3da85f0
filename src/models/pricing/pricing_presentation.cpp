/*
 * Chooses the label for a price's source and formats a valuation as one line, trying the range
 * first, then the missing amount, then the plain amount.
 */
#include "models/pricing/pricing_presentation.h"

#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"

namespace tessavane::PricingPresentation {

LocalizableResource source(ValuationSourceKind kind)
{
    switch (kind) {
    case ValuationSourceKind::tcgplayerMarket:
        return {"pricing.tcgplayer_market"};
    case ValuationSourceKind::tcgplayerMid:
        return {"pricing.tcgplayer_mid"};
    case ValuationSourceKind::tcgplayerRange:
        return {"pricing.tcgplayer_range"};
    case ValuationSourceKind::cardmarketTrend:
        return {"pricing.cardmarket_trend"};
    case ValuationSourceKind::cardmarketAverage:
        return {"pricing.cardmarket_average"};
    case ValuationSourceKind::priceCharting:
        return {"pricing.pricecharting"};
    case ValuationSourceKind::manual:
        return {"pricing.manual_value"};
    case ValuationSourceKind::unavailable:
        return {"card.price_unavailable"};
    case ValuationSourceKind::multiple:
        return {"pricing.multiple_values"};
    }
    // A value outside the enumerators reads the same as an unavailable price.
    return {"card.price_unavailable"};
}

std::string valueText(const CardValuation& valuation)
{
    // Tested before the amount, so an ambiguous valuation with both ends shows its range even when
    // it has no amount. With only one end present, it falls through to the amount or the
    // unavailable text.
    if (valuation.isAmbiguous && valuation.rangeLow && valuation.rangeHigh) {
        const std::string& code = valuation.nativeCurrency ? *valuation.nativeCurrency : valuation.currency;
        // Both ends were checked above, because display gives an optional that is dereferenced
        // here.
        return *MoneyFormatter::display(valuation.rangeLow, code) + " – " +
               *MoneyFormatter::display(valuation.rangeHigh, code);
    }
    if (!valuation.amount) {
        return L10n::text("card.price_unavailable");
    }
    return *MoneyFormatter::display(valuation.amount, valuation.currency);
}

} // namespace tessavane::PricingPresentation
