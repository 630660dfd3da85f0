#pragma once

#include <mutex>

namespace tessavane {

// Process-wide guard shared by every database instance, so only one evolution rebuild runs at a time.
class EvolutionCatalogLoadCoordinator {
public:
    static EvolutionCatalogLoadCoordinator& shared();

    // Sets the flag and returns true, or returns false when a rebuild is already running.
    bool beginRebuild();
    void endRebuild();
    bool isRebuildActive();
    // For tests that stand for a rebuild running elsewhere.
    void setRebuildActive(bool active);

private:
    std::mutex m_lock;
    bool m_rebuildActive = false;
};

} // namespace tessavane
