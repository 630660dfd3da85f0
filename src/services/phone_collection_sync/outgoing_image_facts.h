#pragma once

#include "models/phone_collection_sync/local_collection_batch.h"

#include <filesystem>

namespace tessavane::OutgoingImageFacts {

// Gives every image record of a batch about to be sent its file's true size (`asset.byteCount`) and, for a personal
// image, the MIME type its bytes start like, read from the file under `root`; the database keeps neither reliably.
// A record whose file is missing or whose path is refused keeps what it had.
void fill(LocalCollectionBatch& batch, const std::filesystem::path& root);
// The same for one record.
void fill(PersonalSyncRecord& record, const std::filesystem::path& root);

} // namespace tessavane::OutgoingImageFacts
