#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/ids/typed_id.h"
#include "models/cloud_sync/personal_sync_record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The quantity changes of owned copies, one row per change, that sync merges instead of overwriting a quantity.
class QuantityEventStore {
public:
    explicit QuantityEventStore(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
    {
    }

    // Stored once per id; a stored event is never changed.
    void insertQuantityEvent(const QuantityEvent& event);
    std::vector<QuantityEvent> quantityEvents(const CollectionItemID& itemID);
    // Every item's events in one read, keyed by item id, each list in the order quantityEvents gives.
    std::unordered_map<std::string, std::vector<QuantityEvent>> quantityEventsByItem();
    // The same of the named items alone.
    std::unordered_map<std::string, std::vector<QuantityEvent>>
    quantityEventsByItem(const std::vector<std::string>& itemIDs);
    bool hasQuantityEvent(std::string_view id);
    // One local quantity change for sync, with this device as origin.
    void recordQuantityEvent(const CollectionItemID& itemID, std::int64_t delta);

private:
    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
};

} // namespace tessavane
