#pragma once

#include "data/repositories/catalog_artwork_availability_scheduler.h"
#include "foundation/ids/typed_id.h"
#include "foundation/notifications/notification_center.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace tessavane {

class SQLiteDatabase;

// What follows a write to owned copies: collectionDidChange posted and the artwork of cards that just became owned
// fetched. Shared by the repositories that write owned copies, so one attached artwork service serves them all.
class CollectionWriteFollowUp {
public:
    CollectionWriteFollowUp(std::shared_ptr<SQLiteDatabase> database, NotificationCenter& notifications);

    std::shared_ptr<CatalogArtworkAvailabilityScheduler> ownedCatalogArtwork() const;
    // Replaces any earlier service; until one is attached, newly owned cards fetch no artwork.
    void attachOwnedCatalogArtworkService(std::shared_ptr<CatalogArtworkAvailabilityScheduler> service);

    void scheduleCatalogArtwork(const CardID& cardID);
    // Never throws: a failed read of the copy skips the artwork.
    void scheduleOwnedCatalogArtwork(const CollectionItemID& itemID, std::int64_t amount);
    void postCollectionDidChange();

private:
    std::shared_ptr<SQLiteDatabase> m_database;
    NotificationCenter& m_notifications;
    mutable std::mutex m_mutex;
    std::shared_ptr<CatalogArtworkAvailabilityScheduler> m_ownedCatalogArtwork;
};

} // namespace tessavane
