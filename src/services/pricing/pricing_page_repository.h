#pragma once

#include "models/pricing/catalog_missing_price_query.h"
#include "models/pricing/collection_pricing_ledger.h"

#include <cstdint>
#include <memory>

namespace tessavane {

class PricingRepository;
class SettingsRepository;
class SQLiteDatabase;

// What the pricing page reads and stores. Blocking calls that throw database errors; the page runs them on worker
// threads, several at once.
class PricingPageRepository {
public:
    virtual ~PricingPageRepository() = default;

    // The settings' rows per page of paged lists, as stored.
    virtual std::int64_t itemsPerPage() = 0;
    virtual CollectionPricingLedger collectionPricingLedger() = 0;
    virtual CatalogMissingPricePage missingCatalogPrices(const CatalogMissingPriceQuery& query) = 0;
    // Stores the page size the user chose; never fails.
    virtual void persistPageSize(std::int64_t size) = 0;
};

// The page's reads forwarded to the repository facade's interfaces, the missing prices to the pricing store over
// the database. Holds its sources for as long as it lives.
class FacadePricingPageRepository final : public PricingPageRepository {
public:
    FacadePricingPageRepository(std::shared_ptr<PricingRepository> pricing,
                                std::shared_ptr<SettingsRepository> settings, std::shared_ptr<SQLiteDatabase> database);

    std::int64_t itemsPerPage() override;
    CollectionPricingLedger collectionPricingLedger() override;
    CatalogMissingPricePage missingCatalogPrices(const CatalogMissingPriceQuery& query) override;
    void persistPageSize(std::int64_t size) override;

private:
    std::shared_ptr<PricingRepository> m_pricing;
    std::shared_ptr<SettingsRepository> m_settings;
    std::shared_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane
