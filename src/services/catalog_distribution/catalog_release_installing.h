#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/catalog_distribution/catalog_release_offer.h"
#include "services/catalog_distribution/catalog_release_pipe.h"

namespace tessavane {

// What the release controller asks of the release installer; tests of the controller use a fake.
class CatalogReleaseInstalling {
public:
    virtual ~CatalogReleaseInstalling() = default;

    // Downloads, verifies, unpacks, validates, swaps in and projects the offered release. Throws
    // CatalogReleaseFailure, CancellationError when `cancellation` is set before or after the transfer, and raw file
    // errors from the staging folder and digests. Both pipes are finished when it returns or throws.
    virtual void install(const CatalogReleaseOffer& offer, ProgressPipe& progress, StagePipe& stages,
                         const CancellationToken& cancellation = {}) = 0;
    // Removes the staging folder and a leftover incoming catalog; never fails.
    virtual void discardIncompleteStaging() = 0;
    // Stops the running transfer, which then fails with `cancelled`; nothing when no transfer runs.
    virtual void cancelDownload() = 0;
};

} // namespace tessavane
