#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/cloud_sync/market_observation_sync.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/pricing/currency_rate.h"
#include "models/pricing/marketplace_product.h"
#include "models/pricing/owned_valuation_row.h"
#include "models/pricing/preferred_pricing_market.h"
#include "models/pricing/price_snapshot.h"
#include "models/pricing/unique_owned_card.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

struct CardVariant;
class CardValuationService;
struct CollectionPricingSummary;
struct CatalogPricingCoverage;
struct CollectionItem;
struct CollectionValuationSnapshot;
struct NormalizedMarketQuote;
struct PricingRefreshState;
struct PricingRequest;
struct CatalogPriceBuildRecord;
struct CatalogPriceBuildWorkItem;
struct PricingVariantAttempt;
struct CatalogMissingPricePage;
enum class CatalogMissingPriceSort;
enum class MissingPriceStatusFilter;
struct MissingCatalogPriceScope;

class PricingStore {
public:
    explicit PricingStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Catalog price build and price checks (pricing_store_price_build.cpp) ----
    CatalogPricingCoverage catalogPricingCoverage();
    // The idle record when none is stored.
    CatalogPriceBuildRecord catalogPriceBuildRecord();
    void saveCatalogPriceBuildRecord(const CatalogPriceBuildRecord& record);
    // Logs one processed item and forgets those older than 8 hours before it.
    void recordCatalogPriceBuildCompletion(Timestamp at);
    std::vector<Timestamp> catalogPriceBuildCompletions(Timestamp since);
    // The next due card without a usable price, with all its unpriced, not unavailable variants.
    std::optional<CatalogPriceBuildWorkItem> nextCatalogPriceBuildWorkItem(Timestamp now);
    // An absent variant stands for the card-level row (card_variant_id '').
    std::optional<PricingVariantAttempt> pricingVariantAttempt(const CardID& cardID,
                                                               const std::optional<CardVariantID>& variantID);
    void upsertPricingVariantAttempt(const PricingVariantAttempt& attempt);
    void deletePricingVariantAttempt(const CardID& cardID, const std::optional<CardVariantID>& variantID);
    bool variantHasUsablePrice(const CardID& cardID, const std::optional<CardVariantID>& variantID);
    bool variantHasCanonicalTCGplayerPrice(const CardID& cardID, const std::optional<CardVariantID>& variantID);

    // ---- Missing catalog prices (pricing_store_missing_prices.cpp) ----
    CatalogMissingPricePage missingCatalogPrices(CatalogMissingPriceSort sort, MissingPriceStatusFilter filter,
                                                 std::int64_t limit, std::int64_t offset, Timestamp now,
                                                 const std::optional<std::string>& search,
                                                 const std::optional<std::string>& setName,
                                                 const std::optional<std::string>& seriesName,
                                                 const std::optional<std::string>& variantName);
    // The page and the count of the scope alone, without the name lists.
    CatalogMissingPricePage missingCatalogPriceRows(CatalogMissingPriceSort sort, MissingPriceStatusFilter filter,
                                                    std::int64_t limit, std::int64_t offset, Timestamp now,
                                                    const std::optional<std::string>& search,
                                                    const std::optional<std::string>& setName,
                                                    const std::optional<std::string>& seriesName,
                                                    const std::optional<std::string>& variantName);
    // The set, series and variant names of the status filter's targets, in one pass, ordered as NOCASE orders.
    void fillMissingCatalogPriceNames(CatalogMissingPricePage& page, MissingPriceStatusFilter filter);
    MissingCatalogPriceScope missingCatalogPriceScope(MissingPriceStatusFilter filter,
                                                      const std::optional<std::string>& search,
                                                      const std::optional<std::string>& setName,
                                                      const std::optional<std::string>& seriesName,
                                                      const std::optional<std::string>& variantName);

    // ---- Currency rates (pricing_store_currency_rates.cpp) ----
    // The newest stored rate of the pair, whatever its provider; never the reverse pair, never a derived rate.
    std::optional<CurrencyRate> currencyRate(const std::string& sourceCurrency, const std::string& destinationCurrency);

    // ---- Owned valuation (pricing_store_owned_valuation.cpp) ----
    // The distinct card and variant pairs of the owned copies whose card and set are known; no order.
    std::vector<UniqueOwnedCard> uniqueOwnedCards();
    // One row per owned item whose card, set and series are known, with its first Pokémon and valuation settings;
    // no order.
    std::vector<OwnedValuationRow> ownedValuationRows();
    // The same rows of the set's cards alone.
    std::vector<OwnedValuationRow> ownedValuationRows(const SetID& setID);
    // The newest observation per owned card, variant-or-none and marketplace, in one statement; no order.
    std::vector<PriceSnapshot> latestSnapshotsForOwnedCards();
    // What the collection's valuation alone reads of the same: the rows of ownedValuationRows() without their
    // catalog names, set and Pokémon, and the observations of latestSnapshotsForOwnedCards() with only the fields
    // CardValuationService reads (readValuationObservation). A valuation of them gives every figure a valuation of
    // the full reads gives, bar the names.
    std::vector<OwnedValuationRow> ownedValuationInputs();
    std::vector<PriceSnapshot> latestValuationObservationsForOwnedCards();
    // The summary of the ledger the service makes of the owned items (CollectionPricingLedgerBuilder), valued card by
    // card in identifier order (foldOwnedValuations): the copies are read once, without joins, and held as a few
    // numbers each; no observation is held past its card. No observation is read without owned rows.
    CollectionPricingSummary ownedValuationSummary(const CardValuationService& service);
    // The statement the summaries step for the observations, by card: the kept rows of the owned cards, all kept rows
    // when they are few beside the owned items (those of cards without a counted copy are passed over), or the newest
    // found among all observations while the kept rows are not usable.
    const std::string& ownedValuationObservationsStatement();
    // The same summary of each owned card's counted copies, card by card in identifier order.
    using CardValuationSummary = std::function<void(const CardID&, const CollectionPricingSummary&)>;
    void ownedValuationSummaryByCard(const CardValuationService& service, const CardValuationSummary& summary);
    // The same for the listed cards alone, from the kept newest observations (newestObservationsUsable); a card
    // without a counted copy gives no summary.
    void ownedValuationSummaryOfCards(const CardValuationService& service, const std::vector<CardID>& cards,
                                      const CardValuationSummary& summary);
    // The cards of those of the copies that exist.
    std::vector<CardID> cardsOfItems(const std::vector<std::string>& itemIDs);
    // The owned rows that the valuation in the preferred market and currency leaves without a unit value, in the
    // order ownedValuationRows() gave them; no observation is read without owned rows.
    std::vector<OwnedValuationRow> itemsMissingPricing(PreferredPricingMarket preferredMarket,
                                                       const std::string& preferredCurrency,
                                                       const std::vector<CurrencyRate>& rates);
    // Writes the item's manual value and valuation preferences, replacing any earlier ones.
    void upsertItemValuation(const CollectionItem& item);

    // ---- The newest observation of each key, kept (pricing_store_newest_observations.cpp) ----
    // price_snapshot_newest holds a copy of every card, variant-or-none and marketplace's newest observation; each
    // write of observations keeps the rows of the keys it touches in its own transaction. True when the kept rows
    // describe the stored observations (two seeks): the reads of newest observations take them then, and search the
    // observations themselves otherwise.
    bool newestObservationsUsable();
    // The same, also counting the observations: the check an opened file gets once.
    bool newestObservationsCurrent();
    // Marks the kept rows for a rebuild unless they are current; true when the rebuild is to run.
    bool beginNewestObservationRebuildUnlessCurrent();
    // One step of a rebuild: the kept rows of the next `cardCount` observed cards after `afterCard` ("" first) made
    // again, in one transaction; returns the last card done, or none when no card was left and the rows are stamped as
    // describing the observations. Writes between two steps keep their own keys, so the result is the same.
    std::optional<std::string> rebuildNewestObservationsStep(const std::string& afterCard, std::int64_t cardCount);
    // Every kept row made again and stamped, in one transaction.
    void rebuildNewestObservations();
    // Rebuilds them, at once, unless they are current: after a file was put in place of the open one. A file without
    // them yet (opened before its schema was brought up to date) is left to that.
    void realignNewestObservations();
    // After observations of these cards were removed or moved to another card outside insertQuotes and the received
    // observations (the identity migration): their kept rows made again, and the stamp moved by `observationChange`
    // (the observations added, negative for removed ones). Joins an open transaction.
    void refreshNewestObservations(const std::vector<CardID>& cardIDs, std::int64_t observationChange);

    // ---- Price observations of one card (pricing_store_observations.cpp) ----
    // The newest observation per variant-or-none and marketplace of the card, ordered by marketplace; a variant
    // narrows the rows to that variant's own.
    std::vector<PriceSnapshot> latestSnapshots(const CardID& cardID, const std::optional<CardVariantID>& variantID);
    // Every product mapping of the card, in the order the database returns them.
    std::vector<MarketplaceProduct> marketplaceProducts(const CardID& cardID);
    // Stores the quotes whose observation hash is new, each with the card's product mapping of its marketplace,
    // and publishes the newest observations of owned cards; all in one write transaction (joining an open one), so
    // a failure stores nothing. Unknown marketplace codes are skipped. Returns the rows stored.
    std::int64_t insertQuotes(const std::vector<NormalizedMarketQuote>& quotes,
                              const std::vector<CardVariant>& variants);
    // The hash of the quote's observation for the resolved variant (none: the card as a whole) and marketplace id.
    static std::string observationHash(const NormalizedMarketQuote& quote,
                                       const std::optional<CardVariantID>& variantID,
                                       const MarketplaceID& marketplaceID);
    // Every observation of the card, oldest first; a variant keeps only its own rows, a marketplace and a start
    // time narrow further.
    std::vector<PriceSnapshot> priceHistory(const CardID& cardID, const std::optional<CardVariantID>& variantID,
                                            const std::optional<MarketplaceID>& marketplaceID,
                                            const std::optional<Timestamp>& from);
    // What a price provider is asked about the card; none for an unknown or user-created card.
    std::optional<PricingRequest> cardPricingContext(const CardID& cardID);

    // ---- Market observations in personal sync (pricing_store_market_observations.cpp) ----
    // Groups (card, variant-or-none, marketplace) of owned cards with at least one priced observation.
    std::int64_t ownedMarketObservationCount();
    // The records of the newest observation per group of owned cards; none: every owned card.
    std::vector<PersonalSyncRecord> ownedMarketObservationRecords(const std::optional<std::vector<CardID>>& cardIDs);
    // Queues those records in the sync outbox unless already queued or acknowledged unchanged; one transaction.
    void publishOwnedMarketObservations(const std::optional<std::vector<CardID>>& cardIDs);
    // Applies a received record by the newest-observation rule. A time more than 5 minutes after `now` counts as
    // `now`, so a device with a wrong clock cannot pin a price.
    MarketObservationApplyOutcome applyRemoteMarketObservation(const PersonalSyncRecord& record, Timestamp now);
    MarketObservationApplyOutcome applyRemoteMarketObservation(const PersonalSyncRecord& record);
    // Keeps a record whose variant is not known yet for a later retry; replaces an earlier deferral of the record.
    void storeDeferredMarketObservation(const PersonalSyncRecord& record, const CardVariantID& variantID);

    // ---- Refresh bookkeeping and valuation snapshots (pricing_store_refresh_state.cpp) ----
    // Upserts the row of the state's scope.
    void saveRefreshState(const PricingRefreshState& state);
    // The empty state (scope "collection") when the scope was never written.
    PricingRefreshState refreshState(const std::string& scope);
    // When a collection-wide refresh last completed, whether of every owned card or of those missing a price.
    std::optional<Timestamp> lastCollectionRefresh();
    // With `dedupeSameDay`, nothing when a snapshot of the same calendar day (UTC) is stored already, whatever took
    // it; the day check and the insert run in one transaction.
    void recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay);
    // The snapshots captured at or after `from` (all of them without), oldest first. A missing currency reads as
    // "USD", an unreadable capture time as now.
    std::vector<CollectionValuationSnapshot> collectionValuationSnapshots(const std::optional<Timestamp>& from);

private:
    bool snapshotExists(const std::string& observationHash);
    // The key's kept row after an observation of it was stored.
    void keepNewestObservation(const CardID& cardID, const std::optional<CardVariantID>& variantID,
                               const MarketplaceID& marketplaceID);
    // After `added` observations were stored by a write that found the kept rows usable.
    void stampNewestObservationsAfterAdding(std::int64_t added);
    // How many keys have a kept newest observation, owned or not: room for a read of the owned ones.
    std::int64_t keptNewestRowCount();
    MarketplaceProductID upsertMarketplaceProduct(const CardID& cardID, const std::optional<CardVariantID>& variantID,
                                                  const MarketplaceID& marketplaceID,
                                                  const NormalizedMarketQuote& quote);
    std::optional<MarketObservationAuthority> latestMarketObservationAuthority(const std::string& cardID,
                                                                               const std::string& variantID,
                                                                               const std::string& marketplaceID);
    // Stores a received observation with the times this device keeps (`times`).
    void insertSyncedMarketObservation(const SyncFieldMap& fields, const MarketObservationAuthority& times,
                                       const std::string& variantID);

    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
