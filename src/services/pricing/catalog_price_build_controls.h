#pragma once

#include "models/pricing/catalog_price_build_snapshot.h"

namespace tessavane {

// What the screens steer and watch of the catalog price build. The controls block on the store; call them from
// worker threads. The snapshot is a copy kept apart from the build's work, cheap to read from any thread.
class CatalogPriceBuildControls {
public:
    virtual ~CatalogPriceBuildControls() = default;

    virtual void start() = 0;
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual CatalogPriceBuildSnapshot currentSnapshot() const = 0;
    // The build record and the catalog's price coverage read again and published: counts that follow a catalog or
    // prices changed since the build last looked (an install, a refresh elsewhere). Reads the store.
    virtual CatalogPriceBuildSnapshot refreshedSnapshot() = 0;
};

} // namespace tessavane
