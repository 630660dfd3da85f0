#include "data/stores/sync_outbox/sync_outbox_next_record.h"

#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"

namespace tessavane {

std::int64_t nextOutboxVersion(SyncOutboxStore& outbox, SyncEntityType type, std::string_view id)
{
    return SyncRecordValues::nextVersion(outbox.entityMetadataRaw(type, id));
}

PersonalSyncRecord nextOutboxRecord(SyncOutboxStore& outbox, SyncEntityType type, const std::string& id)
{
    return nextOutboxRecord(type, id, outbox.entityMetadataRaw(type, id));
}

PersonalSyncRecord nextOutboxRecord(SyncEntityType type, const std::string& id,
                                    const std::optional<SyncEntityMetadata>& metadata)
{
    PersonalSyncRecord record;
    record.recordType = type;
    record.recordName = id;
    record.syncVersion = SyncRecordValues::nextVersion(metadata);
    record.payloadVersion = 1;
    return record;
}

} // namespace tessavane
