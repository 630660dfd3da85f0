#pragma once

#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/phone_collection_sync/local_collection_sync_payloads.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One personal image file named in a record batch.
struct LocalCollectionImageDescriptor {
    // SHA-256 of the file as the image table keeps it; images are requested and matched by it.
    std::string checksum;
    // Relative to the storage root.
    std::string relativePath;
    // 0 in the database's listing; the file's size in the list the sender verified.
    std::int64_t byteCount = 0;
    // "personalImage" for a collection photo, "userCreatedCard" for a user-created card's artwork.
    std::string entityType;
    // The image row's id.
    std::string entityID;
    std::string kind;

    friend bool operator==(const LocalCollectionImageDescriptor&, const LocalCollectionImageDescriptor&) = default;
};

// Which of the images a batch lists, under the storage root, it may name.
using LocalCollectionImageCheck = std::function<std::vector<LocalCollectionImageDescriptor>(
    const std::vector<LocalCollectionImageDescriptor>&, const std::filesystem::path&)>;

// The record batch one device sends the other as a file.
struct LocalCollectionBatch {
    std::int64_t protocolVersion = 1;
    std::string deviceID;
    // The sender's collection revision when the batch was built.
    std::int64_t collectionRevision = 0;
    std::vector<PersonalSyncRecord> records;
    std::vector<LocalCollectionImageDescriptor> images;
    std::string syncToken;

    friend bool operator==(const LocalCollectionBatch&, const LocalCollectionBatch&) = default;
};

// What applying one received batch did.
struct LocalCollectionApplyResult {
    std::int64_t applied = 0;
    std::int64_t conflicts = 0;
    std::int64_t skipped = 0;
    std::int64_t pricingChanges = 0;
    // Records set aside or applied without a field, in apply order.
    std::vector<LocalCollectionRecordIssue> issues;
    // Photo files (relative to the storage root) whose rows the batch's tombstones removed or pointed at another
    // file, and that no row names any more; the caller deletes them once the batch is committed.
    std::vector<std::string> removedImagePaths;

    friend bool operator==(const LocalCollectionApplyResult&, const LocalCollectionApplyResult&) = default;
};

namespace LocalCollectionSyncToken {
// "<device>|<revision>|<ISO-8601 time>"; opaque to its readers.
std::string make(std::string_view deviceID, std::int64_t revision, Timestamp at);
} // namespace LocalCollectionSyncToken

// The batch file's JSON: compact, keys sorted, records written by SyncJSON.
std::string encodeLocalCollectionBatch(const LocalCollectionBatch& batch);
// The same text before the first record and after the last (the batch's records are not read): a writer that puts
// the records between them, comma-separated, writes the same file without holding them all.
std::string localCollectionBatchHead(const LocalCollectionBatch& batch);
std::string localCollectionBatchTail(const LocalCollectionBatch& batch);

} // namespace tessavane
