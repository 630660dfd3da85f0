/*
 * Prices a card's finishes from the guide in stages: the provider card ID is split into set code
 * and number, the set code picks a group, the group's catalog is loaded, and each finish key is
 * matched in it. A card that cannot be mapped comes back as a reason in the result, while a failed
 * fetch is logged and thrown on. The group list and the catalogs are cached under one mutex with
 * the same lifetime, and the fetches run outside it. Callers wanting the same catalog share one
 * load through a future; the group list has no such sharing.
 */
#include "data/providers/pricing/tcgplayer_price_guide_provider.h"

#include "data/providers/pricing/tcgplayer_price_guide_matching.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/network/http_transport.h"
#include "models/pricing/pricing_variant_mapper.h"

#include <algorithm>

namespace tessavane {
namespace {

// Changes only a to z, so the result does not depend on the locale and bytes outside ASCII pass
// unchanged.
std::string tcgplayerGuideUppercased(std::string text)
{
    for (auto& character : text) {
        character = character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
    }
    return text;
}

// None has three causes: no variant was asked for, its ID is not among the request's variants, or
// the mapper has no key for it. acquisitionResult tells the first from the others by looking at
// preferredVariantID again.
std::optional<std::string> tcgplayerGuidePreferredKey(const PricingRequest& request,
                                                      const PricingRequestContext& context)
{
    if (!context.preferredVariantID) {
        return std::nullopt;
    }
    const auto variant = std::find_if(request.variants.begin(), request.variants.end(),
                                      [&](const CardVariant& each) { return each.id == *context.preferredVariantID; });
    return variant == request.variants.end() ? std::nullopt : PricingVariantMapper::internalKey(*variant);
}

// A preferred key stands alone. Otherwise the variants' keys come in request order, without
// repeats and without variants that have no key: A, none, B, A gives A, B.
std::vector<std::string> tcgplayerGuideFinishKeys(const PricingRequest& request,
                                                  const std::optional<std::string>& preferred)
{
    if (preferred) {
        return {*preferred};
    }
    std::vector<std::string> keys;
    for (const auto& variant : request.variants) {
        const auto key = PricingVariantMapper::internalKey(variant);
        if (key && std::find(keys.begin(), keys.end(), *key) == keys.end()) {
            keys.push_back(*key);
        }
    }
    return keys;
}

NormalizedMarketQuote tcgplayerGuideQuote(const PricingRequest& request, const std::string& key,
                                          const TCGplayerFinishSelection::SelectedQuote& selected,
                                          Timestamp retrievedAt)
{
    NormalizedMarketQuote quote;
    quote.cardID = request.cardID;
    quote.internalVariantKey = key;
    quote.marketplaceCode = "tcgplayer";
    quote.currency = "USD";
    quote.low = selected.low;
    quote.mid = selected.mid;
    quote.high = selected.high;
    quote.market = selected.market;
    quote.directLow = selected.directLow;
    // A missing or empty stamp leaves providerUpdatedAt as the quote was created with.
    if (selected.modifiedOn && !selected.modifiedOn->empty()) {
        quote.providerUpdatedAt = ISO8601::date(*selected.modifiedOn);
    }
    quote.retrievedAt = retrievedAt;
    quote.dataSource = TCGplayerPriceGuideProvider::dataSource;
    quote.productURL = selected.productURL;
    quote.providerProductID = std::to_string(selected.productID);
    quote.matchType = ProductMatchType::providerMapping;
    return quote;
}

} // namespace

TCGplayerPriceGuideProvider::TCGplayerPriceGuideProvider(std::shared_ptr<TCGplayerGuideFetching> fetcher,
                                                         double cacheTTLSeconds, Clock now)
    : m_fetcher(std::move(fetcher))
    , m_cacheTTL(cacheTTLSeconds)
    , m_now(std::move(now))
{
    // Calling an empty std::function throws std::bad_function_call, so the default has to be in
    // place before any method reads the clock.
    if (!m_now) {
        m_now = [] { return Timestamp(std::chrono::system_clock::now()); };
    }
}

std::string TCGplayerPriceGuideProvider::sourceName() const
{
    return dataSource;
}

std::string TCGplayerPriceGuideProvider::providerID() const
{
    return PricingProviderID::tcgplayerGuide;
}

// Drops the reason for an unpriced variant; failures are thrown just as from acquisitionResult.
std::vector<NormalizedMarketQuote> TCGplayerPriceGuideProvider::quotes(const PricingRequest& request,
                                                                       const PricingRequestContext& context)
{
    return acquisitionResult(request, context).quotes;
}

PricingAcquisitionResult TCGplayerPriceGuideProvider::acquisitionResult(const PricingRequest& request,
                                                                        const PricingRequestContext& context)
{
    // Returns neither quotes nor a reason, before anything is fetched.
    if (context.source == PricingNetworkSource::catalogBuild) {
        return {};
    }
    const auto identity = TCGplayerPrintingIdentity::components(request.providerCardID);
    if (!identity) {
        return {{}, std::string(toString(TCGplayerUnavailabilityReason::mappingUnavailable))};
    }
    const auto& [setCode, number] = *identity;

    std::optional<TCGplayerGuideGroup> group;
    try {
        group = resolveGroup(setCode);
    } catch (...) {
        m_log.error("TCGplayer price guide group index failed: " + describeCurrentException());
        throw;
    }
    if (!group) {
        return {{}, std::string(toString(TCGplayerUnavailabilityReason::mappingUnavailable))};
    }
    // The shared pointer keeps this catalog alive without the lock, even if another thread
    // replaces it in m_catalogs during the matching below.
    std::shared_ptr<const CachedCatalog> catalog;
    try {
        catalog = loadCatalog(group->groupId);
    } catch (...) {
        m_log.error("TCGplayer price guide group " + std::to_string(group->groupId) +
                    " failed: " + describeCurrentException());
        throw;
    }

    const auto preferred = tcgplayerGuidePreferredKey(request, context);
    std::optional<TCGplayerUnavailabilityReason> reason;
    bool pricedPreferred = false;
    PricingAcquisitionResult result;
    // Read once, so all quotes of one result carry the same time.
    const auto retrievedAt = m_now();
    for (const auto& key : tcgplayerGuideFinishKeys(request, preferred)) {
        const auto match = TCGplayerFinishSelection::select(catalog->products, catalog->prices, number, key);
        if (const auto* selected = std::get_if<TCGplayerFinishSelection::SelectedQuote>(&match)) {
            result.quotes.push_back(tcgplayerGuideQuote(request, key, *selected, retrievedAt));
            // An empty optional equals no string. Without a preferred key both comparisons are
            // therefore false, and a finish that finds no price is left out without giving a
            // reason.
            pricedPreferred = pricedPreferred || key == preferred;
        } else if (key == preferred) {
            reason = std::get<TCGplayerUnavailabilityReason>(match);
        }
    }
    // The loop has then priced the request's other finishes, and their quotes go out together with
    // this reason.
    if (!preferred && context.preferredVariantID) {
        // A variant was asked for that names no finish the guide knows.
        reason = TCGplayerUnavailabilityReason::mappingUnavailable;
    }
    if (reason && !pricedPreferred) {
        result.unavailabilityReason = std::string(toString(*reason));
    }
    return result;
}

// A fixed group ID decides alone: if the list lacks it, the abbreviation is not tried. Otherwise
// abbreviations are compared without regard to ASCII case.
std::optional<TCGplayerGuideGroup> TCGplayerPriceGuideProvider::resolveGroup(const std::string& setCode)
{
    const auto groups = loadGroups();
    if (const auto fixed = TCGplayerSetAbbreviation::fixedGroupID(setCode)) {
        const auto found = std::find_if(groups.begin(), groups.end(),
                                        [&](const TCGplayerGuideGroup& group) { return group.groupId == *fixed; });
        return found == groups.end() ? std::nullopt : std::optional(*found);
    }
    const auto wanted = tcgplayerGuideUppercased(TCGplayerSetAbbreviation::abbreviation(setCode));
    std::optional<TCGplayerGuideGroup> match;
    for (const auto& group : groups) {
        if (tcgplayerGuideUppercased(group.abbreviation) == wanted) {
            // Two groups with the same abbreviation give none rather than the first, since the
            // card could be priced from the wrong set.
            if (match) {
                return std::nullopt;
            }
            match = group;
        }
    }
    return match;
}

// Callers that find the list stale at the same time each fetch it, and the last to finish is kept.
// If the fetch throws, the old list and its stamp stay, so the next call fetches again at once.
std::vector<TCGplayerGuideGroup> TCGplayerPriceGuideProvider::loadGroups()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_cachedGroups && m_groupsFetchedAt && isFresh(*m_groupsFetchedAt, m_now())) {
            return *m_cachedGroups;
        }
    }
    auto groups = m_fetcher->groups();
    std::lock_guard lock(m_mutex);
    m_cachedGroups = groups;
    m_groupsFetchedAt = m_now();
    return groups;
}

// The cache, the recent failures and the running loads are checked under one hold of the lock, so
// just one caller finds none of them and registers the new load.
std::shared_ptr<const TCGplayerPriceGuideProvider::CachedCatalog>
TCGplayerPriceGuideProvider::loadCatalog(std::int64_t groupID)
{
    std::promise<CatalogLoaded> promise;
    {
        std::unique_lock lock(m_mutex);
        const auto now = m_now();
        if (const auto cached = m_catalogs.find(groupID);
            cached != m_catalogs.end() && isFresh(cached->second->fetchedAt, now)) {
            return cached->second;
        }
        // After a failure at second 100, calls from 100 up to just before 160 throw without
        // asking. The second comparison lifts the block when the clock has been set back before
        // the failure.
        if (const auto failed = m_recentFailures.find(groupID);
            failed != m_recentFailures.end() && now - failed->second < failureBlock && now >= failed->second) {
            throw AppError::apiUnavailable(TCGplayerGuideHTTPClient::providerName);
        }
        if (const auto inFlight = m_catalogLoads.find(groupID); inFlight != m_catalogLoads.end()) {
            // Copied because the loader may erase the map entry as soon as the lock is released.
            const auto load = inFlight->second;
            // The loader needs this mutex to finish, so waiting with it held would deadlock.
            lock.unlock();
            return load.get().valueOrRaise();
        }
        m_catalogLoads.emplace(groupID, promise.get_future().share());
    }

    // This caller loads for everyone waiting; no caller's cancellation ends a load others share.
    try {
        // Filled completely before it is published. If either fetch throws, nothing of it reaches
        // the cache.
        auto catalog = std::make_shared<CachedCatalog>();
        catalog->products = m_fetcher->products(groupID);
        catalog->prices = m_fetcher->prices(groupID);
        catalog->fetchedAt = m_now();
        {
            // Storing the catalog and removing the running load in one step means a new caller
            // finds one or the other, never a gap in which it would start a second load.
            std::lock_guard lock(m_mutex);
            m_catalogs[groupID] = catalog;
            m_catalogLoads.erase(groupID);
            m_recentFailures.erase(groupID);
        }
        promise.set_value(CatalogLoaded(catalog));
        return catalog;
    } catch (...) {
        {
            // The load is removed and the failure noted together, so the next caller meets the
            // block instead of a finished load. The waiting callers already hold their copy of the
            // future.
            std::lock_guard lock(m_mutex);
            m_catalogLoads.erase(groupID);
            m_recentFailures[groupID] = m_now();
        }
        // The joined callers each throw a copy; this caller throws the error itself.
        promise.set_value(SharedFailure::keep<AppError, URLError, JSONCoding::DecodingError, CancellationError>(
            std::current_exception()));
        throw;
    }
}

// The limit itself is stale: with 21,600 seconds, an age of 21,599.999 is fresh and 21,600 is not.
bool TCGplayerPriceGuideProvider::isFresh(Timestamp fetchedAt, Timestamp now) const
{
    // A stamp in the future counts as fresh.
    const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(now - fetchedAt);
    return static_cast<double>(age.count()) / 1000.0 < m_cacheTTL;
}

} // namespace tessavane
