/*
 * Turns the prices in an owned card's provider document into stored quotes, then asks the request
 * coordinator for the rest. Quotes of both markets go to the repository in one insert, and the
 * coordinator refresh follows whether or not the document had prices. The result is true when
 * either step stored something, which the hydrator uses to decide whether to announce a pricing
 * change.
 */
#include "services/owned_variants/owned_card_market_pricing.h"

#include "data/providers/pricing/tcgdex_pricing_mapper.h"
#include "data/repositories/pricing_repository.h"
#include "models/pricing/pricing_provider.h"
#include "models/pricing/pricing_request.h"
#include "services/pricing/pricing_request_coordinator.h"

#include <chrono>

namespace tessavane {

OwnedCardMarketPricing::OwnedCardMarketPricing(std::shared_ptr<PricingRepository> repository,
                                               std::shared_ptr<PricingRequestCoordinator> coordinator)
    : m_repository(std::move(repository))
    , m_coordinator(std::move(coordinator))
{
}

bool OwnedCardMarketPricing::applyPricing(const CardID& cardID, const CatalogRemotePricingSnapshot& snapshot)
{
    bool inserted = false;
    try {
        if (!snapshot.isEmpty()) {
            // Without a pricing context the document's prices are dropped, but the refresh below
            // still runs.
            if (const auto request = m_repository->cardPricingContext(cardID)) {
                // One retrieval time for both markets, as the price provider stamps them.
                const Timestamp retrievedAt = std::chrono::system_clock::now();
                auto quotes = TCGdexPricingMapper::tcgplayerQuotes(snapshot, *request, retrievedAt);
                auto cardmarket = TCGdexPricingMapper::cardmarketQuotes(snapshot, *request, retrievedAt);
                quotes.insert(quotes.end(), cardmarket.begin(), cardmarket.end());
                inserted = m_repository->insertQuotes(quotes, request->variants) > 0;
            }
        }
        // The document stands for the TCGdex prices; the price guide is left to its own schedule.
        const auto refreshed =
            m_coordinator->refreshCard(cardID, std::nullopt, PricingNetworkSource::refresh,
                                       {PricingProviderID::tcgdex, PricingProviderID::tcgplayerGuide});
        return inserted || refreshed.insertedCount > 0;
    } catch (const std::exception&) {
        // The hydrator calls this on its lane threads outside a try block, where an escaping
        // exception would end the process.
        return false;
    }
}

} // namespace tessavane
