#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tessavane {

class PreferenceObservers;

// Keeps a callback registered while it lives; ending it (or the store going away first) unregisters it.
class PreferenceObservation {
public:
    PreferenceObservation() = default;
    PreferenceObservation(std::weak_ptr<PreferenceObservers> observers, std::uint64_t id);
    ~PreferenceObservation();
    PreferenceObservation(PreferenceObservation&& other) noexcept;
    PreferenceObservation& operator=(PreferenceObservation&& other) noexcept;
    PreferenceObservation(const PreferenceObservation&) = delete;
    PreferenceObservation& operator=(const PreferenceObservation&) = delete;

    void cancel();

private:
    std::weak_ptr<PreferenceObservers> m_observers;
    std::uint64_t m_id = 0;
};

// The callbacks registered per key of one store. Callbacks run on the thread that changed the value, after the
// change and outside every lock, so they may read and write the store.
class PreferenceObservers {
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
