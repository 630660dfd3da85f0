#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"

namespace tessavane {

namespace {

std::optional<PersonalSyncRecord> onlyRecord(CollectionSyncRecordStore& store, const std::string& imageID,
                                             const std::string& origin)
{
    std::optional<PersonalSyncRecord> found;
    store.forEachPersonalImageRecord(
        imageID, origin, [&](PersonalSyncRecord&& record) { found = std::move(record); }, true);
    return found;
}

} // namespace

void CollectionSyncRecordStore::enqueuePersonalImageChange(const std::string& imageID)
{
    const auto lock = m_db.exclusiveAccess();
    const auto metadata = m_outbox.entityMetadataRaw(SyncEntityType::personalImage, imageID);
    auto record = onlyRecord(*this, imageID, m_outbox.ensureInstallationIdentity());
    if (!record) {
        return;
    }
    record->deleted = false;
    record->deletedAt.reset();
    // A new version, so every side that holds the old one takes it; its time is the row's, stamped as it changed.
    record->syncVersion = SyncRecordValues::nextVersion(metadata);
    m_outbox.enqueueOutbox(*record, metadata ? SyncOperation::update : SyncOperation::create);
}

void CollectionSyncRecordStore::enqueuePersonalImageRemoval(const std::string& imageID)
{
    const auto lock = m_db.exclusiveAccess();
    const auto metadata = m_outbox.entityMetadataRaw(SyncEntityType::personalImage, imageID);
    auto record = onlyRecord(*this, imageID, m_outbox.ensureInstallationIdentity())
                      .value_or(localRecordShell(SyncEntityType::personalImage, imageID, metadata));
    const auto now = ISO8601::nowString();
    record.deleted = true;
    record.deletedAt = now;
    record.updatedAt = now;
    record.syncVersion = SyncRecordValues::nextVersion(metadata);
    m_outbox.enqueueOutbox(record, SyncOperation::remove);
}

} // namespace tessavane
