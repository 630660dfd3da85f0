#include "models/evolution/evolution_catalog_load_coordinator.h"

namespace tessavane {

EvolutionCatalogLoadCoordinator& EvolutionCatalogLoadCoordinator::shared()
{
    static EvolutionCatalogLoadCoordinator coordinator;
    return coordinator;
}

EvolutionCatalogLoadCoordinator::Build
EvolutionCatalogLoadCoordinator::start(std::promise<EvolutionCatalogIndex>& promise)
{
    std::lock_guard guard(m_lock);
    if (m_token != 0 && m_current.valid()) {
        return {m_current, m_token, false};
    }
    m_current = promise.get_future().share();
    m_token = ++m_lastToken;
    return {m_current, m_token, true};
}

void EvolutionCatalogLoadCoordinator::finish(std::uint64_t token)
{
    std::lock_guard guard(m_lock);
    if (m_token == token) {
        m_token = 0;
        m_current = {};
    }
}

EvolutionCatalogIndex EvolutionCatalogLoadCoordinator::load(const Loader& loader)
{
    std::promise<EvolutionCatalogIndex> promise;
    const auto build = start(promise);
    if (!build.owner) {
        std::function<void()> observer;
        {
            std::lock_guard guard(m_lock);
            observer = m_joinObserver;
        }
        if (observer) {
            observer();
        }
        return build.result.get();
    }
    try {
        promise.set_value(loader());
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
    finish(build.token);
    return build.result.get();
}

bool EvolutionCatalogLoadCoordinator::beginRebuild()
{
    std::lock_guard guard(m_lock);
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

void EvolutionCatalogLoadCoordinator::setJoinObserver(std::function<void()> observer)
{
    std::lock_guard guard(m_lock);
    m_joinObserver = std::move(observer);
}

} // namespace tessavane
