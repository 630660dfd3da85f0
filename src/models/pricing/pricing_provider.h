#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/ids/typed_id.h"
#include "models/pricing/normalized_market_quote.h"
#include "models/pricing/pricing_network_source.h"
#include "models/pricing/pricing_request.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The identifiers of the price sources the program knows, in the order the container lists them.
namespace PricingProviderID {
inline constexpr const char* tcgdex = "pp-tcgdex";
// The gap-fill source: asked only where the primary source left a variant without a canonical TCGplayer price.
inline constexpr const char* tcgplayerGuide = "pp-tcgplayer-guide";
inline constexpr const char* priceCharting = "pp-pricecharting";
} // namespace PricingProviderID

// Why and for which variant one fetch runs, handed to every provider it asks. `source` and `preferredVariantID`
// are absent outside a coordinated request; the cancellation is the requesting caller's.
struct PricingRequestContext {
    std::optional<PricingNetworkSource> source;
    std::optional<CardVariantID> preferredVariantID;
    CancellationToken cancellation;
};

// A provider's quotes with, when it could not price the card, the reason as the raw text of a
// TCGplayerUnavailabilityReason.
struct PricingAcquisitionResult {
    std::vector<NormalizedMarketQuote> quotes;
    std::optional<std::string> unavailabilityReason;

    friend bool operator==(const PricingAcquisitionResult&, const PricingAcquisitionResult&) = default;
};

// One source of market prices. Calls block on the network and may throw anything; the request coordinator
// classifies what they throw. Called from worker threads, possibly from two at once.
class PricingProvider {
public:
    virtual ~PricingProvider() = default;

    // Informational only.
    virtual std::string sourceName() const = 0;
    // Stable; orders the providers and names them in skip lists.
    virtual std::string providerID() const = 0;
    // The quotes this source has for the card; empty when it found nothing.
    virtual std::vector<NormalizedMarketQuote> quotes(const PricingRequest& request,
                                                      const PricingRequestContext& context) = 0;
    // By default the quotes without a reason.
    virtual PricingAcquisitionResult acquisitionResult(const PricingRequest& request,
                                                       const PricingRequestContext& context)
    {
        return {quotes(request, context), std::nullopt};
    }
};

} // namespace tessavane
