#pragma once

#include <QCoroTask>

namespace tessavane {

// The phone's local collection sync state, as far as the erase screen needs it: re-read after a purge, so the sync
// figures show the emptied collection and the hold a purge puts on the sync.
class LocalCollectionSyncRefreshing {
public:
    virtual ~LocalCollectionSyncRefreshing() = default;

    // Re-reads the stored sync state and the local counts, keeping the old counts when they cannot be read; never
    // throws.
    virtual QCoro::Task<void> refreshLocal() = 0;
};

} // namespace tessavane
