/*
 * Stores, drops, lists and counts rows of sync_set_aside_records, one row per record name. Storing
 * upserts a batch in one transaction, dropping asks for the count first and then deletes by name
 * in chunks, and listing reads the rows back by the time that storing stamped on them. The count
 * of pending links reads a table of its own, pending_catalog_links.
 */
#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"

#include <algorithm>

namespace tessavane {
namespace {

// What a server sends is kept to a size a list row can show; the name alone tells the record apart.
constexpr std::size_t keptNameLength = 256;
constexpr std::size_t keptReasonLength = 300;
// Names per statement, well inside SQLite's bound variables.
constexpr std::size_t forgetChunk = 500;

std::string cut(const std::string& text, std::size_t length)
{
    return text.size() <= length ? text : text.substr(0, length);
}

} // namespace

void CloudSyncStateStore::keepSetAsideRecords(const std::vector<PersonalSyncSetAsideRecord>& records)
{
    if (records.empty()) {
        return;
    }
    // The whole batch shares one timestamp, so its rows tie on set_aside_at and setAsideRecords
    // orders them by name.
    const auto now = ISO8601::nowString();
    m_db.transaction([&] {
        for (const auto& record : records) {
            // A conflict replaces the reason alone. set_aside_at keeps the first time, so a record
            // that arrives unreadable again holds its place in the oldest-first list.
            m_db.run("INSERT INTO sync_set_aside_records (record_name, reason, set_aside_at) VALUES (?, ?, ?) "
                     "ON CONFLICT(record_name) DO UPDATE SET reason = excluded.reason;",
                     bindValues(cut(record.recordName, keptNameLength), cut(record.reason, keptReasonLength), now));
        }
    });
}

void CloudSyncStateStore::forgetSetAsideRecords(const std::vector<std::string>& recordNames)
{
    // With nothing kept, one count replaces the deletes, however many names come in.
    if (recordNames.empty() || setAsideRecordCount() == 0) {
        return;
    }
    // 1,200 names give the ranges 0-499, 500-999 and 1000-1199. No transaction is opened here, so
    // the chunks are deleted together only if the caller holds one.
    for (std::size_t first = 0; first < recordNames.size(); first += forgetChunk) {
        const auto last = std::min(recordNames.size(), first + forgetChunk);
        const std::vector<std::string> chunk(recordNames.begin() + static_cast<std::ptrdiff_t>(first),
                                             recordNames.begin() + static_cast<std::ptrdiff_t>(last));
        m_db.run("DELETE FROM sync_set_aside_records WHERE record_name IN " + std::string(SQLiteInList::sql) + ";",
                 bindValues(SQLiteInList(chunk)));
    }
}

std::vector<PersonalSyncSetAsideRecord> CloudSyncStateStore::setAsideRecords(std::int64_t limit)
{
    // SQLite reads a negative LIMIT as no limit at all.
    return m_db.query(
        "SELECT record_name, reason FROM sync_set_aside_records ORDER BY set_aside_at, record_name LIMIT ?;",
        bindValues(limit), [](SQLiteStatement& row) {
            return PersonalSyncSetAsideRecord{row.text(0).value_or(""), row.text(1).value_or("")};
        });
}

std::int64_t CloudSyncStateStore::setAsideRecordCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sync_set_aside_records;");
}

std::int64_t CloudSyncStateStore::pendingCatalogLinkCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM pending_catalog_links;");
}

} // namespace tessavane
