#pragma once

#include "models/camera/camera_device.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The camera-picker log: written when the picker's identifiers change in order or set, never for a rename.
namespace CameraDiscoveryDiagnostics {

void logPicker(const std::vector<CameraDevice>& entries);
// The entry logPicker writes for `entries`.
std::string pickerLogText(const std::vector<CameraDevice>& entries);

} // namespace CameraDiscoveryDiagnostics

enum class CameraLifecycleNote {
    sessionStarted,
    sessionSuspended,
    sessionRelinquished,
    configurationFailed,
    runtimeError,
    interrupted,
    interruptionEnded,
    noPreviewFrames,
};

std::string_view toString(CameraLifecycleNote note);

// Process-wide camera counters for diagnostics; never below 0.
class CameraLifecycleDiagnostics {
public:
    struct Counts {
        std::int64_t activeSessions = 0;
        std::int64_t activeObservers = 0;
        std::int64_t activeFrameProcessors = 0;
        std::int64_t pendingFrames = 0;
        std::optional<CameraLifecycleNote> lastNote;
        std::map<CameraLifecycleNote, std::int64_t> noteCounts;
    };

    static CameraLifecycleDiagnostics& shared();

    void sessionStarted();
    void sessionStopped();
    void observersInstalled(std::int64_t count);
    void note(CameraLifecycleNote note);
    Counts counts() const;

private:
    mutable std::mutex m_mutex;
    Counts m_counts;
};

} // namespace tessavane
