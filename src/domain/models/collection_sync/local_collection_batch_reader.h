#pragma once

#include "domain/models/collection_sync/local_collection_batch.h"

#include <string_view>

namespace tessavane {

// Reads a received batch file's text one record at a time: the text is walked once, each record is read on its own
// by SyncJSON's strict reader, and no document tree of the whole file is built. Nesting is bounded, so hostile
// input cannot exhaust the stack.
namespace LocalCollectionBatchReader {

inline constexpr int maximumNesting = 16;

// Throws JSONCoding::DecodingError describing the first fault: text that is not JSON, a missing required key, a
// member of the wrong type, a record SyncJSON cannot read, or nesting deeper than maximumNesting. Unknown keys are
// ignored.
LocalCollectionBatch decode(std::string_view text);

} // namespace LocalCollectionBatchReader

} // namespace tessavane
