#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/concurrency/shared_outcome.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/pricing_card_fetch_result.h"
#include "models/pricing/pricing_network_source.h"
#include "models/pricing/pricing_provider.h"

#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class InteractiveLookupCoordinator;
class PricingRepository;

// Fetches the market prices of one card on demand and stores them: the primary source first, the TCGplayer price
// guide only for variants still lacking a canonical TCGplayer price, and keeps the per-variant unavailability rows
// with their cool-downs. Shared by every caller; safe to use from several threads at once. It neither logs nor
// posts notifications; its callers do.
class PricingRequestCoordinator {
public:
    using Clock = std::function<Timestamp()>;
    using SkipSet = std::set<std::string>;

    // `canonicalProviderIDs` picks and orders the providers asked; an empty list asks all of them in their order.
    PricingRequestCoordinator(std::vector<std::shared_ptr<PricingProvider>> providers,
                              std::shared_ptr<PricingRepository> repository,
                              std::vector<std::string> canonicalProviderIDs = {PricingProviderID::tcgdex,
                                                                               PricingProviderID::tcgplayerGuide},
                              InteractiveLookupCoordinator* lookups = nullptr, Clock now = {});
    ~PricingRequestCoordinator();
    PricingRequestCoordinator(const PricingRequestCoordinator&) = delete;
    PricingRequestCoordinator& operator=(const PricingRequestCoordinator&) = delete;

    // Blocks until the card's prices are fetched and stored; call it from a worker thread. A request for a card and
    // skip set already in flight joins it and receives its outcome, computed with the first request's source and
    // preferred variant. The first caller's cancellation stops the shared fetch (every joined caller then receives
    // the cancellation); a joined caller's does not. A card that cannot be priced gives a result with the failure
    // `unsupported`, not an error; database errors outside a provider step are thrown.
    PricingCardFetchResult refreshCard(const CardID& cardID, const std::optional<CardVariantID>& preferredVariantID,
                                       PricingNetworkSource source, const SkipSet& skipProviderIDs = {},
                                       const CancellationToken& cancellation = {});

    // Records why the gap-fill source could not price a variant, with its cool-down: 15 minutes after
    // "provider_unavailable", 24 hours after the other reasons. Nothing without a variant, for a text that is no
    // reason, or when the variant already has a canonical TCGplayer price.
    void recordUnavailability(std::string_view reason, const CardID& cardID,
                              const std::optional<CardVariantID>& variantID);
    // Whether a recorded reason still holds the gap-fill source back for the variant.
    bool gapFillCoolingDown(const CardID& cardID, const std::optional<CardVariantID>& variantID);

    // Callers that started or joined the fetch now running for the card and skip set; 0 when none runs.
    std::size_t waitingCallers(const CardID& cardID, const SkipSet& skipProviderIDs = {}) const;

private:
    struct InflightKey {
        CardID id;
        SkipSet skipped;

        friend bool operator<(const InflightKey& lhs, const InflightKey& rhs)
        {
            if (lhs.id.rawValue() != rhs.id.rawValue()) {
                return lhs.id.rawValue() < rhs.id.rawValue();
            }
            return lhs.skipped < rhs.skipped;
        }
    };
    // A failure reaches each joined caller as its own copy of the error.
    using Fetched = SharedOutcome<PricingCardFetchResult>;
    struct InflightFetch {
        std::shared_future<Fetched> result;
        std::size_t callers = 0;
    };
    struct Fetch;

    PricingCardFetchResult performRefresh(const CardID& cardID, const PricingRequestContext& context,
                                          const SkipSet& skipProviderIDs);
    PricingCardFetchResult fetchAndPersist(const CardID& cardID, const PricingRequestContext& context,
                                           const SkipSet& skipProviderIDs);
    void askProvider(PricingProvider& provider, bool gapFill, Fetch& fetch);
    std::vector<std::shared_ptr<PricingProvider>> orderedProviders(const SkipSet& skipProviderIDs) const;
    bool canonicalReady(const CardID& cardID, const std::vector<std::optional<CardVariantID>>& targets);
    void classifyVariants(Fetch& fetch, bool unavailableOnlyWithoutFailure);
    void clear(const InflightKey& key);

    std::vector<std::shared_ptr<PricingProvider>> m_providers;
    std::shared_ptr<PricingRepository> m_repository;
    std::vector<std::string> m_canonicalProviderIDs;
    InteractiveLookupCoordinator& m_lookups;
    Clock m_now;
    // Held only to find, add or remove an entry, never across a fetch.
    mutable std::mutex m_inflightLock;
    std::map<InflightKey, InflightFetch> m_inflight;
};

} // namespace tessavane
