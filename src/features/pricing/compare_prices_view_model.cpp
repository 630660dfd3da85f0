/*
 * Loads one card's marketplace comparisons and listings in the background and keeps the last
 * result for the view. load reads the card and stored prices on a worker, publishes the
 * comparisons, then asks the listing provider on a second worker call and publishes the listings.
 * The filter flags never change the stored lists; filteredListings applies them at each call.
 * Signals go out only when a value really differs, so reloading unchanged data causes no redraw.
 */
#include "features/pricing/compare_prices_view_model.h"

#include "data/providers/pricing/ebay_marketplace_provider.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/settings/settings_store.h"
#include "models/pricing/marketplace_links.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {
namespace {

// Any exception becomes an empty list, so one failed source does not stop the rest of the load.
// The caller can't tell a failure from a source that has no data. Value has to be named at the
// call, since it can't be deduced from the argument.
template <typename Value, typename Read> std::vector<Value> emptyOnFailure(Read read)
{
    try {
        return read();
    } catch (...) {
        return {};
    }
}

// Gathers what identifies the card for a provider. The rarity name keeps its default when the card
// has no rarity.
PricingRequest listingRequest(const CatalogCardDetail& detail)
{
    PricingRequest request;
    request.cardID = detail.card.id;
    request.providerCardID = detail.card.providerCardID;
    request.name = detail.card.name;
    request.setName = detail.set.name;
    request.collectorNumber = detail.card.collectorNumber;
    if (detail.rarity) {
        request.rarityName = detail.rarity->name;
    }
    request.variants = detail.variants;
    return request;
}

} // namespace

ComparePricesViewModel::ComparePricesViewModel(CardID cardID, std::optional<PricingScreenDependencies> dependencies,
                                               QObject* parent)
    : QObject(parent)
    , m_cardID(std::move(cardID))
    , m_dependencies(std::move(dependencies))
{
}

void ComparePricesViewModel::setShowGradedOnly(bool on)
{
    if (on == m_showGradedOnly) {
        return;
    }
    m_showGradedOnly = on;
    emit filtersChanged();
}

void ComparePricesViewModel::setShowRawOnly(bool on)
{
    if (on == m_showRawOnly) {
        return;
    }
    m_showRawOnly = on;
    emit filtersChanged();
}

// The two filters are applied one after the other, so each narrows the result. With both on
// nothing is left, because no listing is raw and graded at once.
std::vector<MarketplaceListing> ComparePricesViewModel::filteredListings() const
{
    std::vector<MarketplaceListing> result;
    for (const auto& listing : m_listings) {
        if (m_showRawOnly && listing.cardKind != ListingCardKind::raw) {
            continue;
        }
        if (m_showGradedOnly && listing.cardKind != ListingCardKind::graded) {
            continue;
        }
        result.push_back(listing);
    }
    return result;
}

// A stored snapshot is enough to include a marketplace that does not support pricing, so prices
// already held are not hidden.
std::vector<MarketplaceComparison> ComparePricesViewModel::referenceComparisons() const
{
    std::vector<MarketplaceComparison> result;
    std::copy_if(m_comparisons.begin(), m_comparisons.end(), std::back_inserter(result),
                 [](const MarketplaceComparison& entry) {
                     return entry.marketplace.supportsPricing || entry.latestSnapshot.has_value();
                 });
    return result;
}

std::vector<MarketplaceComparison> ComparePricesViewModel::listingComparisons() const
{
    std::vector<MarketplaceComparison> result;
    std::copy_if(m_comparisons.begin(), m_comparisons.end(), std::back_inserter(result),
                 [](const MarketplaceComparison& entry) { return entry.marketplace.supportsListings; });
    return result;
}

// Joins whichever parts are known with one space. A grade of 10 without a company gives "10", with
// no leading space.
std::string ComparePricesViewModel::gradingText(const MarketplaceListing& listing)
{
    std::string text;
    for (const auto* part : {&listing.gradingCompany, &listing.grade}) {
        if (*part) {
            text += (text.empty() ? "" : " ") + **part;
        }
    }
    return text;
}

// Without dependencies this does nothing and the lists stay empty. If the card can't be read, what
// was loaded earlier is kept.
QCoro::Task<void> ComparePricesViewModel::load()
{
    if (!m_dependencies) {
        co_return;
    }
    // The model can be destroyed while a worker runs, so after each co_await this pointer must be
    // checked before any member is used. The worker lambdas get copies of what they need and never
    // touch the model.
    const QPointer<ComparePricesViewModel> self(this);
    const auto store = m_dependencies->store;
    const auto database = m_dependencies->database;
    const std::string endpoint = m_dependencies->webSearchEndpoint;
    struct Reads {
        std::optional<CatalogCardDetail> detail;
        std::vector<MarketplaceComparison> comparisons;
    };
    auto reading = onWorker([store, database, endpoint, card = m_cardID] {
        Reads result;
        try {
            result.detail = store->catalog()->card(card);
        } catch (...) {
            return result;
        }
        if (!result.detail) {
            return result;
        }
        // Each read is guarded by itself: if the snapshots fail, the comparisons are still built
        // from the marketplaces and products.
        const auto marketplaces =
            emptyOnFailure<Marketplace>([&] { return SettingsStore(*database).taxonomyMarketplaces(); });
        const auto products =
            emptyOnFailure<MarketplaceProduct>([&] { return store->pricing()->marketplaceProducts(card); });
        const auto snapshots =
            emptyOnFailure<PriceSnapshot>([&] { return store->pricing()->latestSnapshots(card, std::nullopt); });
        result.comparisons = marketplaceComparisons(marketplaces, products, snapshots,
                                                    MarketplaceLinks::searchText(*result.detail), endpoint);
        return result;
    });
    const Reads reads = co_await reading;
    if (!self || !reads.detail) {
        co_return;
    }
    // Published before the listings are requested, so the reference cards do not wait for the
    // provider.
    if (reads.comparisons != m_comparisons) {
        m_comparisons = reads.comparisons;
        emit comparisonsChanged();
    }
    const auto provider = m_dependencies->listings;
    std::vector<MarketplaceListing> listings;
    // With no provider, or one that fails, the list stays empty and replaces any listings from an
    // earlier load.
    if (provider) {
        auto listing = onWorker([provider, request = listingRequest(*reads.detail)] {
            return emptyOnFailure<MarketplaceListing>([&] { return provider->listings(request); });
        });
        listings = co_await listing;
    }
    if (!self) {
        co_return;
    }
    if (listings != m_listings) {
        m_listings = std::move(listings);
        emit listingsChanged();
    }
}

} // namespace tessavane
