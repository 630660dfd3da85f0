/*
 * Answers location queries by building a short-lived store over the shared database for each call
 * and handing back its result unchanged. Nothing is kept between calls except the database handle,
 * so they may come in any order, and errors from the stores pass straight to the caller.
 */
#include "data/repositories/location_inventory_repository.h"

#include "data/stores/collection/collection_store.h"
#include "data/stores/locations/location_store.h"

#include <utility>

namespace tessavane {

// The database must not be null, as every method dereferences it unchecked.
StoreLocationInventoryRepository::StoreLocationInventoryRepository(std::shared_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

LocationInventory StoreLocationInventoryRepository::locationInventory(const LocationID& id)
{
    return LocationStore(*m_database).locationInventory(id);
}

std::int64_t StoreLocationInventoryRepository::subtreeCardCount(const LocationID& id)
{
    return LocationStore(*m_database).subtreeCardCount(id);
}

std::int64_t StoreLocationInventoryRepository::unplacedCardCount()
{
    return LocationStore(*m_database).unplacedCardCount();
}

std::vector<CollectionLocation> StoreLocationInventoryRepository::childLocations(const LocationID& parentID)
{
    return LocationStore(*m_database).childLocations(parentID);
}

std::vector<CollectionItemRecord> StoreLocationInventoryRepository::binderPocketRecords(const LocationID& id,
                                                                                        std::int64_t pocketCount)
{
    // Pocket contents are copies, so this one query goes to the collection store.
    return CollectionStore(*m_database).binderPocketRecords(id, pocketCount);
}

} // namespace tessavane
