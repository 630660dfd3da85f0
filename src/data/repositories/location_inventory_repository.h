#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_location.h"
#include "models/collection/location_inventory.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// What the storage screens read of locations beyond the collection repository: one location with its totals, the cards
// a whole subtree holds, the locations directly inside one, and the copy each binder pocket shows. Blocking calls that
// throw database errors.
class LocationInventoryRepository {
public:
    virtual ~LocationInventoryRepository() = default;

    virtual LocationInventory locationInventory(const LocationID& id) = 0;
    virtual std::int64_t subtreeCardCount(const LocationID& id) = 0;
    // The cards stored nowhere: no location, or one that no longer exists.
    virtual std::int64_t unplacedCardCount() = 0;
    virtual std::vector<CollectionLocation> childLocations(const LocationID& parentID) = 0;
    // At most one copy per pocket 1 to `pocketCount`, in pocket order.
    virtual std::vector<CollectionItemRecord> binderPocketRecords(const LocationID& id, std::int64_t pocketCount) = 0;
};

// The location and collection stores over the application's database.
class StoreLocationInventoryRepository final : public LocationInventoryRepository {
public:
    explicit StoreLocationInventoryRepository(std::shared_ptr<SQLiteDatabase> database);

    LocationInventory locationInventory(const LocationID& id) override;
    std::int64_t subtreeCardCount(const LocationID& id) override;
    std::int64_t unplacedCardCount() override;
    std::vector<CollectionLocation> childLocations(const LocationID& parentID) override;
    std::vector<CollectionItemRecord> binderPocketRecords(const LocationID& id, std::int64_t pocketCount) override;

private:
    std::shared_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane
