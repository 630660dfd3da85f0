#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/timer_source.h"
#include "models/camera/camera_device.h"
#include "services/camera/camera_capture_backend.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The one watcher of the computer's cameras. Every check maps the backend's devices onto published records and, when
// the list changed, stores it and hands it with the check's reason to every change handler on the main thread.
// Checks come from plug events, from clients and from a re-check loop every 3 s, or every 1 s while a client holds
// interest. Checks may be entered from any thread and never interleave; interest and handlers are changed on the
// main thread, where the loop's timers run.
class CameraAvailabilityMonitor {
public:
    using ChangeHandler = std::function<void(const std::vector<CameraDevice>& devices, const std::string& reason)>;
    // Runs a callback later on the main thread.
    using MainThreadPost = std::function<void(std::function<void()>)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::chrono::milliseconds idlePeriod{3000};
    static constexpr std::chrono::milliseconds activePeriod{1000};

    struct Collaborators {
        std::shared_ptr<CameraCaptureBackend> backend;
        std::shared_ptr<TimerSource> timers;
        // The wall clock of the raw device log; the system clock when none.
        Clock now;
        // Runs the handlers; at once on the calling thread when none.
        MainThreadPost postToMain;
    };

    // Checks once with "monitor-init", listens to the backend's plug events and starts the idle loop.
    explicit CameraAvailabilityMonitor(Collaborators collaborators);
    ~CameraAvailabilityMonitor();
    CameraAvailabilityMonitor(const CameraAvailabilityMonitor&) = delete;
    CameraAvailabilityMonitor& operator=(const CameraAvailabilityMonitor&) = delete;

    // The handler is first called with the current list and "handler-attached". Handlers are never removed.
    UUID addChangeHandler(ChangeHandler handler);
    // The first interest checks at once with "interest-began"; both switch the loop's period.
    void beginInterest();
    // Never takes the count below 0; no check.
    void endInterest();
    // Recreates discovery once access has been granted after it was created without.
    void adoptAuthorizationForDiscovery();
    // Reads the devices and tells the handlers when the list changed (or at the first read); true when it did.
    bool publish(std::string_view reason);

    std::vector<CameraDevice> cache() const;
    std::int64_t interestedClients() const;

private:
    void writeRawDeviceLog(const std::vector<CameraDevice>& raw, std::string_view reason);
    std::vector<CameraDevice> mappedDevices(const std::vector<CameraDevice>& raw) const;
    void restartReconcileLoop();
    void scheduleReconcile(std::chrono::milliseconds period);
    void runReconcile(std::chrono::milliseconds period);
    void createDiscovery(std::string_view reason);

    Collaborators m_collaborators;
    AppLogger m_log{AppLogCategory::recognition};

    // Serialises checks and guards what they share.
    std::mutex m_checkMutex;
    std::string m_lastRawSignature;
    bool m_createdWhileAuthorized = false;
    std::int64_t m_discoveryGeneration = 0;

    mutable std::mutex m_cacheMutex;
    std::vector<CameraDevice> m_cache;

    mutable std::mutex m_stateMutex;
    std::int64_t m_interestedClients = 0;
    std::unordered_map<UUID, ChangeHandler> m_handlers;

    std::unique_ptr<TimerSource::Timer> m_reconcileTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tessavane
