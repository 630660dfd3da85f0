/*
 * Stores, for each entity and time key, the time a peer sent and the time taken for it. PeerClock
 * in the apply loads the set of entity keys once per batch, asks for an entity's rows only when
 * its key is in that set, and hands back what a reading took or changed. No transaction is opened
 * here, so during an apply these writes stand or fall with the batch's.
 */
#include "data/stores/phone_collection_sync/peer_bounded_time_store.h"

#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"

namespace tessavane {

// Has to build the same text as the SQL in entitiesWithTimes, or a lookup in that set misses and a
// remembered time goes unread.
std::string PeerBoundedTimeStore::entityKey(SyncEntityType type, std::string_view id)
{
    return std::string(toString(type)) + ":" + std::string(id);
}

std::unordered_set<std::string> PeerBoundedTimeStore::entitiesWithTimes()
{
    std::unordered_set<std::string> keys;
    auto row = m_db.prepare("SELECT DISTINCT entity_type || ':' || entity_id FROM peer_bounded_times;");
    while (row.step()) {
        keys.insert(row.string(0));
    }
    return keys;
}

std::vector<PeerBoundedTime> PeerBoundedTimeStore::times(SyncEntityType type, std::string_view id)
{
    return m_db.query(
        "SELECT time_key, sent_at, taken_at FROM peer_bounded_times WHERE entity_type = ? AND entity_id = ?;",
        bindValues(std::string(toString(type)), std::string(id)), [](SQLiteStatement& row) {
            return PeerBoundedTime{row.string(0), row.string(1), row.string(2)};
        });
}

void PeerBoundedTimeStore::keep(SyncEntityType type, std::string_view id, const PeerTimesReading& reading)
{
    const std::string kind(toString(type));
    const std::string entity(id);
    // Deletes come before inserts: a key in both lists ends with its new row, which the other
    // order would remove.
    if (!reading.changed.empty()) {
        m_db.run("DELETE FROM peer_bounded_times WHERE entity_type = ? AND entity_id = ? AND time_key IN " +
                     std::string(SQLiteInList::sql) + ";",
                 bindValues(kind, entity, SQLiteInList(reading.changed)));
    }
    // A key that already has a row gets both its times replaced.
    for (const auto& time : reading.taken) {
        m_db.run("INSERT INTO peer_bounded_times (entity_type, entity_id, time_key, sent_at, taken_at)\n"
                 "VALUES (?, ?, ?, ?, ?)\n"
                 "ON CONFLICT (entity_type, entity_id, time_key) DO UPDATE SET sent_at = excluded.sent_at, "
                 "taken_at = excluded.taken_at;",
                 bindValues(kind, entity, time.key, time.sent, time.taken));
    }
}

void PeerBoundedTimeStore::forgetKinds(const std::vector<SyncEntityType>& types)
{
    SQLiteInList kinds;
    for (const auto type : types) {
        kinds.add(std::string(toString(type)));
    }
    m_db.run("DELETE FROM peer_bounded_times WHERE entity_type IN " + std::string(SQLiteInList::sql) + ";",
             bindValues(kinds));
}

} // namespace tessavane
