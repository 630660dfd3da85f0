#pragma once

#include <functional>

namespace tessavane {

enum class NetworkPathStatus { satisfied, unsatisfied, requiresConnection };

struct NetworkPath {
    NetworkPathStatus status = NetworkPathStatus::unsatisfied;
    // Metered link (mobile data, tethering).
    bool isExpensive = false;
    // The system asks to keep traffic low.
    bool isConstrained = false;

    bool isSatisfied() const { return status == NetworkPathStatus::satisfied; }

    friend bool operator==(const NetworkPath&, const NetworkPath&) = default;
};

// The system's view of the current network path; the application implements it above the Qt line.
// Implementations are thread-safe.
class NetworkPathMonitor {
public:
    using UpdateHandler = std::function<void(const NetworkPath&)>;

    virtual ~NetworkPathMonitor() = default;

    // Starts watching; the handler receives the current path as soon as it is known and every change after,
    // on any thread.
    virtual void start(UpdateHandler handler) = 0;
    virtual NetworkPath currentPath() const = 0;
    // Stops updates and releases the handler; safe to call more than once and from inside the handler.
    virtual void cancel() = 0;
};

} // namespace tessavane
