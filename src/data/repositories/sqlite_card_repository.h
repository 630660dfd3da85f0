#pragma once

#include "data/database/content_kept_value.h"
#include "data/repositories/catalog_artwork_availability_scheduler.h"
#include "data/repositories/catalog_ingest_repository.h"
#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_analytics_repository.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/collection_usable_price_valuator.h"
#include "data/repositories/pricing_repository.h"
#include "data/repositories/usable_price_cache.h"
#include "data/repositories/wishlist_repository.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/owned_valuation_summary_keeper.h"
#include "foundation/logging/app_logger.h"
#include "foundation/notifications/notification_center.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The one object most screens and services reach the database through, each by one narrow interface. Almost every
// operation is a call into the database's query families; database errors pass through unchanged. Writes to owned
// copies post collectionDidChange afterwards and fetch the artwork of cards that just became owned.
class SQLiteCardRepository final : public CardRepository,
                                   public CollectionRepository,
                                   public ImageRepository,
                                   public SettingsRepository,
                                   public CatalogIngestRepository,
                                   public PricingRepository,
                                   public CollectionAnalyticsRepository,
                                   public WishlistRepository {
public:
    explicit SQLiteCardRepository(std::shared_ptr<SQLiteDatabase> database,
                                  NotificationCenter& notifications = NotificationCenter::shared());

    std::shared_ptr<CatalogArtworkAvailabilityScheduler> ownedCatalogArtwork() const;
    // Replaces any earlier service; until one is attached, newly owned cards fetch no artwork.
    void attachOwnedCatalogArtworkService(std::shared_ptr<CatalogArtworkAvailabilityScheduler> service);
    // Until one is attached, price-filtered browses find no priced copy.
    void attachUsablePriceValuator(std::shared_ptr<CollectionUsablePriceValuator> valuator);

    // CardRepository
    std::optional<CatalogCardDetail> card(const CardID& id) override;
    std::vector<CatalogCardSummary> setBrowseCards(const SetID& setID) override;
    std::vector<CatalogCardSummary> cardSummaries(const SetID& setID, const std::optional<CardCursor>& after,
                                                  std::int64_t limit) override;
    std::vector<ExpansionSet> recentSets(std::int64_t limit) override;
    std::vector<Series> seriesList() override;
    std::optional<Series> series(const SeriesID& id) override;
    std::vector<ExpansionSet> sets(const SeriesID& seriesID) override;
    std::vector<ExpansionSet> allSets() override;
    std::optional<ExpansionSet> set(const SetID& id) override;
    CatalogCounts catalogCounts() override;
    std::optional<SetCollectionCount> setCollectionCount(const SetID& setID) override;
    std::optional<SetOverrideRecord> setOverride(const SetID& id) override;
    void saveSetOverride(const SetOverrideRecord& record) override;
    void deleteSetOverride(const SetID& id) override;

    // CollectionRepository
    CollectionSnapshot snapshot() override;
    std::optional<CollectionItemRecord> item(const CollectionItemID& id) override;
    std::vector<CollectionItemRecord> browse(const CollectionQuery& query) override;
    std::int64_t browseCount(const CollectionQuery& query) override;
    std::vector<CollectionTypeCount> typeCounts() override;
    std::vector<CollectionItemRecord> recentlyAdded(std::int64_t limit) override;
    DuplicateSummary duplicateSummary(std::int64_t threshold) override;
    std::vector<DuplicateRecord> duplicateRecords(std::int64_t threshold) override;
    std::int64_t ownedQuantity(const CardID& cardID) override;
    std::optional<CollectionItem> compatibleItem(const CollectionItem& item) override;
    std::optional<CollectionItemID> collectionItemID(const UUID& captureID) override;
    bool insert(const CollectionItem& item) override;
    bool incrementQuantity(const CollectionItemID& id, std::int64_t by) override;
    bool incrementQuantity(const CollectionItemID& id, std::int64_t by, const UUID& sourceCaptureID) override;
    void update(const CollectionItem& item) override;
    std::optional<std::string> deleteItem(const CollectionItemID& id) override;
    void deleteItems(const std::vector<CollectionItemID>& ids) override;
    std::vector<RemovedCollectionItem> removeItems(const std::vector<CollectionItemID>& ids) override;
    void restoreRemovedItem(const RemovedCollectionItem& removed) override;
    CollectionItemID duplicate(const CollectionItemID& id) override;
    void move(const CollectionItemID& id, const std::optional<LocationID>& locationID, std::optional<std::int64_t> page,
              std::optional<std::int64_t> slot) override;
    void move(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
              std::optional<std::int64_t> page, std::optional<std::int64_t> slot) override;
    void setCardFavorite(const CardID& cardID, bool isFavorite) override;
    void setCardFavorite(const std::vector<CardID>& cardIDs, bool isFavorite) override;
    void setForTrade(const CollectionItemID& id, bool isForTrade, const std::optional<std::string>& notes) override;
    void setForTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                     const std::optional<std::string>& notes) override;
    void setForSale(const CollectionItemID& id, bool isForSale, const std::optional<Decimal>& askingPrice,
                    const std::optional<std::string>& notes) override;
    void setForSale(const std::vector<CollectionItemID>& ids, bool isForSale, const std::optional<Decimal>& askingPrice,
                    const std::optional<std::string>& notes) override;
    std::vector<CollectionLocation> locations() override;
    std::optional<CollectionLocation> location(const LocationID& id) override;
    void insertLocation(const CollectionLocation& location) override;
    void updateLocation(const CollectionLocation& location) override;
    void deleteLocation(const LocationID& id, const std::optional<LocationID>& movingCardsTo) override;
    std::vector<CollectionItemRecord> items(const LocationID& locationID) override;
    std::vector<CollectionLanguage> languages() override;

    // ImageRepository
    std::optional<CardImageRecord> record(const ImageID& id) override;
    void upsert(const CardImageRecord& record) override;
    void markLocalPath(const std::string& relativePath, const std::optional<std::string>& checksum,
                       std::optional<std::pair<std::int64_t, std::int64_t>> dimensions, const ImageID& id) override;
    void queuePhotoSync(const ImageID& id) override;
    void deletePhoto(const ImageID& id) override;

    // SettingsRepository
    AppSettings load() override;
    void save(const AppSettings& settings) override;
    DatabaseInformation databaseInformation() override;
    std::optional<Timestamp> lastUpdate(SyncKind kind) override;

    // CatalogIngestRepository
    SeriesID upsert(const CatalogIngestSeries& series, std::string_view provider) override;
    SetID upsert(const CatalogIngestSet& set, const SeriesID& seriesID, std::string_view provider) override;
    CardID upsert(const CatalogIngestCard& card, const SetID& setID, std::string_view provider) override;
    std::vector<CardID> upsert(const std::vector<CatalogIngestCard>& cards, const SetID& setID,
                               std::string_view provider) override;
    void applyUserCreatedDetails(const CardID& cardID, std::optional<std::int64_t> setTotal,
                                 const std::optional<std::string>& printedName,
                                 const std::optional<std::string>& rawJSON) override;
    void reindex(const CardID& cardID) override;
    std::optional<SeriesID> existingSeries(std::string_view provider, std::string_view providerSeriesID) override;
    void failStaleCatalogSyncRuns() override;
    std::optional<CatalogUpdatePersistentJob> loadCatalogUpdateJob() override;
    void saveCatalogUpdateJob(const CatalogUpdatePersistentJob& job) override;

    // PricingRepository
    CollectionPricingLedger collectionPricingLedger() override;
    CollectionPricingSummary collectionPricingSummary() override;
    void upsertItemValuation(const CollectionItem& item) override;
    std::vector<UniqueOwnedCard> uniqueOwnedCards() override;
    std::vector<OwnedValuationRow> ownedValuationRows() override;
    std::vector<OwnedValuationRow> ownedValuationRows(const SetID& setID) override;
    std::vector<PriceSnapshot> latestSnapshotsForOwnedCards() override;
    std::vector<OwnedValuationRow> itemsMissingPricing(PreferredPricingMarket preferredMarket,
                                                       const std::string& preferredCurrency,
                                                       const std::vector<CurrencyRate>& rates) override;
    std::optional<CurrencyRate> currencyRate(const std::string& sourceCurrency,
                                             const std::string& destinationCurrency) override;
    CatalogPricingCoverage catalogPricingCoverage() override;
    CatalogPriceBuildRecord catalogPriceBuildRecord() override;
    void saveCatalogPriceBuildRecord(const CatalogPriceBuildRecord& record) override;
    void recordCatalogPriceBuildCompletion(Timestamp at) override;
    std::vector<Timestamp> catalogPriceBuildCompletions(Timestamp since) override;
    std::optional<CatalogPriceBuildWorkItem> nextCatalogPriceBuildWorkItem(Timestamp now) override;
    CatalogMissingPricePage missingCatalogPrices(CatalogMissingPriceSort sort, MissingPriceStatusFilter filter,
                                                 std::int64_t limit, std::int64_t offset, Timestamp now,
                                                 const std::optional<std::string>& search,
                                                 const std::optional<std::string>& setName,
                                                 const std::optional<std::string>& seriesName,
                                                 const std::optional<std::string>& variantName) override;
    std::optional<PricingVariantAttempt> pricingVariantAttempt(const CardID& cardID,
                                                               const std::optional<CardVariantID>& variantID) override;
    void upsertPricingVariantAttempt(const PricingVariantAttempt& attempt) override;
    void deletePricingVariantAttempt(const CardID& cardID, const std::optional<CardVariantID>& variantID) override;
    bool variantHasUsablePrice(const CardID& cardID, const std::optional<CardVariantID>& variantID) override;
    bool variantHasCanonicalTCGplayerPrice(const CardID& cardID,
                                           const std::optional<CardVariantID>& variantID) override;
    std::optional<PricingRequest> cardPricingContext(const CardID& cardID) override;
    std::int64_t insertQuotes(const std::vector<NormalizedMarketQuote>& quotes,
                              const std::vector<CardVariant>& variants) override;
    std::vector<PriceSnapshot> priceHistory(const CardID& cardID, const std::optional<CardVariantID>& variantID,
                                            const std::optional<MarketplaceID>& marketplaceID,
                                            const std::optional<Timestamp>& from) override;
    std::vector<PriceSnapshot> latestSnapshots(const CardID& cardID,
                                               const std::optional<CardVariantID>& variantID) override;
    std::vector<MarketplaceProduct> marketplaceProducts(const CardID& cardID) override;
    std::vector<OwnedValuationRow> itemsMissingPricing() override;
    void saveRefreshState(const PricingRefreshState& state) override;
    PricingRefreshState refreshState(const std::string& scope) override;
    void recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay) override;

    // WishlistRepository
    std::optional<WishlistItemID> wishlistItemID(const CardID& cardID) override;
    WishlistItemID upsertWishlistItem(const std::optional<WishlistItemID>& id, const CardID& cardID,
                                      const std::optional<CardVariantID>& variantID, WishlistPriority priority,
                                      const std::optional<Decimal>& targetPrice,
                                      const std::optional<std::string>& targetCurrency,
                                      const std::optional<std::string>& notes, bool enqueueSync) override;
    void deleteWishlistItem(const WishlistItemID& id, bool enqueueSync) override;

    // CollectionAnalyticsRepository
    void insertItem(const CollectionItem& item, CollectionActivitySource source) override;
    void incrementQuantity(const CollectionItemID& id, std::int64_t by, CollectionActivitySource source) override;
    std::optional<SetCompletionSummary> setCompletion(const SetID& setID) override;
    HomeActivityTotals homeActivityTotals() override;
    std::vector<SetGoal> setGoals() override;
    void upsertSetGoal(const SetGoal& goal, bool enqueueSync) override;
    void deleteSetGoal(const SetID& setID, bool enqueueSync) override;
    std::vector<MissingCardRecord> missingCardRecords(const SetID& setID, const MissingCardFilter& filter) override;
    std::vector<ChecklistRow> checklistRows(const SetID& setID, CompletionMode mode) override;

    // Lets the kept pricing ledger go, for memory pressure: the bytes it held, estimated; none when none was kept.
    std::optional<std::int64_t> releaseKeptPricingLedger();

    // The currencies whose rates to the preferred currency a valuation loads, in lookup order.
    static const std::vector<std::string>& rateSourceCurrencies();

private:
    // Never throws: a failed read of the copy skips the artwork.
    void scheduleOwnedCatalogArtwork(const CollectionItemID& itemID, std::int64_t amount);
    void scheduleCatalogArtwork(const CardID& cardID);
    void postCollectionDidChange();
    // Asked only when a query filters by price: settings (defaults when unreadable) and the rates that load.
    CollectionStore::UsablePriceSource usablePriceSource();
    // The price source of a browse that filters by price; none otherwise.
    CollectionStore::UsablePriceSource priceSourceFor(const CollectionQuery& query);
    // The copies the query's price filter keeps, resolved once for the content and the filter: a page, its count
    // and the pages after them read only those rows. None without a price filter or when the query lists its own.
    // Called with the database held.
    std::shared_ptr<const std::vector<CollectionItemID>>
    priceFilteredItems(const CollectionQuery& query, const CollectionStore::UsablePriceSource& source);

    // Failed lookups are skipped, so a valuation always gets what rates could be read.
    std::vector<CurrencyRate> loadRatesSkippingFailures(const std::string& currency);

    std::shared_ptr<SQLiteDatabase> m_database;
    NotificationCenter& m_notifications;
    AppLogger m_log{AppLogCategory::database};
    mutable std::mutex m_mutex;
    std::shared_ptr<CatalogArtworkAvailabilityScheduler> m_ownedCatalogArtwork;
    std::shared_ptr<CollectionUsablePriceValuator> m_usablePriceValuator;
    UsablePriceCache m_usablePrices{*m_database};
    ContentKeptValue<CollectionQuery, std::vector<CollectionItemID>> m_priceFilteredItems{UsablePriceCache::lifetime};
    // The market, currency and rates a ledger was made for.
    using LedgerKey = OwnedValuationKey;
    // The settings' market and currency with the rates that load.
    LedgerKey ledgerKey();
    // The ledger and its summary made for the database's content, each once for it. A price's freshness in the
    // ledger moves with the clock: a ledger of unchanged content is made again after a while.
    ContentKeptValue<LedgerKey, CollectionPricingLedger> m_ledgers{std::chrono::minutes(10)};
    // The summary alone, brought up to date after a write by valuing again the cards it changed.
    OwnedValuationSummaryKeeper m_summaries{*m_database};
};

} // namespace tessavane
