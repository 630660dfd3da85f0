/*
 * Keeps one mutex-guarded flag that tells whether a rebuild is running. A caller that gets true
 * from beginRebuild must call endRebuild when done; one that gets false must not, because
 * endRebuild clears the flag whoever set it.
 */
#include "domain/models/evolution/evolution_catalog_load_coordinator.h"

namespace tessavane {

EvolutionCatalogLoadCoordinator& EvolutionCatalogLoadCoordinator::shared()
{
    static EvolutionCatalogLoadCoordinator coordinator;
    return coordinator;
}

bool EvolutionCatalogLoadCoordinator::beginRebuild()
{
    std::lock_guard guard(m_lock);
    // Test and set share one lock, so two threads cannot both get true.
    if (m_rebuildActive) {
        return false;
    }
    m_rebuildActive = true;
    return true;
}

void EvolutionCatalogLoadCoordinator::endRebuild()
{
    std::lock_guard guard(m_lock);
    m_rebuildActive = false;
}

bool EvolutionCatalogLoadCoordinator::isRebuildActive()
{
    std::lock_guard guard(m_lock);
    return m_rebuildActive;
}

void EvolutionCatalogLoadCoordinator::setRebuildActive(bool active)
{
    std::lock_guard guard(m_lock);
    m_rebuildActive = active;
}

} // namespace tessavane
