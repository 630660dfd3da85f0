/*
 * Builds market quotes from one pricing snapshot that is already in memory. A base quote carries
 * what all quotes share, then one path per marketplace adds the variant key, marketplace code,
 * currency and figures. Each figure passes through price, so a bad number costs one field and not
 * the quote. The combined entry point runs both paths and joins their results; no state is kept
 * between calls.
 */
#include "data/providers/pricing/tcgdex_pricing_mapper.h"

#include "models/pricing/pricing_variant_mapper.h"

#include <cmath>

namespace tessavane::TCGdexPricingMapper {
namespace {

// Missing and empty text both mean an unknown update time, so neither reaches the date parser.
std::optional<Timestamp> tcgdexPricingUpdateTime(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return ISO8601::date(*text);
}

// Gives the fields that do not depend on the marketplace. Each quote carries the whole raw JSON of
// the snapshot, so quotes of one snapshot repeat the same payload.
NormalizedMarketQuote tcgdexPricingBaseQuote(const CatalogRemotePricingSnapshot& snapshot,
                                             const PricingRequest& request, Timestamp retrievedAt)
{
    NormalizedMarketQuote quote;
    quote.cardID = request.cardID;
    quote.retrievedAt = retrievedAt;
    quote.dataSource = dataSource;
    quote.rawPayload = snapshot.rawJSON;
    quote.matchType = ProductMatchType::providerMapping;
    return quote;
}

NormalizedMarketQuote tcgdexCardmarketQuote(const CatalogRemotePricingSnapshot& snapshot, const PricingRequest& request,
                                            Timestamp retrievedAt, const CatalogRemoteCardmarketPrices& prices,
                                            const char* variantKey)
{
    auto quote = tcgdexPricingBaseQuote(snapshot, request, retrievedAt);
    quote.internalVariantKey = variantKey;
    quote.marketplaceCode = "cardmarket";
    quote.currency = snapshot.cardmarketCurrency.value_or("EUR");
    quote.low = price(prices.low);
    quote.average = price(prices.average);
    quote.trend = price(prices.trend);
    quote.average1Day = price(prices.average1Day);
    quote.average7Days = price(prices.average7Days);
    quote.average30Days = price(prices.average30Days);
    // The two marketplaces have separate update stamps; this one must come from the Cardmarket
    // field, not the TCGplayer one.
    quote.providerUpdatedAt = tcgdexPricingUpdateTime(snapshot.cardmarketUpdated);
    return quote;
}

} // namespace

std::optional<Decimal> price(std::optional<double> value)
{
    // The order matters: the value may be read only once it is known to exist. Zero passes, so a
    // figure of 0 stays a price while -0.5 becomes absent.
    if (!value || !std::isfinite(*value) || *value < 0) {
        return std::nullopt;
    }
    try {
        return Decimal::fromDouble(*value);
    } catch (const std::exception&) {
        // Beyond the decimal range: no price a collector could use.
        return std::nullopt;
    }
}

std::vector<NormalizedMarketQuote> tcgplayerQuotes(const CatalogRemotePricingSnapshot& snapshot,
                                                   const PricingRequest& request, Timestamp retrievedAt)
{
    std::vector<NormalizedMarketQuote> result;
    result.reserve(snapshot.tcgplayerVariants.size());
    // Parsed once before the loop, since all variants share one stamp.
    const auto updatedAt = tcgdexPricingUpdateTime(snapshot.tcgplayerUpdated);
    for (const auto& [label, prices] : snapshot.tcgplayerVariants) {
        auto quote = tcgdexPricingBaseQuote(snapshot, request, retrievedAt);
        quote.internalVariantKey = PricingVariantMapper::internalKey(label);
        quote.marketplaceCode = "tcgplayer";
        quote.currency = snapshot.tcgplayerCurrency.value_or("USD");
        quote.low = price(prices.low);
        quote.mid = price(prices.mid);
        quote.high = price(prices.high);
        quote.market = price(prices.market);
        quote.directLow = price(prices.directLow);
        quote.providerUpdatedAt = updatedAt;
        result.push_back(std::move(quote));
    }
    return result;
}

std::vector<NormalizedMarketQuote> cardmarketQuotes(const CatalogRemotePricingSnapshot& snapshot,
                                                    const PricingRequest& request, Timestamp retrievedAt)
{
    // An absent block adds no quote, so the result holds zero, one or two entries.
    std::vector<NormalizedMarketQuote> result;
    if (snapshot.cardmarketStandard) {
        result.push_back(tcgdexCardmarketQuote(snapshot, request, retrievedAt, *snapshot.cardmarketStandard, "normal"));
    }
    if (snapshot.cardmarketHolo) {
        result.push_back(tcgdexCardmarketQuote(snapshot, request, retrievedAt, *snapshot.cardmarketHolo, "holo"));
    }
    return result;
}

std::vector<NormalizedMarketQuote> quotes(const CatalogRemotePricingSnapshot& snapshot, const PricingRequest& request,
                                          Timestamp retrievedAt)
{
    auto result = tcgplayerQuotes(snapshot, request, retrievedAt);
    auto cardmarket = cardmarketQuotes(snapshot, request, retrievedAt);
    // Moving the elements avoids a second copy of each raw payload; the source vector is not read
    // afterwards.
    result.insert(result.end(), std::make_move_iterator(cardmarket.begin()), std::make_move_iterator(cardmarket.end()));
    return result;
}

} // namespace tessavane::TCGdexPricingMapper
