#include "data/stores/sync_outbox/quantity_event_store.h"

#include "data/database/statement_values.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"

namespace tessavane {

namespace {

// Columns id, collection_item_id, delta, created_at, origin_device_id of collection_quantity_events.
QuantityEvent quantityEventRow(SQLiteStatement& row)
{
    return QuantityEvent{
        .id = row.text(0).value_or(""),
        .itemID = row.text(1).value_or(""),
        .delta = row.optionalInt64(2).value_or(0),
        .createdAt = row.text(3).value_or(""),
        .originDeviceID = row.text(4).value_or(""),
    };
}

} // namespace

void QuantityEventStore::insertQuantityEvent(const QuantityEvent& event)
{
    m_db.run("INSERT OR IGNORE INTO collection_quantity_events (id, collection_item_id, delta, created_at, "
             "origin_device_id, applied) VALUES (?, ?, ?, ?, ?, 1);",
             [&](SQLiteStatement& s) {
                 bindAll(s, event.id, event.itemID, event.delta, event.createdAt, event.originDeviceID);
             });
}

std::vector<QuantityEvent> QuantityEventStore::quantityEvents(const CollectionItemID& itemID)
{
    return m_db.query(
        "SELECT id, collection_item_id, delta, created_at, origin_device_id FROM collection_quantity_events\n"
        "WHERE collection_item_id = ? ORDER BY created_at, id;",
        bindValues(itemID), quantityEventRow);
}

std::unordered_map<std::string, std::vector<QuantityEvent>> QuantityEventStore::quantityEventsByItem()
{
    std::unordered_map<std::string, std::vector<QuantityEvent>> events;
    auto statement = m_db.prepare("SELECT id, collection_item_id, delta, created_at, origin_device_id "
                                  "FROM collection_quantity_events ORDER BY collection_item_id, created_at, id;");
    while (statement.step()) {
        auto event = quantityEventRow(statement);
        events[event.itemID].push_back(std::move(event));
    }
    return events;
}

std::unordered_map<std::string, std::vector<QuantityEvent>>
QuantityEventStore::quantityEventsByItem(const std::vector<std::string>& itemIDs)
{
    std::unordered_map<std::string, std::vector<QuantityEvent>> events;
    if (itemIDs.empty()) {
        return events;
    }
    auto statement = m_db.prepare("SELECT id, collection_item_id, delta, created_at, origin_device_id FROM "
                                  "collection_quantity_events WHERE collection_item_id IN " +
                                  std::string(SQLiteInList::sql) + " ORDER BY collection_item_id, created_at, id;");
    bindAll(statement, SQLiteInList(itemIDs));
    while (statement.step()) {
        auto event = quantityEventRow(statement);
        events[event.itemID].push_back(std::move(event));
    }
    return events;
}

bool QuantityEventStore::hasQuantityEvent(std::string_view id)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM collection_quantity_events WHERE id = ?;",
                          [&](SQLiteStatement& s) { bindAll(s, id); }) > 0;
}

void QuantityEventStore::recordQuantityEvent(const CollectionItemID& itemID, std::int64_t delta)
{
    const auto lock = m_db.exclusiveAccess();
    insertQuantityEvent(QuantityEvent{.id = UUID::random().lowercasedString(),
                                      .itemID = itemID.rawValue(),
                                      .delta = delta,
                                      .createdAt = ISO8601::nowString(),
                                      .originDeviceID = m_outbox.ensureInstallationIdentity()});
}

} // namespace tessavane
