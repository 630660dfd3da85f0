/*
 * A mutex, a token and a shared future decide which caller of load runs the loader: start gives
 * the first caller a new token and later ones the future already in place. The owner fulfils the
 * promise before finish clears both, so a caller that joins between the two steps gets the result
 * at once. The lock covers just the shared fields, not the run of the loader or the observer.
 */
#include "models/evolution/evolution_catalog_load_coordinator.h"

namespace tessavane {

EvolutionCatalogLoadCoordinator& EvolutionCatalogLoadCoordinator::shared()
{
    static EvolutionCatalogLoadCoordinator coordinator;
    return coordinator;
}

EvolutionCatalogLoadCoordinator::Build EvolutionCatalogLoadCoordinator::start(std::promise<Built>& promise)
{
    std::lock_guard guard(m_lock);
    if (m_token != 0 && m_current.valid()) {
        return {m_current, m_token, false};
    }
    m_current = promise.get_future().share();
    // Numbering starts at 1, which leaves 0 to mean that no build is in flight.
    m_token = ++m_lastToken;
    return {m_current, m_token, true};
}

void EvolutionCatalogLoadCoordinator::finish(std::uint64_t token)
{
    std::lock_guard guard(m_lock);
    // A token that is no longer current changes nothing, so a late finish cannot drop a newer
    // build.
    if (m_token == token) {
        m_token = 0;
        m_current = {};
    }
}

EvolutionCatalogIndex EvolutionCatalogLoadCoordinator::load(const Loader& loader, FailureKeeper keepFailure)
{
    std::promise<Built> promise;
    const auto build = start(promise);
    if (!build.owner) {
        std::function<void()> observer;
        {
            std::lock_guard guard(m_lock);
            // Copied so that it can run without the lock.
            observer = m_joinObserver;
        }
        if (observer) {
            observer();
        }
        return build.result.get().valueOrRaise();
    }
    std::exception_ptr failure;
    try {
        promise.set_value(loader());
    } catch (...) {
        failure = std::current_exception();
        // The joined callers each throw a copy; this caller throws the error itself.
        promise.set_value(keepFailure(failure));
    }
    finish(build.token);
    if (failure) {
        std::rethrow_exception(failure);
    }
    return build.result.get().valueOrRaise();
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
