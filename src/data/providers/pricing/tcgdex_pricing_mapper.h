#pragma once

#include "data/providers/tcgdex/catalog_provider/catalog_remote_pricing_snapshot.h"
#include "foundation/decimal/decimal.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/normalized_market_quote.h"
#include "models/pricing/pricing_request.h"

#include <optional>
#include <vector>

namespace tessavane {

// Turns one TCGdex pricing snapshot into market quotes. The price provider and the owned-variant hydration both
// use it, so one pricing block always gives the same quotes. Nothing here fails: unusable figures become absent.
namespace TCGdexPricingMapper {

inline constexpr const char* dataSource = "tcgdex";

// One quote per TCGplayer variant entry, in "USD" unless the snapshot names a currency; an entry with an unknown
// label keeps an empty variant key rather than being dropped.
std::vector<NormalizedMarketQuote> tcgplayerQuotes(const CatalogRemotePricingSnapshot& snapshot,
                                                   const PricingRequest& request, Timestamp retrievedAt);
// The standard prices as "normal" then the holo prices as "holo", in "EUR" unless the snapshot names a currency.
std::vector<NormalizedMarketQuote> cardmarketQuotes(const CatalogRemotePricingSnapshot& snapshot,
                                                    const PricingRequest& request, Timestamp retrievedAt);
// The TCGplayer quotes followed by the Cardmarket quotes, all with one retrieval time.
std::vector<NormalizedMarketQuote> quotes(const CatalogRemotePricingSnapshot& snapshot, const PricingRequest& request,
                                          Timestamp retrievedAt);
// The exact decimal of the shortest text of a provider figure (0.1 stays 0.1); none for an absent, infinite,
// not-a-number or negative figure.
std::optional<Decimal> price(std::optional<double> value);

} // namespace TCGdexPricingMapper

} // namespace tessavane
