#include "data/stores/phone_collection_sync/local_collection_batch_snapshot.h"

#include "data/database/sqlite_database.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"

#include <exception>

namespace tessavane {
namespace {

// A reader of what the connection has committed; none when it has none to share or cannot open one.
std::unique_ptr<SQLiteDatabase> batchReader(SQLiteDatabase& database)
{
    try {
        return database.openCommittedReader();
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

LocalCollectionBatchSnapshot::LocalCollectionBatchSnapshot(SQLiteDatabase& database,
                                                           const std::set<std::string>& knownImageHashes)
{
    // The identity may be written when it is first asked for: on the connection that writes, before the moment the
    // reader reads begins.
    SyncOutboxStore(database).ensureInstallationIdentity();
    m_reader = batchReader(database);
    if (!m_reader) {
        const auto lock = database.exclusiveAccess();
        PhoneSyncStateStore store(database);
        m_outline = store.exportLocalCollectionBatchOutline(knownImageHashes);
        store.forEachLocalCollectionRecord(
            [&](PersonalSyncRecord&& record) { m_records.push_back(std::move(record)); });
        return;
    }
    // Deferred: the outline's first read fixes the moment every later read of this transaction sees.
    m_reader->execute("BEGIN DEFERRED;");
    m_outline = PhoneSyncStateStore(*m_reader).exportLocalCollectionBatchOutline(knownImageHashes);
}

LocalCollectionBatchSnapshot::~LocalCollectionBatchSnapshot() = default;

void LocalCollectionBatchSnapshot::forEachRecord(const std::function<void(PersonalSyncRecord&&)>& take)
{
    if (!m_reader) {
        for (auto& record : m_records) {
            take(std::move(record));
        }
        m_records.clear();
        return;
    }
    // Closing the reader ends its transaction, and the file's log may be checkpointed past the moment again: also
    // when the read fails, as it does once a restore has ended the reader.
    const auto reader = std::move(m_reader);
    PhoneSyncStateStore(*reader).forEachLocalCollectionRecord(take);
}

} // namespace tessavane
