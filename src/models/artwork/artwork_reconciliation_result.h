#pragma once

#include <cstdint>

namespace tessavane {

// The counts of one pass over the artwork folders (files) and the image rows (rows).
struct ArtworkReconciliationResult {
    // Entries listed inside card folders.
    std::int64_t scanned = 0;
    // Files registered as valid (written, or already holding the same path and checksum).
    std::int64_t matched = 0;
    // Files whose row already held the path and a checksum and which still validate; nothing written.
    std::int64_t registered = 0;
    // Folders and files that name no catalog card picture, and files gone before registering.
    std::int64_t skipped = 0;
    std::int64_t corrupt = 0;
    // Rows whose file was absent.
    std::int64_t missing = 0;
    // Rows whose local path was cleared (absent or invalid file).
    std::int64_t cleared = 0;

    friend bool operator==(const ArtworkReconciliationResult&, const ArtworkReconciliationResult&) = default;
};

} // namespace tessavane
