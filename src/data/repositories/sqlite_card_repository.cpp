#include "data/repositories/sqlite_card_repository.h"

#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/time/calendar_period.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/pokemon_species.h"
#include "models/catalog/series.h"
#include "models/catalog_distribution/installed_catalog_identity.h"
#include "models/collection/home_activity_period.h"
#include "models/pricing/collection_pricing_ledger_builder.h"

namespace tessavane {

SQLiteCardRepository::SQLiteCardRepository(std::shared_ptr<SQLiteDatabase> database, NotificationCenter& notifications)
    : m_database(std::move(database))
    , m_notifications(notifications)
{
}

std::shared_ptr<CatalogArtworkAvailabilityScheduler> SQLiteCardRepository::ownedCatalogArtwork() const
{
    std::lock_guard lock(m_mutex);
    return m_ownedCatalogArtwork;
}

void SQLiteCardRepository::attachOwnedCatalogArtworkService(
    std::shared_ptr<CatalogArtworkAvailabilityScheduler> service)
{
    std::lock_guard lock(m_mutex);
    m_ownedCatalogArtwork = std::move(service);
}

void SQLiteCardRepository::attachUsablePriceValuator(std::shared_ptr<CollectionUsablePriceValuator> valuator)
{
    std::lock_guard lock(m_mutex);
    m_usablePriceValuator = std::move(valuator);
    m_usablePrices.clear();
    m_priceFilteredItems.clear();
}

const std::vector<std::string>& SQLiteCardRepository::rateSourceCurrencies()
{
    static const std::vector<std::string> currencies{"USD", "EUR", "GBP", "CAD", "JPY"};
    return currencies;
}

// ---- Shared steps ----

void SQLiteCardRepository::scheduleCatalogArtwork(const CardID& cardID)
{
    if (const auto service = ownedCatalogArtwork()) {
        service->scheduleEnsureCatalogArtworkAvailable(cardID);
    }
}

void SQLiteCardRepository::scheduleOwnedCatalogArtwork(const CollectionItemID& itemID, std::int64_t amount)
{
    if (amount <= 0) {
        return;
    }
    std::optional<CollectionItem> item;
    try {
        item = CollectionStore(*m_database).collectionItem(itemID);
    } catch (...) {
        // Artwork is a convenience; the quantity change already succeeded.
        return;
    }
    if (item) {
        scheduleCatalogArtwork(item->cardID);
    }
}

void SQLiteCardRepository::postCollectionDidChange()
{
    m_notifications.post(NotificationName::collectionDidChange);
}

std::vector<CurrencyRate> SQLiteCardRepository::loadRatesSkippingFailures(const std::string& currency)
{
    std::vector<CurrencyRate> rates;
    for (const auto& source : rateSourceCurrencies()) {
        try {
            if (auto rate = PricingStore(*m_database).currencyRate(source, currency)) {
                rates.push_back(std::move(*rate));
            }
        } catch (...) {
            // One unreadable pair must not keep the others out of the valuation.
        }
    }
    return rates;
}

CollectionStore::UsablePriceSource SQLiteCardRepository::usablePriceSource()
{
    return [this]() -> std::shared_ptr<const UsableCurrentPrices> {
        std::string currency = AppSettings{}.preferredCurrency;
        try {
            currency = SettingsStore(*m_database).loadSettings().preferredCurrency;
        } catch (...) {
            // A browse still works on default settings.
        }
        const auto rates = loadRatesSkippingFailures(currency);
        std::shared_ptr<CollectionUsablePriceValuator> valuator;
        {
            std::lock_guard lock(m_mutex);
            valuator = m_usablePriceValuator;
        }
        if (!valuator) {
            return std::make_shared<const UsableCurrentPrices>();
        }
        // Called within the browse's hold on the database, after its reads: the prices are those of the rows it
        // filters.
        return m_usablePrices.prices(currency, rates, *valuator);
    };
}

// ---- CardRepository ----

std::optional<CatalogCardDetail> SQLiteCardRepository::card(const CardID& id)
{
    return CatalogStore(*m_database).cardDetail(id);
}

std::vector<CatalogCardSummary> SQLiteCardRepository::setBrowseCards(const SetID& setID)
{
    return CatalogStore(*m_database).setBrowseCards(setID);
}

std::vector<CatalogCardSummary>
SQLiteCardRepository::cardSummaries(const SetID& setID, const std::optional<CardCursor>& after, std::int64_t limit)
{
    return CatalogStore(*m_database).cardSummaries(setID, after, limit);
}

std::vector<ExpansionSet> SQLiteCardRepository::recentSets(std::int64_t limit)
{
    return CatalogStore(*m_database).recentSets(limit);
}

std::vector<Series> SQLiteCardRepository::seriesList()
{
    return CatalogStore(*m_database).allSeries();
}

std::optional<Series> SQLiteCardRepository::series(const SeriesID& id)
{
    return CatalogStore(*m_database).series(id);
}

std::vector<ExpansionSet> SQLiteCardRepository::sets(const SeriesID& seriesID)
{
    return CatalogStore(*m_database).sets(seriesID);
}

std::vector<ExpansionSet> SQLiteCardRepository::allSets()
{
    return CatalogStore(*m_database).allSets();
}

std::optional<ExpansionSet> SQLiteCardRepository::set(const SetID& id)
{
    return CatalogStore(*m_database).set(id);
}

CatalogCounts SQLiteCardRepository::catalogCounts()
{
    return CatalogStore(*m_database).catalogCounts();
}

std::optional<SetCollectionCount> SQLiteCardRepository::setCollectionCount(const SetID& setID)
{
    return CollectionStore(*m_database).setCollectionCount(setID);
}

std::optional<SetOverrideRecord> SQLiteCardRepository::setOverride(const SetID& id)
{
    return CatalogStore(*m_database).setOverride(id);
}

void SQLiteCardRepository::saveSetOverride(const SetOverrideRecord& record)
{
    CatalogStore(*m_database).saveSetOverride(record);
}

void SQLiteCardRepository::deleteSetOverride(const SetID& id)
{
    CatalogStore(*m_database).deleteSetOverride(id);
}

// ---- CollectionRepository ----

CollectionSnapshot SQLiteCardRepository::snapshot()
{
    return CollectionStore(*m_database).collectionSnapshot();
}

std::optional<CollectionItemRecord> SQLiteCardRepository::item(const CollectionItemID& id)
{
    return CollectionStore(*m_database).collectionItemRecord(id);
}

std::vector<CollectionItemRecord> SQLiteCardRepository::browse(const CollectionQuery& query)
{
    // Without a price filter nothing is valued, so settings and rates are never read.
    const auto access = m_database->exclusiveAccess();
    const auto source = priceSourceFor(query);
    const auto listed = priceFilteredItems(query, source);
    if (!listed) {
        return CollectionStore(*m_database).browseCollection(query, source);
    }
    auto resolved = query;
    resolved.usablePriceItemIDs = *listed;
    return CollectionStore(*m_database).browseCollection(resolved, source);
}

std::int64_t SQLiteCardRepository::browseCount(const CollectionQuery& query)
{
    const auto access = m_database->exclusiveAccess();
    const auto source = priceSourceFor(query);
    const auto listed = priceFilteredItems(query, source);
    if (!listed) {
        return CollectionStore(*m_database).browseCollectionCount(query, source);
    }
    if (!query.aggregateStacks && !query.representativeStackOnly) {
        // The list was made for this content under every other filter of the query, naming each copy it keeps
        // once: counting its rows again would look up every listed copy.
        return static_cast<std::int64_t>(listed->size());
    }
    auto resolved = query;
    resolved.usablePriceItemIDs = *listed;
    return CollectionStore(*m_database).browseCollectionCount(resolved, source);
}

std::shared_ptr<const std::vector<CollectionItemID>>
SQLiteCardRepository::priceFilteredItems(const CollectionQuery& query, const CollectionStore::UsablePriceSource& source)
{
    if (!query.hasPriceFilter() || query.usablePriceItemIDs) {
        return nullptr;
    }
    // The copies a price filter keeps do not depend on the order or the page.
    auto key = query;
    key.sort = CollectionSort::recentlyAdded;
    key.ascending = false;
    key.offset = 0;
    key.limit = 0;
    const auto stamp = m_database->contentStamp();
    if (auto kept = m_priceFilteredItems.find(stamp, key)) {
        return kept;
    }
    auto resolved = CollectionStore(*m_database).resolvingUsablePrices(query, source);
    if (!resolved.usablePriceItemIDs) {
        return nullptr;
    }
    auto listed = std::make_shared<const std::vector<CollectionItemID>>(std::move(*resolved.usablePriceItemIDs));
    m_priceFilteredItems.keep(stamp, key, listed);
    return listed;
}

CollectionStore::UsablePriceSource SQLiteCardRepository::priceSourceFor(const CollectionQuery& query)
{
    if (query.hasPriceFilter()) {
        return usablePriceSource();
    }
    // The price filter is off: the prices kept for its pages are let go.
    m_usablePrices.clear();
    m_priceFilteredItems.clear();
    return nullptr;
}

std::vector<CollectionTypeCount> SQLiteCardRepository::typeCounts()
{
    return CollectionStore(*m_database).collectionTypeCounts();
}

std::vector<CollectionItemRecord> SQLiteCardRepository::recentlyAdded(std::int64_t limit)
{
    return CollectionStore(*m_database).recentlyAddedCollection(limit);
}

DuplicateSummary SQLiteCardRepository::duplicateSummary(std::int64_t threshold)
{
    return CollectionStore(*m_database).duplicateSummary(threshold);
}

std::vector<DuplicateRecord> SQLiteCardRepository::duplicateRecords(std::int64_t threshold)
{
    return CollectionStore(*m_database).duplicateRecords(threshold);
}

std::int64_t SQLiteCardRepository::ownedQuantity(const CardID& cardID)
{
    return CollectionStore(*m_database).ownedQuantity(cardID);
}

std::optional<CollectionItem> SQLiteCardRepository::compatibleItem(const CollectionItem& item)
{
    return CollectionStore(*m_database).compatibleCollectionItem(item);
}

std::optional<CollectionItemID> SQLiteCardRepository::collectionItemID(const UUID& captureID)
{
    return CollectionStore(*m_database).collectionItemID(captureID);
}

bool SQLiteCardRepository::insert(const CollectionItem& item)
{
    const bool inserted = CollectionStore(*m_database).insertCollectionItem(item, CollectionActivitySource::manual, {});
    if (inserted) {
        scheduleCatalogArtwork(item.cardID);
        postCollectionDidChange();
    }
    return inserted;
}

bool SQLiteCardRepository::incrementQuantity(const CollectionItemID& id, std::int64_t by)
{
    if (!CollectionStore(*m_database)
             .incrementCollectionQuantity(id, by, CollectionActivitySource::manual, true, std::nullopt)) {
        return false;
    }
    scheduleOwnedCatalogArtwork(id, by);
    postCollectionDidChange();
    return true;
}

bool SQLiteCardRepository::incrementQuantity(const CollectionItemID& id, std::int64_t by, const UUID& sourceCaptureID)
{
    if (!CollectionStore(*m_database)
             .incrementCollectionQuantity(id, by, CollectionActivitySource::manual, true, sourceCaptureID)) {
        return false;
    }
    scheduleOwnedCatalogArtwork(id, by);
    postCollectionDidChange();
    return true;
}

void SQLiteCardRepository::setCardFavorite(const CardID& cardID, bool isFavorite)
{
    CollectionStore(*m_database).setCardFavoriteFlag(cardID, isFavorite, true);
    postCollectionDidChange();
}

void SQLiteCardRepository::setCardFavorite(const std::vector<CardID>& cardIDs, bool isFavorite)
{
    CollectionStore(*m_database).setCardFavoriteFlags(cardIDs, isFavorite);
    postCollectionDidChange();
}

void SQLiteCardRepository::update(const CollectionItem& item)
{
    CollectionStore(*m_database).updateCollectionItem(item, {});
    postCollectionDidChange();
}

std::optional<std::string> SQLiteCardRepository::deleteItem(const CollectionItemID& id)
{
    auto left = CollectionStore(*m_database).deleteCollectionItem(id, true, CollectionActivitySource::manual);
    postCollectionDidChange();
    return left;
}

void SQLiteCardRepository::deleteItems(const std::vector<CollectionItemID>& ids)
{
    CollectionStore(*m_database).deleteCollectionItems(ids);
    postCollectionDidChange();
}

std::vector<RemovedCollectionItem> SQLiteCardRepository::removeItems(const std::vector<CollectionItemID>& ids)
{
    auto removed = CollectionStore(*m_database).removeCollectionItems(ids);
    postCollectionDidChange();
    return removed;
}

void SQLiteCardRepository::restoreRemovedItem(const RemovedCollectionItem& removed)
{
    CollectionStore(*m_database).restoreRemovedCollectionItem(removed);
    postCollectionDidChange();
}

CollectionItemID SQLiteCardRepository::duplicate(const CollectionItemID& id)
{
    const auto copyID = CollectionStore(*m_database).duplicateCollectionItem(id);
    try {
        if (const auto copy = CollectionStore(*m_database).collectionItem(copyID)) {
            scheduleCatalogArtwork(copy->cardID);
        }
    } catch (const std::exception& error) {
        // The copy exists: reporting the duplicate as failed would invite a second one.
        m_log.error("Reading back duplicated collection item " + copyID.rawValue() + " failed: " + error.what());
    }
    postCollectionDidChange();
    return copyID;
}

void SQLiteCardRepository::move(const CollectionItemID& id, const std::optional<LocationID>& locationID,
                                std::optional<std::int64_t> page, std::optional<std::int64_t> slot)
{
    CollectionStore(*m_database).moveCollectionItem(id, locationID, page, slot, CollectionActivitySource::manual);
    postCollectionDidChange();
}

void SQLiteCardRepository::move(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
                                std::optional<std::int64_t> page, std::optional<std::int64_t> slot)
{
    CollectionStore(*m_database).moveCollectionItems(ids, locationID, page, slot);
    postCollectionDidChange();
}

void SQLiteCardRepository::setForTrade(const CollectionItemID& id, bool isForTrade,
                                       const std::optional<std::string>& notes)
{
    CollectionStore(*m_database).setCollectionTrade(id, isForTrade, notes);
    postCollectionDidChange();
}

void SQLiteCardRepository::setForTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                                       const std::optional<std::string>& notes)
{
    CollectionStore(*m_database).setCollectionTrade(ids, isForTrade, notes);
    postCollectionDidChange();
}

void SQLiteCardRepository::setForSale(const CollectionItemID& id, bool isForSale,
                                      const std::optional<Decimal>& askingPrice,
                                      const std::optional<std::string>& notes)
{
    CollectionStore(*m_database).setCollectionSale(id, isForSale, askingPrice, notes);
    postCollectionDidChange();
}

void SQLiteCardRepository::setForSale(const std::vector<CollectionItemID>& ids, bool isForSale,
                                      const std::optional<Decimal>& askingPrice,
                                      const std::optional<std::string>& notes)
{
    if (!ids.empty()) {
        m_database->transaction([&] {
            for (const auto& id : ids) {
                CollectionStore(*m_database).setCollectionSale(id, isForSale, askingPrice, notes);
            }
        });
    }
    postCollectionDidChange();
}

std::vector<CollectionLocation> SQLiteCardRepository::locations()
{
    return LocationStore(*m_database).allLocations();
}

std::optional<CollectionLocation> SQLiteCardRepository::location(const LocationID& id)
{
    return LocationStore(*m_database).location(id);
}

void SQLiteCardRepository::insertLocation(const CollectionLocation& location)
{
    LocationStore(*m_database).insertLocation(location, true);
}

void SQLiteCardRepository::updateLocation(const CollectionLocation& location)
{
    LocationStore(*m_database).updateLocation(location, true);
}

void SQLiteCardRepository::deleteLocation(const LocationID& id, const std::optional<LocationID>& movingCardsTo)
{
    LocationStore(*m_database).deleteLocation(id, movingCardsTo, true);
    postCollectionDidChange();
}

std::vector<CollectionItemRecord> SQLiteCardRepository::items(const LocationID& locationID)
{
    return CollectionStore(*m_database).items(locationID);
}

std::vector<CollectionLanguage> SQLiteCardRepository::languages()
{
    return CollectionStore(*m_database).collectionLanguages();
}

// ---- ImageRepository ----

std::optional<CardImageRecord> SQLiteCardRepository::record(const ImageID& id)
{
    return ArtworkStore(*m_database).imageRecord(id);
}

void SQLiteCardRepository::upsert(const CardImageRecord& record)
{
    ArtworkStore(*m_database).upsertImage(record);
}

void SQLiteCardRepository::markLocalPath(const std::string& relativePath, const std::optional<std::string>& checksum,
                                         std::optional<std::pair<std::int64_t, std::int64_t>> dimensions,
                                         const ImageID& id)
{
    ArtworkStore(*m_database).markImageLocal(relativePath, checksum, dimensions, id);
}

void SQLiteCardRepository::queuePhotoSync(const ImageID& id)
{
    CollectionSyncRecordStore(*m_database).enqueuePersonalImageChange(id.rawValue());
}

void SQLiteCardRepository::deletePhoto(const ImageID& id)
{
    CollectionStore(*m_database).deleteCopyPhoto(id, true);
}

// ---- SettingsRepository ----

AppSettings SQLiteCardRepository::load()
{
    return SettingsStore(*m_database).loadSettings();
}

void SQLiteCardRepository::save(const AppSettings& settings)
{
    SettingsStore(*m_database).saveSettings(settings);
}

namespace {

// The later of two moments, either of which may be unknown.
std::optional<Timestamp> latestOf(std::optional<Timestamp> first, std::optional<Timestamp> second)
{
    if (!first || !second) {
        return first ? first : second;
    }
    return std::max(*first, *second);
}

} // namespace

DatabaseInformation SQLiteCardRepository::databaseInformation()
{
    // One moment of the database: no other caller's write lands between the reads.
    const auto access = m_database->exclusiveAccess();
    DatabaseInformation information;
    const auto counts = CatalogStore(*m_database).officialCatalogCounts();
    information.catalogCardCount = counts.cards;
    information.setCount = counts.sets;
    information.seriesCount = counts.series;
    information.schemaVersion = m_database->schemaVersion();
    information.createdAt = ISO8601::date(SettingsStore(*m_database).metadata("created_at"));
    information.applicationVersion = SettingsStore(*m_database).metadata("application_version").value_or("1.0.0");
    information.lastCatalogUpdate =
        latestOf(CatalogStore(*m_database).lastSyncDate(SyncKind::catalog),
                 ISO8601::date(SettingsStore(*m_database).metadata(CatalogMetadataKey::installedAt)));
    information.lastPricingUpdate = CatalogStore(*m_database).lastSyncDate(SyncKind::pricing);
    information.imageCacheByteCount = 0;
    return information;
}

std::optional<Timestamp> SQLiteCardRepository::lastUpdate(SyncKind kind)
{
    return CatalogStore(*m_database).lastSyncDate(kind);
}

// ---- CatalogIngestRepository ----

SeriesID SQLiteCardRepository::upsert(const CatalogIngestSeries& series, std::string_view provider)
{
    return CatalogStore(*m_database).upsertSeries(series, provider);
}

SetID SQLiteCardRepository::upsert(const CatalogIngestSet& set, const SeriesID& seriesID, std::string_view provider)
{
    return CatalogStore(*m_database).upsertSet(set, seriesID, provider);
}

CardID SQLiteCardRepository::upsert(const CatalogIngestCard& card, const SetID& setID, std::string_view provider)
{
    return CatalogStore(*m_database).upsertCardAtomically(card, setID, provider);
}

std::vector<CardID> SQLiteCardRepository::upsert(const std::vector<CatalogIngestCard>& cards, const SetID& setID,
                                                 std::string_view provider)
{
    return CatalogStore(*m_database).upsertCards(cards, setID, provider, std::nullopt, true);
}

void SQLiteCardRepository::applyUserCreatedDetails(const CardID& cardID, std::optional<std::int64_t> setTotal,
                                                   const std::optional<std::string>& printedName,
                                                   const std::optional<std::string>& rawJSON)
{
    CatalogStore(*m_database).applyUserCreatedDetails(cardID, setTotal, printedName, rawJSON);
}

void SQLiteCardRepository::reindex(const CardID& cardID)
{
    CatalogStore(*m_database).reindexCard(cardID);
}

std::optional<SeriesID> SQLiteCardRepository::existingSeries(std::string_view provider,
                                                             std::string_view providerSeriesID)
{
    return CatalogStore(*m_database).existingSeriesID(provider, providerSeriesID);
}

void SQLiteCardRepository::failStaleCatalogSyncRuns()
{
    CatalogStore(*m_database).failStaleCatalogSyncRuns();
}

std::optional<CatalogUpdatePersistentJob> SQLiteCardRepository::loadCatalogUpdateJob()
{
    return CatalogStore(*m_database).loadCatalogUpdateJob();
}

void SQLiteCardRepository::saveCatalogUpdateJob(const CatalogUpdatePersistentJob& job)
{
    CatalogStore(*m_database).saveCatalogUpdateJob(job);
}

// ---- PricingRepository ----

void SQLiteCardRepository::upsertItemValuation(const CollectionItem& item)
{
    PricingStore(*m_database).upsertItemValuation(item);
}

std::vector<UniqueOwnedCard> SQLiteCardRepository::uniqueOwnedCards()
{
    return PricingStore(*m_database).uniqueOwnedCards();
}

std::vector<OwnedValuationRow> SQLiteCardRepository::ownedValuationRows()
{
    return PricingStore(*m_database).ownedValuationRows();
}

std::vector<OwnedValuationRow> SQLiteCardRepository::ownedValuationRows(const SetID& setID)
{
    return PricingStore(*m_database).ownedValuationRows(setID);
}

std::vector<PriceSnapshot> SQLiteCardRepository::latestSnapshotsForOwnedCards()
{
    return PricingStore(*m_database).latestSnapshotsForOwnedCards();
}

std::vector<OwnedValuationRow> SQLiteCardRepository::itemsMissingPricing(PreferredPricingMarket preferredMarket,
                                                                         const std::string& preferredCurrency,
                                                                         const std::vector<CurrencyRate>& rates)
{
    return PricingStore(*m_database).itemsMissingPricing(preferredMarket, preferredCurrency, rates);
}

std::optional<CurrencyRate> SQLiteCardRepository::currencyRate(const std::string& sourceCurrency,
                                                               const std::string& destinationCurrency)
{
    return PricingStore(*m_database).currencyRate(sourceCurrency, destinationCurrency);
}

CatalogPricingCoverage SQLiteCardRepository::catalogPricingCoverage()
{
    return PricingStore(*m_database).catalogPricingCoverage();
}

CatalogPriceBuildRecord SQLiteCardRepository::catalogPriceBuildRecord()
{
    return PricingStore(*m_database).catalogPriceBuildRecord();
}

void SQLiteCardRepository::saveCatalogPriceBuildRecord(const CatalogPriceBuildRecord& record)
{
    PricingStore(*m_database).saveCatalogPriceBuildRecord(record);
}

void SQLiteCardRepository::recordCatalogPriceBuildCompletion(Timestamp at)
{
    PricingStore(*m_database).recordCatalogPriceBuildCompletion(at);
}

std::vector<Timestamp> SQLiteCardRepository::catalogPriceBuildCompletions(Timestamp since)
{
    return PricingStore(*m_database).catalogPriceBuildCompletions(since);
}

std::optional<CatalogPriceBuildWorkItem> SQLiteCardRepository::nextCatalogPriceBuildWorkItem(Timestamp now)
{
    return PricingStore(*m_database).nextCatalogPriceBuildWorkItem(now);
}

CatalogMissingPricePage SQLiteCardRepository::missingCatalogPrices(
    CatalogMissingPriceSort sort, MissingPriceStatusFilter filter, std::int64_t limit, std::int64_t offset,
    Timestamp now, const std::optional<std::string>& search, const std::optional<std::string>& setName,
    const std::optional<std::string>& seriesName, const std::optional<std::string>& variantName)
{
    return PricingStore(*m_database)
        .missingCatalogPrices(sort, filter, limit, offset, now, search, setName, seriesName, variantName);
}

std::optional<PricingVariantAttempt>
SQLiteCardRepository::pricingVariantAttempt(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    return PricingStore(*m_database).pricingVariantAttempt(cardID, variantID);
}

void SQLiteCardRepository::upsertPricingVariantAttempt(const PricingVariantAttempt& attempt)
{
    PricingStore(*m_database).upsertPricingVariantAttempt(attempt);
}

void SQLiteCardRepository::deletePricingVariantAttempt(const CardID& cardID,
                                                       const std::optional<CardVariantID>& variantID)
{
    PricingStore(*m_database).deletePricingVariantAttempt(cardID, variantID);
}

bool SQLiteCardRepository::variantHasUsablePrice(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    return PricingStore(*m_database).variantHasUsablePrice(cardID, variantID);
}

bool SQLiteCardRepository::variantHasCanonicalTCGplayerPrice(const CardID& cardID,
                                                             const std::optional<CardVariantID>& variantID)
{
    return PricingStore(*m_database).variantHasCanonicalTCGplayerPrice(cardID, variantID);
}

std::optional<PricingRequest> SQLiteCardRepository::cardPricingContext(const CardID& cardID)
{
    return PricingStore(*m_database).cardPricingContext(cardID);
}

std::int64_t SQLiteCardRepository::insertQuotes(const std::vector<NormalizedMarketQuote>& quotes,
                                                const std::vector<CardVariant>& variants)
{
    return PricingStore(*m_database).insertQuotes(quotes, variants);
}

std::vector<PriceSnapshot> SQLiteCardRepository::priceHistory(const CardID& cardID,
                                                              const std::optional<CardVariantID>& variantID,
                                                              const std::optional<MarketplaceID>& marketplaceID,
                                                              const std::optional<Timestamp>& from)
{
    return PricingStore(*m_database).priceHistory(cardID, variantID, marketplaceID, from);
}

std::vector<PriceSnapshot> SQLiteCardRepository::latestSnapshots(const CardID& cardID,
                                                                 const std::optional<CardVariantID>& variantID)
{
    return PricingStore(*m_database).latestSnapshots(cardID, variantID);
}

std::vector<MarketplaceProduct> SQLiteCardRepository::marketplaceProducts(const CardID& cardID)
{
    return PricingStore(*m_database).marketplaceProducts(cardID);
}

std::vector<OwnedValuationRow> SQLiteCardRepository::itemsMissingPricing()
{
    const auto currency = SettingsStore(*m_database).loadSettings().preferredCurrency;
    return PricingStore(*m_database)
        .itemsMissingPricing(PreferredPricingMarket::tcgplayer, currency, loadRatesSkippingFailures(currency));
}

void SQLiteCardRepository::saveRefreshState(const PricingRefreshState& state)
{
    PricingStore(*m_database).saveRefreshState(state);
}

PricingRefreshState SQLiteCardRepository::refreshState(const std::string& scope)
{
    return PricingStore(*m_database).refreshState(scope);
}

void SQLiteCardRepository::recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot,
                                                             bool dedupeSameDay)
{
    PricingStore(*m_database).recordCollectionValuationSnapshot(snapshot, dedupeSameDay);
}

std::optional<WishlistItemID> SQLiteCardRepository::wishlistItemID(const CardID& cardID)
{
    return WishlistStore(*m_database).wishlistItemID(cardID);
}

WishlistItemID SQLiteCardRepository::upsertWishlistItem(const std::optional<WishlistItemID>& id, const CardID& cardID,
                                                        const std::optional<CardVariantID>& variantID,
                                                        WishlistPriority priority,
                                                        const std::optional<Decimal>& targetPrice,
                                                        const std::optional<std::string>& targetCurrency,
                                                        const std::optional<std::string>& notes, bool enqueueSync)
{
    return WishlistStore(*m_database)
        .upsertWishlistItem(id, cardID, variantID, priority, targetPrice, targetCurrency, notes, enqueueSync);
}

void SQLiteCardRepository::deleteWishlistItem(const WishlistItemID& id, bool enqueueSync)
{
    WishlistStore(*m_database).deleteWishlistItem(id, enqueueSync);
}

OwnedValuationKey SQLiteCardRepository::ledgerKey()
{
    const auto settings = SettingsStore(*m_database).loadSettings();
    return {settings.preferredPricingMarket, settings.preferredCurrency,
            loadRatesSkippingFailures(settings.preferredCurrency)};
}

CollectionPricingLedger SQLiteCardRepository::collectionPricingLedger()
{
    // The stamp first: the ledger describes the content as it was when the valuation began.
    const auto stamp = m_database->contentStamp();
    const auto key = ledgerKey();
    return *m_ledgers.value(stamp, key, [&] {
        PricingStore pricing(*m_database);
        const auto rows = pricing.ownedValuationRows();
        const auto snapshots = rows.empty() ? std::vector<PriceSnapshot>() : pricing.latestSnapshotsForOwnedCards();
        return CollectionPricingLedgerBuilder::build(rows, snapshots,
                                                     CardValuationService(key.market, key.currency, key.rates));
    });
}

CollectionPricingSummary SQLiteCardRepository::collectionPricingSummary()
{
    const auto stamp = m_database->contentStamp();
    const auto key = ledgerKey();
    if (const auto ledger = m_ledgers.find(stamp, key)) {
        return ledger->summary;
    }
    // The summary alone needs neither the rows' names nor the observations' other fields.
    return m_summaries.summary(key);
}

std::optional<std::int64_t> SQLiteCardRepository::releaseKeptPricingLedger()
{
    const auto ledger = m_ledgers.release();
    if (!ledger) {
        return std::nullopt;
    }
    return CollectionPricingLedgerBuilder::estimatedMemoryBytes(*ledger);
}

// ---- CollectionAnalyticsRepository ----

void SQLiteCardRepository::insertItem(const CollectionItem& item, CollectionActivitySource source)
{
    // An import row whose capture was already committed still counts as a change the screens should reload for.
    static_cast<void>(CollectionStore(*m_database).insertCollectionItem(item, source, {}));
    scheduleCatalogArtwork(item.cardID);
    postCollectionDidChange();
}

void SQLiteCardRepository::incrementQuantity(const CollectionItemID& id, std::int64_t by,
                                             CollectionActivitySource source)
{
    // Without a capture the increment is always written.
    static_cast<void>(CollectionStore(*m_database).incrementCollectionQuantity(id, by, source, true, std::nullopt));
    scheduleOwnedCatalogArtwork(id, by);
    postCollectionDidChange();
}

std::optional<SetCompletionSummary> SQLiteCardRepository::setCompletion(const SetID& setID)
{
    return CollectionProgressStore(*m_database).setCompletionSummary(setID);
}

HomeActivityTotals SQLiteCardRepository::homeActivityTotals()
{
    const Timestamp now = std::chrono::system_clock::now();
    const CalendarSettings calendar = CalendarSettings::current();
    // Both sums under one hold of the connection, so they see the same log.
    const auto hold = m_database->exclusiveAccess();
    CollectionProgressStore store(*m_database);
    return {store.quantityAdded(HomeActivityPeriod::weekStart(now, calendar)),
            store.quantityAdded(HomeActivityPeriod::monthStart(now, calendar))};
}

std::vector<SetGoal> SQLiteCardRepository::setGoals()
{
    return CollectionProgressStore(*m_database).setGoals();
}

void SQLiteCardRepository::upsertSetGoal(const SetGoal& goal, bool enqueueSync)
{
    CollectionProgressStore(*m_database).upsertSetGoal(goal, enqueueSync);
}

void SQLiteCardRepository::deleteSetGoal(const SetID& setID, bool enqueueSync)
{
    CollectionProgressStore(*m_database).deleteSetGoal(setID, enqueueSync);
}

std::vector<MissingCardRecord> SQLiteCardRepository::missingCardRecords(const SetID& setID,
                                                                        const MissingCardFilter& filter)
{
    return CollectionProgressStore(*m_database).missingCardRecords(setID, filter);
}

std::vector<ChecklistRow> SQLiteCardRepository::checklistRows(const SetID& setID, CompletionMode mode)
{
    return CollectionProgressStore(*m_database).checklistRows(setID, mode);
}

} // namespace tessavane
