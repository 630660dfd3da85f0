#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tessavane {

class UserDefaultsObservers;

// Keeps a callback registered while it lives; ending it (or the store going away first) unregisters it.
class UserDefaultsObservation {
public:
    UserDefaultsObservation() = default;
    UserDefaultsObservation(std::weak_ptr<UserDefaultsObservers> observers, std::uint64_t id);
    ~UserDefaultsObservation();
    UserDefaultsObservation(UserDefaultsObservation&& other) noexcept;
    UserDefaultsObservation& operator=(UserDefaultsObservation&& other) noexcept;
    UserDefaultsObservation(const UserDefaultsObservation&) = delete;
    UserDefaultsObservation& operator=(const UserDefaultsObservation&) = delete;

    void cancel();

private:
    std::weak_ptr<UserDefaultsObservers> m_observers;
    std::uint64_t m_id = 0;
};

// The callbacks registered per key of one store. Callbacks run on the thread that changed the value, after the
// change and outside every lock, so they may read and write the store.
class UserDefaultsObservers {
public:
    using Callback = std::function<void()>;

    std::uint64_t add(std::string key, Callback callback);
    void remove(std::uint64_t id);
    void notify(std::string_view key) const;

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const Callback> callback;
    };
    mutable std::mutex m_mutex;
    std::map<std::uint64_t, Entry> m_entries;
    std::uint64_t m_nextID = 1;
};

} // namespace tessavane
