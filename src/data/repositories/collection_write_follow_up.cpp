/*
 * Posts the change notification and schedules catalog artwork after owned copies are written. An
 * item id is first resolved to its card through the database, then handed to whichever artwork
 * service is attached. The mutex guards only that service pointer, which may be swapped while
 * other threads schedule.
 */
#include "data/repositories/collection_write_follow_up.h"

#include "data/stores/collection/collection_store.h"
#include "foundation/notifications/notification_names.h"

namespace tessavane {

// The notification center is kept by reference, so it must outlive this object, while the database
// is co-owned.
CollectionWriteFollowUp::CollectionWriteFollowUp(std::shared_ptr<SQLiteDatabase> database,
                                                 NotificationCenter& notifications)
    : m_database(std::move(database))
    , m_notifications(notifications)
{
}

std::shared_ptr<CatalogArtworkAvailabilityScheduler> CollectionWriteFollowUp::ownedCatalogArtwork() const
{
    std::lock_guard lock(m_mutex);
    return m_ownedCatalogArtwork;
}

void CollectionWriteFollowUp::attachOwnedCatalogArtworkService(
    std::shared_ptr<CatalogArtworkAvailabilityScheduler> service)
{
    std::lock_guard lock(m_mutex);
    m_ownedCatalogArtwork = std::move(service);
}

void CollectionWriteFollowUp::scheduleCatalogArtwork(const CardID& cardID)
{
    // Works on its own shared pointer, taken under the lock and used after its release: a service
    // replaced meanwhile stays alive until this call ends, and the mutex is not held while it
    // runs.
    if (const auto service = ownedCatalogArtwork()) {
        service->scheduleEnsureCatalogArtworkAvailable(cardID);
    }
}

void CollectionWriteFollowUp::scheduleOwnedCatalogArtwork(const CollectionItemID& itemID, std::int64_t amount)
{
    // Only a gain can make a card newly owned: an amount of 3 goes on to read the copy, while 0 or
    // -1 stops before any database read.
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
    // An id with no stored copy yields an empty item and schedules nothing.
    if (item) {
        scheduleCatalogArtwork(item->cardID);
    }
}

void CollectionWriteFollowUp::postCollectionDidChange()
{
    m_notifications.post(NotificationName::collectionDidChange);
}

} // namespace tessavane
