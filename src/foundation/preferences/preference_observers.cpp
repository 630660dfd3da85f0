/*
 * Registers callbacks per key and runs them when that key is notified. A PreferenceObservation
 * owns one registration by id and removes it when cancelled, overwritten or destroyed; it holds
 * the registry weakly, so it may outlive it.
 */
#include "foundation/preferences/preference_observers.h"

#include <utility>
#include <vector>

namespace tessavane {

PreferenceObservation::PreferenceObservation(std::weak_ptr<PreferenceObservers> observers, std::uint64_t id)
    : m_observers(std::move(observers))
    , m_id(id)
{
}

PreferenceObservation::~PreferenceObservation()
{
    cancel();
}

PreferenceObservation::PreferenceObservation(PreferenceObservation&& other) noexcept
    : m_observers(std::move(other.m_observers))
    , m_id(std::exchange(other.m_id, 0))
{
}

PreferenceObservation& PreferenceObservation::operator=(PreferenceObservation&& other) noexcept
{
    if (this != &other) {
        // The old registration must end first; once its id is overwritten nothing could remove it.
        cancel();
        m_observers = std::move(other.m_observers);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void PreferenceObservation::cancel()
{
    // Id 0 means no registration, as ids start at 1. This makes a second cancel, or one on a
    // moved-from object, do nothing.
    if (m_id == 0) {
        return;
    }
    if (const auto observers = m_observers.lock()) {
        observers->remove(m_id);
    }
    m_id = 0;
    m_observers.reset();
}

std::uint64_t PreferenceObservers::add(std::string key, Callback callback)
{
    const std::lock_guard lock(m_mutex);
    const auto id = m_nextID++;
    m_entries.emplace(id, Entry{std::move(key), std::make_shared<const Callback>(std::move(callback))});
    return id;
}

void PreferenceObservers::remove(std::uint64_t id)
{
    const std::lock_guard lock(m_mutex);
    m_entries.erase(id);
}

void PreferenceObservers::notify(std::string_view key) const
{
    // Copied so callbacks run unlocked and survive cancelling themselves. One removed after this
    // copy still runs in this round.
    std::vector<std::shared_ptr<const Callback>> matching;
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [id, entry] : m_entries) {
            if (entry.key == key) {
                matching.push_back(entry.callback);
            }
        }
    }
    for (const auto& callback : matching) {
        (*callback)();
    }
}

} // namespace tessavane
