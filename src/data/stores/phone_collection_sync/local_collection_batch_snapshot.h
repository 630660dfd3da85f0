#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/phone_collection_sync/local_collection_batch.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The batch this side sends, as one moment of the collection: its outline (device, revision, token, images) is read
// at once and its records later, once the images are checked, both in one read transaction of a reader of its own.
// The main connection stays free in between, and what is written meanwhile waits, whole, for the next batch.
// Without a reader to share (a database in memory, work of the connection's own not yet committed) the records are
// read with the outline, under one hold of the connection, and held until asked for.
class LocalCollectionBatchSnapshot {
public:
    // Reads the outline, leaving out the images whose checksums are in `knownImageHashes`; throws what a read throws.
    LocalCollectionBatchSnapshot(SQLiteDatabase& database, const std::set<std::string>& knownImageHashes);
    ~LocalCollectionBatchSnapshot();
    LocalCollectionBatchSnapshot(const LocalCollectionBatchSnapshot&) = delete;
    LocalCollectionBatchSnapshot& operator=(const LocalCollectionBatchSnapshot&) = delete;

    const LocalCollectionBatch& outline() const { return m_outline; }
    // The records of the outline's moment, handed to `take` one at a time in the order the receiver applies them.
    // Once: the read transaction ends with it. Throws AppError::database("reader-ended") when the file was replaced
    // since the outline (a restore ends the reader).
    void forEachRecord(const std::function<void(PersonalSyncRecord&&)>& take);

private:
    std::unique_ptr<SQLiteDatabase> m_reader;
    LocalCollectionBatch m_outline;
    // Read with the outline when there is no reader.
    std::vector<PersonalSyncRecord> m_records;
};

} // namespace tessavane
