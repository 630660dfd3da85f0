#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_variant.h"
#include "models/pricing/card_valuation.h"
#include "models/pricing/currency_rate.h"
#include "models/pricing/item_valuation.h"
#include "models/pricing/owned_valuation_row.h"
#include "models/pricing/preferred_pricing_market.h"
#include "models/pricing/price_snapshot.h"
#include "models/pricing/pricing_freshness.h"
#include "models/pricing/valuation_source_kind.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Values owned copies in one preferred market and currency from their manual value or the price snapshots the
// caller selected. An immutable value: no input or output, safe to share between threads. Amounts are exact
// decimals and never rounded here. Amounts of different currencies are never added or compared as they stand:
// each goes through the rate table first, and a figure whose currency has no rate is left out.
class CardValuationService {
public:
    // One amount taken from a snapshot, and what kind of price it is.
    struct Observation {
        Decimal amount;
        ValuationSourceKind source = ValuationSourceKind::unavailable;
    };
    // An amount in the preferred currency, and the rate that got it there (none when it already was).
    struct Conversion {
        Decimal amount;
        std::optional<CurrencyRate> rate;
    };

    // A second rate for the same pair replaces the first only when it is newer.
    CardValuationService(PreferredPricingMarket preferredMarket, std::string preferredCurrency,
                         const std::vector<CurrencyRate>& rates);

    PreferredPricingMarket preferredMarket() const { return m_preferredMarket; }
    const std::string& preferredCurrency() const { return m_preferredCurrency; }

    // Every row gets a result.
    ItemValuation itemValuation(const OwnedValuationRow& row, const std::vector<PriceSnapshot>& snapshots) const;
    // The valuation itemValuation gives the row, without the row's names, line value and cost figures: for callers
    // that need only the unit value and where it comes from. Reads the row's card, variant, grading and manual-value
    // fields only.
    CardValuation valuation(const OwnedValuationRow& row, const std::vector<PriceSnapshot>& snapshots) const;

    CardValuation manualValuation(const Decimal& amount, const std::string& currency,
                                  const std::optional<Timestamp>& retrievedAt) const;
    CardValuation marketValuation(const std::vector<PriceSnapshot>& snapshots,
                                  const std::optional<CardVariant>& variant) const;
    std::optional<CardValuation> pick(const std::vector<PriceSnapshot>& snapshots) const;
    static std::optional<Observation> preferredObservation(const PriceSnapshot& snapshot);
    CardValuation present(const Observation& observation, const PriceSnapshot& snapshot) const;
    // Over snapshots of several variants: no single amount, the range of the amounts (already in the preferred
    // currency).
    CardValuation ambiguous(const std::vector<PriceSnapshot>& snapshots, const std::vector<Conversion>& amounts) const;
    CardValuation unavailable() const;
    static int distinctVariantCount(const std::vector<PriceSnapshot>& snapshots);
    std::vector<std::string> orderedMarketplaces() const;

    // The amount in the preferred currency; none when `currency` differs and no rate from it is on file.
    std::optional<Conversion> converted(const Decimal& amount, const std::string& currency) const;
    // Up to 24 hours old (or in the future) fresh, up to 168 hours aging, older stale.
    static PricingFreshness freshness(Timestamp retrievedAt, Timestamp now);

private:
    // pick() over the snapshots of the variant (none: the card-level ones).
    std::optional<CardValuation> pickOf(const std::vector<PriceSnapshot>& snapshots,
                                        const std::optional<CardVariantID>& variantID) const;
    // pick() over the snapshots `keep` accepts, in their order.
    template <typename Keep>
    std::optional<CardValuation> pickWhere(const std::vector<PriceSnapshot>& snapshots, const Keep& keep) const;
    PricingFreshness freshnessNow(Timestamp retrievedAt) const;
    CardValuation gradedValuation(const OwnedValuationRow& row, const std::vector<PriceSnapshot>& snapshots,
                                  const std::optional<CardVariant>& variant) const;

    PreferredPricingMarket m_preferredMarket;
    std::string m_preferredCurrency;
    // Keyed "<source>-<destination>".
    std::map<std::string, CurrencyRate> m_rates;
};

} // namespace tessavane
