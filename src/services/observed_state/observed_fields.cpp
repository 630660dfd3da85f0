/*
 * Calls the registered observers once for a whole run of field changes, when the owner asks
 * through notifyIfChanged().
 */
#include "services/observed_state/observed_fields.h"

namespace tessavane {

int ObservedFields::addObserver(std::function<void()> observer)
{
    const int token = ++m_nextObserver;
    m_observers.emplace_back(token, std::move(observer));
    return token;
}

void ObservedFields::removeObserver(int token)
{
    std::erase_if(m_observers, [token](const auto& entry) { return entry.first == token; });
}

void ObservedFields::notifyIfChanged()
{
    if (!m_changed) {
        return;
    }
    // Cleared before the calls, so a change made by an observer sets it again and is kept for the
    // next notifyIfChanged().
    m_changed = false;
    // Copied: an observer may add or remove observers.
    const auto observers = m_observers;
    for (const auto& [token, observer] : observers) {
        observer();
    }
}

} // namespace tessavane
