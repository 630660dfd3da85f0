#pragma once

#include "models/phone_collection_sync/local_collection_batch.h"

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Reads a received batch file's text through the shared bounded stream reader: the records one at a time, each by
// SyncJSON's strict reader, and no document tree of the whole file is built. Nesting and what any one record builds
// are bounded, so hostile input can exhaust neither the stack nor the memory.
namespace LocalCollectionBatchReader {

inline constexpr int maximumNesting = 16;
// What one record, and everything of the batch but its records (the images list above all), may build.
inline constexpr std::size_t partBytes = std::size_t{32} << 20;

// Everything of a batch but its records.
struct Outline {
    std::int64_t protocolVersion = 1;
    std::string deviceID;
    std::int64_t collectionRevision = 0;
    std::vector<LocalCollectionImageDescriptor> images;
    std::string syncToken;
};

// Hands each record's value, as read and before it is decoded, with its position, in the order of the file; the
// value may be moved from.
using RecordHandler = std::function<void(nlohmann::json& value, std::size_t index)>;

// Reads the whole text once. Throws JSONCoding::DecodingError describing the first fault: text that is not JSON, a
// missing required key, a member of the wrong type, nesting deeper than maximumNesting or a part over partBytes.
// Unknown keys are ignored. The records are the handler's to check.
Outline read(std::string_view text, const RecordHandler& onRecord);
// A record's value decoded by SyncJSON's strict reader; throws JSONCoding::DecodingError naming its position.
PersonalSyncRecord record(const nlohmann::json& value, std::size_t index);

// The whole batch, every record decoded and held: for small batches and tests.
LocalCollectionBatch decode(std::string_view text);

} // namespace LocalCollectionBatchReader

} // namespace tessavane
