#pragma once

#include "models/cloud_sync/collection_sync_lifecycle.h"

#include <string>

namespace tessavane {

// Whether a pass first restores the collection from the cloud.
struct CollectionBootstrapDecision {
    // Drop the stored change token, so the feed is read from its beginning.
    bool invalidateToken = false;
    // Download everything before uploading anything.
    bool bootstrap = false;
    // Upload no owned-copy deletion while the local collection is empty.
    bool blockDestructive = false;
    // "explicit_delete_everywhere", "ready", "pending_catalog", "bootstrap" or "stale_cursor_empty_local".
    std::string reason;

    friend bool operator==(const CollectionBootstrapDecision&, const CollectionBootstrapDecision&) = default;
};

namespace CollectionBootstrapPolicy {
// A device that is not ready bootstraps unless a deletion everywhere is armed; a ready one only while restored copies
// wait for their catalog cards.
CollectionBootstrapDecision decide(const CollectionBootstrapSnapshot& snapshot);
} // namespace CollectionBootstrapPolicy

} // namespace tessavane
