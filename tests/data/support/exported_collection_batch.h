#pragma once

#include "data/stores/phone_collection_sync/local_collection_batch_snapshot.h"

#include <set>
#include <string>

namespace tessavane::testing {

// The batch a sync sends from this database, its records all collected, read as the sender reads it.
inline LocalCollectionBatch exportedCollectionBatch(SQLiteDatabase& database,
                                                    const std::set<std::string>& knownImageHashes = {})
{
    LocalCollectionBatchSnapshot snapshot(database, knownImageHashes);
    auto batch = snapshot.outline();
    snapshot.forEachRecord([&](PersonalSyncRecord&& record) { batch.records.push_back(std::move(record)); });
    return batch;
}

} // namespace tessavane::testing
