#pragma once

#include "foundation/ids/typed_id.h"

namespace tessavane {

// Makes sure a card's catalog artwork gets stored locally. Returns at once; the work runs on its own and never
// reports back to the caller.
class CatalogArtworkAvailabilityScheduler {
public:
    virtual ~CatalogArtworkAvailabilityScheduler() = default;

    virtual void scheduleEnsureCatalogArtworkAvailable(const CardID& cardID) = 0;
};

} // namespace tessavane
