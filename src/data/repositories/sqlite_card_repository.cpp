/*
 * Builds the SQLite repositories for each area over one database and passes late-attached services
 * on to the part that uses them. The collection and analytics repositories share a single write
 * follow-up, so both work with the same instance and whatever is attached to it.
 */
#include "data/repositories/sqlite_card_repository.h"

#include "data/repositories/collection_write_follow_up.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/repositories/sqlite_wishlist_repository.h"

namespace tessavane {

// Members initialise in the order the class declares them, not the order written here. The
// follow-up must be declared before the two repositories that take it, and the wishlist after
// every other user of the database, because it moves the pointer out and leaves it null.
SQLiteCardRepository::SQLiteCardRepository(std::shared_ptr<SQLiteDatabase> database, NotificationCenter& notifications)
    : m_followUp(std::make_shared<CollectionWriteFollowUp>(database, notifications))
    , m_catalog(std::make_shared<SQLiteCatalogRepository>(database))
    , m_collection(std::make_shared<SQLiteCollectionRepository>(database, m_followUp))
    , m_collectionAnalytics(std::make_shared<SQLiteCollectionAnalyticsRepository>(database, m_followUp))
    , m_pricing(std::make_shared<SQLitePricingRepository>(database))
    , m_images(std::make_shared<SQLiteImageRepository>(database))
    , m_settings(std::make_shared<SQLiteSettingsRepository>(database))
    , m_wishlist(std::make_shared<SQLiteWishlistRepository>(std::move(database)))
{
}

SQLiteCardRepository::~SQLiteCardRepository() = default;

std::shared_ptr<CatalogArtworkAvailabilityScheduler> SQLiteCardRepository::ownedCatalogArtwork() const
{
    return m_followUp->ownedCatalogArtwork();
}

void SQLiteCardRepository::attachOwnedCatalogArtworkService(
    std::shared_ptr<CatalogArtworkAvailabilityScheduler> service)
{
    // Attaching once here serves both repositories that hold the follow-up.
    m_followUp->attachOwnedCatalogArtworkService(std::move(service));
}

void SQLiteCardRepository::attachUsablePriceValuator(std::shared_ptr<CollectionUsablePriceValuator> valuator)
{
    // The valuator goes to the collection repository alone, not through the shared follow-up.
    m_collection->attachUsablePriceValuator(std::move(valuator));
}

} // namespace tessavane
