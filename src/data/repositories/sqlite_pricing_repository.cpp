/*
 * Serves stored prices, price build bookkeeping and the valuation of owned cards. Most calls go
 * straight to a PricingStore built for that call and keep nothing. The collection ledger is the
 * exception: it is costly enough to be kept in m_ledgers under the database's content stamp and a
 * key of market, currency and rates. The summary reuses a kept ledger if one matches and otherwise
 * takes a lighter path, and releaseKeptPricingLedger() gives the kept ledger's memory back.
 */
#include "data/repositories/sqlite_pricing_repository.h"

#include "data/database/sqlite_database.h"
#include "data/repositories/valuation_currency_rates.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/settings/settings_store.h"
#include "models/pricing/collection_pricing_ledger_builder.h"

namespace tessavane {

SQLitePricingRepository::SQLitePricingRepository(std::shared_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

void SQLitePricingRepository::upsertItemValuation(const CollectionItem& item)
{
    PricingStore(*m_database).upsertItemValuation(item);
}

std::vector<UniqueOwnedCard> SQLitePricingRepository::uniqueOwnedCards()
{
    return PricingStore(*m_database).uniqueOwnedCards();
}

std::vector<OwnedValuationRow> SQLitePricingRepository::ownedValuationRows()
{
    return PricingStore(*m_database).ownedValuationRows();
}

std::vector<OwnedValuationRow> SQLitePricingRepository::ownedValuationRows(const SetID& setID)
{
    return PricingStore(*m_database).ownedValuationRows(setID);
}

std::vector<PriceSnapshot> SQLitePricingRepository::latestSnapshotsForOwnedCards()
{
    return PricingStore(*m_database).latestSnapshotsForOwnedCards();
}

// Here the caller supplies market, currency and rates; the overload without arguments fills them
// in itself and asks the store the same question.
std::vector<OwnedValuationRow> SQLitePricingRepository::itemsMissingPricing(PreferredPricingMarket preferredMarket,
                                                                            const std::string& preferredCurrency,
                                                                            const std::vector<CurrencyRate>& rates)
{
    return PricingStore(*m_database).itemsMissingPricing(preferredMarket, preferredCurrency, rates);
}

std::optional<CurrencyRate> SQLitePricingRepository::currencyRate(const std::string& sourceCurrency,
                                                                  const std::string& destinationCurrency)
{
    return PricingStore(*m_database).currencyRate(sourceCurrency, destinationCurrency);
}

CatalogPricingCoverage SQLitePricingRepository::catalogPricingCoverage()
{
    return PricingStore(*m_database).catalogPricingCoverage();
}

CatalogPriceBuildRecord SQLitePricingRepository::catalogPriceBuildRecord()
{
    return PricingStore(*m_database).catalogPriceBuildRecord();
}

void SQLitePricingRepository::saveCatalogPriceBuildRecord(const CatalogPriceBuildRecord& record)
{
    PricingStore(*m_database).saveCatalogPriceBuildRecord(record);
}

void SQLitePricingRepository::recordCatalogPriceBuildCompletion(Timestamp at)
{
    PricingStore(*m_database).recordCatalogPriceBuildCompletion(at);
}

std::vector<Timestamp> SQLitePricingRepository::catalogPriceBuildCompletions(Timestamp since)
{
    return PricingStore(*m_database).catalogPriceBuildCompletions(since);
}

// The caller passes the time instead of the store reading the clock, so one pass of the price
// build can judge all its decisions against the same moment.
std::optional<CatalogPriceBuildWorkItem> SQLitePricingRepository::nextCatalogPriceBuildWorkItem(Timestamp now)
{
    return PricingStore(*m_database).nextCatalogPriceBuildWorkItem(now);
}

// Pages by offset: with a limit of 50, offset 100 is the third page. Sort, filter, time and search
// terms should stay the same from page to page, because an offset counted in a different result
// skips or repeats rows.
CatalogMissingPricePage SQLitePricingRepository::missingCatalogPrices(
    CatalogMissingPriceSort sort, MissingPriceStatusFilter filter, std::int64_t limit, std::int64_t offset,
    Timestamp now, const std::optional<std::string>& search, const std::optional<std::string>& setName,
    const std::optional<std::string>& seriesName, const std::optional<std::string>& variantName)
{
    return PricingStore(*m_database)
        .missingCatalogPrices(sort, filter, limit, offset, now, search, setName, seriesName, variantName);
}

// A missing variant ID is passed on as missing and not replaced by a default variant, here and in
// the other variant lookups. Save, read and delete an attempt with the same choice, or they will
// not refer to the same one.
std::optional<PricingVariantAttempt>
SQLitePricingRepository::pricingVariantAttempt(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    return PricingStore(*m_database).pricingVariantAttempt(cardID, variantID);
}

void SQLitePricingRepository::upsertPricingVariantAttempt(const PricingVariantAttempt& attempt)
{
    PricingStore(*m_database).upsertPricingVariantAttempt(attempt);
}

void SQLitePricingRepository::deletePricingVariantAttempt(const CardID& cardID,
                                                          const std::optional<CardVariantID>& variantID)
{
    PricingStore(*m_database).deletePricingVariantAttempt(cardID, variantID);
}

bool SQLitePricingRepository::variantHasUsablePrice(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    return PricingStore(*m_database).variantHasUsablePrice(cardID, variantID);
}

bool SQLitePricingRepository::variantHasCanonicalTCGplayerPrice(const CardID& cardID,
                                                                const std::optional<CardVariantID>& variantID)
{
    return PricingStore(*m_database).variantHasCanonicalTCGplayerPrice(cardID, variantID);
}

std::optional<PricingRequest> SQLitePricingRepository::cardPricingContext(const CardID& cardID)
{
    return PricingStore(*m_database).cardPricingContext(cardID);
}

std::int64_t SQLitePricingRepository::insertQuotes(const std::vector<NormalizedMarketQuote>& quotes,
                                                   const std::vector<CardVariant>& variants)
{
    return PricingStore(*m_database).insertQuotes(quotes, variants);
}

std::vector<PriceSnapshot> SQLitePricingRepository::priceHistory(const CardID& cardID,
                                                                 const std::optional<CardVariantID>& variantID,
                                                                 const std::optional<MarketplaceID>& marketplaceID,
                                                                 const std::optional<Timestamp>& from)
{
    return PricingStore(*m_database).priceHistory(cardID, variantID, marketplaceID, from);
}

std::vector<PriceSnapshot> SQLitePricingRepository::latestSnapshots(const CardID& cardID,
                                                                    const std::optional<CardVariantID>& variantID)
{
    return PricingStore(*m_database).latestSnapshots(cardID, variantID);
}

std::vector<MarketplaceProduct> SQLitePricingRepository::marketplaceProducts(const CardID& cardID)
{
    return PricingStore(*m_database).marketplaceProducts(cardID);
}

std::vector<OwnedValuationRow> SQLitePricingRepository::itemsMissingPricing()
{
    // Only the currency comes from the settings; the market is fixed to TCGplayer in this
    // overload. The currency is read once, so the rates are loaded for the same currency the store
    // is asked about.
    const auto currency = SettingsStore(*m_database).loadSettings().preferredCurrency;
    return PricingStore(*m_database)
        .itemsMissingPricing(PreferredPricingMarket::tcgplayer, currency,
                             ValuationCurrencyRates::loadSkippingFailures(*m_database, currency));
}

void SQLitePricingRepository::saveRefreshState(const PricingRefreshState& state)
{
    PricingStore(*m_database).saveRefreshState(state);
}

PricingRefreshState SQLitePricingRepository::refreshState(const std::string& scope)
{
    return PricingStore(*m_database).refreshState(scope);
}

void SQLitePricingRepository::recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot,
                                                                bool dedupeSameDay)
{
    PricingStore(*m_database).recordCollectionValuationSnapshot(snapshot, dedupeSameDay);
}

OwnedValuationKey SQLitePricingRepository::ledgerKey()
{
    // The settings are loaded once so that market and currency belong to the same state, and the
    // rates are then loaded for exactly that currency.
    const auto settings = SettingsStore(*m_database).loadSettings();
    // The rates travel inside the key because the ledger's amounts depend on them. The builder
    // then values with the very rates its result is filed under, without loading them a second
    // time.
    return {settings.preferredPricingMarket, settings.preferredCurrency,
            ValuationCurrencyRates::loadSkippingFailures(*m_database, settings.preferredCurrency)};
}

CollectionPricingLedger SQLitePricingRepository::collectionPricingLedger()
{
    // The stamp first: the ledger describes the content as it was when the valuation began.
    const auto stamp = m_database->contentStamp();
    const auto key = ledgerKey();
    // The lambda does the valuation for a stamp and key that have no kept ledger. The dereference
    // copies the result into the return value, so a later release of the kept ledger does not
    // affect what the caller holds.
    return *m_ledgers.value(stamp, key, [&] {
        PricingStore pricing(*m_database);
        const auto rows = pricing.ownedValuationRows();
        // With no owned rows there is nothing to price, so the snapshot query is skipped; the
        // builder still runs and yields the ledger of an empty collection.
        const auto snapshots = rows.empty() ? std::vector<PriceSnapshot>() : pricing.latestSnapshotsForOwnedCards();
        return CollectionPricingLedgerBuilder::build(rows, snapshots,
                                                     CardValuationService(key.market, key.currency, key.rates));
    });
}

CollectionPricingSummary SQLitePricingRepository::collectionPricingSummary()
{
    // Stamp and key are taken in the same order as in collectionPricingLedger(), so both methods
    // look for a kept ledger under the same terms.
    const auto stamp = m_database->contentStamp();
    const auto key = ledgerKey();
    // A matching ledger already contains the summary. A miss does not build one, so asking for the
    // summary never brings the full ledger into memory.
    if (const auto ledger = m_ledgers.find(stamp, key)) {
        return ledger->summary;
    }
    // The summary alone needs neither the rows' names nor the observations' other fields.
    return m_summaries.summary(key);
}

std::optional<std::int64_t> SQLitePricingRepository::releaseKeptPricingLedger()
{
    // The local variable keeps the released ledger alive until its size has been estimated; it
    // lets go when the method returns.
    const auto ledger = m_ledgers.release();
    // No value means that no ledger was kept, which callers can tell apart from a ledger with a
    // small estimate.
    if (!ledger) {
        return std::nullopt;
    }
    // The figure is the builder's estimate in bytes, not a measurement of memory actually returned
    // to the system.
    return CollectionPricingLedgerBuilder::estimatedMemoryBytes(*ledger);
}

} // namespace tessavane
