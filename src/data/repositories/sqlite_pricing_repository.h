#pragma once

#include "data/database/content_kept_value.h"
#include "data/repositories/pricing_repository.h"
#include "data/stores/pricing/owned_valuation_summary_keeper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// Stored prices, rates and the catalog price build. Keeps the pricing ledger made for the database's content and
// the home page's summary brought up to date card by card.
class SQLitePricingRepository final : public PricingRepository {
public:
    explicit SQLitePricingRepository(std::shared_ptr<SQLiteDatabase> database);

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

    // Lets the kept pricing ledger go, for memory pressure: the bytes it held, estimated; none when none was kept.
    std::optional<std::int64_t> releaseKeptPricingLedger();

private:
    // The market, currency and rates a ledger was made for.
    using LedgerKey = OwnedValuationKey;
    // The settings' market and currency with the rates that load.
    LedgerKey ledgerKey();

    std::shared_ptr<SQLiteDatabase> m_database;
    // The ledger and its summary made for the database's content, each once for it. A price's freshness in the
    // ledger moves with the clock: a ledger of unchanged content is made again after a while.
    ContentKeptValue<LedgerKey, CollectionPricingLedger> m_ledgers{std::chrono::minutes(10)};
    // The summary alone, brought up to date after a write by valuing again the cards it changed.
    OwnedValuationSummaryKeeper m_summaries{*m_database};
};

} // namespace tessavane
