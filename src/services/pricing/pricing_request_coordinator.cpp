/*
 * Fetches prices for one card by asking providers in order, storing their quotes and reporting
 * which variants ended up priced. refreshCard lets one caller per key do the work on its own
 * thread while later callers wait on a shared future. That work runs through performRefresh and
 * fetchAndPersist, which calls askProvider for each provider it does not pass over and ends in
 * classifyVariants. The repository carries state between steps: quotes stored by one provider
 * decide whether the gap-fill provider is asked next, and attempt rows carry its cool-down into
 * later calls. The mutex guards only the in-flight map.
 */
#include "services/pricing/pricing_request_coordinator.h"

#include "data/database/sqlite_error.h"
#include "data/repositories/pricing_repository.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/http_transport.h"
#include "models/pricing/pricing_variant_attempt.h"
#include "models/pricing/tcgplayer_unavailability_reason.h"
#include "services/catalog_distribution/interactive_lookup_coordinator.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

// Both waits are fixed. They do not grow with the attempt count kept in the row.
constexpr auto pricingCoordinatorProviderDownCoolDown = std::chrono::seconds(900);
constexpr auto pricingCoordinatorNoPriceCoolDown = std::chrono::seconds(86'400);
constexpr const char* pricingCoordinatorUnsupportedText = "Card is not available for pricing";

// Ends the interactive lookup on every way out of the fetch.
class PricingCoordinatorLookupScope {
public:
    // For a non-interactive source the pointer stays null, so constructor and destructor both do
    // nothing and begin and end calls stay paired.
    PricingCoordinatorLookupScope(InteractiveLookupCoordinator& lookups, bool interactive)
        : m_lookups(interactive ? &lookups : nullptr)
    {
        if (m_lookups != nullptr) {
            m_lookups->beginInteractiveLookup();
        }
    }
    ~PricingCoordinatorLookupScope()
    {
        if (m_lookups != nullptr) {
            m_lookups->endInteractiveLookup();
        }
    }
    // A copy would end the same lookup a second time when it is destroyed.
    PricingCoordinatorLookupScope(const PricingCoordinatorLookupScope&) = delete;
    PricingCoordinatorLookupScope& operator=(const PricingCoordinatorLookupScope&) = delete;

private:
    InteractiveLookupCoordinator* m_lookups;
};

// The variants the canonical check looks at: the preferred one, else all of the card's, else the card itself.
std::vector<std::optional<CardVariantID>>
pricingCoordinatorCanonicalTargets(const std::optional<CardVariantID>& preferredVariantID,
                                   const std::vector<CardVariant>& variants)
{
    // The result is never empty. With variants A and B and no preference it is {A, B}; with B
    // preferred it is {B}; with no variants it is one nullopt entry, which asks about the card
    // itself.
    if (preferredVariantID) {
        return {preferredVariantID};
    }
    std::vector<std::optional<CardVariantID>> targets;
    for (const auto& variant : variants) {
        targets.emplace_back(variant.id);
    }
    if (targets.empty()) {
        targets.emplace_back(std::nullopt);
    }
    return targets;
}

} // namespace

// The working state of one run. It lives on the stack of fetchAndPersist and is passed by
// reference, so a provider step adds to the same result that classifyVariants later reads.
struct PricingRequestCoordinator::Fetch {
    PricingRequest request;
    PricingRequestContext context;
    std::vector<std::optional<CardVariantID>> targets;
    PricingCardFetchResult result;
};

// The lookup coordinator is kept as a reference, so one passed in must outlive this object; null
// selects the shared instance. An empty clock falls back to the system clock, so m_now can be
// called without a check.
PricingRequestCoordinator::PricingRequestCoordinator(std::vector<std::shared_ptr<PricingProvider>> providers,
                                                     std::shared_ptr<PricingRepository> repository,
                                                     std::vector<std::string> canonicalProviderIDs,
                                                     InteractiveLookupCoordinator* lookups, Clock now)
    : m_providers(std::move(providers))
    , m_repository(std::move(repository))
    , m_canonicalProviderIDs(std::move(canonicalProviderIDs))
    , m_lookups(lookups != nullptr ? *lookups : InteractiveLookupCoordinator::shared())
    , m_now(now ? std::move(now) : Clock([] { return Timestamp(std::chrono::system_clock::now()); }))
{
}

PricingRequestCoordinator::~PricingRequestCoordinator() = default;

PricingCardFetchResult PricingRequestCoordinator::refreshCard(const CardID& cardID,
                                                              const std::optional<CardVariantID>& preferredVariantID,
                                                              PricingNetworkSource source,
                                                              const SkipSet& skipProviderIDs,
                                                              const CancellationToken& cancellation)
{
    // The source and the preferred variant are not part of the key. Two calls for one card with
    // different skip sets therefore run as separate fetches.
    const InflightKey key{cardID, skipProviderIDs};
    std::promise<Fetched> promise;
    std::shared_future<Fetched> shared;
    bool starts = false;
    {
        // Lookup and insertion happen under one lock, so two callers arriving together cannot both
        // find the key free and both start a fetch.
        const std::lock_guard lock(m_inflightLock);
        const auto found = m_inflight.find(key);
        if (found != m_inflight.end()) {
            // The future is copied out under the lock because the starting caller may erase the
            // entry at any moment afterwards. The copy keeps the shared state alive even after
            // that caller's promise is gone.
            shared = found->second.result;
            ++found->second.callers;
        } else {
            shared = promise.get_future().share();
            m_inflight.emplace(key, InflightFetch{shared, 1});
            starts = true;
        }
    }
    if (!starts) {
        // Waits outside the lock; holding it here would stop the starting caller from clearing its
        // entry, and neither would finish.
        return shared.get().valueOrRaise();
    }
    // The entry goes before the outcome is delivered, so a caller woken by it starts a fetch of its own.
    try {
        // Runs on this caller's thread with the lock released, so other cards can be fetched
        // meanwhile and further callers can join this one.
        auto result = performRefresh(cardID, {source, preferredVariantID, cancellation}, skipProviderIDs);
        clear(key);
        promise.set_value(result);
        return result;
    } catch (...) {
        // A failed fetch must release its key too, or later calls would join it and receive this
        // old failure instead of trying again.
        clear(key);
        // The joined callers each throw a copy; this caller throws the error itself.
        promise.set_value(
            SharedFailure::keep<CancellationError, AppError, URLError, SQLiteError>(std::current_exception()));
        throw;
    }
}

PricingCardFetchResult PricingRequestCoordinator::performRefresh(const CardID& cardID,
                                                                 const PricingRequestContext& context,
                                                                 const SkipSet& skipProviderIDs)
{
    // The scope object needs a name: an unnamed temporary would end the lookup before the fetch
    // began. It covers the database work as well as the provider calls.
    const PricingCoordinatorLookupScope lookup(m_lookups, context.source && isInteractive(*context.source));
    return fetchAndPersist(cardID, context, skipProviderIDs);
}

PricingCardFetchResult PricingRequestCoordinator::fetchAndPersist(const CardID& cardID,
                                                                  const PricingRequestContext& context,
                                                                  const SkipSet& skipProviderIDs)
{
    auto request = m_repository->cardPricingContext(cardID);
    if (!request) {
        PricingCardFetchResult unsupported;
        unsupported.cardID = cardID;
        unsupported.failure = PricingFailureCategory::unsupported;
        unsupported.errorDescription = pricingCoordinatorUnsupportedText;
        return unsupported;
    }
    // The targets are fixed once here, so the checks before, between and after the providers ask
    // about the same variants.
    Fetch fetch{
        *request, context, pricingCoordinatorCanonicalTargets(context.preferredVariantID, request->variants), {}};
    fetch.result.cardID = cardID;
    const auto source = context.source;
    const auto ordered = orderedProviders(skipProviderIDs);

    // A plain refresh leaves the network alone while every target already has a canonical price.
    if (!m_canonicalProviderIDs.empty() && source == PricingNetworkSource::refresh &&
        canonicalReady(cardID, fetch.targets)) {
        // No provider was asked, so no failure is set, and a variant without a usable price is
        // listed as unavailable.
        classifyVariants(fetch, false);
        return fetch.result;
    }

    for (const auto& provider : ordered) {
        context.cancellation.throwIfCancelled();
        const bool gapFill = provider->providerID() == PricingProviderID::tcgplayerGuide;
        if (gapFill) {
            // Readiness is checked again at this point because a provider earlier in the order may
            // just have stored prices. If it priced variant A but not B, and no variant was
            // preferred, the targets are not all ready and the gap-fill provider is still asked. A
            // catalog build passes it over regardless.
            if (source == PricingNetworkSource::catalogBuild || canonicalReady(cardID, fetch.targets)) {
                continue;
            }
            // These two sources ask again even while a recorded cool-down runs; the others respect
            // it.
            const bool ignoresCoolDown =
                source == PricingNetworkSource::refresh || source == PricingNetworkSource::manualRefresh;
            if (!ignoresCoolDown && gapFillCoolingDown(cardID, context.preferredVariantID)) {
                continue;
            }
        }
        // An ordinary provider failure is noted in the result and the loop goes on to the next
        // provider. Only a cancellation, or an error thrown while that failure is being handled,
        // leaves the loop.
        askProvider(*provider, gapFill, fetch);
        if (gapFill) {
            fetch.result.consultedSecondarySource = true;
        } else if (!m_canonicalProviderIDs.empty()) {
            fetch.result.consultedPrimarySource = true;
        }
    }
    classifyVariants(fetch, true);
    return fetch.result;
}

// Storing the quotes is inside the try block, so a database error there is recorded as this
// provider's failure just as a network error is.
void PricingRequestCoordinator::askProvider(PricingProvider& provider, bool gapFill, Fetch& fetch)
{
    const auto& cardID = fetch.result.cardID;
    const auto& preferred = fetch.context.preferredVariantID;
    try {
        const auto acquisition = provider.acquisitionResult(fetch.request, fetch.context);
        fetch.result.quoteCount += static_cast<std::int64_t>(acquisition.quotes.size());
        fetch.result.insertedCount += m_repository->insertQuotes(acquisition.quotes, fetch.request.variants);
        if (!gapFill) {
            return;
        }
        // Checked after the insert, so it reflects the quotes just stored. Once the targets are
        // priced, the preferred variant's attempt row is removed and its cool-down goes with it.
        if (canonicalReady(cardID, fetch.targets)) {
            if (preferred) {
                m_repository->deletePricingVariantAttempt(cardID, preferred);
            }
        } else if (acquisition.unavailabilityReason) {
            recordUnavailability(*acquisition.unavailabilityReason, cardID, preferred);
            fetch.result.errorDescription = acquisition.unavailabilityReason;
        }
    } catch (const CancellationError&) {
        // Must come before the general handler, which would record other errors and carry on. Here
        // the whole fetch has to stop.
        throw AppError::cancelled();
    } catch (...) {
        const auto category = classifyPricingFailure(std::current_exception());
        if (category == PricingFailureCategory::cancelled) {
            throw AppError::cancelled();
        }
        if (gapFill) {
            // The reason is passed on as text because recordUnavailability parses it back and
            // stores it as the row's last error.
            const auto reason = toString(TCGplayerUnavailabilityReason::providerUnavailable);
            recordUnavailability(reason, cardID, preferred);
            fetch.result.errorDescription = std::string(reason);
        } else {
            fetch.result.errorDescription = describeCurrentException();
        }
        // A later provider's success does not reset this, so the result can hold both priced
        // variants and a failure.
        fetch.result.failure = category;
    }
}

std::vector<std::shared_ptr<PricingProvider>>
PricingRequestCoordinator::orderedProviders(const SkipSet& skipProviderIDs) const
{
    std::vector<std::shared_ptr<PricingProvider>> picked;
    if (m_canonicalProviderIDs.empty()) {
        picked = m_providers;
    } else {
        // The order follows the identifier list, not the order of registration, and an identifier
        // without a matching provider is passed over. With {tcgdex, tcgplayerGuide} and tcgdex
        // skipped, only the guide is left.
        for (const auto& identifier : m_canonicalProviderIDs) {
            const auto found = std::find_if(m_providers.begin(), m_providers.end(),
                                            [&](const auto& provider) { return provider->providerID() == identifier; });
            if (found != m_providers.end()) {
                picked.push_back(*found);
            }
        }
    }
    std::erase_if(picked, [&](const auto& provider) { return skipProviderIDs.contains(provider->providerID()); });
    return picked;
}

bool PricingRequestCoordinator::canonicalReady(const CardID& cardID,
                                               const std::vector<std::optional<CardVariantID>>& targets)
{
    // std::all_of is true for an empty range, which would report prices without having looked for
    // one.
    if (targets.empty()) {
        return false;
    }
    return std::all_of(targets.begin(), targets.end(), [&](const auto& target) {
        return m_repository->variantHasCanonicalTCGplayerPrice(cardID, target);
    });
}

void PricingRequestCoordinator::classifyVariants(Fetch& fetch, bool unavailableOnlyWithoutFailure)
{
    auto& result = fetch.result;
    // After a provider failure a missing price proves nothing about the variant, so with the flag
    // set it is left out of both sets rather than called unavailable.
    const bool recordsUnavailable = !unavailableOnlyWithoutFailure || !result.failure;
    if (fetch.request.variants.empty()) {
        if (!m_repository->variantHasUsablePrice(result.cardID, std::nullopt) && recordsUnavailable) {
            result.unavailableVariantIDs.insert(CardVariantID(std::string()));
        }
        return;
    }
    for (const auto& variant : fetch.request.variants) {
        if (m_repository->variantHasUsablePrice(result.cardID, variant.id)) {
            result.pricedVariantIDs.insert(variant.id);
        } else if (recordsUnavailable) {
            result.unavailableVariantIDs.insert(variant.id);
        }
    }
}

void PricingRequestCoordinator::clear(const InflightKey& key)
{
    const std::lock_guard lock(m_inflightLock);
    // Only the caller that added the entry gets here, and no other can be added under the key
    // until it is erased, so this never removes someone else's fetch.
    m_inflight.erase(key);
}

std::size_t PricingRequestCoordinator::waitingCallers(const CardID& cardID, const SkipSet& skipProviderIDs) const
{
    const std::lock_guard lock(m_inflightLock);
    const auto found = m_inflight.find(InflightKey{cardID, skipProviderIDs});
    return found == m_inflight.end() ? 0 : found->second.callers;
}

void PricingRequestCoordinator::recordUnavailability(std::string_view reason, const CardID& cardID,
                                                     const std::optional<CardVariantID>& variantID)
{
    if (!variantID) {
        return;
    }
    const auto parsed = tcgplayerUnavailabilityReasonFromString(reason);
    // A variant that already has the canonical price gets no attempt row, so a late failure cannot
    // start a cool-down for it.
    if (!parsed || m_repository->variantHasCanonicalTCGplayerPrice(cardID, variantID)) {
        return;
    }
    const auto existing = m_repository->pricingVariantAttempt(cardID, variantID);
    const bool providerDown = *parsed == TCGplayerUnavailabilityReason::providerUnavailable;
    // Read once so that both timestamps in the row start from the same instant.
    const Timestamp now = m_now();
    PricingVariantAttempt attempt;
    attempt.cardID = cardID;
    attempt.variantID = variantID;
    attempt.classification =
        providerDown ? PricingVariantClassification::failed : PricingVariantClassification::unavailable;
    // A second provider outage noted at 12:00 gives a count of 2 and makes the variant eligible
    // again at 12:15.
    attempt.attemptCount = existing ? existing->attemptCount + 1 : 1;
    attempt.lastAttemptedAt = now;
    attempt.nextEligibleAt =
        now + (providerDown ? pricingCoordinatorProviderDownCoolDown : pricingCoordinatorNoPriceCoolDown);
    attempt.failureCategory = providerDown ? PricingFailureCategory::server : PricingFailureCategory::unavailable;
    attempt.retryEligible = true;
    attempt.lastError = std::string(reason);
    m_repository->upsertPricingVariantAttempt(attempt);
}

bool PricingRequestCoordinator::gapFillCoolingDown(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    if (!variantID) {
        return false;
    }
    const auto attempt = m_repository->pricingVariantAttempt(cardID, variantID);
    // The wait ends exactly at nextEligibleAt: a time equal to now no longer holds the provider
    // back. A row without that time or without an error text does not either.
    if (!attempt || !attempt->nextEligibleAt || *attempt->nextEligibleAt <= m_now() || !attempt->lastError) {
        return false;
    }
    // Rows whose last error is some other text do not count as a gap-fill cool-down.
    return tcgplayerUnavailabilityReasonFromString(*attempt->lastError).has_value();
}

} // namespace tessavane
