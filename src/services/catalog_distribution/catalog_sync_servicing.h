#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog_transfer/catalog_update_persistent_job.h"
#include "models/catalog_transfer/sync_progress.h"

#include <optional>

namespace tessavane {

// The catalog update job as the bootstrap coordinator and the set editor see it. Every operation is safe to call
// from any thread; calls run one at a time.
class CatalogSyncServicing {
public:
    virtual ~CatalogSyncServicing() = default;

    virtual std::optional<SyncProgress> currentProgress() = 0;
    virtual std::optional<CatalogUpdatePersistentJob> currentJob() = 0;
    virtual bool isRunning() = 0;
    virtual void recoverInterruptedJobIfNeeded() = 0;
    virtual void cancel() = 0;
    // Confirms that an installed set exists; throws AppError::notFound("set") when it does not.
    virtual void synchronizeSet(const SetID& id) = 0;
};

} // namespace tessavane
