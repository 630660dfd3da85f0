/*
 * Chooses between an incremental exchange and a bootstrap from the snapshot alone; the first
 * matching rule wins, so the order of the checks matters.
 */
#include "services/cloud_sync/collection_bootstrap_policy.h"

namespace tessavane::CollectionBootstrapPolicy {

CollectionBootstrapDecision decide(const CollectionBootstrapSnapshot& snapshot)
{
    const auto incremental = [](const char* reason) {
        return CollectionBootstrapDecision{false, false, false, reason};
    };
    const auto bootstrap = [](bool invalidate, const char* reason) {
        return CollectionBootstrapDecision{invalidate, true, true, reason};
    };
    const bool ready = snapshot.lifecycle == CollectionSyncLifecycle::ready;
    // Tested first so that this request never becomes a bootstrap, even when the lifecycle is not
    // ready.
    if (snapshot.explicitDeleteEverywhere) {
        return incremental("explicit_delete_everywhere");
    }
    const bool emptyEverywhere = snapshot.localItems == 0 && snapshot.pendingLinks == 0 && snapshot.syncedItems == 0;
    // Only this case invalidates: not ready, a token and counts 0/0/0 give true, while 5 local
    // items fall through to a bootstrap that passes false.
    if (snapshot.hasChangeToken && emptyEverywhere) {
        return ready ? incremental("ready") : bootstrap(true, "stale_cursor_empty_local");
    }
    // Copies waiting for their card wait by themselves once the collection is in step.
    if (snapshot.pendingLinks > 0 && !ready) {
        return bootstrap(false, "pending_catalog");
    }
    return ready ? incremental("ready") : bootstrap(false, "bootstrap");
}

} // namespace tessavane::CollectionBootstrapPolicy
