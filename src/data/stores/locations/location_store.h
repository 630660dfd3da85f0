#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/collection/collection_location.h"
#include "models/collection/location_inventory.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

class LocationStore {
public:
    explicit LocationStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Storage locations (location_store.cpp) ----
    // Ordered by sort order, then name; each with the quantity kept directly there and its path from the root.
    std::vector<CollectionLocation> allLocations();
    std::optional<CollectionLocation> location(const LocationID& id);
    // The location with both totals of its own copies, counted in one pass.
    LocationInventory locationInventory(const LocationID& id);
    // The locations whose parent is `parentID`, in list order.
    std::vector<CollectionLocation> childLocations(const LocationID& parentID);
    // The total quantity of the copies stored in the location or in any location inside it; 0 for an unknown id.
    std::int64_t subtreeCardCount(const LocationID& id);
    // The total quantity of the copies stored nowhere: without a location, or naming one that no longer exists.
    std::int64_t unplacedCardCount();
    // Write transaction (joining an open one). A parent that is the location itself or one of its descendants throws
    // AppError::validation, an unknown parent AppError::notFound; "loc-main" is never queued for sync.
    void insertLocation(const CollectionLocation& location, bool enqueueSync);
    // As insert; an unknown id throws AppError::notFound and the fixed rows keep their parent.
    void updateLocation(const CollectionLocation& location, bool enqueueSync);
    // Moves the copies of the whole subtree to the target (none: no location), reindexing and queueing them, then
    // deletes the subtree, deepest first, in one write transaction. The fixed rows are refused; an unknown id or
    // target throws AppError::notFound; a fixed row AppError::validation.
    void deleteLocation(const LocationID& id, const std::optional<LocationID>& movingCardsTo, bool enqueueSync);
    static SyncFieldMap locationFields(const CollectionLocation& location);
    // Updates the location's row, or inserts it, as a record received from elsewhere gives it: nothing is queued
    // and the tree is not checked (the sender's tree was).
    void writeSyncedLocation(const CollectionLocation& location);

private:
    // The location and all its descendants, ancestors before descendants; ends on a parent cycle.
    std::vector<LocationID> locationIDs(const LocationID& rootID);
    bool locationExists(const LocationID& id);
    void requireAcyclicParent(const CollectionLocation& location);
    // `location` is null for a deletion record.
    void enqueueLocationRecord(const LocationID& id, const CollectionLocation* location, SyncOperation operation);

    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
