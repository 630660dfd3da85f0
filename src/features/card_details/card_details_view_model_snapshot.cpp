/*
 * Fills a card details page in stages: a coroutine runs store reads on a worker, waits for each
 * one, then hands results to the view model's setters. The first read gives the owned counts,
 * which help choose the copy in focus; that copy then drives its valuation, condition analysis and
 * linked scan. Prices are read once and serve both the marketplace list and the valuations. After
 * each wait the code checks that the view model still exists and that its token is current, and
 * otherwise stops without publishing more. A read that throws becomes an empty or default value,
 * so later stages still run.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/repositories/valuation_currency_rates.h"
#include "data/stores/condition/condition_analysis_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/scanning/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "features/card_details/card_details_view_model.h"
#include "models/collection/collection_query.h"
#include "models/pricing/card_valuation_service.h"
#include "models/pricing/marketplace_links.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <utility>

namespace tessavane {
namespace {

// The read's value, or `fallback` when it throws.
template <typename Read, typename Value = std::invoke_result_t<Read&>>
Value orFallback(Read read, Value fallback = Value{})
{
    // `Value` defaults to the read's own return type, so a read giving an optional, a vector or a
    // count falls back to empty or zero. The error itself is dropped here.
    try {
        return read();
    } catch (...) {
        return fallback;
    }
}

struct Ownership {
    // Both start at zero, so a card whose reads fail counts as not owned.
    std::int64_t quantity = 0;
    std::int64_t copyCount = 0;
};

struct PricingReads {
    std::vector<Marketplace> marketplaces;
    std::vector<MarketplaceProduct> products;
    std::vector<PriceSnapshot> snapshots;
};

struct ValuationSettings {
    std::string currency;
    std::vector<CurrencyRate> rates;
};

} // namespace

// The arguments are taken by value so that the coroutine keeps its own copies across the waits.
// The stages publish one by one, so a run stopped halfway leaves its earlier results on the page.
QCoro::Task<void> CardDetailsViewModel::publishSnapshot(CatalogCardDetail catalog,
                                                        std::optional<CollectionItemRecord> loadedFocus, CardID cardID,
                                                        std::int64_t token)
{
    // Becomes null when the view model is destroyed during a wait. The checks below test it first,
    // since isCurrent is a member call and needs a live object.
    const QPointer<CardDetailsViewModel> self(this);
    // Copied to locals so that the worker lambdas capture these and not `this`.
    const auto store = m_dependencies.store;
    const auto database = m_dependencies.database;

    // Shared by the count and the single-copy read below, so both ask for the same set of copies.
    CollectionQuery copies;
    copies.cardID = cardID;
    copies.sort = CollectionSort::recentlyAdded;

    auto ownershipRead = runOnWorker([store, cardID, copies] {
        // The two reads fail separately: if only the count throws, the quantity is kept and
        // copyCount is 0.
        return Ownership{.quantity = orFallback([&] { return store->collection()->ownedQuantity(cardID); }),
                         .copyCount = orFallback([&] { return store->collection()->browseCount(copies); })};
    });
    auto ownershipReadResult = co_await ownershipRead;
    const auto ownership = std::move(ownershipReadResult.value).value_or(Ownership{});
    if (!self || !isCurrent(token)) {
        co_return;
    }

    std::optional<CollectionItemRecord> focus = std::move(loadedFocus);
    const auto* ownedItemID = m_identity.ownedItemID();
    // When the page names an owned item, a focus passed in by the caller is kept. Without an owned
    // item, a card with exactly one copy focuses that copy, replacing any focus passed in; with
    // none or several, the passed focus stands.
    if (ownedItemID && !focus) {
        // The pointer is followed before the wait and the id travels by copy, so the worker never
        // reads m_identity.
        auto focusRead = runOnWorker(
            [store, itemID = *ownedItemID] { return orFallback([&] { return store->collection()->item(itemID); }); });
        auto focusReadResult = co_await focusRead;
        // One optional sits inside another: the outer is empty when the job gave no value, the
        // inner when the read found no item. value_or folds both into no focus.
        focus = std::move(focusReadResult.value).value_or(std::nullopt);
        if (!self || !isCurrent(token)) {
            co_return;
        }
    } else if (!ownedItemID && ownership.copyCount == 1) {
        CollectionQuery single = copies;
        single.limit = 1;
        auto focusRead = runOnWorker([store, single] {
            auto records = orFallback([&] { return store->collection()->browse(single); });
            // The copy may be gone since the count was taken; front() on an empty vector would be
            // undefined.
            return records.empty() ? std::nullopt : std::optional<CollectionItemRecord>(std::move(records.front()));
        });
        auto focusReadResult = co_await focusRead;
        focus = std::move(focusReadResult.value).value_or(std::nullopt);
        if (!self || !isCurrent(token)) {
            co_return;
        }
    }

    auto pricingRead = runOnWorker([database, cardID] {
        return PricingReads{
            .marketplaces = orFallback([&] { return SettingsStore(*database).taxonomyMarketplaces(); }),
            .products = orFallback([&] { return PricingStore(*database).marketplaceProducts(cardID); }),
            .snapshots = orFallback([&] { return PricingStore(*database).latestSnapshots(cardID, std::nullopt); }),
        };
    });
    auto pricingReadResult = co_await pricingRead;
    const auto pricing = std::move(pricingReadResult.value).value_or(PricingReads{});
    if (!self || !isCurrent(token)) {
        co_return;
    }
    // Goes out before the currency is known, because this list does not need it. `catalog` is
    // still whole here; it is moved away only when the snapshot is built.
    setMarketplaces(marketplaceComparisons(pricing.marketplaces, pricing.products, pricing.snapshots,
                                           MarketplaceLinks::searchText(catalog), m_dependencies.webSearchEndpoint));

    auto settingsRead = runOnWorker([store] {
        const std::string currency =
            orFallback([&] { return store->settings()->load(); }, AppSettings{}).preferredCurrency;
        // The rates depend on the currency just read, so both steps share one job.
        return ValuationSettings{.currency = currency,
                                 .rates = ValuationCurrencyRates::loadSkippingFailures(*store->pricing(), currency)};
    });
    auto settingsReadResult = co_await settingsRead;
    // Unreadable settings value in US dollars, the default currency.
    const auto settings =
        std::move(settingsReadResult.value).value_or(ValuationSettings{.currency = AppSettings{}.preferredCurrency});
    if (!self || !isCurrent(token)) {
        co_return;
    }

    // This page values in TCGplayer's prices whatever market the settings prefer.
    const CardValuationService valuation(PreferredPricingMarket::tcgplayer, settings.currency, settings.rates);
    // With zero, two or more variants no variant is named, and the valuation gets the snapshots
    // alone.
    const std::optional<CardVariant> onlyVariant =
        catalog.variants.size() == 1 ? std::optional<CardVariant>(catalog.variants.front()) : std::nullopt;
    CardValuation market = valuation.marketValuation(pricing.snapshots, onlyVariant);

    if (!focus) {
        // Clears the analysis of a copy that was in focus earlier.
        setLatestAnalysis(std::nullopt);
        setSnapshot(CardDetailsSnapshot{.catalog = std::move(catalog),
                                        .ownedQuantity = ownership.quantity,
                                        .ownedCopyCount = ownership.copyCount,
                                        .copies = {},
                                        .focusedCopy = std::nullopt,
                                        .marketValuation = std::move(market),
                                        .copyValuations = {}});
    } else {
        // Holds one entry, the focused copy's. It is filled before the snapshot is built, because
        // ownedValuationRow still reads `catalog`.
        CopyValuations copyValuations;
        copyValuations.emplace(focus->item.id,
                               valuation.itemValuation(ownedValuationRow(*focus, catalog), pricing.snapshots));
        auto analysisRead = runOnWorker([database, itemID = focus->item.id] {
            auto runs = orFallback([&] { return ConditionAnalysisStore(*database).conditionAnalysisRuns(itemID); });
            // The first run is published as the latest, so this relies on the order in which the
            // store returns them.
            return runs.empty() ? std::nullopt : std::optional<ConditionAnalysisRun>(std::move(runs.front()));
        });
        auto analysisReadResult = co_await analysisRead;
        auto analysis = std::move(analysisReadResult.value).value_or(std::nullopt);
        if (!self || !isCurrent(token)) {
            co_return;
        }
        setLatestAnalysis(std::move(analysis));
        // `focus` is copied and not moved, because the scan read further down still needs its item
        // id.
        setSnapshot(CardDetailsSnapshot{.catalog = std::move(catalog),
                                        .ownedQuantity = ownership.quantity,
                                        .ownedCopyCount = ownership.copyCount,
                                        .copies = {},
                                        .focusedCopy = focus,
                                        .marketValuation = std::move(market),
                                        .copyValuations = std::move(copyValuations)});
    }

    auto decksRead = runOnWorker([count = m_dependencies.savedDeckCount, cardID] {
        // The counter is optional: without one the count is 0 and nothing is called.
        return count ? orFallback([&] { return count(cardID); }) : std::int64_t{0};
    });
    auto decksReadResult = co_await decksRead;
    const auto decks = std::move(decksReadResult.value).value_or(0);
    if (!self || !isCurrent(token)) {
        co_return;
    }
    setSavedDeckCount(decks);

    auto wishlistRead = runOnWorker(
        [database, cardID] { return orFallback([&] { return WishlistStore(*database).wishlistItemID(cardID); }); });
    auto wishlistReadResult = co_await wishlistRead;
    auto wishlist = std::move(wishlistReadResult.value).value_or(std::nullopt);
    if (!self || !isCurrent(token)) {
        co_return;
    }
    setWishlistItemID(std::move(wishlist));

    // Stays empty without a focused copy; setting it then clears a link left by an earlier run.
    std::optional<ScanID> scanID;
    if (focus) {
        auto scanRead = runOnWorker([database, itemID = focus->item.id] {
            const auto scan = orFallback([&] { return ScanStore(*database).latestScan(itemID); });
            return scan ? std::optional<ScanID>(scan->id) : std::nullopt;
        });
        auto scanReadResult = co_await scanRead;
        scanID = std::move(scanReadResult.value).value_or(std::nullopt);
        if (!self || !isCurrent(token)) {
            co_return;
        }
    }
    setLinkedScanID(std::move(scanID));
    // Reached only by a run that stayed current to the end, so a stale run leaves the message
    // alone.
    setErrorMessage(std::nullopt);
    m_artwork->refreshMissingArtworkOffer();
}

} // namespace tessavane
