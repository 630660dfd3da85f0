#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tessavane {

struct Notification {
    std::string name;
    nlohmann::json userInfo; // null when the poster sends nothing
    // An in-process value handed from poster to observers as it is (a shared record, say); empty when none.
    std::any object;
};

// In-process notifications by name.
//
// Observers are called outside the center's lock, so they may post, add or remove observers themselves.
// Delivery goes through the dispatcher: synchronously on the posting thread by default; the application
// installs one that runs the delivery on its main thread. An observer removed before its delivery runs is
// not called, even when the delivery was already queued.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;
    using Token = std::uint64_t;
    using Dispatcher = std::function<void(std::function<void()>)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide center.
    static NotificationCenter& shared();

    // Tokens are never reused, so a stale token removes nothing.
    Token addObserver(std::string_view name, Observer observer);
    void removeObserver(Token token);

    // Observers of `name` registered at the time of posting are called in the order they were added.
    void post(std::string_view name, nlohmann::json userInfo = nullptr, std::any object = {});

    // An empty dispatcher restores synchronous delivery.
    void setDispatcher(Dispatcher dispatcher);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tessavane
