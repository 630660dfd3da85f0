/*
 * Values an owned copy in the preferred currency from a manual amount or from price snapshots, and
 * derives line value, cost basis and gain from that. valuation chooses the route: manual, market
 * for ungraded copies, or gradedValuation, which keeps the market amount as a mere reference. The
 * market route picks a snapshot, takes one figure from it through preferredObservation and
 * converts it in present; when several variants compete it gives a range instead of an amount.
 * Routes start from unavailable() or copy its fields, so an empty amount means no value, not zero.
 * The rates are fixed at construction, and freshness depends on the clock at the time of the call.
 */
#include "models/pricing/card_valuation_service.h"

#include "models/pricing/pricing_variant_mapper.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace tessavane {
namespace {

// The key has a direction: "EUR-USD" holds the rate that takes euros to dollars and does not
// answer for the reverse.
std::string valuationRateKey(const std::string& source, const std::string& destination)
{
    return source + "-" + destination;
}

bool valuationContains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// The text, lowercased in ASCII, equals the key: the comparison with a lowercased copy, without making the copy.
bool valuationLowercasedEquals(std::string_view text, std::string_view key)
{
    // The size check must come first, since std::equal reads as many characters from key as text
    // holds. Only text is lowercased, so key has to be lower case already.
    return text.size() == key.size() && std::equal(text.begin(), text.end(), key.begin(), [](char lhs, char rhs) {
               const auto character = static_cast<unsigned char>(lhs);
               return static_cast<char>(character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character) ==
                      rhs;
           });
}

bool valuationIsMarketplace(const PriceSnapshot& snapshot, std::string_view key)
{
    // The ID may hold the key anywhere, while the name has to equal it in full, apart from case.
    return valuationContains(snapshot.marketplaceID.rawValue(), key) ||
           valuationLowercasedEquals(snapshot.marketplaceName, key);
}

// No variant, or one whose key and name both name no pricing variant.
bool valuationIsUnknownVariant(const std::optional<CardVariant>& variant)
{
    if (!variant) {
        return true;
    }
    // Either one being recognised is enough: a variant with an unfamiliar key but a familiar
    // display name counts as known.
    const bool keyKnown =
        variant->providerVariantKey && PricingVariantMapper::internalKey(*variant->providerVariantKey).has_value();
    return !keyKnown && !PricingVariantMapper::internalKey(variant->displayName).has_value();
}

std::optional<CardVariant> valuationRowVariant(const OwnedValuationRow& row)
{
    // The ID decides: a row with a variant key or name but no ID is valued as having no variant.
    if (!row.variantID) {
        return std::nullopt;
    }
    CardVariant variant;
    variant.id = *row.variantID;
    variant.cardID = row.cardID;
    variant.providerVariantKey = row.variantKey;
    variant.displayName = row.variantName.value_or("");
    return variant;
}

// The later of two optional times. An empty one loses to a filled one, and on a tie the current
// one stays.
template <typename T>
std::optional<T> valuationLatest(const std::optional<T>& current, const std::optional<T>& candidate)
{
    if (!candidate) {
        return current;
    }
    return current && *current >= *candidate ? current : candidate;
}

} // namespace

CardValuationService::CardValuationService(PreferredPricingMarket preferredMarket, std::string preferredCurrency,
                                           const std::vector<CurrencyRate>& rates)
    : m_preferredMarket(preferredMarket)
    , m_preferredCurrency(std::move(preferredCurrency))
{
    for (const auto& rate : rates) {
        const auto key = valuationRateKey(rate.sourceCurrency, rate.destinationCurrency);
        const auto existing = m_rates.find(key);
        // The newest rate of each currency pair wins whatever order the rates come in; of two with
        // the same timestamp the first stays.
        if (existing == m_rates.end() || existing->second.rateTimestamp < rate.rateTimestamp) {
            m_rates.insert_or_assign(key, rate);
        }
    }
}

CardValuation CardValuationService::valuation(const OwnedValuationRow& row,
                                              const std::vector<PriceSnapshot>& snapshots) const
{
    // Checked before grading, so a manual preference also overrides a graded copy's mode. A
    // preference without an amount falls through to the routes below.
    if (row.valuationSourcePreference == ItemValuationPreference::manual && row.manualEstimatedValue) {
        return manualValuation(*row.manualEstimatedValue, row.manualValueCurrency.value_or(m_preferredCurrency),
                               row.manualValueUpdatedAt);
    }
    const auto variant = valuationRowVariant(row);
    if (!row.isGraded) {
        return marketValuation(snapshots, variant);
    }
    return gradedValuation(row, snapshots, variant);
}

ItemValuation CardValuationService::itemValuation(const OwnedValuationRow& row,
                                                  const std::vector<PriceSnapshot>& snapshots) const
{
    auto valuation = this->valuation(row, snapshots);

    ItemValuation result;
    result.id = row.itemID;
    result.cardID = row.cardID;
    result.cardName = row.cardName;
    result.setID = row.setID;
    result.setName = row.setName;
    result.seriesName = row.seriesName;
    result.collectorNumber = row.collectorNumber;
    result.variantName = row.variantName;
    result.quantity = row.quantity;
    result.isGraded = row.isGraded;
    result.purchasePrice = row.purchasePrice;
    result.purchaseCurrency = row.purchaseCurrency;
    // Unit figures are multiplied by the quantity: 3 copies valued at 12 and bought at 10 give a
    // line value of 36 and a cost basis of 30.
    const Decimal quantity(row.quantity);
    result.unitValue = valuation.amount;
    if (result.unitValue) {
        result.lineValue = *result.unitValue * quantity;
    }
    // The cost basis is set against the line value, so it is taken into the preferred currency as well; a
    // purchase without a currency was made in it.
    if (row.purchasePrice) {
        // Without a rate for the purchase currency the cost basis stays empty, and with it the
        // change and percentage, rather than mixing currencies.
        if (const auto price = converted(*row.purchasePrice, row.purchaseCurrency.value_or(m_preferredCurrency))) {
            result.costBasis = price->amount * quantity;
        }
    }
    // A zero basis is left out because the division below needs a divisor, so a copy that cost
    // nothing shows no change either. With 36 against 30 the change is 6 and the quotient 0.2, a
    // fraction not multiplied by 100.
    if (result.lineValue && result.costBasis && !result.costBasis->isZero()) {
        result.unrealizedChange = *result.lineValue - *result.costBasis;
        result.unrealizedPercent = result.unrealizedChange->divided(*result.costBasis, Decimal::maxScale);
    }
    result.valuation = std::move(valuation);
    return result;
}

CardValuation CardValuationService::gradedValuation(const OwnedValuationRow& row,
                                                    const std::vector<PriceSnapshot>& snapshots,
                                                    const std::optional<CardVariant>& variant) const
{
    switch (row.gradedValuationMode) {
    case GradedValuationMode::manual:
        // In this mode a missing manual amount does not fall back to the market, not even as a
        // reference.
        if (row.manualEstimatedValue) {
            return manualValuation(*row.manualEstimatedValue, row.manualValueCurrency.value_or(m_preferredCurrency),
                                   row.manualValueUpdatedAt);
        }
        return unavailable();
    case GradedValuationMode::rawReference: {
        auto valuation = marketValuation(snapshots, variant);
        // The market amount must be saved before it is reset. With the amount empty, itemValuation
        // gives the copy no line value; native amount, price range and conversion details stay as
        // the market route set them.
        valuation.rawMarketReference = valuation.amount;
        valuation.amount.reset();
        valuation.source = ValuationSourceKind::unavailable;
        return valuation;
    }
    case GradedValuationMode::gradedProvider:
    case GradedValuationMode::unavailable:
        break;
    }
    // Both remaining modes end here with no amount. The fields are copied one by one, so the
    // native amount, low, mid, high and conversion time stay empty, unlike in rawReference mode.
    const auto market = marketValuation(snapshots, variant);
    CardValuation valuation;
    valuation.currency = market.currency;
    valuation.nativeCurrency = market.nativeCurrency;
    valuation.dataSource = market.dataSource;
    valuation.marketplaceName = market.marketplaceName;
    valuation.freshness = market.freshness;
    valuation.providerUpdatedAt = market.providerUpdatedAt;
    valuation.retrievedAt = market.retrievedAt;
    valuation.rangeLow = market.rangeLow;
    valuation.rangeHigh = market.rangeHigh;
    valuation.source = ValuationSourceKind::unavailable;
    valuation.isAmbiguous = false;
    valuation.usesConversion = false;
    // Empty when the market was ambiguous; the range copied above is then what is left to show.
    valuation.rawMarketReference = market.amount;
    return valuation;
}

CardValuation CardValuationService::manualValuation(const Decimal& amount, const std::string& currency,
                                                    const std::optional<Timestamp>& retrievedAt) const
{
    CardValuation valuation = unavailable();
    // Without a rate the amount stays empty, yet the entered amount and currency are still
    // recorded below and the source is still manual.
    const auto conversion = converted(amount, currency);
    if (conversion) {
        valuation.amount = conversion->amount;
        valuation.usesConversion = conversion->rate.has_value();
        if (conversion->rate) {
            valuation.conversionRateTimestamp = conversion->rate->rateTimestamp;
        }
    }
    valuation.nativeAmount = amount;
    valuation.nativeCurrency = currency;
    valuation.source = ValuationSourceKind::manual;
    valuation.dataSource = "manual";
    // A manual value counts as fresh however old it is; its age can be read from retrievedAt
    // alone.
    valuation.freshness = PricingFreshness::fresh;
    valuation.retrievedAt = retrievedAt;
    return valuation;
}

CardValuation CardValuationService::marketValuation(const std::vector<PriceSnapshot>& snapshots,
                                                    const std::optional<CardVariant>& variant) const
{
    // A known variant is priced from its own snapshots or not at all: neither card-level prices
    // nor another variant's stand in for it. The test is also true for an empty variant, which
    // makes the dereference below valid.
    if (!valuationIsUnknownVariant(variant)) {
        return pickOf(snapshots, variant->id).value_or(unavailable());
    }
    // With the variant unknown, a card-level price comes first, since it does not depend on which
    // print the copy is.
    if (auto cardLevel = pickOf(snapshots, std::nullopt)) {
        return *cardLevel;
    }
    const int variantCount = distinctVariantCount(snapshots);
    // A single variant among the snapshots leaves nothing to confuse it with, so its price is used
    // even though the row does not name it.
    if (variantCount == 1) {
        if (auto only = pick(snapshots)) {
            return *only;
        }
    }
    std::vector<Conversion> amounts;
    // Unlike the picks above, this takes in every marketplace, not just the preferred one.
    for (const auto& snapshot : snapshots) {
        const auto observation = preferredObservation(snapshot);
        if (!observation) {
            continue;
        }
        // An amount that cannot be put into the preferred currency cannot be ranged against the others.
        if (auto conversion = converted(observation->amount, snapshot.currency)) {
            amounts.push_back(std::move(*conversion));
        }
    }
    // A range needs two variants and two comparable amounts. Variants priced at 4 and 9 give the
    // range 4 to 9 and no amount; if just one of them converts, the value is unavailable.
    if (variantCount >= 2 && amounts.size() >= 2) {
        return ambiguous(snapshots, amounts);
    }
    return unavailable();
}

std::optional<CardValuation> CardValuationService::pick(const std::vector<PriceSnapshot>& snapshots) const
{
    return pickWhere(snapshots, [](const PriceSnapshot&) { return true; });
}

std::optional<CardValuation> CardValuationService::pickOf(const std::vector<PriceSnapshot>& snapshots,
                                                          const std::optional<CardVariantID>& variantID) const
{
    // pick() over the snapshots of that variant (none: card-level ones), without copying them out first.
    return pickWhere(snapshots,
                     [&variantID](const PriceSnapshot& snapshot) { return snapshot.cardVariantID == variantID; });
}

template <typename Keep>
std::optional<CardValuation> CardValuationService::pickWhere(const std::vector<PriceSnapshot>& snapshots,
                                                             const Keep& keep) const
{
    // Marketplaces are tried in order of preference. Within one, the first matching snapshot in
    // list order is the only one looked at: if it yields no figure, a later one from the same
    // marketplace is not tried, so the caller's order matters.
    for (const auto& key : orderedMarketplaces()) {
        const auto marketplaceID = "mkt-" + key;
        const auto found = std::find_if(snapshots.begin(), snapshots.end(), [&](const PriceSnapshot& snapshot) {
            return keep(snapshot) && (snapshot.marketplaceID.rawValue() == marketplaceID ||
                                      valuationLowercasedEquals(snapshot.marketplaceName, key));
        });
        if (found == snapshots.end()) {
            continue;
        }
        if (const auto observation = preferredObservation(*found)) {
            // The result is filled even when the price cannot be converted. Its amount is then
            // empty but its native amount is set, and marketValuation stops there instead of going
            // on to a range.
            return present(*observation, *found);
        }
    }
    return std::nullopt;
}

std::optional<CardValuationService::Observation>
CardValuationService::preferredObservation(const PriceSnapshot& snapshot)
{
    // Figures are tried from best to weakest, and the source kind records which one was used. A
    // snapshot that has none of a block's figures is not rejected but goes on to the tests below.
    if (valuationIsMarketplace(snapshot, "tcgplayer")) {
        if (snapshot.market) {
            return Observation{*snapshot.market, ValuationSourceKind::tcgplayerMarket};
        }
        if (snapshot.mid) {
            return Observation{*snapshot.mid, ValuationSourceKind::tcgplayerMid};
        }
        // Both ends are needed: low 2 and high 5 give 3.5, while a low price alone is not taken as
        // a value.
        if (snapshot.low && snapshot.high) {
            // Halving is exact in decimal, so the midpoint needs no rounding.
            return Observation{(*snapshot.low + *snapshot.high) * *Decimal::fromString("0.5"),
                               ValuationSourceKind::tcgplayerRange};
        }
    }
    if (valuationIsMarketplace(snapshot, "cardmarket")) {
        if (snapshot.trend) {
            return Observation{*snapshot.trend, ValuationSourceKind::cardmarketTrend};
        }
        if (snapshot.average) {
            return Observation{*snapshot.average, ValuationSourceKind::cardmarketAverage};
        }
    }
    if (valuationContains(snapshot.marketplaceID.rawValue(), "pricecharting")) {
        if (snapshot.market) {
            return Observation{*snapshot.market, ValuationSourceKind::priceCharting};
        }
        if (snapshot.mid) {
            return Observation{*snapshot.mid, ValuationSourceKind::priceCharting};
        }
    } else if (snapshot.market) {
        return Observation{*snapshot.market, ValuationSourceKind::tcgplayerMarket};
    }
    if (snapshot.trend) {
        return Observation{*snapshot.trend, ValuationSourceKind::cardmarketTrend};
    }
    if (snapshot.mid) {
        return Observation{*snapshot.mid, ValuationSourceKind::tcgplayerMid};
    }
    // Low or high alone does not make an observation, so such a snapshot is passed over by the
    // picks and the range.
    return std::nullopt;
}

CardValuation CardValuationService::present(const Observation& observation, const PriceSnapshot& snapshot) const
{
    CardValuation valuation = unavailable();
    // A missing rate leaves the amount empty; the native figures below are filled either way.
    // usesConversion follows from whether a rate was applied, so it is false for a price already
    // in the preferred currency.
    if (const auto conversion = converted(observation.amount, snapshot.currency)) {
        valuation.amount = conversion->amount;
        valuation.usesConversion = conversion->rate.has_value();
        if (conversion->rate) {
            valuation.conversionRateTimestamp = conversion->rate->rateTimestamp;
        }
    }
    valuation.nativeAmount = observation.amount;
    valuation.nativeCurrency = snapshot.currency;
    valuation.source = observation.source;
    valuation.dataSource = snapshot.dataSource;
    valuation.marketplaceName = snapshot.marketplaceName;
    // Age is counted from when the price was retrieved, not from the provider's own timestamp,
    // which is handed on separately.
    valuation.freshness = freshnessNow(snapshot.retrievedAt);
    valuation.providerUpdatedAt = snapshot.providerTimestamp;
    valuation.retrievedAt = snapshot.retrievedAt;
    // These three stay in the snapshot's currency, whereas amount is in the preferred one; they
    // must not be compared without converting. rangeLow and rangeHigh, set in ambiguous, are
    // converted already.
    valuation.low = snapshot.low;
    valuation.mid = snapshot.mid;
    valuation.high = snapshot.high;
    return valuation;
}

CardValuation CardValuationService::ambiguous(const std::vector<PriceSnapshot>& snapshots,
                                              const std::vector<Conversion>& amounts) const
{
    CardValuation valuation = unavailable();
    const auto [lowest, highest] =
        std::minmax_element(amounts.begin(), amounts.end(),
                            [](const Conversion& lhs, const Conversion& rhs) { return lhs.amount < rhs.amount; });
    // minmax_element returns the end iterator twice for an empty list, which must not be
    // dereferenced.
    if (lowest != amounts.end()) {
        valuation.rangeLow = lowest->amount;
        valuation.rangeHigh = highest->amount;
    }
    // The oldest rate used, so the range never looks more current than its conversion.
    for (const auto& amount : amounts) {
        if (amount.rate) {
            valuation.usesConversion = true;
            if (!valuation.conversionRateTimestamp || amount.rate->rateTimestamp < *valuation.conversionRateTimestamp) {
                valuation.conversionRateTimestamp = amount.rate->rateTimestamp;
            }
        }
    }
    if (!snapshots.empty()) {
        // The first snapshot stands for the whole list here, though the others may differ in
        // currency or source.
        valuation.nativeCurrency = snapshots.front().currency;
        valuation.dataSource = snapshots.front().dataSource;
    }
    std::optional<Timestamp> latestRetrieved;
    // Times go the other way from the rate above: the newest snapshot sets them, and freshness
    // follows from it.
    for (const auto& snapshot : snapshots) {
        valuation.providerUpdatedAt = valuationLatest(valuation.providerUpdatedAt, snapshot.providerTimestamp);
        latestRetrieved = valuationLatest(latestRetrieved, std::optional(snapshot.retrievedAt));
    }
    valuation.retrievedAt = latestRetrieved;
    if (latestRetrieved) {
        valuation.freshness = freshnessNow(*latestRetrieved);
    }
    valuation.source = ValuationSourceKind::multiple;
    valuation.isAmbiguous = true;
    return valuation;
}

CardValuation CardValuationService::unavailable() const
{
    CardValuation valuation;
    valuation.currency = m_preferredCurrency;
    valuation.source = ValuationSourceKind::unavailable;
    valuation.freshness = PricingFreshness::unknown;
    valuation.isAmbiguous = false;
    valuation.usesConversion = false;
    return valuation;
}

int CardValuationService::distinctVariantCount(const std::vector<PriceSnapshot>& snapshots)
{
    std::set<std::string> variants;
    for (const auto& snapshot : snapshots) {
        // All card-level snapshots share one empty entry and so count together as one variant: a
        // card-level price beside one real variant makes 2.
        variants.insert(snapshot.cardVariantID ? snapshot.cardVariantID->rawValue() : std::string());
    }
    return static_cast<int>(variants.size());
}

std::vector<std::string> CardValuationService::orderedMarketplaces() const
{
    // The list holds one marketplace, so pickWhere does not fall back to another. Any added here
    // would be tried in the order given.
    return {std::string(marketplaceCode(m_preferredMarket))};
}

std::optional<CardValuationService::Conversion> CardValuationService::converted(const Decimal& amount,
                                                                                const std::string& currency) const
{
    // An amount already in the preferred currency passes unchanged and without a rate; callers
    // take the absent rate to mean that nothing was converted.
    if (currency == m_preferredCurrency) {
        return Conversion{amount, std::nullopt};
    }
    // Only a direct rate is used, neither inverted nor chained through a third currency. At a rate
    // of 1.1, an amount of 10 becomes 11, and the rate goes along so callers can show its
    // timestamp.
    const auto rate = m_rates.find(valuationRateKey(currency, m_preferredCurrency));
    if (rate == m_rates.end()) {
        return std::nullopt;
    }
    return Conversion{amount * rate->second.rate, rate->second};
}

PricingFreshness CardValuationService::freshness(Timestamp retrievedAt, Timestamp now)
{
    const auto age = now - retrievedAt;
    // The bounds are inclusive: exactly 24 hours is still fresh, 30 hours is aging, and anything
    // beyond 168 hours, seven days, is stale. A retrieval time ahead of now gives a negative age
    // and counts as fresh.
    if (age <= std::chrono::hours(24)) {
        return PricingFreshness::fresh;
    }
    if (age <= std::chrono::hours(168)) {
        return PricingFreshness::aging;
    }
    return PricingFreshness::stale;
}

PricingFreshness CardValuationService::freshnessNow(Timestamp retrievedAt) const
{
    return freshness(retrievedAt, std::chrono::system_clock::now());
}

} // namespace tessavane
