#pragma once

namespace tessavane {

class CloudSyncAgreement;
class CloudSyncLiveState;
class CloudSyncRecordApplier;
class PersonalSyncProvider;
class SQLiteDatabase;
class SyncConflictResolver;

// What the upload and the download of a pass work over.
struct CloudSyncExchangeParts {
    SQLiteDatabase& database;
    PersonalSyncProvider& provider;
    const SyncConflictResolver& resolver;
    CloudSyncLiveState& live;
    CloudSyncRecordApplier& applier;
    CloudSyncAgreement& agreement;
};

} // namespace tessavane
