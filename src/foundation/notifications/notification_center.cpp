/*
 * Delivers named notifications from posters to registered observers within the process.
 * Registrations and the dispatcher live in one State behind a mutex. A post copies the matching
 * observers and the dispatcher under that lock, releases it, then runs or hands over a closure
 * that holds State weakly and checks each token again just before its call.
 */
#include "foundation/notifications/notification_center.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tessavane {

struct NotificationCenter::State {
    struct Registration {
        std::string name;
        std::shared_ptr<const Observer> observer;
    };

    std::mutex mutex;
    Token lastToken = 0;
    std::map<Token, Registration> registrations; // tokens grow, so this is the order of adding
    Dispatcher dispatcher;

    bool isRegistered(Token token)
    {
        const std::lock_guard lock(mutex);
        return registrations.contains(token);
    }
};

NotificationCenter::NotificationCenter()
    : m_state(std::make_shared<State>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::shared()
{
    // A function-local static is built on first use, and the language makes that safe when threads
    // race to it.
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string_view name, Observer observer)
{
    auto shared = std::make_shared<const Observer>(std::move(observer));
    const std::lock_guard lock(m_state->mutex);
    // Incremented before use, so the first token is 1 and 0 is never handed out.
    const Token token = ++m_state->lastToken;
    m_state->registrations.emplace(token, State::Registration{std::string(name), std::move(shared)});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->registrations.erase(token);
}

void NotificationCenter::post(std::string_view name, nlohmann::json userInfo, std::any object)
{
    // Shared pointers keep an observer's function alive even when it removes itself during its own
    // call.
    std::vector<std::pair<Token, std::shared_ptr<const Observer>>> targets;
    Dispatcher dispatcher;
    {
        const std::lock_guard lock(m_state->mutex);
        for (const auto& [token, registration] : m_state->registrations) {
            if (registration.name == name) {
                targets.emplace_back(token, registration.observer);
            }
        }
        dispatcher = m_state->dispatcher;
    }
    if (targets.empty()) {
        return;
    }
    auto notification =
        std::make_shared<const Notification>(Notification{std::string(name), std::move(userInfo), std::move(object)});
    // A queued delivery may outlive the center; it then delivers nothing.
    auto deliver = [weakState = std::weak_ptr<State>(m_state), targets = std::move(targets), notification] {
        for (const auto& [token, observer] : targets) {
            const auto state = weakState.lock();
            // Checked per observer, not once per delivery: an observer that removes a later one
            // stops that call too. The lock is released again before the observer runs.
            if (state && state->isRegistered(token)) {
                (*observer)(*notification);
            }
        }
    };
    if (dispatcher) {
        dispatcher(std::move(deliver));
    } else {
        deliver();
    }
}

void NotificationCenter::setDispatcher(Dispatcher dispatcher)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->dispatcher = std::move(dispatcher);
}

} // namespace tessavane
