#pragma once

#include "data/repositories/catalog_artwork_availability_scheduler.h"
#include "data/repositories/collection_usable_price_valuator.h"
#include "foundation/notifications/notification_center.h"

#include <memory>

namespace tessavane {

class CollectionWriteFollowUp;
class SQLiteCatalogRepository;
class SQLiteCollectionAnalyticsRepository;
class SQLiteCollectionRepository;
class SQLiteDatabase;
class SQLiteImageRepository;
class SQLitePricingRepository;
class SQLiteSettingsRepository;
class SQLiteWishlistRepository;

// The repositories over one database, each part serving its interfaces: screens and services take the part they
// need. The parts that write owned copies share one follow-up, so the change is posted and the artwork fetched
// whichever writes.
class SQLiteCardRepository final {
public:
    // The parts post their changes on `notifications`, which must outlive them.
    SQLiteCardRepository(std::shared_ptr<SQLiteDatabase> database, NotificationCenter& notifications);
    ~SQLiteCardRepository();

    const std::shared_ptr<SQLiteCatalogRepository>& catalog() const { return m_catalog; }
    const std::shared_ptr<SQLiteCollectionRepository>& collection() const { return m_collection; }
    const std::shared_ptr<SQLiteCollectionAnalyticsRepository>& collectionAnalytics() const
    {
        return m_collectionAnalytics;
    }
    const std::shared_ptr<SQLitePricingRepository>& pricing() const { return m_pricing; }
    const std::shared_ptr<SQLiteImageRepository>& images() const { return m_images; }
    const std::shared_ptr<SQLiteSettingsRepository>& settings() const { return m_settings; }
    const std::shared_ptr<SQLiteWishlistRepository>& wishlist() const { return m_wishlist; }

    std::shared_ptr<CatalogArtworkAvailabilityScheduler> ownedCatalogArtwork() const;
    // Replaces any earlier service; until one is attached, newly owned cards fetch no artwork.
    void attachOwnedCatalogArtworkService(std::shared_ptr<CatalogArtworkAvailabilityScheduler> service);
    // Until one is attached, price-filtered browses find no priced copy.
    void attachUsablePriceValuator(std::shared_ptr<CollectionUsablePriceValuator> valuator);

private:
    std::shared_ptr<CollectionWriteFollowUp> m_followUp;
    std::shared_ptr<SQLiteCatalogRepository> m_catalog;
    std::shared_ptr<SQLiteCollectionRepository> m_collection;
    std::shared_ptr<SQLiteCollectionAnalyticsRepository> m_collectionAnalytics;
    std::shared_ptr<SQLitePricingRepository> m_pricing;
    std::shared_ptr<SQLiteImageRepository> m_images;
    std::shared_ptr<SQLiteSettingsRepository> m_settings;
    std::shared_ptr<SQLiteWishlistRepository> m_wishlist;
};

} // namespace tessavane
