#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_variant.h"
#include "models/collection/collection_item.h"
#include "models/pricing/catalog_missing_price_page.h"
#include "models/pricing/catalog_missing_price_sort.h"
#include "models/pricing/catalog_price_build_record.h"
#include "models/pricing/catalog_price_build_work_item.h"
#include "models/pricing/catalog_pricing_coverage.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/collection_valuation_snapshot.h"
#include "models/pricing/currency_rate.h"
#include "models/pricing/marketplace_product.h"
#include "models/pricing/normalized_market_quote.h"
#include "models/pricing/owned_valuation_row.h"
#include "models/pricing/preferred_pricing_market.h"
#include "models/pricing/price_snapshot.h"
#include "models/pricing/pricing_refresh_state.h"
#include "models/pricing/pricing_request.h"
#include "models/pricing/pricing_variant_attempt.h"
#include "models/pricing/unique_owned_card.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Stored prices, rates and the catalog price build, for the price services and the pricing screens.
class PricingRepository {
public:
    virtual ~PricingRepository() = default;

    // The whole collection valued in the preferred currency.
    virtual CollectionPricingLedger collectionPricingLedger() = 0;
    // Its summary alone (the home page's value card).
    virtual CollectionPricingSummary collectionPricingSummary() { return collectionPricingLedger().summary; }
    virtual void upsertItemValuation(const CollectionItem& item) = 0;
    // The owned copies and their newest observations, as the price refresh walks and values them.
    virtual std::vector<UniqueOwnedCard> uniqueOwnedCards() = 0;
    virtual std::vector<OwnedValuationRow> ownedValuationRows() = 0;
    // The owned rows of the set's cards.
    virtual std::vector<OwnedValuationRow> ownedValuationRows(const SetID& setID) = 0;
    virtual std::vector<PriceSnapshot> latestSnapshotsForOwnedCards() = 0;
    // The owned rows without a usable price in the preferred market and currency.
    virtual std::vector<OwnedValuationRow> itemsMissingPricing(PreferredPricingMarket preferredMarket,
                                                               const std::string& preferredCurrency,
                                                               const std::vector<CurrencyRate>& rates) = 0;
    virtual std::optional<CurrencyRate> currencyRate(const std::string& sourceCurrency,
                                                     const std::string& destinationCurrency) = 0;
    virtual CatalogPricingCoverage catalogPricingCoverage() = 0;
    virtual CatalogPriceBuildRecord catalogPriceBuildRecord() = 0;
    virtual void saveCatalogPriceBuildRecord(const CatalogPriceBuildRecord& record) = 0;
    virtual void recordCatalogPriceBuildCompletion(Timestamp at) = 0;
    virtual std::vector<Timestamp> catalogPriceBuildCompletions(Timestamp since) = 0;
    virtual std::optional<CatalogPriceBuildWorkItem> nextCatalogPriceBuildWorkItem(Timestamp now) = 0;
    virtual CatalogMissingPricePage missingCatalogPrices(CatalogMissingPriceSort sort, MissingPriceStatusFilter filter,
                                                         std::int64_t limit, std::int64_t offset, Timestamp now,
                                                         const std::optional<std::string>& search,
                                                         const std::optional<std::string>& setName,
                                                         const std::optional<std::string>& seriesName,
                                                         const std::optional<std::string>& variantName) = 0;
    // An absent variant stands for the card as a whole.
    virtual std::optional<PricingVariantAttempt>
    pricingVariantAttempt(const CardID& cardID, const std::optional<CardVariantID>& variantID) = 0;
    virtual void upsertPricingVariantAttempt(const PricingVariantAttempt& attempt) = 0;
    virtual void deletePricingVariantAttempt(const CardID& cardID, const std::optional<CardVariantID>& variantID) = 0;
    virtual bool variantHasUsablePrice(const CardID& cardID, const std::optional<CardVariantID>& variantID) = 0;
    virtual bool variantHasCanonicalTCGplayerPrice(const CardID& cardID,
                                                   const std::optional<CardVariantID>& variantID) = 0;
    // What a price provider is asked about the card; none for an unknown or user-created card.
    virtual std::optional<PricingRequest> cardPricingContext(const CardID& cardID) = 0;
    // Stores the quotes whose observations are new (all or none) and publishes them; returns the rows stored.
    virtual std::int64_t insertQuotes(const std::vector<NormalizedMarketQuote>& quotes,
                                      const std::vector<CardVariant>& variants) = 0;
    // Every observation of the card, oldest first, narrowed by what is given.
    virtual std::vector<PriceSnapshot> priceHistory(const CardID& cardID, const std::optional<CardVariantID>& variantID,
                                                    const std::optional<MarketplaceID>& marketplaceID,
                                                    const std::optional<Timestamp>& from) = 0;
    // The newest observation per variant-or-none and marketplace, ordered by marketplace; a variant narrows the
    // rows to its own.
    virtual std::vector<PriceSnapshot> latestSnapshots(const CardID& cardID,
                                                       const std::optional<CardVariantID>& variantID) = 0;
    virtual std::vector<MarketplaceProduct> marketplaceProducts(const CardID& cardID) = 0;
    // The owned rows without a usable TCGplayer price in the settings' currency, with the rates that load.
    virtual std::vector<OwnedValuationRow> itemsMissingPricing() = 0;

    // Refresh bookkeeping, one row per scope; the empty "collection" state for a scope never written.
    virtual void saveRefreshState(const PricingRefreshState& state) = 0;
    virtual PricingRefreshState refreshState(const std::string& scope) = 0;
    // With `dedupeSameDay`, nothing when the day already has a snapshot.
    virtual void recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay) = 0;
};

} // namespace tessavane
